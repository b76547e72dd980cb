#include "app/accelerator_tables.h"
#include "app/app_state.h"
#include "app/application.h"
#include "app/config_menu_dlg.h"
#include "app/login_dlg.h"
#include "app/main_menu_dlg.h"
#include "app/profiles_dlg.h"
#include "app/shell_texts.h"
#include "app/window_entries.h"
#include "platform/clock.h"
#include "platform/message_box.h"
#include "platform/numbers.h"
#include "series/series_file.h"
#include "series/series_journal.h"
#include "series/series_texts.h"
#include "series/series_view.h"

#include "support/dialog_test_support.h"
#include "support/workstation_fixture.h"

#include <QComboBox>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace hk240;
using namespace hk240::test;

namespace {

const QString caption = QString::fromUtf8(MainCaption);

UserProfile Profile(const char *name, const char *password, std::int32_t rights)
{
    UserProfile p;
    SetText(p.name, name);
    SetText(p.password, password);
    SetText(p.created, "2024-05-06");
    p.rights = rights;
    return p;
}

class Shell : public test::WorkstationTest
{
protected:
    // A configuration file as the settings window writes it, and a calibration with one force range.
    void WriteFiles(std::initializer_list<UserProfile> profiles, std::uint8_t loginRequired)
    {
        ProgramConfig c;
        BuildDefaultProgramConfig(c);
        c.loginRequired = loginRequired;
        c.profileCount = 0;
        for (const UserProfile &p : profiles)
            c.profiles[c.profileCount++] = p;
        ScrambleProfiles(c);
        ASSERT_EQ(WriteProgramConfig(state->Paths().Config(), c), 0);
        CalibrationSet cal;
        BuildDefaultCalibration(cal);
        cal.channels[5].calibrated = 1;
        ASSERT_EQ(WriteCalibrationFile(state->Paths().Calibration(), cal), 0);
    }

    // Runs the main menu until its login step is over, then `work` acts in it; the menu then closes.
    void RunMainMenu(const std::function<void(CMainMenuDlg &)> &work)
    {
        script.OnDialog<CMainMenuDlg>([&](ModalDialog &d) {
            auto &menu = static_cast<CMainMenuDlg &>(d);
            EXPECT_TRUE(WaitFor([&] { return !menu.TimerActive(CMainMenuDlg::LoginTimer); }));
            if (menu.result() == 0)
                work(menu);
            return menu.result();
        });
        CMainMenuDlg menu(nullptr, MainMenuContextOf(*state));
        menuResult = menu.DoModal();
    }

    static std::function<int(ModalDialog &)> LoginAs(const char *name, const char *password)
    {
        return [name, password](ModalDialog &d) {
            SetField(&d, "name", QString::fromUtf8(name));
            SetField(&d, "password", QString::fromUtf8(password));
            PressKey(Child<QLineEdit>(&d, "password"), Qt::Key_F12);
            return d.result();
        };
    }

    ScriptedMessages script;
    int menuResult = -1;
};

bool Enabled(QWidget *w, const char *name)
{
    return Child<QPushButton>(w, name)->isEnabled();
}

} // namespace

TEST_F(Shell, FirstStartWritesDefaultsAndAsksForLogin)
{
    const fs::path old = fs::current_path();
    fs::current_path(dir);
    script.OnDialog<CLoginDlg>(LoginAs("admin", ""));
    bool sawMenu = false;
    script.OnDialog<CMainMenuDlg>([&](ModalDialog &d) {
        auto &menu = static_cast<CMainMenuDlg &>(d);
        EXPECT_TRUE(WaitFor([&] { return !menu.TimerActive(CMainMenuDlg::LoginTimer); }));
        sawMenu = true;
        EXPECT_EQ(menu.windowTitle(), caption);
        EXPECT_FALSE(Enabled(&menu, "newTest")); // no calibrated force range yet
        EXPECT_TRUE(Enabled(&menu, "configuration"));
        EXPECT_EQ(Child<QLabel>(&menu, "version")->text(), QStringLiteral("Wersja 1.0 (Linux)"));
        EXPECT_EQ(Child<QLabel>(&menu, "owner")->text(), QStringLiteral(" \n "));
        return IdCancel;
    });
    CTestApp app(*state);
    EXPECT_FALSE(app.InitInstance());
    fs::current_path(old);

    EXPECT_TRUE(sawMenu);
    EXPECT_EQ(state->workingDirectory, dir.string() + "/");
    ASSERT_GE(script.shown.size(), 2u);
    EXPECT_EQ(script.shown[0].text,
              QStringLiteral("Błąd odczytu pliku konfiguracji programu HK240.KFG!!!\n"));
    EXPECT_EQ(script.shown[0].icon, MessageIcon::Warning);
    EXPECT_TRUE(
        script.shown[1].text.startsWith(QStringLiteral("Błąd odczytu pliku konfiguracyjnego HK240.PAR!!!")));
    EXPECT_EQ(fs::file_size(dir / "hk240.kfg"), 5967u);
    EXPECT_EQ(script.dialogsRun,
              (std::vector<QString>{QStringLiteral("CMainMenuDlg"), QStringLiteral("CLoginDlg")}));
    EXPECT_STREQ(state->config.profiles[0].name, "admin");
    EXPECT_EQ(state->currentProfileIndex, 0);
    EXPECT_EQ(state->currentRights, 0);
}

