#pragma once
// Whole-process figures for benchmarks that compare a program's run with a baseline: each run is a
// fresh child, so its peak memory is its own.

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace hk240::bench {

struct Figure
{
    double seconds = 0;
    long maxRssKiB = 0;
};

// Runs `self --child args…`, its standard output into `out` unless that is empty; a failed child ends
// the benchmark, since its figures would mean nothing.
inline Figure RunChild(const std::string &self, const std::vector<std::string> &args, const std::string &out = {})
{
    std::vector<const char *> argv{self.c_str(), "--child"};
    for (const std::string &a : args)
        argv.push_back(a.c_str());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = ::fork();
    if (pid == 0) {
        if (!out.empty()) {
            const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            if (fd < 0 || ::dup2(fd, 1) < 0)
                ::_exit(3);
        }
        ::execv(self.c_str(), const_cast<char *const *>(argv.data()));
        ::_exit(4);
    }
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    const auto end = std::chrono::steady_clock::now();
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s run failed\n", args.empty() ? "child" : args.front().c_str());
        std::exit(1);
    }
    return {std::chrono::duration<double>(end - start).count(), usage.ru_maxrss};
}

// One line: median wall time, its range, and the highest peak of the runs.
inline void PrintFigures(const char *label, const std::vector<Figure> &figures)
{
    std::vector<double> t;
    long rss = 0;
    for (const Figure &f : figures) {
        t.push_back(f.seconds);
        rss = std::max(rss, f.maxRssKiB);
    }
    std::sort(t.begin(), t.end());
    std::printf("  %-56s %7.3f s (%.3f-%.3f)  peak %7.1f MiB\n", label, t[t.size() / 2], t.front(), t.back(),
                static_cast<double>(rss) / 1024.0);
}

} // namespace hk240::bench
