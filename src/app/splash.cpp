#include "app/splash.h"

#include <string>

#include "database/data_handler_raw.h"
#include "database/null_destruct.h"
#include "database/qx_database.h"
#include "database/smart_pointer.h"
#include "platform/win32/picture.h"

bool readSplash(SplashBytes& splash)
{
    // The registry keeps its own reference, so the bytes outlive this handle.
    QXSmartPointer<char*, NullDestruct> handle;
    QXDataHandler_Raw loader;
    std::string error;
    if (currentDatabase == nullptr || !currentDatabase->loadData("splash.jpg", loader, handle, 0, error))
        return false;
    splash.bytes = reinterpret_cast<const char*>(handle.object);
    splash.size = currentDatabase->getDataSize("splash.jpg");
    return splash.bytes != nullptr;
}

std::unique_ptr<Picture> pictureFromBytes(int size, const char* bytes)
{
    if (size <= 0 || bytes == nullptr)
        return nullptr;
    return decodePicture(bytes, static_cast<std::size_t>(size));
}
