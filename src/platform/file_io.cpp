#include "platform/file_io.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace hk240 {

namespace {

constexpr size_t WritebackChunk = AtomicFileWriter::BufferSize;
// A large file's final fsync waits for the journal commit of every block written, tens of ms for
// tens of MB even after the writeback above. Syncing what is written so far on a thread of its own,
// while the caller goes on formatting, leaves the final fsync only the tail.
constexpr long long SyncAheadChunk = 8LL << 20;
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
        struct stat st
        {
        };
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

// A temporary is named ".TARGET.hk240-tmp-XXXXXX": hidden, and a name no user gives a copy of his own,
// so the sweeps below never take a technician's "hk240.par.backup" for one of ours. Long names are cut
// so that the temporary still fits the file system's name limit.
constexpr char TemporaryMark[] = ".hk240-tmp-";
constexpr size_t TemporaryMarkSize = sizeof TemporaryMark - 1;
constexpr size_t TemporaryRandomSize = 6;
constexpr size_t MaxTemporaryBase = 200;

std::string BaseName(const std::string &path)
{
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string TemporaryPrefix(const std::string &target)
{
    return "." + BaseName(target).substr(0, MaxTemporaryBase) + TemporaryMark;
}

bool IsTemporaryName(const std::string &name)
{
    if (name.size() < 1 + TemporaryMarkSize + TemporaryRandomSize || name[0] != '.')
        return false;
    return name.compare(name.size() - TemporaryRandomSize - TemporaryMarkSize, TemporaryMarkSize,
                        TemporaryMark) == 0;
}

// A temporary is locked by its writer until it is renamed; one nobody holds was left by a writer that
// was killed or lost power. Only a regular file of our name that we can lock, still under that name,
// is removed.
void RemoveIfStale(const std::string &candidate)
{
    const int fd = ::open(candidate.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat held
    {
    };
    struct stat named
    {
    };
    if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        ::lstat(candidate.c_str(), &named) == 0 && named.st_ino == held.st_ino && named.st_dev == held.st_dev)
        ::unlink(candidate.c_str());
    ::close(fd);
}

// Calls `each` with the name of every temporary of ours in `directory` (for `prefix` only those of
// one target).
template <typename Each>
void ForEachTemporary(const std::string &directory, const std::string &prefix, Each each)
{
    DIR *d = ::opendir(directory.c_str());
    if (!d)
        return;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!IsTemporaryName(name))
            continue;
        if (!prefix.empty() && (name.size() != prefix.size() + TemporaryRandomSize ||
                                name.compare(0, prefix.size(), prefix) != 0))
            continue;
        each(directory + "/" + name);
    }
    ::closedir(d);
}

void RemoveStaleTemporaries(const std::string &target)
{
    ForEachTemporary(DirectoryOf(target), TemporaryPrefix(target), RemoveIfStale);
}

bool AllDigits(const std::string &name)
{
    return !name.empty() &&
           std::all_of(name.begin(), name.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The year and month folders of the series tree: at least four digits, then exactly two.
std::vector<std::string> SubdirectoriesNamed(const std::string &directory, bool years)
{
    std::vector<std::string> found;
    DIR *d = ::opendir(directory.c_str());
    if (!d)
        return found;
    while (const dirent *e = ::readdir(d)) {
        const std::string name = e->d_name;
        if (!AllDigits(name) || (years ? name.size() < 4 : name.size() != 2))
            continue;
        const std::string path = directory + "/" + name;
        struct stat st
        {
        };
        if (::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode))
            found.push_back(path);
    }
    ::closedir(d);
    return found;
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

bool ReadOnlyFile::Fail(int error)
{
    error_ = error;
    errno = error;
    return false;
}

bool ReadOnlyFile::Open(const std::string &path)
{
    Close();
    error_ = 0;
    if (path.find('\0') != std::string::npos)
        return Fail(EINVAL);
    // Non-blocking, so that a FIFO gives a short read instead of waiting for a writer.
    fd_ = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0)
        return Fail(errno);
    struct stat st
    {
    };
    if (::fstat(fd_, &st) != 0) {
        const int error = errno;
        Close();
        return Fail(error);
    }
    regular_ = S_ISREG(st.st_mode);
    size_ = st.st_size > 0 ? static_cast<unsigned long long>(st.st_size) : 0;
    return true;
}

void ReadOnlyFile::Close()
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    regular_ = false;
    size_ = 0;
}

