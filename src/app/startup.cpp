#include "app/startup.h"

#include <cstdio>
#include <memory>

#include "app/directx_error_text.h"
#include "app/fatal_error.h"
#include "app/presentation_parameters.h"
#include "app/splash.h"
#include "app/startup_plan.h"
#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "platform/win32/paths.h"
#include "platform/win32/picture.h"
#include "script/script_device.h"

void selectDatabase(const StartupPlan& plan, QXDatabaseFilesystem& filesystem, QXDatabasePackedFile& packedFile)
{
    if (!plan.usePackedFile) {
        currentDatabase = &filesystem;
        return;
    }
    if (!packedFile.open(plan.packedFileName))
        fatalError("Error reading demo.dat");
    currentDatabase = &packedFile;
}

const Picture* loadSplashPicture()
{
    SplashBytes splash;
    if (!readSplash(splash))
        fatalError("Error loading demo.dat (splash)");
    static std::unique_ptr<Picture> splashPicture;
    splashPicture = pictureFromBytes(splash.size, splash.bytes);
    if (!splashPicture)
        fatalError("Error loading demo.dat (iPicture splash)");
    return splashPicture.get();
}

IDirect3DDevice9* createDeviceOrDie(IDirect3D9*& direct3D, const SetupSettings& settings, HWND window)
{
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

bool setBasicRenderStates(IDirect3DDevice9* target)
{
    if (FAILED(target->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE)))
        return false;
    target->SetRenderState(D3DRS_LIGHTING, FALSE);
    target->SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE);
    return true;
}

bool enterDescriptionFolder(const StartupPlan& plan, std::string& descriptionName)
{
    descriptionName = plan.descriptionName;
    if (plan.descriptionFolder.empty())
        return true;
    return _chdir(plan.descriptionFolder.c_str()) == 0;
}
