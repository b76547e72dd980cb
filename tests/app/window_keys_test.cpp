#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/config_menu_dlg.h"
#include "app/login_dlg.h"
#include "app/main_menu_dlg.h"
#include "app/profiles_dlg.h"
#include "app/program_settings_dlg.h"
#include "app/window_entries.h"
#include "channels/calibration_dlg.h"
#include "channels/readings_dlg.h"
#include "charts/auto_correction_dlg.h"
#include "charts/axis_settings_dlg.h"
#include "charts/sample_chart_dlg.h"
#include "charts/summary_chart_dlg.h"
#include "series/archive_dlg.h"
#include "series/file_search_dlg.h"
#include "series/recent_series_dlg.h"
#include "series/sample_data_dlg.h"
#include "series/series_dlg.h"
#include "series/series_statistics_dlg.h"
#include "testrun/measure_dlg.h"
#include "testrun/measure_settings_dlg.h"
#include "testrun/range_select_dlg.h"

#include "series/series_window_fixture.h"
#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

struct KeyStroke
{
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

// The strokes that the key written on a label promises: a letter in either case, a sign as typed.
std::vector<KeyStroke> StrokesFor(const QString &label)
{
    static const std::map<QString, int> named = {
        {QStringLiteral("Esc"), Qt::Key_Escape},    {QStringLiteral("PgUp"), Qt::Key_PageUp},
        {QStringLiteral("PgDn"), Qt::Key_PageDown}, {QStringLiteral("Home"), Qt::Key_Home},
        {QStringLiteral("End"), Qt::Key_End},       {QStringLiteral("Left"), Qt::Key_Left},
        {QStringLiteral("Right"), Qt::Key_Right},   {QStringLiteral("Up"), Qt::Key_Up},
        {QStringLiteral("Down"), Qt::Key_Down}};
    static const std::map<QChar, int> signs = {{QLatin1Char('+'), Qt::Key_Plus},
                                               {QLatin1Char('-'), Qt::Key_Minus},
                                               {QLatin1Char('['), Qt::Key_BracketLeft},
                                               {QLatin1Char(']'), Qt::Key_BracketRight}};
    QString key = label;
    Qt::KeyboardModifiers modifiers;
    for (const auto &[prefix, modifier] : {std::pair{QStringLiteral("Ctrl+"), Qt::ControlModifier},
                                           std::pair{QStringLiteral("Alt+"), Qt::AltModifier},
                                           std::pair{QStringLiteral("Shift+"), Qt::ShiftModifier}})
        if (key.startsWith(prefix) && key.size() > prefix.size()) {
            modifiers |= modifier;
            key = key.mid(prefix.size());
        }
    if (auto it = named.find(key); it != named.end())
        return {{it->second, modifiers, {}}};
    if (key.size() > 1 && key[0] == QLatin1Char('F') && key.mid(1).toInt() >= 1)
        return {{Qt::Key_F1 + key.mid(1).toInt() - 1, modifiers, {}}};
    if (key.size() != 1)
        return {};
    const QChar c = key[0];
    // The key marked ~ is the ` key; typed as ~ it comes with Shift.
    if (c == QLatin1Char('~'))
        return {{Qt::Key_QuoteLeft, modifiers, {}}, {Qt::Key_AsciiTilde, modifiers | Qt::ShiftModifier, {}}};
    if (modifiers != Qt::NoModifier)
        return {{c.toUpper().unicode(), modifiers, {}}};
    if (c.isLetter()) {
        const int code = c.toUpper().unicode();
        return {{code, Qt::NoModifier, c.toLower()}, {code, Qt::ShiftModifier, c.toUpper()}};
    }
    if (auto it = signs.find(c); it != signs.end())
        return {{it->second, modifiers, QString(c)}};
    return {};
}

class Windows : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        auto series = MakeSeries(2);
        state->series = *series;
    }

    ChartWindowContext Context()
    {
        return {state->series, state->Accelerators(SampleChartTable),
                state->Accelerators(AutoCorrectionTable), state->Paths()};
    }

    ScriptedMessages script;
};

