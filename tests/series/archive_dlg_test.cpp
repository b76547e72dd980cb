/*
 * Drives the archive window (CArchiveDlg) and the file search window (CFileSearchDlg) through
 * ScriptedMessages. ScriptedMessages runs a callback in place of each modal loop and records the
 * message boxes shown and the dialogs run. The fixture builds a per-test tree of year/month/heat
 * .bin files. The opener it hands to the windows records every path they ask to open and succeeds
 * only for files that exist, so deleting a file makes an open fail. Search tests either walk that
 * tree or inject a ScriptedWalk, which reports rows and errors and then ends, waits for cancel or
 * blocks. That lets them check what the window does while a search is running, when it is
 * cancelled or closed, and how rows and errors reach the user.
 */
#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/shell_texts.h"
#include "app/window_entries.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "series/archive_dlg.h"
#include "series/file_search_dlg.h"
#include "series/series_file.h"
#include "series/series_ids.h"

#include "support/dialog_test_support.h"

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

class ArchiveWindows : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test name is added to the process id so each test gets its own tree. root ends with
        // '/', because opened paths are compared as root plus the relative path.
        dir = fs::temp_directory_path() / ("hk240_archive_dlg_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        root = dir.string() + "/";
        // The windows receive these tables by pointer, so the fixture owns them for the whole
        // test.
        archiveKeys = LoadAcceleratorTable(ArchiveTable);
        searchKeys = LoadAcceleratorTable(FileSearchTable);
    }
    void TearDown() override { fs::remove_all(dir); }

    void File(const std::string &relative, const std::string &content = "HK12")
    {
        // Parent folders are created first, so any depth such as "2024/07/x.bin" can be written in
        // one call.
        const fs::path p = dir / relative;
        fs::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }

    // Records what would be opened; files that exist open.
    SeriesOpener Opener()
    {
        // The lambda captures this, so it must not outlive the fixture. Returning fs::exists lets
        // a test make an open fail by deleting the file after listing it.
        return [this](const std::string &path, QWidget *) {
            opened.push_back(path);
            return fs::exists(path);
        };
    }

    fs::path dir;
    std::string root;
    AcceleratorTable archiveKeys;
    AcceleratorTable searchKeys;
    ScriptedMessages script;
    std::vector<std::string> opened;
};

QStringList Texts(QListWidget *list)
{
    QStringList texts;
    for (int i = 0; i < list->count(); ++i)
        texts << list->item(i)->text();
    return texts;
}

QStringList Column(QTableWidget *table, int column)
{
    QStringList texts;
    // Missing cells give an empty string, so the list always has one entry per row and index
    // comparisons stay aligned.
    for (int r = 0; r < table->rowCount(); ++r)
        texts << (table->item(r, column) ? table->item(r, column)->text() : QString());
    return texts;
}

bool Enabled(QWidget *w, const char *name)
{
    return Child<QWidget>(w, name)->isEnabled();
}

