#include "app/device_creation.h"

#include <cstdio>

#include "app/directx_error_text.h"
#include "app/fatal_error.h"
#include "app/presentation_parameters.h"
#include "log/log_sink.h"
#include "platform/d3d9/messages.h"
#include "script/script_device.h"

void routeGraphicsMessagesToLog()
{
    qxd3d9::setMessageHandler(logToSink);
}

IDirect3DDevice9* createDeviceOrDie(IDirect3D9*& direct3D, const SetupSettings& settings, HWND window)
{
    routeGraphicsMessagesToLog();
    direct3D = Direct3DCreate9(D3D_SDK_VERSION);
    if (direct3D == nullptr)
        fatalError("Failed to init Direct3D 9 device");

    D3DPRESENT_PARAMETERS parameters = presentationParameters(settings, window);
    IDirect3DDevice9* created = nullptr;
    HRESULT result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                            D3DCREATE_HARDWARE_VERTEXPROCESSING, &parameters, &created);
    if (FAILED(result)) {
        result = direct3D->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, window,
                                        D3DCREATE_SOFTWARE_VERTEXPROCESSING, &parameters, &created);
    }
    if (FAILED(result) || created == nullptr) {
        char message[1024];
        std::snprintf(message, sizeof message, "Failed to create DirectX device:\n%s\n",
                      directXErrorDescription(result));
        fatalError(message);
    }
    gQXScript_setDevice(created);
    return created;
}
