/*
 * Keeps the catalogue in step with saved series files. After each save, FileSaved reindexes that
 * file through UpdateFile. A failure is only passed to the Report callback, because the save
 * itself has already happened. StartCatalogueListener opens the catalogue, registers the listener
 * with the saved-file listeners and returns it.
 */
#include "catalogue/catalogue_listener.h"

namespace hk240 {

CatalogueListener::CatalogueListener(std::unique_ptr<Catalogue> catalogue, Report report)
    : catalogue_(std::move(catalogue)), report_(std::move(report))
{
}

void CatalogueListener::FileSaved(const std::string &path, const FileChange &) noexcept
{
    // noexcept, so every exception ends here, including one thrown by the report callback itself.
    try {
        catalogue_->UpdateFile(path);
        return;
    } catch (const std::exception &e) {
        if (!report_)
            return;
        try {
            report_(std::string(e.what()) +
                    " (the series file is saved; hk240-tool index brings the catalogue up to date)");
        } catch (...) {
        }
    } catch (...) {
    }
}

std::unique_ptr<CatalogueListener> StartCatalogueListener(const DataPaths &paths,
                                                          SavedFileListeners &listeners,
                                                          const CatalogueListener::Report &report,
                                                          const std::string &database)
{
    try {
        auto listener = std::make_unique<CatalogueListener>(
            OpenCatalogue(FindCatalogueLocation(paths, database), paths), report);
        listeners.Add(*listener);
        return listener;
    } catch (const std::exception &e) {
        if (report)
            report(std::string(e.what()) + " (the series files are saved without the catalogue)");
        // When the catalogue cannot be opened, nothing is registered and saves go on without it.
        return nullptr;
    }
}

} // namespace hk240
