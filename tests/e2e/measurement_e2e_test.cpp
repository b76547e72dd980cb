// A specimen pulled through the real processes under X: the simulator hk240-ctrl publishes on the
// clipboard, the test run window samples it on its thread, the keys go through the X server (xdotool)
// to windows a window manager (openbox) activates, and hk240-tool reads the saved series back.

#include "acquisition/acquisition.h"
#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/clipboard_reader.h"
#include "platform/clock.h"
#include "platform/numbers.h"
#include "series/curve_csv.h"
#include "series/series_file.h"
#include "simulator/replay_input.h"
#include "tool/tool_app.h"

#include "e2e/e2e_process.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::e2e;

namespace {

const std::string Bin = HK240_BINARY_DIR;

std::string Read(const fs::path &path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Counts the clipboard reads of programs started after it: a reader converts the selection into a
// property of its own input-only window, so each answer is a property change there. Lets a test wait
// until a program without a window to show it has sampled a published text.
class ClipboardReads
{
public:
    ClipboardReads() : c_(xcb_connect(nullptr, nullptr))
    {
        if (!xcb_connection_has_error(c_))
            known_ = InputOnlyWindows();
    }
    ~ClipboardReads() { xcb_disconnect(c_); }
    ClipboardReads(const ClipboardReads &) = delete;
    ClipboardReads &operator=(const ClipboardReads &) = delete;

    // Answers received since this watch began.
    long Count()
    {
        if (xcb_connection_has_error(c_))
            return 0;
        for (xcb_window_t w : InputOnlyWindows())
            if (!known_.count(w) && watched_.insert(w).second) {
                const std::uint32_t mask = XCB_EVENT_MASK_PROPERTY_CHANGE;
                xcb_change_window_attributes(c_, w, XCB_CW_EVENT_MASK, &mask);
            }
        xcb_flush(c_);
        while (xcb_generic_event_t *event = xcb_poll_for_event(c_)) {
            if ((event->response_type & 0x7f) == XCB_PROPERTY_NOTIFY) {
                const auto *change = reinterpret_cast<xcb_property_notify_event_t *>(event);
                if (change->state == XCB_PROPERTY_NEW_VALUE && watched_.count(change->window))
                    ++count_;
            }
            std::free(event);
        }
        return count_;
    }

private:
    std::set<xcb_window_t> InputOnlyWindows()
    {
        std::set<xcb_window_t> found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto *tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (tree == nullptr)
            return found;
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto *attributes =
                xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            if (attributes != nullptr && attributes->_class == XCB_WINDOW_CLASS_INPUT_ONLY)
                found.insert(children[i]);
            std::free(attributes);
        }
        std::free(tree);
        return found;
    }

    xcb_connection_t *c_;
    std::set<xcb_window_t> known_;
    std::set<xcb_window_t> watched_;
    long count_ = 0;
};

class Lab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        previous = fs::current_path();
        dir = fs::temp_directory_path() / ("hk240_e2e_lab_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::current_path(dir);
        log = (dir / "log.txt").string();
        ASSERT_TRUE(WaitFor([&] { return clipboard.Open(); }));
        windowManager = std::make_unique<Child>(std::vector<std::string>{"openbox"}, log);
        ASSERT_TRUE(WaitFor(WindowManagerReady, 20)) << Read(log);
        ASSERT_TRUE(windowManager->Running()) << Read(log);
    }
    void TearDown() override
    {
        if (dir.empty())
            return;
        workstation.reset();
        simulator.reset();
        windowManager.reset();
        clipboard.Close();
        fs::current_path(previous);
        if (!HasFailure())
            fs::remove_all(dir);
    }

    // The force range 100 kN calibrated so that a simulator count is 0.01 kN, and the extensometer
    // 37,5 mm so that a count is 0.002 mm.
    static void WriteCalibration()
    {
        CalibrationSet cal;
        BuildDefaultCalibration(cal);
        cal.channels[7].gainPer5V = 50;
        cal.channels[7].calibrated = 1;
        cal.channels[0].gainPer5V = 5;
        cal.channels[0].calibrated = 1;
        ASSERT_EQ(WriteCalibrationFile("hk240.par", cal), 0);
    }

    std::string ClipboardText()
    {
        char text[256];
        return clipboard.ReadText(text, sizeof text) ? std::string(text) : std::string();
    }
    bool Published(const std::string &text, double seconds = 10)
    {
        return WaitFor([&] { return ClipboardText() == text; }, seconds);
    }

