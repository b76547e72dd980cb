#include "catalogue/sql_connection.h"

#include <libpq-fe.h>

#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace hk240 {

namespace {

// Type oids from the server's catalogue (pg_type.h is not part of libpq's public headers).
constexpr Oid kInt8Oid = 20;
constexpr Oid kInt2Oid = 21;
constexpr Oid kInt4Oid = 23;
constexpr Oid kFloat4Oid = 700;
constexpr Oid kFloat8Oid = 701;
constexpr Oid kNumericOid = 1700;

// Applied unless the connection string says otherwise: an unreachable server or a lost network must end
// in an error, never in a workstation that waits for ever.
constexpr std::array<std::pair<const char *, const char *>, 6> kDefaults{{
    {"connect_timeout", "5"},
    {"options", "-c statement_timeout=60000"},
    {"keepalives", "1"},
    {"keepalives_idle", "30"},
    {"keepalives_interval", "10"},
    {"keepalives_count", "3"},
}};

// libpq's message on one line: a failure is reported as one line wherever it ends up.
std::string OneLine(const char *message)
{
    std::string text;
    bool space = false;
    for (const char *c = message != nullptr ? message : ""; *c != '\0'; ++c) {
        if (*c == '\n' || *c == '\r' || *c == '\t' || *c == ' ') {
            space = !text.empty();
        } else {
            if (space) {
                text.push_back(' ');
                space = false;
            }
            text.push_back(*c);
        }
    }
    return text.empty() ? "unknown error" : text;
}

// Replaces every occurrence of a non-empty secret in text.
void Redact(std::string &text, const std::string &secret)
{
    if (secret.empty()) {
        return;
    }
    for (auto at = text.find(secret); at != std::string::npos; at = text.find(secret, at)) {
        text.replace(at, secret.size(), "***");
        at += 3;
    }
}

// The password a connection string may carry, as libpq reads it; libpq's messages about a string it
// cannot parse may quote the string, so a password found by a plain look is hidden as well.
std::vector<std::string> Passwords(const std::string &uri)
{
    std::vector<std::string> found;
    char *error = nullptr;
    if (PQconninfoOption *options = PQconninfoParse(uri.c_str(), &error)) {
        for (PQconninfoOption *o = options; o->keyword != nullptr; ++o) {
            if (std::string_view(o->keyword) == "password" && o->val != nullptr) {
                found.emplace_back(o->val);
            }
        }
        PQconninfoFree(options);
    }
    PQfreemem(error);
    if (const auto scheme = uri.find("://"); scheme != std::string::npos) {
        const auto start = scheme + 3;
        const auto authority = uri.substr(start, uri.find_first_of("/?", start) - start);
        const auto at = authority.rfind('@');
        const auto colon = authority.find(':');
        if (at != std::string::npos && colon != std::string::npos && colon < at) {
            found.push_back(authority.substr(colon + 1, at - colon - 1));
        }
    }
    for (auto key = uri.find("password="); key != std::string::npos; key = uri.find("password=", key + 1)) {
        const auto start = key + 9;
        const auto end = uri.find_first_of("& ", start);
        found.push_back(uri.substr(start, end == std::string::npos ? std::string::npos : end - start));
    }
    return found;
}

// "?" placeholders become $1..$n; a "?" inside a literal, a quoted identifier or a comment stays as it is.
std::string NumberedPlaceholders(std::string_view sql, std::size_t &count)
{
    std::string out;
    out.reserve(sql.size() + 16);
    count = 0;
    const auto isWordChar = [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
               static_cast<unsigned char>(c) >= 0x80;
    };
    std::size_t i = 0;
    while (i < sql.size()) {
        const char c = sql[i];
        if (c == '\'' || c == '"') {
            // An E'...' literal takes backslash escapes; a standard one and an identifier do not.
            const bool backslashes = c == '\'' && i > 0 && (sql[i - 1] == 'E' || sql[i - 1] == 'e') &&
                                     (i == 1 || !isWordChar(sql[i - 2]));
            std::size_t j = i + 1;
            while (j < sql.size()) {
                if (backslashes && sql[j] == '\\') {
                    j += 2;
                } else if (sql[j] == c) {
                    if (j + 1 < sql.size() && sql[j + 1] == c) {
                        j += 2;
                    } else {
                        break;
                    }
                } else {
                    ++j;
                }
            }
            j = std::min(j + 1, sql.size());
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '-' && i + 1 < sql.size() && sql[i + 1] == '-') {
            const auto end = sql.find('\n', i);
            const auto j = end == std::string_view::npos ? sql.size() : end;
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '/' && i + 1 < sql.size() && sql[i + 1] == '*') {
            // Block comments nest in PostgreSQL.
            std::size_t j = i + 2;
            int depth = 1;
            while (j < sql.size() && depth > 0) {
                if (sql.compare(j, 2, "/*") == 0) {
                    ++depth;
                    j += 2;
                } else if (sql.compare(j, 2, "*/") == 0) {
                    --depth;
                    j += 2;
                } else {
                    ++j;
                }
            }
            out.append(sql.substr(i, j - i));
            i = j;
        } else if (c == '$' && (i == 0 || !isWordChar(sql[i - 1]))) {
            // A dollar-quoted literal: $$...$$ or $tag$...$tag$.
            std::size_t j = i + 1;
            while (j < sql.size() && isWordChar(sql[j]) && !(sql[j] >= '0' && sql[j] <= '9' && j == i + 1)) {
                ++j;
            }
            if (j < sql.size() && sql[j] == '$') {
                const std::string_view tag = sql.substr(i, j - i + 1);
                const auto close = sql.find(tag, j + 1);
                const auto end = close == std::string_view::npos ? sql.size() : close + tag.size();
                out.append(sql.substr(i, end - i));
                i = end;
            } else {
                out.push_back(c);
                ++i;
            }
        } else if (c == '?') {
            out.push_back('$');
            out.append(std::to_string(++count));
            ++i;
        } else {
            out.push_back(c);
            ++i;
        }
    }
    return out;
}

// Shortest text that reads back as the same double; the server's spelling for the special values.
std::string DoubleText(double value)
{
    if (std::isnan(value)) {
        return "NaN";
    }
    if (std::isinf(value)) {
        return value > 0 ? "Infinity" : "-Infinity";
    }
    std::array<char, 32> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

class PostgresConnection final : public SqlConnection
{
public:
    PostgresConnection(PGconn *conn, std::string name) : conn_(conn), name_(std::move(name)) {}
    ~PostgresConnection() override { PQfinish(conn_); }
    PostgresConnection(const PostgresConnection &) = delete;
    PostgresConnection &operator=(const PostgresConnection &) = delete;

    void Execute(std::string_view sql, std::span<const SqlValue> params) override
    {
        PQclear(Run(sql, params));
    }

    std::vector<SqlRow> Query(std::string_view sql, std::span<const SqlValue> params) override
    {
        PGresult *result = Run(sql, params);
        std::vector<SqlRow> rows;
        const int rowCount = PQntuples(result);
        const int columns = PQnfields(result);
        rows.reserve(static_cast<std::size_t>(rowCount));
        try {
            for (int r = 0; r < rowCount; ++r) {
                SqlRow &row = rows.emplace_back();
                row.reserve(static_cast<std::size_t>(columns));
                for (int c = 0; c < columns; ++c) {
                    row.push_back(Cell(result, r, c));
                }
            }
        } catch (...) {
            PQclear(result);
            throw;
        }
        PQclear(result);
        return rows;
    }

    void Begin() override { Execute("BEGIN", {}); }
    void Commit() override { Execute("COMMIT", {}); }
    void Rollback() noexcept override { PQclear(PQexec(conn_, "ROLLBACK")); }
    std::string_view Dialect() const override { return "postgresql"; }

private:
    [[noreturn]] void Fail(const std::string &message) const { throw SqlError(name_ + ": " + message); }

    // Runs a statement and returns its result (the caller clears it); throws SqlError on failure.
    PGresult *Run(std::string_view sql, std::span<const SqlValue> params)
    {
        std::size_t placeholders = 0;
        const std::string statement = NumberedPlaceholders(sql, placeholders);
        if (placeholders != params.size()) {
            Fail("the statement has " + std::to_string(placeholders) + " placeholders but " +
                 std::to_string(params.size()) + " values were given");
        }
        std::vector<std::string> texts(params.size());
        std::vector<const char *> values(params.size(), nullptr);
        // A text or NULL goes untyped so the server takes the column's type, as SQLite does.
        std::vector<Oid> types(params.size(), 0);
        for (std::size_t i = 0; i < params.size(); ++i) {
            const SqlValue &v = params[i];
            if (const auto *n = std::get_if<std::int64_t>(&v)) {
                texts[i] = std::to_string(*n);
                types[i] = kInt8Oid;
            } else if (const auto *d = std::get_if<double>(&v)) {
                texts[i] = DoubleText(*d);
                types[i] = kFloat8Oid;
            } else if (const auto *s = std::get_if<std::string>(&v)) {
                // The value travels as a C string; a NUL would cut it short without a word.
                if (s->find('\0') != std::string::npos) {
                    Fail("value " + std::to_string(i + 1) +
                         " holds a NUL character, which a text cannot hold");
                }
                texts[i] = *s;
            } else {
                continue;
            }
            values[i] = texts[i].c_str();
        }
        PGresult *result = PQexecParams(conn_, statement.c_str(), static_cast<int>(params.size()),
                                        types.data(), values.data(), nullptr, nullptr, 0);
        const ExecStatusType status = PQresultStatus(result);
        if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
            const char *primary =
                result != nullptr ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
            // libpq's own errors (a lost connection) carry no fields, only the whole message.
            std::string message = OneLine(primary != nullptr  ? primary
                                          : result != nullptr ? PQresultErrorMessage(result)
                                                              : PQerrorMessage(conn_));
            PQclear(result);
            Fail(message);
        }
        return result;
    }

    SqlValue Cell(const PGresult *result, int row, int column) const
    {
        if (PQgetisnull(result, row, column) != 0) {
            return std::monostate{};
        }
        const char *text = PQgetvalue(result, row, column);
        const std::string_view view(text, static_cast<std::size_t>(PQgetlength(result, row, column)));
        switch (PQftype(result, column)) {
        case kInt2Oid:
        case kInt4Oid:
        case kInt8Oid: {
            std::int64_t n = 0;
            const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), n);
            if (error != std::errc{} || end != view.data() + view.size()) {
                Fail("the server sent \"" + std::string(view) + "\" as an integer");
            }
            return n;
        }
        case kFloat4Oid:
        case kFloat8Oid:
        case kNumericOid: {
            if (view == "NaN") {
                return std::numeric_limits<double>::quiet_NaN();
            }
            if (view == "Infinity" || view == "-Infinity") {
                return view[0] == '-' ? -std::numeric_limits<double>::infinity()
                                      : std::numeric_limits<double>::infinity();
            }
            double d = 0;
            const auto [end, error] = std::from_chars(view.data(), view.data() + view.size(), d);
            if (error != std::errc{} || end != view.data() + view.size()) {
                Fail("the server sent \"" + std::string(view) + "\", which is no double");
            }
            return d;
        }
        default:
            return std::string(view);
        }
    }

    PGconn *conn_;
    std::string name_;
};

} // namespace

