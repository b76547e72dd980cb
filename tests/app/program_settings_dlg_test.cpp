#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/program_settings_dlg.h"
#include "app/window_entries.h"
#include "platform/cp1250.h"
#include "platform/numbers.h"
#include "platform/print_target.h"
#include "reports/report_paint.h"

#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLayout>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

class ProgramSettingsDlgTest : public test::WorkstationTest
{
protected:
    void SetUp() override
    {
        WorkstationTest::SetUp();
        BuildDefaultProgramConfig(state->config);
    }

    // Runs the window; `work` acts in it and returns its result.
    int Run(const std::function<int(CProgramSettingsDlg &)> &work)
    {
        script.OnDialog<CProgramSettingsDlg>([&](CProgramSettingsDlg &d) { return work(d); });
        return RunProgramSettingsWindow(*state, nullptr);
    }

    std::string ReadConfigBytes()
    {
        std::ifstream in(dir / "hk240.kfg", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    ScriptedMessages script;
};

TEST_F(ProgramSettingsDlgTest, LetterheadAndLogoReachTheFileAndThePrintedReport)
{
    QImage logo(30, 20, QImage::Format_RGB32);
    logo.fill(QColor(0, 0, 255));
    ASSERT_TRUE(logo.save(QString::fromStdString((dir / "logo.bmp").string()), "BMP"));

    const int result = Run([&](CProgramSettingsDlg &d) {
        EXPECT_EQ(Child<QLineEdit>(&d, "logoPath")->text(),
                  QString::fromStdString((dir / "logo.bmp").string()));
        EXPECT_FALSE(d.Logo().isNull());
        EXPECT_FALSE(d.grab().isNull());
        SetField(&d, "ownerNameLine1", QStringLiteral("Laboratorium Badań"));
        SetField(&d, "machineType", QStringLiteral("ZD40"));
        Child<QRadioButton>(&d, "timeOption")->click();
        EXPECT_TRUE(Child<QComboBox>(&d, "timeScale")->isEnabled());
        EXPECT_FALSE(Child<QComboBox>(&d, "percentScale")->isEnabled());
        Child<QComboBox>(&d, "timeScale")->setCurrentIndex(5);
        PressKey(&d, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text,
              QStringLiteral(
                  "Zapis kofiguracji programu do pliku  HK240.KFG.\nUstawienia zostały poprawnie zapisane."));
    EXPECT_EQ(script.shown[0].title, QString());

    ProgramConfig saved;
    ASSERT_EQ(ReadProgramConfig(state->workingDirectory + "hk240.kfg", saved), 0);
    DescrambleProfiles(saved);
    EXPECT_EQ(GetText(saved.ownerNameLine1), Utf8ToCp1250("Laboratorium Badań"));
    EXPECT_EQ(GetText(saved.machineType), "ZD40");
    EXPECT_EQ(GetText(saved.logoPath), (dir / "logo.bmp").string());
    EXPECT_EQ(saved.defaultXAxisQuantity, Time);
    EXPECT_EQ(saved.defaultXAxisScaleIndex, 5);
    EXPECT_EQ(GetText(saved.profiles[0].name), "admin");
    // The live configuration waits for the caller to read the file back.
    EXPECT_EQ(GetText(state->config.machineType), " ");

    // The next report prints the saved logo in its box.
    SeriesData &series = state->series;
    ResetSeries(series, "");
    series.sampleCount = 1;
    series.samples[0].inReport = 1;
    const QString pdf = QString::fromStdString((dir / "r.pdf").string());
    PdfTarget target(pdf, 254);
    ASSERT_EQ(PrintReport(target, LetterheadOf(saved), series, {}), ReportPrinted);
    EXPECT_TRUE(fs::file_size(dir / "r.pdf") > 0);
}

TEST_F(ProgramSettingsDlgTest, TabSelectsTheFieldSoTypingReplacesIt)
{
    const int result = Run([&](CProgramSettingsDlg &d) {
        d.show();
        QApplication::setActiveWindow(&d);
        auto *address = Child<QLineEdit>(&d, "ownerAddress");
        auto *phone = Child<QLineEdit>(&d, "ownerPhone");
        auto *type = Child<QLineEdit>(&d, "machineType");
        auto *serial = Child<QLineEdit>(&d, "machineSerialNumber");
        auto typeText = [](QLineEdit *field, const QString &text) {
            for (QChar c : text)
                PressKey(field, c.toUpper().unicode(), Qt::NoModifier, QString(c));
        };
        auto tabInto = [](QLineEdit *from, QLineEdit *to) {
            from->setFocus(Qt::OtherFocusReason);
            EXPECT_TRUE(WaitFor([&] { return from->hasFocus(); }));
            to->setFocus(Qt::TabFocusReason);
            EXPECT_TRUE(WaitFor([&] { return to->hasFocus(); }));
            for (int i = 0; i < 3; ++i)
                PumpMessages(); // the check of the field left refills the window
        };

        // The default blank is not in front of what is typed: all eleven characters fit.
        EXPECT_EQ(type->text(), QString());
        tabInto(address, type);
        typeText(type, QStringLiteral("ABCDEFGHIJK"));
        EXPECT_EQ(type->text(), QStringLiteral("ABCDEFGHIJK"));

        // A field with a text is selected on entry; typing replaces it.
        phone->setText(QStringLiteral("12 345"));
        tabInto(type, address);
        tabInto(address, phone);
        EXPECT_EQ(phone->selectedText(), QStringLiteral("12 345"));
        typeText(phone, QStringLiteral("678"));
        EXPECT_EQ(phone->text(), QStringLiteral("678"));

        address->setText(QStringLiteral("  ul.  Krótka   3 "));
        tabInto(address, serial);
        EXPECT_EQ(address->text(), QStringLiteral("ul. Krótka 3"));
        PressKey(&d, Qt::Key_F12);
        d.hide();
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    ProgramConfig saved;
    ASSERT_EQ(ReadProgramConfig(state->workingDirectory + "hk240.kfg", saved), 0);
    EXPECT_EQ(GetText(saved.machineType), "ABCDEFGHIJK");
    EXPECT_EQ(GetText(saved.ownerPhone), "678");
    EXPECT_EQ(GetText(saved.ownerAddress), Utf8ToCp1250("ul. Krótka 3"));
}

TEST_F(ProgramSettingsDlgTest, SixParametersAndTheLoginSwitch)
{
    state->config.profiles[0].rights = RightsMeasurement; // nobody could administer
    state->config.loginRequired = 0;
    const int result = Run([&](CProgramSettingsDlg &d) {
        auto *fp1 = Child<QCheckBox>(&d, "reportBit0");
        auto *fp02 = Child<QCheckBox>(&d, "reportBit1");
        EXPECT_FALSE(Child<QCheckBox>(&d, "reportBit5")->isEnabled());
        EXPECT_TRUE(Child<QCheckBox>(&d, "reportBit5")->isChecked());
        fp1->click();
        EXPECT_EQ(
            script.LastText(),
            QStringLiteral("Przekroczona maksymalna licza parametrów \n Proszę zaznaczyć 5 parametrów"));
        EXPECT_EQ(script.shown.back().title, QStringLiteral("Badanie Wytrzymałości Materiałów KORAX"));
        EXPECT_FALSE(fp1->isChecked());
        EXPECT_TRUE(fp02->isChecked());

        auto *active = Child<QCheckBox>(&d, "loginActive");
        EXPECT_FALSE(Child<QPushButton>(&d, "users")->isEnabled());
        active->click();
        EXPECT_TRUE(script.LastText().startsWith(QStringLiteral("Brak profilu administratora!")));
        EXPECT_FALSE(active->isChecked());
        // F2 does nothing while the login is off, though the key reaches the handler.
        PressKey(&d, Qt::Key_F2);
        EXPECT_EQ(
            std::count(script.dialogsRun.begin(), script.dialogsRun.end(), QStringLiteral("CProfilesDlg")),
            0);
        PressKey(&d, Qt::Key_Escape);
        return d.result();
    });
    EXPECT_EQ(result, IdCancel);
    EXPECT_FALSE(fs::exists(dir / "hk240.kfg"));
}

TEST_F(ProgramSettingsDlgTest, FailedWriteKeepsWhatStoodThereAndSaysSo)
{
    fs::create_directories(dir / "hk240.kfg" / "inside");
    const int result = Run([&](CProgramSettingsDlg &d) {
        EXPECT_TRUE(Child<QPushButton>(&d, "users")->isEnabled());
        PressKey(&d, Qt::Key_F2);
        EXPECT_EQ(script.dialogsRun.back(), QStringLiteral("CProfilesDlg"));
        PressKey(&d, Qt::Key_F12);
        return d.result();
    });
    EXPECT_EQ(result, IdOk);
    EXPECT_EQ(script.LastText(),
              QStringLiteral("Błąd zapisu do pliku konfiguracyjnego HK240.KFG!!!\nUstawienia nie "
                             "zostały poprawnie zapisane!"));
    EXPECT_EQ(script.shown.back().icon, MessageIcon::Error);
    EXPECT_TRUE(fs::is_directory(dir / "hk240.kfg" / "inside"));
}

TEST_F(ProgramSettingsDlgTest, MachineAndSensorFieldsShowElevenWideLettersWhole)
{
    Run([&](CProgramSettingsDlg &d) {
        d.show();
        d.layout()->activate();
        for (const char *name : {"machineType", "machineSerialNumber", "machineMaker", "forceSensorName",
                                 "extensometerName", "encoderName"}) {
            auto *field = Child<QLineEdit>(&d, name);
            EXPECT_EQ(field->maxLength(), 11) << name;
            for (const QString &text : {QString(11, QLatin1Char('W')), QString(11, QLatin1Char('M'))}) {
                field->setText(text);
                // Scrolled to the end, the first letter is still at the left edge: nothing is hidden.
                field->end(false);
                EXPECT_EQ(
                    field->cursorPositionAt(QPoint(field->contentsRect().left() + 4, field->height() / 2)), 0)
                    << name << " " << text.toStdString();
                field->home(false);
                EXPECT_EQ(
                    field->cursorPositionAt(QPoint(field->contentsRect().right() - 4, field->height() / 2)),
                    11)
                    << name << " " << text.toStdString();
            }
        }
        return IdCancel;
    });
}

} // namespace
