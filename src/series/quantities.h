#pragma once

#include "series/series_data.h"

#include <cstdint>
#include <span>

namespace hk240 {

// One chart quantity: its name, its axis label, its unit and its scale list. Position k of the list is the
// stored scale index k (series `xScaleIndex`/`yScaleIndex`, the program's default indices); a lower
// index is a larger full scale. The chart has ten divisions, so full scale = 10 x value per division.
struct ChartQuantity
{
    // The choice in the settings windows (UTF-8): "Wydłużenie procentowe [A]", "Wydłużenie  [L]", ...
    const char *name;
    // The axis dialogs write the same choice with one space before "[L]".
    const char *axisDialogName;
    const char *axisLabel;                   // "A[%]", "L[mm]", "t[s]", "F[kN]", "R[MPa]"
    const char *unit;                        // "%", "mm", "s", "kN", "MPa"
    std::span<const double> divisionValues;  // live chart value per division, by index
    std::span<const char *const> scaleItems; // the settings combo's items, by index ("100,0 %")
};

constexpr int ChartDivisions = 10;

// Quantities as stored in files may hold anything: an X quantity outside 0..2 is PercentElongation,
// a Y quantity outside 0..1 is Force.
AxisQuantity ClampAxisQuantity(std::int32_t xQuantity);
ValueQuantity ClampValueQuantity(std::int32_t yQuantity);

// The table entry of a stored quantity, clamped as above.
const ChartQuantity &XQuantity(std::int32_t xQuantity);
const ChartQuantity &YQuantity(std::int32_t yQuantity);

// A stored scale index outside the quantity's list is index 0.
int ClampScaleIndex(const ChartQuantity &quantity, std::int32_t index);
// Value per division of a stored index (outside the list: that of index 0).
double DivisionValue(const ChartQuantity &quantity, std::int32_t index);
// The combo item of a stored index (outside the list: that of index 0).
const char *ScaleItem(const ChartQuantity &quantity, std::int32_t index);

// The lowest index k whose value v_k satisfies step > v_k - 0.0001, i.e. the first scale whose
// divisions are no larger than `step`; -1 when there is none.
int LowestScaleIndexFor(const ChartQuantity &quantity, double step);

} // namespace hk240