struct WindowCase
{
    const char *name;
    std::function<std::unique_ptr<ModalDialog>()> make;
};

} // namespace

TEST_F(Windows, EveryKeyWrittenOnAButtonRunsIt)
{
    ProgramConfig config = state->config;
    const std::vector<WindowCase> windows = {
        {"main menu", [&] { return std::make_unique<CMainMenuDlg>(nullptr, MainMenuContextOf(*state)); }},
        {"configuration",
         [&] {
             ConfigMenuCalls calls{[&](QWidget *p) { return RunRangeSelectionWindow(*state, p); },
                                   [&](QWidget *p) { return RunProgramSettingsWindow(*state, p); }};
             return std::make_unique<CConfigMenuDlg>(nullptr, Keys(ConfigMenuTable), state->currentRights,
                                                     state->config, state->calibration, state->Paths(),
                                                     calls);
         }},
        {"login", [&] { return std::make_unique<CLoginDlg>(nullptr, state->config, Keys(OkCancelTable)); }},
        {"profiles", [&] { return std::make_unique<CProfilesDlg>(nullptr, Keys(ProfilesTable), config); }},
        {"program settings",
         [&] {
             return std::make_unique<CProgramSettingsDlg>(nullptr, state->config, state->Paths(),
                                                          Keys(ProgramSettingsTable), Keys(ProfilesTable));
         }},
        {"archive",
         [&] {
             return std::make_unique<CArchiveDlg>(nullptr, Keys(ArchiveTable), Keys(FileSearchTable),
                                                  state->workingDirectory, nullptr);
         }},
        {"file search",
         [&] {
             return std::make_unique<CFileSearchDlg>(nullptr, Keys(FileSearchTable), state->workingDirectory,
                                                     nullptr);
         }},
        {"recent series",
         [&] {
             return std::make_unique<CRecentSeriesDlg>(nullptr, Keys(OkCancelTable),
                                                       std::vector<RecentSeriesRow>{{"12/2005", "a/b.bin"}});
         }},
        {"sample data",
         [&] {
             return std::make_unique<CSampleDataDlg>(nullptr, state->series, state->calibration,
                                                     ChartSettings{}, state->Paths(), Keys(SampleDataTable),
                                                     nullptr, nullptr);
         }},
        {"series",
         [&] {
             return std::make_unique<CSeriesDlg>(nullptr, state->series, Keys(SeriesTable), state->Paths(),
                                                 SeriesWindowCalls{});
         }},
        {"series statistics",
         [&] {
             return std::make_unique<CSeriesStatisticsDlg>(nullptr, state->series,
                                                           Keys(SeriesStatisticsTable));
         }},
        {"live readings",
         [&] {
             return std::make_unique<CReadingsDlg>(nullptr, state->calibration, state->acquisition, "",
                                                   Keys(ReadingsTable), Keys(OkCancelTable), 6, 1);
         }},
        {"force calibration",
         [&] {
             return std::make_unique<CForceCalibrationDlg>(nullptr, state->calibration, 6, "",
                                                           Keys(OkCancelTable));
         }},
        {"elongation calibration",
         [&] {
             return std::make_unique<CElongationCalibrationDlg>(nullptr, state->calibration, 1, "",
                                                                Keys(OkCancelTable));
         }},
        {"range selection",
         [&] { return std::make_unique<CRangeSelectDlg>(nullptr, Keys(OkCancelTable), nullptr); }},
        {"measurement settings",
         [&] {
             return std::make_unique<CMeasureSettingsDlg>(nullptr, Keys(OkCancelTable), 0, 0, 0,
                                                          ChartSettings{});
         }},
        {"test run",
         [&] {
             return std::make_unique<CMeasureDlg>(nullptr, Keys(TestRunTable), state->acquisition,
                                                  state->series, state->calibration);
         }},
        {"sample chart", [&] { return std::make_unique<CSampleChartDlg>(nullptr, Context(), 0); }},
        {"summary chart",
         [&] {
             return std::make_unique<CSummaryChartDlg>(nullptr, Context(), std::vector<int>{0, 1});
         }},
        {"axis X",
         [&] {
             return std::make_unique<CAxisXDlg>(nullptr, Context(), PercentElongation, std::vector<int>{0});
         }},
        {"axis Y",
         [&] { return std::make_unique<CAxisYDlg>(nullptr, Context(), Force, std::vector<int>{0}); }},
        {"automatic correction",
         [&] {
             return std::make_unique<CAutoCorrectionDlg>(
                 nullptr, Keys(AutoCorrectionTable), state->series.samples[0], ElongationUnit::Millimetres);
         }},
    };
    static const QRegularExpression written(QStringLiteral("<([^<>]+)>\\s*$"));
    for (const WindowCase &w : windows) {
        SCOPED_TRACE(w.name);
        auto dlg = w.make();
        int labelled = 0;
        for (QAbstractButton *button : dlg->findChildren<QAbstractButton *>()) {
            const QVariant command = button->property("commandId");
            if (!command.isValid())
                continue;
            const QString label =
                button->text().contains(QLatin1Char('<')) ? button->text() : button->toolTip();
            const QRegularExpressionMatch m = written.match(label);
            if (!m.hasMatch())
                continue;
            ++labelled;
            const std::vector<KeyStroke> strokes = StrokesFor(m.captured(1));
            ASSERT_FALSE(strokes.empty()) << "unknown key on " << label.toStdString();
            for (const KeyStroke &s : strokes)
                EXPECT_EQ(dlg->CommandForKey(s.key, s.modifiers, s.text), command.toInt())
                    << label.toStdString() << " typed as \"" << s.text.toStdString() << "\"";
        }
        EXPECT_GT(labelled, 0);
    }
}

