// Two starts of the workstation on one display: the second shows only its message and ends.
#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/main_caption.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;

namespace {

// The second start's message box and the first start's main window both carry this caption, so the
// test tells them apart by process id, not by title.
const char *const Caption = hk240::MainCaption;

struct Window {
    xcb_window_t id;
    std::string title;
};

// Holds one X connection for the test's lifetime, opened on construction and closed on
// destruction; Ok lets the test skip when no X server can be reached.
class Display
{
public:
    Display() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(c_); }
    bool Ok() const { return !xcb_connection_has_error(c_); }

    // Interns the atom, creating it if absent because only_if_exists is 0; a failed reply gives
    // XCB_ATOM_NONE, and the reply xcb allocated is freed here.
    xcb_atom_t Atom(const char *name)
    {
        auto *reply = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return atom;
    }

    // Visible top-level windows of one process, found by the pid the toolkit stores on them.
    std::vector<Window> WindowsOf(pid_t pid)
    {
        std::vector<Window> found;
        // Only the first screen's root is searched, and only its direct children, so a window
        // placed deeper in the tree is not listed.
        xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        auto *tree = xcb_query_tree_reply(c_, xcb_query_tree(c_, root), nullptr);
        if (!tree)
            return found;
        const xcb_atom_t pidAtom = Atom("_NET_WM_PID");
        const xcb_atom_t nameAtom = Atom("_NET_WM_NAME");
        const xcb_atom_t utf8 = Atom("UTF8_STRING");
        const xcb_window_t *children = xcb_query_tree_children(tree);
        for (int i = 0; i < xcb_query_tree_children_length(tree); ++i) {
            auto *attrs = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, children[i]), nullptr);
            // A window that exists but is not yet mapped is skipped, so WaitUntil keeps polling
            // until the program actually shows it.
            const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attrs);
            if (!viewable)
                continue;
            // Asks for one 32-bit CARDINAL; the 4-byte length check rejects a missing property or
            // one of another type, whose value comes back empty.
            auto *p = xcb_get_property_reply(
                c_, xcb_get_property(c_, 0, children[i], pidAtom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
            const bool ours = p && xcb_get_property_value_length(p) == 4 &&
                              *static_cast<std::uint32_t *>(xcb_get_property_value(p)) == std::uint32_t(pid);
            std::free(p);
            if (!ours)
                continue;
            // Up to 256 32-bit units, so titles up to 1024 bytes are read whole; a missing name
            // leaves the title empty, which the second-start wait treats as not ready yet.
            auto *n = xcb_get_property_reply(c_, xcb_get_property(c_, 0, children[i], nameAtom, utf8, 0, 256),
                                             nullptr);
            std::string title;
            if (n)
                title.assign(static_cast<const char *>(xcb_get_property_value(n)), xcb_get_property_value_length(n));
            std::free(n);
            found.push_back({children[i], title});
        }
        std::free(tree);
        return found;
    }

    // What the window manager sends when the user closes a window.
    void Close(xcb_window_t window)
    {
        xcb_client_message_event_t e{};
        e.response_type = XCB_CLIENT_MESSAGE;
        e.format = 32;
        e.window = window;
        e.type = Atom("WM_PROTOCOLS");
        e.data.data32[0] = Atom("WM_DELETE_WINDOW");
        e.data.data32[1] = XCB_CURRENT_TIME;
        // With an empty event mask the X server delivers the event to the client that created the
        // window; the flush is needed because xcb only buffers the request.
        xcb_send_event(c_, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char *>(&e));
        xcb_flush(c_);
    }

private:
    xcb_connection_t *c_;
};

// The child changes into dir so the program runs beside the files the test wrote there, exiting
// with 126 if that fails and 127 if execl returns; the parent gets the child's pid.
pid_t Start(const fs::path &dir)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (::chdir(dir.c_str()) != 0)
            ::_exit(126);
        const std::string program = std::string(HK240_BINARY_DIR) + "/hk240";
        ::execl(program.c_str(), program.c_str(), static_cast<char *>(nullptr));
        ::_exit(127);
    }
    return pid;
}

template <typename F> bool WaitUntil(F done, int seconds = 10)
{
    // Polls every 50 ms, so the default 10 s is about 200 checks; the final check after the
    // deadline still counts a condition that turned true at the last moment.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (std::chrono::steady_clock::now() < end) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
}

bool Exited(pid_t pid, int &status)
{
    // WNOHANG makes this return at once; it is true only when this call reaps the child, filling
    // status.
    return ::waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

TEST(SingleInstance, SecondStartOnlyShowsItsMessage)
{
    Display display;
    if (!display.Ok())
        GTEST_SKIP() << "no X display";
    // Named after this process's pid so concurrent runs use separate directories; remove_all
    // clears anything left by an earlier run with the same pid.
    const fs::path dir = fs::temp_directory_path() / ("hk240_single_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // Files present and no login, so the first program goes straight to its main menu.
    ProgramConfig config;
    BuildDefaultProgramConfig(config);
    config.loginRequired = 0;
    ScrambleProfiles(config);
    ASSERT_EQ(WriteProgramConfig((dir / "hk240.kfg").string(), config), 0);
    CalibrationSet calibration;
    BuildDefaultCalibration(calibration);
    ASSERT_EQ(WriteCalibrationFile((dir / "hk240.par").string(), calibration), 0);

    const pid_t first = Start(dir);
    ASSERT_TRUE(WaitUntil([&] { return !display.WindowsOf(first).empty(); })) << "first program shows no window";
    ASSERT_EQ(display.WindowsOf(first).size(), 1u);
    EXPECT_EQ(display.WindowsOf(first)[0].title, Caption);

    const pid_t second = Start(dir);
    // Until its window carries a title: a toolkit may map a window before it names it.
    ASSERT_TRUE(WaitUntil([&] {
        const std::vector<Window> windows = display.WindowsOf(second);
        return !windows.empty() && !windows[0].title.empty();
    })) << "second program shows nothing";
    const std::vector<Window> shown = display.WindowsOf(second);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, Caption); // the message box carries the main caption

    // Closing the message ends the second program; a main menu would have asked before closing.
    display.Close(shown[0].id);
    // Filled by Exited once the second program is reaped; a normal exit with code 0 is expected,
    // not death by a signal.
    int status = 0;
    EXPECT_TRUE(WaitUntil([&] { return Exited(second, status); }));
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    int firstStatus = 0;
    EXPECT_FALSE(Exited(first, firstStatus)) << "the first program must keep running";
    EXPECT_EQ(display.WindowsOf(first).size(), 1u);

    ::kill(first, SIGTERM);
    ::waitpid(first, &firstStatus, 0);
    // If the second program was not reaped by the checks above, it is killed and waited for so it
    // does not outlive the test.
    if (!Exited(second, status)) {
        ::kill(second, SIGKILL);
        ::waitpid(second, &status, 0);
    }
    fs::remove_all(dir);
}
