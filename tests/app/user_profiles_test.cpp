/*
 * Checks the user-profile rules, the keyboard accelerator tables and the complemented texts.
 * FindLoginProfile and FindAutoLoginProfile search the slots below the count and return a slot
 * index or -1. ProfileEditor works on its own copy of the profile table: StartNew or StartEdit
 * opens a record, TakeFields fills it, Store writes it under a given date, and Delete shifts later
 * slots up. Only CopyTo writes the table back into a configuration. Accelerator tables are loaded
 * by resource id and searched by key, modifiers and, where given, the typed character.
 */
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

// Slots 1 and 3 hold the same name and password, and slot 1 is returned, so the search stops at
// the first match. Comparison is exact: a case change, a trailing space or a shortened password
// gives -1.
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
    // The second slot is value-initialized, so its name and password are empty. With the count at
    // 2 it is in range, yet an empty login still finds nothing.
    ProgramConfig damaged = WithProfiles({Profile("admin", "a", 0), UserProfile{}});
    EXPECT_EQ(FindLoginProfile(damaged, "", ""), -1);
    damaged.profileCount = 1000; // a damaged count never reads past the table
    EXPECT_EQ(FindLoginProfile(damaged, "nobody", ""), -1);
    // An unused slot as read back from the file (its check bytes set) is no login either.
    ProgramConfig unused = WithProfiles({Profile("admin", "a", 0)});
    // Scrambling and descrambling the whole table gives the unused slot 1 nonzero check bytes. The
    // assertion confirms this before the count is raised to cover that slot.
    ScrambleProfiles(unused, 7);
    DescrambleProfiles(unused);
    ASSERT_NE(unused.profiles[1].check[0] | unused.profiles[1].check[1], 0);
    unused.profileCount = 2;
    EXPECT_EQ(FindLoginProfile(unused, "", ""), -1);
    // The real profile in slot 0 survives the round trip and still logs in.
    EXPECT_EQ(FindLoginProfile(unused, "admin", "a"), 0);
}

TEST(Login, AutomaticLoginByNamePrefix)
{
    // The prefix is five characters and case-sensitive. BEZLOx in slot 1 wins over BEZLOG in slot
    // 2 because the first matching slot is returned. Lower-case bezlog and the four-letter BEZL
    // never match, and a matching slot past the count is ignored.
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

// Rights 0 opens both menus, 1 only configuration and 2 only settings. Rights 3 has an empty
// label, yet both menus are allowed.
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
    // Delete refuses -1 as no selection and slot 0 as the protected administrator. On an empty
    // table, both Delete and StartEdit report NoProfiles instead.
    EXPECT_EQ(e.Delete(-1), ProfileEditor::Result::NoSelection);
    EXPECT_EQ(e.Delete(0), ProfileEditor::Result::AdminProtected);
    ASSERT_EQ(e.Delete(2), ProfileEditor::Result::Done); // the third row
    ASSERT_EQ(e.Count(), 4);
    EXPECT_STREQ(e.Slot(2).name, "c");
    EXPECT_STREQ(e.Slot(3).name, "d");
    // Deleting slot 2 moved c from slot 3 to 2 and d from 4 to 3. The vacated slot 4 serializes to
    // an all-zero image.
    EXPECT_EQ(SerializeProfile(e.Slot(4)), ProfileImage{});

    ProfileEditor empty(ProgramConfig{});
    EXPECT_EQ(empty.Delete(-1), ProfileEditor::Result::NoProfiles);
    EXPECT_EQ(empty.StartEdit(-1), ProfileEditor::Result::NoProfiles);
    EXPECT_EQ(e.StartEdit(-1), ProfileEditor::Result::NoSelection);

    // Nothing reaches the configuration until it is copied back.
    EXPECT_EQ(c.profileCount, 5);
    // CopyTo replaces both the count and the slots: 5 profiles become 4, and slot 3 now holds d.
    e.CopyTo(c);
    EXPECT_EQ(c.profileCount, 4);
    EXPECT_STREQ(c.profiles[3].name, "d");
}

