#pragma once

#include "series/series_statistics.h"

#include <array>
#include <string>
#include <vector>

namespace hk240 {

// The series' statistics as they are listed: the window "Statystyka serii", hk240-tool show
// --statistics and the statistics page of the report. Numbers are texts the way the series window
// shows them (decimal comma, "-" for a value not determined); the designation is code page 1250 as
// stored, every other text ASCII.

// Columns ReL through Rt0,5 of StatisticsColumn: the ISO 6892-1 results each specimen adds.
constexpr int FirstIsoStatistics = ReLStatistics;
constexpr int IsoStatisticsCount = StatisticsColumnCount - FirstIsoStatistics;

struct StatisticsSpecimen
{
    int number = 0;          // 1-based, as the series window numbers its rows
    std::string designation; // code page 1250
    bool included = false;   // "w protokole": counts in the statistics
    std::array<std::string, IsoStatisticsCount> isoCells;
};

// One result column's statistics, n as a number and the other figures as texts.
struct StatisticsLine
{
    int column = 0; // StatisticsColumn
    int count = 0;
    std::string mean;
    std::string deviation;
    std::string variation; // %
    std::string minimum;
    std::string maximum;
};

class StatisticsView
{
public:
    explicit StatisticsView(const SeriesData &series);

    // Every specimen of the series, in series order.
    const std::vector<StatisticsSpecimen> &Specimens() const { return specimens_; }
    // Every result column, in StatisticsColumn order.
    const std::array<StatisticsLine, StatisticsColumnCount> &Lines() const { return lines_; }
    const SeriesStatistics &Statistics() const { return statistics_; }
    // The 1-based numbers of the specimens that count, "1, 3, 4"; empty when none does.
    std::string IncludedNumbers() const;
    int IncludedCount() const { return includedCount_; }

    // "Fm [kN]": a line's heading with the unit the series window gives the column.
    static std::string Heading(int column);
    // The printf format of a column's values: forces in the series' force format, stresses and E to
    // 0.1, elongations to 0.01, as their cells.
    const std::string &ValueFormat(int column) const { return formats_[static_cast<size_t>(column)]; }

private:
    std::vector<StatisticsSpecimen> specimens_;
    std::array<StatisticsLine, StatisticsColumnCount> lines_{};
    SeriesStatistics statistics_{};
    std::array<std::string, StatisticsColumnCount> formats_;
    int includedCount_ = 0;
};

} // namespace hk240