TEST_F(Shell, LoginRulesInTheWindow)
{
    WriteFiles({Profile("admin", "", 0), Profile("jan", "Sekret", 2), Profile("jan", "Sekret", 1)}, 1);
    ASSERT_EQ(ReadProgramConfig(state->Paths().Config(), state->config), 0);
    DescrambleProfiles(state->config);

    CLoginDlg login(nullptr, state->config, Keys(OkCancelTable));
    EXPECT_EQ(Child<QLineEdit>(&login, "password")->echoMode(), QLineEdit::Password);
    SetField(&login, "name", QStringLiteral("Admin"));
    SetField(&login, "password", QString());
    login.RunCommand(IdOk);
    ASSERT_EQ(script.shown.size(), 1u);
    EXPECT_EQ(script.shown[0].text, QStringLiteral("Niepoprawna nazwa użytkownika lub hasło !"));
    EXPECT_EQ(script.shown[0].title, QStringLiteral("HK240 Logowanie"));
    EXPECT_EQ(login.result(), 0);
    EXPECT_EQ(login.Chosen(), Login{});

    SetField(&login, "name", QStringLiteral("jan"));
    SetField(&login, "password", QStringLiteral("sekret"));
    login.RunCommand(IdOk);
    EXPECT_EQ(script.shown.size(), 2u);
    EXPECT_EQ(Child<QLineEdit>(&login, "name")->text(), QStringLiteral("jan")); // texts stay as typed
    EXPECT_EQ(Child<QLineEdit>(&login, "password")->text(), QStringLiteral("sekret"));

    SetField(&login, "password", QStringLiteral("Sekret"));
    PressKey(Child<QLineEdit>(&login, "password"), Qt::Key_F12);
    EXPECT_EQ(login.result(), IdOk);
    EXPECT_EQ(login.Chosen(), (Login{1, 2})); // the lower of two equal profiles
}

TEST_F(Shell, AutomaticLoginWithoutLoginWindow)
{
    struct Case
    {
        std::initializer_list<UserProfile> profiles;
        int slot;
        int rights;
        bool configuration;
    };
    const Case cases[] = {
        {{Profile("admin", "", 0), Profile("ewa", "", 2), Profile("BEZLOG", "", 2)}, 2, 2, false},
        {{Profile("admin", "", 0), Profile("BEZLOGIN", "", 1)}, 1, 1, true},
        {{Profile("admin", "", 2), Profile("ewa", "", 2)}, 0, 0, true},
    };
    for (const Case &k : cases) {
        WriteFiles(k.profiles, 0);
        state->currentRights = 3;
        RunMainMenu([&](CMainMenuDlg &menu) {
            EXPECT_EQ(Enabled(&menu, "configuration"), k.configuration);
            EXPECT_TRUE(Enabled(&menu, "newTest")); // a force range is calibrated
        });
        EXPECT_EQ(state->currentProfileIndex, k.slot);
        EXPECT_EQ(state->currentRights, k.rights);
    }
    EXPECT_TRUE(std::find(script.dialogsRun.begin(), script.dialogsRun.end(), QStringLiteral("CLoginDlg")) ==
                script.dialogsRun.end());
    EXPECT_TRUE(script.shown.empty());
}

