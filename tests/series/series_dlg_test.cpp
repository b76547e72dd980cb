/*
 * Drives CSeriesDlg, the window that lists a series' specimen results, through its widgets and
 * keys, and checks what it shows, what it calls out to and what it leaves on disk. The
 * SeriesWindow fixture gives each test its own directory and replaces every outward call of the
 * window with a lambda that records its arguments and returns an answer the test can set. Run
 * registers the test's work with the ScriptedMessages script, which runs it while the modal window
 * is open. Message-box answers must be queued with script.Answer before Run.
 */
#include "series/series_dlg.h"

#include "app/accelerator_tables.h"
#include "platform/qt_text.h"
#include "reports/text_protocol.h"
#include "series/description_edit_widget.h"
#include "series/sample_entry.h"
#include "series/series_file.h"
#include "series_window_fixture.h"

#include "support/dialog_test_support.h"
#include "support/screenshot.h"

#include <QAbstractTextDocumentLayout>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

// gtest builds a new fixture object for every test, so the recorders and answers below start from
// their initial values each time.
class SeriesWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory name joins the process id and the test's name, so parallel runs and
        // separate tests never share files; remove_all first clears whatever an aborted earlier
        // run left there.
        dir = fs::temp_directory_path() / ("hk240_series_dlg_" + std::to_string(::getpid()) + "_" +
                                           ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
        // Run passes a pointer to keys into the window, so the table must be loaded before any
        // test opens it.
        keys = LoadAcceleratorTable(SeriesTable);
        // Records the specimen index it was asked to chart; answering IdCancel stands for the
        // operator closing the chart.
        calls.sampleChart = [this](int index, QWidget *) {
            chartsRun.push_back(index);
            return IdCancel;
        };
        // Only counts the runs, so a test can tell whether a key or button reached the summary
        // chart at all.
        calls.summaryChart = [this](QWidget *) {
            ++summaryRuns;
            return IdCancel;
        };
        // Writes Time and Stress through the two reference arguments, which KeysRunTheirCommands
        // later sees as the unit labels s and MPa, and answers with settingsAnswer.
        calls.printSettings = [this](int &x, int &y, QWidget *) {
            ++settingsRuns;
            x = Time;
            y = Stress;
            return settingsAnswer;
        };
        // Keeps a copy of every options set sent to print; printResult is the status handed back,
        // and -2 makes the window show its print error box.
        calls.printReport = [this](const SeriesReportOptions &options, QWidget *) {
            printed.push_back(options);
            return printResult;
        };
        // As the window's entry connects it.
        calls.saveText = [this](const SeriesData &series) {
            // Writes into the per-test directory with a trailing slash, as Run's data paths do;
            // the string WriteTextProtocol returns goes into the message, and its being empty sets
            // the outcome's flag.
            const DataPaths paths{dir.string() + "/"};
            const std::string written = WriteTextProtocol(series, paths);
            return TextProtocolOutcome{TextProtocolResultMessage(paths.workingDirectory, written),
                                       written.empty()};
        };
    }
    // Removes the directory and everything the window or the test saved in it.
    void TearDown() override { fs::remove_all(dir); }

    // Full path of a file inside the per-test directory.
    std::string P(const std::string &name) const { return (dir / name).string(); }

    // Runs the window on `series`; `work` acts in it while it is open.
    int Run(SeriesData &series, const std::function<void(CSeriesDlg &)> &work)
    {
        // work is captured by reference, which holds because the script runs this callback inside
        // DoModal below, before Run returns; the callback hands back d.result() as it stands after
        // work.
        script.OnDialog<CSeriesDlg>([&](CSeriesDlg &d) {
            work(d);
            return d.result();
        });
        // The window gets series by reference, so whatever it changes is visible to the caller
        // after Run; its data paths point at the per-test directory.
        CSeriesDlg dlg(nullptr, series, &keys, DataPaths{dir.string() + "/"}, calls);
        return dlg.DoModal();
    }

    // A saved series of `count` specimens, the file's time set back so a rewrite shows.
    std::unique_ptr<SeriesData> SavedSeries(int count)
    {
        auto series = MakeSeries(count);
        SetText(series->filePath, P("s.bin"));
        // Saved with false, which keeps the save out of the recent-series list.
        EXPECT_EQ(SaveSeries(*series, false), 0);
        fs::last_write_time(P("s.bin"), fs::file_time_type::clock::now() - std::chrono::hours(48));
        return series;
    }

    static QString Cell(CSeriesDlg &d, int row, int column)
    {
        // Cells are named by 1-based row and column: row 1, column 12 is "cell1_12".
        return Child<QLineEdit>(&d, QStringLiteral("cell%1_%2").arg(row).arg(column).toLatin1())->text();
    }

    fs::path dir;
    AcceleratorTable keys;
    SeriesWindowCalls calls;
    ScriptedMessages script;
    std::vector<int> chartsRun;
    int summaryRuns = 0;
    int settingsRuns = 0;
    int settingsAnswer = IdOk;
    std::vector<SeriesReportOptions> printed;
    int printResult = 0;
};

