#pragma once

#include "series/series_data.h"

namespace hk240 {

// The evaluation commands of the sample chart window, on its working copy of the specimen and the
// cursor (abscissa a percentage elongation). The window asks the question first and calls these
// only on Yes; afterwards it refreshes its value panel, marks the copy as modified and redraws.

enum class EvaluationCommand {
    TakeMaxForce,       // cmd::ChartTakeMaxForce
    TakeUpperYield,     // cmd::ChartTakeUpperYield
    AeLeftEdge,         // cmd::ChartAeLeftEdge
    AeRightEdge,        // cmd::ChartAeRightEdge
    ModulusLeftEdge,    // cmd::ChartModulusLeftEdge
    ModulusRightEdge,   // cmd::ChartModulusRightEdge
    AutomaticEvaluation // cmd::ChartAutomaticEvaluation (charts/chart_ids.h)
};

// The confirmation question of a command (UTF-8).
const char *EvaluationQuestion(EvaluationCommand command);

// Fm position = x; Fm = y for a force ordinate, else y * S0 * 0.001. Refused (false, nothing
// changed) while the stored Fm position is negative: the maximum then has no curve point.
bool TakeMaxForce(SampleRecord &sample, double cursorX, double cursorY, int quantity);
bool CanTakeMaxForce(const SampleRecord &sample);
void TakeUpperYield(SampleRecord &sample, double cursorX);

// Moving an edge past the other one swaps them, so left <= right is kept when both are set.
void SetLeftEdge(double &left, double &right, double x);
void SetRightEdge(double &left, double &right, double x);
void SetAeLeftEdge(SampleRecord &sample, double cursorX);
void SetAeRightEdge(SampleRecord &sample, double cursorX);
// The modulus edges re-evaluate the specimen at once.
void SetModulusLeftEdge(SampleRecord &sample, double cursorX);
void SetModulusRightEdge(SampleRecord &sample, double cursorX);
// Characteristic points, then the properties.
void RunAutomaticEvaluation(SampleRecord &sample);

// One entry for the window's command handler; false when nothing was changed.
bool ApplyEvaluationCommand(EvaluationCommand command, SampleRecord &sample, double cursorX, double cursorY,
                            int quantity);

} // namespace hk240