TEST(ProfileManager, NewProfileGetsTodayAndMeasurementRights)
{
    ProgramConfig c = WithProfiles({Profile("admin", "", 0)});
    ProfileEditor e(c);
    // StartNew gives the open record measurement rights before any field is taken.
    e.StartNew();
    EXPECT_EQ(e.EditRecord().rights, RightsMeasurement);
    // Passing -1 as the last argument leaves the rights at the StartNew default, as the check
    // after Store shows. The fourth argument is the description, as the edit test below shows.
    e.TakeFields("nowak", "haslo1234567", "Anna Nowak", "Opis", -1);
    EXPECT_STREQ(e.EditRecord().password, "haslo1234"); // cut to 9 characters
    // Store appends the new profile after the last used slot and stamps it with the date it is
    // given.
    ASSERT_EQ(e.Store("2025-06-30"), ProfileEditor::Result::Done);
    ASSERT_EQ(e.Count(), 2);
    EXPECT_STREQ(e.Slot(1).created, "2025-06-30");
    EXPECT_EQ(e.Slot(1).rights, RightsMeasurement);
    // The record keeps the in-memory invariant: zero after every terminator.
    UserProfile normal = e.Slot(1);
    // Normalizing the stored record changes none of its serialized bytes, which shows Store left
    // nothing after any terminator.
    NormalizeProfile(normal);
    EXPECT_EQ(SerializeProfile(normal), SerializeProfile(e.Slot(1)));
}

TEST(ProfileManager, EditKeepsCreationDateAndAdministratorRights)
{
    ProgramConfig c = WithProfiles({Profile("admin", "", 0, "2020-01-01"), Profile("jan", "p", 2, "2021-02-03")});
    ProfileEditor e(c);
    // Editing slot 1 takes the new description and rights but keeps the original creation date,
    // ignoring the date passed to Store. Store also closes the edit, and the count stays 2.
    ASSERT_EQ(e.StartEdit(1), ProfileEditor::Result::Done);
    e.TakeFields("jan", "p", "", "abc", 1);
    ASSERT_EQ(e.Store("2099-09-09"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(1).created, "2021-02-03");
    EXPECT_STREQ(e.Slot(1).description, "abc");
    EXPECT_EQ(e.Slot(1).rights, 1);
    EXPECT_EQ(e.Count(), 2);
    EXPECT_FALSE(e.Editing());

    // Slot 0 takes a new name and password, but its rights stay RightsAdmin although 2 was passed.
    ASSERT_EQ(e.StartEdit(0), ProfileEditor::Result::Done);
    e.TakeFields("root", "new", "", "", 2);
    ASSERT_EQ(e.Store("2099-09-09"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(0).name, "root");
    EXPECT_STREQ(e.Slot(0).password, "new");
    EXPECT_EQ(e.Slot(0).rights, RightsAdmin);
}

// With all 20 slots used, Store reports TableFull both for a new profile and for an edit of an
// existing one. Nothing is written and the edit stays open. Deleting slot 5 moves the edited
// profile from slot 19 to 18, and the same Store then writes it there.
TEST(ProfileManager, TwentyProfilesRefuseNewAndEditAlike)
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
    EXPECT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::TableFull);
    EXPECT_STREQ(e.Slot(19).name, "u"); // nothing changes
    EXPECT_TRUE(e.Editing());
    // With a slot free again the same edit is stored.
    ASSERT_EQ(e.Delete(5), ProfileEditor::Result::Done);
    ASSERT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::Done);
    EXPECT_STREQ(e.Slot(18).name, "last");

    c.profileCount = 57; // damaged count: clamped on opening
    EXPECT_EQ(ProfileEditor(c).Count(), 20);
}

