#pragma once

#include "platform/clock.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <functional>
#include <spawn.h>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char **environ;

namespace hk240::e2e {

// A program of the test, ended (and reaped) by its own pid. Output goes to `log` (or nowhere).
class Child
{
public:
    explicit Child(std::vector<std::string> args, const std::string &log = "/dev/null")
    {
        std::vector<char *> argv;
        for (std::string &a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, log.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (posix_spawnp(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            pid_ = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Child() { End(); }
    Child(const Child &) = delete;
    Child &operator=(const Child &) = delete;

    bool Running() const { return pid_ > 0 && status_ < 0; }
    // True once the program has ended by itself; its exit status is then in `Status`.
    bool Ended()
    {
        if (pid_ <= 0)
            return true;
        if (status_ >= 0)
            return true;
        int status = 0;
        if (waitpid(pid_, &status, WNOHANG) == pid_)
            status_ = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
        return status_ >= 0;
    }
    int Status() const { return status_; }
    void End()
    {
        if (pid_ <= 0 || Ended())
            return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = 128;
    }

private:
    pid_t pid_ = -1;
    int status_ = -1;
};

// Runs a program to its end; its exit status, or -1 when it could not start.
inline int RunProgram(const std::vector<std::string> &args, const std::string &log = "/dev/null")
{
    Child child(args, log);
    while (!child.Ended())
        SleepMs(5);
    return child.Status();
}

// Polls `done` until it holds or `seconds` passed.
inline bool WaitFor(const std::function<bool()> &done, double seconds = 5)
{
    const std::int64_t end = MonotonicNanos() + static_cast<std::int64_t>(seconds * 1e9);
    while (MonotonicNanos() < end) {
        if (done())
            return true;
        SleepMs(10);
    }
    return done();
}

// What a program writes (output and errors), run to its end.
inline std::string ProgramOutput(const std::vector<std::string> &args)
{
    const std::string file = "/tmp/hk240_e2e_output_" + std::to_string(::getpid());
    std::remove(file.c_str());
    RunProgram(args, file);
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    std::remove(file.c_str());
    return text.str();
}

// A window manager runs: the root names its check window and that window exists. A manager of an
// earlier test may have left the name behind without the window.
inline bool WindowManagerReady()
{
    const std::string root = ProgramOutput({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"});
    const std::size_t at = root.find("window id # ");
    if (at == std::string::npos)
        return false;
    const std::string id = root.substr(at + 12, root.find_first_of(" \n", at + 12) - at - 12);
    return ProgramOutput({"xprop", "-id", id, "_NET_WM_NAME"}).find("_NET_WM_NAME(") != std::string::npos;
}

} // namespace hk240::e2e
