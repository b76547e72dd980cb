#include "app/accelerator_tables.h"
#include "app/shell_texts.h"
#include "app/user_profiles.h"

#include "platform/numbers.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace hk240;

namespace {

UserProfile Profile(const char *name, const char *password, std::int32_t rights, const char *created = "2024-01-02")
{
    UserProfile p;
    SetText(p.name, name);
    SetText(p.password, password);
    SetText(p.created, created);
    p.rights = rights;
    return p;
}

ProgramConfig WithProfiles(std::initializer_list<UserProfile> profiles)
{
    ProgramConfig c;
    for (const UserProfile &p : profiles)
        c.profiles[c.profileCount++] = p;
    return c;
}

} // namespace

TEST(Login, NameAndPasswordMatchExactlyFirstSlotWins)
{
    const ProgramConfig c = WithProfiles({Profile("admin", "", 0), Profile("jan", "Tajne", 2),
                                          Profile("ewa", "x", 1), Profile("jan", "Tajne", 1)});
    struct Case {
        const char *name;
        const char *password;
        int slot;
    };
    const Case cases[] = {
        {"admin", "", 0}, {"Admin", "", -1},      {"admin", " ", -1}, {"jan", "Tajne", 1}, {"jan", "tajne", -1},
        {"jan", "Tajn", -1}, {"jan ", "Tajne", -1}, {"ewa", "x", 2},    {"", "", -1},
    };
    for (const Case &k : cases)
        EXPECT_EQ(FindLoginProfile(c, k.name, k.password), k.slot) << k.name << "/" << k.password;

    // Slots beyond the count do not log in, nor does a slot emptied by a damaged record.
    ProgramConfig limited = c;
    limited.profileCount = 1;
    EXPECT_EQ(FindLoginProfile(limited, "jan", "Tajne"), -1);
    ProgramConfig damaged = WithProfiles({Profile("admin", "a", 0), UserProfile{}});
    EXPECT_EQ(FindLoginProfile(damaged, "", ""), -1);
    damaged.profileCount = 1000; // a damaged count never reads past the table
    EXPECT_EQ(FindLoginProfile(damaged, "nobody", ""), -1);
}

TEST(Login, AutomaticLoginByNamePrefix)
{
    EXPECT_EQ(FindAutoLoginProfile(WithProfiles({Profile("admin", "", 0), Profile("BEZLOG", "", 1)})), 1);
    EXPECT_EQ(FindAutoLoginProfile(WithProfiles({Profile("admin", "", 0), Profile("BEZLOx", "", 2),
                                                 Profile("BEZLOG", "", 1)})),
              1);
    EXPECT_EQ(FindAutoLoginProfile(WithProfiles({Profile("admin", "", 0), Profile("bezlog", "", 1)})), -1);
    EXPECT_EQ(FindAutoLoginProfile(WithProfiles({Profile("admin", "", 0), Profile("BEZL", "", 1)})), -1);
    ProgramConfig hidden = WithProfiles({Profile("admin", "", 0), Profile("BEZLOG", "", 1)});
    hidden.profileCount = 1;
    EXPECT_EQ(FindAutoLoginProfile(hidden), -1);
}

TEST(Rights, MenusByRightsValue)
{
    struct Case {
        int rights;
        const char *label;
        bool configuration;
        bool settings;
    };
    const Case cases[] = {
        {0, "admin", true, true}, {1, "kalibracja", true, false}, {2, "pomiary", false, true}, {3, "", true, true}};
    for (const Case &k : cases) {
        EXPECT_STREQ(RightsLabel(k.rights), k.label);
        EXPECT_EQ(ConfigurationAllowed(k.rights), k.configuration) << k.rights;
        EXPECT_EQ(SettingsAllowed(k.rights), k.settings) << k.rights;
    }
}

TEST(ProfileManager, DeleteMovesLaterSlotsUpAndProtectsTheAdministrator)
{
    ProgramConfig c = WithProfiles({Profile("admin", "", 0), Profile("a", "", 2), Profile("b", "", 2),
                                    Profile("c", "", 1), Profile("d", "", 2)});
    ProfileEditor e(c);
    EXPECT_EQ(e.Delete(-1), ProfileEditor::Result::NoSelection);
    EXPECT_EQ(e.Delete(0), ProfileEditor::Result::AdminProtected);
    ASSERT_EQ(e.Delete(2), ProfileEditor::Result::Done); // the third row
    ASSERT_EQ(e.Count(), 4);
    EXPECT_STREQ(e.Slot(2).name, "c");
    EXPECT_STREQ(e.Slot(3).name, "d");
    EXPECT_EQ(SerializeProfile(e.Slot(4)), ProfileImage{});

    ProfileEditor empty(ProgramConfig{});
    EXPECT_EQ(empty.Delete(-1), ProfileEditor::Result::NoProfiles);
    EXPECT_EQ(empty.StartEdit(-1), ProfileEditor::Result::NoProfiles);
    EXPECT_EQ(e.StartEdit(-1), ProfileEditor::Result::NoSelection);

    // Nothing reaches the configuration until it is copied back.
    EXPECT_EQ(c.profileCount, 5);
    e.CopyTo(c);
    EXPECT_EQ(c.profileCount, 4);
    EXPECT_STREQ(c.profiles[3].name, "d");
}