    // What hk240-measure-driver --state wrote last: name -> value.
    std::map<std::string, double> DriverState()
    {
        std::map<std::string, double> state;
        std::istringstream lines(Read(dir / "state.txt"));
        std::string name;
        for (double value = 0; lines >> name >> value;)
            state[name] = value;
        return state;
    }
    // The driver has recorded a sample of at least `force` kN at `elongation` mm.
    bool DriverRecorded(double force, double elongation)
    {
        return WaitFor(
            [&] {
                std::map<std::string, double> s = DriverState();
                return s["samples"] > 0 && s["force"] >= force && s["elongation"] >= elongation;
            },
            WindowLimit);
    }
    bool DriverEnded()
    {
        return WaitFor([&] { return DriverState()["ended"] == 1; }, WindowLimit);
    }
    // `reads` further clipboard reads by the programs `watch` sees, so at least `reads - 1` of them
    // began after the caller's last publication.
    static bool ReadsMore(ClipboardReads &watch, long reads)
    {
        const long target = watch.Count() + reads;
        return WaitFor([&] { return watch.Count() >= target; }, WindowLimit);
    }

    // Keys to the window whose title contains `title`, activated by the window manager first.
    bool Keys(const std::string &title, const std::vector<std::string> &keys, int repeat = 1)
    {
        if (RunProgram(
                {"xdotool", "search", "--sync", "--limit", "1", "--name", title, "windowactivate", "--sync"},
                log) != 0)
            return false;
        return Type(keys, repeat);
    }
    // Keys to the window `id`, as Keys does.
    bool KeysTo(const std::string &id, const std::vector<std::string> &keys)
    {
        if (RunProgram({"xdotool", "windowactivate", "--sync", id}, log) != 0)
            return false;
        return Type(keys, 1);
    }
    bool Type(const std::vector<std::string> &keys, int repeat)
    {
        SleepMs(150);
        std::vector<std::string> args = {"xdotool", "key", "--clearmodifiers", "--delay", "30"};
        if (repeat > 1) {
            args.push_back("--repeat");
            args.push_back(std::to_string(repeat));
        }
        args.insert(args.end(), keys.begin(), keys.end());
        return RunProgram(args, log) == 0;
    }
    bool WindowShown(const std::string &title) { return !Windows(title).empty(); }
    // Ids of the visible windows whose title contains `title`.
    std::vector<std::string> Windows(const std::string &title)
    {
        std::istringstream ids(ProgramOutput({"xdotool", "search", "--onlyvisible", "--name", title}));
        std::vector<std::string> found;
        for (std::string id; ids >> id;)
            found.push_back(id);
        return found;
    }
    // Waits for a visible window titled `title` that is none of `before`: its id, or "" after the limit.
    std::string NewWindow(const std::string &title, const std::vector<std::string> &before = {})
    {
        std::string found;
        WaitFor(
            [&] {
                for (const std::string &id : Windows(title))
                    if (std::find(before.begin(), before.end(), id) == before.end()) {
                        found = id;
                        return true;
                    }
                return false;
            },
            WindowLimit);
        return found;
    }
    // The end key "z" asks whether to accept the test, in a box of the test run window's title.
    bool AnswerAcceptance(const std::string &key)
    {
        const std::vector<std::string> before = Windows("Pomiar próbki");
        if (!Keys("Pomiar próbki", {"z"}))
            return false;
        const std::string question = NewWindow("Pomiar próbki", before);
        return !question.empty() && KeysTo(question, {key});
    }

    // Generous, since a loaded machine may take long to show a window; a passing run never waits it out.
    static constexpr double WindowLimit = 60;

    // HK240_E2E_SHOTS names a folder for a picture of the screen at each step (ImageMagick's import).
    void Shot(const std::string &name)
    {
        const char *folder = std::getenv("HK240_E2E_SHOTS");
        if (folder == nullptr)
            return;
        fs::create_directories(folder);
        RunProgram({"import", "-window", "root", (fs::path(folder) / (name + ".png")).string()}, log);
    }

    // The clipboard line a replay of `curve` ends on and holds, planned as hk240-ctrl plans it with
    // hk240.par, force channel 7 and elongation channel 2.
    static std::string LastReplayLine(const std::string &curve, double speed)
    {
        CurveFileOptions file;
        TakeSeparators(file, "", "");
        CalibrationSet cal;
        if (ReadCalibrationFile("hk240.par", cal) != 0)
            return {};
        const ReplayPlan plan = PlanReplay(ReadCurveCsv(curve, ReaderOptions(file, 0)), curve, cal,
                                           "hk240.par", ReplaySettings{7, 2, speed});
        char text[ReadingTextSize];
        plan.replay->Text(plan.replay->Count() - 1, text);
        return text;
    }

