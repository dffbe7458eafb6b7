#include <gtest/gtest.h>

#include <string>

#include "translators/common/deck_numbers.hpp"

namespace {

// The integer rule of id fields: blanks around an optional sign and digits within the int range;
// anything else is refused whole rather than read as its leading digits.
TEST(DeckNumbersInteger, FieldTable)
{
    struct Case {
        const char* text;
        bool read;
        int value;
    };
    const Case cases[] = {
        {"15", true, 15},
        {"  15\t", true, 15},
        {"+7", true, 7},
        {"-3", true, -3},
        {"", true, 0},
        {"   ", true, 0},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"99999999999", false, 0},
        {"15abc", false, 0},
        {"1.5", false, 0},
        {"1.", false, 0},
        {"1e3", false, 0},
        {"0x10", false, 0},
        {"1 2", false, 0},
        {"+", false, 0},
        {"--1", false, 0},
        {"abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.text + "\"");
        try {
            const int value = DeckNumbers::Integer(c.text);
            EXPECT_TRUE(c.read) << "read as " << value;
            EXPECT_EQ(value, c.value);
        } catch (const DeckNumbers::BadField& field) {
            EXPECT_FALSE(c.read);
            EXPECT_EQ(std::string(field.Reason().CStr()),
                      "field \"" + std::string(KTools::TrimBlanks(c.text).CStr()) +
                          "\" is not an integer (an optional sign and digits within the int range)");
        }
    }
}

}  // namespace
