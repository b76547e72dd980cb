// The workstation's windows as the screen shows them under a window manager (openbox): captured with
// xwd from the root window, every box must show its text, and message boxes keep the titles they are
// given, the empty one included.

#include "app/program_config.h"
#include "channels/channel_calibration.h"
#include "platform/clock.h"

#include "e2e/e2e_process.h"

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::e2e;

namespace {

// Build directory compiled into the test; the workstation started is Bin + "/hk240".
const std::string Bin = HK240_BINARY_DIR;

// Centres are kept doubled to stay in integers: x 10 and width 5 give 25 instead of 12.5, so a
// tolerance of 2 in the tests is one real pixel.
struct Rect
{
    int x = 0, y = 0, width = 0, height = 0;
    int CentreX2() const { return 2 * x + width; }
    int CentreY2() const { return 2 * y + height; }
};

struct ClientWindow
{
    xcb_window_t id = 0;
    std::string title;  // _NET_WM_NAME as the program set it
    std::string shown;  // _NET_WM_VISIBLE_NAME: what the window manager draws in the title bar
    std::string wmName; // WM_NAME
    Rect client;        // inside the frame, root coordinates
    Rect frame;         // with the window manager's decoration
};

class Display
{
public:
    Display() : c_(xcb_connect(nullptr, nullptr)) {}
    ~Display() { xcb_disconnect(c_); }
    Display(const Display &) = delete;
    Display &operator=(const Display &) = delete;
    bool Ok() const { return !xcb_connection_has_error(c_); }

    // The mapped client windows the window manager lists, in its order.
    std::vector<ClientWindow> Clients()
    {
        std::vector<ClientWindow> found;
        const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c_)).data->root;
        // _NET_CLIENT_LIST on the root is kept by the window manager in initial mapping order,
        // oldest first, so without a window manager the list is empty.
        for (std::uint32_t id : Cardinals(root, "_NET_CLIENT_LIST", XCB_ATOM_WINDOW)) {
            auto *attrs = xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, id), nullptr);
            const bool viewable = attrs && attrs->map_state == XCB_MAP_STATE_VIEWABLE;
            std::free(attrs);
            if (!viewable)
                continue;
            ClientWindow w;
            w.id = id;
            w.title = Text(id, "_NET_WM_NAME");
            w.shown = Text(id, "_NET_WM_VISIBLE_NAME");
            w.wmName = Text(id, "WM_NAME");
            // The geometry's position is relative to the parent, which a window manager frame
            // makes differ from the screen; translating (0, 0) to the root gives root coordinates.
            auto *g = xcb_get_geometry_reply(c_, xcb_get_geometry(c_, id), nullptr);
            auto *t =
                xcb_translate_coordinates_reply(c_, xcb_translate_coordinates(c_, id, root, 0, 0), nullptr);
            // A window whose geometry or translation can't be read is skipped; free accepts the
            // null of whichever reply failed.
            if (!g || !t) {
                std::free(g);
                std::free(t);
                continue;
            }
            w.client = {t->dst_x, t->dst_y, g->width, g->height};
            std::free(g);
            std::free(t);
            // The extents are left, right, top, bottom: a client at (100, 50), 300 by 200, with
            // extents 1, 1, 20, 1 gets the frame (99, 30), 302 by 221; without the property the
            // frame equals the client.
            const std::vector<std::uint32_t> e = Cardinals(id, "_NET_FRAME_EXTENTS", XCB_ATOM_CARDINAL);
            w.frame = w.client;
            if (e.size() == 4)
                w.frame = {w.client.x - int(e[0]), w.client.y - int(e[2]), w.client.width + int(e[0] + e[1]),
                           w.client.height + int(e[2] + e[3])};
            found.push_back(w);
        }
        return found;
    }

    // Exact byte comparison with _NET_WM_NAME; the first match in list order wins, and an empty
    // title matches the first untitled window.
    std::optional<ClientWindow> Find(const std::string &title)
    {
        for (const ClientWindow &w : Clients())
            if (w.title == title)
                return w;
        return std::nullopt;
    }

