#include "app/startup.h"

#include <memory>

#include "app/fatal_error.h"
#include "app/splash.h"
#include "app/startup_plan.h"
#include "database/database_filesystem.h"
#include "database/database_packed_file.h"
#include "platform/win32/paths.h"
#include "platform/win32/picture.h"

void selectDatabase(const StartupPlan& plan, QXDatabaseFilesystem& filesystem, QXDatabasePackedFile& packedFile)
{
    if (!plan.usePackedFile) {
        currentDatabase = &filesystem;
        return;
    }
    if (!packedFile.open(plan.packedFileName))
        fatalError("Error reading demo.dat");
    // Unpacking overlaps whatever comes before the first lookup (without a
    // setup dialog, the device's creation).
    packedFile.unpackInBackground();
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