TEST_F(SeriesWindow, OpensOnTheSeriesResults)
{
    auto series = MakeSeries(3);
    series->crossSectionShape = Rectangular;
    series->elongationChannel = 3; // the encoder hides E
    series->humidity = 45.26;
    SetText(series->material, "St3S");
    for (int k = 0; k < 3; ++k) {
        series->samples[k].dimension2 = 2.5;
        series->samples[k].modulusE = 205.3;
    }
    series->samples[0].forceP02 = 25.02;
    series->samples[0].stressP02 = 318.6;
    // Leaving specimen 2 out of the report unchecks its box and leaves it out of the maxima
    // checked below.
    series->samples[1].inReport = 0;
    // With no curve points the row's chart button is disabled, as chart3 shows.
    series->samples[2].pointCount = 0;
    FillSpecimen(series->samples[0], "A1", 200, 23.4, 48.2);
    // Set again after FillSpecimen, so the values checked below hold whatever FillSpecimen writes
    // into these fields.
    series->samples[0].dimension2 = 2.5;
    series->samples[0].forceP02 = 25.02;
    series->samples[0].stressP02 = 318.6;
    Run(*series, [&](CSeriesDlg &d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Seria 12/2005"));
        EXPECT_EQ(Child<QLineEdit>(&d, "shape")->text(), QStringLiteral("prostokątny"));
        EXPECT_EQ(Child<QLineEdit>(&d, "material")->text(), QStringLiteral("St3S"));
        // Humidity shows one decimal with a decimal comma: 45.26 becomes "45,3".
        EXPECT_EQ(Child<QLineEdit>(&d, "humidity")->text(), QStringLiteral("45,3"));
        EXPECT_EQ(Child<QLineEdit>(&d, "temperature")->text(), QString());
        EXPECT_EQ(Child<QLabel>(&d, "heading2")->text(), QStringLiteral("Przekrój:\n[mm x mm]"));
        EXPECT_EQ(Cell(d, 1, 1), QStringLiteral("A1"));
        // For a rectangular section the cell joins both dimensions with " x ", two decimals each,
        // matching the heading's [mm x mm].
        EXPECT_EQ(Cell(d, 1, 2), QStringLiteral("10,00 x 2,50"));
        EXPECT_EQ(Cell(d, 1, 5), QStringLiteral("48,20"));
        EXPECT_EQ(Cell(d, 1, 7), QStringLiteral("25,02"));
        EXPECT_EQ(Cell(d, 1, 12), QStringLiteral("318,6"));
        EXPECT_EQ(Cell(d, 2, 7), QStringLiteral("-"));  // Fp0,2 of 0 ...
        EXPECT_EQ(Cell(d, 2, 12), QStringLiteral("-")); // ... and its Rp0,2
        for (int row = 1; row <= 3; ++row)
            EXPECT_EQ(Cell(d, row, 9), QStringLiteral("-"));
        // Only three specimens exist, so row 4 stays empty and its check box and chart button are
        // disabled.
        EXPECT_EQ(Cell(d, 4, 1), QString());
        // The cell carries the dialog's control id as a Qt property; the test pins its value.
        EXPECT_EQ(Child<QLineEdit>(&d, "cell1_4")->property("controlId").toInt(), 1036);

        EXPECT_TRUE(Child<QCheckBox>(&d, "inReport1")->isChecked());
        EXPECT_FALSE(Child<QCheckBox>(&d, "inReport2")->isChecked());
        EXPECT_TRUE(Child<QCheckBox>(&d, "inReport3")->isEnabled());
        EXPECT_FALSE(Child<QCheckBox>(&d, "inReport4")->isEnabled());
        EXPECT_TRUE(Child<QPushButton>(&d, "chart1")->isEnabled());
        EXPECT_FALSE(Child<QPushButton>(&d, "chart3")->isEnabled()); // no points
        EXPECT_FALSE(Child<QPushButton>(&d, "chart4")->isEnabled());

        // 23.4 % and 48.2 kN over the included specimens give lengths of 50 and 50.
        EXPECT_EQ(Child<QLineEdit>(&d, "maxX")->text(), QStringLiteral("23,4"));
        // The force maximum shows without decimals, 48.2 kN as "48", while the elongation keeps
        // one decimal.
        EXPECT_EQ(Child<QLineEdit>(&d, "maxY")->text(), QStringLiteral("48"));
        EXPECT_EQ(Child<QLineEdit>(&d, "axisX")->text(), QStringLiteral("50,0"));
        EXPECT_EQ(Child<QLineEdit>(&d, "axisY")->text(), QStringLiteral("50"));
        EXPECT_EQ(Child<QLabel>(&d, "maxXUnit")->text(), QStringLiteral("%"));
        EXPECT_EQ(Child<QLabel>(&d, "axisYUnit")->text(), QStringLiteral("kN"));
        EXPECT_TRUE(Child<QCheckBox>(&d, "withCharts")->isChecked());
        EXPECT_TRUE(Child<QPushButton>(&d, "summaryChart")->isEnabled());
    });
}

