/*
 * Serves loads from loose files. A registered name is rebound without touching disk; otherwise the
 * whole file is read into a temporary buffer, passed to the handler, and the result registered.
 * Other queries go to the registry, and writeFile writes raw bytes.
 */
#include "database/database_filesystem.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "database/loose_file_path.h"

int QXDatabaseFilesystem::uniqueInstanceCounter = 0;

namespace {

bool fail(std::string& error, const char* message, const std::string& name)
{
    error = message;
    error += name;
    return false;
}

} // namespace

QXDatabaseFilesystem::QXDatabaseFilesystem() : registry_("QXDatabaseFilesystem") {}

bool QXDatabaseFilesystem::loadData(const std::string& name, QXDataHandler& handler, QXSmartPointerAbstract& handle,
                                    unsigned flags, std::string& error)
{
    // Any lookup other than absent ends the call: bound succeeds, and anything else fails with the
    // registry's error.
    const auto lookup = registry_.bindRegistered(name, handle, error);
    if (lookup != QXDatabaseRegistry::Lookup::absent)
        return lookup == QXDatabaseRegistry::Lookup::bound;
    if (name.empty())
        return fail(error, "QXDatabaseFilesystem - Cannot open empty filename ", name);

    const long long size = looseFileSize(name);
    // A negative size means the file could not be sized, and it is treated like a failed open.
    FILE* file = size < 0 ? nullptr : openLooseFile(name, "rb");
    if (!file)
        return fail(error, "QXDatabaseFilesystem - Cannot open filename: ", name);
    // The closer shuts the file on every return below.
    std::unique_ptr<FILE, int (*)(FILE*)> closer(file, std::fclose);
    if (size == 0)
        return fail(error, "QXDatabaseFilesystem - Empty file: ", name);
    // Handlers take an int length.
    if (size > INT_MAX)
        return fail(error, "QXDatabaseFilesystem - File too large: ", name);

    const int length = static_cast<int>(size);
    // The buffer is freed on return; handlers copy what they keep.
    std::unique_ptr<char[]> buffer(new char[size]);
    if (std::fread(buffer.get(), 1, static_cast<size_t>(size), file) != static_cast<size_t>(size))
        return fail(error, "QXDatabaseFilesystem - Cannot read filename: ", name);

    void* object = nullptr;
    // A failed handler leaves nothing registered and keeps the handler's own error text.
    if (!handler.load(buffer.get(), length, &object, error))
        return false;
    registry_.add(name, flags, uniqueInstanceCounter, handle, object, length);
    return true;
}

int QXDatabaseFilesystem::getDataSize(const std::string& name)
{
    const long long size = looseFileSize(name);
    // Missing files count as size 0, and sizes above INT_MAX are clamped to it.
    return size < 0 ? 0 : static_cast<int>(std::min<long long>(size, INT_MAX));
}

bool QXDatabaseFilesystem::writeFile(const std::string& name, const char* bytes, int length, std::string& error)
{
    FILE* file = openLooseFile(name, "wb");
    if (!file)
        return fail(error, "QXDatabaseFilesystem - Cannot create filename: ", name);
    // A length of -1 writes the bytes up to their zero terminator; other negative lengths write
    // nothing.
    const size_t count = length == -1 ? std::strlen(bytes) : static_cast<size_t>(std::max(length, 0));
    const bool written = std::fwrite(bytes, 1, count, file) == count;
    // The file is closed even after a short write; either failure gives the same error.
    if (std::fclose(file) != 0 || !written)
        return fail(error, "QXDatabaseFilesystem - Cannot write filename: ", name);
    return true;
}

bool QXDatabaseFilesystem::isLoaded(const std::string& name)
{
    return registry_.isLoaded(name);
}

bool QXDatabaseFilesystem::saveData(const std::string& name, QXDataHandler& handler, std::string& error)
{
    return registry_.saveData(name, handler, error);
}

bool QXDatabaseFilesystem::releaseUnused()
{
    return registry_.releaseUnused();
}