    nlohmann::json ExportJson(const std::string &series)
    {
        const std::string out = (dir / "export.json").string();
        if (RunProgram({Bin + "/hk240-tool", "export", series, "--json", "-o", out}, log) != 0)
            return {};
        return nlohmann::json::parse(Read(out), nullptr, false);
    }

    // The series "E2E/1" a pull to 30 kN at 0.3 mm and a break saved today: one specimen P1, evaluated,
    // marked for the report and recorded in the recent list.
    void ExpectPulledSeries(const std::string &series)
    {
        const nlohmann::json j = ExportJson(series);
        ASSERT_TRUE(j.is_object()) << Read(log);
        EXPECT_EQ(j["heatNumber"], "E2E/1");
        ASSERT_EQ(j["sampleCount"], 1);
        const nlohmann::json &s = j["samples"][0];
        EXPECT_EQ(s["designation"], "P1");
        EXPECT_GE(s["pointCount"].get<int>(), 25);
        // The last elongation step never closes into a curve point: Fm is the mean of the step below
        // 30 kN.
        const double fm = s["maxForce"].get<double>();
        EXPECT_NEAR(fm, 29.0, 1.0);
        // On 78,54 mm2 over 0.3 mm of 50 mm: E 63.7 GPa.
        EXPECT_NEAR(s["Rm"].get<double>(), fm * 1000 / 78.5398, 0.1);
        EXPECT_NEAR(s["modulusE"].get<double>(), 63.7, 63.7 * 0.05);
        EXPECT_EQ(s["inReport"], 1);
        EXPECT_NE(Read("hk240.num").find("E2E_1.bin"), std::string::npos) << "recorded in the recent list";
    }

    fs::path previous;
    fs::path dir;
    std::string log;
    ClipboardReader clipboard;
    std::unique_ptr<Child> windowManager;
    std::unique_ptr<Child> simulator;
    std::unique_ptr<Child> workstation;
};

TEST_F(Lab, SpecimenPulledOnTheSimulatorIsSavedAndEvaluated)
{
    WriteCalibration();
    simulator = std::make_unique<Child>(std::vector<std::string>{Bin + "/hk240-ctrl"}, log);
    ASSERT_TRUE(Published("HK240 F=0.00000 A=0.00000")) << Read(log);
    // Stiffness 20 force counts per elongation count: 0.2 kN per 0.002 mm.
    ASSERT_TRUE(Keys("HK240 Control", {"Tab", "Tab", "Tab", "ctrl+a", "2", "0", "Tab", "Tab"}));

    workstation = std::make_unique<Child>(std::vector<std::string>{Bin + "/tests/hk240-measure-driver",
                                                                   "--state", (dir / "state.txt").string()},
                                          log);
    ASSERT_FALSE(NewWindow("Pomiar próbki P1 z serii E2E/1").empty()) << Read(log);
    ASSERT_TRUE(Keys("Pomiar próbki", {"t", "r"}));

    // 150 counts up: 0.3 mm and 30 kN, 30 steps of the extensometer's 0.01 mm.
    ASSERT_TRUE(Keys("HK240 Control", {"Up"}, 150));
    ASSERT_TRUE(Published("HK240 F=3.00000 A=0.30000")) << ClipboardText();
    ASSERT_TRUE(DriverRecorded(29.99, 0.2999)) << "the engine records the top";
    // "Restart": force and elongation back to 0, the force below 20 % of its maximum - the break.
    ASSERT_TRUE(Keys("HK240 Control", {"Tab", "space"}));
    ASSERT_TRUE(Published("HK240 F=0.00000 A=0.00000")) << ClipboardText();
    ASSERT_TRUE(DriverEnded()) << "no window shows the break: the test run ends the elongation on a tick";

    ASSERT_TRUE(AnswerAcceptance("Return")) << "Yes to the acceptance question";
    ASSERT_TRUE(WaitFor([&] { return workstation->Ended(); }, WindowLimit)) << Read(log);
    EXPECT_EQ(workstation->Status(), 0) << "the window closes with OK after the save";

    const std::string series = SeriesFileName(TodayText(), "E2E/1");
    ASSERT_TRUE(fs::exists(series)) << series;
    EXPECT_EQ(RunProgram({Bin + "/hk240-tool", "show", series}, log), 0);
    ExpectPulledSeries(series);
}

