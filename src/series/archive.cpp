#include "series/archive.h"

#include "platform/file_io.h"
#include "series/polish_order.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <sys/stat.h>

namespace hk240 {

namespace fs = std::filesystem;

namespace {

bool AllDigits(std::string_view s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool IsDirectory(const fs::directory_entry &entry)
{
    std::error_code ec;
    return entry.is_directory(ec);
}

std::string NameOf(const fs::directory_entry &entry)
{
    return entry.path().filename().native();
}

// 0 when the directory was listed to its end, otherwise the error that stopped the listing.
template <typename Visit> int ForEachEntry(const std::string &dir, Visit visit)
{
    std::error_code ec;
    // The non-throwing increment: an entry that fails half-way is an error to report, not an exception.
    for (fs::directory_iterator it(dir.empty() ? std::string(".") : dir, ec), end; !ec && it != end;
         it.increment(ec))
        visit(*it);
    return ec.value();
}

// Sorts once instead of inserting one by one; equal texts end up as the one-by-one insertion
// leaves them (the later one first), so the order does not depend on how it was built.
template <typename T, typename Key> void SortDescendingPolish(std::vector<T> &items, Key key)
{
    std::reverse(items.begin(), items.end());
    std::stable_sort(items.begin(), items.end(),
                     [&key](const T &a, const T &b) { return ComparePolish(key(a), key(b)) > 0; });
}

bool EndsWithBin(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view ext = name.substr(name.size() - 4);
    return ext[0] == '.' && (ext[1] | 0x20) == 'b' && (ext[2] | 0x20) == 'i' && (ext[3] | 0x20) == 'n';
}

std::int64_t Saturated(std::int64_t value, std::int64_t digit, bool negative)
{
    const std::int64_t limit = negative ? -static_cast<std::int64_t>(INT32_MIN) : INT32_MAX;
    return value > (limit - digit) / 10 ? limit : value * 10 + digit;
}

std::int64_t Nanoseconds(const statx_timestamp &t)
{
    return static_cast<std::int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

std::int64_t LocalTimeOf(int day, int month, int year)
{
    std::tm tm{};
    tm.tm_mday = day;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_isdst = -1;
    return static_cast<std::int64_t>(std::mktime(&tm)) * 1000000000;
}

int Compare(const CalendarDate &a, const CalendarDate &b)
{
    if (a.year != b.year)
        return a.year < b.year ? -1 : 1;
    if (a.month != b.month)
        return a.month < b.month ? -1 : 1;
    if (a.day != b.day)
        return a.day < b.day ? -1 : 1;
    return 0;
}

class Walker
{
public:
    Walker(const std::string &root, const SearchCriteria &criteria, const std::atomic<bool> &cancel,
           const SearchEvents &events)
        : root_(root), criteria_(criteria), cancel_(cancel), events_(events)
    {
        if (criteria.criterion == SearchCriterion::CreationDate ||
            criteria.criterion == SearchCriterion::ModificationDate) {
            from_ = LocalDayStart(criteria.fromDate);
            const CalendarDate &to = criteria.toDate;
            end_ = LocalTimeOf(to.day + 1, to.month, to.year);
        }
        if (!root_.empty() && root_.back() != '/')
            root_ += '/';
    }

    SearchOutcome Run()
    {
        Walk(std::string());
        return outcome_;
    }

private:
    // False once cancelled: the walk then ends at every level.
    bool Walk(const std::string &relativeDir)
    {
        struct Entry
        {
            std::string name;
            bool directory;
        };
        std::vector<Entry> entries;
        const int error = ForEachEntry(root_ + relativeDir, [&](const fs::directory_entry &entry) {
            std::error_code ec;
            const fs::file_status own = entry.symlink_status(ec);
            if (ec)
                return;
            if (fs::is_directory(own)) {
                entries.push_back({NameOf(entry), true});
                return;
            }
            // A link to a file is searched like the file; a link to a directory is not followed.
            const bool file = fs::is_regular_file(own) || (fs::is_symlink(own) && entry.is_regular_file(ec));
            if (file && EndsWithBin(NameOf(entry)))
                entries.push_back({NameOf(entry), false});
        });
        // A directory that stopped half-way is still searched as far as it was listed.
        if (error != 0 && events_.folderError)
            events_.folderError(relativeDir, error);
        std::sort(entries.begin(), entries.end(),
                  [](const Entry &a, const Entry &b) { return a.name < b.name; });
        for (const Entry &e : entries) {
            if (cancel_.load(std::memory_order_relaxed)) {
                outcome_.cancelled = true;
                return false;
            }
            const std::string relative = relativeDir + e.name;
            if (e.directory) {
                if (!Walk(relative + '/'))
                    return false;
            } else if (!Test(relative, e.name)) {
                return false;
            }
        }
        return true;
    }

    void Report(const std::string &relative, std::int64_t number, std::int64_t time)
    {
        ++outcome_.hits;
        if (events_.hit)
            events_.hit(SearchHit{relative, number, time});
    }

    bool Test(const std::string &relative, const std::string &name)
    {
        switch (criteria_.criterion) {
        case SearchCriterion::HeatNumber: {
            std::int64_t n = 0;
            if (HeatNumberOfFileName(name, n) && n >= criteria_.heatFrom && n <= criteria_.heatTo)
                Report(relative, n, 0);
            return true;
        }
        case SearchCriterion::Phrase:
            return SearchPhrase(relative);
        case SearchCriterion::CreationDate:
        case SearchCriterion::ModificationDate: {
            struct statx sx
            {
            };
            if (::statx(AT_FDCWD, (root_ + relative).c_str(), 0, STATX_BTIME | STATX_MTIME, &sx) != 0)
                return true;
            std::int64_t t = Nanoseconds(sx.stx_mtime);
            if (criteria_.criterion == SearchCriterion::CreationDate) {
                if (sx.stx_mask & STATX_BTIME)
                    t = Nanoseconds(sx.stx_btime);
                else
                    outcome_.creationTimeMissing = true;
            }
            if (t >= from_ && t < end_)
                Report(relative, 0, t);
            return true;
        }
        }
        return true;
    }

    bool SearchPhrase(const std::string &relative)
    {
        if (events_.reading)
            events_.reading(relative);
        // Opened without blocking: a FIFO put in the file's place since the listing must not wait for a
        // writer, and it is passed over.
        ReadOnlyFile file;
        if (!file.Open(root_ + relative)) {
            if (events_.fileError)
                events_.fileError(relative, file.Error());
            return true;
        }
        if (!file.IsRegular())
            return true;
        // Only the bytes the file had when opened: one that keeps growing would never end.
        unsigned long long left = file.Size();
        const long long lines = CountPhraseLines(
            [&file, &left](char *buffer, std::size_t size) -> long long {
                const std::size_t wanted = static_cast<std::size_t>(std::min<unsigned long long>(size, left));
                const long long got = wanted == 0 ? 0 : file.Read(buffer, wanted);
                if (got > 0)
                    left -= static_cast<unsigned long long>(got);
                return got;
            },
            criteria_.phrase, 1 << 16, cancel_);
        const int error = file.Error();
        file.Close();
        if (lines == -2) {
            outcome_.cancelled = true;
            return false;
        }
        if (lines < 0) {
            if (events_.fileError)
                events_.fileError(relative, error);
            return true;
        }
        const long long rows = std::min(lines, PhraseRowsPerFile);
        for (long long i = 0; i < rows; ++i)
            Report(relative, 0, 0);
        if (lines > rows) {
            ++outcome_.hits;
            if (events_.hit)
                events_.hit(SearchHit{relative, 0, 0, lines - rows});
        }
        return true;
    }

    std::string root_;
    const SearchCriteria &criteria_;
    const std::atomic<bool> &cancel_;
    const SearchEvents &events_;
    SearchOutcome outcome_;
    std::int64_t from_ = 0;
    std::int64_t end_ = 0;
};

} // namespace

std::vector<std::string> ListArchiveYears(const std::string &root)
{
    std::vector<std::string> years;
    ForEachEntry(root, [&](const fs::directory_entry &entry) {
        std::string name = NameOf(entry);
        if (name.size() >= 4 && AllDigits(name) && IsDirectory(entry))
            years.push_back(std::move(name));
    });
    SortDescendingPolish(years, [](const std::string &year) -> std::string_view { return year; });
    return years;
}

std::vector<int> ListArchiveMonths(const std::string &root, std::string_view year)
{
    bool present[13] = {};
    ForEachEntry(root + std::string(year), [&](const fs::directory_entry &entry) {
        const std::string name = NameOf(entry);
        if (name.size() != 2 || !AllDigits(name) || !IsDirectory(entry))
            return;
        const int month = (name[0] - '0') * 10 + (name[1] - '0');
        if (month >= 1 && month <= 12)
            present[month] = true;
    });
    std::vector<int> months;
    for (int m = 12; m >= 1; --m)
        if (present[m])
            months.push_back(m);
    return months;
}

std::vector<ArchiveHeat> ListArchiveHeats(const std::string &root, std::string_view year, int month)
{
    std::vector<ArchiveHeat> heats;
    const std::string dir = root + ArchiveRelativePath(year, month, "");
    ForEachEntry(dir, [&](const fs::directory_entry &entry) {
        std::error_code ec;
        std::string name = NameOf(entry);
        if (!EndsWithBin(name) || !entry.is_regular_file(ec))
            return;
        std::string heat = name.substr(0, name.size() - 4);
        std::replace(heat.begin(), heat.end(), '_', '/');
        if (heat.find_first_not_of(' ') == std::string::npos)
            return;
        heats.push_back(ArchiveHeat{std::move(heat), std::move(name)});
    });
    SortDescendingPolish(heats, [](const ArchiveHeat &h) -> std::string_view { return h.shown; });
    return heats;
}

std::string ArchiveRelativePath(std::string_view year, int month, std::string_view fileName)
{
    char mm[16];
    std::snprintf(mm, sizeof mm, "%02d", month);
    std::string path(year);
    path += '/';
    path += mm;
    path += '/';
    path += fileName;
    return path;
}

const char *PolishMonthName(int month)
{
    static const char *const names[12] = {"Styczeń",  "Luty",        "Marzec",   "Kwiecień",
                                          "Maj",      "Czerwiec",    "Lipiec",   "Sierpień",
                                          "Wrzesień", "Październik", "Listopad", "Grudzień"};
    return month >= 1 && month <= 12 ? names[month - 1] : "";
}

bool HeatNumberOfFileName(std::string_view name, std::int64_t &number)
{
    while (name.size() > 4 && !(name[0] >= '1' && name[0] <= '9'))
        name.remove_prefix(1);
    if (name.empty() || name[0] < '0' || name[0] > '9')
        return false;
    std::int64_t value = 0;
    for (char c : name) {
        if (c < '0' || c > '9')
            break;
        value = Saturated(value, c - '0', false);
    }
    number = value;
    return true;
}

bool ParseHeatBound(std::string_view text, std::int64_t &value)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty() || !AllDigits(text))
        return false;
    std::int64_t v = 0;
    for (char c : text)
        v = Saturated(v, c - '0', negative);
    value = negative ? -v : v;
    return true;
}

int DaysInMonth(int month, int year)
{
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return year % 4 == 0 ? 29 : 28;
    default:
        return 31;
    }
}

