#include "app/frame_services_setup.h"

#include "app/loading_screen.h"
#include "timeline/frame_services.h"

void installFrameServices()
{
    frameServices = renderStateFrameServices();
    frameServices.drawLoadingScreen = drawLoadingScreen;
}