TEST_F(SeriesWindow, KeysRunTheirCommands)
{
    auto series = SavedSeries(3);
    Run(*series, [&](CSeriesDlg &d) {
        QWidget *focus = Child<QCheckBox>(&d, "inReport1");
        // Alt with a digit charts that row: Alt+2 reaches the callback as index 1, so the index is
        // 0-based, and Alt+0 stands for row 10.
        PressKey(focus, Qt::Key_2, Qt::AltModifier);
        PressKey(focus, Qt::Key_0, Qt::AltModifier); // row 10 has no specimen
        EXPECT_EQ(chartsRun, (std::vector<int>{1}));
        // Alt with the backquote opens the summary chart; the key's text is passed along with its
        // code.
        PressKey(focus, Qt::Key_QuoteLeft, Qt::AltModifier, QStringLiteral("`"));
        EXPECT_EQ(summaryRuns, 1);

        // F8 opens the print settings; the Time and Stress the lambda chose change the unit labels
        // at once.
        PressKey(focus, Qt::Key_F8);
        EXPECT_EQ(settingsRuns, 1);
        EXPECT_EQ(Child<QLabel>(&d, "maxXUnit")->text(), QStringLiteral("s"));
        EXPECT_EQ(Child<QLabel>(&d, "axisYUnit")->text(), QStringLiteral("MPa"));
        EXPECT_EQ(d.View().PrintXQuantity(), Time);
        EXPECT_EQ(series->xQuantity, PercentElongation); // the series keeps its own

        // A print status of -2 makes F11 end in the print error box, titled like the window.
        printResult = -2;
        PressKey(focus, Qt::Key_F11);
        ASSERT_EQ(printed.size(), 1u);
        // The printed options carry the chart switch from the window and the quantities chosen
        // under F8, not the series' own.
        EXPECT_TRUE(printed[0].withCharts);
        EXPECT_EQ(printed[0].xQuantity, Time);
        EXPECT_EQ(printed[0].yQuantity, Stress);
        EXPECT_EQ(script.LastText(), QStringLiteral("Błąd wydruku!"));
        EXPECT_EQ(script.shown.back().title, QStringLiteral("Seria 12/2005"));

        // F9 saves the text protocol through calls.saveText; the box reports the path of s.txt
        // with an information icon.
        PressKey(focus, Qt::Key_F9);
        EXPECT_TRUE(fs::exists(P("s.txt")));
        EXPECT_EQ(script.LastText(),
                  QString::fromUtf8(TextProtocolSavedMessage) + QString::fromStdString(P("s.txt")));
        EXPECT_EQ(script.shown.back().icon, MessageIcon::Information);

        PressKey(focus, Qt::Key_Escape);
        // Escape closes the window with IdCancel.
        EXPECT_EQ(d.result(), IdCancel);
    });
}

