#pragma once

struct CameraFrame;

// Services of other families that the frame driver and the camera paths call
// at fixed points: the render-state stacks' sync, push and pop, the loading
// screen, and the render-state family's camera record. The application
// installs the graphics families' functions; tests put recorders in their
// place. A service left empty is skipped.
struct FrameServices {
    void (*syncDeviceStates)() = nullptr;
    void (*pushAllDeviceStates)() = nullptr;
    void (*popAllDeviceStates)() = nullptr;

    // Draws and presents the loading screen at a progress from 0 to 1.
    void (*drawLoadingScreen)(float progress) = nullptr;

    // Stores a camera path's eye, target, up, view and projection as the
    // current camera that scripts read and change.
    void (*setCamera)(const CameraFrame& camera) = nullptr;
};

extern FrameServices frameServices;

// Calls of the services above that do nothing when a service is not installed.
void syncDeviceStatesIfInstalled();
void pushAllDeviceStatesIfInstalled();
void popAllDeviceStatesIfInstalled();
