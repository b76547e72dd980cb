#include "series/quantities.h"

#include <array>

namespace hk240 {

namespace {

constexpr std::array<double, 10> PercentSteps = {10, 5, 2, 1, 0.5, 0.2, 0.1, 0.05, 0.02, 0.01};
constexpr std::array<const char *, 10> PercentItems = {"100,0 %", "50,0 %", "20,0 %", "10,0 %", "5,0 %",
                                                       "2,0 %",   "1,0 %",  "0,5 %",  "0,2 %",  "0,1 %"};
constexpr std::array<double, 7> ElongationSteps = {10, 5, 2, 1, 0.5, 0.2, 0.1};
constexpr std::array<const char *, 7> ElongationItems = {"100 mm", "50 mm", "20 mm", "10 mm",
                                                         "5 mm",   "2 mm",  "1 mm"};
constexpr std::array<double, 7> TimeSteps = {50, 20, 10, 5, 2, 1, 0.5};
constexpr std::array<const char *, 7> TimeItems = {"500 s", "200 s", "100 s", "50 s", "20 s", "10 s", "5 s"};
constexpr std::array<double, 7> ForceSteps = {100, 50, 20, 10, 5, 2, 1};
constexpr std::array<const char *, 7> ForceItems = {"1000 kN", "500 kN", "200 kN", "100 kN",
                                                    "50 kN",   "20 kN",  "10 kN"};
constexpr std::array<double, 10> StressSteps = {200, 100, 50, 20, 10, 5, 2, 1, 0.5, 0.2};
constexpr std::array<const char *, 10> StressItems = {"2000 MPa", "1000 MPa", "500 MPa", "200 MPa", "100 MPa",
                                                      "50 MPa",   "20 MPa",   "10 MPa",  "5 MPa",   "2 MPa"};

// Indexed by AxisQuantity and ValueQuantity.
const ChartQuantity XQuantities[] = {
    {"Wydłużenie procentowe [A]", "Wydłużenie procentowe [A]", "A[%]", "%", PercentSteps, PercentItems},
    {"Wydłużenie  [L]", "Wydłużenie [L]", "L[mm]", "mm", ElongationSteps, ElongationItems},
    {"Czas [t]", "Czas [t]", "t[s]", "s", TimeSteps, TimeItems},
};
const ChartQuantity YQuantities[] = {
    {"Siła [F]", "Siła [F]", "F[kN]", "kN", ForceSteps, ForceItems},
    {"Naprężenie [R]", "Naprężenie [R]", "R[MPa]", "MPa", StressSteps, StressItems},
};

} // namespace

AxisQuantity ClampAxisQuantity(std::int32_t xQuantity)
{
    return xQuantity >= PercentElongation && xQuantity <= Time ? static_cast<AxisQuantity>(xQuantity)
                                                               : PercentElongation;
}

ValueQuantity ClampValueQuantity(std::int32_t yQuantity)
{
    return yQuantity == Stress ? Stress : Force;
}

const ChartQuantity &XQuantity(std::int32_t xQuantity)
{
    return XQuantities[ClampAxisQuantity(xQuantity)];
}

const ChartQuantity &YQuantity(std::int32_t yQuantity)
{
    return YQuantities[ClampValueQuantity(yQuantity)];
}

int ClampScaleIndex(const ChartQuantity &quantity, std::int32_t index)
{
    return index >= 0 && static_cast<size_t>(index) < quantity.divisionValues.size() ? index : 0;
}

double DivisionValue(const ChartQuantity &quantity, std::int32_t index)
{
    return quantity.divisionValues[static_cast<size_t>(ClampScaleIndex(quantity, index))];
}

const char *ScaleItem(const ChartQuantity &quantity, std::int32_t index)
{
    return quantity.scaleItems[static_cast<size_t>(ClampScaleIndex(quantity, index))];
}

int LowestScaleIndexFor(const ChartQuantity &quantity, double step)
{
    for (size_t k = 0; k < quantity.divisionValues.size(); ++k)
        if (step > quantity.divisionValues[k] - 0.0001)
            return static_cast<int>(k);
    return -1;
}

} // namespace hk240
