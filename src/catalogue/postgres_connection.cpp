#include "catalogue/sql_connection.h"

namespace hk240 {

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string &uri)
{
    throw SqlError(uri + ": PostgreSQL is not built in");
}

} // namespace hk240
