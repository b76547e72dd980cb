// Starts each program in a fresh empty working directory, times it from fork to its first mapped
// top-level window, lets it idle, then reads its resident memory. The programs take turns, so every
// figure of one run is measured under the same load.
// With --files DIR, each fresh directory first gets a copy of DIR's files (a configured workstation,
// see startup_files); without it hk240's first window is the warning about its missing configuration.
// Usage: startup_window [--runs N] [--idle MS] [--files DIR] program [program ...]
// e.g.   xvfb-run -a build/bench/startup_window build/hk240 build/bench/bare_dialog build/bench/text_dialog

#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

double NowMs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return ts.tv_sec * 1000.0 + ts.tv_nsec / 1e6;
}

// A field of /proc/<pid>/status or smaps_rollup in kB, -1 if absent.
long ProcField(pid_t pid, const char *file, const char *field)
{
    std::ifstream in("/proc/" + std::to_string(pid) + "/" + file);
    std::string line;
    const size_t n = std::strlen(field);
    while (std::getline(in, line))
        if (line.compare(0, n, field) == 0 && line.size() > n && line[n] == ':')
            return std::strtol(line.c_str() + n + 1, nullptr, 10);
    return -1;
}

struct Sample
{
    double windowMs = -1;
    long rssKb = -1;
    long pssKb = -1;
};

// Waits for a MapNotify of a child of the root window; false at `deadline` or once the program has
// ended without one (a program that cannot start must not cost the whole timeout).
bool WaitForMap(xcb_connection_t *c, pid_t pid, double deadline, bool &ended)
{
    const int fd = xcb_get_file_descriptor(c);
    for (;;) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            ended = true;
            std::fprintf(stderr, "startup_window: the program ended before mapping a window (status %d)\n",
                         status);
            return false;
        }
        while (xcb_generic_event_t *e = xcb_poll_for_event(c)) {
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            std::free(e);
            if (mapped)
                return true;
        }
        const double left = deadline - NowMs();
        if (left <= 0)
            return false;
        pollfd p{fd, POLLIN, 0};
        poll(&p, 1, std::min(static_cast<int>(left) + 1, 50));
    }
}

void Drain(xcb_connection_t *c)
{
    while (xcb_generic_event_t *e = xcb_poll_for_event(c))
        std::free(e);
}

Sample RunOnce(xcb_connection_t *c, const char *program, int idleMs, const std::string &files)
{
    Sample s;
    char dir[] = "/tmp/startup_window.XXXXXX";
    if (!mkdtemp(dir))
        return s;
    if (!files.empty()) {
        const std::string copy = "cp -p '" + files + "'/. " + dir + " -r";
        if (std::system(copy.c_str()) != 0)
            std::fprintf(stderr, "could not copy %s\n", files.c_str());
    }
    Drain(c);
    const double start = NowMs();
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(dir) == 0)
            execl(program, program, static_cast<char *>(nullptr));
        _exit(127);
    }
    if (pid < 0)
        return s;
    bool ended = false;
    if (WaitForMap(c, pid, start + 10000, ended)) {
        s.windowMs = NowMs() - start;
        // Long enough for the login timer and for the first paint to settle.
        usleep(static_cast<useconds_t>(idleMs) * 1000);
        s.rssKb = ProcField(pid, "status", "VmRSS");
        s.pssKb = ProcField(pid, "smaps_rollup", "Pss");
    }
    if (!ended)
        kill(pid, SIGTERM);
    for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
        usleep(10000);
    if (waitpid(pid, nullptr, WNOHANG) == 0) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    const std::string cleanup = std::string("rm -rf ") + dir;
    if (std::system(cleanup.c_str()) != 0)
        std::fprintf(stderr, "could not remove %s\n", dir);
    Drain(c);
    return s;
}

double Median(std::vector<double> v)
{
    if (v.empty())
        return -1;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    int runs = 7;
    int idleMs = 1500;
    std::vector<const char *> programs;
    std::string files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--idle") == 0 && i + 1 < argc)
            idleMs = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--files") == 0 && i + 1 < argc)
            files = argv[++i];
        else
            programs.push_back(argv[i]);
    }
    // Each program starts in its own empty directory, so relative names are resolved here.
    std::vector<std::string> resolved;
    for (const char *program : programs) {
        char *full = realpath(program, nullptr);
        if (!full) {
            std::fprintf(stderr, "startup_window: %s: %s\n", program, std::strerror(errno));
            return 2;
        }
        resolved.emplace_back(full);
        std::free(full);
    }
    if (programs.empty()) {
        std::fprintf(stderr, "usage: startup_window [--runs N] [--idle MS] [--files DIR] program [program ...]\n");
        return 2;
    }
    xcb_connection_t *c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "startup_window: no X display\n");
        return 1;
    }
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    std::vector<std::vector<Sample>> samples(programs.size());
    for (int r = 0; r < runs; ++r)
        for (size_t p = 0; p < programs.size(); ++p)
            samples[p].push_back(RunOnce(c, resolved[p].c_str(), idleMs, files));

    std::printf("%-40s %14s %10s %10s   (median of %d runs, idle %d ms)\n", "program", "first window ms",
                "RSS MB", "PSS MB", runs, idleMs);
    double first = -1;
    for (size_t p = 0; p < programs.size(); ++p) {
        std::vector<double> ms, rss, pss;
        for (const Sample &s : samples[p]) {
            if (s.windowMs < 0)
                continue;
            ms.push_back(s.windowMs);
            rss.push_back(s.rssKb / 1024.0);
            pss.push_back(s.pssKb / 1024.0);
        }
        const double window = Median(ms);
        if (p == 0)
            first = window;
        std::printf("%-40s %14.1f %10.1f %10.1f", programs[p], window, Median(rss), Median(pss));
        if (p > 0 && window > 0)
            std::printf("   first program / this: %.2fx", first / window);
        std::printf("   (%zu of %d runs mapped a window)\n", ms.size(), runs);
    }
    xcb_disconnect(c);
    return 0;
}