std::unique_ptr<SqlConnection> OpenPostgresConnection(const std::string &uri)
{
    if (uri.empty()) {
        // libpq would take an empty string for the local default server.
        throw SqlError("PostgreSQL: no connection URI given");
    }
    // Later keywords win: the defaults come before the connection string so it may override them, the
    // encoding after it, because every text the catalogue holds is UTF-8.
    std::vector<const char *> keywords;
    std::vector<const char *> values;
    for (const auto &[keyword, value] : kDefaults) {
        keywords.push_back(keyword);
        values.push_back(value);
    }
    keywords.push_back("dbname");
    values.push_back(uri.c_str());
    keywords.push_back("client_encoding");
    values.push_back("UTF8");
    keywords.push_back(nullptr);
    values.push_back(nullptr);
    PGconn *conn = PQconnectdbParams(keywords.data(), values.data(), 1);
    if (conn == nullptr) {
        throw SqlError("PostgreSQL: out of memory");
    }
    const auto field = [](const char *text) { return std::string(text != nullptr ? text : ""); };
    // "PostgreSQL host:port/database", as far as the connection string could be read.
    std::string name = "PostgreSQL";
    const std::string host = field(PQhost(conn));
    const std::string port = field(PQport(conn));
    const std::string database = field(PQdb(conn));
    if (!host.empty() || !database.empty()) {
        name += " " + host + (port.empty() ? "" : ":" + port) + "/" + database;
    }
    if (PQstatus(conn) != CONNECTION_OK) {
        std::string message = name + ": " + OneLine(PQerrorMessage(conn));
        PQfinish(conn);
        for (const std::string &password : Passwords(uri)) {
            Redact(message, password);
        }
        throw SqlError(message);
    }
    // Notices ("already exists, skipping") would land on stderr among the program's own messages.
    PQsetNoticeProcessor(
        conn, [](void *, const char *) {}, nullptr);
    std::unique_ptr<SqlConnection> connection = std::make_unique<PostgresConnection>(conn, name);
    // Servers before version 12 print doubles with 15 digits unless asked for more.
    connection->Execute("SET extra_float_digits = 3");
    return connection;
}

} // namespace hk240
