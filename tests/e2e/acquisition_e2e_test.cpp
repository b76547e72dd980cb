#include "acquisition/acquisition.h"
#include "acquisition/acquisition_probe.h"
#include "acquisition/clipboard_source.h"
#include "platform/clipboard_reader.h"
#include "platform/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <functional>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

extern char **environ;

using namespace hk240;

namespace {

// A program of the test, ended (and reaped) by its own pid.
class Child
{
public:
    // `input` goes to the program's standard input, which is then closed.
    Child(std::vector<std::string> args, const std::string &input = "")
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int in[2];
        if (pipe(in) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        close(in[0]);
        if (!input.empty() && write(in[1], input.data(), input.size()) < 0)
            ADD_FAILURE() << "could not feed " << args[0];
        close(in[1]);
    }
    ~Child() { End(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    void Signal(int signal) const { kill(pid, signal); }
    void End()
    {
        if (pid <= 0)
            return;
        kill(pid, SIGCONT);
        kill(pid, SIGTERM);
        waitpid(pid, nullptr, 0);
        pid = -1;
    }
    bool Running() const { return pid > 0; }

private:
    pid_t pid = -1;
};

// Polls `done` until it holds or `seconds` passed.
bool WaitFor(const std::function<bool()> &done, double seconds = 5)
{
    const std::int64_t end = MonotonicNanos() + static_cast<std::int64_t>(seconds * 1e9);
    while (MonotonicNanos() < end) {
        if (done())
            return true;
        SleepMs(10);
    }
    return done();
}

std::string ReadClipboard(ClipboardReader &reader, bool *ok = nullptr)
{
    char text[256];
    const bool read = reader.ReadText(text, sizeof text);
    if (ok != nullptr)
        *ok = read;
    return read ? std::string(text) : std::string();
}

// Becomes the clipboard's owner with `text` and serves it until ended. A text is awaited until it is
// served; other data gets a moment to be taken over.
std::unique_ptr<Child> OwnClipboard(ClipboardReader &reader, const std::string &text,
                                    const char *target = "UTF8_STRING")
{
    auto child = std::make_unique<Child>(
        std::vector<std::string>{"xclip", "-quiet", "-selection", "clipboard", "-t", target}, text);
    EXPECT_TRUE(child->Running());
    if (std::string(target) == "UTF8_STRING" && text.size() <= ClipboardReader::MaxTextBytes)
        EXPECT_TRUE(WaitFor([&] { return ReadClipboard(reader) == text; })) << text;
    else
        SleepMs(300);
    return child;
}

struct Clipboard : ::testing::Test
{
    ClipboardReader reader;

    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        // The X server may be resetting after its previous last client left.
        ASSERT_TRUE(WaitFor([&] { return reader.Open(); }));
    }
};

TEST_F(Clipboard, ThirdPartyTextsAndNonTexts)
{
    struct Case
    {
        std::string text;
        const char *target;
        bool reading;
    };
    const Case cases[] = {
        {"hello, no reading here", "UTF8_STRING", true}, {"HK240 F=3 A=4", "STRING", true},
        {std::string(255, 'x'), "UTF8_STRING", true},    {std::string(256, 'x'), "UTF8_STRING", false},
        {"\x89PNG not text", "image/png", false},
    };
    for (const Case &c : cases) {
        auto owner = OwnClipboard(reader, c.text, c.target);
        bool ok = false;
        std::string got;
        WaitFor([&] {
            got = ReadClipboard(reader, &ok);
            return ok == c.reading && (!ok || got == c.text);
        });
        EXPECT_EQ(ok, c.reading) << c.target << " " << c.text.size();
        if (c.reading) {
            EXPECT_EQ(got, c.text);
        }
    }
}

TEST_F(Clipboard, StoppedOwnerCostsOneTimeOut)
{
    auto owner = OwnClipboard(reader, "HK240 F=2.00000 A=1.00000");
    owner->Signal(SIGSTOP);
    const std::int64_t begin = MonotonicNanos();
    int readings = 0;
    for (int i = 0; i < SamplesPerBlock; ++i) {
        bool ok = true;
        ReadClipboard(reader, &ok);
        readings += ok ? 1 : 0;
    }
    const double ms = (MonotonicNanos() - begin) / 1e6;
    EXPECT_EQ(readings, 0);
    EXPECT_GE(ms, ClipboardReader::TimeoutMs * 0.9);
    EXPECT_LT(ms, ClipboardReader::TimeoutMs * 5) << "more than one time-out for a block of reads";

    owner->Signal(SIGCONT);
    EXPECT_TRUE(WaitFor([&] { return ReadClipboard(reader) == "HK240 F=2.00000 A=1.00000"; }))
        << "the late answer clears the wait";

    // A new owner also ends the wait for a hung one.
    owner->Signal(SIGSTOP);
    ReadClipboard(reader);
    auto next = OwnClipboard(reader, "HK240 F=3.00000 A=1.00000");
}

TEST_F(Clipboard, StalledServerCostsNoMoreThanTheDeadline)
{
    auto owner = OwnClipboard(reader, "HK240 F=2.00000 A=1.00000");
    // Another client grabbing the server stalls every round trip of ours, as a starved server does.
    xcb_connection_t *grabber = xcb_connect(nullptr, nullptr);
    ASSERT_EQ(xcb_connection_has_error(grabber), 0);
    xcb_grab_server(grabber);
    std::free(xcb_get_input_focus_reply(grabber, xcb_get_input_focus(grabber), nullptr));
    std::thread release([grabber] {
        SleepMs(1500);
        xcb_ungrab_server(grabber);
        xcb_flush(grabber);
    });
    const std::int64_t begin = MonotonicNanos();
    char text[256];
    bool any = false;
    for (int i = 0; i < 3; ++i)
        any = reader.ReadText(text, sizeof text, MonotonicNanos() + 30000000) || any;
    const double ms = (MonotonicNanos() - begin) / 1e6;
    release.join();
    xcb_disconnect(grabber);
    EXPECT_FALSE(any);
    EXPECT_LT(ms, 1000) << "a read waited for the stalled server past its deadline";
    EXPECT_TRUE(WaitFor([&] { return ReadClipboard(reader) == "HK240 F=2.00000 A=1.00000"; }))
        << "reads recover once the server answers again";
}

TEST_F(Clipboard, NoOwnerNoReading)
{
    // An owner that ends leaves the clipboard without one.
    {
        auto owner = OwnClipboard(reader, "HK240 F=2.00000 A=1.00000");
    }
    bool ok = true;
    ReadClipboard(reader, &ok);
    EXPECT_FALSE(ok);
}

TEST(ClipboardWithoutDisplay, AnswersNoReading)
{
    ClipboardReader reader;
    EXPECT_FALSE(reader.Open(":93"));
    char text[64];
    EXPECT_FALSE(reader.ReadText(text, sizeof text));
}

TEST_F(Clipboard, SimulatorDrivesTheEngine)
{
    CalibrationSet calibration;
    BuildDefaultCalibration(calibration);
    calibration.channels[7].gainPer5V = 5;
    calibration.channels[0].gainPer5V = 5;
    SeriesData series;
    series.forceChannel = 7;
    series.elongationChannel = 0;
    ClipboardSource source;
    CAcquisition engine(calibration, series);
    AcquisitionProbe probe(engine);
    engine.SetReadingSource(&source);

    auto other = OwnClipboard(reader, "HK240 F=1.25000 A=2.50000");
    engine.Start(0, 7);
    EXPECT_TRUE(WaitFor([&] { return probe.current[0] == 1.25 && probe.current[1] == 2.5; }));

    other->End();
    // A text that is no reading keeps the last one.
    auto noise = OwnClipboard(reader, "just some text");
    SleepMs(300);
    EXPECT_EQ(probe.current[0], 1.25);
    EXPECT_EQ(probe.current[2], 2.5);

    Child simulator({HK240_BINARY_DIR "/hk240-ctrl"});
    ASSERT_TRUE(simulator.Running());
    EXPECT_TRUE(WaitFor([&] { return probe.current[0] == 0.0 && probe.current[1] == 0.0; }, 10))
        << "the simulator publishes force 0 and elongation 0 after start";
    engine.SetRecording(true);
    EXPECT_TRUE(WaitFor([&] { return engine.TrackCount() >= 2 * SamplesPerBlock; }));
    engine.Stop();
    EXPECT_EQ(ReadClipboard(reader), "HK240 F=0.00000 A=0.00000");
}

} // namespace
