#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace hk240 {

namespace {
// The directories this call made, outermost first.
std::vector<std::string> MakePathDirectories(const std::string &path)
{
    std::vector<std::string> made;
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/' && ::mkdir(path.substr(0, i).c_str(), 0777) == 0)
            made.push_back(path.substr(0, i));
    }
    return made;
}

std::string DirectoryOf(const std::string &path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// Follows symbolic links to the path a write has to replace, so the links stay as they are.
std::string FollowLinks(std::string path)
{
    for (int depth = 0; depth < 40; ++depth) {
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode))
            return path;
        std::string link(static_cast<size_t>(st.st_size > 0 ? st.st_size : 4096) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n <= 0 || static_cast<size_t>(n) >= link.size())
            return {};
        link.resize(static_cast<size_t>(n));
        path = link[0] == '/' ? link : DirectoryOf(path) + "/" + link;
    }
    return {};
}

constexpr size_t TemporarySuffixSize = 7; // ".XXXXXX"

// A temporary is locked by its writer until it is renamed; one nobody holds was left by a writer that
// was killed or lost power, and is removed before the next write of the same file.
void RemoveStaleTemporaries(const std::string &target)
{
    const std::string directory = DirectoryOf(target);
    const size_t slash = target.rfind('/');
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR *d = ::opendir(directory.c_str());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (name.size() != base.size() + TemporarySuffixSize || name.compare(0, base.size(), base) != 0 ||
            name[base.size()] != '.')
            continue;
        const std::string candidate = directory + "/" + name;
        const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::lstat(candidate.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
            ::unlink(candidate.c_str());
        ::close(fd);
    }
    ::closedir(d);
}

void RemoveDirectories(std::vector<std::string> &made)
{
    for (auto it = made.rbegin(); it != made.rend(); ++it)
        ::rmdir(it->c_str());
    made.clear();
}
} // namespace

void CreatePathDirectories(const std::string &path)
{
    MakePathDirectories(path);
}

namespace {
// Non-blocking, so that a FIFO gives a short read instead of waiting for a writer.
std::FILE *OpenForReading(const std::string &path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    std::FILE *f = ::fdopen(fd, "rb");
    if (!f)
        ::close(fd);
    return f;
}
} // namespace

int ReadExactBlock(const std::string &path, void *target, size_t size)
{
    std::FILE *f = OpenForReading(path);
    if (!f)
        return -1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    const size_t got = std::fread(buffer.get(), 1, size, f);
    std::fclose(f);
    if (got != size)
        return -1;
    std::memcpy(target, buffer.get(), size);
    return 0;
}

int ReadWholeFile(const std::string &path, std::vector<std::uint8_t> &out, size_t maxSize)
{
    std::FILE *f = OpenForReading(path);
    if (!f)
        return -1;
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_size) > maxSize) {
        std::fclose(f);
        return -1;
    }
    std::vector<std::uint8_t> data(static_cast<size_t>(st.st_size));
    const size_t got = data.empty() ? 0 : std::fread(data.data(), 1, data.size(), f);
    // A file that grew meanwhile is read only up to the size seen.
    std::fclose(f);
    if (got != data.size())
        return -1;
    out.swap(data);
    return 0;
}

int ReadFileStart(const std::string &path, std::string &out, size_t maxSize)
{
    std::FILE *f = OpenForReading(path);
    if (!f)
        return -1;
    struct stat st {};
    if (::fstat(::fileno(f), &st) != 0 || !S_ISREG(st.st_mode)) {
        std::fclose(f);
        return -1;
    }
    std::string data(maxSize, '\0');
    const size_t got = maxSize == 0 ? 0 : std::fread(data.data(), 1, maxSize, f);
    const bool failed = std::ferror(f) != 0;
    std::fclose(f);
    if (failed)
        return -1;
    data.resize(got);
    out.swap(data);
    return 0;
}

int WriteFileAtomic(const std::string &path, const void *data, size_t size)
{
    AtomicFileWriter w;
    if (!w.Open(path))
        return -1;
    w.Write(data, size);
    return w.Commit() ? 0 : -1;
}

AtomicFileWriter::~AtomicFileWriter()
{
    Abort();
}

bool AtomicFileWriter::Open(const std::string &path)
{
    Abort();
    failed_ = false;
    madeDirectories_ = MakePathDirectories(path);
    target_ = FollowLinks(path);
    // Something that is not a regular file (a FIFO, a device, a directory) is never replaced.
    struct stat st {};
    const bool exists = !target_.empty() && ::stat(target_.c_str(), &st) == 0;
    if (target_.empty() || (exists && !S_ISREG(st.st_mode))) {
        RemoveDirectories(madeDirectories_);
        failed_ = true;
        return false;
    }
    RemoveStaleTemporaries(target_);
    temporary_ = target_ + ".XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        RemoveDirectories(madeDirectories_);
        failed_ = true;
        return false;
    }
    ::flock(fd, LOCK_EX | LOCK_NB);
    // The replaced file keeps its permission bits; a new one is shared like any other file of the lab
    // (mkstemp creates 0600).
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
        RemoveDirectories(madeDirectories_);
        failed_ = true;
        return false;
    }
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    return true;
}

bool AtomicFileWriter::Write(const void *data, size_t size)
{
    if (!file_ || failed_)
        return false;
    if (size != 0 && std::fwrite(data, 1, size, file_) != size)
        failed_ = true;
    return !failed_;
}

bool AtomicFileWriter::Commit()
{
    if (!file_)
        return false;
    // Taken before the rename: nothing may fail after the target has been replaced.
    const std::string directory = DirectoryOf(target_);
    bool ok = !failed_;
    ok = std::fflush(file_) == 0 && ok;
    ok = ::fsync(::fileno(file_)) == 0 && ok;
    // Renamed while still open, so the temporary stays locked against the stale-file sweep until then.
    if (ok)
        ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok)
        ::unlink(temporary_.c_str());
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (ok) {
        // Without this a power cut could bring the old directory entry, and so the old file, back.
        const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
    }
    ok = ok && closed;
    temporary_.clear();
    if (ok)
        madeDirectories_.clear();
    else
        RemoveDirectories(madeDirectories_);
    failed_ = !ok;
    return ok;
}

void AtomicFileWriter::Abort()
{
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    RemoveDirectories(madeDirectories_);
}

} // namespace hk240
