#pragma once

#include "catalogue/catalogue.h"
#include "series/series_statistics.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// A bound on one result: "Rm<1150", "Rp0,2>=500" (a decimal comma or point).
struct ResultCondition
{
    enum class Op { Less, LessOrEqual, Greater, GreaterOrEqual, Equal };
    int result = -1; // CatalogueResultId
    Op op = Op::Less;
    double value = 0;
};
// False with `error` set for anything but RESULT OP NUMBER.
bool ParseResultCondition(std::string_view text, ResultCondition &condition, std::string &error);

// The filters of a search; empty ones do not filter. Texts are UTF-8 and matched without regard to
// case; "*" stands for any run of characters and "?" for one, everything else for itself.
struct CatalogueFilter
{
    std::string material;
    std::string heatNumber;
    std::string designation;
    std::string fromDate; // YYYY-MM-DD, inclusive; a specimen without a valid date then never matches
    std::string toDate;
    std::vector<ResultCondition> conditions;
};

// A LIKE pattern of the user's text with its own "%", "_" and "\" escaped ("\" is the escape).
std::string LikePattern(std::string_view text);

struct CatalogueRow
{
    std::string filePath; // the key, as the catalogue keeps it
    int specimen = 0;     // 1-based
    std::string heatNumber;
    std::string testNumber;
    std::string testDate;
    std::string material;
    std::string characteristic;
    std::string testedBy;
    std::string designation;
    CatalogueValues results;
};

// Specimens matching `filter`, by test date, file and specimen. Throws SqlError.
std::vector<CatalogueRow> FindSpecimens(SqlConnection &db, const CatalogueFilter &filter);

// One result of every matching specimen over time, with its statistics (values not determined are
// left out) and the control limits mean +/- 3 s.
struct TrendPoint
{
    std::string testDate;
    std::string heatNumber;
    std::string designation;
    double value = 0;
};
struct Trend
{
    int result = -1;
    std::vector<TrendPoint> points;
    ColumnStatistics statistics;
    std::optional<double> lowerLimit;
    std::optional<double> upperLimit;
};
Trend ComputeTrend(SqlConnection &db, int result, const CatalogueFilter &filter);

} // namespace hk240