TEST_F(SeriesWindow, ReportCheckBoxesDecideWhatCanBePrinted)
{
    auto series = SavedSeries(7);
    Run(*series, [&](CSeriesDlg &d) {
        auto *print = Child<QPushButton>(&d, "printReport");
        auto *summary = Child<QPushButton>(&d, "summaryChart");
        EXPECT_TRUE(print->isEnabled());
        // Three marked specimens allowed the summary in the first test; here seven do not.
        EXPECT_FALSE(summary->isEnabled()); // seven marked
        // The click writes straight into the series in memory, so inReport of specimen 7 becomes
        // 0.
        Child<QCheckBox>(&d, "inReport7")->click();
        EXPECT_EQ(series->samples[6].inReport, 0);
        // The summary chart is enabled with six marked specimens and disabled with seven or with
        // none, and maxX follows the marked specimens only.
        EXPECT_TRUE(summary->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(&d, "maxX")->text(), QStringLiteral("15,0")); // specimen 7 reached 16 %
        for (int row = 1; row <= 6; ++row)
            Child<QCheckBox>(&d, QStringLiteral("inReport%1").arg(row).toLatin1())->click();
        EXPECT_FALSE(print->isEnabled());
        EXPECT_FALSE(summary->isEnabled());
        EXPECT_EQ(Child<QLineEdit>(&d, "maxX")->text(), QStringLiteral("0,0"));
        // With nothing marked, F11 and Alt+` run nothing: the commands are refused as well as
        // their buttons.
        PressKey(&d, Qt::Key_F11);
        PressKey(&d, Qt::Key_QuoteLeft, Qt::AltModifier, QStringLiteral("`"));
        EXPECT_TRUE(printed.empty());
        EXPECT_EQ(summaryRuns, 0);
        PressKey(&d, Qt::Key_Escape);
    });
    // The changed marks were saved on closing.
    auto reloaded = std::make_unique<SeriesData>();
    // Read back from the file the window saved when Escape closed it.
    ASSERT_EQ(LoadSeries(*reloaded, P("s.bin")), 0);
    EXPECT_EQ(reloaded->samples[0].inReport, 0);
}

