#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace hk240 {

// File primitives. Results follow the system's convention: 0 success, -1 failure.

// Creates the prefix before every '/' at position 1 or later as a directory; errors are ignored
// (most are "already exists", the rest show up when the file is opened).
void CreatePathDirectories(const std::string &path);

// A file opened for reading, the one place that reads files with the system's calls. Opened without
// blocking, so a FIFO or device in a file's place neither waits for a writer nor counts; callers that
// want data files only check IsRegular. Reads retry after signals and short reads. Every failure
// leaves its errno in errno and Error(); a file that ends early fails with 0 there.
class ReadOnlyFile
{
public:
    ReadOnlyFile() = default;
    ~ReadOnlyFile() { Close(); }
    ReadOnlyFile(const ReadOnlyFile &) = delete;
    ReadOnlyFile &operator=(const ReadOnlyFile &) = delete;

    // False when the file cannot be opened (a path holding a NUL byte names no file).
    [[nodiscard]] bool Open(const std::string &path);
    void Close();
    bool IsRegular() const { return regular_; }
    // The size when opened; a file that grows later is read only that far by callers that stop here.
    unsigned long long Size() const { return size_; }
    // Exactly `n` bytes from `offset` into the caller's buffer; false unless all of them arrived.
    [[nodiscard]] bool ReadAt(unsigned long long offset, void *out, size_t n);
    // Up to `n` bytes from the current position, short only at the end of the file: the count, or -1.
    long long Read(void *out, size_t n);
    int Error() const { return error_; }

private:
    bool Fail(int error);

    int fd_ = -1;
    bool regular_ = false;
    unsigned long long size_ = 0;
    int error_ = 0;
};

// Reads exactly `size` bytes into a temporary and copies them to `target` only when all arrived.
// A longer file is accepted; a missing or shorter one leaves `target` untouched.
[[nodiscard]] int ReadExactBlock(const std::string &path, void *target, size_t size);

// Reads a whole file of at most `maxSize` bytes; a larger file is a failure.
[[nodiscard]] int ReadWholeFile(const std::string &path, std::vector<std::uint8_t> &out, size_t maxSize);

// Reads at most `maxSize` bytes from the start of a regular file, opened as ReadWholeFile opens it (a
// FIFO there neither blocks nor counts). A longer file gives its first `maxSize` bytes.
[[nodiscard]] int ReadFileStart(const std::string &path, std::string &out, size_t maxSize);

// Writes `size` bytes as the new content of `path` through AtomicFileWriter. On failure errno tells
// the reason.
[[nodiscard]] int WriteFileAtomic(const std::string &path, const void *data, size_t size);

// Removes the temporaries a killed writer left in the working directory and in the year and month
// folders of the series tree below it (only those of ours that no writer holds).
void RemoveStaleTemporariesIn(const std::string &workingDirectory);

// Writes a new file ".NAME.hk240-tmp-XXXXXX" beside the target and renames it over the target on
// Commit, so a failed write never destroys the previous file. Destroying an uncommitted writer
// removes the temporary and the directories Open made. A symbolic link is written through to its
// target and stays; a target that exists and is not a regular file is refused; the replaced file's
// permission bits are kept. Temporaries of the same target left by a killed writer are removed
// when it is written next. Open, Write and Commit leave the reason of a failure in errno and Error().
class AtomicFileWriter
{
public:
    AtomicFileWriter() = default;
    ~AtomicFileWriter();
    AtomicFileWriter(const AtomicFileWriter &) = delete;
    AtomicFileWriter &operator=(const AtomicFileWriter &) = delete;

    // Creates the directories of the path and opens the temporary. False when it cannot.
    [[nodiscard]] bool Open(const std::string &path);
    // Buffered; a failure is remembered and makes Commit fail.
    bool Write(const void *data, size_t size);
    bool Write(const std::string &text) { return Write(text.data(), text.size()); }
    // Room for `size` bytes (at most BufferSize) at the end of the writer's buffer, for a caller that
    // formats straight into it and then hands over what it wrote with Produced; saves a copy of large
    // files. nullptr after a failure.
    std::uint8_t *Claim(size_t size);
    void Produced(size_t size) { buffered_ += size; }
    static constexpr size_t BufferSize = size_t{1} << 20;
    // Flushes, syncs and renames into place. False (and the old file kept) on any failure.
    [[nodiscard]] bool Commit();
    void Abort();
    bool Failed() const { return failed_; }
    // errno of the step that failed; 0 while nothing has.
    int Error() const { return error_; }

private:
    bool Fail(int error);
    bool Remember(int error);
    bool Flush();
    bool WriteOut(const std::uint8_t *data, size_t size);
    // errno of a sync done ahead, 0 when all were fine; stops the syncing thread.
    int StopSyncAhead();

    class SyncAhead;
    struct SyncAheadDelete
    {
        void operator()(SyncAhead *sync) const;
    };
    std::unique_ptr<SyncAhead, SyncAheadDelete> syncAhead_;
    long long syncAskedAt_ = 0;
    int fd_ = -1;
    std::unique_ptr<std::uint8_t[]> buffer_;
    size_t buffered_ = 0;
    // Bytes handed to the system, and from where the disk has not yet been asked to write them.
    long long written_ = 0;
    long long writebackFrom_ = 0;
    std::string target_;
    std::string temporary_;
    std::vector<std::string> madeDirectories_;
    bool failed_ = false;
    int error_ = 0;
};

} // namespace hk240