TEST_F(Shell, RightsReachTheMenus)
{
    for (int rights = 0; rights < 4; ++rights) {
        WriteFiles({Profile("admin", "", 0), Profile("u", "p", rights)}, 1);
        script.OnDialog<CLoginDlg>(LoginAs("u", "p"));
        const bool configuration = rights != 2;
        const bool settings = rights != 1;
        RunMainMenu([&](CMainMenuDlg &menu) {
            EXPECT_EQ(Enabled(&menu, "configuration"), configuration) << rights;
            EXPECT_TRUE(Enabled(&menu, "archive"));
            script.OnDialog<CConfigMenuDlg>([&](ModalDialog &config) {
                EXPECT_TRUE(Enabled(&config, "calibration"));
                EXPECT_EQ(Enabled(&config, "settings"), settings) << rights;
                return IdCancel;
            });
            const size_t before = script.dialogsRun.size();
            PressKey(&menu, Qt::Key_K);
            // The key opens the menu only for those who may.
            EXPECT_EQ(script.dialogsRun.size() - before, configuration ? 1u : 0u) << rights;
        });
        EXPECT_EQ(state->currentRights, rights);
    }
}

TEST_F(Shell, ReloginCancelKeepsTheUserAndExitNeedsYes)
{
    WriteFiles({Profile("admin", "", 0), Profile("pom", "1", 2)}, 1);
    script.OnDialog<CLoginDlg>(LoginAs("pom", "1"));
    RunMainMenu([&](CMainMenuDlg &menu) {
        EXPECT_FALSE(Enabled(&menu, "configuration"));
        script.OnDialog<CLoginDlg>([](ModalDialog &d) {
            PressKey(&d, Qt::Key_Escape);
            return d.result();
        });
        PressKey(&menu, Qt::Key_L, Qt::ControlModifier);
        EXPECT_EQ(state->currentProfileIndex, 1);
        EXPECT_EQ(state->currentRights, 2);
        EXPECT_EQ(menu.result(), 0); // still open

        script.OnDialog<CLoginDlg>(LoginAs("admin", ""));
        PressKey(&menu, Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(state->currentProfileIndex, 0);
        EXPECT_TRUE(Enabled(&menu, "configuration"));

        script.Answer(IdNo);
        PressKey(&menu, Qt::Key_Escape);
        EXPECT_EQ(menu.result(), 0);
        const MessageRequest &question = script.shown.back();
        EXPECT_EQ(question.text, QStringLiteral("Czy na pewno zakończyć pracę programu ?"));
        EXPECT_EQ(question.buttons, MessageButtons::YesNo);
        EXPECT_EQ(question.defaultButton, IdNo);
        EXPECT_EQ(question.icon, MessageIcon::Question);
        EXPECT_EQ(question.title, caption);
        script.Answer(IdYes);
        Child<QPushButton>(&menu, "exit")->click();
    });
    EXPECT_EQ(menuResult, IdCancel);
}

TEST_F(Shell, CancelledStartLoginEndsWithoutQuestion)
{
    WriteFiles({Profile("admin", "", 0)}, 1);
    RunMainMenu([](CMainMenuDlg &) { ADD_FAILURE() << "the menu stayed open"; });
    EXPECT_EQ(menuResult, IdCancel);
    EXPECT_TRUE(script.shown.empty());
}

TEST_F(Shell, CalibrationInTheConfigurationMenuEnablesNewTest)
{
    WriteFiles({Profile("admin", "", 0)}, 0);
    fs::remove(dir / "hk240.par");
    RunMainMenu([&](CMainMenuDlg &menu) {
        EXPECT_FALSE(Enabled(&menu, "newTest"));
        script.OnDialog<CConfigMenuDlg>([&](ModalDialog &config) {
            state->calibration.channels[7].calibrated = 1; // what the calibration windows do
            PressKey(&config, Qt::Key_Escape);
            return config.result();
        });
        PressKey(&menu, Qt::Key_K, Qt::ShiftModifier);
        EXPECT_TRUE(Enabled(&menu, "newTest"));
    });
}

TEST_F(Shell, ProfileManagerWorksOnACopy)
{
    ProgramConfig copy;
    BuildDefaultProgramConfig(copy);
    copy.profiles[1] = Profile("jan", "x", 1);
    copy.profileCount = 2;
    const ProgramConfigImage before = SerializeProgramConfig(copy);

    auto addProfile = [](CProfilesDlg &dlg, const char *name) {
        PressKey(&dlg, Qt::Key_F4);
        EXPECT_EQ(Child<QComboBox>(&dlg, "rights")->currentText(), QStringLiteral("pomiary"));
        SetField(&dlg, "name", QString::fromUtf8(name));
        SetField(&dlg, "password", QStringLiteral("tajne"));
        PressKey(&dlg, Qt::Key_F10);
    };
    {
        CProfilesDlg dlg(nullptr, Keys(ProfilesTable), copy);
        script.OnDialog<CProfilesDlg>([&](ModalDialog &d) {
            auto &p = static_cast<CProfilesDlg &>(d);
            auto *list = Child<QTreeWidget>(&p, "list");
            EXPECT_EQ(list->topLevelItemCount(), 2);
            EXPECT_FALSE(Child<QLineEdit>(&p, "name")->isEnabled());
            EXPECT_EQ(Child<QLineEdit>(&p, "password")->echoMode(), QLineEdit::Password);
            EXPECT_EQ(Child<QLineEdit>(&p, "confirmation")->echoMode(), QLineEdit::Password);
            addProfile(p, "ewa");
            EXPECT_EQ(list->topLevelItemCount(), 3);
            EXPECT_EQ(list->topLevelItem(2)->text(0), QStringLiteral("3"));
            EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("pomiary"));
            EXPECT_EQ(list->topLevelItem(2)->text(3), QString::fromStdString(TodayText()));
            PressKey(&p, Qt::Key_F6);
            EXPECT_EQ(script.LastText(), QStringLiteral("Proszę najpierw zaznaczyć element na liście."));
            list->topLevelItem(0)->setSelected(true);
            PressKey(&p, Qt::Key_F8);
            EXPECT_EQ(script.LastText(), QStringLiteral("Nie można usunąć profilu administratora !!!"));
            PressKey(&p, Qt::Key_F6);
            EXPECT_FALSE(Child<QComboBox>(&p, "rights")->isEnabled());
            EXPECT_EQ(Child<QPushButton>(&p, "store")->text(), QStringLiteral("Zapisz <F10>"));
            PressKey(&p, Qt::Key_Escape);
            return p.result();
        });
        EXPECT_EQ(dlg.DoModal(), IdCancel);
        EXPECT_EQ(SerializeProgramConfig(copy), before); // "Powrót" keeps the caller's copy
    }
    {
        CProfilesDlg dlg(nullptr, Keys(ProfilesTable), copy);
        script.OnDialog<CProfilesDlg>([&](ModalDialog &d) {
            auto &p = static_cast<CProfilesDlg &>(d);
            addProfile(p, "ewa");
            Child<QTreeWidget>(&p, "list")->topLevelItem(1)->setSelected(true);
            PressKey(&p, Qt::Key_F8);
            PressKey(&p, Qt::Key_F12);
            return p.result();
        });
        EXPECT_EQ(dlg.DoModal(), IdOk);
        EXPECT_EQ(copy.profileCount, 2);
        EXPECT_STREQ(copy.profiles[1].name, "ewa");
        EXPECT_STREQ(copy.profiles[1].password, "tajne");
        EXPECT_EQ(copy.profiles[1].rights, 2);
    }
}

