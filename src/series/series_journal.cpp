/*
 * Keeps a text journal beside each .bin series file: a header line, then one tab-separated record
 * per save, each ending in a SHA-256 hash of the previous line's hash and this record's text.
 * Changing, removing or inserting a line therefore breaks the chain from that point on.
 * SeriesJournal::FileSaved builds a record from the save's FileChange, the clock and the user
 * name, and hands it to AppendJournalRecord. That function holds a lock on the folder, reads the
 * whole journal, adds the line and replaces the file atomically, and any failure goes to the
 * report callback. VerifyJournalText recomputes the chain from the header hash line by line and
 * names the first line that does not follow.
 */
#include "series/series_journal.h"

#include "platform/clock.h"
#include "platform/file_io.h"

#include <openssl/evp.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace hk240 {

namespace {

// Two programs may save the same series at once, and each rewrites the journal whole: without taking
// turns one renames its journal over the other's record. The lock is held on the journal's folder,
// since a lock on the journal itself would go away with the file the rename replaces, and a lock
// file would be left lying beside the user's series.
class JournalFolderLock
{
public:
    explicit JournalFolderLock(const std::string &journalPath)
    {
        // The folder is the path up to the last slash: "./2005/03/12_2005.log" gives "./2005/03",
        // "/x.log" gives "/" and a bare name gives ".".
        const std::size_t slash = journalPath.rfind('/');
        const std::string folder =
            slash == std::string::npos ? std::string(".") : journalPath.substr(0, slash == 0 ? 1 : slash);
        fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return; // an unreadable folder: the write goes ahead untaken, as a single writer is safe
        // A bounded wait, so a program hung with the lock can never hang this one.
        const std::int64_t giveUp = MonotonicNanos() + WaitNanos;
        // A non-blocking lock retried every 2 ms until the deadline. EINTR is retried; any other
        // error gives up at once and the write goes ahead unlocked. The lock is released when the
        // descriptor is closed.
        while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            if ((errno != EWOULDBLOCK && errno != EINTR) || MonotonicNanos() > giveUp) {
                // Busy is set only when the lock was still held elsewhere at the deadline; every
                // other failure leaves it false.
                busy = errno == EWOULDBLOCK;
                ::close(fd);
                fd = -1;
                return;
            }
            SleepMs(2);
        }
    }
    ~JournalFolderLock()
    {
        if (fd >= 0)
            ::close(fd);
    }
    JournalFolderLock(const JournalFolderLock &) = delete;
    JournalFolderLock &operator=(const JournalFolderLock &) = delete;

    bool Busy() const { return busy; }

private:
    // Five seconds.
    static constexpr std::int64_t WaitNanos = 5'000'000'000;
    int fd = -1;
    bool busy = false;
};

constexpr std::string_view Arrow = "\xE2\x86\x92"; // "→" in UTF-8
constexpr size_t HashLength = 64;
// time, user, program, action, parameters
constexpr int FixedColumns = 5;

bool EndsWithBin(std::string_view path)
{
    if (path.size() < 4)
        return false;
    const std::string_view end = path.substr(path.size() - 4);
    // OR-ing 0x20 lowers ASCII capitals, so "X.BIN" and "x.Bin" both match.
    return end[0] == '.' && (end[1] | 0x20) == 'b' && (end[2] | 0x20) == 'i' && (end[3] | 0x20) == 'n';
}

bool IsHash(std::string_view text)
{
    // Exactly 64 lowercase hex digits, the form JournalHash produces.
    if (text.size() != HashLength)
        return false;
    for (char c : text)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    return true;
}

std::string HeaderHash()
{
    // Hash of the header line with an empty predecessor: the root that the first record chains to.
    return JournalHash({}, JournalHeaderLine);
}

