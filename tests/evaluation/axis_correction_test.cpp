/*
 * Exercises the axis correction of specimen curves: CorrectSample shifts and scales elongation,
 * force or stress on a fixed curve, CheckCorrection refuses bad settings or dimensions, and
 * CorrectSeries corrects chosen specimens of a series all or nothing and evaluates them again. The
 * automatic correction derives offset and multiplier from a start, a measured and a real
 * elongation. The last test corrects a saved series and checks what its SavedFileListener is told.
 */
#include "evaluation/axis_correction.h"
#include "evaluation/characteristic_points.h"
#include "evaluation/evaluation_commands.h"
#include "platform/numbers.h"
#include "series/series_file.h"

#include "evaluation/curve_fixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace hk240;
using hk240::testing::BuildCurve;
using hk240::testing::MakeSample;

namespace {

// S0 = 100 mm^2, L0 = 50 mm, a yielding curve to 20 % with Fm 45 kN at 20 %.
std::unique_ptr<SampleRecord> Specimen()
{
    auto s = MakeSample(100.0, 0.01);
    BuildCurve(*s, {{0, 0}, {1, 30}, {1.2, 31}, {3, 30.5}, {20, 45}, {22, 40}});
    return s;
}

} // namespace

TEST(AxisCorrection, EachKindOnAKnownPoint)
{
    struct Case
    {
        const char *name;
        AxisCorrection c;
        double a, l, f, r; // the point at index 1000 (A 10 %, L 5 mm, F 36.47 kN, R 364.71 MPa) afterwards
        // fm is the expected maximum force in kN and fmAt the elongation at it in percent.
        double fm, fmAt;
    };
    // From A 10 %: in mm, 5 - 0.5 = 4.5 mm, 9 % of 50 mm, and Fm's 10 mm becomes 9.5 mm, 19 %; in
    // %, (10 + 1) × 0.5 = 5.5 %, offset added before scaling; force gives 36.47 × 2 + 1 = 73.94,
    // scaled before the offset, R being 73.94 kN over 100 mm²; stress gives 364.71 × 2 + 10 =
    // 739.42 MPa, its force 73.942 expected as 73.94 at the 0.01 resolution.
    const Case cases[] = {
        {"mm",
         {true, ElongationUnit::Millimetres, ForceSource::Force, -0.5, 1.0, 0.01},
         9.0,
         4.5,
         36.47,
         364.71,
         45.0,
         19.0},
        {"%",
         {true, ElongationUnit::Percent, ForceSource::Force, 1.0, 0.5, 0.01},
         5.5,
         2.75,
         36.47,
         364.71,
         45.0,
         10.5},
        {"force",
         {false, ElongationUnit::Millimetres, ForceSource::Force, 1.0, 2.0, 0.01},
         10.0,
         5.0,
         73.94,
         739.4,
         91.0,
         20.0},
        {"stress",
         {false, ElongationUnit::Millimetres, ForceSource::Stress, 10.0, 2.0, 0.01},
         10.0,
         5.0,
         73.94,
         739.42,
         91.0,
         20.0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Specimen();
        ASSERT_NEAR(s->curveF[1000], 36.47, 1e-9);
        ASSERT_NEAR(s->curveR[1000], 364.71, 1e-9);
        const double t = s->curveT[1000];
        ASSERT_EQ(CorrectSample(*s, c.c), CorrectionRefusal::None);
        EXPECT_NEAR(s->curveA[1000], c.a, 1e-9);
        EXPECT_NEAR(s->curveL[1000], c.l, 1e-9);
        EXPECT_NEAR(s->curveF[1000], c.f, 1e-9);
        EXPECT_NEAR(s->curveR[1000], c.r, 1e-9);
        // No kind of correction touches the time axis.
        EXPECT_EQ(s->curveT[1000], t);
        EXPECT_NEAR(s->maxForce, c.fm, 1e-9);
        EXPECT_NEAR(s->elongationAtFm, c.fmAt, 1e-9);
    }
}

TEST(AxisCorrection, SeriesIsReEvaluatedFromScratch)
{
    auto series = std::make_unique<SeriesData>();
    series->sampleCount = 2;
    for (int k = 0; k < 2; ++k) {
        auto s = Specimen();
        RunAutomaticEvaluation(*s);
        AssignSample(series->samples[k], *s);
    }
    // A hand-set value the fresh evaluation must replace, so CorrectSeries cannot keep old
    // results.
    series->samples[0].yieldPointAt = 7.0; // set by hand
    const double e = series->samples[1].modulusE;
    const AxisCorrection doubled{false, ElongationUnit::Millimetres, ForceSource::Force, 0.0, 2.0, 0.01};
    ASSERT_EQ(CorrectSeries(*series, {0, 1}, doubled), CorrectionRefusal::None);
    for (int k = 0; k < 2; ++k) {
        auto fresh = Specimen();
        CorrectSample(*fresh, doubled);
        RunAutomaticEvaluation(*fresh);
        EXPECT_EQ(series->samples[k].yieldPointAt, fresh->yieldPointAt);
        EXPECT_EQ(series->samples[k].stressP02, fresh->stressP02);
    }
    // Doubled force over the same elongation doubles the slope, so E doubles within 2 %.
    EXPECT_NEAR(series->samples[1].modulusE, 2 * e, 0.02 * e);
}

TEST(AxisCorrection, Refusals)
{
    const AxisCorrection ok{true, ElongationUnit::Millimetres, ForceSource::Force, 0.0, 1.0, 0.01};
    auto s = Specimen();
    auto withCorrection = [](AxisCorrection c, double m) {
        c.multiplier = m;
        return c;
    };
    EXPECT_EQ(CheckCorrection(*s, withCorrection(ok, 0.0)), CorrectionRefusal::BadMultiplier);
    EXPECT_EQ(CheckCorrection(*s, withCorrection(ok, -1.0)), CorrectionRefusal::BadMultiplier);
    EXPECT_EQ(CheckCorrection(*s, withCorrection(ok, 0.0004)), CorrectionRefusal::BadMultiplier);
    EXPECT_EQ(CheckCorrection(*s, ok), CorrectionRefusal::None);
    s->gaugeLength = 0;
    const double l = s->curveL[5];
    // Zero gauge length is refused and the curve is left untouched, as the unchanged L shows.
    EXPECT_EQ(CorrectSample(*s, ok), CorrectionRefusal::NoDimensions);
    EXPECT_EQ(s->curveL[5], l);
    s->gaugeLength = 50;
    s->area = -1;
    EXPECT_EQ(CheckCorrection(*s, ok), CorrectionRefusal::NoDimensions);

    // One refused specimen leaves the whole list alone.
    auto series = std::make_unique<SeriesData>();
    AssignSample(series->samples[0], *Specimen());
    AssignSample(series->samples[1], *s);
    const double a = series->samples[0].curveA[100];
    // Sample 1 has a negative area, so the series correction is refused and sample 0, valid on its
    // own, keeps its curve.
    EXPECT_NE(
        CorrectSeries(*series, {0, 1}, {true, ElongationUnit::Percent, ForceSource::Force, 1.0, 1.0, 0.01}),
        CorrectionRefusal::None);
    EXPECT_EQ(series->samples[0].curveA[100], a);
}

TEST(AutoCorrection, WorkedExampleAndRefusals)
{
    auto s = MakeSample();
    BuildCurve(*s, {{0, 0}, {24.4, 40}});
    // The line reaches 24.4 % at 40 kN; with the 50 mm gauge length implied by 12.20 mm, origin
    // 0.4 % gives start 0.20 mm, and real starts equal to the measured elongation.
    s->elasticLineOrigin = 0.4;
    AutoCorrectionValues mm = AutoCorrectionFor(*s, ElongationUnit::Millimetres);
    EXPECT_NEAR(mm.start, 0.20, 1e-12);
    EXPECT_NEAR(mm.elongation, 12.20, 1e-12);
    EXPECT_EQ(mm.real, mm.elongation);
    mm.real = 11.40;
    double offset = 0, multiplier = 0;
    // offset = -start = -0.2 and multiplier = real / (elongation - start) = 11.40 / 12.00 = 0.95,
    // so the last point becomes (12.20 - 0.20) × 0.95 = 11.40.
    ASSERT_TRUE(ComputeAutoCorrection(mm, offset, multiplier));
    EXPECT_NEAR(offset, -0.2, 1e-12);
    EXPECT_NEAR(multiplier, 0.95, 1e-12);
    AxisCorrection c{true, ElongationUnit::Millimetres, ForceSource::Force, offset, multiplier, 0.01};
    ASSERT_EQ(CorrectSample(*s, c), CorrectionRefusal::None);
    EXPECT_NEAR(s->curveL[s->pointCount - 1], 11.40, 1e-9);

    // No curve points means no values and a refusal; so does a zero span, start equal to
    // elongation, and a real elongation of 0.
    const AutoCorrectionValues percent = AutoCorrectionFor(*MakeSample(), ElongationUnit::Percent);
    EXPECT_FALSE(percent.hasPoints);
    EXPECT_FALSE(ComputeAutoCorrection(percent, offset, multiplier));
    AutoCorrectionValues v = mm;
    v.start = v.elongation;
    EXPECT_FALSE(ComputeAutoCorrection(v, offset, multiplier));
    v.start = 0.2;
    v.real = 0;
    EXPECT_FALSE(ComputeAutoCorrection(v, offset, multiplier));

    // Comma decimals: -99,99 passes, -100 is refused at the limit, four decimals finer than the
    // 0.001 step are refused, and so is trailing text.
    EXPECT_TRUE(ParseCorrectionNumber("-99,99", 100, 0.001, offset));
    EXPECT_FALSE(ParseCorrectionNumber("-100", 100, 0.001, offset));
    EXPECT_FALSE(ParseCorrectionNumber("99,9999", 100, 0.001, offset));
    EXPECT_FALSE(ParseCorrectionNumber("1,5a", 100, 0.001, offset));
}

// The save of a correction tells the listener its kind, its settings and every result it changed.
TEST(AxisCorrection, SaveTellsTheCorrectionAndTheChangedResults)
{
    struct Recorder : SavedFileListener
    {
        std::vector<FileChange> changes;
        void FileSaved(const std::string &, const FileChange &change) noexcept override
        {
            changes.push_back(change);
        }
    } recorder;
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("hk240_correction_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    auto series = std::make_unique<SeriesData>();
    ResetSeries(*series, "");
    series->sampleCount = 1;
    auto s = Specimen();
    RunAutomaticEvaluation(*s);
    SetText(s->designation, "P1");
    AssignSample(series->samples[0], *s);
    SetText(series->filePath, (dir / "S.bin").string());
    // Saved once first, with no listener, so only the two corrected saves are recorded.
    ASSERT_EQ(SaveSeries(*series, false), 0);

    DataPaths paths;
    paths.savedFiles = &recorder;
    AxisCorrection doubled{false, ElongationUnit::Millimetres, ForceSource::Force, 0.0, 2.0, 0.01};
    EXPECT_TRUE(IsSaved(CorrectAndSaveSeries(*series, {0}, doubled, paths)));
    doubled.automatic = true;
    doubled.elongation = true;
    doubled.multiplier = 1.5;
    EXPECT_TRUE(IsSaved(CorrectAndSaveSeries(*series, {0}, doubled, paths)));
    std::filesystem::remove_all(dir);

    ASSERT_EQ(recorder.changes.size(), 2u);
    EXPECT_EQ(recorder.changes[0].action, "axis correction");
    EXPECT_EQ(recorder.changes[0].parameters,
              "force F [kN]: offset 0, multiplier 2, resolution 0.01; specimens 1 (P1)");
    const auto changed = [&](const FileChange &change, const std::string &field) {
        for (const ChangedField &f : change.fields)
            if (f.field == field)
                return f.before + " -> " + f.after;
        return std::string("unchanged");
    };
    // Doubling force with offset 0 turns Fm 45 into 90; gaugeLength is not changed, so no field
    // records it.
    EXPECT_EQ(changed(recorder.changes[0], "specimen 1 maxForce"), "45 -> 90");
    EXPECT_EQ(changed(recorder.changes[0], "specimen 1 gaugeLength"), "unchanged");
    EXPECT_EQ(recorder.changes[1].action, "automatic correction");
    // rfind at position 0 returning 0 checks only the prefix; the rest of the parameters is left
    // open.
    EXPECT_EQ(recorder.changes[1].parameters.rfind("elongation L [mm]: offset 0, multiplier 1.5, ", 0), 0u)
        << recorder.changes[1].parameters;
}
