#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hk240 {

// How to read a curve recorded by other software: a delimited text file with one sample per line.
struct CurveCsvOptions
{
    // 1-based column numbers.
    int timeColumn = 1;
    int elongationColumn = 2;
    int forceColumn = 3;
    // Factors to s, mm and kN.
    double timeScale = 1.0;
    double elongationScale = 1.0;
    double forceScale = 1.0;
    // 0 = detect. ' ' splits at runs of blanks and tabs.
    char delimiter = 0;
    // 0 = detect; '.' or ','.
    char decimal = 0;
    // -1 = every line before the first line with numbers in the three columns is a header.
    int headerLines = -1;
};

// The factor of a unit to s, mm or kN: s ms min, mm um cm m % (of `gaugeLength`), N kN MN.
double CurveUnitScale(const std::string &unit, double gaugeLength);

// A curve file as the command lines name it: columns, units and separators.
struct CurveFileOptions
{
    CurveCsvOptions csv;
    std::string timeUnit = "s";
    std::string elongationUnit = "mm";
    std::string forceUnit = "kN";
};
// The reader's options with the units turned into factors.
CurveCsvOptions ReaderOptions(const CurveFileOptions &options, double gaugeLength);
// Puts the separators as the command lines give them ("tab", "space", ";", ","; ".", ","; empty:
// detect) into `options`.
void TakeSeparators(CurveFileOptions &options, const std::string &delimiter, const std::string &decimal);

// Samples in s, mm and kN with the file line each came from.
struct ExternalCurve
{
    std::vector<double> time;
    std::vector<double> elongation;
    std::vector<double> force;
    std::vector<int> lines;
    char delimiter = 0;
    char decimal = 0;
};

// Reads `path` (UTF-8 or plain ASCII). Throws FileError naming the file and line on anything it
// cannot read: a missing column, a field that is not a finite number, time running backwards, no data.
ExternalCurve ReadCurveCsv(const std::string &path, const CurveCsvOptions &options);
// The same on text already in memory; `path` only names it in messages.
ExternalCurve ParseCurveCsv(const std::string &text, const std::string &path, const CurveCsvOptions &options);

// Elongation and force at t0 + i * period for the grid times within the recorded span, linear in time,
// at most `maxSamples` of them: a span in the wrong unit must not claim memory the recording cannot use.
struct ResampledCurve
{
    std::vector<double> elongation;
    std::vector<double> force;
    double spanSamples = 0; // grid times in the whole span, also those beyond maxSamples
};
ResampledCurve ResampleCurve(const ExternalCurve &curve, double period, size_t maxSamples = SIZE_MAX);

// The elongation tare the start of a live test takes: the mean of the first `blockSize` samples, the
// block the engine holds when the test starts (of all of them when there are fewer; 0 when none).
double StartTare(const std::vector<double> &elongation, size_t blockSize);

} // namespace hk240