TEST_F(ArchiveWindows, ArchiveListsShowsAndReportsAFailedOpen)
{
    // Besides real month folders the tree holds a five-digit year, a non-numeric name, a
    // three-digit name, a one-digit month and month 13. The expected lists show which of these the
    // window accepts: years 2024, 2023 and 10000 in that order, and only months 12 and 07 under
    // 2024.
    for (const char *d : {"2023/02", "10000", "abc", "123", "2024/7", "2024/13"})
        fs::create_directories(dir / d);
    File("2024/12/1.bin");
    File("2024/07/12_AB.bin");
    File("2024/07/" + Utf8ToCp1250("Ćma") + ".bin");

    script.OnDialog<CArchiveDlg>([&](ModalDialog &d) {
        auto *years = Child<QListWidget>(&d, "years");
        auto *months = Child<QListWidget>(&d, "months");
        auto *heats = Child<QListWidget>(&d, "heats");
        EXPECT_EQ(Texts(years), (QStringList{"2024", "2023", "10000"}));
        EXPECT_EQ(Texts(months), (QStringList{QStringLiteral("Grudzień"), QStringLiteral("Lipiec")}));
        // The newest month is current at start, so the heats of 2024/12 show; 12_AB.bin is listed
        // as "12/AB" and the CP1250 name as decoded text.
        EXPECT_EQ(Texts(heats), QStringList{"1"});
        EXPECT_FALSE(Enabled(&d, "show")); // nothing chosen in the heat list yet

        months->setCurrentRow(1);
        EXPECT_EQ(Texts(heats), (QStringList{QStringLiteral("Ćma"), QStringLiteral("12/AB")}));
        // W with no heat chosen opens nothing. After a choice, Shift+W opens as well, and the path
        // passed is root plus the relative file.
        PressKey(heats, Qt::Key_W);
        EXPECT_TRUE(opened.empty());
        heats->setCurrentRow(1);
        EXPECT_TRUE(Enabled(&d, "show"));
        PressKey(heats, Qt::Key_W, Qt::ShiftModifier);
        EXPECT_EQ(opened, std::vector<std::string>{root + "2024/07/12_AB.bin"});
        EXPECT_TRUE(script.shown.empty());

        // Deleting the chosen file makes the opener fail, and the error box names the path
        // relative to root.
        fs::remove(dir / "2024/07/12_AB.bin");
        d.RunCommand(cmd::ArchiveShow);
        EXPECT_EQ(script.LastText(), QStringLiteral("Błąd odczytu pliku\n2024/07/12_AB.bin"));
        EXPECT_EQ(script.shown.back().icon, MessageIcon::Error);
        EXPECT_EQ(script.shown.back().title, QStringLiteral("Archiwum"));

        // Another year: months refilled, heats cleared, nothing to show.
        years->setCurrentRow(1);
        EXPECT_EQ(Texts(months), QStringList{"Luty"});
        EXPECT_TRUE(Texts(heats).isEmpty());
        EXPECT_FALSE(Enabled(&d, "show"));

        // S opens the search window from the archive, and the script answers it at once; Escape
        // then ends the archive with IdCancel.
        PressKey(years, Qt::Key_S);
        EXPECT_EQ(script.dialogsRun.back(), QStringLiteral("CFileSearchDlg"));
        PressKey(years, Qt::Key_Escape);
        return d.result();
    });
    CArchiveDlg archive(nullptr, &archiveKeys, &searchKeys, root, Opener());
    EXPECT_EQ(archive.DoModal(), IdCancel);
}

TEST_F(ArchiveWindows, ListsTakenByKeyboardStartAtTheirFirstItem)
{
    File("2024/07/A1.bin");
    File("2024/05/B1.bin");
    File("2024/05/B2.bin");
    script.OnDialog<CArchiveDlg>([&](ModalDialog &d) {
        // The window is shown and made active so setFocus really gives a list keyboard focus;
        // tabInto waits because focus arrives through the event loop.
        d.show();
        QApplication::setActiveWindow(&d);
        auto *months = Child<QListWidget>(&d, "months");
        auto *heats = Child<QListWidget>(&d, "heats");
        auto tabInto = [](QListWidget *list) {
            list->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(WaitFor([&] { return list->hasFocus(); }));
        };
        // One heat number: the focus alone chooses it.
        EXPECT_EQ(Texts(heats), QStringList{"A1"});
        EXPECT_FALSE(Enabled(&d, "show"));
        tabInto(heats);
        EXPECT_TRUE(heats->item(0)->isSelected());
        EXPECT_TRUE(Enabled(&d, "show"));

        tabInto(months);
        PressKey(months, Qt::Key_Down);
        EXPECT_EQ(months->currentItem()->text(), QStringLiteral("Maj"));
        // Heats of May list B2 before B1. Tabbing in selects row 0, Down moves to B1, and W opens
        // it.
        EXPECT_EQ(Texts(heats), (QStringList{"B2", "B1"}));
        tabInto(heats);
        EXPECT_EQ(heats->currentRow(), 0);
        EXPECT_TRUE(heats->item(0)->isSelected()); // Down then goes on to the second
        PressKey(heats, Qt::Key_Down);
        EXPECT_EQ(heats->currentRow(), 1);
        EXPECT_TRUE(heats->item(1)->isSelected());
        PressKey(heats, Qt::Key_W);
        EXPECT_EQ(opened, std::vector<std::string>{root + "2024/05/B1.bin"});
        d.hide();
        return IdCancel;
    });
    CArchiveDlg archive(nullptr, &archiveKeys, &searchKeys, root, Opener());
    archive.DoModal();
}

