/*
 * Holds the one process-wide services table and calls the three device-state stack services only
 * when they are installed.
 */
#include "timeline/frame_services.h"


FrameServices frameServices;

void syncDeviceStatesIfInstalled()
{
    if (frameServices.syncDeviceStates != nullptr)
        frameServices.syncDeviceStates();
}

void pushAllDeviceStatesIfInstalled()
{
    if (frameServices.pushAllDeviceStates != nullptr)
        frameServices.pushAllDeviceStates();
}

void popAllDeviceStatesIfInstalled()
{
    if (frameServices.popAllDeviceStates != nullptr)
        frameServices.popAllDeviceStates();
}
