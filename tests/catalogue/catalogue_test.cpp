// The results catalogue over a small generated archive, on SQLite always and on PostgreSQL when
// HK240_TEST_POSTGRES_URI names a server (each case then works in a schema of its own).
#include "catalogue/catalogue.h"
#include "catalogue/catalogue_listener.h"
#include "catalogue/catalogue_location.h"
#include "catalogue/catalogue_query.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <unistd.h>

namespace hk240 {
namespace {

namespace fs = std::filesystem;

struct Specimen
{
    const char *designation;
    double maxForce;      // kN; 0 = not determined
    double forceP02 = 0;  // kN
    double stressP02 = 0; // MPa
};

struct SeriesSpec
{
    const char *heat;
    const char *date;
    const char *material;
    std::vector<Specimen> specimens;
};

// Specimens of 10 mm^2 (an arbitrary section keeps its area exactly): Rm = Fm * 100 MPa.
std::unique_ptr<SeriesData> MakeSeries(const SeriesSpec &spec)
{
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "Kowalski");
    series->crossSectionShape = Arbitrary;
    SetText(series->heatNumber, spec.heat);
    SetText(series->testDate, spec.date);
    SetText(series->material, spec.material);
    series->sampleCount = static_cast<std::int32_t>(spec.specimens.size());
    for (size_t k = 0; k < spec.specimens.size(); ++k) {
        SampleRecord &s = series->samples[k];
        SetText(s.designation, spec.specimens[k].designation);
        s.dimension1 = 10;
        s.area = 10;
        s.gaugeLength = 50;
        s.maxForce = spec.specimens[k].maxForce;
        s.forceP02 = spec.specimens[k].forceP02;
        s.stressP02 = spec.specimens[k].stressP02;
        s.forceResolution = 0.01;
        s.elongationResolution = 0.01;
    }
    return series;
}

const std::vector<SeriesSpec> &Archive()
{
    static const std::vector<SeriesSpec> archive = {
        {"12/2024", "2024-02-10", "42CrMoS4", {{"A1", 11.0, 9.5, 950.0}, {"A2", 12.0}}},
        {"13/2024", "2024-03-15", "42CrMoS4", {{"B1", 11.4, 9.9, 990.0}, {"B2", 11.6}}},
        {"7/2024", "2024-04-01", "S355J2", {{"C1", 5.0, 3.6, 360.0}}},
        {"1/2023", "2023-11-30", "42crmos4", {{"D1", 0.0}}},
    };
    return archive;
}

std::string BackendName(const ::testing::TestParamInfo<std::string> &info)
{
    return info.param;
}

class CatalogueTest : public ::testing::TestWithParam<std::string>
{
protected:
    void SetUp() override
    {
        const char *uri = std::getenv("HK240_TEST_POSTGRES_URI");
        if (GetParam() == "postgresql" && (uri == nullptr || *uri == 0))
            GTEST_SKIP() << "HK240_TEST_POSTGRES_URI is not set";
        previous_ = fs::current_path();
        dir_ = fs::temp_directory_path() / ("hk240_catalogue_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        fs::current_path(dir_);
        if (GetParam() == "postgresql") {
            uri_ = uri;
            schema_ = "hk240_test_" + std::to_string(::getpid()) + "_" + std::to_string(++serial_);
        }
    }
    void TearDown() override
    {
        if (!previous_.empty())
            fs::current_path(previous_);
        if (!schema_.empty()) {
            try {
                OpenPostgresConnection(uri_)->Execute("DROP SCHEMA IF EXISTS " + schema_ + " CASCADE");
            } catch (const std::exception &) {
            }
        }
        if (!dir_.empty())
            fs::remove_all(dir_);
    }

    DataPaths Paths() const { return DataPaths{dir_.string() + "/"}; }

    // A fresh connection to the case's own database.
    std::unique_ptr<SqlConnection> Connect()
    {
        if (schema_.empty())
            return OpenSqliteConnection(Paths().Catalogue());
        auto db = OpenPostgresConnection(uri_);
        db->Execute("CREATE SCHEMA IF NOT EXISTS " + schema_);
        db->Execute("SET search_path TO " + schema_);
        return db;
    }
    std::unique_ptr<Catalogue> Open()
    {
        return std::make_unique<Catalogue>(Connect(), "catalogue", dir_.string());
    }

    void WriteArchive(const std::vector<SeriesSpec> &specs)
    {
        for (const SeriesSpec &spec : specs) {
            auto series = MakeSeries(spec);
            ASSERT_EQ(0, SaveSeries(*series, false, Paths())) << spec.heat;
        }
    }

    static std::set<std::string> Designations(const std::vector<CatalogueRow> &rows)
    {
        std::set<std::string> out;
        for (const CatalogueRow &r : rows)
            out.insert(r.designation);
        return out;
    }

    fs::path previous_;
    fs::path dir_;
    std::string uri_;
    std::string schema_;
    static inline int serial_ = 0;
};

ResultCondition Where(const char *text)
{
    ResultCondition c;
    std::string error;
    EXPECT_TRUE(ParseResultCondition(text, c, error)) << text << ": " << error;
    return c;
}

// A series whose texts carry Polish capitals (the record keeps them in code page 1250). The heat number
// names the file, so it stays ASCII.
SeriesSpec PolishSeries()
{
    static const std::string heat = "X9/2024";
    static const std::string material = Utf8ToCp1250("STAL ŻÓŁTA Ą");
    static const std::string designation = Utf8ToCp1250("ŚĆ1");
    return {heat.c_str(), "2024-06-01", material.c_str(), {{designation.c_str(), 10.0}}};
}

TEST_P(CatalogueTest, QueriesOverAGeneratedArchive)
{
    WriteArchive(Archive());
    WriteArchive({PolishSeries()});
    auto catalogue = Open();
    const IndexReport report = catalogue->Index("", false);
    EXPECT_EQ(5, report.added);
    EXPECT_EQ(7, report.specimens);
    EXPECT_TRUE(report.unreadable.empty());

    struct Case
    {
        const char *name;
        CatalogueFilter filter;
        std::set<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"everything", {}, {"A1", "A2", "B1", "B2", "C1", "D1", "ŚĆ1"}},
        {"material without regard to case", {.material = "42CRMOS4"}, {"A1", "A2", "B1", "B2", "D1"}},
        {"Polish capitals without regard to case", {.material = "stal żółta ą"}, {"ŚĆ1"}},
        {"heat number without regard to case", {.heatNumber = "x9/2024"}, {"ŚĆ1"}},
        {"Polish designation prefix", {.designation = "ść*"}, {"ŚĆ1"}},
        {"Polish prefix ending in a folded letter", {.material = "Stal Żó*"}, {"ŚĆ1"}},
        {"material prefix", {.material = "42cr*"}, {"A1", "A2", "B1", "B2", "D1"}},
        {"prefix stops at its end", {.material = "S3*"}, {"C1"}},
        {"prefix and one character", {.material = "s?55*"}, {"C1"}},
        {"wildcard first", {.material = "*Ą"}, {"ŚĆ1"}},
        {"material since March, Rm below 1150",
         {.material = "42CrMoS4", .fromDate = "2024-03-01", .conditions = {Where("Rm<1150")}},
         {"B1"}},
        {"date range inclusive",
         {.fromDate = "2024-02-10", .toDate = "2024-03-15"},
         {"A1", "A2", "B1", "B2"}},
        {"heat number wildcard", {.heatNumber = "1?/2024"}, {"A1", "A2", "B1", "B2"}},
        {"heat number is whole unless wildcards", {.heatNumber = "2024"}, {}},
        {"designation", {.designation = "b*"}, {"B1", "B2"}},
        {"a NULL result never matches a bound", {.conditions = {Where("Rp0,2>0")}}, {"A1", "B1", "C1"}},
        {"two bounds", {.conditions = {Where("Rm>=1140"), Where("rm <= 1160")}}, {"B1", "B2"}},
        {"decimal comma in the bound", {.conditions = {Where("Rp0.2>=989,5")}}, {"B1"}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(c.expected, Designations(FindSpecimens(catalogue->Connection(), c.filter))) << c.name;

    // Results not determined are NULL, never 0.
    const auto rows = FindSpecimens(catalogue->Connection(), {.designation = "D1"});
    ASSERT_EQ(1u, rows.size());
    for (int k = 0; k < CatalogueResultCount; ++k)
        EXPECT_FALSE(rows[0].results[k].has_value()) << CatalogueResultInfo(k).name;
    const auto a2 = FindSpecimens(catalogue->Connection(), {.designation = "A2"});
    ASSERT_EQ(1u, a2.size());
    EXPECT_DOUBLE_EQ(1200.0, *a2[0].results[CatRm]);
    EXPECT_FALSE(a2[0].results[CatRp02].has_value());
    EXPECT_FALSE(a2[0].results[CatE].has_value()); // the encoder gives no modulus
    EXPECT_EQ("2024/02/12_2024.bin", a2[0].filePath);
    EXPECT_EQ("12/2024", a2[0].heatNumber);

    const Trend trend = ComputeTrend(catalogue->Connection(), CatRm, {.material = "42CrMoS4"});
    ASSERT_EQ(4u, trend.points.size()); // D1 has no Rm
    EXPECT_EQ("2024-02-10", trend.points.front().testDate);
    EXPECT_DOUBLE_EQ(1150.0, trend.statistics.mean);
    ASSERT_TRUE(trend.upperLimit && trend.lowerLimit);
    EXPECT_NEAR(1150.0 + 3 * trend.statistics.deviation, *trend.upperLimit, 1e-9);
    EXPECT_NEAR(1150.0 - 3 * trend.statistics.deviation, *trend.lowerLimit, 1e-9);
}

TEST_P(CatalogueTest, IndexFollowsChangedAndRemovedFilesOnly)
{
    WriteArchive(Archive());
    auto catalogue = Open();
    catalogue->Index("", false);
    IndexReport again = catalogue->Index("", false);
    EXPECT_EQ(0, again.added + again.updated + again.removed);
    EXPECT_EQ(4, again.unchanged);
    // The root named as a folder, with its slash, is the same tree.
    again = catalogue->Index(dir_.string() + "/", false);
    EXPECT_EQ(0, again.added + again.updated + again.removed);
    EXPECT_EQ(4, again.unchanged);

    fs::remove(dir_ / "2024/04/7_2024.bin");
    std::ofstream(dir_ / "2024/03/13_2024.bin", std::ios::binary | std::ios::trunc) << "not a series";
    // A companion copy keeps an original: it is no series of its own.
    fs::copy_file(dir_ / "2024/02/12_2024.bin", dir_ / "2024/02/12_2024kopia.bin");
    again = catalogue->Index("", false);
    EXPECT_EQ(1, again.removed);
    ASSERT_EQ(1u, again.unreadable.size());
    EXPECT_NE(std::string::npos, again.unreadable[0].first.find("13_2024.bin"));
    EXPECT_EQ((std::set<std::string>{"A1", "A2", "D1"}),
              Designations(FindSpecimens(catalogue->Connection(), {})));
}

TEST_P(CatalogueTest, SavesThroughTheListenerReachTheCatalogue)
{
    WriteArchive(Archive());
    std::vector<std::string> reports;
    const auto report = [&](const std::string &m) { reports.push_back(m); };
    SavedFileListeners listeners;
    std::unique_ptr<CatalogueListener> listener;
    if (GetParam() == "sqlite") {
        listener = StartCatalogueListener(Paths(), listeners, report);
    } else {
        listener = std::make_unique<CatalogueListener>(Open(), report);
        listeners.Add(*listener);
    }
    ASSERT_NE(nullptr, listener);
    listener->Target().Index("", false);

    DataPaths paths = Paths();
    paths.savedFiles = &listeners;
    auto series = std::make_unique<SeriesData>();
    ASSERT_EQ(0, LoadSeries(*series, "./2024/03/13_2024.bin", paths));
    series->samples[0].maxForce = 10.0; // Rm 1000
    ASSERT_EQ(0, SaveSeries(*series, false, paths));
    EXPECT_TRUE(reports.empty()) << reports.front();

    Catalogue &catalogue = listener->Target();
    auto rows =
        FindSpecimens(catalogue.Connection(), {.material = "42CrMoS4", .conditions = {Where("Rm<1050")}});
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ("B1", rows[0].designation);
    EXPECT_DOUBLE_EQ(1000.0, *rows[0].results[CatRm]);
    // The file's time and size are those the index compares: nothing left to do.
    EXPECT_EQ(4, catalogue.Index("", false).unchanged);

    // A failing catalogue never fails the save; it says so, naming itself.
    catalogue.Connection().Execute("DROP TABLE specimens");
    series->samples[0].maxForce = 9.0;
    ASSERT_EQ(0, SaveSeries(*series, false, paths));
    ASSERT_EQ(1u, reports.size());
    EXPECT_NE(std::string::npos, reports[0].find("catalogue")) << reports[0];
}

TEST_P(CatalogueTest, HostileTextsAreData)
{
    const std::vector<SeriesSpec> hostile = {
        {"1'; DROP TABLE x;--", "2024-05-02", "O'Brien \"50%_x\"; --", {{"q'\"%_", 10.0}}},
        {"1 2", "2024-05-03", "O'Brien \"50ab\"; --", {{"plain", 10.0}}},
        {"100% a_b", "2024-05-04", "a\\b", {{"back\\slash", 10.0}}},
    };
    WriteArchive(hostile);
    auto catalogue = Open();
    EXPECT_EQ(3, catalogue->Index("", false).added);
    SqlConnection &db = catalogue->Connection();
    EXPECT_EQ((std::set<std::string>{"q'\"%_"}),
              Designations(FindSpecimens(db, {.material = "o'brien \"50%_x\"; --"})));
    EXPECT_EQ((std::set<std::string>{"q'\"%_", "plain"}),
              Designations(FindSpecimens(db, {.material = "O'Brien*"})));
    EXPECT_EQ((std::set<std::string>{"back\\slash"}),
              Designations(FindSpecimens(db, {.heatNumber = "100% a_b"})));
    EXPECT_EQ((std::set<std::string>{}), Designations(FindSpecimens(db, {.heatNumber = "100x a_b"})));
    EXPECT_EQ((std::set<std::string>{"back\\slash"}), Designations(FindSpecimens(db, {.material = "A\\B"})));
    EXPECT_EQ((std::set<std::string>{"q'\"%_"}), Designations(FindSpecimens(db, {.designation = "*%_"})));
    EXPECT_EQ(3u, FindSpecimens(db, {}).size());
}

// A heat number names its file, so the file name carries code page 1250 bytes that are no UTF-8: the
// catalogue must still take the file, find it again unchanged, and drop it when it goes.
TEST_P(CatalogueTest, FileNamesOutsideUtf8AreIndexedAndFollowed)
{
    static const std::string heat = Utf8ToCp1250("Ł7%/2024");
    WriteArchive({{heat.c_str(), "2024-07-01", "S355", {{"L1", 10.0}}}});
    auto catalogue = Open();
    const IndexReport first = catalogue->Index("", false);
    EXPECT_EQ(1, first.added);
    EXPECT_TRUE(first.unreadable.empty());
    SqlConnection &db = catalogue->Connection();
    EXPECT_EQ((std::set<std::string>{"L1"}), Designations(FindSpecimens(db, {.heatNumber = "ł7%/2024"})));
    EXPECT_EQ(1, catalogue->Index("", false).unchanged);
    for (const auto &entry : fs::recursive_directory_iterator(dir_))
        if (entry.path().extension() == ".bin")
            fs::remove(entry.path());
    EXPECT_EQ(1, catalogue->Index("", false).removed);
    EXPECT_TRUE(FindSpecimens(db, {}).empty());
}

TEST_P(CatalogueTest, NewerSchemaIsRefusedAndLeftAlone)
{
    {
        auto catalogue = Open();
        catalogue->Connection().Execute("UPDATE catalogue_schema SET version = 99");
    }
    try {
        Open();
        FAIL() << "a newer schema was opened";
    } catch (const CatalogueError &e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("later version")) << e.what();
        EXPECT_NE(std::string::npos, std::string(e.what()).find("catalogue")) << e.what();
    }
    const auto rows = Connect()->Query("SELECT version FROM catalogue_schema");
    ASSERT_EQ(1u, rows.size());
    EXPECT_EQ(SqlValue(std::int64_t{99}), rows[0][0]);
}

TEST_P(CatalogueTest, CatalogueOfTheFirstLayoutGainsTheKeysWhenOpened)
{
    WriteArchive(Archive());
    WriteArchive({PolishSeries()});
    {
        // The first layout: no key columns, the raw texts indexed, version 1.
        auto catalogue = Open();
        catalogue->Index("", false);
        SqlConnection &db = catalogue->Connection();
        for (const char *index :
             {"specimens_material_key_day", "specimens_heat_key", "specimens_designation_key"})
            db.Execute(std::string("DROP INDEX ") + index);
        for (const char *column : {"material_key", "heat_number_key", "designation_key"})
            db.Execute(std::string("ALTER TABLE specimens DROP COLUMN ") + column);
        db.Execute("CREATE INDEX specimens_material_day ON specimens (material, test_day)");
        db.Execute("UPDATE catalogue_schema SET version = 1");
    }
    auto catalogue = Open();
    SqlConnection &db = catalogue->Connection();
    EXPECT_EQ(SqlValue(std::int64_t{2}), db.Query("SELECT max(version) FROM catalogue_schema")[0][0]);
    EXPECT_EQ((std::set<std::string>{"A1", "A2", "B1", "B2", "D1"}),
              Designations(FindSpecimens(db, {.material = "42crmos4"})));
    EXPECT_EQ((std::set<std::string>{"ŚĆ1"}),
              Designations(
                  FindSpecimens(db, {.material = "stal ż*", .heatNumber = "x9/2024", .designation = "Ść1"})));
    // Nothing left to read again; the rows were kept.
    const IndexReport again = catalogue->Index("", false);
    EXPECT_EQ(5, again.unchanged);
    EXPECT_EQ(0, again.added + again.updated + again.removed);
}

INSTANTIATE_TEST_SUITE_P(Backends, CatalogueTest, ::testing::Values("sqlite", "postgresql"), BackendName);

class CatalogueFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        dir_ = fs::temp_directory_path() / ("hk240_catalogue_file_" + std::to_string(::getpid()) + "_" +
                                            ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    DataPaths Paths() const { return DataPaths{dir_.string() + "/"}; }
    fs::path dir_;
};

TEST_F(CatalogueFileTest, DamagedSqliteCatalogueIsSetAsideAndRebuilt)
{
    auto series = MakeSeries(Archive()[0]);
    ASSERT_EQ(0, SaveSeries(*series, false, Paths()));
    const std::string garbage(8192, 'x');
    std::ofstream(Paths().Catalogue(), std::ios::binary) << garbage;
    const CatalogueLocation location = FindCatalogueLocation(Paths());
    try {
        OpenCatalogue(location, Paths());
        FAIL() << "a damaged catalogue was opened";
    } catch (const CatalogueError &e) {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("hk240.db")) << e.what();
    }
    std::string aside;
    auto catalogue = OpenCatalogueForRebuild(location, Paths(), aside);
    EXPECT_EQ(Paths().Catalogue() + ".damaged-1", aside);
    std::ifstream kept(aside, std::ios::binary);
    EXPECT_EQ(garbage, std::string(std::istreambuf_iterator<char>(kept), {}));
    EXPECT_EQ(1, catalogue->Index(dir_.string(), true).added);
    EXPECT_EQ(2u, FindSpecimens(catalogue->Connection(), {}).size());
}

TEST_F(CatalogueFileTest, LocationComesFromOptionThenSettingThenDefault)
{
    EXPECT_EQ(Paths().Catalogue(), FindCatalogueLocation(Paths()).sqlitePath);
    std::ofstream(Paths().CatalogueSetting())
        << "# lab server\ndatabase=postgresql://lab:secret@db.example/hk240\n";
    const CatalogueLocation fromSetting = FindCatalogueLocation(Paths());
    EXPECT_EQ("postgresql://lab:secret@db.example/hk240", fromSetting.postgresUri);
    EXPECT_EQ("postgresql://lab:***@db.example/hk240", fromSetting.Shown());
    EXPECT_EQ(dir_.string() + "/other.db", FindCatalogueLocation(Paths(), "other.db").sqlitePath);
    EXPECT_EQ("postgresql://h/d?user=u&password=***&sslmode=require",
              HidePassword("postgresql://h/d?user=u&password=pw&sslmode=require"));
    std::ofstream(Paths().CatalogueSetting()) << "server=somewhere\n";
    EXPECT_THROW(FindCatalogueLocation(Paths()), CatalogueError);
    EXPECT_THROW(FindCatalogueLocation(Paths(), "mysql://x"), CatalogueError);
}

TEST(ResultConditionTest, ParsesBoundsAndRefusesTheRest)
{
    struct Case
    {
        const char *text;
        bool ok;
        int result;
        ResultCondition::Op op;
        double value;
    };
    const Case cases[] = {
        {"Rm<1150", true, CatRm, ResultCondition::Op::Less, 1150},
        {" Rp0,2 >= 500,5 ", true, CatRp02, ResultCondition::Op::GreaterOrEqual, 500.5},
        {"reh>300", true, CatReH, ResultCondition::Op::Greater, 300},
        {"A<=12", true, CatA, ResultCondition::Op::LessOrEqual, 12},
        {"Fm=100", true, CatFm, ResultCondition::Op::Equal, 100},
        {"Rm", false, 0, {}, 0},
        {"Xy<3", false, 0, {}, 0},
        {"Rm<", false, 0, {}, 0},
        {"Rm<1150; DROP TABLE specimens", false, 0, {}, 0},
        {"Rm<nan", false, 0, {}, 0},
    };
    for (const Case &c : cases) {
        ResultCondition condition;
        std::string error;
        EXPECT_EQ(c.ok, ParseResultCondition(c.text, condition, error)) << c.text;
        if (c.ok) {
            EXPECT_EQ(c.result, condition.result) << c.text;
            EXPECT_EQ(c.op, condition.op) << c.text;
            EXPECT_DOUBLE_EQ(c.value, condition.value) << c.text;
        } else {
            EXPECT_FALSE(error.empty()) << c.text;
        }
    }
    EXPECT_EQ("a\\%b\\_c\\\\d%e_", LikePattern("a%b_c\\d*e?"));
}

TEST(CatalogueKeyTest, FoldsAsciiAndCentralEuropeanCapitalsOnly)
{
    const std::pair<const char *, const char *> cases[] = {
        {"42CrMoS4", "42crmos4"},
        {"ŻÓŁĆ ĄĘŚŹŃ", "żółć ąęśźń"},
        {"żółć ąęśźń", "żółć ąęśźń"},
        {"ČĎĚŇŘŠŤŮŽ ĹĽŔ ŐŰ ÄÖÜ ÁÉÍÝ", "čďěňřšťůž ĺľŕ őű äöü áéíý"},
        {"× ß Ÿ", "× ß ÿ"},               // the sign stays; ß has no capital here; Ÿ lies apart
        {"*?%_\\ '\"", "*?%_\\ '\""},     // wildcards, escapes and quotes are the user's own
        {"€ Ω 中", "€ Ω 中"},             // beyond the Latin letters: kept
        {"\xC5\x41\xFF", "\xC5\x61\xFF"}, // bytes that are no UTF-8 are kept, ASCII about them folded
    };
    for (const auto &[text, key] : cases)
        EXPECT_EQ(key, CatalogueKey(text)) << text;
}

} // namespace
} // namespace hk240