namespace {

// A dialog with two checked fields: a refused value in `refused` and where the focus may go next.
struct FocusCase
{
    const char *name;
    std::function<std::unique_ptr<ModalDialog>()> make;
    std::function<void(ModalDialog &)> prepare; // makes the fields editable
    const char *refused;
    const char *badText;
    const char *goodText;
    const char *other; // another checked field
    size_t messagesPerRefusal;
};

// Shows the dialog through its modal run so that its opening logic has run.
void RunShown(ScriptedMessages &script, ModalDialog &dlg, const std::function<void(ModalDialog &)> &work)
{
    struct Service : MessageService
    {
        ScriptedMessages &script;
        const std::function<void(ModalDialog &)> &work;
        MessageService *previous;
        Service(ScriptedMessages &s, const std::function<void(ModalDialog &)> &w)
            : script(s), work(w), previous(MessageService::Install(this))
        {
        }
        ~Service() override { MessageService::Install(previous); }
        int ShowMessage(QWidget *parent, const MessageRequest &r) override
        {
            return script.ShowMessage(parent, r);
        }
        int ExecDialog(ModalDialog &d) override
        {
            d.show();
            QApplication::setActiveWindow(&d);
            work(d);
            PumpMessages();
            d.hide();
            return IdCancel;
        }
    } service(script, work);
    dlg.DoModal();
}

// Lets queued focus checks run and any second check that would hand the focus on.
void Settle()
{
    for (int i = 0; i < 5; ++i) {
        PumpMessages();
        WaitFor([] { return false; }, 10);
    }
}

} // namespace