TEST_F(ArchiveWindows, EntryLoadsTheChosenSeriesIntoTheCurrentOne)
{
    // RunArchiveWindow loads the chosen series into state.series. SaveSeries returning 0 is taken
    // as a successful save of the file the archive will list.
    AppState state;
    LoadAcceleratorTables(state.acceleratorTables);
    state.workingDirectory = root;
    auto stored = std::make_unique<SeriesData>();
    SetText(stored->heatNumber, "12/AB");
    SetText(stored->testDate, "2024-07-01");
    fs::create_directories(dir / "2024/07");
    SetText(stored->filePath, root + "2024/07/12_AB.bin");
    ASSERT_EQ(SaveSeries(*stored, false), 0);

    // Two scripted runs are queued, one for each RunArchiveWindow call below; each selects the
    // only heat, opens it with W and leaves with Escape.
    for (int run = 0; run < 2; ++run) {
        script.OnDialog<CArchiveDlg>([&](ModalDialog &d) {
            Child<QListWidget>(&d, "heats")->setCurrentRow(0);
            PressKey(&d, Qt::Key_W);
            PressKey(&d, Qt::Key_Escape);
            return d.result();
        });
    }
    RunArchiveWindow(state, nullptr);
    EXPECT_STREQ(state.series.heatNumber, "12/AB");
    // isNew is 0 after loading, since the series now comes from a file.
    EXPECT_EQ(state.series.isNew, 0);
    EXPECT_STREQ(state.series.filePath, (root + "2024/07/12_AB.bin").c_str());

    // Started in the working directory, the path has the form the series was saved under.
    const fs::path old = fs::current_path();
    // From inside the working directory the loaded filePath is "./2024/07/12_AB.bin", the relative
    // form, rather than the absolute root path of the first run. ResetSeries clears the first load
    // so these checks see only the second.
    fs::current_path(dir);
    ResetSeries(state.series, "");
    RunArchiveWindow(state, nullptr);
    fs::current_path(old);
    EXPECT_STREQ(state.series.filePath, "./2024/07/12_AB.bin");
    EXPECT_STREQ(state.series.heatNumber, "12/AB");
    EXPECT_TRUE(script.shown.empty());
}

class SearchWindow : public ArchiveWindows
{
protected:
    // Runs the search window; `work` acts in it.
    void Run(const std::function<void(CFileSearchDlg &)> &work, CFileSearchDlg *dialog = nullptr)
    {
        // The callback stands in for the modal loop, and the dialog's result after the work
        // becomes DoModal's return.
        script.OnDialog<CFileSearchDlg>([&](ModalDialog &d) {
            work(static_cast<CFileSearchDlg &>(d));
            return d.result();
        });
        // A caller that passes its own dialog, one built with a ScriptedWalk, keeps it alive after
        // Run returns, for example until the walk is released. Otherwise the window searches root
        // with its default walk.
        if (dialog) {
            dialog->DoModal();
            return;
        }
        CFileSearchDlg search(nullptr, &searchKeys, root, Opener());
        search.DoModal();
    }
};

bool SearchDone(CFileSearchDlg &d)
{
    // True once the search has stopped within WaitFor's wait; false if it is still searching.
    return WaitFor([&] { return !d.Searching(); });
}

