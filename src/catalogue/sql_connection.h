#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace hk240 {

// NULL, an integer, a real or a text: what a catalogue cell holds. A result that was not determined is
// NULL, never 0.
using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

// A failed statement or connection; what() names the database and the back end's own message.
class SqlError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One connection to the catalogue's database. Statements are written once for both back ends with "?"
// placeholders; values go only as bound parameters, never into the statement's text.
class SqlConnection
{
public:
    virtual ~SqlConnection() = default;
    virtual void Execute(std::string_view sql, std::span<const SqlValue> params = {}) = 0;
    virtual std::vector<SqlRow> Query(std::string_view sql, std::span<const SqlValue> params = {}) = 0;
    virtual void Begin() = 0;
    virtual void Commit() = 0;
    virtual void Rollback() noexcept = 0;
    // "sqlite" or "postgresql", for the few statements the two write differently.
    virtual std::string_view Dialect() const = 0;
};

// An SQLite file (created when missing), in WAL mode with a busy timeout. Throws SqlError.
std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string &path);
// A PostgreSQL server, by a libpq connection URI ("postgresql://..."). Throws SqlError.
std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string &uri);

} // namespace hk240
