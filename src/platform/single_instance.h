#pragma once

#include <string>

namespace hk240 {

// One running workstation per user and display: the first process binds a local socket in a
// directory only the user can write; a second one finds it answering. The kernel drops the
// binding with the process, and a socket file left by a crashed process answers nothing.
class SingleInstanceGuard
{
public:
    SingleInstanceGuard() = default;
    ~SingleInstanceGuard();
    SingleInstanceGuard(const SingleInstanceGuard &) = delete;
    SingleInstanceGuard &operator=(const SingleInstanceGuard &) = delete;

    // False when another process holds `name` for this user and display. When the guard cannot be
    // set up at all (no private directory), the program runs unguarded and this returns true.
    bool Acquire(const std::string &name);
    // The socket path used, for messages and tests.
    const std::string &Path() const { return path_; }

private:
    int fd_ = -1;
    std::string path_;
};

} // namespace hk240