TEST_F(Windows, RefusedFieldKeepsTheFocusUntilCorrected)
{
    auto manualCorrection = [](int kind) {
        return [kind](ModalDialog &d) {
            auto *combo = Child<QComboBox>(&d, "kind");
            combo->setCurrentIndex(kind);
            emit combo->activated(kind);
        };
    };
    const auto nothing = [](ModalDialog &) {};
    auto fresh = std::make_unique<SeriesData>(); // a new series: its header can be typed
    ResetSeries(*fresh, "Jan Kowalski");
    const std::vector<FocusCase> cases = {
        {"axis X multiplier",
         [&] {
             return std::make_unique<CAxisXDlg>(nullptr, Context(), PercentElongation, std::vector<int>{0});
         },
         manualCorrection(2), "multiplier", "0", "1,000", "offset", 0},
        {"axis X offset",
         [&] {
             return std::make_unique<CAxisXDlg>(nullptr, Context(), PercentElongation, std::vector<int>{0});
         },
         manualCorrection(3), "offset", "-100", "-1,5", "multiplier", 0},
        {"axis Y multiplier",
         [&] { return std::make_unique<CAxisYDlg>(nullptr, Context(), Force, std::vector<int>{0}); },
         manualCorrection(0), "multiplier", "0", "1", "offset", 0},
        {"axis Y offset",
         [&] { return std::make_unique<CAxisYDlg>(nullptr, Context(), Force, std::vector<int>{0}); },
         manualCorrection(1), "offset", "1x", "2", "multiplier", 0},
        {"series axis length",
         [&] {
             return std::make_unique<CSeriesDlg>(nullptr, state->series, Keys(SeriesTable), state->Paths(),
                                                 SeriesWindowCalls{});
         },
         nothing, "axisY", "0", "100", "axisX", 0},
        {"elongation calibration",
         [&] {
             return std::make_unique<CElongationCalibrationDlg>(nullptr, state->calibration, 0, "",
                                                                Keys(OkCancelTable));
         },
         nothing, "gain", "12,3x", "12,345", "zeroLevel", 0},
        {"sample dimensions",
         [&] {
             return std::make_unique<CSampleDataDlg>(nullptr, *fresh, state->calibration, ChartSettings{},
                                                     state->Paths(), Keys(SampleDataTable), nullptr, nullptr);
         },
         [](ModalDialog &d) { Child<QAbstractButton>(&d, "rectangular")->click(); }, "width", "5 mm", "5",
         "thickness", 0},
        {"sample heat number",
         [&] {
             return std::make_unique<CSampleDataDlg>(nullptr, *fresh, state->calibration, ChartSettings{},
                                                     state->Paths(), Keys(SampleDataTable), nullptr, nullptr);
         },
         [](ModalDialog &d) { Child<QAbstractButton>(&d, "rectangular")->click(); }, "heatNumber", "AB#1",
         "AB1", "width", 1},
    };
    for (const FocusCase &c : cases) {
        SCOPED_TRACE(c.name);
        auto dlg = c.make();
        RunShown(script, *dlg, [&](ModalDialog &d) {
            c.prepare(d);
            auto *refused = Child<QLineEdit>(&d, c.refused);
            auto *other = Child<QLineEdit>(&d, c.other);
            ASSERT_TRUE(refused && other);
            ASSERT_TRUE(refused->isEnabled() && other->isEnabled());
            refused->setFocus(Qt::OtherFocusReason);
            ASSERT_TRUE(WaitFor([&] { return refused->hasFocus(); }));
            Settle();
            refused->setText(QString::fromUtf8(c.badText));
            const size_t before = script.shown.size();

            // Tab away: the focus comes back, once.
            PressKey(refused, Qt::Key_Tab);
            Settle();
            EXPECT_TRUE(refused->hasFocus());
            EXPECT_EQ(script.shown.size(), before + c.messagesPerRefusal);

            // A click into the other checked field is refused the same way and does not move it there.
            other->setFocus(Qt::MouseFocusReason);
            Settle();
            EXPECT_TRUE(refused->hasFocus());
            EXPECT_EQ(script.shown.size(), before + 2 * c.messagesPerRefusal);

            // Corrected, Tab moves on and stays moved.
            refused->setText(QString::fromUtf8(c.goodText));
            PressKey(refused, Qt::Key_Tab);
            Settle();
            EXPECT_FALSE(refused->hasFocus());
            EXPECT_NE(d.focusWidget(), refused);
            EXPECT_EQ(script.shown.size(), before + 2 * c.messagesPerRefusal);
        });
    }
}
