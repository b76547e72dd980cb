#include "app/accelerator_tables.h"

#include "channels/readings_ids.h"
#include "charts/chart_ids.h"
#include "platform/command_ids.h"
#include "series/series_ids.h"
#include "testrun/measure_ids.h"

#include <initializer_list>

namespace hk240 {

namespace {

using keys::F;

// A letter with and without Shift.
void Letter(std::vector<Accelerator> &t, char letter, int command)
{
    t.push_back({letter, ModNone, command});
    t.push_back({letter, ModShift, command});
}

// Ctrl+key and Ctrl+Shift+key.
void CtrlKey(std::vector<Accelerator> &t, char letter, int command)
{
    t.push_back({letter, ModCtrl, command});
    t.push_back({letter, ModCtrl | ModShift, command});
}

void Chars(std::vector<Accelerator> &t, std::initializer_list<char> characters, int command)
{
    for (char c : characters)
        t.push_back({c, ModNone, command, true});
}

// A keypad key reaches us as its digit (Num Lock on) or as its navigation key (off).
void Keypad(std::vector<Accelerator> &t, char digit, int navigation, int command, unsigned mods = ModNone)
{
    t.push_back({digit, ModKeypad | mods, command});
    if (navigation)
        t.push_back({navigation, ModKeypad | mods, command});
}

std::vector<Accelerator> ChartKeys()
{
    std::vector<Accelerator> t;
    Chars(t, {'+', '='}, cmd::ChartZoomInY);
    Chars(t, {'-', '_'}, cmd::ChartZoomOutY);
    t.push_back({'*', ModKeypad, cmd::ChartZoomInX});
    Chars(t, {']', '}'}, cmd::ChartZoomInX);
    t.push_back({'/', ModKeypad, cmd::ChartZoomOutX});
    Chars(t, {'[', '{'}, cmd::ChartZoomOutX);
    t.push_back({keys::PageUp, ModNone, cmd::ChartPanUp});
    Keypad(t, '9', keys::PageUp, cmd::ChartPanUp);
    t.push_back({keys::PageDown, ModNone, cmd::ChartPanDown});
    Keypad(t, '3', keys::PageDown, cmd::ChartPanDown);
    t.push_back({keys::Home, ModNone, cmd::ChartPanLeft});
    Keypad(t, '7', keys::Home, cmd::ChartPanLeft);
    t.push_back({keys::End, ModNone, cmd::ChartPanRight});
    Keypad(t, '1', keys::End, cmd::ChartPanRight);
    // The key, not the typed character: the button says <R>, and r works as well as R.
    Letter(t, 'R', cmd::ChartAutoScale);
    Keypad(t, '5', keys::Clear, cmd::ChartAutoScale);
    t.push_back({keys::Clear, ModNone, cmd::ChartAutoScale});
    t.push_back({keys::Left, ModNone, cmd::ChartCursorLeft});
    Keypad(t, '4', keys::Left, cmd::ChartCursorLeft);
    t.push_back({keys::Left, ModCtrl, cmd::ChartCursorLeftFast});
    Keypad(t, '4', keys::Left, cmd::ChartCursorLeftFast, ModCtrl);
    t.push_back({keys::Right, ModNone, cmd::ChartCursorRight});
    Keypad(t, '6', keys::Right, cmd::ChartCursorRight);
    t.push_back({keys::Right, ModCtrl, cmd::ChartCursorRightFast});
    Keypad(t, '6', keys::Right, cmd::ChartCursorRightFast, ModCtrl);
    CtrlKey(t, 'X', cmd::ChartXAxisSettings);
    CtrlKey(t, 'Y', cmd::ChartYAxisSettings);
    CtrlKey(t, 'A', cmd::ChartAutomaticEvaluation);
    t.push_back({F(3), ModNone, cmd::ChartTakeMaxForce});
    t.push_back({F(4), ModNone, cmd::ChartTakeUpperYield});
    t.push_back({F(5), ModNone, cmd::ChartAeLeftEdge});
    t.push_back({F(6), ModNone, cmd::ChartAeRightEdge});
    t.push_back({F(7), ModNone, cmd::ChartModulusLeftEdge});
    t.push_back({F(8), ModNone, cmd::ChartModulusRightEdge});
    t.push_back({keys::Escape, ModNone, IdCancel});
    return t;
}

} // namespace

AcceleratorTable LoadAcceleratorTable(int resourceId)
{
    AcceleratorTable table;
    table.resourceId = resourceId;
    std::vector<Accelerator> &t = table.entries;
    const Accelerator esc{keys::Escape, ModNone, IdCancel};
    const Accelerator f12ok{F(12), ModNone, IdOk};
    switch (resourceId) {
    case MainMenuTable:
        Letter(t, 'A', cmd::Archive);
        Letter(t, 'K', cmd::Configuration);
        Letter(t, 'P', cmd::NewTest);
        t.push_back({'L', ModCtrl, cmd::Relogin});
        t.push_back({'S', ModCtrl | ModShift, cmd::Relogin});
        t.push_back(esc);
        t.push_back({keys::F1, ModNone, IdHelp});
        break;
    case ConfigMenuTable:
        Letter(t, 'O', cmd::Settings);
        Letter(t, 'S', cmd::Calibration);
        t.push_back(esc);
        break;
    case OkCancelTable: // range selection, login, recent series, measurement settings, both calibrations
        t = {esc, f12ok};
        break;
    case ProfilesTable:
        t = {{F(10), ModNone, cmd::ProfileStore}, f12ok, {F(4), ModNone, cmd::ProfileNew},
             {F(6), ModNone, cmd::ProfileEdit}, {F(8), ModNone, cmd::ProfileDelete}, esc};
        break;
    case ProgramSettingsTable:
        t = {f12ok, esc, {F(2), ModNone, cmd::SettingsUsers}};
        CtrlKey(t, 'T', cmd::SettingsCardTest);
        CtrlKey(t, 'R', cmd::SettingsCardReset);
        break;
    case ArchiveTable:
        Letter(t, 'S', cmd::ArchiveSearch);
        Letter(t, 'W', cmd::ArchiveShow);
        t.push_back(esc);
        break;
    case FileSearchTable:
        t = {{F(12), ModNone, cmd::FileSearchStart}, {F(3), ModNone, cmd::FileSearchOpen}, esc};
        break;
    case AutoCorrectionTable:
        t = {esc, f12ok, {F(10), ModNone, cmd::AutoCorrectionF10}};
        break;
    case SampleDataTable:
        t = {f12ok, {F(8), ModNone, cmd::SampleDataSettings}, esc};
        break;
    case ReadingsTable:
        Letter(t, 'S', cmd::ReadingsResume);
        Letter(t, 'T', cmd::ReadingsFreeze);
        t.push_back(esc);
        t.push_back({F(5), ModNone, cmd::ReadingsForceTare});
        t.push_back({F(6), ModNone, cmd::ReadingsForceCalibration});
        t.push_back({F(7), ModNone, cmd::ReadingsElongationTare});
        t.push_back({F(8), ModNone, cmd::ReadingsElongationCalibration});
        break;
    case TestRunTable:
        Letter(t, 'R', cmd::MeasureStart);
        Letter(t, 'W', cmd::MeasureEndElongation);
        Letter(t, 'T', cmd::MeasureForceTare);
        Letter(t, 'A', cmd::MeasureElongationTare);
        Letter(t, 'Z', cmd::MeasureFinish);
        t.push_back(esc);
        break;
    case SeriesTable:
        for (size_t i = 0; i < cmd::SeriesChart.size(); ++i)
            t.push_back({static_cast<int>(i == 9 ? '0' : '1' + i), ModAlt, cmd::SeriesChart[i]});
        t.push_back({'`', ModAlt, cmd::SeriesSummaryChart});
        t.push_back({'~', ModAlt, cmd::SeriesSummaryChart});
        t.push_back({'~', ModAlt | ModShift, cmd::SeriesSummaryChart}); // Alt+~ as typed
        t.push_back({F(8), ModNone, cmd::SeriesSettings});
        t.push_back({F(9), ModNone, cmd::SeriesSaveText});
        t.push_back({F(11), ModNone, cmd::SeriesPrint});
        t.push_back({F(7), ModNone, cmd::SeriesStatistics});
        t.push_back(esc);
        break;
    case SeriesStatisticsTable:
        t = {esc};
        break;
    case SampleChartTable:
    case SummaryChartTable: // the same keys
        t = ChartKeys();
        break;
    default:
        break;
    }
    return table;
}

void LoadAcceleratorTables(AcceleratorTableSet &tables)
{
    for (size_t i = 0; i < AcceleratorTableIds.size(); ++i)
        tables[i] = LoadAcceleratorTable(AcceleratorTableIds[i]);
}

} // namespace hk240
