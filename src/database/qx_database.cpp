/*
 * Defines the global database pointer, initially null, and the interface's destructor.
 */
#include "database/qx_database.h"

QXDatabase* currentDatabase = nullptr;

QXDatabase::~QXDatabase() = default;
