#include "app/accelerator_tables.h"

#include "platform/command_ids.h"
#include "series/series_window_ids.h"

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
    Chars(t, {'+', '='}, 1020);
    Chars(t, {'-', '_'}, 1019);
    t.push_back({'*', ModKeypad, 1018});
    Chars(t, {']', '}'}, 1018);
    t.push_back({'/', ModKeypad, 1016});
    Chars(t, {'[', '{'}, 1016);
    t.push_back({keys::PageUp, ModNone, 1013});
    Keypad(t, '9', keys::PageUp, 1013);
    t.push_back({keys::PageDown, ModNone, 1014});
    Keypad(t, '3', keys::PageDown, 1014);
    t.push_back({keys::Home, ModNone, 1015});
    Keypad(t, '7', keys::Home, 1015);
    t.push_back({keys::End, ModNone, 1017});
    Keypad(t, '1', keys::End, 1017);
    // Its plain entry is the typed character "R", so a lower-case r does nothing.
    Chars(t, {'R'}, 1021);
    t.push_back({'R', ModShift, 1021});
    Keypad(t, '5', keys::Clear, 1021);
    t.push_back({keys::Clear, ModNone, 1021});
    t.push_back({keys::Left, ModNone, 1025});
    Keypad(t, '4', keys::Left, 1025);
    t.push_back({keys::Left, ModCtrl, 1023});
    Keypad(t, '4', keys::Left, 1023, ModCtrl);
    t.push_back({keys::Right, ModNone, 1026});
    Keypad(t, '6', keys::Right, 1026);
    t.push_back({keys::Right, ModCtrl, 1029});
    Keypad(t, '6', keys::Right, 1029, ModCtrl);
    CtrlKey(t, 'X', 1186);
    CtrlKey(t, 'Y', 1187);
    CtrlKey(t, 'A', 1042);
    t.push_back({F(3), ModNone, 1022});
    t.push_back({F(4), ModNone, 1024});
    t.push_back({F(5), ModNone, 1030});
    t.push_back({F(6), ModNone, 1031});
    t.push_back({F(7), ModNone, 1027});
    t.push_back({F(8), ModNone, 1028});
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
    case 137: // main menu
        Letter(t, 'A', cmd::Archive);
        Letter(t, 'K', cmd::Configuration);
        Letter(t, 'P', cmd::NewTest);
        t.push_back({'L', ModCtrl, cmd::Relogin});
        t.push_back({'S', ModCtrl | ModShift, cmd::Relogin});
        t.push_back(esc);
        t.push_back({keys::F1, ModNone, IdHelp});
        break;
    case 284: // configuration menu
        Letter(t, 'O', cmd::Settings);
        Letter(t, 'S', cmd::Calibration);
        t.push_back(esc);
        break;
    case 220: // range selection, login, recent series, measurement settings, both calibrations
        t = {esc, f12ok};
        break;
    case 286: // profile manager
        t = {{F(10), ModNone, cmd::ProfileStore}, f12ok, {F(4), ModNone, cmd::ProfileNew},
             {F(6), ModNone, cmd::ProfileEdit}, {F(8), ModNone, cmd::ProfileDelete}, esc};
        break;
    case 285: // program settings
        t = {f12ok, esc, {F(2), ModNone, cmd::SettingsUsers}};
        CtrlKey(t, 'T', cmd::SettingsCardTest);
        CtrlKey(t, 'R', cmd::SettingsCardReset);
        break;
    case 219: // archive
        Letter(t, 'S', cmd::ArchiveSearch);
        Letter(t, 'W', cmd::ArchiveShow);
        t.push_back(esc);
        break;
    case 282: // file search
        t = {{F(12), ModNone, cmd::FileSearchStart}, {F(3), ModNone, cmd::FileSearchOpen}, esc};
        break;
    case 283: // automatic elongation correction
        t = {esc, f12ok, {F(10), ModNone, cmd::AutoCorrectionF10}};
        break;
    case 287: // sample data
        t = {f12ok, {F(8), ModNone, 1172}, esc};
        break;
    case 221: // live readings
        Letter(t, 'S', 1009);
        Letter(t, 'T', 1014);
        t.push_back(esc);
        t.push_back({F(5), ModNone, 1010});
        t.push_back({F(6), ModNone, 1011});
        t.push_back({F(7), ModNone, 1013});
        t.push_back({F(8), ModNone, 1012});
        break;
    case 222: // test run
        Letter(t, 'R', 1039);
        Letter(t, 'W', 1040);
        Letter(t, 'T', 1041);
        Letter(t, 'A', 1043);
        Letter(t, 'Z', 1042);
        t.push_back(esc);
        break;
    case SeriesTable: {
        using namespace series_window;
        for (int i = 0; i < 10; ++i)
            t.push_back({static_cast<int>(i == 9 ? '0' : '1' + i), ModAlt, ChartButtons[static_cast<size_t>(i)]});
        t.push_back({'`', ModAlt, SummaryChart});
        t.push_back({'~', ModAlt, SummaryChart});
        t.push_back({F(8), ModNone, PrintSettings});
        t.push_back({F(9), ModNone, SaveText});
        t.push_back({F(11), ModNone, PrintReport});
        t.push_back(esc);
        break;
    }
    case 224: // sample chart
    case 228: // summary chart: the same keys
        t = ChartKeys();
        break;
    default:
        break;
    }
    return table;
}

void LoadAcceleratorTables(std::array<AcceleratorTable, 14> &tables)
{
    for (size_t i = 0; i < AcceleratorTableIds.size(); ++i)
        tables[i] = LoadAcceleratorTable(AcceleratorTableIds[i]);
}

} // namespace hk240