// The hash the next record chains to: that of the last line, or of the header when there is no record.
// A last line without a readable hash is already a break the check reports; chaining to the header then
// at least keeps the new record's own text verifiable from that point.
std::string LastHash(std::string_view content)
{
    std::string_view body = content;
    // Dropping the final newline lets rfind find the start of the last line instead of the end of
    // the file.
    if (!body.empty() && body.back() == '\n')
        body.remove_suffix(1);
    const size_t start = body.rfind('\n');
    const std::string_view last = start == std::string_view::npos ? body : body.substr(start + 1);
    if (last == JournalHeaderLine)
        return HeaderHash();
    const size_t tab = last.rfind('\t');
    if (tab != std::string_view::npos && IsHash(last.substr(tab + 1)))
        return std::string(last.substr(tab + 1));
    return HeaderHash();
}

bool StartsWithHeader(std::string_view content)
{
    // The header must be followed by a newline, so a file holding only the header without a line
    // end is not taken as a journal.
    return content.size() > JournalHeaderLine.size() &&
           content.substr(0, JournalHeaderLine.size()) == JournalHeaderLine &&
           content[JournalHeaderLine.size()] == '\n';
}

} // namespace

std::string JournalPathFor(std::string_view seriesPath)
{
    // "x.bin" and "x.BIN" both give "x.log"; any other name gets ".log" appended.
    if (EndsWithBin(seriesPath))
        return std::string(seriesPath.substr(0, seriesPath.size() - 4)) + ".log";
    return std::string(seriesPath) + ".log";
}

// Local time as "YYYY-MM-DDTHH:MM:SS" followed by the UTC offset; "?" when the time cannot be
// converted.
std::string LocalTimeText(std::time_t when)
{
    std::tm local{};
    if (!::localtime_r(&when, &local))
        return "?";
    char text[40];
    const size_t n = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &local);
    const long offset = local.tm_gmtoff;
    // Offsets are whole minutes below a day.
    const int minutes = static_cast<int>(((offset < 0 ? -offset : offset) / 60) % (24 * 60));
    char zone[8];
    std::snprintf(zone, sizeof zone, "%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
    return std::string(text, n) + zone;
}