private:
    xcb_atom_t Atom(const char *name)
    {
        auto *r = xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr);
        const xcb_atom_t atom = r ? r->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(r);
        return atom;
    }
    // Reads up to 1024 32-bit units of the given type; anything not in format 32, including a
    // missing property, gives an empty list, and the count is the byte length divided by 4.
    std::vector<std::uint32_t> Cardinals(xcb_window_t w, const char *property, xcb_atom_t type)
    {
        std::vector<std::uint32_t> values;
        auto *p =
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, w, Atom(property), type, 0, 1024), nullptr);
        if (p && p->format == 32) {
            const auto *v = static_cast<const std::uint32_t *>(xcb_get_property_value(p));
            values.assign(v, v + xcb_get_property_value_length(p) / 4);
        }
        std::free(p);
        return values;
    }
    // Any type is accepted but only 8-bit data is kept, so a missing property and an empty one
    // both read as "".
    std::string Text(xcb_window_t w, const char *property)
    {
        auto *p = xcb_get_property_reply(
            c_, xcb_get_property(c_, 0, w, Atom(property), XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
        std::string text;
        if (p && p->format == 8)
            text.assign(static_cast<const char *>(xcb_get_property_value(p)),
                        xcb_get_property_value_length(p));
        std::free(p);
        return text;
    }

    xcb_connection_t *c_;
};

// What `xwd -root` read of one rectangle of the screen.
struct Capture
{
    int blackPixels = 0;
    int darkPixels = 0;  // text and outlines
    int lightPixels = 0; // the window's face
    size_t colours = 0;
    int pixels = 0;
};

// XWD header fields are 32-bit big-endian whatever the pixel byte order; the caller must keep at +
// 4 within data.
std::uint32_t Big32(const std::string &data, size_t at)
{
    std::uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(data[at + i]);
    return v;
}

// Counts the mask's trailing zero bits: 0x00ff00 gives 8; a zero mask gives 0.
int Shift(std::uint32_t mask)
{
    int shift = 0;
    while (mask && !(mask & 1u)) {
        mask >>= 1;
        ++shift;
    }
    return shift;
}

// Reads an XWD image of the root window (ZPixmap, true colour) and counts the pixels of `r`.
std::optional<Capture> CaptureScreen(const std::string &file, const Rect &r)
{
    std::ifstream in(file, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    // The header fields read below end at byte 80, so shorter files are rejected before any of
    // them is read.
    if (data.size() < 100)
        return std::nullopt;
    const std::uint32_t headerSize = Big32(data, 0), width = Big32(data, 16), height = Big32(data, 20);
    const std::uint32_t byteOrder = Big32(data, 28), bitsPerPixel = Big32(data, 44);
    const std::uint32_t bytesPerLine = Big32(data, 48);
    const std::uint32_t masks[3] = {Big32(data, 56), Big32(data, 60), Big32(data, 64)};
    const std::uint32_t colours = Big32(data, 76);
    const size_t pixelsAt = headerSize + size_t(colours) * 12;
    const size_t bytesPerPixel = bitsPerPixel / 8;
    // Only 24- and 32-bit pixels are read, the pixel data must be complete and the rectangle
    // inside the image; otherwise there is no Capture.
    if ((bytesPerPixel != 3 && bytesPerPixel != 4) ||
        data.size() < pixelsAt + size_t(bytesPerLine) * height || r.x < 0 || r.y < 0 ||
        r.x + r.width > int(width) || r.y + r.height > int(height))
        return std::nullopt;
    Capture c;
    std::set<std::uint32_t> seen;
    for (int y = r.y; y < r.y + r.height; ++y)
        for (int x = r.x; x < r.x + r.width; ++x) {
            const size_t at = pixelsAt + size_t(y) * bytesPerLine + size_t(x) * bytesPerPixel;
            std::uint32_t v = 0;
            for (size_t i = 0; i < bytesPerPixel; ++i) {
                const std::uint32_t byte = static_cast<unsigned char>(data[at + i]);
                // Byte order 0 means least significant byte first: bytes 10 20 30 00 in hex read
                // as 0x00302010; otherwise the first byte is the most significant.
                v |= byteOrder == 0 ? byte << (8 * i) : byte << (8 * (bytesPerPixel - 1 - i));
            }
            int sum = 0;
            for (std::uint32_t mask : masks)
                sum += int((v & mask) >> Shift(mask));
            // Bits outside the colour masks, such as padding in 32-bit pixels, are dropped so one
            // colour is counted once.
            v &= masks[0] | masks[1] | masks[2];
            seen.insert(v);
            ++c.pixels;
            c.blackPixels += v == 0;
            c.darkPixels += sum < 3 * 100;
            c.lightPixels += sum > 3 * 180;
        }
    c.colours = seen.size();
    return c;
}

// A window shown with its contents: mostly its light face, text in dark pixels, shades in between.
void ExpectDrawn(const Capture &c, const std::string &what)
{
    // Under a tenth pure black, over half light, more than 20 dark pixels and at least 4 colours:
    // an unpainted or blacked-out window fails, and so does a face with no text.
    EXPECT_LT(c.blackPixels, c.pixels / 10) << what << ": black on the screen";
    EXPECT_GT(c.lightPixels, c.pixels / 2) << what;
    EXPECT_GT(c.darkPixels, 20) << what << ": no text";
    EXPECT_GE(c.colours, 4u) << what;
}

class WindowCapture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs an X display";
        // The server resets when the previous test's last client has left; it takes a moment.
        ASSERT_TRUE(WaitFor([&] {
            // A new connection on each try, since a connection that failed stays failed.
            display = std::make_unique<Display>();
            return display->Ok();
        })) << "no connection to the X server";
        // Checked before anything is started so a machine without xwd fails here with the hint
        // instead of in a capture.
        ASSERT_EQ(RunProgram({"sh", "-c", "command -v xwd"}), 0) << "xwd is missing (x11-apps, scripts/deps)";
        previous = fs::current_path();
        dir = fs::temp_directory_path() / ("hk240_e2e_capture_" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The workstation inherits this working directory, and the configuration and calibration
        // files are written here by relative name.
        fs::current_path(dir);
        log = (dir / "log.txt").string();
        windowManager = std::make_unique<Child>(std::vector<std::string>{"openbox"}, log);
        ASSERT_TRUE(WaitFor(WindowManagerReady, 20));
        ASSERT_TRUE(windowManager->Running());
        CalibrationSet calibration;
        BuildDefaultCalibration(calibration);
        ASSERT_EQ(WriteCalibrationFile("hk240.par", calibration), 0);
    }
    void TearDown() override
    {
        if (dir.empty())
            return;
        // The workstation ends before the window manager; after a failure the directory is kept so
        // its log and last capture can be read.
        workstation.reset();
        windowManager.reset();
        fs::current_path(previous);
        if (!HasFailure())
            fs::remove_all(dir);
    }

    void StartWorkstation(bool loginRequired)
    {
        ProgramConfig config;
        BuildDefaultProgramConfig(config);
        config.loginRequired = loginRequired ? 1 : 0;
        ScrambleProfiles(config);
        ASSERT_EQ(WriteProgramConfig("hk240.kfg", config), 0);
        workstation = std::make_unique<Child>(std::vector<std::string>{Bin + "/hk240"}, log);
    }

    std::optional<ClientWindow> WaitWindow(const std::string &title)
    {
        std::optional<ClientWindow> w;
        // The wait's result is not checked: the final Find after the 400 ms pause decides, and
        // gives nullopt if the window never came.
        WaitFor([&] { return (w = display->Find(title)).has_value(); }, 20);
        SleepMs(400); // placed by the window manager and painted
        return display->Find(title);
    }

    // Activates the window and waits for it with --sync, then types the keys 30 ms apart with
    // modifiers cleared; false if either xdotool run fails.
    bool Keys(xcb_window_t window, const std::vector<std::string> &keys)
    {
        if (RunProgram({"xdotool", "windowactivate", "--sync", std::to_string(window)}, log) != 0)
            return false;
        SleepMs(150);
        std::vector<std::string> args = {"xdotool", "key", "--clearmodifiers", "--delay", "30"};
        args.insert(args.end(), keys.begin(), keys.end());
        return RunProgram(args, log) == 0;
    }

    // The whole root is captured to one file, overwritten each call, but only the client rectangle
    // is counted, so title bar and frame are left out; an unreadable capture yields an all-zero
    // Capture, which also fails ExpectDrawn.
    Capture Screen(const ClientWindow &w)
    {
        const std::string file = (dir / "screen.xwd").string();
        EXPECT_EQ(RunProgram({"sh", "-c", "xwd -root -silent > " + file}, log), 0);
        const std::optional<Capture> c = CaptureScreen(file, w.client);
        EXPECT_TRUE(c.has_value()) << "unreadable capture of " << w.title;
        return c.value_or(Capture{});
    }

    std::unique_ptr<Display> display;
    fs::path previous;
    fs::path dir;
    std::string log;
    std::unique_ptr<Child> windowManager;
    std::unique_ptr<Child> workstation;
};

// Find compares this byte for byte with _NET_WM_NAME, so the non-ASCII letters must match the
// program's UTF-8 title exactly.
const std::string MainCaption = "Badanie Wytrzymałości Materiałów KORAX";

TEST_F(WindowCapture, LoginAndItsRefusalShowOnTheScreenCentredOverTheMainMenu)
{
    StartWorkstation(true);
    const std::optional<ClientWindow> login = WaitWindow("KORAX");
    ASSERT_TRUE(login) << "no login window";
    const std::optional<ClientWindow> menu = display->Find(MainCaption);
    ASSERT_TRUE(menu);
    // Doubled centres within 2, so the login frame's centre may be one pixel off the menu frame's
    // on each axis.
    EXPECT_NEAR(login->frame.CentreX2(), menu->frame.CentreX2(), 2)
        << "login not centred across the main menu";
    EXPECT_NEAR(login->frame.CentreY2(), menu->frame.CentreY2(), 2) << "login not centred down the main menu";
    ExpectDrawn(Screen(*login), "login");

    ASSERT_TRUE(Keys(login->id, {"x", "F12"}));
    const std::optional<ClientWindow> refusal = WaitWindow("HK240 Logowanie");
    ASSERT_TRUE(refusal) << "no refusal";
    ExpectDrawn(Screen(*refusal), "refusal");
    EXPECT_EQ(refusal->shown, "HK240 Logowanie");
}

TEST_F(WindowCapture, SettingsAndTheirUntitledMessageShowOnTheScreen)
{
    StartWorkstation(false);
    const std::optional<ClientWindow> menu = WaitWindow(MainCaption);
    ASSERT_TRUE(menu) << "no main menu";
    ASSERT_TRUE(Keys(menu->id, {"k"}));
    const std::optional<ClientWindow> configMenu = WaitWindow("Konfiguracja");
    ASSERT_TRUE(configMenu);
    ExpectDrawn(Screen(*configMenu), "configuration menu");
    ASSERT_TRUE(Keys(configMenu->id, {"o"}));
    const std::optional<ClientWindow> settings = WaitWindow("Ustawienia programu");
    ASSERT_TRUE(settings);
    ExpectDrawn(Screen(*settings), "settings");

    // The message has no title to Find it by, so it is detected by the client count growing and
    // taken as the last, newest, window in the list.
    const size_t before = display->Clients().size();
    ASSERT_TRUE(Keys(settings->id, {"F12"}));
    ASSERT_TRUE(WaitFor([&] { return display->Clients().size() > before; }, 20)) << "no message after saving";
    SleepMs(400);
    const std::vector<ClientWindow> clients = display->Clients();
    const ClientWindow &saved = clients.back();
    // Text returns "" also for a missing property, so these pass whether the names are empty or
    // unset.
    EXPECT_EQ(saved.title, "");
    EXPECT_EQ(saved.wmName, "");
    EXPECT_EQ(saved.shown, "") << "the title bar must stay empty";
    ExpectDrawn(Screen(saved), "saved message");
}

} // namespace
