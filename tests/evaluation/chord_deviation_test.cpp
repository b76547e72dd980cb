#include "evaluation/chord_deviation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace hk240;

namespace {

using Lanes = std::array<double, ChordLanes>;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

struct KernelCase
{
    std::string name;
    std::vector<double> a, f;
    int from = 0, to = 0;
    double ai = 0, fi = 0;
    Lanes rises{}, runs{}, acc{};
};

// Equal bit for bit; any NaN matches any NaN, since a NaN's payload says nothing about the sum.
bool SameSum(double x, double y)
{
    if (std::isnan(x) || std::isnan(y))
        return std::isnan(x) && std::isnan(y);
    return std::memcmp(&x, &y, sizeof x) == 0;
}

// A rough curve and sixteen chords of one start, the usual shape of the modulus search.
KernelCase Ordinary(const std::string &name, int length)
{
    KernelCase c;
    c.name = name;
    std::uint64_t state = 0x9E3779B97F4A7C15ull + static_cast<std::uint64_t>(length);
    auto next = [&state] {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        return static_cast<double>(state >> 11) / 9007199254740992.0;
    };
    for (int q = 0; q < length + 3; ++q) {
        c.a.push_back(0.001 * q + 0.0001 * next());
        c.f.push_back(0.37 * q + 0.2 * next());
    }
    c.from = 1;
    c.to = 1 + length;
    c.ai = c.a[1];
    c.fi = c.f[1];
    for (int l = 0; l < ChordLanes; ++l) {
        c.rises[l] = 0.37 * (l + 2) + 0.1 * next();
        c.runs[l] = 0.001 * (l + 2) + 0.00001 * next();
        c.acc[l] = l % 3 == 0 ? 0.0 : next();
    }
    return c;
}

std::vector<KernelCase> Cases()
{
    std::vector<KernelCase> cases;
    // Lengths around every vector width, none of them a whole multiple of the lane count.
    for (const int length : {0, 1, 2, 3, 5, 7, 9, 15, 17, 31, 33, 100})
        cases.push_back(Ordinary("length " + std::to_string(length), length));

    // Ties: one slope written as different rise/run pairs, and points right on the line (terms of 0),
    // where only the order of product and quotient decides the last bit.
    {
        KernelCase c = Ordinary("ties", 40);
        for (int q = 0; q < 43; ++q) {
            c.a[q] = 0.005 * q;
            c.f[q] = 0.17 * q;
        }
        c.ai = c.a[1];
        c.fi = c.f[1];
        for (int l = 0; l < ChordLanes; ++l) {
            c.rises[l] = 0.17 * (l + 1);
            c.runs[l] = 0.005 * (l + 1);
            c.acc[l] = 0.0;
        }
        cases.push_back(c);
    }
    // The lanes a partly filled group leaves: no rise, a run of 1.
    {
        KernelCase c = Ordinary("unused lanes", 11);
        for (int l = 5; l < ChordLanes; ++l) {
            c.rises[l] = 0.0;
            c.runs[l] = 1.0;
        }
        cases.push_back(c);
    }
    // What a broken curve can hold: NaN and infinite forces, a zero run (0 / 0 at the start, an
    // infinite line elsewhere), a NaN run, overflow and a partial sum that is NaN already.
    {
        KernelCase c = Ordinary("NaN and infinite forces", 9);
        c.f[3] = NaN;
        c.f[6] = Inf;
        c.f[8] = -Inf;
        cases.push_back(c);
    }
    {
        KernelCase c = Ordinary("zero, NaN and negative runs", 9);
        c.runs[0] = 0.0;
        c.runs[1] = -0.0;
        c.runs[2] = NaN;
        c.runs[3] = -0.004;
        c.rises[4] = NaN;
        c.rises[5] = -Inf;
        cases.push_back(c);
    }
    {
        KernelCase c = Ordinary("overflow", 6);
        c.f[2] = 1e308;
        c.f[4] = -1e308;
        c.rises[7] = 1e308;
        c.runs[7] = 1e-300;
        c.acc[9] = 1.7e308;
        c.acc[10] = NaN;
        c.acc[11] = -0.0;
        cases.push_back(c);
    }
    return cases;
}

Lanes RunKernel(ChordKernel kernel, const KernelCase &c)
{
    Lanes acc = c.acc;
    AccumulateChordDeviationsWith(kernel, c.a.data(), c.f.data(), c.from, c.to, c.ai, c.fi, c.rises.data(),
                                  c.runs.data(), acc.data());
    return acc;
}

Lanes RunPlain(const KernelCase &c)
{
    Lanes acc = c.acc;
    AccumulateChordDeviationsPlain(c.a.data(), c.f.data(), c.from, c.to, c.ai, c.fi, c.rises.data(),
                                   c.runs.data(), acc.data());
    return acc;
}

} // namespace

// Every kernel this processor runs, and the one the search takes, gives the plain loop's sums bit
// for bit.
TEST(ChordDeviation, KernelsGiveThePlainSums)
{
    const ChordKernel kernels[] = {ChordKernel::Sse2, ChordKernel::Avx, ChordKernel::Avx512};
    for (const KernelCase &c : Cases()) {
        const Lanes plain = RunPlain(c);
        for (const ChordKernel k : kernels) {
            if (!ChordKernelAvailable(k))
                continue;
            const Lanes fast = RunKernel(k, c);
            for (int l = 0; l < ChordLanes; ++l)
                EXPECT_TRUE(SameSum(fast[l], plain[l]))
                    << c.name << ", kernel " << static_cast<int>(k) << ", lane " << l << ": " << fast[l]
                    << " != " << plain[l];
        }
        Lanes chosen = c.acc;
        AccumulateChordDeviations(c.a.data(), c.f.data(), c.from, c.to, c.ai, c.fi, c.rises.data(),
                                  c.runs.data(), chosen.data());
        for (int l = 0; l < ChordLanes; ++l)
            EXPECT_TRUE(SameSum(chosen[l], plain[l])) << c.name << ", lane " << l;
    }
}

// Hand-computed: start (0, 0), a chord of slope 2 and one of slope 0, over the points (1, 3) and
// (2, 3): |3 - 2| + |3 - 4| = 2 and |3 - 0| + |3 - 0| = 6, added to what the lanes held.
TEST(ChordDeviation, PlainSumsByHand)
{
    const std::vector<double> a = {0.0, 1.0, 2.0};
    const std::vector<double> f = {0.0, 3.0, 3.0};
    Lanes rises{}, runs{}, acc{};
    runs.fill(1.0);
    rises[0] = 4.0;
    runs[0] = 2.0;
    acc[1] = 0.5;
    AccumulateChordDeviationsPlain(a.data(), f.data(), 1, 3, 0.0, 0.0, rises.data(), runs.data(), acc.data());
    EXPECT_EQ(acc[0], 2.0);
    EXPECT_EQ(acc[1], 6.5);
    EXPECT_EQ(acc[15], 6.0);
    EXPECT_TRUE(ChordKernelAvailable(ChordKernel::Plain));
    EXPECT_TRUE(ChordKernelAvailable(BestChordKernel()));
}
