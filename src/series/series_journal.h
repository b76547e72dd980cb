#pragma once

#include "platform/saved_file.h"

#include <ctime>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace hk240 {

// The journal of a series: a UTF-8 text file beside it (HEAT.log for HEAT.bin) that gets one line for
// every save. The first line is JournalHeaderLine; each record after it is
//   time TAB user TAB program TAB action TAB parameters {TAB field: before → after} TAB hash
// where hash is the SHA-256 (lower-case hex) of the previous record's hash, a line feed and the record's
// text (everything before its last TAB). The first record chains to the hash of the header line, so a
// line edited, removed or inserted anywhere breaks the chain from there on.
inline constexpr std::string_view JournalHeaderLine = "HK240 series journal 1";

// HEAT.log for HEAT.bin (any case of ".bin"); other names get ".log" added.
std::string JournalPathFor(std::string_view seriesPath);

struct JournalRecord
{
    std::string time; // LocalTimeText
    std::string user;
    std::string program;
    std::string action;
    std::string parameters;
    std::vector<ChangedField> fields;
};

// Local time in ISO 8601 with the UTC offset: "2026-12-13T13:45:07+01:00".
std::string LocalTimeText(std::time_t when);

// A value as it stands in a record: backslash, TAB, line breaks and other control bytes escaped
// ("\\", "\t", "\n", "\r", "\xHH"), and the arrow "→" as "\u2192" so a field always splits at one arrow.
std::string EscapeJournalValue(std::string_view text);
// The record's text, without its hash.
std::string JournalRecordText(const JournalRecord &record);
// SHA-256 hex of previousHash + "\n" + text through libcrypto; empty when libcrypto fails.
std::string JournalHash(std::string_view previousHash, std::string_view text);

enum class JournalWrite {
    Written,
    NotAJournal, // the file exists and does not start with the header line: never written into
    ReadFailed,  // the existing journal could not be read (or is beyond JournalMaxSize)
    HashFailed,
    WriteFailed, // errno tells why; the journal is as it was
};
const char *JournalWriteText(JournalWrite result);
inline constexpr size_t JournalMaxSize = 64u << 20;

// Adds one record to the journal at `journalPath`, starting it when there is none. On failure `error`
// holds the system's reason (0 when there is none).
JournalWrite AppendJournalRecord(const std::string &journalPath, const JournalRecord &record, int &error);

enum class JournalCheck {
    Intact,
    Missing, // no journal file: the series was never changed since journals were kept
    Unreadable,
    NotAJournal, // the first line is not the header
    Broken,      // `badLine` is the first line whose hash does not follow, or that is malformed
};
const char *JournalCheckText(JournalCheck result);

struct JournalVerification
{
    JournalCheck result = JournalCheck::Intact;
    int records = 0;    // records that verified, in order, before the first bad line
    int badLine = 0;    // 1-based line number in the file; 0 when none
    std::string reason; // why badLine is bad
};

// Checks a whole journal text. A last line without its line feed is a torn write and counts as bad.
JournalVerification VerifyJournalText(std::string_view content);
// Reads and checks the journal at `journalPath`; `content` receives the text read.
JournalVerification VerifyJournalFile(const std::string &journalPath, std::string &content);

struct JournalFailure
{
    std::string journalPath;
    JournalWrite result = JournalWrite::WriteFailed;
    int error = 0;
};
// One line in English, naming the file (for the tool's stderr).
std::string JournalFailureText(const JournalFailure &failure);

// Hears every series save and adds its record to the series' journal. The series is already in place
// when it is told, so a journal that cannot be written is only reported, never undoes the save.
class SeriesJournal final : public SavedFileListener
{
public:
    using UserName = std::function<std::string()>; // UTF-8
    using Report = std::function<void(const JournalFailure &)>;
    using Clock = std::function<std::time_t()>;

    SeriesJournal(UserName user, std::string program, Report report, Clock clock = {});
    void FileSaved(const std::string &path, const FileChange &change) noexcept override;

private:
    UserName user_;
    std::string program_;
    Report report_;
    Clock clock_;
};

// The name of the user running the process (login name from the password database, else $USER).
std::string SystemUserName();

} // namespace hk240