TEST(ProfileManager, DeleteDuringAnEditKeepsTheEditOnItsProfile)
{
    struct Case
    {
        int edited;
        int deleted;
        bool editing; // after the deletion
        int slot;
    };
    // Each case gives the edited slot, the deleted slot, whether an edit remains, and where it
    // then is. Deleting slot 1 while editing slot 3 moves the edit to slot 2, and deleting a later
    // slot leaves it in place. Deleting the edited slot itself ends the edit.
    const Case cases[] = {{3, 1, true, 2}, {1, 3, true, 1}, {2, 2, false, 0}, {3, 3, false, 0}};
    for (const Case &k : cases) {
        ProfileEditor e(WithProfiles(
            {Profile("admin", "", 0), Profile("a", "", 2), Profile("b", "", 2), Profile("c", "", 2)}));
        ASSERT_EQ(e.StartEdit(k.edited), ProfileEditor::Result::Done);
        const std::string before = e.Slot(k.edited).name;
        e.TakeFields("nowy", "", "", "", 1);
        ASSERT_EQ(e.Delete(k.deleted), ProfileEditor::Result::Done);
        EXPECT_EQ(e.Editing(), k.editing) << k.edited << "/" << k.deleted;
        if (!k.editing)
            continue;
        EXPECT_EQ(e.EditSlot(), k.slot);
        EXPECT_EQ(e.Slot(k.slot).name, before); // still the profile being edited
        ASSERT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::Done);
        EXPECT_STREQ(e.Slot(k.slot).name, "nowy");
        EXPECT_EQ(e.Count(), 3); // no other profile overwritten
    }
    // A new profile being typed survives a deletion and goes to the end.
    ProfileEditor e(WithProfiles({Profile("admin", "", 0), Profile("a", "", 2)}));
    e.StartNew();
    e.TakeFields("nowy", "", "", "", 2);
    ASSERT_EQ(e.Delete(1), ProfileEditor::Result::Done);
    // After slot 1 is deleted only the administrator remains, so the new profile lands in slot 1
    // and the count returns to 2.
    ASSERT_EQ(e.Store("2025-01-01"), ProfileEditor::Result::Done);
    EXPECT_EQ(e.Count(), 2);
    EXPECT_STREQ(e.Slot(1).name, "nowy");
}

TEST(AcceleratorTables, LoadedInStartOrderWithTheMenuKeys)
{
    // The set is filled in the order of AcceleratorTableIds, and no table may be empty. Find
    // returns 0 when the table has no entry for the key and modifiers. A is bound with or without
    // Shift, while Ctrl+A, plain L and Ctrl+S find nothing.
    AcceleratorTableSet tables;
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
    // A single table is loaded by resource id, apart from the set.
    const AcceleratorTable config = LoadAcceleratorTable(284);
    EXPECT_EQ(config.Find('O', ModShift), 1024);
    EXPECT_EQ(config.Find('S', ModNone), 1222);
    const AcceleratorTable shared = LoadAcceleratorTable(220);
    EXPECT_EQ(shared.Find(keys::F(12), ModNone), 1);
    EXPECT_EQ(shared.Find(keys::Escape, ModNone), 2);
}

