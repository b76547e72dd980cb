/*
 * Carries out the protect-alter-save sequence for a series loaded from a file, and turns each
 * outcome into text. ProtectAlterSave snapshots the listed specimens before anything is written.
 * It then has CopySeriesFile keep the original in its companion, runs the caller's alteration,
 * appends the changed specimen fields to the FileChange and saves. A refusal, a failed save or an
 * exception restores the snapshots and unlinks a companion this call made. The two text functions
 * map each outcome to a log line or a window message, where "%1" becomes the file's base name.
 */
#include "series/series_alteration.h"

#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/series_changes.h"
#include "series/series_file.h"
#include "series/series_texts.h"

#include <cerrno>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace hk240 {

namespace {

// Only a regular file of its own keeps data: a directory keeps nothing, and a symbolic link to the
// original would follow the original into the save.
bool KeepsOriginal(const std::string &companion)
{
    // lstat rather than stat, so a symbolic link is judged as a link and not by its target. A
    // failed call, such as for a missing companion, also counts as keeping nothing.
    struct stat st
    {
    };
    return ::lstat(companion.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Only the first "%1" is replaced, with the base name converted from code page 1250 to UTF-8. A
// text without "%1" comes back unchanged.
std::string WithName(const char *text, std::string_view filePath)
{
    std::string out(text);
    const size_t at = out.find("%1");
    if (at != std::string::npos)
        out.replace(at, 2, Cp1250ToUtf8(SeriesFileBaseName(filePath)));
    return out;
}

} // namespace

bool IsSaved(SeriesAlteration result)
{
    return result == SeriesAlteration::SavedCompanionMade || result == SeriesAlteration::SavedCompanionKept;
}

// The switch names every enumerator, so the trailing empty string is reached only by a value cast
// from outside the enum.
const char *SeriesAlterationText(SeriesAlteration result)
{
    switch (result) {
    case SeriesAlteration::SavedCompanionMade:
        return "saved; the original is kept in the companion file made now";
    case SeriesAlteration::SavedCompanionKept:
        return "saved; the companion file from an earlier alteration keeps the original";
    case SeriesAlteration::IsCompanion:
        return "refused: this companion file keeps the original, unaltered series; copy it under another "
               "name to work on it";
    case SeriesAlteration::NotFromFile:
        return "refused: the series was not loaded from a file";
    case SeriesAlteration::CompanionFailed:
        return "refused: cannot keep the original in its companion file";
    case SeriesAlteration::NotAltered:
        return "nothing altered";
    case SeriesAlteration::SaveFailed:
        return "cannot write the series file; nothing was changed";
    }
    return "";
}

// A failed save joins two texts, the write error followed by the note that the series is
// unchanged. SavedCompanionKept and NotAltered fall through to the empty string.
std::string SeriesAlterationMessage(SeriesAlteration result, std::string_view filePath)
{
    switch (result) {
    case SeriesAlteration::SavedCompanionMade:
        return WithName(CompanionCreatedText, filePath);
    case SeriesAlteration::IsCompanion:
        return WithName(CompanionAccessText, filePath);
    case SeriesAlteration::NotFromFile:
        return SeriesReadErrorText;
    case SeriesAlteration::CompanionFailed:
        return WithName(CompanionNotMadeText, filePath);
    case SeriesAlteration::SaveFailed:
        return std::string(SeriesSaveErrorText) + SeriesUnchangedText;
    case SeriesAlteration::SavedCompanionKept:
    case SeriesAlteration::NotAltered:
        break;
    }
    return {};
}

// The path is the one SaveSeries writes to. A companion path gets the refusal naming the file, and
// every other path gets the general write error.
std::string SeriesSaveFailureMessage(const SeriesData &series)
{
    const std::string path = SeriesSavePath(series);
    return IsCompanionFile(path) ? WithName(CompanionSaveRefusedText, path) : SeriesSaveErrorText;
}

SeriesAlteration ProtectAlterSave(SeriesData &series, const std::vector<int> &samples,
                                  const std::function<bool(SeriesData &)> &alter, const DataPaths &paths,
                                  const FileChange &change)
{
    // Every index is checked before any copy or file work, so one bad slot ends the call with
    // nothing touched.
    for (int index : samples)
        if (index < 0 || index >= MaxSamplesPerSeries)
            return SeriesAlteration::NotAltered;
    // Taken before anything is written, so that running out of memory leaves no trace.
    std::vector<std::unique_ptr<SampleRecord>> before;
    // Snapshots sit behind unique_ptr because SampleRecord's move operations are deleted.
    // AssignSample copies all five curve arrays in full.
    before.reserve(samples.size());
    for (int index : samples) {
        before.push_back(std::make_unique<SampleRecord>());
        AssignSample(*before.back(), series.samples[index]);
    }
    // Resolved before the copy so that undo can unlink a companion made now, and KeepsOriginal can
    // inspect one left by an earlier alteration.
    const std::string companion = paths.Resolve(CompanionFilePath(GetText(series.filePath)));
    bool made = false;
    switch (CopySeriesFile(series, true, paths)) {
    case SeriesCopied:
        made = true;
        break;
    case SeriesIsCompanion:
        return SeriesAlteration::IsCompanion;
    case SeriesHasNoFile:
        return SeriesAlteration::NotFromFile;
    case SeriesCopyFailed:
        // A failed copy is tolerated only when a regular companion file already exists. `made`
        // then stays false, and a successful save reports SavedCompanionKept.
        if (!KeepsOriginal(companion))
            return SeriesAlteration::CompanionFailed;
        break;
    }
    // The original is unchanged then, and a companion made now would only mislead later alterations.
    const auto undo = [&] {
        // Restores by position, pairing samples[i] with before[i]. A slot listed twice is restored
        // twice from equal snapshots.
        for (size_t i = 0; i < samples.size(); ++i)
            AssignSample(series.samples[samples[i]], *before[i]);
        if (made)
            ::unlink(companion.c_str());
    };
    try {
        if (!alter(series)) {
            undo();
            return SeriesAlteration::NotAltered;
        }
        // The caller's change is copied, so the specimen differences are added to this save's
        // record only.
        FileChange told = change;
        for (size_t i = 0; i < samples.size(); ++i)
            DiffSampleFields(told.fields, samples[i], *before[i], series.samples[samples[i]]);
        // Cleared so that the errno read after a failed save comes from the save and not from an
        // earlier call.
        errno = 0;
        if (SaveSeries(series, false, paths, told) != 0) {
            // The caller names the system's reason for the failed save, not one of the undo.
            const int reason = errno;
            undo();
            errno = reason;
            return SeriesAlteration::SaveFailed;
        }
    } catch (...) {
        undo();
        throw;
    }
    // `made` is set only when CopySeriesFile reported SeriesCopied in this call.
    return made ? SeriesAlteration::SavedCompanionMade : SeriesAlteration::SavedCompanionKept;
}

} // namespace hk240
