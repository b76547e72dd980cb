#include "series/polish_order.h"

#include "platform/cp1250.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

using namespace hk240;

TEST(PolishOrder, WeightsFollowTheAlphabet)
{
    const auto &w = PolishWeights();
    EXPECT_EQ(std::set<int>(w.begin(), w.end()).size(), 256u); // a permutation
    for (int b = 0; b <= 0x40; ++b)
        EXPECT_EQ(w[b], b);
    const std::string order =
        Utf8ToCp1250("AĄBCĆDEĘFGHIJKLŁMNŃOÓPQRSŚTUVWXYZŹŻ[\\]^_`aąbcćdeęfghijklłmnńoópqrsśtuvwxyzźż");
    ASSERT_EQ(order.find('?'), std::string::npos);
    ASSERT_EQ(order.size(), 26u + 9 + 6 + 26 + 9);
    for (size_t i = 0; i < order.size(); ++i)
        EXPECT_EQ(w[static_cast<unsigned char>(order[i])], 0x41 + i) << "position " << i;
    // The rest keep their code order after the letters.
    int last = -1;
    for (int b = 0x7B; b <= 0xFF; ++b) {
        if (order.find(static_cast<char>(b)) != std::string::npos)
            continue;
        EXPECT_GT(w[b], last) << b;
        EXPECT_GT(w[b], 0x41 + order.size() - 1) << b;
        last = w[b];
    }
}

TEST(PolishOrder, Compare)
{
    struct Case
    {
        const char *less, *greater; // UTF-8, compared as code page 1250
    } cases[] = {
        {"10000", "2023"}, {"2023", "2024"}, {"A", "Ą"},       {"Ą", "B"},  {"Ł", "M"},        {"Z", "Ź"},
        {"Ź", "Ż"},        {"Ż", "a"},       {"Z", "["},       {"`", "a"},  {"ą", "b"},        {"ż", "{"},
        {"AB", "ABC"},     {"", "A"},        {"12/AB", "Ćma"}, {"zz", "ż"}, {"~", "\xC2\xA0"},
    };
    for (const Case &c : cases) {
        const std::string a = Utf8ToCp1250(c.less), b = Utf8ToCp1250(c.greater);
        EXPECT_EQ(ComparePolish(a, b), -1) << c.less << " < " << c.greater;
        EXPECT_EQ(ComparePolish(b, a), 1) << c.greater << " > " << c.less;
        EXPECT_EQ(ComparePolish(a, a), 0) << c.less;
    }
}

TEST(PolishOrder, DescendingInsertion)
{
    std::vector<std::string> years;
    for (const char *y : {"2023", "10000", "2024", "2023"})
        InsertDescendingPolish(years, y);
    EXPECT_EQ(years, (std::vector<std::string>{"2024", "2023", "2023", "10000"}));

    std::vector<std::string> heats;
    for (const char *h : {"a", "Ą", "B", "A", "ąb", "ą"})
        InsertDescendingPolish(heats, Utf8ToCp1250(h));
    std::vector<std::string> expected;
    for (const char *h : {"ąb", "ą", "a", "B", "Ą", "A"})
        expected.push_back(Utf8ToCp1250(h));
    EXPECT_EQ(heats, expected);
    EXPECT_EQ(DescendingPolishPosition(expected, Utf8ToCp1250("b")), 0u);
    EXPECT_EQ(DescendingPolishPosition(expected, ""), expected.size());
}