TEST(ProfileManager, NewProfileGetsTodayAndMeasurementRights)
{
    ProgramConfig c = WithProfiles({Profile("admin", "", 0)});
    ProfileEditor e(c);
    e.StartNew();
    EXPECT_EQ(e.EditRecord().rights, RightsMeasurement);
    e.TakeFields("nowak", "haslo1234567", "Anna Nowak", "Opis", -1);
    EXPECT_STREQ(e.EditRecord().password, "haslo1234"); // cut to 9 characters
    ASSERT_EQ(e.Store("2025-06-30"), ProfileEditor::Result::Done);
    ASSERT_EQ(e.Count(), 2);
    EXPECT_STREQ(e.Slot(1).created, "2025-06-30");
    EXPECT_EQ(e.Slot(1).rights, RightsMeasurement);
    // The record keeps the in-memory invariant: zero after every terminator.
    UserProfile normal = e.Slot(1);
    NormalizeProfile(normal);
    EXPECT_EQ(SerializeProfile(normal), SerializeProfile(e.Slot(1)));
}

TEST(ProfileManager, EditKeepsCreationDateAndAdministratorRights)
{
    ProgramConfig c = WithProfiles({Profile("admin", "", 0, "2020-01-01"), Profile("jan", "p", 2, "2021-02-03")});
    ProfileEditor e(c);
    ASSERT_EQ(e.StartEdit(1), ProfileEditor::Result::Done);
    e.TakeFields("jan", "p", "", "abc", 1);
    ASSERT_EQ(e.Store("2099-09-09"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(1).created, "2021-02-03");
    EXPECT_STREQ(e.Slot(1).description, "abc");
    EXPECT_EQ(e.Slot(1).rights, 1);
    EXPECT_EQ(e.Count(), 2);
    EXPECT_FALSE(e.Editing());

    ASSERT_EQ(e.StartEdit(0), ProfileEditor::Result::Done);
    e.TakeFields("root", "new", "", "", 2);
    ASSERT_EQ(e.Store("2099-09-09"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(0).name, "root");
    EXPECT_STREQ(e.Slot(0).password, "new");
    EXPECT_EQ(e.Slot(0).rights, RightsAdmin);
}

TEST(ProfileManager, TwentyProfilesRefuseANewOneButNotAnEdit)
{
    ProgramConfig c;
    for (int i = 0; i < 20; ++i)
        c.profiles[i] = Profile(i == 0 ? "admin" : "u", "", 2);
    c.profileCount = 20;
    ProfileEditor e(c);
    e.StartNew();
    e.TakeFields("extra", "", "", "", 2);
    EXPECT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::TableFull);
    EXPECT_EQ(e.Count(), 20);
    ASSERT_EQ(e.StartEdit(19), ProfileEditor::Result::Done);
    e.TakeFields("last", "", "", "", 2);
    EXPECT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(19).name, "last");

    c.profileCount = 57; // damaged count: clamped on opening
    EXPECT_EQ(ProfileEditor(c).Count(), 20);
}

TEST(AcceleratorTables, LoadedInStartOrderWithTheMenuKeys)
{
    std::array<AcceleratorTable, 14> tables;
    LoadAcceleratorTables(tables);
    for (size_t i = 0; i < tables.size(); ++i) {
        EXPECT_EQ(tables[i].resourceId, AcceleratorTableIds[i]);
        EXPECT_FALSE(tables[i].entries.empty()) << tables[i].resourceId;
    }
    const AcceleratorTable &main = tables[0];
    struct Case {
        int key;
        unsigned modifiers;
        int command;
    };
    const Case cases[] = {
        {'A', ModNone, 1001}, {'A', ModShift, 1001}, {'K', ModShift, 1002}, {'P', ModNone, 1000},
        {'L', ModCtrl, 1022}, {'S', ModCtrl | ModShift, 1022}, {'S', ModCtrl, 0}, {'L', ModNone, 0},
        {keys::Escape, ModNone, 2}, {keys::F1, ModNone, 57670}, {'A', ModCtrl, 0},
    };
    for (const Case &k : cases)
        EXPECT_EQ(main.Find(k.key, k.modifiers), k.command) << KeyText({k.key, k.modifiers, 0});
    const AcceleratorTable config = LoadAcceleratorTable(284);
    EXPECT_EQ(config.Find('O', ModShift), 1024);
    EXPECT_EQ(config.Find('S', ModNone), 1222);
    const AcceleratorTable shared = LoadAcceleratorTable(220);
    EXPECT_EQ(shared.Find(keys::F(12), ModNone), 1);
    EXPECT_EQ(shared.Find(keys::Escape, ModNone), 2);
}

TEST(ShellTexts, ComplementedInTheImageRestoredAtStart)
{
    constexpr ComplementedText stored("Wersja \xB9");
    EXPECT_EQ(static_cast<unsigned char>(stored.bytes[0]), static_cast<unsigned char>(~'W'));
    EXPECT_EQ(stored.bytes[8], 0);
    char text[20] = {};
    std::memcpy(text, stored.bytes.data(), stored.bytes.size());
    RestoreComplementedText(text);
    EXPECT_STREQ(text, "Wersja \xB9");
}
