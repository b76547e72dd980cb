#include "catalogue/sql_connection.h"

#include <sqlite3.h>

#include <limits>

namespace hk240 {

namespace {

// One prepared statement, alive only for the scope of a single Execute or Query. name_ refers to
// the owning connection's path_, so a statement must never outlive its connection.
class SqliteStatement
{
public:
    SqliteStatement(sqlite3 *db, std::string_view sql, const std::string &name) : db_(db), name_(name)
    {
        if (sql.size() > static_cast<size_t>(std::numeric_limits<int>::max()))
            throw SqlError(name_ + ": statement too long");
        // The statement's length is passed explicitly, so the string_view needs no terminating
        // NUL.
        if (sqlite3_prepare_v2(db_, sql.data(), static_cast<int>(sql.size()), &stmt_, nullptr) != SQLITE_OK)
            Fail();
        // Text holding only whitespace or comments prepares with SQLITE_OK but yields a null
        // statement.
        if (stmt_ == nullptr)
            throw SqlError(name_ + ": empty statement");
    }
    ~SqliteStatement() { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement &) = delete;
    SqliteStatement &operator=(const SqliteStatement &) = delete;

    void Bind(std::span<const SqlValue> params)
    {
        // A count mismatch is refused before anything is bound, so a missing value never silently
        // runs as NULL.
        if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt_))
            throw SqlError(name_ + ": " + std::to_string(params.size()) + " values for " +
                           std::to_string(sqlite3_bind_parameter_count(stmt_)) + " placeholders");
        // SQLite numbers its parameters from 1.
        int index = 1;
        for (const SqlValue &value : params) {
            int rc = SQLITE_OK;
            if (std::holds_alternative<std::monostate>(value))
                rc = sqlite3_bind_null(stmt_, index);
            else if (const auto *i = std::get_if<std::int64_t>(&value))
                rc = sqlite3_bind_int64(stmt_, index, *i);
            else if (const auto *d = std::get_if<double>(&value))
                rc = sqlite3_bind_double(stmt_, index, *d);
            else {
                const std::string &text = std::get<std::string>(value);
                // SQLITE_TRANSIENT makes SQLite copy the bytes, so the caller's string may go away
                // before Step runs.
                rc = sqlite3_bind_text64(stmt_, index, text.data(), text.size(), SQLITE_TRANSIENT,
                                         SQLITE_UTF8);
            }
            if (rc != SQLITE_OK)
                Fail();
            ++index;
        }
    }

    // True while a row is ready.
    bool Step()
    {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        // Fail throws, so no return value is needed on this path.
        Fail();
    }

    SqlRow Row() const
    {
        const int columns = sqlite3_column_count(stmt_);
        SqlRow row;
        row.reserve(static_cast<size_t>(columns));
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(stmt_, c)) {
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<std::int64_t>(sqlite3_column_int64(stmt_, c)));
                break;
            case SQLITE_FLOAT:
                row.emplace_back(sqlite3_column_double(stmt_, c));
                break;
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            // TEXT and BLOB both arrive here as text. The text pointer is fetched before the byte
            // count, and it can be null for an empty value, in which case the result is "" with
            // length 0.
            default: {
                const auto *text = reinterpret_cast<const char *>(sqlite3_column_text(stmt_, c));
                row.emplace_back(std::string(text != nullptr ? text : "",
                                             static_cast<size_t>(sqlite3_column_bytes(stmt_, c))));
            }
            }
        }
        return row;
    }

private:
    [[noreturn]] void Fail() const { throw SqlError(name_ + ": " + sqlite3_errmsg(db_)); }

    sqlite3 *db_;
    sqlite3_stmt *stmt_ = nullptr;
    const std::string &name_;
};

class SqliteConnection final : public SqlConnection
{
public:
    explicit SqliteConnection(const std::string &path) : path_(path)
    {
        // NOMUTEX leaves the connection unserialized, so it must be used by one thread at a time.
        const int rc = sqlite3_open_v2(
            path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK) {
            // sqlite3_open_v2 can allocate a handle even when it fails. In that case the handle's
            // message is read before it is closed; sqlite3_close accepts a null handle.
            const std::string message = db_ != nullptr ? sqlite3_errmsg(db_) : sqlite3_errstr(rc);
            sqlite3_close(db_);
            throw SqlError(path_ + ": " + message);
        }
        sqlite3_extended_result_codes(db_, 1);
        // Several workstations and the tool may write at once: wait for a lock rather than fail.
        sqlite3_busy_timeout(db_, 5000);
        try {
            // Reading the schema here turns a file that is no database into an error now, not later.
            Query("PRAGMA journal_mode=WAL", {});
            Execute("PRAGMA foreign_keys=ON", {});
            Execute("PRAGMA synchronous=NORMAL", {});
            // A search reads rows all over the table: the default 2 MB of pages would read them again
            // on every search. This is an upper bound, filled only as pages are read.
            Execute("PRAGMA cache_size=-32768", {});
        } catch (...) {
            // The destructor does not run when a constructor throws, so the handle is closed here
            // before rethrowing.
            sqlite3_close(db_);
            throw;
        }
    }
    ~SqliteConnection() override { sqlite3_close(db_); }
    SqliteConnection(const SqliteConnection &) = delete;
    SqliteConnection &operator=(const SqliteConnection &) = delete;

    // Steps until SQLITE_DONE and discards any rows; a statement does not finish its work until it
    // is stepped to the end.
    void Execute(std::string_view sql, std::span<const SqlValue> params) override
    {
        SqliteStatement statement(db_, sql, path_);
        statement.Bind(params);
        while (statement.Step()) {
        }
    }

    std::vector<SqlRow> Query(std::string_view sql, std::span<const SqlValue> params) override
    {
        SqliteStatement statement(db_, sql, path_);
        statement.Bind(params);
        std::vector<SqlRow> rows;
        while (statement.Step())
            rows.push_back(statement.Row());
        return rows;
    }

    // IMMEDIATE: a writer takes the lock at the start, so a busy database waits here instead of
    // failing halfway through the transaction.
    void Begin() override { Execute("BEGIN IMMEDIATE", {}); }
    void Commit() override { Execute("COMMIT", {}); }
    // A zero autocommit flag means a transaction is open. The ROLLBACK result is ignored so the
    // method stays noexcept, and with no open transaction it does nothing.
    void Rollback() noexcept override
    {
        if (sqlite3_get_autocommit(db_) == 0)
            sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    std::string_view Dialect() const override { return "sqlite"; }

private:
    std::string path_;
    sqlite3 *db_ = nullptr;
};

} // namespace

std::unique_ptr<SqlConnection> OpenSqliteConnection(const std::string &path)
{
    return std::make_unique<SqliteConnection>(path);
}

} // namespace hk240
