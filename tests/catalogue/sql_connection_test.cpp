#include "catalogue/sql_connection.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <future>
#include <limits>

namespace hk240 {
namespace {

namespace fs = std::filesystem;

const char *PostgresUri()
{
    const char *uri = std::getenv("HK240_TEST_POSTGRES_URI");
    return uri != nullptr && *uri != '\0' ? uri : nullptr;
}

std::int64_t Count(SqlConnection &db, std::string_view sql = "SELECT count(*) FROM t")
{
    const auto rows = db.Query(sql);
    return std::get<std::int64_t>(rows.at(0).at(0));
}

// The same statements against every back end that is available: PostgreSQL when a server is given,
// SQLite when it is built in. Each test has a table of its own that ends with its connection.
class SqlConnectionTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        if (GetParam() == "postgresql") {
            const char *uri = PostgresUri();
            if (uri == nullptr) {
                GTEST_SKIP()
                    << "HK240_TEST_POSTGRES_URI is not set; scripts/postgres-for-tests starts a server";
            }
            db = OpenPostgresConnection(uri);
        } else {
            std::string pattern = (fs::temp_directory_path() / "hk240_sql_XXXXXX").string();
            ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
            dir = pattern;
            try {
                db = OpenSqliteConnection((dir / "catalogue.db").string());
            } catch (const SqlError &e) {
                if (std::string_view(e.what()).find("not built in") != std::string_view::npos) {
                    GTEST_SKIP() << e.what();
                }
                throw;
            }
        }
        db->Execute(
            "CREATE TEMP TABLE t (id BIGINT PRIMARY KEY, txt TEXT, num BIGINT, real DOUBLE PRECISION)");
    }

    void TearDown() override
    {
        db.reset();
        if (!dir.empty()) {
            fs::remove_all(dir);
        }
    }

    void Insert(std::int64_t id, SqlValue txt, SqlValue num = {}, SqlValue real = {})
    {
        const SqlValue params[] = {id, std::move(txt), std::move(num), std::move(real)};
        db->Execute("INSERT INTO t (id, txt, num, real) VALUES (?, ?, ?, ?)", params);
    }

    SqlRow Row(std::int64_t id)
    {
        const SqlValue params[] = {id};
        const auto rows = db->Query("SELECT txt, num, real FROM t WHERE id = ?", params);
        return rows.size() == 1 ? rows[0] : SqlRow{};
    }

    std::unique_ptr<SqlConnection> db;
    fs::path dir;
};

TEST_P(SqlConnectionTest, HostileTextsAreStoredAndFoundUnchanged)
{
    const std::vector<std::string> texts = {
        "O'Brien",
        "it''s",
        "'; DELETE FROM t; --",
        "a;b;c",
        "100%",
        "a_b",
        "C:\\dane\\2024",
        "\\'",
        "\"quoted\"",
        "what? why?",
        "$1 $2",
        "/* not a comment */",
        "Zażółć gęślą jaźń – 20 °C ± 0,5",
        "€ 𝄞",
        "line\nnext\tcell\r",
        "",
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Insert(static_cast<std::int64_t>(i), texts[i]);
    }
    ASSERT_EQ(Count(*db), static_cast<std::int64_t>(texts.size()));
    for (std::size_t i = 0; i < texts.size(); ++i) {
        SCOPED_TRACE(texts[i]);
        EXPECT_EQ(Row(static_cast<std::int64_t>(i)).at(0), SqlValue(texts[i]));
        const SqlValue value[] = {texts[i]};
        const auto found = db->Query("SELECT id FROM t WHERE txt = ?", value);
        ASSERT_EQ(found.size(), 1U);
        EXPECT_EQ(found[0].at(0), SqlValue(static_cast<std::int64_t>(i)));
        const auto echoed = db->Query("SELECT ?", value);
        EXPECT_EQ(echoed.at(0).at(0), SqlValue(texts[i]));
    }
}

TEST_P(SqlConnectionTest, NullIsNeitherZeroNorEmpty)
{
    Insert(1, {}, {}, {});
    Insert(2, std::string(), std::int64_t{0}, 0.0);
    EXPECT_EQ(Row(1), (SqlRow{std::monostate{}, std::monostate{}, std::monostate{}}));
    EXPECT_EQ(Row(2), (SqlRow{std::string(), std::int64_t{0}, 0.0}));
    EXPECT_EQ(Count(*db, "SELECT count(*) FROM t WHERE txt IS NULL AND num IS NULL AND real IS NULL"), 1);
    const SqlValue null[] = {std::monostate{}};
    EXPECT_EQ(db->Query("SELECT ?", null).at(0).at(0), SqlValue());
}