TEST_F(SeriesWindow, ASaveFailureNeverTrapsTheOperator)
{
    auto series = MakeSeries(2);
    // A plain file named blocker makes every save under "blocker/" fail, since no directory can be
    // made there.
    std::ofstream(P("blocker")) << "a file where a directory should be";
    SetText(series->filePath, P("blocker/s.bin"));
    // Queued in order: No answers the first save-failure question, Yes the second.
    script.Answer(IdNo);
    script.Answer(IdYes);
    const int result = Run(*series, [&](CSeriesDlg &d) {
        PressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), 0); // "No": the window stays for another try
        ASSERT_EQ(script.shown.size(), 1u);
        EXPECT_TRUE(script.shown[0].text.startsWith(QStringLiteral("Błąd zapisu pliku serii!")));
        EXPECT_EQ(script.shown[0].icon, MessageIcon::Error);
        EXPECT_EQ(script.shown[0].buttons, MessageButtons::YesNo);
        // Typed between the two attempts, to show that the text stays in the series in memory
        // although it was never saved.
        Child<DescriptionEdit>(&d, "description")->setPlainText(QStringLiteral("zostaje w pamięci"));
        PressKey(&d, Qt::Key_Escape);
        EXPECT_EQ(d.result(), IdCancel);
    });
    EXPECT_EQ(result, IdCancel);
    EXPECT_EQ(script.shown.size(), 2u);
    // The literal is split because a hex escape takes every hex digit after it, and "\xeaci" would
    // read the c into the escape; the bytes are the description's single-byte stored form.
    EXPECT_STREQ(series->description, "zostaje w pami\xea"
                                      "ci");
    // Printing after a failed save prints nothing.
    script.shown.clear();
    // Yes lets this window close when its save on Escape fails again.
    script.Answer(IdYes);
    Run(*series, [&](CSeriesDlg &d) {
        // Printing saves first; the save fails, so the print call never runs and only the save
        // error is shown.
        PressKey(&d, Qt::Key_F11);
        EXPECT_EQ(script.LastText(), QStringLiteral("Błąd zapisu pliku serii!"));
        EXPECT_TRUE(printed.empty());
        PressKey(&d, Qt::Key_Escape);
    });
}

