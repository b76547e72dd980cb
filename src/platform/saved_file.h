#pragma once

#include <string>
#include <vector>

namespace hk240 {

// What a save changed, as the user did it: told to the listeners (journal, catalogue) after the file is
// safely in place. Plain texts, so the layers that keep records need not know the file's types.
struct ChangedField {
    std::string field;
    std::string before;
    std::string after;
};

struct FileChange {
    std::string action;     // "specimen accepted", "data edited", ...; empty: a save with no named action
    std::string parameters; // the action's settings, when it has any
    std::vector<ChangedField> fields;
};

// Hears of every data file written through DataPaths. Called only after the new file was renamed into
// place; a listener reports its own failures and never undoes or fails the save.
class SavedFileListener {
  public:
    virtual ~SavedFileListener() = default;
    // `path` as opened (resolved against the working directory).
    virtual void FileSaved(const std::string &path, const FileChange &change) noexcept = 0;
};

// Several listeners behind one pointer, told in the order added.
class SavedFileListeners final : public SavedFileListener {
  public:
    void Add(SavedFileListener &listener) { listeners_.push_back(&listener); }
    void FileSaved(const std::string &path, const FileChange &change) noexcept override
    {
        for (SavedFileListener *listener : listeners_)
            listener->FileSaved(path, change);
    }

  private:
    std::vector<SavedFileListener *> listeners_;
};

} // namespace hk240