TEST_P(SqlConnectionTest, IntegersRoundTripExactly)
{
    const std::vector<std::int64_t> values = {
        std::numeric_limits<std::int64_t>::min(),
        std::numeric_limits<std::int64_t>::max(),
        0,
        -1,
        (std::int64_t{1} << 53) + 1, // lost if it passed through a double
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        Insert(static_cast<std::int64_t>(i), {}, values[i]);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        EXPECT_EQ(Row(static_cast<std::int64_t>(i)).at(1), SqlValue(values[i]));
        const SqlValue value[] = {values[i]};
        EXPECT_EQ(db->Query("SELECT id FROM t WHERE num = ?", value).size(), 1U);
        EXPECT_EQ(db->Query("SELECT ?", value).at(0).at(0), SqlValue(values[i]));
    }
}

TEST_P(SqlConnectionTest, DoublesRoundTripToTheLastBit)
{
    const std::vector<double> values = {
        0.1,
        1.0 / 3.0,
        -2.5e-7,
        1e-300,
        1e300,
        std::numeric_limits<double>::denorm_min(),
        std::numeric_limits<double>::max(),
        -std::numeric_limits<double>::min(),
        9007199254740992.0, // integral: a back end may keep it as an integer
        123456.789,
        std::numeric_limits<double>::infinity(),
        -std::numeric_limits<double>::infinity(),
        -0.0, // compared as a value: the sign of zero means nothing in a result
    };
    for (std::size_t i = 0; i < values.size(); ++i) {
        Insert(static_cast<std::int64_t>(i), {}, {}, values[i]);
    }
    for (std::size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(values[i]);
        const SqlValue stored = Row(static_cast<std::int64_t>(i)).at(2);
        ASSERT_TRUE(std::holds_alternative<double>(stored));
        EXPECT_EQ(std::get<double>(stored), values[i]) << "lost precision";
        const SqlValue value[] = {values[i]};
        EXPECT_EQ(db->Query("SELECT id FROM t WHERE real = ?", value).size(), 1U);
    }
}

TEST_P(SqlConnectionTest, FailingStatementThrowsAndLeavesTheConnectionUsable)
{
    Insert(1, std::string("one"));
    const std::vector<std::string> failing = {
        "INSERT INTO no_such_table VALUES (1)", "SELEC 1",
        "INSERT INTO t (id) VALUES (1)", // the key exists
    };
    for (const auto &sql : failing) {
        SCOPED_TRACE(sql);
        try {
            db->Execute(sql);
            ADD_FAILURE() << "no SqlError";
        } catch (const SqlError &e) {
            EXPECT_GT(std::strlen(e.what()), 0U);
        }
        EXPECT_EQ(Count(*db), 1);
    }
}

TEST_P(SqlConnectionTest, RollbackUndoesAndCommitKeeps)
{
    db->Begin();
    Insert(1, std::string("undone"));
    db->Rollback();
    EXPECT_EQ(Count(*db), 0);

    db->Begin();
    Insert(2, std::string("kept"));
    db->Commit();
    EXPECT_EQ(Count(*db), 1);

    // A transaction that fails half-way is rolled back as a whole.
    db->Begin();
    Insert(3, std::string("undone too"));
    EXPECT_THROW(Insert(2, std::string("duplicate")), SqlError);
    db->Rollback();
    EXPECT_EQ(Count(*db), 1);
    EXPECT_EQ(Row(2).at(0), SqlValue(std::string("kept")));
}

TEST_P(SqlConnectionTest, UpsertUpdatesTheExistingRow)
{
    db->Execute("CREATE TEMP TABLE counters (k TEXT PRIMARY KEY, n BIGINT NOT NULL)");
    const std::vector<std::pair<std::string, std::int64_t>> adds = {{"a", 1}, {"b", 5}, {"a", 2}, {"a'?", 7}};
    for (const auto &[key, n] : adds) {
        const SqlValue params[] = {key, n};
        db->Execute(
            "INSERT INTO counters (k, n) VALUES (?, ?) ON CONFLICT (k) DO UPDATE SET n = counters.n + "
            "excluded.n",
            params);
    }
    const auto rows = db->Query("SELECT k, n FROM counters ORDER BY k");
    const std::vector<SqlRow> expected = {{std::string("a"), std::int64_t{3}},
                                          {std::string("a'?"), std::int64_t{7}},
                                          {std::string("b"), std::int64_t{5}}};
    EXPECT_EQ(rows, expected);
}