namespace {

class CountingMenu : public CMainMenuDlg
{
public:
    using CMainMenuDlg::CMainMenuDlg;
    int started = 0;

protected:
    void StartNewTest() override { ++started; }
};

} // namespace

TEST_F(Shell, NewTestKeyReachesItsCommandWhileTheButtonIsDisabled)
{
    WriteFiles({Profile("admin", "", 0)}, 0);
    fs::remove(dir / "hk240.par");
    CountingMenu menu(nullptr, MainMenuContextOf(*state));
    script.OnDialog<CMainMenuDlg>([&](ModalDialog &) {
        EXPECT_TRUE(WaitFor([&] { return !menu.TimerActive(CMainMenuDlg::LoginTimer); }));
        EXPECT_FALSE(Enabled(&menu, "newTest"));
        PressKey(&menu, Qt::Key_P);
        PressKey(&menu, Qt::Key_P, Qt::ShiftModifier);
        EXPECT_EQ(menu.started, 2);
        return IdCancel;
    });
    menu.DoModal();
}

TEST_F(Shell, ProfileManagerShowsRightsBitsAndStoresLineBreaksAsCrLf)
{
    ProgramConfig copy;
    BuildDefaultProgramConfig(copy);
    copy.profiles[1] = Profile("jan", "x", 6); // rights are the low two bits
    SetText(copy.profiles[1].description, "a\r\nb");
    copy.profiles[2] = Profile("ewa", "y", 4);
    copy.profileCount = 3;

    CProfilesDlg dlg(nullptr, Keys(ProfilesTable), copy);
    script.OnDialog<CProfilesDlg>([&](ModalDialog &d) {
        auto &p = static_cast<CProfilesDlg &>(d);
        auto *list = Child<QTreeWidget>(&p, "list");
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("pomiary"));
        EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("admin"));
        EXPECT_EQ(list->topLevelItem(1)->text(5), QStringLiteral("a b"));

        list->topLevelItem(2)->setSelected(true);
        PressKey(&p, Qt::Key_F6);
        EXPECT_EQ(Child<QComboBox>(&p, "rights")->currentText(), QStringLiteral("admin"));
        PressKey(&p, Qt::Key_Escape);
        return p.result();
    });
    EXPECT_EQ(dlg.DoModal(), IdCancel);

    CProfilesDlg edit(nullptr, Keys(ProfilesTable), copy);
    script.OnDialog<CProfilesDlg>([&](ModalDialog &d) {
        auto &p = static_cast<CProfilesDlg &>(d);
        auto *list = Child<QTreeWidget>(&p, "list");
        auto *description = Child<QPlainTextEdit>(&p, "description");
        list->topLevelItem(1)->setSelected(true);
        PressKey(&p, Qt::Key_F6);
        EXPECT_EQ(description->toPlainText(), QStringLiteral("a\nb"));
        // 37 characters and a line break fill the 39 of the record; more is cut.
        description->setPlainText(QStringLiteral("1234567890123456789012345678901234567\n8"));
        EXPECT_EQ(description->toPlainText(), QStringLiteral("1234567890123456789012345678901234567\n"));
        PressKey(&p, Qt::Key_F10);
        EXPECT_STREQ(p.Editor().Slot(1).description, "1234567890123456789012345678901234567\r\n");

        // A new profile being typed stays in its boxes when another profile is deleted.
        PressKey(&p, Qt::Key_F4);
        SetField(&p, "name", QStringLiteral("nowa"));
        list->topLevelItem(2)->setSelected(true);
        PressKey(&p, Qt::Key_F8);
        EXPECT_EQ(Child<QLineEdit>(&p, "name")->text(), QStringLiteral("nowa"));
        EXPECT_TRUE(Child<QLineEdit>(&p, "name")->isEnabled());
        PressKey(&p, Qt::Key_F10);
        PressKey(&p, Qt::Key_F12);
        return p.result();
    });
    EXPECT_EQ(edit.DoModal(), IdOk);
    EXPECT_EQ(copy.profileCount, 3);
    EXPECT_STREQ(copy.profiles[1].name, "jan");
    EXPECT_STREQ(copy.profiles[2].name, "nowa");
}