TEST_F(SearchWindow, HeatNumberSearchListsHitsWithTheirNumbersAndOpensOne)
{
    // Of these names only 015, 15A and A15 are expected to count as heat 15 in the range 10 to 20,
    // while 0 and x stay out. Rows come in path order with 2023 first.
    for (const char *f :
         {"2024/01/15A.bin", "2024/01/A15.bin", "2023/05/015.bin", "2023/05/0.bin", "2023/05/x.bin"})
        File(f);
    Run([&](CFileSearchDlg &d) {
        auto *results = Child<QTableWidget>(&d, "results");
        EXPECT_EQ(results->horizontalHeaderItem(0)->text(), QStringLiteral("Nazwa pliku"));
        EXPECT_EQ(results->horizontalHeaderItem(1)->text(), QStringLiteral("Numer wytopu"));
        EXPECT_EQ(results->columnWidth(0), 500);
        EXPECT_FALSE(Enabled(&d, "phrase"));

        // F3 with no row selected shows a prompt under the main caption instead of opening.
        PressKey(&d, Qt::Key_F3);
        EXPECT_EQ(script.LastText(), QStringLiteral("Proszę najpierw zaznaczyć element na liście."));
        EXPECT_EQ(script.shown.back().title, QString::fromUtf8(MainCaption));

        SetField(&d, "heatFrom", QStringLiteral("10"));
        SetField(&d, "heatTo", QStringLiteral("20"));
        PressKey(&d, Qt::Key_F12);
        ASSERT_TRUE(SearchDone(d));
        EXPECT_EQ(Column(results, 0), (QStringList{"2023/05/015.bin", "2024/01/15A.bin", "2024/01/A15.bin"}));
        EXPECT_EQ(Column(results, 1), (QStringList{"15", "15", "15"}));
        EXPECT_EQ(Child<QPushButton>(&d, "start")->text(), QStringLiteral("Szukaj <F12>"));
        EXPECT_TRUE(Child<QLabel>(&d, "status")->text().isEmpty());

        results->selectRow(1);
        PressKey(&d, Qt::Key_F3);
        EXPECT_EQ(opened, std::vector<std::string>{root + "2024/01/15A.bin"});
        // The second F3 targets the deleted file, and the opener's failure gives the read-error
        // box.
        fs::remove(dir / "2024/01/15A.bin");
        PressKey(&d, Qt::Key_F3);
        EXPECT_EQ(script.LastText(), QStringLiteral("Błąd odczytu pliku\n"));

        // Another criterion clears the list and changes the columns.
        Child<QRadioButton>(&d, "byPhrase")->setChecked(true);
        EXPECT_EQ(results->rowCount(), 0);
        EXPECT_EQ(results->columnCount(), 1);
        EXPECT_EQ(results->columnWidth(0), 650);
        EXPECT_TRUE(Enabled(&d, "phrase"));
        EXPECT_FALSE(Enabled(&d, "heatFrom"));
        PressKey(&d, Qt::Key_Escape);
    });
}

TEST_F(SearchWindow, InputErrorsRefuseTheSearch)
{
    File("2024/01/15.bin");
    Run([&](CFileSearchDlg &d) {
        struct Case
        {
            const char *option;
            std::function<void()> set;
            QString message;
        } cases[] = {
            {"byHeat", [&] { SetField(&d, "heatFrom", "-1"); },
             QStringLiteral("Numer protokołu poza zakresem !!!")},
            {"byHeat", [&] { SetField(&d, "heatFrom", "1,5"); },
             QStringLiteral("Numer protokołu poza zakresem !!!")},
            {"byPhrase", [&] { SetField(&d, "phrase", ""); }, QStringLiteral("Puste pole edycyjne !!!")},
            {"byCreation",
             [&] {
                 Child<QSpinBox>(&d, "fromYear")->setValue(2030);
                 Child<QSpinBox>(&d, "toYear")->setValue(2030);
             },
             QStringLiteral("Nieprawidłowa data !!!")},
            {"byModification",
             [&] {
                 Child<QSpinBox>(&d, "fromYear")->setValue(2024);
                 Child<QSpinBox>(&d, "toYear")->setValue(2023);
             },
             QStringLiteral("Nieprawidłowa data !!!")},
        };
        // For each bad input F12 must not start a search and must show exactly one message. The
        // cases are a negative heat, a decimal "1,5", an empty phrase, a 2030-to-2030 creation
        // range and a from-year after the to-year.
        for (const Case &c : cases) {
            Child<QRadioButton>(&d, c.option)->setChecked(true);
            c.set();
            const size_t shown = script.shown.size();
            PressKey(&d, Qt::Key_F12);
            EXPECT_FALSE(d.Searching()) << c.option;
            ASSERT_EQ(script.shown.size(), shown + 1) << c.option;
            EXPECT_EQ(script.LastText(), c.message) << c.option;
        }
        PressKey(&d, Qt::Key_Escape);
    });
}

TEST_F(SearchWindow, DaySpinsFollowMonthAndYear)
{
    Run([&](CFileSearchDlg &d) {
        auto *day = Child<QSpinBox>(&d, "fromDay");
        auto *month = Child<QSpinBox>(&d, "fromMonth");
        auto *year = Child<QSpinBox>(&d, "fromYear");
        // 31 January moved to February 2024 clamps to 29 (a leap year), then to 28 when the year
        // becomes 2023; April's maximum is 30.
        year->setValue(2024);
        month->setValue(1);
        day->setValue(31);
        month->setValue(2);
        EXPECT_EQ(day->value(), 29);
        year->setValue(2023);
        EXPECT_EQ(day->value(), 28);
        month->setValue(4);
        EXPECT_EQ(day->maximum(), 30);
        PressKey(&d, Qt::Key_Escape);
    });
}

