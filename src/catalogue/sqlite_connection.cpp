#include "catalogue/sql_connection.h"

namespace hk240 {

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string &path)
{
    throw SqlError(path + ": SQLite is not built in");
}

} // namespace hk240