bool IsValidSearchDate(const CalendarDate &d)
{
    return d.year >= 1970 && d.year <= 2037 && d.month >= 1 && d.month <= 12 && d.day >= 1 &&
           d.day <= DaysInMonth(d.month, d.year);
}

bool IsValidDateRange(const CalendarDate &from, const CalendarDate &to, const CalendarDate &today)
{
    return IsValidSearchDate(from) && IsValidSearchDate(to) && Compare(from, today) <= 0 &&
           Compare(to, today) <= 0 && Compare(to, from) >= 0;
}

std::int64_t LocalDayStart(const CalendarDate &date)
{
    return LocalTimeOf(date.day, date.month, date.year);
}

CalendarDate LocalDateOf(std::int64_t nanoseconds)
{
    const std::time_t seconds = static_cast<std::time_t>(nanoseconds / 1000000000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    return CalendarDate{tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900};
}

CalendarDate LocalToday()
{
    return LocalDateOf(static_cast<std::int64_t>(std::time(nullptr)) * 1000000000);
}

SearchOutcome SearchArchive(const std::string &root, const SearchCriteria &criteria,
                            const std::atomic<bool> &cancel, const SearchEvents &events)
{
    return Walker(root, criteria, cancel, events).Run();
}

long long CountPhraseLines(const std::function<long long(char *, std::size_t)> &read, std::string_view phrase,
                           std::size_t blockSize, const std::atomic<bool> &cancel)
{
    if (phrase.empty())
        return 0;
    // The last phrase-length-less-one bytes of a block are kept before the next one, so a phrase
    // straddling two reads is found once and nothing is found twice.
    const std::size_t keep = phrase.size() - 1;
    std::string window(keep + blockSize, '\0');
    std::size_t filled = 0;
    long long lineOfWindow = 0; // line feeds before window[0]
    long long lastMatchedLine = -1;
    long long lines = 0;
    const std::boyer_moore_horspool_searcher searcher(phrase.begin(), phrase.end());
    for (;;) {
        if (cancel.load(std::memory_order_relaxed))
            return -2;
        const long long got = read(window.data() + filled, blockSize);
        if (got < 0)
            return -1;
        if (got == 0)
            return lines;
        filled += static_cast<std::size_t>(got);
        const char *begin = window.data();
        const char *end = begin + filled;
        const char *counted = begin;
        long long line = lineOfWindow;
        for (const char *at = begin;;) {
            const char *match = std::search(at, end, searcher);
            if (match == end)
                break;
            line += std::count(counted, match, '\n');
            counted = match;
            if (line != lastMatchedLine) {
                lastMatchedLine = line;
                ++lines;
            }
            at = match + 1;
        }
        const std::size_t carry = std::min(keep, filled);
        const char *carryFrom = end - carry;
        if (carryFrom >= counted)
            lineOfWindow = line + std::count(counted, carryFrom, '\n');
        else
            lineOfWindow = line - std::count(carryFrom, counted, '\n');
        std::copy(carryFrom, end, window.data());
        filled = carry;
    }
}

} // namespace hk240