TEST_F(Shell, MenusAndLoginHaveAFixedSizeAndShowALongOwnerName)
{
    WriteFiles({Profile("admin", "", 0)}, 0);
    ProgramConfig c;
    ASSERT_EQ(ReadProgramConfig(state->workingDirectory + "hk240.kfg", c), 0);
    const std::string longName(49, 'W');
    SetText(c.ownerNameLine1, longName);
    ASSERT_EQ(WriteProgramConfig(state->workingDirectory + "hk240.kfg", c), 0);

    RunMainMenu([&](CMainMenuDlg &menu) {
        menu.show();
        CConfigMenuDlg config(&menu, Keys(ConfigMenuTable), state->currentRights, state->config,
                              state->calibration, state->Paths(), {});
        CLoginDlg login(&menu, state->config, Keys(OkCancelTable));
        for (QWidget *w : {static_cast<QWidget *>(&menu), static_cast<QWidget *>(&config),
                           static_cast<QWidget *>(&login)}) {
            w->show();
            EXPECT_EQ(w->minimumSize(), w->maximumSize()) << w->objectName().toStdString();
            const QSize before = w->size();
            w->resize(before.width(), 1005);
            EXPECT_EQ(w->size(), before) << w->objectName().toStdString();
        }
        EXPECT_GE(menu.width(), 400);
        auto *owner = Child<QLabel>(&menu, "owner");
        EXPECT_GE(owner->width(), owner->fontMetrics().horizontalAdvance(QString::fromStdString(longName)));
    });
}