TEST_F(SearchWindow, TodayToTodayFindsTodaysFiles)
{
    File("2024/01/new.bin");
    Run([&](CFileSearchDlg &d) {
        Child<QRadioButton>(&d, "byModification")->setChecked(true);
        auto *results = Child<QTableWidget>(&d, "results");
        EXPECT_EQ(results->horizontalHeaderItem(1)->text(), QStringLiteral("Zmodyfikowany"));
        // No dates are touched, so the default modification range is today to today. The file just
        // written is found, and its date shows as dd/mm/yyyy both in the column and in the status
        // line.
        PressKey(&d, Qt::Key_F12);
        ASSERT_TRUE(SearchDone(d));
        const CalendarDate today = LocalToday();
        const QString date = QString::asprintf("%02d/%02d/%d", today.day, today.month, today.year);
        EXPECT_EQ(Column(results, 0), QStringList{"2024/01/new.bin"});
        EXPECT_EQ(Column(results, 1), QStringList{date});
        EXPECT_EQ(Child<QLabel>(&d, "status")->text(),
                  QStringLiteral("Pliki zmodyfikowane od: ") + date + QStringLiteral("   do: ") + date);
        PressKey(&d, Qt::Key_Escape);
    });
}

// A walk in the window's place: reports its rows and errors, then, if asked, waits for the cancel
// flag as a long search would, or for a release that only the test gives, as a walk stuck in a call
// that does not return.
struct ScriptedWalk
{
    // End returns at once; WaitForCancel polls the cancel flag; WaitForRelease ignores cancel and
    // waits only for the test's release.
    enum class Then { End, WaitForCancel, WaitForRelease };
    // Shared through shared_ptr by the test and every copy of the walk, so the walk can still
    // write to it after the ScriptedWalk or the window is gone.
    struct State
    {
        std::atomic<bool> sawCancel{false};
        std::atomic<bool> release{false};
        std::atomic<bool> ended{false};
    };
    int hits = 1;
    int fileErrors = 0;
    int folderErrors = 0;
    Then then = Then::WaitForCancel;
    std::shared_ptr<State> state = std::make_shared<State>();