// The lab's curve 46NT71 replayed through the simulator and recorded live gives the results of
// hk240-tool import of the same file: the live path samples a 20 ms clipboard every 5 ms.
TEST_F(Lab, ReplayedReferenceCurveGivesTheImportsResults)
{
    const std::string curve = HK240_E2E_DATA "/46NT71.csv";
    // Four times faster keeps the run short; HK240_REPLAY_SPEED=1 replays in real time.
    const double speed = std::getenv("HK240_REPLAY_SPEED") ? std::atof(std::getenv("HK240_REPLAY_SPEED")) : 4;
    ASSERT_GT(speed, 0);
    CalibrationSet cal;
    BuildDefaultCalibration(cal);
    cal.channels[7].calibrated = 1;
    cal.channels[2].calibrated = 1;
    ASSERT_EQ(WriteCalibrationFile("hk240.par", cal), 0);
    ASSERT_EQ(RunProgram({Bin + "/hk240-tool",
                          "import",
                          curve,
                          "-o",
                          "import.bin",
                          "--designation",
                          "46NT71",
                          "--heat-number",
                          "IMPORT",
                          "--shape",
                          "arbitrary",
                          "--area",
                          "19.66",
                          "--gauge-length",
                          "25",
                          "--force-channel",
                          "7",
                          "--elongation-channel",
                          "2",
                          "--calibration",
                          "hk240.par"},
                         log),
              0)
        << Read(log);

    workstation =
        std::make_unique<Child>(std::vector<std::string>{Bin + "/tests/hk240-measure-driver", "--designation",
                                                         "46NT71", "--area", "19.66", "--gauge-length", "25",
                                                         "--force-channel", "7", "--elongation-channel", "2"},
                                log);
    ASSERT_FALSE(NewWindow("Pomiar próbki 46NT71").empty()) << Read(log);
    ASSERT_TRUE(Keys("Pomiar próbki", {"r"}));
    // The replay starts once the recording runs, so the curve is recorded from its first line.
    const std::int64_t begin = MonotonicNanos();
    simulator = std::make_unique<Child>(
        std::vector<std::string>{Bin + "/hk240-ctrl", "--replay", curve, "--calibration", "hk240.par",
                                 "--force-channel", "7", "--elongation-channel", "2", "--speed",
                                 std::to_string(speed)},
        log);
    // The replay has ended when its last line is published; then the window has had every line.
    ASSERT_TRUE(Published(LastReplayLine(curve, speed), 156.64 / speed * 3 + 30)) << ClipboardText();
    ASSERT_TRUE(simulator->Running()) << Read(log);
    SleepMs(300); // the last line's few samples
    ASSERT_TRUE(AnswerAcceptance("Return"));
    ASSERT_TRUE(WaitFor([&] { return workstation->Ended(); }, WindowLimit)) << Read(log);
    ASSERT_EQ(workstation->Status(), 0);
    std::cout << "replay took " << (MonotonicNanos() - begin) / 1e9 << " s\n";

    const nlohmann::json imported = ExportJson("import.bin");
    const nlohmann::json live = ExportJson(SeriesFileName(TodayText(), "E2E/1"));
    ASSERT_TRUE(imported.is_object() && live.is_object()) << Read(log);
    const nlohmann::json &a = imported["samples"][0];
    const nlohmann::json &b = live["samples"][0];
    for (const char *key :
         {"Rm", "stressP02", "stressP1", "modulusE", "maxForce", "elongationAx", "pointCount"})
        std::cout << key << ": import " << a[key] << ", live " << b[key] << "\n";
    const auto close = [&](const char *key, double share) {
        EXPECT_NEAR(b[key].get<double>(), a[key].get<double>(), a[key].get<double>() * share) << key;
    };
    close("Rm", 0.005);
    close("stressP02", 0.005);
    close("modulusE", 0.03);
}

