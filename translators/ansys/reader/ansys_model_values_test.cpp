// The key builders and the integer reading of deck fields.
#include "translators/ansys/reader/ansys_model_values.hpp"

#include <gtest/gtest.h>

#include <climits>

TEST(AnsysControlKeptValues, BlockAndTableKeys)
{
    EXPECT_EQ(AnsysBlockKey("BCDATA", 7), "ansys_BCDATA_7");
    EXPECT_EQ(AnsysBlockKey("MODAL_BCDATA", 0), "ansys_MODAL_BCDATA_0");
    // An empty section still leaves both underscores in place.
    EXPECT_EQ(AnsysBlockKey("", 12), "ansys__12");
    EXPECT_EQ(AnsysTableKey("%PRES1%"), "ansys_table_%PRES1%");
}

TEST(AnsysControlKeptValues, IntegerFieldsReadAsAtoiWithoutOverflow)
{
    struct Case {
        const char* text;
        int value;
    };
    // Reading stops at the first character that is not a digit, so "2.9" gives 2 and "0x10" gives
    // 0; "- 2" gives 0 because a blank follows the sign. The long rows sit on each int limit, one
    // past it and far beyond it.
    const Case cases[] = {
        {"3", 3},           {" \t+42abc", 42},     {"-1", -1},          {"", 0},
        {"MODAL", 0},       {"2.9", 2},            {"- 2", 0},          {"0x10", 0},
        {"2147483647", INT_MAX},                   {"2147483648", INT_MAX},
        {"-2147483648", INT_MIN},                  {"-2147483649", INT_MIN},
        {"99999999999999999999", INT_MAX},         {"-99999999999999999999999", INT_MIN},
    };
    for (const Case& c : cases) {
        // Names the failing row's text, since the loop reports every row from the same line.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AnsysIntField(c.text), c.value);
    }
    EXPECT_EQ(AnsysIntField(nullptr), 0);
}