TEST_F(Shell, LoginIsCentredOverTheMainMenu)
{
    WriteFiles({Profile("admin", "", 0)}, 1);
    QRect menuFrame;
    script.OnDialog<CLoginDlg>([&](ModalDialog &d) {
        d.show();
        const QPoint offset = d.frameGeometry().center() - menuFrame.center();
        EXPECT_LE(offset.manhattanLength(), 2) << offset.x() << "," << offset.y();
        return IdCancel;
    });
    script.OnDialog<CMainMenuDlg>([&](ModalDialog &d) {
        d.move(610, 330);
        d.show();
        menuFrame = d.frameGeometry();
        EXPECT_TRUE(WaitFor([&] { return script.dialogsRun.size() == 2; }));
        return d.result();
    });
    CMainMenuDlg menu(nullptr, MainMenuContextOf(*state));
    menu.DoModal();
    EXPECT_EQ(script.dialogsRun.back(), QStringLiteral("CLoginDlg"));
}

TEST(ShellMessages, ABoxIsAsWideAsItsTitle)
{
    for (const QString &title : {caption, QStringLiteral("HK240 Logowanie")}) {
        QMessageBox box;
        box.setWindowTitle(title);
        box.setText(QStringLiteral("!"));
        box.setIcon(QMessageBox::Warning);
        FitTitle(box);
        box.show();
        EXPECT_GE(box.width(), TitleFitWidth(title)) << title.toStdString();
        EXPECT_GT(TitleFitWidth(title), QFontMetrics(box.font()).horizontalAdvance(title));
    }
}

namespace {

std::string ReadText(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

} // namespace

// The series window's save as the workstation wires it: recorded under the logged-in profile's name
// with the fields edited; a journal that cannot be written is shown in a message box naming it.
TEST_F(Shell, SavesAreJournalledUnderTheLoggedInUser)
{
    SetText(state->config.profiles[3].fullName, "Zofia \xAF"
                                                "ak"); // "Żak" in code page 1250
    state->currentProfileIndex = 3;
    const std::unique_ptr<SeriesJournal> journal = MakeWorkstationJournal(*state);
    state->savedFileListeners.Add(*journal);
    ScriptedMessages messages;

    SeriesData &series = state->series;
    SetText(series.heatNumber, "H7");
    SetText(series.filePath, "H7.bin");
    SetText(series.description, "stary");
    ASSERT_EQ(SaveSeries(series, false, state->Paths(), {"specimen accepted", "specimen 1 (A)", {}}), 0);
    SetText(series.description, "nowy\r\nopis");
    // As the series window does before it compares.
    ApplyAutomaticAxisLengths(series, 0, 0);
    FileChange change;
    ASSERT_TRUE(SeriesDiffersFromFile(series, 0, 0, state->Paths(), &change));
    ASSERT_EQ(SaveSeries(series, false, state->Paths(), change), 0);
    EXPECT_TRUE(messages.shown.empty());

    const std::string text = ReadText(dir / "H7.log");
    EXPECT_EQ(VerifyJournalText(text).records, 2) << text;
    EXPECT_NE(text.find("\tZofia \xC5\xBB"
                        "ak\thk240\tdescription edited\t\tdescription: stary \xE2\x86\x92 "
                        "nowy\\r\\nopis\t"),
              std::string::npos)
        << text;

    fs::remove(dir / "H7.log");
    fs::create_directory(dir / "H7.log");
    SetText(series.description, "trzeci");
    ASSERT_EQ(SaveSeries(series, false, state->Paths(), {"data edited", "", {}}), 0);
    auto stored = std::make_unique<SeriesData>();
    ASSERT_EQ(LoadSeries(*stored, "H7.bin", state->Paths()), 0);
    EXPECT_EQ(GetText(stored->description), "trzeci");
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.LastText(),
              QString::fromUtf8(JournalForeignText).arg(QString::fromStdString(dir.string() + "/H7.log")));
}