// The whole workstation: hk240 logs in by itself ("BEZLOG"), "Nowy pomiar <P>" leads through the new-test
// flow and the sample data dialog to the test run window, and the accepted specimen opens the series window.
TEST_F(Lab, NewTestFromTheMainMenuToASavedSeries)
{
    WriteCalibration();
    ProgramConfig config;
    BuildDefaultProgramConfig(config);
    // Login off: the profile named "BEZLOG" is logged in silently.
    config.loginRequired = 0;
    config.profileCount = 2;
    UserProfile &automatic = config.profiles[1];
    SetText(automatic.name, "BEZLOG");
    SetText(automatic.fullName, "Operator");
    SetText(automatic.created, TodayText());
    automatic.rights = 2;
    ScrambleProfiles(config);
    ASSERT_EQ(WriteProgramConfig("hk240.kfg", config), 0);

    simulator = std::make_unique<Child>(std::vector<std::string>{Bin + "/hk240-ctrl"}, log);
    ASSERT_TRUE(Published("HK240 F=0.00000 A=0.00000")) << Read(log);
    ASSERT_TRUE(Keys("HK240 Control", {"Tab", "Tab", "Tab", "ctrl+a", "2", "0", "Tab", "Tab"}));

    ClipboardReads reads; // the workstation's, which starts reading with the test run window
    workstation = std::make_unique<Child>(std::vector<std::string>{Bin + "/hk240"}, log);
    ASSERT_FALSE(NewWindow("KORAX").empty()) << Read(log);
    Shot("main_menu");
    ASSERT_TRUE(Keys("KORAX", {"p"})) << "Nowy pomiar";
    ASSERT_FALSE(NewWindow("Dane pomiaru").empty()) << Read(log);
    // The form opens in the heat number; eight fields of the series lead to the designation.
    ASSERT_TRUE(Keys("Dane pomiaru", {"E", "2", "E", "slash", "1"}));
    ASSERT_TRUE(Keys("Dane pomiaru", {"Tab"}, 8));
    ASSERT_TRUE(Keys("Dane pomiaru", {"P", "1"}));
    // The round shape is checked, so only the diameter shows before L0: 10 mm over 50 mm.
    ASSERT_TRUE(Keys("Dane pomiaru", {"Tab", "Tab", "1", "0", "Tab", "5", "0"}));
    // "100 kN" is the last force range; the extensometer radio enables its combo, "37,5 mm" its first item.
    ASSERT_TRUE(Keys("Dane pomiaru", {"Tab", "End", "Tab", "space", "shift+Tab", "Home"}));
    Shot("sample_data");
    ASSERT_TRUE(Keys("Dane pomiaru", {"F12"}));
    ASSERT_FALSE(NewWindow("Pomiar próbki P1 z serii E2E/1").empty()) << Read(log);
    ASSERT_TRUE(Keys("Pomiar próbki", {"t", "r"}));
    ASSERT_TRUE(Keys("HK240 Control", {"Up"}, 150));
    ASSERT_TRUE(Published("HK240 F=3.00000 A=0.30000")) << ClipboardText();
    // Two blocks of 20 reads of the top: the first of them whole, and recorded before the second began.
    ASSERT_TRUE(ReadsMore(reads, 2 * SamplesPerBlock + 1)) << "the engine samples the top";
    Shot("test_run");
    ASSERT_TRUE(Keys("HK240 Control", {"Tab", "space"}));
    ASSERT_TRUE(Published("HK240 F=0.00000 A=0.00000")) << ClipboardText();
    // A whole block of the break ends the test in the engine; the window's 40 ms tick ends the elongation
    // within the next blocks, and the keys below take longer still.
    ASSERT_TRUE(ReadsMore(reads, 3 * SamplesPerBlock + 1)) << "the engine samples the break";
    ASSERT_TRUE(AnswerAcceptance("Return")) << "Yes to the acceptance question";

    ASSERT_FALSE(NewWindow("Seria E2E/1").empty()) << Read(log);
    Shot("series");
    ASSERT_TRUE(Keys("Seria E2E/1", {"Escape"}));
    // The flow asks for the next specimen of the series; cancelling it ends the flow in the main menu.
    ASSERT_FALSE(NewWindow("Dane pomiaru").empty()) << Read(log);
    Shot("next_sample_data");
    ASSERT_TRUE(Keys("Dane pomiaru", {"Escape"}));
    ASSERT_TRUE(WaitFor([&] { return !WindowShown("Dane pomiaru"); }, WindowLimit)) << Read(log);
    EXPECT_TRUE(workstation->Running());

    const std::string series = SeriesFileName(TodayText(), "E2E/1");
    ASSERT_TRUE(fs::exists(series)) << series;
    ExpectPulledSeries(series);
}

} // namespace
