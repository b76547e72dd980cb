#include "series/description_text.h"

#include <gtest/gtest.h>

namespace hk240 {
namespace {

TEST(DescriptionText, StoredBreaksReadBack)
{
    const std::pair<const char *, const char *> cases[] = {
        {"", ""},
        {"jeden", "jeden"},
        {"jeden\r\ndwa", "jeden\ndwa"},
        {"bardzo d\r\r\nługi\r\ndwa", "bardzo długi\ndwa"}, // soft break dropped, hard kept
        {"a\r\r\n\r\nb", "a\nb"},
        {"a\rb\r", "ab"}, // a lone CR means nothing
        {"a\nb", "a\nb"}, // a bare LF from elsewhere is still a line
        {"a\r\r\r\nb", "ab"},
    };
    for (auto [stored, content] : cases)
        EXPECT_EQ(DescriptionContent(stored), content) << stored;
    EXPECT_EQ(TypedDescriptionSize("ab\ncd\n"), 8u);
}

TEST(DescriptionText, StoreKeepsEveryCharacterAndDropsOnlyTrailingSoftBreaks)
{
    const WrappedDescription wrapped = {{"Pierwsza linia ", "zawinięta ", "dwa razy"}, {""}, {"koniec"}};
    const std::string full = "Pierwsza linia \r\r\nzawinięta \r\r\ndwa razy\r\n\r\nkoniec";
    EXPECT_EQ(StoredDescriptionSize(wrapped), full.size());
    EXPECT_EQ(StoreDescription(wrapped), full);
    EXPECT_EQ(DescriptionContent(StoreDescription(wrapped)), "Pierwsza linia zawinięta dwa razy\n\nkoniec");

    // One byte short: the last soft break goes, no character does.
    EXPECT_EQ(StoreDescription(wrapped, full.size() - 1),
              "Pierwsza linia \r\r\nzawinięta dwa razy\r\n\r\nkoniec");
    EXPECT_EQ(StoreDescription(wrapped, full.size() - 6), "Pierwsza linia zawinięta dwa razy\r\n\r\nkoniec");
    // Content over the limit (the box prevents it) is cut at a character, never inside a break.
    const std::string cut = StoreDescription(wrapped, 42);
    EXPECT_LE(cut.size(), 42u);
    EXPECT_NE(cut.back(), '\r');
    EXPECT_NE(cut.back(), '\n');
}

} // namespace
} // namespace hk240
