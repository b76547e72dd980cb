#pragma once

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_location.h"
#include "platform/saved_file.h"

#include <functional>
#include <memory>
#include <string>

namespace hk240 {

// Keeps the catalogue in step with every series file saved: the saved file is read again and its rows
// replaced in one transaction. A failure never fails the save; it goes to `report` (a text naming the
// catalogue) and the next index repairs the rows.
class CatalogueListener final : public SavedFileListener
{
public:
    using Report = std::function<void(const std::string &message)>;
    CatalogueListener(std::unique_ptr<Catalogue> catalogue, Report report);

    void FileSaved(const std::string &path, const FileChange &change) noexcept override;
    Catalogue &Target() { return *catalogue_; }

private:
    std::unique_ptr<Catalogue> catalogue_;
    Report report_;
};

// Opens the catalogue of `paths` (or of `database`) and adds a listener for it to `listeners`. When the
// catalogue cannot be opened, `report` hears why once and the saves go on without it (nullptr).
std::unique_ptr<CatalogueListener> StartCatalogueListener(const DataPaths &paths,
                                                          SavedFileListeners &listeners,
                                                          const CatalogueListener::Report &report,
                                                          const std::string &database = {});

} // namespace hk240
