/*
 * Reads a named file as text through the current database with a text data handler, copying the
 * zero-terminated result.
 */
#include "timeline/text_file.h"

#include "database/data_handler_text.h"
#include "database/qx_database.h"
#include "database/smart_pointer_typed.h"

bool readDatabaseText(const std::string& name, unsigned flags, std::string& text, std::string& error)
{
    if (currentDatabase == nullptr) {
        error = "No database to read " + name;
        return false;
    }
    QXDataHandler_Text handler;
    QXSmartPointerTyped<char> handle;
    // A load that succeeds without an object also returns false.
    if (!currentDatabase->loadData(name, handler, handle, flags, error) || handle.object == nullptr)
        return false;
    // The copy stops at the first zero byte.
    text.assign(handle.object);
    return true;
}