    FileSearch::Walk Walk() const
    {
        // *this is captured by value, so hits, error counts and then are fixed when Walk() is
        // called; only state stays shared. Hits stop early once cancel is set, while the error
        // reports always run in full.
        return [*this](const std::string &, const SearchCriteria &, const std::atomic<bool> &cancel,
                       const SearchEvents &events) {
            for (int i = 0; i < hits && !cancel.load(); ++i)
                events.hit(SearchHit{"2024/01/" + std::to_string(i) + ".bin", i, 0});
            for (int i = 0; i < fileErrors; ++i)
                events.fileError("2024/02/" + std::to_string(i) + ".bin", EACCES);
            for (int i = 0; i < folderErrors; ++i)
                events.folderError("2024/0" + std::to_string(3 + i) + "/", EACCES);
            while (then != Then::End &&
                   !(then == Then::WaitForCancel ? cancel.load() : state->release.load()))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            // sawCancel records whether cancel was set when the walk finished waiting; ended is
            // set last so Release knows the walk is done.
            state->sawCancel = cancel.load();
            state->ended = true;
            SearchOutcome o;
            o.cancelled = cancel.load();
            return o;
        };
    }
    // The walk's thread may outlive the window; the test waits for it before its state goes.
    void Release() const
    {
        // Release waits until ended, so it must be called only for a walk that was actually
        // started.
        state->release = true;
        while (!state->ended)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
};

// Each case starts a search that reports one row and then waits for cancel. While it runs, F3
// opens nothing and the listed controls are disabled. F12 and Esc cancel but keep the window open;
// closing cancels and closes it with IdCancel. The row found before cancelling stays in the list.
TEST_F(SearchWindow, WhileSearchingOnlyCancellingActs)
{
    struct Case
    {
        const char *how;
        std::function<void(CFileSearchDlg &)> cancel;
        bool closes;
    } cases[] = {
        {"F12", [](CFileSearchDlg &d) { PressKey(&d, Qt::Key_F12); }, false},
        {"Esc", [](CFileSearchDlg &d) { PressKey(&d, Qt::Key_Escape); }, false},
        {"close", [](CFileSearchDlg &d) { d.close(); }, true},
    };
    for (const Case &c : cases) {
        const ScriptedWalk walk;
        // The dialog is built outside Run so it lives until after walk.Release, and its walk
        // thread has ended before the next case.
        CFileSearchDlg search(nullptr, &searchKeys, root, Opener(), walk.Walk());
        Run(
            [&](CFileSearchDlg &d) {
                d.show();
                PressKey(&d, Qt::Key_F12);
                ASSERT_TRUE(d.Searching()) << c.how;
                auto *results = Child<QTableWidget>(&d, "results");
                EXPECT_TRUE(WaitFor([&] { return results->rowCount() == 1; })) << c.how;
                EXPECT_EQ(Child<QPushButton>(&d, "start")->text(), QStringLiteral("Anuluj <Esc>"));
                for (const char *name : {"open", "back", "byPhrase", "heatFrom"})
                    EXPECT_FALSE(Enabled(&d, name)) << c.how << " " << name;
                results->selectRow(0);
                PressKey(&d, Qt::Key_F3);
                EXPECT_TRUE(opened.empty()) << c.how;

                c.cancel(d);
                EXPECT_TRUE(SearchDone(d)) << c.how;
                // Closing lets go of the walk rather than wait for it, so it may notice a moment later.
                EXPECT_TRUE(WaitFor([&] { return walk.state->sawCancel.load(); })) << c.how;
                EXPECT_EQ(results->rowCount(), 1) << c.how;
                EXPECT_EQ(d.result() == IdCancel, c.closes) << c.how;
                if (!c.closes) {
                    EXPECT_TRUE(Enabled(&d, "open")) << c.how;
                    EXPECT_EQ(Child<QPushButton>(&d, "start")->text(), QStringLiteral("Szukaj <F12>"));
                    PressKey(&d, Qt::Key_Escape);
                    EXPECT_EQ(d.result(), IdCancel) << c.how;
                }
            },
            &search);
        walk.Release();
    }
}

// The walk ignores cancel and waits only for a release. Closing the window must return without
// waiting on it, so release is still false after Run. The net thread releases the walk after at
// least 5000 sleeps of 1 ms, so a window that does wait lets the test fail instead of hanging.
TEST_F(SearchWindow, ClosingNeverWaitsForAWalkThatDoesNotAnswer)
{
    ScriptedWalk walk;
    walk.then = ScriptedWalk::Then::WaitForRelease;
    // Only a safety net, so that a window that does wait is released and the test reports it.
    std::thread net([state = walk.state] {
        for (int i = 0; i < 5000 && !state->release; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        state->release = true;
    });
    bool releasedBeforeClosed = true;
    {
        CFileSearchDlg search(nullptr, &searchKeys, root, Opener(), walk.Walk());
        Run(
            [&](CFileSearchDlg &d) {
                d.show();
                PressKey(&d, Qt::Key_F12);
                PressKey(&d, Qt::Key_F12); // "Anuluj": the walk does not answer
                d.close();
                EXPECT_FALSE(d.Searching());
                EXPECT_EQ(d.result(), IdCancel);
            },
            &search);
        // Read after the window has closed; true here would mean Run only returned once the net
        // thread released the walk.
        releasedBeforeClosed = walk.state->release;
    }
    EXPECT_FALSE(releasedBeforeClosed);
    // The walk is released and waited for before net is joined, so no thread is left touching
    // state.
    walk.Release();
    net.join();
}

TEST_F(SearchWindow, ManyRowsArriveInBatchesAndCancelDropsTheQueuedOnes)
{
    ScriptedWalk walk;
    // 100000 hits arrive far faster than the window shows them. The first batch holds at most
    // RowsPerTick rows, and after cancelling the row count stays at that first batch, so queued
    // hits are dropped.
    walk.hits = 100000;
    CFileSearchDlg search(nullptr, &searchKeys, root, Opener(), walk.Walk());
    Run(
        [&](CFileSearchDlg &d) {
            PressKey(&d, Qt::Key_F12);
            auto *results = Child<QTableWidget>(&d, "results");
            ASSERT_TRUE(WaitFor([&] { return results->rowCount() > 0; }));
            const int first = results->rowCount();
            EXPECT_LE(first, CFileSearchDlg::RowsPerTick);
            PressKey(&d, Qt::Key_F12);
            ASSERT_TRUE(SearchDone(d));
            EXPECT_EQ(results->rowCount(), first);
            PressKey(&d, Qt::Key_Escape);
        },
        &search);
    walk.Release();
}

TEST_F(SearchWindow, AFileOfManyMatchingLinesEndsWithARowCountingTheRest)
{
    std::string lines;
    // A.bin holds 200000 matching lines and B.bin one. A gets PhraseRowsPerFile rows, then one row
    // counting the rest (200000 - PhraseRowsPerFile), then B's row, PhraseRowsPerFile + 2 rows in
    // all.
    for (int i = 0; i < 200000; ++i)
        lines += "S235\n";
    File("2024/01/A.bin", lines);
    File("2024/01/B.bin", "S235");
    Run([&](CFileSearchDlg &d) {
        Child<QRadioButton>(&d, "byPhrase")->setChecked(true);
        SetField(&d, "phrase", QStringLiteral("S235"));
        PressKey(&d, Qt::Key_F12);
        ASSERT_TRUE(SearchDone(d));
        const QStringList rows = Column(Child<QTableWidget>(&d, "results"), 0);
        ASSERT_EQ(rows.size(), PhraseRowsPerFile + 2);
        EXPECT_EQ(rows[PhraseRowsPerFile - 1], QStringLiteral("2024/01/A.bin"));
        EXPECT_EQ(
            rows[PhraseRowsPerFile],
            QStringLiteral("2024/01/A.bin (dalsze wiersze z frazą: %1)").arg(200000 - PhraseRowsPerFile));
        EXPECT_EQ(rows.back(), QStringLiteral("2024/01/B.bin"));
        // The counting row opens its file like the others.
        Child<QTableWidget>(&d, "results")->selectRow(static_cast<int>(PhraseRowsPerFile));
        PressKey(&d, Qt::Key_F3);
        EXPECT_EQ(opened, std::vector<std::string>{root + "2024/01/A.bin"});
        PressKey(&d, Qt::Key_Escape);
    });
}

// No errors give no message. One unreadable file gives one message naming it. 30 files and 2
// folders give that message, then a summary with both counts. A folder error alone gives only the
// summary. Messages are joined into one string so a mismatch prints them side by side.
TEST_F(SearchWindow, UnreadableFilesGiveOneMessageAndTheRestAreToldAtTheEnd)
{
    struct Case
    {
        int files, folders;
        QStringList messages;
    } cases[] = {
        {0, 0, {}},
        {1, 0, {QStringLiteral("Odmowa dostępu do pliku 2024/02/0.bin.")}},
        {30,
         2,
         {QStringLiteral("Odmowa dostępu do pliku 2024/02/0.bin."),
          QStringLiteral("Błąd odczytu plików !!!\nNieodczytane pliki: 30\nNieodczytane foldery: 2")}},
        {0, 1, {QStringLiteral("Błąd odczytu plików !!!\nNieodczytane pliki: 0\nNieodczytane foldery: 1")}},
    };
    for (const Case &c : cases) {
        ScriptedWalk walk;
        walk.hits = 0;
        walk.fileErrors = c.files;
        walk.folderErrors = c.folders;
        // With End the walk finishes right after reporting, so Release below returns at once.
        walk.then = ScriptedWalk::Then::End;
        CFileSearchDlg search(nullptr, &searchKeys, root, Opener(), walk.Walk());
        const size_t before = script.shown.size();
        Run(
            [&](CFileSearchDlg &d) {
                Child<QRadioButton>(&d, "byPhrase")->setChecked(true);
                SetField(&d, "phrase", QStringLiteral("S235"));
                PressKey(&d, Qt::Key_F12);
                ASSERT_TRUE(SearchDone(d));
                PressKey(&d, Qt::Key_Escape);
            },
            &search);
        QStringList shown;
        for (size_t i = before; i < script.shown.size(); ++i)
            shown << script.shown[i].text;
        EXPECT_EQ(shown.join(QStringLiteral(" | ")).toStdString(),
                  c.messages.join(QStringLiteral(" | ")).toStdString())
            << c.files << " " << c.folders;
        walk.Release();
    }
}

} // namespace
