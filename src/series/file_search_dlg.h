#pragma once

#include "series/archive.h"
#include "series/archive_dlg.h"

#include <QTimer>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

class QLabel;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QTableWidget;

namespace hk240 {

// "Wyszukiwanie plików": searches the tree below `root` on a worker thread; hits appear as they are
// found, and while a search runs only cancelling acts.
class CFileSearchDlg : public ModalDialog
{
    Q_OBJECT

public:
    CFileSearchDlg(QWidget *parent, const AcceleratorTable *keys, std::string root, SeriesOpener opener);
    ~CFileSearchDlg() override;

    bool Searching() const { return worker_.joinable(); }
    SearchCriterion Criterion() const { return criterion_; }

protected:
    void OnInitDialog() override;
    void OnCancel() override;
    void closeEvent(QCloseEvent *event) override;
    // The walk the worker runs; tests put a controllable one in its place.
    virtual SearchOutcome Walk(const std::string &root, const SearchCriteria &criteria,
                               const std::atomic<bool> &cancel, const SearchEvents &events);

private:
    struct Pending
    {
        std::vector<SearchHit> hits;
        std::vector<std::pair<std::string, int>> errors;
        std::string reading;
        bool readingChanged = false;
    };

    void SetCriterion(SearchCriterion criterion);
    void SetColumns();
    void EnableFields();
    void FollowMonth(QSpinBox *day, QSpinBox *month, QSpinBox *year);
    void OnStart();
    void OnOpen();
    void OpenRow(int row);
    bool TakeCriteria(SearchCriteria &criteria);
    void StartWorker(const SearchCriteria &criteria);
    void Drain();
    void Finish();
    void StopAndWait();

    std::string root_;
    SeriesOpener opener_;
    SearchCriterion criterion_ = SearchCriterion::HeatNumber;
    SearchCriteria running_;

    QRadioButton *byHeat_;
    QRadioButton *byPhrase_;
    QRadioButton *byCreation_;
    QRadioButton *byModification_;
    QLineEdit *heatFrom_;
    QLineEdit *heatTo_;
    QLineEdit *phrase_;
    QSpinBox *fromDay_;
    QSpinBox *fromMonth_;
    QSpinBox *fromYear_;
    QSpinBox *toDay_;
    QSpinBox *toMonth_;
    QSpinBox *toYear_;
    QTableWidget *results_;
    QLabel *status_;

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    std::atomic<bool> finished_{false};
    SearchOutcome outcome_;
    std::mutex mutex_;
    Pending pending_;
    QTimer drain_;
    bool inMessage_ = false;
};

} // namespace hk240
