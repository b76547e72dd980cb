/*
 * Turns a CatalogueFilter into SQL on the specimens table and reads the answers back. WhereClause
 * is shared by FindSpecimens and ComputeTrend: each text filter is matched on its folded *_key
 * column, by equality or by a byte range plus LIKE, and parameters are pushed in the same order as
 * their placeholders. ParseResultCondition and LikePattern turn user text into a numeric bound and
 * a LIKE pattern; the SqlValue helpers turn cells of the loosely typed rows into strings and
 * optional numbers.
 */
#include "catalogue/catalogue_query.h"

#include <cmath>
#include <cstdlib>

namespace hk240 {

namespace {

// Only spaces and tabs are trimmed, so " Rm " gives "Rm".
std::string_view Trimmed(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

const char *OpText(ResultCondition::Op op)
{
    switch (op) {
    case ResultCondition::Op::Less:
        return "<";
    case ResultCondition::Op::LessOrEqual:
        return "<=";
    case ResultCondition::Op::Greater:
        return ">";
    case ResultCondition::Op::GreaterOrEqual:
        return ">=";
    case ResultCondition::Op::Equal:
        return "=";
    }
    // Reached only for a value outside the enum, which then falls back to equality.
    return "=";
}

std::string TextOf(const SqlValue &v)
{
    const auto *s = std::get_if<std::string>(&v);
    // A NULL or numeric cell reads as an empty string.
    return s != nullptr ? *s : std::string();
}

std::string TakeText(SqlValue &v)
{
    auto *s = std::get_if<std::string>(&v);
    // Moves the string out of the row, so FindSpecimens avoids copying each field; the cell is
    // spent afterwards.
    return s != nullptr ? std::move(*s) : std::string();
}

std::optional<double> NumberOf(const SqlValue &v)
{
    // Integers are widened to double; NULL and text give no number.
    if (const auto *d = std::get_if<double>(&v))
        return *d;
    if (const auto *i = std::get_if<std::int64_t>(&v))
        return static_cast<double>(*i);
    return std::nullopt;
}

// The least text above every text starting with `prefix`: its last character's successor, so that the
// bound stays valid UTF-8 (byte order is code point order there); empty when there is none.
std::string PrefixUpperBound(std::string prefix)
{
    while (!prefix.empty()) {
        size_t start = prefix.size() - 1;
        // Steps back over continuation bytes (10xxxxxx) to the lead byte of the last character.
        while (start > 0 && (static_cast<unsigned char>(prefix[start]) & 0xC0) == 0x80)
            --start;
        const auto lead = static_cast<unsigned char>(prefix[start]);
        const size_t length = prefix.size() - start;
        // The lead byte tells the sequence length; a stray continuation byte gives 0, which never
        // matches, so "ab" followed by byte 0x80 has no range.
        const size_t expected = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
        if (expected != length)
            return {}; // not UTF-8: no range, LIKE alone decides
        // The lead's payload bits: 0x7F >> 2 = 0x1F for two bytes, 0x0F for three, 0x07 for four;
        // each continuation byte then adds six bits.
        char32_t c = length == 1 ? lead : lead & (0x7F >> length);
        for (size_t k = start + 1; k < prefix.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(prefix[k]) & 0x3F);
        prefix.resize(start);
        // E.g. "ab" becomes "ac", and "é" (C3 A9, U+00E9) becomes U+00EA, C3 AA; the successor of
        // U+D7FF skips the surrogates to U+E000.
        ++c;
        if (c == 0xD800)
            c = 0xE000;
        if (c > 0x10FFFF)
            continue; // the last character has no successor: the one before it gets one
        if (c < 0x80) {
            prefix += static_cast<char>(c);
        } else if (c < 0x800) {
            prefix += static_cast<char>(0xC0 | (c >> 6));
            prefix += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            prefix += static_cast<char>(0xE0 | (c >> 12));
            prefix += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            prefix += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            prefix += static_cast<char>(0xF0 | (c >> 18));
            prefix += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            prefix += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            prefix += static_cast<char>(0x80 | (c & 0x3F));
        }
        return prefix;
    }
    // Reached for an empty prefix or one made only of U+10FFFF characters.
    return {};
}

// The WHERE clause of `filter` and its parameters.
std::string WhereClause(const CatalogueFilter &f, std::vector<SqlValue> &params)
{
    std::string where;
    const auto add = [&](const std::string &condition) {
        where += (where.empty() ? " WHERE " : " AND ") + condition;
    };
    // On the folded keys: "=" for a whole text, a range for a prefix, both able to use an index; LIKE
    // stays the final check of a pattern.
    const auto like = [&](const char *column, const std::string &text) {
        // An empty filter adds neither a condition nor a parameter.
        if (text.empty())
            return;
        const std::string key = CatalogueKey(text);
        const std::string keyColumn = std::string(column) + "_key";
        // Wildcards are looked for in the folded key, so the pattern is read after CatalogueKey
        // has been applied.
        const size_t wildcard = key.find_first_of("*?");
        if (wildcard == std::string::npos) {
            add(keyColumn + " = ?");
            params.emplace_back(key);
            return;
        }
        // E.g. key "ab*c": prefix "ab", condition ab <= key < ac, then LIKE 'ab%c'. A leading
        // wildcard leaves an empty prefix and LIKE alone; a non-UTF-8 prefix keeps only the lower
        // bound.
        const std::string prefix = key.substr(0, wildcard);
        if (const std::string bound = PrefixUpperBound(prefix); !bound.empty()) {
            add(keyColumn + " >= ? AND " + keyColumn + " < ?");
            params.emplace_back(prefix);
            params.emplace_back(bound);
        } else if (!prefix.empty()) {
            add(keyColumn + " >= ?");
            params.emplace_back(prefix);
        }
        add(keyColumn + " LIKE ? ESCAPE '\\'");
        params.emplace_back(LikePattern(key));
    };
    like("material", f.material);
    like("heat_number", f.heatNumber);
    like("designation", f.designation);
    // Dates compare as text, which follows date order for YYYY-MM-DD.
    if (!f.fromDate.empty()) {
        add("test_day >= ?");
        params.emplace_back(f.fromDate);
    }
    if (!f.toDate.empty()) {
        add("test_day <= ?");
        params.emplace_back(f.toDate);
    }
    for (const ResultCondition &c : f.conditions) {
        // The column comes from the fixed table, never from the user's text.
        add(std::string(CatalogueResultInfo(c.result).column) + " " + OpText(c.op) + " ?");
        // The value is a double parameter, pushed in step with its placeholder.
        params.emplace_back(c.value);
    }
    return where;
}

} // namespace

bool ParseResultCondition(std::string_view text, ResultCondition &condition, std::string &error)
{
    // The first <, > or = ends the name, so "Rp0,2>=500" splits into "Rp0,2" and ">=500";
    // two-character operators are checked first.
    const size_t at = text.find_first_of("<>=");
    if (at == std::string_view::npos) {
        error = "\"" + std::string(text) + "\": write RESULT<NUMBER, RESULT>NUMBER, <=, >= or =";
        return false;
    }
    const std::string_view name = Trimmed(text.substr(0, at));
    std::string_view rest = text.substr(at);
    ResultCondition c;
    if (rest.starts_with("<=")) {
        c.op = ResultCondition::Op::LessOrEqual;
        rest.remove_prefix(2);
    } else if (rest.starts_with(">=")) {
        c.op = ResultCondition::Op::GreaterOrEqual;
        rest.remove_prefix(2);
    } else {
        // Any single operator character; "Rm=<5" takes = and leaves "<5", which then fails as a
        // number.
        c.op = rest[0] == '<'   ? ResultCondition::Op::Less
               : rest[0] == '>' ? ResultCondition::Op::Greater
                                : ResultCondition::Op::Equal;
        rest.remove_prefix(1);
    }
    c.result = FindCatalogueResult(name);
    if (c.result < 0) {
        error = "\"" + std::string(name) + "\": no such result";
        return false;
    }
    std::string number(Trimmed(rest));
    // Only the number part gets commas turned into points, so a name such as Rp0,2 keeps its comma
    // and "Rm<1150,5" gives 1150.5.
    for (char &ch : number)
        if (ch == ',')
            ch = '.';
    char *end = nullptr;
    c.value = number.empty() ? 0.0 : std::strtod(number.c_str(), &end);
    // strtod must consume the whole text and give a finite value, so "12abc", "inf" and
    // overflowing numbers fail; `condition` is written only on success.
    if (number.empty() || end == nullptr || *end != 0 || !std::isfinite(c.value)) {
        error = "\"" + std::string(text) + "\": the bound must be one number";
        return false;
    }
    condition = c;
    return true;
}

std::string LikePattern(std::string_view text)
{
    std::string out;
    for (const char c : text) {
        if (c == '%' || c == '_' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '*') {
            out += '%';
        } else if (c == '?') {
            out += '_';
        } else {
            out += c;
        }
    }
    return out;
}

std::vector<CatalogueRow> FindSpecimens(SqlConnection &db, const CatalogueFilter &filter)
{
    std::string sql =
        "SELECT file_path, specimen, heat_number, test_number, test_date, material, characteristic, "
        "tested_by, designation";
    // The result columns follow the nine fixed ones, which is why result k is read at index 9 + k
    // below.
    for (int k = 0; k < CatalogueResultCount; ++k)
        sql += std::string(", ") + CatalogueResultInfo(k).column;
    sql += " FROM specimens";
    std::vector<SqlValue> params;
    sql += WhereClause(filter, params);
    // Sorted by test_day, not by the test_date text that is returned.
    sql += " ORDER BY test_day, file_path, specimen";
    std::vector<SqlRow> found = db.Query(sql, params);
    // Thousands of rows of some hundred bytes: grown step by step, the copies cost as much as the search.
    std::vector<CatalogueRow> rows(found.size());
    for (size_t i = 0; i < found.size(); ++i) {
        SqlRow &r = found[i];
        CatalogueRow &row = rows[i];
        row.filePath = TakeText(r[0]);
        // A NULL specimen number becomes 0.
        row.specimen = static_cast<int>(NumberOf(r[1]).value_or(0));
        row.heatNumber = TakeText(r[2]);
        row.testNumber = TakeText(r[3]);
        row.testDate = TakeText(r[4]);
        row.material = TakeText(r[5]);
        row.characteristic = TakeText(r[6]);
        row.testedBy = TakeText(r[7]);
        row.designation = TakeText(r[8]);
        // NULL or text results stay empty optionals.
        for (int k = 0; k < CatalogueResultCount; ++k)
            row.results[k] = NumberOf(r[9 + k]);
    }
    return rows;
}

Trend ComputeTrend(SqlConnection &db, int result, const CatalogueFilter &filter)
{
    Trend trend;
    trend.result = result;
    const char *column = CatalogueResultInfo(result).column;
    std::vector<SqlValue> params;
    std::string sql = std::string("SELECT test_day, heat_number, designation, ") + column + " FROM specimens";
    const std::string where = WhereClause(filter, params);
    // The WHERE parameters come before the appended conditions, which add none, so placeholders
    // and values stay aligned.
    sql += where;
    // Over time: only specimens with a date and a value.
    sql += (where.empty() ? " WHERE " : " AND ") + std::string("test_day IS NOT NULL AND ") + column +
           " IS NOT NULL ORDER BY test_day, file_path, specimen";
    std::vector<double> values;
    for (const SqlRow &r : db.Query(sql, params)) {
        const std::optional<double> v = NumberOf(r[3]);
        // Skips any cell that is not numeric, since the SQL already drops NULLs.
        if (!v)
            continue;
        trend.points.push_back(TrendPoint{TextOf(r[0]), TextOf(r[1]), TextOf(r[2]), *v});
        values.push_back(*v);
    }
    trend.statistics = ComputeStatistics(values);
    // Limits are set only when the statistics report a deviation; mean 1000 and deviation 20 give
    // 940 to 1060.
    if (trend.statistics.hasDeviation) {
        trend.lowerLimit = trend.statistics.mean - 3 * trend.statistics.deviation;
        trend.upperLimit = trend.statistics.mean + 3 * trend.statistics.deviation;
    }
    return trend;
}

} // namespace hk240
