#include "ktools/base/except.hpp"

#include <cstring>
#include <new>
#include <stdexcept>

#include <gtest/gtest.h>

TEST(ExceptBase, KeepsCodeAndMessageAndAnswersGenericWhat)
{
    const KTools::String text("unit word 'FURLONG' is not known to the unit tables");
    try {
        throw KTools::ExceptBase(136, text);
    } catch (const std::exception& e) {
        EXPECT_STREQ(e.what(), "Unknown exception");
        const auto* base = dynamic_cast<const KTools::ExceptBase*>(&e);
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->Code(), 136);
        EXPECT_EQ(base->code, 136);
        EXPECT_TRUE(base->Message() == text);
    }
}

TEST(ExceptBase, CopyKeepsBoth)
{
    KTools::ExceptBase original(-7, KTools::String("x"));
    const KTools::ExceptBase copy = original;
    original.message = "changed";
    EXPECT_EQ(copy.code, -7);
    EXPECT_TRUE(copy.message == "x");
}

TEST(KelAssertDeathTest, AbortsWithExpressionAndPlace)
{
    const int layer = -1;
    EXPECT_DEATH(KEL_ASSERT(layer >= 0), "Assertion failed: layer >= 0.*except_test\\.cpp");
    KEL_ASSERT(layer < 0);  // holds: no effect
}

TEST(ExceptBase, CaughtTextNamesWhatACatchAllCaught)
{
    struct Case {
        void (*raise)();
        const char* text;
    };
    const Case kCases[] = {
        {[] { throw KTools::ExceptBase(140, KTools::String("deck.inp")); }, "error 140: deck.inp"},
        {[] { throw KTools::TextError(KTools::String("malformed load event")); }, "malformed load event"},
        {[] { throw std::runtime_error("no free edge"); }, "no free edge"},
        {[] { throw 7; }, "unknown exception"},
    };
    for (const Case& c : kCases) {
        try {
            c.raise();
        } catch (...) {
            EXPECT_STREQ(KTools::CaughtText().CStr(), c.text);
        }
    }
    // Running out of memory is not turned into text: it leaves the handler.
    EXPECT_THROW(
        {
            try {
                throw std::bad_alloc();
            } catch (...) {
                KTools::CaughtText();
            }
        },
        std::bad_alloc);
}