TEST_P(SqlConnectionTest, CaseBlindLikeWithEscapesMatchesTheSameRows)
{
    const std::vector<std::string> texts = {"Stal 100%", "stal 1000", "a_b",   "axb",
                                            "C:\\dane",  "ABC",       "xaBcx", "Zażółć"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        Insert(static_cast<std::int64_t>(i + 1), texts[i]);
    }
    struct Case
    {
        std::string pattern;
        std::vector<std::int64_t> ids;
    };
    const std::vector<Case> cases = {
        {"%100\\%%", {1}},
        {"%100%", {1, 2}},
        {"a\\_b", {3}},
        {"a_b", {3, 4}},
        {"c:\\\\dane", {5}},
        {"%abc%", {6, 7}},
        {"%żółć", {8}},
        {"%", {1, 2, 3, 4, 5, 6, 7, 8}},
        {"", {}},
        {"%'%", {}},
    };
    // The "?" after the ESCAPE literal must still count as a placeholder.
    const std::string sql =
        "SELECT id FROM t WHERE lower(txt) LIKE lower(?) ESCAPE '\\' AND id > ? ORDER BY id";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.pattern);
        const SqlValue params[] = {c.pattern, std::int64_t{0}};
        std::vector<std::int64_t> ids;
        for (const auto &row : db->Query(sql, params)) {
            ids.push_back(std::get<std::int64_t>(row.at(0)));
        }
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_P(SqlConnectionTest, QuestionMarksInLiteralsIdentifiersAndCommentsAreNoPlaceholders)
{
    const SqlValue params[] = {std::string("value")};
    const auto rows =
        db->Query("SELECT '?', ? /* ? */, 'it''s ?', \"?\" -- ?\n FROM (SELECT 7 AS \"?\") AS q", params);
    const SqlRow expected = {std::string("?"), std::string("value"), std::string("it's ?"), std::int64_t{7}};
    EXPECT_EQ(rows.at(0), expected);
}

INSTANTIATE_TEST_SUITE_P(Backends, SqlConnectionTest, ::testing::Values("postgresql", "sqlite"),
                         [](const auto &param) { return param.param; });

// What only the PostgreSQL connection does: typed results, the statement translation's own cases, and
// errors that say which database failed.
class PostgresConnectionTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const char *uri = PostgresUri();
        if (uri == nullptr) {
            GTEST_SKIP() << "HK240_TEST_POSTGRES_URI is not set; scripts/postgres-for-tests starts a server";
        }
        this->uri = uri;
        db = OpenPostgresConnection(uri);
    }

    std::string uri;
    std::unique_ptr<SqlConnection> db;
};

TEST_F(PostgresConnectionTest, ResultsAreTypedByTheColumnType)
{
    EXPECT_EQ(db->Dialect(), "postgresql");
    const auto rows =
        db->Query("SELECT CAST(-1 AS smallint), CAST(2 AS integer), CAST(-3 AS bigint), CAST(1.5 AS real), "
                  "CAST(2.25 AS double precision), CAST(3.125 AS numeric), 'x', true, CAST(NULL AS integer), "
                  "DATE '2024-01-02'");
    const SqlRow expected = {
        std::int64_t{-1}, std::int64_t{2},  std::int64_t{-3},         1.5, 2.25, 3.125, std::string("x"),
        std::string("t"), std::monostate{}, std::string("2024-01-02")};
    EXPECT_EQ(rows.at(0), expected);
}

TEST_F(PostgresConnectionTest, PlaceholdersInsidePostgresLiteralsStay)
{
    const SqlValue params[] = {std::int64_t{42}};
    const auto rows = db->Query("SELECT E'\\'?', $$ ? $$, $q$?'$q$, ?", params);
    const SqlRow expected = {std::string("'?"), std::string(" ? "), std::string("?'"), std::int64_t{42}};
    EXPECT_EQ(rows.at(0), expected);
}

TEST_F(PostgresConnectionTest, RefusesWhatWouldBeSilentlyLost)
{
    db->Execute("CREATE TEMP TABLE t (txt TEXT)");
    const SqlValue nul[] = {std::string("before\0after", 12)};
    EXPECT_THROW(db->Execute("INSERT INTO t VALUES (?)", nul), SqlError);
    const SqlValue one[] = {std::string("x")};
    EXPECT_THROW(db->Query("SELECT ?, ?", one), SqlError); // a missing value is no NULL
    const SqlValue two[] = {std::string("x"), std::string("y")};
    EXPECT_THROW(db->Query("SELECT ?", two), SqlError);
    EXPECT_EQ(Count(*db), 0);
}

