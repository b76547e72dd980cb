#pragma once

#include "platform/modal_dialog.h"

#include <functional>
#include <string>

class QListWidget;
class QWidget;

namespace hk240 {

// Loads the series file at `path` into the current series and shows it from `from`; false when the
// file could not be loaded (nothing was shown then).
using SeriesOpener = std::function<bool(const std::string &path, QWidget *from)>;

// "Archiwum": the stored series by year, month and heat number below `root` (ends with "/").
class CArchiveDlg : public ModalDialog
{
    Q_OBJECT

public:
    CArchiveDlg(QWidget *parent, const AcceleratorTable *keys, const AcceleratorTable *searchKeys,
                std::string root, SeriesOpener opener);

protected:
    void OnInitDialog() override;

private:
    void FillMonths();
    void FillHeats();
    void UpdateShow();
    void OnShow();
    void OnSearch();

    const AcceleratorTable *searchKeys_;
    std::string root_;
    SeriesOpener opener_;
    QListWidget *years_;
    QListWidget *months_;
    QListWidget *heats_;
};

} // namespace hk240
