#include "platform/single_instance.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace hk240 {

namespace {

// $XDG_RUNTIME_DIR, or a private directory under /tmp that belongs to this user alone.
std::string PrivateDirectory()
{
    const char *runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat st {};
    if (runtime && *runtime && ::stat(runtime, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::getuid())
        return runtime;
    const std::string dir = "/tmp/hk240-" + std::to_string(::getuid());
    ::mkdir(dir.c_str(), 0700);
    if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid() ||
        (st.st_mode & (S_IWGRP | S_IWOTH)))
        return {};
    return dir;
}

std::string DisplayName()
{
    const char *display = std::getenv("DISPLAY");
    std::string name = display && *display ? display : "none";
    for (char &c : name)
        if (c == '/')
            c = '_';
    return name;
}

bool FillAddress(sockaddr_un &address, const std::string &path)
{
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

bool SomeoneAnswers(const sockaddr_un &address)
{
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    const bool answered = ::connect(probe, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(probe);
    return answered;
}

} // namespace

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        ::unlink(path_.c_str());
    }
}

bool SingleInstanceGuard::Acquire(const std::string &name)
{
    const std::string dir = PrivateDirectory();
    if (dir.empty())
        return true;
    path_ = dir + "/" + name + "-" + DisplayName() + ".sock";
    sockaddr_un address{};
    if (!FillAddress(address, path_))
        return true;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return true;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0 && ::listen(fd, 4) == 0) {
            fd_ = fd;
            return true;
        }
        if (errno != EADDRINUSE)
            break;
        if (SomeoneAnswers(address)) {
            ::close(fd);
            return false;
        }
        // Left behind by a process that ended without cleaning up.
        ::unlink(path_.c_str());
    }
    ::close(fd);
    return true;
}

} // namespace hk240