TEST(AcceleratorTables, KeysOfEveryWindow)
{
    struct Case
    {
        int table;
        int key;
        unsigned modifiers;
        char32_t character;
        int command;
    };
    // Each row names a table id, key, modifiers, typed character and expected command, where 0
    // means no binding. Table 284 binds O and S with or without Shift. In table 227, Alt with a
    // digit is bound but a plain 1 is not. In table 224, Shift with = gives 1020 and keypad *
    // gives 1018. Keypad 9 and keypad PageUp both give 1013.
    const Case cases[] = {
        {284, 'O', ModNone, 0, 1024},
        {284, 'S', ModShift, 0, 1222},
        {284, keys::Escape, ModNone, 0, 2},
        {284, keys::F1, ModNone, 0, 0},
        {220, 'A', ModNone, 0, 0},
        {286, keys::F(10), ModNone, 0, 1301},
        {286, keys::F(12), ModNone, 0, 1},
        {286, keys::F(4), ModNone, 0, 1302},
        {286, keys::F(6), ModNone, 0, 1303},
        {286, keys::F(8), ModNone, 0, 1304},
        {286, keys::Escape, ModNone, 0, 2},
        {285, keys::F(12), ModNone, 0, 1},
        {285, keys::F(2), ModNone, 0, 1331},
        {285, 'T', ModCtrl | ModShift, 0, 1332},
        {285, 'R', ModCtrl, 0, 1333},
        {285, 'T', ModNone, 0, 0},
        {219, 'W', ModShift, 0, 1312},
        {219, 'S', ModNone, 0, 1311},
        {282, keys::F(12), ModNone, 0, 1321},
        {282, keys::F(3), ModNone, 0, 1322},
        {283, keys::F(12), ModNone, 0, 1},
        {287, keys::F(8), ModNone, 0, 1172},
        {287, keys::F(12), ModNone, 0, 1},
        {221, 'T', ModShift, 0, 1014},
        {221, keys::F(7), ModNone, 0, 1013},
        {221, keys::F(8), ModNone, 0, 1012},
        {222, 'Z', ModNone, 0, 1042},
        {222, 'A', ModShift, 0, 1043},
        {227, '0', ModAlt, 0, 1148},
        {227, '6', ModAlt, 0, 1100},
        {227, '`', ModAlt, 0, 1150},
        {227, keys::F(11), ModNone, 0, 3},
        {227, keys::F(9), ModNone, 0, 1169},
        {227, '1', ModNone, 0, 0},
        // Charts: "+", "]" … are typed characters; "R" autoscales in either case, as its button says.
        {224, '=', ModShift, U'+', 1020},
        {224, '_', ModShift, U'_', 1019},
        {224, '*', ModKeypad, U'*', 1018},
        {224, ']', ModNone, U']', 1018},
        {224, '/', ModKeypad, U'/', 1016},
        {224, '9', ModKeypad, U'9', 1013},
        {224, keys::PageUp, ModKeypad, 0, 1013},
        {224, 'R', ModShift, U'R', 1021},
        {224, 'R', ModNone, U'r', 1021},
        {224, keys::Clear, ModKeypad, 0, 1021},
        {224, '4', ModCtrl | ModKeypad, 0, 1023},
        {224, keys::Right, ModCtrl, 0, 1029},
        {224, 'Y', ModCtrl | ModShift, 0, 1187},
        {224, keys::F(5), ModNone, 0, 1030},
        {228, 'A', ModCtrl, 0, 1042},
        {228, keys::F(8), ModNone, 0, 1028},
        {228, keys::Escape, ModNone, 0, 2},
    };
    for (const Case &k : cases)
        EXPECT_EQ(LoadAcceleratorTable(k.table).Find(k.key, k.modifiers, k.character), k.command)
            << k.table << " " << KeyText({k.key, k.modifiers, 0});
}

TEST(ShellTexts, ComplementedInTheImageRestoredAtStart)
{
    // ComplementedText is built at compile time with each byte bitwise inverted, so byte 0 holds
    // ~'W', while the terminator after the eight characters stays 0. RestoreComplementedText
    // inverts the copy back in place. The zeroed 20-byte buffer keeps the result terminated.
    constexpr ComplementedText stored("Wersja \xB9");
    EXPECT_EQ(static_cast<unsigned char>(stored.bytes[0]), static_cast<unsigned char>(~'W'));
    EXPECT_EQ(stored.bytes[8], 0);
    char text[20] = {};
    std::memcpy(text, stored.bytes.data(), stored.bytes.size());
    RestoreComplementedText(text);
    EXPECT_STREQ(text, "Wersja \xB9");
}
