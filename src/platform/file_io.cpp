#include "platform/file_io.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace hk240 {

void CreatePathDirectories(const std::string &path)
{
    for (size_t i = 1; i < path.size(); ++i) {
        if (path[i] == '/')
            ::mkdir(path.substr(0, i).c_str(), 0777);
    }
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
    CreatePathDirectories(path);
    target_ = path;
    temporary_ = path + ".XXXXXX";
    const int fd = ::mkstemp(temporary_.data());
    if (fd < 0) {
        temporary_.clear();
        failed_ = true;
        return false;
    }
    // mkstemp creates 0600; data files are shared like any other file of the lab.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
    file_ = ::fdopen(fd, "wb");
    if (!file_) {
        ::close(fd);
        ::unlink(temporary_.c_str());
        temporary_.clear();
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
    bool ok = !failed_;
    ok = std::fflush(file_) == 0 && ok;
    ok = ::fsync(::fileno(file_)) == 0 && ok;
    ok = std::fclose(file_) == 0 && ok;
    file_ = nullptr;
    if (ok)
        ok = std::rename(temporary_.c_str(), target_.c_str()) == 0;
    if (!ok)
        ::unlink(temporary_.c_str());
    temporary_.clear();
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
}

} // namespace hk240
