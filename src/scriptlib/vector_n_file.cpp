/*
 * Connects vectorN's own list to number-list text. Reading loads text through the current database
 * and parses it into the list's existing elements. Writing formats those elements and writes them
 * straight to a loose file.
 */
#include "scriptlib/vector_n_file.h"

#include <cstdio>
#include <cstring>

#include "database/data_handler_text.h"
#include "database/loose_file_path.h"
#include "database/qx_database.h"
#include "database/smart_pointer_typed.h"
#include "scriptlib/number_list_text.h"

void readVectorNText(VectorN& vector, std::string_view text)
{
    std::vector<float>& values = vector.values();
    // readNumberList is given the list's current length, so it can fill at most that many
    // elements; an external buffer is ignored.
    readNumberList(text, values.data(), values.size());
}

void readVectorNFile(VectorN& vector, const std::string& name)
{
    // Without a current database the call does nothing.
    if (currentDatabase == nullptr)
        return;
    QXDataHandler_Text handler;
    QXSmartPointerTyped<char> text;
    std::string error;
    // If the load fails or produces no text, the list is left as it was.
    if (!currentDatabase->loadData(name, handler, text, 0, error) || text.object == nullptr)
        return;
    // The view ends at the first NUL in the loaded text.
    readVectorNText(vector, std::string_view(text.object, std::strlen(text.object)));
}

bool writeVectorNFile(const VectorN& vector, const std::string& path)
{
    FILE* file = openLooseFile(path, "w");
    if (file == nullptr)
        return false;
    const std::string text = formatNumberList(vector.values().data(), vector.values().size());
    // A short write is recorded rather than returned at once, so the file is still closed.
    const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
    // True only when every byte was written and the close also succeeded.
    return std::fclose(file) == 0 && written;
}
