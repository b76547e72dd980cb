#pragma once

#include "series/series_data.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace hk240 {

// What the series window shows for a specimen's results, and the same cells wherever they are
// listed again (hk240-tool show, the printed report). Cells are code page 1250 bytes (only the
// designation can hold more than ASCII), with a decimal comma; "-" marks a value not determined.

enum ResultColumn : int {
    DesignationColumn = 0,
    SectionColumn,
    GaugeLengthColumn,
    AxColumn,
    FmColumn,
    Fp005Column,
    Fp02Column,
    Fp1Column,
    ModulusColumn,
    RmColumn,
    Rp005Column,
    Rp02Column,
    Rp1Column,
    ResultColumnCount
};

// The two lines of a column heading of the series window (UTF-8); column 2 depends on the shape.
struct ResultHeading
{
    const char *title;
    const char *unit;
};
ResultHeading ResultColumnHeading(int column, std::int32_t crossSectionShape);

// Which test decides a proof stress cell: the series window shows Rp when its force was
// determined, the printed report and the text protocol when the stress itself is not 0.
enum class ProofStressRule { ByForce, ByStress };

// One cell of `sample` in `series`; an unknown column gives "".
std::string ResultCell(const SeriesData &series, const SampleRecord &sample, int column,
                       ProofStressRule rule = ProofStressRule::ByForce);
// All cells of one row of the series window.
std::array<std::string, ResultColumnCount> ResultRow(const SeriesData &series, const SampleRecord &sample);
// Rows shown: sampleCount kept within 0..MaxSamplesPerSeries.
int ShownSampleCount(const SeriesData &series);

// Cells listed by the tool beside the window's: ReH [MPa] and Ae [%].
std::string UpperYieldStrengthCell(const SampleRecord &sample);
std::string YieldPointElongationCell(const SampleRecord &sample);

// The specimen's force format when it is a plain "%.Nf" the cells can trust (it comes from the
// configuration through the series file); otherwise the format its force resolution implies.
std::string CheckedForceFormat(const SampleRecord &sample);
// "%.Nlf" / "%.Nf" with an optional width, both at most two digits, and nothing else.
bool IsPlainFixedFormat(std::string_view format);

// Values shown with a specimen but never stored: Rm, FeH/ReH and Ae. 0 = not determined.
struct DerivedValues
{
    double rm = 0;
    double feh = 0;
    double reh = 0;
    double ae = 0;
};
DerivedValues DeriveValues(const SampleRecord &sample);

} // namespace hk240