// After escaping, a value holds no tab, line end or arrow, so it can never add a column, a line or
// a before/after split. Doubling backslashes keeps the escapes unambiguous, and other bytes from
// 0x80 up are kept as they are.
std::string EscapeJournalValue(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (text.substr(i, Arrow.size()) == Arrow) {
            out += "\\u2192";
            i += Arrow.size() - 1;
        } else if (c == '\\') {
            out += "\\\\";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02X", c);
            out += hex;
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

// Five fixed columns, then one column per changed field in the form "field: before → after"; the
// hash column is added by the caller.
std::string JournalRecordText(const JournalRecord &r)
{
    std::string text = EscapeJournalValue(r.time);
    for (const std::string *column : {&r.user, &r.program, &r.action, &r.parameters}) {
        text += '\t';
        text += EscapeJournalValue(*column);
    }
    for (const ChangedField &f : r.fields) {
        text += '\t';
        text += EscapeJournalValue(f.field);
        text += ": ";
        text += EscapeJournalValue(f.before);
        text += " ";
        text += Arrow;
        text += " ";
        text += EscapeJournalValue(f.after);
    }
    return text;
}

// SHA-256 over the previous hash, a newline and the text, returned as 64 lowercase hex digits. On
// any OpenSSL failure it returns an empty string, which every caller treats as a failure.
std::string JournalHash(std::string_view previousHash, std::string_view text)
{
    const std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (!context || EVP_DigestInit_ex(context.get(), EVP_sha256(), nullptr) != 1 ||
        EVP_DigestUpdate(context.get(), previousHash.data(), previousHash.size()) != 1 ||
        EVP_DigestUpdate(context.get(), "\n", 1) != 1 ||
        EVP_DigestUpdate(context.get(), text.data(), text.size()) != 1 ||
        EVP_DigestFinal_ex(context.get(), digest, &length) != 1)
        return {};
    static constexpr char Digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * length);
    for (unsigned int i = 0; i < length; ++i) {
        hex += Digits[digest[i] >> 4];
        hex += Digits[digest[i] & 15];
    }
    return hex;
}

const char *JournalWriteText(JournalWrite result)
{
    switch (result) {
    case JournalWrite::Written:
        return "written";
    case JournalWrite::NotAJournal:
        return "the file is not a series journal and was left alone";
    case JournalWrite::ReadFailed:
        return "the journal could not be read";
    case JournalWrite::HashFailed:
        return "the record's hash could not be computed";
    case JournalWrite::WriteFailed:
        return "the journal could not be written";
    }
    return "?";
}

// The journal is rewritten whole through a temporary file renamed over it, not appended to: a failed
// or interrupted append would leave a torn line in the journal itself, while a rename leaves either the
// old journal or the new one. A journal grows by one short line a save, so the rewrite costs little.
JournalWrite AppendJournalRecord(const std::string &journalPath, const JournalRecord &record, int &error)
{
    error = 0;
    const JournalFolderLock turn(journalPath);
    // Another program kept the lock for the whole wait, so the record is not written rather than
    // risk losing one of the two.
    if (turn.Busy()) {
        error = EWOULDBLOCK;
        return JournalWrite::WriteFailed;
    }
    std::string content;
    struct stat st
    {
    };
    if (::stat(journalPath.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = errno;
            return JournalWrite::ReadFailed;
        }
        // A missing journal starts with the header line, so its first record chains to HeaderHash.
        content.append(JournalHeaderLine).append("\n");
    } else {
        // A directory or other non-regular file at the journal's path is left alone.
        if (!S_ISREG(st.st_mode))
            return JournalWrite::NotAJournal;
        // The size is checked before reading, so an oversized journal is refused with EFBIG
        // without being loaded.
        if (static_cast<unsigned long long>(st.st_size) > JournalMaxSize) {
            error = EFBIG;
            return JournalWrite::ReadFailed;
        }
        std::vector<std::uint8_t> data;
        // Cleared first, so `error` stays 0 when ReadWholeFile fails without setting errno.
        errno = 0;
        if (ReadWholeFile(journalPath, data, JournalMaxSize) != 0) {
            error = errno;
            return JournalWrite::ReadFailed;
        }
        content.assign(data.begin(), data.end());
        // An existing file that does not start with the header is never overwritten.
        if (!StartsWithHeader(content))
            return JournalWrite::NotAJournal;
        // A torn last line (written by something else) stays where it is, as the break it is.
        if (content.back() != '\n')
            content += '\n';
    }
    const std::string text = JournalRecordText(record);
    const std::string hash = JournalHash(LastHash(content), text);
    if (hash.empty())
        return JournalWrite::HashFailed;
    // A line is the record text, a tab, then the hash that chains it to the line before.
    content.append(text).append("\t").append(hash).append("\n");
    errno = 0;
    if (WriteFileAtomic(journalPath, content.data(), content.size()) != 0) {
        error = errno;
        return JournalWrite::WriteFailed;
    }
    return JournalWrite::Written;
}

const char *JournalCheckText(JournalCheck result)
{
    switch (result) {
    case JournalCheck::Intact:
        return "chain intact";
    case JournalCheck::Missing:
        return "no journal";
    case JournalCheck::Unreadable:
        return "journal unreadable";
    case JournalCheck::NotAJournal:
        return "not a series journal";
    case JournalCheck::Broken:
        return "chain broken";
    }
    return "?";
}

JournalVerification VerifyJournalText(std::string_view content)
{
    JournalVerification v;
    if (!StartsWithHeader(content)) {
        v.result = JournalCheck::NotAJournal;
        v.badLine = 1;
        v.reason = "the first line is not \"" + std::string(JournalHeaderLine) + "\"";
        return v;
    }
    std::string previous = HeaderHash();
    size_t start = JournalHeaderLine.size() + 1;
    int lineNumber = 1;
    const auto fail = [&](int line, std::string reason) {
        v.result = JournalCheck::Broken;
        v.badLine = line;
        v.reason = std::move(reason);
        return v;
    };
    while (start < content.size()) {
        ++lineNumber;
        const size_t end = content.find('\n', start);
        // Every record must end in a newline; a last line without one is reported rather than
        // skipped.
        if (end == std::string_view::npos)
            return fail(lineNumber, "incomplete last line (no line end): a torn write");
        const std::string_view line = content.substr(start, end - start);
        start = end + 1;
        const size_t tab = line.rfind('\t');
        if (tab == std::string_view::npos || !IsHash(line.substr(tab + 1)))
            return fail(lineNumber, "no record hash at the end of the line");
        const std::string_view text = line.substr(0, tab);
        // Columns are counted from the tabs before the hash: "t\tu\tp\ta\tparams" has four tabs
        // and so five columns, the least a record may have.
        int columns = 1;
        for (char c : text)
            columns += c == '\t' ? 1 : 0;
        if (columns < FixedColumns)
            return fail(lineNumber, "too few columns for a record");
        // The expected hash comes from the previous line's hash, so a change to any earlier line
        // also makes this comparison fail.
        const std::string expected = JournalHash(previous, text);
        if (expected.empty())
            return fail(lineNumber, "the hash could not be computed");
        if (expected != line.substr(tab + 1))
            return fail(lineNumber, "the hash does not follow from the previous record and this line's text "
                                    "(this line or one before it was changed, removed or inserted)");
        previous = expected;
        ++v.records;
    }
    return v;
}

JournalVerification VerifyJournalFile(const std::string &journalPath, std::string &content)
{
    content.clear();
    struct stat st
    {
    };
    JournalVerification v;
    // A stat failure other than a missing file falls through to the read, which then reports the
    // journal as unreadable.
    if (::stat(journalPath.c_str(), &st) != 0 && errno == ENOENT) {
        v.result = JournalCheck::Missing;
        return v;
    }
    std::vector<std::uint8_t> data;
    errno = 0;
    if (ReadWholeFile(journalPath, data, JournalMaxSize) != 0) {
        v.result = JournalCheck::Unreadable;
        v.reason = errno != 0 ? std::strerror(errno) : "not a regular file or too large";
        return v;
    }
    // `content` is filled even when the check later fails, so the caller can show the lines.
    content.assign(data.begin(), data.end());
    return VerifyJournalText(content);
}

std::string JournalFailureText(const JournalFailure &failure)
{
    // For example, "<path>: change not recorded in the journal: the journal could not be written
    // (…); the series itself was saved".
    std::string text =
        failure.journalPath + ": change not recorded in the journal: " + JournalWriteText(failure.result);
    if (failure.error != 0)
        text += std::string(" (") + std::strerror(failure.error) + ")";
    return text + "; the series itself was saved";
}

SeriesJournal::SeriesJournal(UserName user, std::string program, Report report, Clock clock)
    : user_(std::move(user)), program_(std::move(program)), report_(std::move(report)),
      clock_(std::move(clock))
{
}

// Only paths ending in ".bin" are journaled. Every exception is caught inside, and one thrown
// while building or writing the record counts as WriteFailed with ENOMEM. The report callback
// hears only of failures.
void SeriesJournal::FileSaved(const std::string &path, const FileChange &change) noexcept
{
    if (!EndsWithBin(path))
        return;
    JournalFailure failure;
    try {
        failure.journalPath = JournalPathFor(path);
        JournalRecord record;
        // The clock and user callbacks are optional; without them the system time and
        // SystemUserName are used.
        record.time = LocalTimeText(clock_ ? clock_() : std::time(nullptr));
        record.user = user_ ? user_() : SystemUserName();
        record.program = program_;
        // A change that names no action is recorded as "saved".
        record.action = change.action.empty() ? "saved" : change.action;
        record.parameters = change.parameters;
        record.fields = change.fields;
        failure.result = AppendJournalRecord(failure.journalPath, record, failure.error);
    } catch (...) {
        failure.result = JournalWrite::WriteFailed;
        failure.error = ENOMEM;
    }
    if (failure.result == JournalWrite::Written || !report_)
        return;
    try {
        report_(failure);
    } catch (...) {
        // A listener never fails the save; nothing else is left to tell.
    }
}

// The name of the effective user from the password database, or $USER when that lookup fails, or
// "uid " followed by the number when both are unavailable.
std::string SystemUserName()
{
    passwd entry{};
    passwd *found = nullptr;
    char buffer[4096];
    if (::getpwuid_r(::geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    const char *user = std::getenv("USER");
    return user && *user ? user : "uid " + std::to_string(::geteuid());
}

} // namespace hk240
