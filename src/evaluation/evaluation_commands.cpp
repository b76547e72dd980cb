#include "evaluation/evaluation_commands.h"

#include "evaluation/characteristic_points.h"
#include "evaluation/property_evaluation.h"

namespace hk240 {

const char *EvaluationQuestion(EvaluationCommand command)
{
    switch (command) {
    case EvaluationCommand::TakeMaxForce:
        return "Czy na pewno chcesz pobrać wartość Fm/Rm z bieżącego punktu wykresu ?";
    case EvaluationCommand::TakeUpperYield:
        return "Czy na pewno chcesz pobrać wartość FeH/ReH z bieżącego punktu wykresu ?";
    case EvaluationCommand::AeLeftEdge:
        return "Czy na pewno chcesz ustawić lewy skraj\nprzedziału Ae?";
    case EvaluationCommand::AeRightEdge:
        return "Czy na pewno chcesz ustawić prawy skraj\nprzedziału Ae?";
    case EvaluationCommand::ModulusLeftEdge:
        return "Czy na pewno chcesz ustawić lewy skraj\nprzedziału służcego do wyznaczenia modułu Yunga ?";
    case EvaluationCommand::ModulusRightEdge:
        return "Czy na pewno chcesz ustawić prawy skraj\nprzedziału służcego do wyznaczenia modułu Yunga ?";
    case EvaluationCommand::AutomaticEvaluation:
        return "Czy na pewno chcesz automatycznie\nwyznaczyć wartości parametrów próbki ?";
    }
    return "";
}

bool CanTakeMaxForce(const SampleRecord &sample)
{
    return sample.elongationAtFm >= 0.0;
}

bool TakeMaxForce(SampleRecord &sample, double cursorX, double cursorY, int quantity)
{
    if (!CanTakeMaxForce(sample))
        return false;
    sample.elongationAtFm = cursorX;
    sample.maxForce = quantity == Force ? cursorY : cursorY * sample.area * 0.001;
    return true;
}

void TakeUpperYield(SampleRecord &sample, double cursorX)
{
    sample.yieldPointAt = cursorX;
}

void SetLeftEdge(double &left, double &right, double x)
{
    if (right != 0.0 && right < x) {
        left = right;
        right = x;
    } else {
        left = x;
    }
}

void SetRightEdge(double &left, double &right, double x)
{
    if (left > x) {
        right = left;
        left = x;
    } else {
        right = x;
    }
}

void SetAeLeftEdge(SampleRecord &sample, double cursorX)
{
    SetLeftEdge(sample.aeStart, sample.aeEnd, cursorX);
}

void SetAeRightEdge(SampleRecord &sample, double cursorX)
{
    SetRightEdge(sample.aeStart, sample.aeEnd, cursorX);
}

void SetModulusLeftEdge(SampleRecord &sample, double cursorX)
{
    SetLeftEdge(sample.modulusFitStart, sample.modulusFitEnd, cursorX);
    EvaluateProperties(sample);
}

void SetModulusRightEdge(SampleRecord &sample, double cursorX)
{
    SetRightEdge(sample.modulusFitStart, sample.modulusFitEnd, cursorX);
    EvaluateProperties(sample);
}

void RunAutomaticEvaluation(SampleRecord &sample)
{
    FindCharacteristicPoints(sample);
    EvaluateProperties(sample);
}

bool ApplyEvaluationCommand(EvaluationCommand command, SampleRecord &sample, double cursorX, double cursorY,
                            int quantity)
{
    switch (command) {
    case EvaluationCommand::TakeMaxForce:
        return TakeMaxForce(sample, cursorX, cursorY, quantity);
    case EvaluationCommand::TakeUpperYield:
        TakeUpperYield(sample, cursorX);
        return true;
    case EvaluationCommand::AeLeftEdge:
        SetAeLeftEdge(sample, cursorX);
        return true;
    case EvaluationCommand::AeRightEdge:
        SetAeRightEdge(sample, cursorX);
        return true;
    case EvaluationCommand::ModulusLeftEdge:
        SetModulusLeftEdge(sample, cursorX);
        return true;
    case EvaluationCommand::ModulusRightEdge:
        SetModulusRightEdge(sample, cursorX);
        return true;
    case EvaluationCommand::AutomaticEvaluation:
        RunAutomaticEvaluation(sample);
        return true;
    }
    return false;
}

} // namespace hk240