TEST_F(SeriesWindow, ClosingAnUnchangedSeriesLeavesItsFileAlone)
{
    auto series = SavedSeries(2);
    series->printXAxisLength = 0; // filled in by the window, which is no change
    series->printYAxisLength = 0;
    // Saved again with both lengths 0 and dated back, so any rewrite would change the file time.
    ASSERT_EQ(SaveSeries(*series, false), 0);
    const auto old = fs::file_time_type::clock::now() - std::chrono::hours(48);
    fs::last_write_time(P("s.bin"), old);
    Run(*series, [&](CSeriesDlg &d) {
        // Printing saves first, but only what differs from the file.
        PressKey(&d, Qt::Key_F11);
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(printed.size(), 1u);
    // Opening filled in the axis lengths and printing saved first, yet the file time is unchanged
    // and no companion skopia.bin was made.
    EXPECT_EQ(fs::last_write_time(P("s.bin")), old);
    EXPECT_FALSE(fs::exists(P("skopia.bin")));

    const QString typed =
        QStringLiteral("Próbki pobrane z pręta fi 20 w stanie ulepszonym cieplnie, badane w "
                       "temperaturze otoczenia zgodnie z normą.\nDruga linia.");
    Run(*series, [&](CSeriesDlg &d) {
        // Now the description differs from the file, so closing rewrites it.
        Child<DescriptionEdit>(&d, "description")->setPlainText(typed);
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_NE(fs::last_write_time(P("s.bin")), old);
    auto reloaded = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*reloaded, P("s.bin")), 0);
    const std::string stored(GetText(reloaded->description));
    EXPECT_NE(stored.find("\r\r\n"), std::string::npos); // the wrap of the long first line
    EXPECT_NE(stored.find(".\r\nDruga"), std::string::npos);
    // DescriptionContent drops the soft breaks and gives back what was typed, in the stored
    // encoding.
    EXPECT_EQ(FromCp1250(DescriptionContent(stored)), typed);
}

TEST_F(SeriesWindow, TypedAxisLengthsAreCheckedOnLeaving)
{
    auto series = SavedSeries(1);
    Run(*series, [&](CSeriesDlg &d) {
        // The window must be shown and active for focus changes, which arrive through the event
        // loop, so each check waits with WaitFor.
        d.show();
        QApplication::setActiveWindow(&d);
        auto *axisX = Child<QLineEdit>(&d, "axisX");
        auto *axisY = Child<QLineEdit>(&d, "axisY");
        axisX->setFocus();
        ASSERT_TRUE(WaitFor([&] { return axisX->hasFocus(); }));
        // 0,05 is refused on leaving the field: the focus returns to it and the text stays as
        // typed.
        axisX->setText(QStringLiteral("0,05"));
        axisY->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(WaitFor([&] { return axisX->hasFocus(); })); // refused: the focus comes back
        EXPECT_EQ(axisX->text(), QStringLiteral("0,05"));
        // 12,34 is accepted, rounded to one decimal and written into the series as 12.3.
        axisX->setText(QStringLiteral("12,34"));
        axisY->setFocus(Qt::TabFocusReason);
        EXPECT_TRUE(WaitFor([&] { return axisX->text() == QStringLiteral("12,3"); }));
        EXPECT_DOUBLE_EQ(series->printXAxisLength, 12.3);
        // On closing a refused length keeps the old value instead of holding the window.
        axisY->setText(QStringLiteral("0"));
        PressKey(axisY, Qt::Key_Escape);
        EXPECT_EQ(d.result(), IdCancel);
    });
    // The refused 0 was dropped on closing and the earlier length 20 remains.
    EXPECT_DOUBLE_EQ(series->printYAxisLength, 20);
}

TEST_F(SeriesWindow, DescriptionWrapsAtTheReferenceWidth)
{
    const QString text =
        QStringLiteral("Opis badania zawierający wystarczająco dużo słów, aby pole opisu musiało "
                       "je zawinąć co najmniej dwa razy na stałej szerokości, niezależnie od "
                       "rozmiaru okna i od komputera, na którym pracuje operator stanowiska.");
    // Wrap gives one list of lines per paragraph, each in the stored single-byte encoding; a line
    // keeps its trailing blank.
    const WrappedDescription wrapped = DescriptionEdit::Wrap(text);
    ASSERT_EQ(wrapped.size(), 1u);
    ASSERT_GE(wrapped[0].size(), 3u);
    // Pinned: Liberation Sans 13 px over 480 px.
    EXPECT_EQ(FromCp1250(wrapped[0][0]),
              QStringLiteral("Opis badania zawierający wystarczająco dużo słów, aby pole opisu musiało je "));

    // The box shows exactly the lines that are stored, whatever its window's size.
    DescriptionEdit edit;
    // Wider than the reference width, yet the box must break exactly where Wrap does.
    edit.resize(900, 200);
    edit.setPlainText(text);
    QTextBlock block = edit.document()->begin();
    // Called to make the document lay the block out, so the line count read below is valid.
    edit.document()->documentLayout()->blockBoundingRect(block);
    ASSERT_EQ(block.layout()->lineCount(), static_cast<int>(wrapped[0].size()));
    for (int i = 0; i < block.layout()->lineCount(); ++i)
        EXPECT_EQ(block.layout()->lineAt(i).textLength(),
                  FromCp1250(wrapped[0][static_cast<size_t>(i)]).size());

    // Stored holds the wrapped lines; SetStored of it restores the same plain text, and Stored
    // gives the same bytes again.
    const std::string stored = edit.Stored();
    EXPECT_EQ(FromCp1250(DescriptionContent(stored)), text);
    edit.SetStored(stored);
    EXPECT_EQ(edit.toPlainText(), text);
    EXPECT_EQ(edit.Stored(), stored);

    // Written on another workstation: its soft breaks are dropped for display but kept while the
    // text is not edited.
    const std::string windows = "Opis z innego \r\r\nkomputera\r\nDruga linia";
    edit.SetStored(windows);
    EXPECT_EQ(edit.toPlainText(), QStringLiteral("Opis z innego komputera\nDruga linia"));
    EXPECT_EQ(edit.Stored(), windows);
    // Any edit drops the foreign breaks: the stored form is wrapped anew, and this short line
    // needs no soft break.
    edit.setPlainText(edit.toPlainText() + QStringLiteral("!"));
    EXPECT_EQ(edit.Stored(), "Opis z innego komputera\r\nDruga linia!");
}

TEST_F(SeriesWindow, DescriptionRefusesTypingPastItsLimits)
{
    DescriptionEdit edit;
    edit.show();
    edit.setFocus();
    // Short lines: soft breaks do not matter, the typed limit does (a hard break counts two).
    QString lines;
    // Each line is nine digits plus a hard break counted as two, so 90 lines count 990.
    for (int i = 0; i < 90; ++i)
        lines += QStringLiteral("123456789\n"); // 990 as typed
    edit.setPlainText(lines);
    edit.moveCursor(QTextCursor::End);
    // Twenty presses are more than the limit leaves room for; the count ends exactly at
    // MaxTypedDescription, so extra keys are refused rather than cut later.
    for (int i = 0; i < 20; ++i)
        PressKey(&edit, Qt::Key_X);
    EXPECT_EQ(TypedDescriptionSize(ToCp1250(edit.toPlainText())), MaxTypedDescription);

    // One long paragraph: its soft breaks count against the stored limit before 1000 characters.
    QString words;
    // Words of six characters up to 980 make one paragraph that wraps many times; 900 are loaded
    // and 150 presses try to go well past that.
    while (words.size() < 980)
        words += QStringLiteral("słowo ");
    edit.setPlainText(words.left(900));
    edit.moveCursor(QTextCursor::End);
    for (int i = 0; i < 150; ++i)
        PressKey(&edit, Qt::Key_W);
    const std::string stored = edit.Stored();
    EXPECT_LE(StoredDescriptionSize(DescriptionEdit::Wrap(edit.toPlainText())), MaxStoredDescription);
    // Typing stopped while the stored form still held everything, so nothing typed was lost.
    EXPECT_EQ(DescriptionContent(stored), ToCp1250(edit.toPlainText())); // nothing was cut
    EXPECT_GT(edit.toPlainText().size(), 900);
}

// A full series with the widest values its columns take opens on a 1280 x 1024 screen whole: the
// window fits, the buttons at its right edge lie inside it and no cell cuts its text.
TEST_F(SeriesWindow, FullSeriesFitsA1280x1024Screen)
{
    auto series = MakeSeries(10);
    series->crossSectionShape = Rectangular;
    // The longest characteristic in the widest letters shows whole, without scrolling.
    const std::string characteristic(text_limits::Characteristic, 'W');
    SetText(series->characteristic, characteristic);
    for (int k = 0; k < 10; ++k) {
        SampleRecord &s = series->samples[k];
        SetText(s.designation, "12345/2005");
        s.dimension1 = 99.99;
        s.dimension2 = 99.99;
        s.gaugeLength = 999.99;
        s.elongationAx = 99.99;
        s.maxForce = s.forceP005 = s.forceP02 = s.forceP1 = 1000.0;
        s.modulusE = 999.9;
        s.stressP005 = s.stressP02 = s.stressP1 = 9999.9;
        // maxForce 1000 over area 100 also gives the widest strength value.
        s.area = 100.0; // Rm 10000,0 MPa
    }
    Run(*series, [&](CSeriesDlg &d) {
        d.show();
        d.adjustSize();
        EXPECT_LE(d.width(), 1280);
        EXPECT_LE(d.height(), 1024);
        const QRect window = d.rect();
        for (const char *name :
             {"chart1", "chart10", "printReport", "printSettings", "back", "maxY", "axisX"}) {
            const auto *w = Child<QWidget>(&d, name);
            // Each named widget's rectangle, mapped into the window's coordinates, must lie wholly
            // inside the window.
            EXPECT_TRUE(window.contains(QRect(w->mapTo(&d, QPoint(0, 0)), w->size()))) << name;
        }
        auto *box = Child<QTextEdit>(&d, "characteristic");
        EXPECT_EQ(box->toPlainText().toStdString(), characteristic);
        EXPECT_TRUE(window.contains(QRect(box->mapTo(&d, QPoint(0, 0)), box->size())));
        const QFontMetricsF metrics(box->font());
        const double margin = box->document()->documentMargin();
        const double textWidth = box->viewport()->width() - 2 * margin;
        // Estimates the wrapped lines as the text's width over the usable width, rounded up; with
        // both margins they must fit the viewport's height.
        const int lines = static_cast<int>(
            std::ceil(metrics.horizontalAdvance(QString::fromStdString(characteristic)) / textWidth));
        EXPECT_LE(lines * metrics.lineSpacing() + 2 * margin, box->viewport()->height()) << lines;
        EXPECT_LE(box->document()->size().height(), box->viewport()->height());
        EXPECT_LE(box->document()->size().width(), box->viewport()->width());
        for (int row = 1; row <= 10; ++row) {
            for (int column = 1; column <= 13; ++column) {
                const auto *cell =
                    Child<QLineEdit>(&d, QStringLiteral("cell%1_%2").arg(row).arg(column).toLatin1());
                // Each cell's text must fit its width with 8 pixels to spare; the stream output
                // names the failing cell.
                EXPECT_LE(cell->fontMetrics().horizontalAdvance(cell->text()), cell->width() - 8)
                    << row << " " << column << " " << cell->text().toStdString();
            }
        }
    });
}

TEST_F(SeriesWindow, Screenshot)
{
    auto series = MakeSeries(10);
    series->crossSectionShape = Round;
    series->humidity = 45.2;
    series->temperature = 21.5;
    SetText(series->testNumber, "B-7/2005");
    SetText(series->material, "St3S");
    SetText(series->testedBy, "Jan Kowalski");
    // Split after each hex escape so the following letters are not read into it.
    SetText(series->description, "Pr\xf3"
                                 "bki z pr\xea"
                                 "ta \xb3uszczonego.");
    for (int k = 0; k < 10; ++k) {
        series->samples[k].forceP02 = 15.5 + k;
        series->samples[k].stressP02 = 197.4 + k;
        series->samples[k].modulusE = 205.3;
        series->samples[k].elongationAx = 23.456;
    }
    series->samples[3].inReport = 0;
    Run(*series, [&](CSeriesDlg &d) {
        d.show();
        d.adjustSize();
        // The grabbed window is written to series_window.png.
        EXPECT_TRUE(test::SaveScreenshot(d.grab(), "series_window.png"));
    });
}

} // namespace

namespace {
// Reads the whole file as bytes; a missing file gives an empty string.
std::string ReadBytes(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}
} // namespace

// A series opened from a companion file shows; a change is never written into the companion.
TEST_F(SeriesWindow, ACompanionIsNeverRewritten)
{
    auto series = SavedSeries(2);
    // Renaming makes s.bin a companion named skopia.bin, and loading from it gives the series the
    // companion's path.
    fs::rename(P("s.bin"), P("skopia.bin"));
    ASSERT_EQ(LoadSeries(*series, P("skopia.bin")), 0);
    const std::string original = ReadBytes(P("skopia.bin"));
    // Yes answers the refusal box so the window can close.
    script.Answer(IdYes);
    const int result = Run(*series, [&](CSeriesDlg &d) {
        // Unchecking specimen 1 changes the series, so closing tries to save it.
        Child<QCheckBox>(&d, "inReport1")->click();
        PressKey(&d, Qt::Key_Escape);
    });
    EXPECT_EQ(result, IdCancel);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_TRUE(script.shown[0].text.startsWith(QStringLiteral(
        "Nie można zapisać zmian w pliku skopia !!!\n\nPlik zawiera oryginalną, niezmodyfikowaną "
        "serię danych.")))
        << script.shown[0].text.toStdString();
    // The companion keeps its bytes despite the change.
    EXPECT_TRUE(ReadBytes(P("skopia.bin")) == original);
}
