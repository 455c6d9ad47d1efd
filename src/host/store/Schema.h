#pragma once

#include "host/store/SqlConnection.h"

namespace zizuvu {

// Brings the database's tables up to this server's version, in one
// transaction, migrating only what schema_version says is missing.
void MigrateSchema(SqlConnection& connection);

}  // namespace zizuvu