bool ReadOnlyFile::ReadAt(unsigned long long offset, void *out, size_t n)
{
    auto *to = static_cast<std::uint8_t *>(out);
    while (n > 0) {
        const ssize_t got = ::pread(fd_, to, n, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Fail(errno);
        if (got == 0)
            return Fail(0);
        to += got;
        offset += static_cast<unsigned long long>(got);
        n -= static_cast<size_t>(got);
    }
    return true;
}

long long ReadOnlyFile::Read(void *out, size_t n)
{
    auto *to = static_cast<std::uint8_t *>(out);
    size_t done = 0;
    while (done < n) {
        const ssize_t got = ::read(fd_, to + done, n - done);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            Fail(errno);
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<size_t>(got);
    }
    return static_cast<long long>(done);
}

int ReadExactBlock(const std::string &path, void *target, size_t size)
{
    ReadOnlyFile f;
    if (!f.Open(path))
        return -1;
    std::unique_ptr<unsigned char[]> buffer(new unsigned char[size]);
    if (f.Read(buffer.get(), size) != static_cast<long long>(size))
        return -1;
    std::memcpy(target, buffer.get(), size);
    return 0;
}

int ReadWholeFile(const std::string &path, std::vector<std::uint8_t> &out, size_t maxSize)
{
    ReadOnlyFile f;
    if (!f.Open(path) || !f.IsRegular() || f.Size() > maxSize)
        return -1;
    std::vector<std::uint8_t> data(static_cast<size_t>(f.Size()));
    // A file that grew meanwhile is read only up to the size seen.
    if (f.Read(data.data(), data.size()) != static_cast<long long>(data.size()))
        return -1;
    out.swap(data);
    return 0;
}

int ReadFileStart(const std::string &path, std::string &out, size_t maxSize)
{
    ReadOnlyFile f;
    if (!f.Open(path) || !f.IsRegular())
        return -1;
    std::string data(maxSize, '\0');
    const long long got = f.Read(data.data(), maxSize);
    if (got < 0)
        return -1;
    data.resize(static_cast<size_t>(got));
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

// One fdatasync at a time on the writer's descriptor, asked for without waiting.
class AtomicFileWriter::SyncAhead
{
public:
    explicit SyncAhead(int fd) : fd_(fd), thread_([this] { Run(); }) {}
    ~SyncAhead() { Stop(); }
    SyncAhead(const SyncAhead &) = delete;
    SyncAhead &operator=(const SyncAhead &) = delete;

    void Ask()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            ++asked_;
        }
        wake_.notify_one();
    }
    // Waits for the sync under way, if any; the errno of the first failed one, or 0.
    int Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        if (thread_.joinable())
            thread_.join();
        return error_;
    }

private:
    void Run()
    {
        long long done = 0;
        for (;;) {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [&] { return stop_ || asked_ != done; });
            if (stop_)
                return;
            done = asked_;
            lock.unlock();
            // A failure is reported once per descriptor: kept here, so Commit cannot miss it.
            if (::fdatasync(fd_) != 0 && error_ == 0)
                error_ = errno;
        }
    }

    const int fd_;
    std::mutex mutex_;
    std::condition_variable wake_;
    long long asked_ = 0;
    bool stop_ = false;
    int error_ = 0; // written by the thread, read after the join
    std::thread thread_;
};

void AtomicFileWriter::SyncAheadDelete::operator()(SyncAhead *sync) const
{
    delete sync;
}

AtomicFileWriter::~AtomicFileWriter()
{
    Abort();
}

int AtomicFileWriter::StopSyncAhead()
{
    if (!syncAhead_)
        return 0;
    const int error = syncAhead_->Stop();
    syncAhead_.reset();
    syncAskedAt_ = 0;
    return error;
}

void RemoveStaleTemporariesIn(const std::string &workingDirectory)
{
    const std::string top = workingDirectory.empty() ? std::string(".") : workingDirectory;
    const std::string base = top.size() > 1 && top.back() == '/' ? top.substr(0, top.size() - 1) : top;
    ForEachTemporary(base, {}, RemoveIfStale);
    for (const std::string &year : SubdirectoriesNamed(base, true)) {
        ForEachTemporary(year, {}, RemoveIfStale);
        for (const std::string &month : SubdirectoriesNamed(year, false))
            ForEachTemporary(month, {}, RemoveIfStale);
    }
}

bool AtomicFileWriter::Fail(int error)
{
    RemoveDirectories(madeDirectories_);
    failed_ = true;
    error_ = error != 0 ? error : EIO;
    errno = error_;
    return false;
}

