/*
 * Keeps an SQL index of the series files, one row per shown specimen, in step with the files on
 * disk. The Catalogue constructor normalises the root and then creates or upgrades the schema.
 * UpdateFile, ReplaceSeries, RemoveFile and Index each open a transaction and work through
 * DeleteRows and WriteRows; on any failure they roll back and throw CatalogueError. A row's key is
 * its file's path relative to the root, or the absolute path outside it, escaped so that bytes
 * which are not UTF-8 survive as text. Searched texts also get a folded key column from
 * CatalogueKey, and the result columns follow the order of the Results table.
 */
#include "catalogue/catalogue.h"

#include "evaluation/iso_results.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/archive.h"
#include "series/results_table.h"
#include "series/sample_entry.h"
#include "series/series_file.h"
#include "series/series_statistics.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <map>

namespace hk240 {

namespace fs = std::filesystem;

namespace {

// Indexed by CatalogueResultId. The schema creates one column per entry in this order, and
// WriteRows binds SpecimenResults' values in the same order, so an entry moved here moves a column
// and a value together.
constexpr CatalogueResult Results[CatalogueResultCount] = {
    {"Ax", "ax", "%"},        {"Fm", "fm", "kN"},         {"Fp0,05", "fp005", "kN"},
    {"Fp0,2", "fp02", "kN"},  {"Fp1", "fp1", "kN"},       {"E", "modulus_e", "GPa"},
    {"Rm", "rm", "MPa"},      {"Rp0,05", "rp005", "MPa"}, {"Rp0,2", "rp02", "MPa"},
    {"Rp1", "rp1", "MPa"},    {"FeH", "feh", "kN"},       {"ReH", "reh", "MPa"},
    {"Ae", "ae", "%"},        {"FeL", "fel", "kN"},       {"ReL", "rel", "MPa"},
    {"Agt", "agt", "%"},      {"Ag", "ag", "%"},          {"At", "at_total", "%"},
    {"A", "a_fracture", "%"}, {"Ft0,5", "ft05", "kN"},    {"Rt0,5", "rt05", "MPa"},
};

// The series identity and the specimen's own fields, in the order of the insert.
constexpr const char *SpecimenColumns[] = {
    "file_path",  "specimen", "file_size",      "file_mtime", "heat_number", "test_number", "test_date",
    "test_day",   "material", "characteristic", "tested_by",  "designation", "shape",       "dimension1",
    "dimension2", "area",     "gauge_length",   "in_report",  "broken",
};

// Letters and digits only, lower case: "Rp0,2" and "rp0.2" meet as "rp02".
std::string Folded(std::string_view name)
{
    std::string out;
    // Each byte is cast to unsigned char before isalnum and tolower, since a negative char passed
    // to them is undefined.
    for (const char c : name)
        if (std::isalnum(static_cast<unsigned char>(c)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Series texts are in code page 1250 and the catalogue stores UTF-8, so every text column passes
// through here.
SqlValue Text(std::string_view cp1250)
{
    return Cp1250ToUtf8(cp1250);
}

// The texts searched on, each with its folded key column beside it.
constexpr const char *KeyedColumns[] = {"material", "heat_number", "designation"};

// The lower-case letter of a code point, for the ranges CatalogueKey folds.
char32_t LowerLetter(char32_t c)
{
    // ASCII capitals: 'A' (0x41) becomes 'a' (0x61).
    if (c >= U'A' && c <= U'Z')
        return c + 0x20;
    // For example U+00C9 É plus 0x20 gives U+00E9 é.
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) // Latin-1 capitals, without the multiplication sign
        return c + 0x20;
    // Latin Extended-A pairs capital and small: even capitals up to U+0137 and from U+014A, odd ones
    // between (Ĺ, Ľ, Ł, Ń ...) and from U+0179 (Ź, Ż, Ž).
    if ((c >= 0x100 && c <= 0x137 && c % 2 == 0 && c != 0x130) || (c >= 0x139 && c <= 0x148 && c % 2 == 1) ||
        (c >= 0x14A && c <= 0x177 && c % 2 == 0) || (c >= 0x179 && c <= 0x17E && c % 2 == 1))
        return c + 1;
    if (c == 0x178) // Ÿ
        return 0xFF;
    // Small letters and everything outside the ranges above pass through unchanged.
    return c;
}

// Keys compare byte by byte on both back ends, as the prefix ranges of a search assume.
std::string KeyType(const SqlConnection &db)
{
    // With byte order, a range such as key >= 'ab' AND key < 'ac' selects exactly the keys that
    // begin with "ab". Every other dialect gets plain TEXT.
    return db.Dialect() == "postgresql" ? "TEXT COLLATE \"C\"" : "TEXT";
}

// Handles code points below U+10000 only. Callers pass LowerLetter results, which stay below
// U+0180, so one or two bytes are written; for example U+0142 becomes 0xC0|5 = 0xC5, then
// 0x80|0x02 = 0x82.
void AppendUtf8(std::string &out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// A dimension or result of 0 was not given or not determined.
SqlValue Measured(double value)
{
    // NaN and infinity are also stored as NULL, so SQL aggregates skip them rather than taking
    // them in.
    if (value == 0.0 || !std::isfinite(value))
        return std::monostate{};
    return value;
}

std::string WithSlash(std::string dir)
{
    // An empty directory means the current one. A final "/" is needed because Index concatenates
    // archive paths straight onto this.
    if (dir.empty())
        return "./";
    if (dir.back() != '/')
        dir += '/';
    return dir;
}

// Absolute and normalised, without a final "/": "/a/b/" and "/a/./b" are one folder.
std::string NormalPath(const std::string &path)
{
    std::error_code ec;
    // The error_code overload keeps absolute from throwing. lexically_normal resolves "." and ".."
    // as text only, so symbolic links are not followed.
    std::string p = fs::absolute(fs::path(path.empty() ? "." : path), ec).lexically_normal().string();
    // The size check keeps "/" itself as "/".
    while (p.size() > 1 && p.back() == '/')
        p.pop_back();
    return p;
}

} // namespace

// Walks the UTF-8 bytes. ASCII folds through LowerLetter, and a well-formed two-byte sequence is
// decoded, folded and encoded again. Folded letters keep their byte length, so "ŁÓDŹ" becomes
// "łódź" with as many bytes as before.
std::string CatalogueKey(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        if (b < 0x80) {
            out += static_cast<char>(LowerLetter(b));
            ++i;
            continue;
        }
        // Only two-byte sequences hold letters that fold; everything else is copied byte for byte.
        if ((b & 0xE0) == 0xC0 && i + 1 < utf8.size() &&
            (static_cast<unsigned char>(utf8[i + 1]) & 0xC0) == 0x80) {
            // Five payload bits from the lead byte and six from the continuation byte.
            const char32_t c = (static_cast<char32_t>(b & 0x1F) << 6) | (utf8[i + 1] & 0x3F);
            // Values below 0x80 are overlong forms (lead byte 0xC0 or 0xC1). They fall through and
            // are copied byte for byte.
            if (c >= 0x80) {
                AppendUtf8(out, LowerLetter(c));
                i += 2;
                continue;
            }
        }
        // The bytes of three- and four-byte sequences and stray continuation bytes.
        out += utf8[i];
        ++i;
    }
    return out;
}

const CatalogueResult &CatalogueResultInfo(int id)
{
    // An id out of range falls back to entry 0 (Ax) rather than reading past the array.
    return Results[id >= 0 && id < CatalogueResultCount ? id : 0];
}

int FindCatalogueResult(std::string_view name)
{
    // Input that is only punctuation folds to empty and gives -1, rather than matching some
    // result.
    const std::string folded = Folded(name);
    if (folded.empty())
        return -1;
    // Both the heading and the column name are compared after folding, so "RP0,2" (folded "rp02")
    // matches the column "rp02". The first match wins.
    for (int k = 0; k < CatalogueResultCount; ++k)
        if (Folded(Results[k].name) == folded || Folded(Results[k].column) == folded)
            return k;
    return -1;
}

CatalogueValues SpecimenResults(const SeriesData &series, const SampleRecord &sample)
{
    // Most values are the statistics cells. FeH, ReH and Ae come from DeriveValues, and FeL and
    // Ft0,5 from the ISO results.
    const auto shown = StatisticsValues(series, sample);
    const DerivedValues derived = DeriveValues(sample);
    const IsoResults iso = IsoResultsOf(series, sample);
    std::array<double, CatalogueResultCount> v{};
    v[CatAx] = shown[AxStatistics];
    v[CatFm] = shown[FmStatistics];
    v[CatFp005] = shown[Fp005Statistics];
    v[CatFp02] = shown[Fp02Statistics];
    v[CatFp1] = shown[Fp1Statistics];
    v[CatE] = shown[ModulusStatistics];
    v[CatRm] = shown[RmStatistics];
    v[CatRp005] = shown[Rp005Statistics];
    v[CatRp02] = shown[Rp02Statistics];
    v[CatRp1] = shown[Rp1Statistics];
    v[CatFeH] = derived.feh;
    v[CatReH] = derived.reh;
    // Ae counts only when aeEnd was set; it is then rounded to the hundredth as its cell shows it.
    v[CatAe] = sample.aeEnd != 0.0 ? RoundToHundredth(derived.ae) : 0.0;
    v[CatFeL] = iso.forceL;
    v[CatReL] = shown[ReLStatistics];
    v[CatAgt] = shown[AgtStatistics];
    v[CatAg] = shown[AgStatistics];
    v[CatAt] = shown[AtStatistics];
    v[CatA] = shown[AStatistics];
    v[CatFt05] = iso.forceT05;
    v[CatRt05] = shown[Rt05Statistics];
    CatalogueValues out;
    // Zero and non-finite values stay empty, so a result that was not determined never reaches the
    // catalogue as 0.
    for (int k = 0; k < CatalogueResultCount; ++k)
        if (v[k] != 0.0 && std::isfinite(v[k]))
            out[k] = v[k];
    return out;
}

bool StampOfFile(const std::string &path, FileStamp &stamp)
{
    struct stat st
    {
    };
    if (::stat(path.c_str(), &st) != 0)
        return false;
    // Directories and other non-regular files set errno to EISDIR, so ReadSeriesFile's strerror
    // still gives a reason.
    if (!S_ISREG(st.st_mode)) {
        errno = EISDIR;
        return false;
    }
    stamp.size = static_cast<std::int64_t>(st.st_size);
    // Nanoseconds since the epoch; an int64 holds them until about the year 2262.
    stamp.mtime = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    return true;
}

Catalogue::Catalogue(std::unique_ptr<SqlConnection> connection, std::string name, std::string root)
    : connection_(std::move(connection)), name_(std::move(name))
{
    // The root is normalised before CreateSchema and before any FileKey, so keys are always made
    // against the same spelling.
    root_ = NormalPath(root);
    CreateSchema();
}

void Catalogue::Fail(const std::string &what, const std::exception &e) const
{
    // Messages read "name: what: detail".
    throw CatalogueError(name_ + ": " + what + ": " + e.what());
}

void Catalogue::CreateSchema()
{
    SqlConnection &db = *connection_;
    // All schema work is one transaction, so an upgrade either completes or leaves the catalogue
    // as it was.
    try {
        db.Begin();
        db.Execute("CREATE TABLE IF NOT EXISTS catalogue_schema (version BIGINT NOT NULL)");
        const auto rows = db.Query("SELECT max(version) FROM catalogue_schema");
        // No recorded version (an empty table gives a NULL max) counts as a fresh catalogue.
        const std::int64_t *found = rows.empty() ? nullptr : std::get_if<std::int64_t>(&rows[0][0]);
        // Rolls back before throwing. The first catch below rethrows this CatalogueError unchanged
        // instead of wrapping it again.
        if (found != nullptr && *found > CatalogueSchemaVersion) {
            db.Rollback();
            throw CatalogueError(name_ +
                                 ": the catalogue was written by a later version of the program (schema " +
                                 std::to_string(*found) + ", this program knows " +
                                 std::to_string(CatalogueSchemaVersion) + "); it is left as it is");
        }
        db.Execute(
            "CREATE TABLE IF NOT EXISTS series_files (file_path TEXT PRIMARY KEY, file_size BIGINT NOT NULL, "
            "file_mtime BIGINT NOT NULL, specimen_count BIGINT NOT NULL)");
        // IF NOT EXISTS leaves an existing version 1 table untouched, which is why its key columns
        // come from AddKeyColumns. The column order is the fixed specimen columns, then the key
        // columns, then one column per Results entry, matching WriteRows' insert.
        std::string specimens =
            "CREATE TABLE IF NOT EXISTS specimens (file_path TEXT NOT NULL, specimen BIGINT NOT "
            "NULL, file_size BIGINT, file_mtime BIGINT, heat_number TEXT, test_number TEXT, "
            "test_date TEXT, test_day TEXT, material TEXT, characteristic TEXT, tested_by TEXT, "
            "designation TEXT, shape BIGINT, dimension1 DOUBLE PRECISION, dimension2 DOUBLE "
            "PRECISION, area DOUBLE PRECISION, gauge_length DOUBLE PRECISION, in_report BIGINT, "
            "broken BIGINT";
        for (const char *c : KeyedColumns)
            specimens += std::string(", ") + c + "_key " + KeyType(db);
        for (const CatalogueResult &r : Results)
            specimens += std::string(", ") + r.column + " DOUBLE PRECISION";
        specimens += ", PRIMARY KEY (file_path, specimen))";
        db.Execute(specimens);
        // Only when a version below 2 was recorded; a fresh catalogue already got the key columns
        // from the CREATE above.
        if (found != nullptr && *found < 2)
            AddKeyColumns();
        // The common filters: material and date, heat number, designation, date alone.
        db.Execute(
            "CREATE INDEX IF NOT EXISTS specimens_material_key_day ON specimens (material_key, test_day)");
        db.Execute("CREATE INDEX IF NOT EXISTS specimens_day ON specimens (test_day)");
        db.Execute("CREATE INDEX IF NOT EXISTS specimens_heat_key ON specimens (heat_number_key)");
        db.Execute("CREATE INDEX IF NOT EXISTS specimens_designation_key ON specimens (designation_key)");
        const SqlValue version[] = {CatalogueSchemaVersion};
        // A fresh catalogue gets its version row and an older one is raised; an equal version is
        // left alone.
        if (found == nullptr)
            db.Execute("INSERT INTO catalogue_schema (version) VALUES (?)", version);
        else if (*found < CatalogueSchemaVersion)
            db.Execute("UPDATE catalogue_schema SET version = ?", version);
        db.Commit();
    } catch (const CatalogueError &) {
        throw;
    } catch (const std::exception &e) {
        // Any database failure is rolled back and rethrown by Fail, with the catalogue's name in
        // the message.
        db.Rollback();
        Fail("cannot open the catalogue", e);
    }
}

void Catalogue::AddKeyColumns()
{
    SqlConnection &db = *connection_;
    // The indexes on the raw texts gave way to those on the keys.
    db.Execute("DROP INDEX IF EXISTS specimens_material_day");
    // The dropped names are the indexes on the raw texts that the key indexes replace.
    db.Execute("DROP INDEX IF EXISTS specimens_heat");
    for (const char *c : KeyedColumns)
        db.Execute(std::string("ALTER TABLE specimens ADD COLUMN ") + c + "_key " + KeyType(db));
    // Row by row through the primary key: designations may be as many as the rows.
    for (const SqlRow &row :
         db.Query("SELECT file_path, specimen, material, heat_number, designation FROM specimens")) {
        // A NULL text gets a NULL key.
        const auto key = [&](int k) -> SqlValue {
            const auto *text = std::get_if<std::string>(&row[k]);
            return text != nullptr ? SqlValue(CatalogueKey(*text)) : SqlValue(std::monostate{});
        };
        // In the order of the placeholders: the three keys, then the primary key.
        const SqlValue params[] = {key(2), key(3), key(4), row[0], row[1]};
        db.Execute("UPDATE specimens SET material_key = ?, heat_number_key = ?, designation_key = ? "
                   "WHERE file_path = ? AND specimen = ?",
                   params);
    }
}

namespace {

// Length of the valid UTF-8 sequence at `s[i]`, 0 when there is none.
size_t Utf8SequenceAt(const std::string &s, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    // 0xC0, 0xC1 and lead bytes above 0xF4 can only start overlong or out-of-range forms, and
    // continuation bytes cannot start a sequence; all of these give 0.
    size_t n = c < 0x80                 ? 1
               : c >= 0xC2 && c <= 0xDF ? 2
               : c >= 0xE0 && c <= 0xEF ? 3
               : c >= 0xF0 && c <= 0xF4 ? 4
                                        : 0;
    // A sequence cut short by the end of the string is invalid.
    if (n == 0 || i + n > s.size())
        return 0;
    for (size_t k = 1; k < n; ++k)
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and code points past U+10FFFF.
    if ((c == 0xE0 && byte(i + 1) < 0xA0) || (c == 0xED && byte(i + 1) >= 0xA0) ||
        (c == 0xF0 && byte(i + 1) < 0x90) || (c == 0xF4 && byte(i + 1) >= 0x90))
        return 0;
    return n;
}

// File names are bytes (heat numbers in code page 1250), a catalogue text is UTF-8 (PostgreSQL refuses
// anything else): bytes outside valid UTF-8, and "%" itself, are kept as "%XX", so the key reads back
// as the very same name.
std::string EscapedKey(const std::string &name)
{
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    for (size_t i = 0; i < name.size();) {
        // "%" is always escaped, so a name that literally contains "%41" cannot read back as "A".
        // For example "50%" is keyed as "50%25".
        const size_t n = name[i] == '%' ? 0 : Utf8SequenceAt(name, i);
        if (n == 0) {
            const auto c = static_cast<unsigned char>(name[i++]);
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out.append(name, i, n);
            i += n;
        }
    }
    return out;
}

std::string UnescapedKey(const std::string &key)
{
    // Digits and the capitals A to F, as EscapedKey writes them.
    const auto hex = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string out;
    for (size_t i = 0; i < key.size(); ++i) {
        // A "%" that is not followed by two hex digits is kept as it stands.
        if (key[i] == '%' && i + 2 < key.size() && std::isxdigit(static_cast<unsigned char>(key[i + 1])) &&
            std::isxdigit(static_cast<unsigned char>(key[i + 2]))) {
            out += static_cast<char>(hex(key[i + 1]) * 16 + hex(key[i + 2]));
            i += 2;
        } else {
            out += key[i];
        }
    }
    return out;
}

} // namespace

std::string Catalogue::FileKey(const std::string &path) const
{
    // With root "/data", "/data/2024/03/x.bin" gives "2024/03/x.bin". "/other/x.bin" gives a
    // relative path starting with "..", so the absolute path is kept. The root itself gives "."
    // and also stays absolute.
    const fs::path p(NormalPath(path));
    const fs::path rel = p.lexically_relative(fs::path(root_));
    if (!rel.empty() && *rel.begin() != ".." && rel != ".")
        return EscapedKey(rel.generic_string());
    return EscapedKey(p.string());
}

std::string Catalogue::FilePath(const std::string &key) const
{
    const std::string name = UnescapedKey(key);
    // Absolute keys read back as they are; relative keys are joined to the root.
    if (!name.empty() && name[0] == '/')
        return name;
    return root_ + "/" + name;
}

// Neither this nor WriteRows begins or commits a transaction; their callers do.
void Catalogue::DeleteRows(const std::string &key)
{
    const SqlValue params[] = {key};
    connection_->Execute("DELETE FROM specimens WHERE file_path = ?", params);
    connection_->Execute("DELETE FROM series_files WHERE file_path = ?", params);
}

void Catalogue::WriteRows(const std::string &key, const FileStamp &stamp, const SeriesData &series)
{
    // Deleting first means a series that now has fewer specimens leaves no stale rows.
    DeleteRows(key);
    // Only the shown specimens get rows, and specimen_count records how many.
    const int count = ShownSampleCount(series);
    {
        const SqlValue params[] = {key, stamp.size, stamp.mtime, static_cast<std::int64_t>(count)};
        connection_->Execute(
            "INSERT INTO series_files (file_path, file_size, file_mtime, specimen_count) VALUES (?, ?, ?, ?)",
            params);
    }
    // Built once. Its column order must match the order in which the row below is filled.
    static const std::string insert = [] {
        std::string columns, marks;
        for (const char *c : SpecimenColumns) {
            columns += (columns.empty() ? "" : ", ") + std::string(c);
            marks += marks.empty() ? "?" : ", ?";
        }
        for (const char *c : KeyedColumns) {
            columns += std::string(", ") + c + "_key";
            marks += ", ?";
        }
        for (const CatalogueResult &r : Results) {
            columns += std::string(", ") + r.column;
            marks += ", ?";
        }
        return "INSERT INTO specimens (" + columns + ") VALUES (" + marks + ")";
    }();
    const std::string_view testDate = GetText(series.testDate);
    std::vector<SqlValue> row;
    for (int k = 0; k < count; ++k) {
        const SampleRecord &s = series.samples[k];
        const CatalogueValues values = SpecimenResults(series, s);
        const IsoResults iso = IsoResultsOf(series, s);
        row.clear();
        row.emplace_back(key);
        // Specimens are numbered from 1.
        row.emplace_back(static_cast<std::int64_t>(k + 1));
        row.emplace_back(stamp.size);
        row.emplace_back(stamp.mtime);
        row.push_back(Text(GetText(series.heatNumber)));
        row.push_back(Text(GetText(series.testNumber)));
        row.push_back(Text(testDate));
        // test_day is set only when IsTestDateText accepts the date, otherwise NULL; it is stored
        // as the raw bytes, without Text.
        row.push_back(IsTestDateText(testDate) ? SqlValue(std::string(testDate))
                                               : SqlValue(std::monostate{}));
        row.push_back(Text(GetText(series.material)));
        row.push_back(Text(GetText(series.characteristic)));
        row.push_back(Text(GetText(series.testedBy)));
        row.push_back(Text(GetText(s.designation)));
        row.emplace_back(static_cast<std::int64_t>(series.crossSectionShape));
        row.push_back(Measured(s.dimension1));
        row.push_back(Measured(s.dimension2));
        row.push_back(Measured(s.area));
        row.push_back(Measured(s.gaugeLength));
        row.emplace_back(static_cast<std::int64_t>(s.inReport != 0 ? 1 : 0));
        row.emplace_back(static_cast<std::int64_t>(iso.broken ? 1 : 0));
        // In the order of KeyedColumns: material, heat number, designation.
        row.emplace_back(CatalogueKey(std::get<std::string>(row[8])));
        row.emplace_back(CatalogueKey(std::get<std::string>(row[4])));
        row.emplace_back(CatalogueKey(std::get<std::string>(row[11])));
        // Values are bound in Results order, and a missing value becomes NULL.
        for (const std::optional<double> &v : values)
            row.push_back(v ? SqlValue(*v) : SqlValue(std::monostate{}));
        connection_->Execute(insert, row);
    }
}

void Catalogue::ReplaceSeries(const std::string &key, const FileStamp &stamp, const SeriesData &series)
{
    // A failure rolls the whole replacement back, so the old rows stay, and the error is rethrown
    // naming the key.
    try {
        connection_->Begin();
        WriteRows(key, stamp, series);
        connection_->Commit();
    } catch (const std::exception &e) {
        connection_->Rollback();
        Fail(key, e);
    }
}

void Catalogue::RemoveFile(const std::string &key)
{
    try {
        connection_->Begin();
        DeleteRows(key);
        connection_->Commit();
    } catch (const std::exception &e) {
        connection_->Rollback();
        Fail(key, e);
    }
}

namespace {

// Loads a series file for the catalogue; `reason` tells why not.
bool ReadSeriesFile(SeriesData &series, const std::string &path, FileStamp &stamp, std::string &reason)
{
    // Cleared so that the reason reflects stat's failure alone.
    errno = 0;
    if (!StampOfFile(path, stamp)) {
        reason = std::strerror(errno);
        return false;
    }
    // LoadSeries keeps the path in the record (at most 256 bytes): a short name serves as well.
    const fs::path p(path);
    // The folder and the file name are passed apart.
    const DataPaths paths{WithSlash(p.parent_path().string())};
    if (LoadSeries(series, p.filename().string(), paths) != 0) {
        reason = "not a readable series file";
        return false;
    }
    return true;
}

} // namespace

void Catalogue::UpdateFile(const std::string &path)
{
    // The file is read from the path its key resolves to, the same spelling Index uses.
    const std::string key = FileKey(path);
    auto series = std::make_unique<SeriesData>();
    FileStamp stamp;
    std::string reason;
    if (!ReadSeriesFile(*series, FilePath(key), stamp, reason)) {
        // An unreadable file first loses its rows in their own transaction, so the catalogue keeps
        // no results for it.
        RemoveFile(key);
        throw CatalogueError(name_ + ": " + path + ": " + reason);
    }
    ReplaceSeries(key, stamp, *series);
}

IndexReport Catalogue::Index(const std::string &dir, bool rebuild, const IndexProgress &progress)
{
    // An empty dir means the root.
    const std::string top = dir.empty() ? root_ : dir;
    const std::string topKey = FileKey(top);
    // Keys below `top`: every relative key when `top` is the root itself.
    const bool atRoot = NormalPath(top) == root_;
    // Away from the root, a key must start with topKey followed by "/": topKey "2024" matches
    // "2024/03/a.bin" but not "20245/a.bin".
    const auto below = [&](const std::string &key) {
        if (atRoot)
            return !key.empty() && key[0] != '/';
        return key.size() > topKey.size() && key.compare(0, topKey.size(), topKey) == 0 &&
               key[topKey.size()] == '/';
    };

    // Keys are listed from the disk before any database work.
    std::vector<std::string> keys;
    const std::string walkRoot = WithSlash(top);
    for (const std::string &year : ListArchiveYears(walkRoot))
        for (const int month : ListArchiveMonths(walkRoot, year))
            for (const ArchiveHeat &heat : ListArchiveHeats(walkRoot, year, month)) {
                // A companion keeps an original that was altered since: the results are its series'.
                if (IsCompanionFile(heat.fileName))
                    continue;
                keys.push_back(FileKey(walkRoot + ArchiveRelativePath(year, month, heat.fileName)));
            }

    IndexReport report;
    // Holds the stamps of files below top that are already indexed; whatever is left in it at the
    // end has vanished from disk.
    std::map<std::string, FileStamp> known;
    try {
        for (const SqlRow &row :
             connection_->Query("SELECT file_path, file_size, file_mtime FROM series_files")) {
            const auto *key = std::get_if<std::string>(&row[0]);
            const auto *size = std::get_if<std::int64_t>(&row[1]);
            const auto *mtime = std::get_if<std::int64_t>(&row[2]);
            if (key != nullptr && size != nullptr && mtime != nullptr && below(*key))
                known[*key] = FileStamp{*size, *mtime};
        }
        // A rebuild deletes and commits in its own transaction before re-reading. known is then
        // cleared, so every file counts as added.
        if (rebuild) {
            connection_->Begin();
            for (const auto &[key, stamp] : known)
                DeleteRows(key);
            // Rows of files the file table lost track of, below `top` too.
            for (const SqlRow &row : connection_->Query("SELECT DISTINCT file_path FROM specimens"))
                if (const auto *key = std::get_if<std::string>(&row[0]); key != nullptr && below(*key))
                    DeleteRows(*key);
            connection_->Commit();
            known.clear();
        }
    } catch (const std::exception &e) {
        connection_->Rollback();
        Fail("cannot index " + top, e);
    }

    auto series = std::make_unique<SeriesData>();
    // Many files to a transaction: one commit per file would cost more than reading it.
    constexpr std::size_t Batch = 200;
    std::size_t done = 0;
    try {
        connection_->Begin();
        for (const std::string &key : keys) {
            // Commits every 200 files. A failure rolls back only the batch still open, and earlier
            // batches stay written.
            if (done > 0 && done % Batch == 0) {
                connection_->Commit();
                connection_->Begin();
            }
            const auto old = known.find(key);
            FileStamp stamp;
            const std::string path = FilePath(key);
            // A file is skipped only when it was known and its size and time still match. A failed
            // stat falls through to the read, which reports why.
            if (old != known.end() && StampOfFile(path, stamp) && stamp == old->second) {
                ++report.unchanged;
            } else {
                std::string reason;
                if (ReadSeriesFile(*series, path, stamp, reason)) {
                    WriteRows(key, stamp, *series);
                    report.specimens += ShownSampleCount(*series);
                    // A new file counts as added and a changed one as updated.
                    ++(old == known.end() ? report.added : report.updated);
                } else {
                    DeleteRows(key);
                    report.unreadable.emplace_back(path, reason);
                }
            }
            // Erasing here leaves known holding only the files that were not found on disk.
            if (old != known.end())
                known.erase(old);
            ++done;
            // Called after every file, including skipped ones.
            if (progress)
                progress(done, keys.size());
        }
        // Files indexed before but no longer on disk lose their rows.
        for (const auto &[key, stamp] : known) {
            DeleteRows(key);
            ++report.removed;
        }
        connection_->Commit();
    } catch (const std::exception &e) {
        connection_->Rollback();
        Fail("cannot index " + top, e);
    }
    return report;
}

} // namespace hk240