TEST_F(PostgresConnectionTest, ErrorNamesTheDatabase)
{
    const auto name = std::get<std::string>(db->Query("SELECT current_database()").at(0).at(0));
    try {
        db->Execute("SELECT * FROM no_such_table");
        FAIL() << "no SqlError";
    } catch (const SqlError &e) {
        const std::string what = e.what();
        EXPECT_NE(what.find(name), std::string::npos) << what;
        EXPECT_NE(what.find("no_such_table"), std::string::npos) << what;
        EXPECT_EQ(what.find('\n'), std::string::npos) << what;
    }
}

TEST_F(PostgresConnectionTest, TextsTravelAsUtf8WhateverTheConnectionStringAsks)
{
    const std::string other =
        uri + (uri.find('?') == std::string::npos ? "?" : "&") + "client_encoding=LATIN2";
    auto latin = OpenPostgresConnection(other);
    EXPECT_EQ(latin->Query("SHOW client_encoding").at(0).at(0), SqlValue(std::string("UTF8")));
    const SqlValue text[] = {std::string("Zażółć €")};
    EXPECT_EQ(latin->Query("SELECT ?", text).at(0).at(0), text[0]);
}

TEST_F(PostgresConnectionTest, StatementTimeoutAppliesUnlessTheUriSetsItsOwn)
{
    EXPECT_EQ(db->Query("SHOW statement_timeout").at(0).at(0), SqlValue(std::string("1min")));
    const std::string own =
        uri + (uri.find('?') == std::string::npos ? "?" : "&") + "options=-c%20statement_timeout%3D100";
    auto quick = OpenPostgresConnection(own);
    EXPECT_THROW(quick->Execute("SELECT pg_sleep(5)"), SqlError);
}

// A listening socket that accepts nothing: the kernel completes the handshake, the server never answers.
class SilentServer
{
public:
    SilentServer()
    {
        fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (fd_ < 0 || ::bind(fd_, reinterpret_cast<sockaddr *>(&address), size) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr *>(&address), &size) != 0) {
            throw std::runtime_error("no listening socket");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer() { Close(); }
    SilentServer(const SilentServer &) = delete;
    SilentServer &operator=(const SilentServer &) = delete;
    int Port() const { return port_; }
    void Close()
    {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }

private:
    int fd_ = -1;
    int port_ = 0;
};

// Opens in a thread; a connection still waiting after a minute counts as hung, and closing the socket
// then releases it.
std::string OpenFailure(const std::string &uri, SilentServer *server = nullptr)
{
    auto attempt = std::async(std::launch::async, [uri]() -> std::string {
        try {
            OpenPostgresConnection(uri);
        } catch (const SqlError &e) {
            return e.what();
        }
        return "connected";
    });
    if (attempt.wait_for(std::chrono::seconds(60)) != std::future_status::ready) {
        if (server != nullptr) {
            server->Close();
        }
        attempt.wait();
        return "hung";
    }
    return attempt.get();
}

TEST(PostgresConnectTest, UnreachableServerFailsWithAnErrorInsteadOfWaiting)
{
    // Nothing listens on port 1 of this host: refused at once.
    const std::string refused = OpenFailure("postgresql://127.0.0.1:1/catalogue");
    EXPECT_NE(refused.find("127.0.0.1"), std::string::npos) << refused;
    EXPECT_NE(refused.find("catalogue"), std::string::npos) << refused;

    // A server that never answers: the connection string's timeout, or ours when it gives none.
    SilentServer server;
    const std::string base =
        "postgresql://hk240:s3cret@127.0.0.1:" + std::to_string(server.Port()) + "/catalogue";
    for (const std::string &uri : {base + "?connect_timeout=2", base}) {
        SCOPED_TRACE(uri);
        const std::string failure = OpenFailure(uri, &server);
        EXPECT_NE(failure, "hung");
        EXPECT_NE(failure, "connected");
        EXPECT_EQ(failure.find("s3cret"), std::string::npos) << failure;
    }
}

TEST(PostgresConnectTest, MalformedConnectionStringFailsWithoutShowingThePassword)
{
    for (const std::string uri :
         {"postgresql://hk240:s3cret@[::1/catalogue", "postgresql://hk240:s3cret@host:port/db",
          "host=localhost password=s3cret port=x", "postgresql://h/db?password=s3cret&bogus=1"}) {
        SCOPED_TRACE(uri);
        const std::string failure = OpenFailure(uri);
        EXPECT_NE(failure, "connected");
        EXPECT_EQ(failure.find("s3cret"), std::string::npos) << failure;
    }
}

} // namespace
} // namespace hk240