bool AtomicFileWriter::Open(const std::string &path)
{
    Abort();
    failed_ = false;
    error_ = 0;
    buffered_ = 0;
    written_ = 0;
    writebackFrom_ = 0;
    syncAskedAt_ = 0;
    madeDirectories_ = MakePathDirectories(path);
    target_ = FollowLinks(path);
    if (target_.empty())
        return Fail(ELOOP);
    // Something that is not a regular file (a FIFO, a device, a directory) is never replaced.
    struct stat st
    {
    };
    const bool exists = ::stat(target_.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode))
        return Fail(S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    RemoveStaleTemporaries(target_);
    const std::string prefix = DirectoryOf(target_) + "/" + TemporaryPrefix(target_);
    int fd = -1;
    for (int attempt = 0; attempt < 8 && fd < 0; ++attempt) {
        temporary_ = prefix + "XXXXXX";
        fd = ::mkostemp(temporary_.data(), O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            temporary_.clear();
            return Fail(error);
        }
        // Another writer's sweep may have taken the new file for stale before it was locked; then the
        // name no longer names it and a fresh one is made.
        ::flock(fd, LOCK_EX);
        struct stat held
        {
        };
        struct stat named
        {
        };
        if (::fstat(fd, &held) != 0 || ::lstat(temporary_.c_str(), &named) != 0 ||
            held.st_ino != named.st_ino || held.st_dev != named.st_dev) {
            ::close(fd);
            fd = -1;
        }
    }
    if (fd < 0) {
        temporary_.clear();
        return Fail(EAGAIN);
    }
    // The replaced file keeps its permission bits; a new one is shared like any other file of the lab
    // (mkstemp creates 0600).
    mode_t mode = st.st_mode & 07777;
    if (!exists) {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    ::fchmod(fd, mode);
    fd_ = fd;
    return true;
}

bool AtomicFileWriter::Remember(int error)
{
    failed_ = true;
    error_ = error != 0 ? error : EIO;
    errno = error_;
    return false;
}

// Hands bytes to the system, and asks the disk to start writing each few megabytes at once, so that a
// large file goes out while the rest is still being formatted and the sync at the commit waits for the
// last part only. The writeback is only a hint: the sync decides what succeeded.
bool AtomicFileWriter::WriteOut(const std::uint8_t *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd_, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return Remember(n < 0 ? errno : EIO);
        data += n;
        size -= static_cast<size_t>(n);
        written_ += n;
    }
    if (written_ - writebackFrom_ >= static_cast<long long>(WritebackChunk)) {
        ::sync_file_range(fd_, writebackFrom_, written_ - writebackFrom_, SYNC_FILE_RANGE_WRITE);
        writebackFrom_ = written_;
    }
    if (written_ - syncAskedAt_ >= SyncAheadChunk) {
        if (!syncAhead_) {
            try {
                syncAhead_.reset(new SyncAhead(fd_));
            } catch (const std::exception &) {
                // No thread to spare: the final fsync does it all, as for a small file.
            }
        }
        if (syncAhead_)
            syncAhead_->Ask();
        syncAskedAt_ = written_;
    }
    return true;
}

bool AtomicFileWriter::Flush()
{
    const size_t size = buffered_;
    buffered_ = 0;
    return size == 0 || WriteOut(buffer_.get(), size);
}

std::uint8_t *AtomicFileWriter::Claim(size_t size)
{
    if (fd_ < 0 || failed_)
        return nullptr;
    if (size > BufferSize) {
        Remember(EINVAL);
        return nullptr;
    }
    if (!buffer_)
        buffer_.reset(new std::uint8_t[BufferSize]);
    if (BufferSize - buffered_ < size && !Flush())
        return nullptr;
    return buffer_.get() + buffered_;
}

bool AtomicFileWriter::Write(const void *data, size_t size)
{
    if (fd_ < 0 || failed_)
        return false;
    const auto *from = static_cast<const std::uint8_t *>(data);
    while (size > 0) {
        // What would fill the buffer more than once goes out directly.
        if (buffered_ == 0 && size >= BufferSize)
            return WriteOut(from, size);
        const size_t part = std::min(size, BufferSize - buffered_);
        std::uint8_t *to = Claim(part);
        if (!to)
            return false;
        std::memcpy(to, from, part);
        Produced(part);
        from += part;
        size -= part;
        if (buffered_ == BufferSize && !Flush())
            return false;
    }
    return true;
}

bool AtomicFileWriter::Commit()
{
    if (fd_ < 0) {
        errno = error_ != 0 ? error_ : EBADF;
        return false;
    }
    // Taken before the rename: nothing may fail after the target has been replaced.
    const std::string directory = DirectoryOf(target_);
    if (!failed_)
        Flush();
    int error = failed_ ? error_ : 0;
    const int aheadError = StopSyncAhead();
    if (error == 0)
        error = aheadError;
    if (error == 0 && ::fsync(fd_) != 0)
        error = errno;
    // Renamed while still open, so the temporary stays locked against the stale-file sweep until then.
    if (error == 0 && std::rename(temporary_.c_str(), target_.c_str()) != 0)
        error = errno;
    if (error != 0)
        ::unlink(temporary_.c_str());
    const bool closed = ::close(fd_) == 0;
    if (!closed && error == 0)
        error = errno;
    fd_ = -1;
    buffer_.reset();
    buffered_ = 0;
    temporary_.clear();
    if (error != 0)
        return Fail(error);
    // Without this a power cut could bring the old directory entry, and so the old file, back.
    const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    madeDirectories_.clear();
    failed_ = false;
    return true;
}

void AtomicFileWriter::Abort()
{
    // Cleanup after a failure: the caller still reads that failure's errno.
    const int saved = errno;
    StopSyncAhead();
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    buffer_.reset();
    buffered_ = 0;
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
    RemoveDirectories(madeDirectories_);
    errno = saved;
}

} // namespace hk240
