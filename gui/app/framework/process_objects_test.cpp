// The program's own process-wide objects: the constant tables as given, and holders that keep
// what they hold for the life of the process.
#include "gui/app/framework/process_objects.hpp"

#include <gtest/gtest.h>

#include <string>

TEST(ProcessObjects, SymbolLabels)
{
    const auto& labels = KelProcess::SymbolLabels();
    EXPECT_EQ(labels.Count(), 32);
    struct Case {
        const char* symbol;
        const char* label;  // null: not among the symbols
    };
    const Case cases[] = {
        {"DK", "\\Delta K"},
        {"YS", "\\sigma_{YS}"},
        {"alpha", "\\alpha"},
        {"flow_ratio", "\\sigma_{\\rm max} \\slash \\sigma_{\\rm flow}"},
        {"m_neg", "mn"},
        {"dadN", "da \\slash dN"},
        {"dk", nullptr},  // case counts
        {"Kmax", nullptr},
    };
    for (const Case& c : cases) {
        const KTools::String* found = labels.Lookup(c.symbol);
        if (c.label == nullptr) {
            EXPECT_EQ(found, nullptr) << c.symbol;
        } else {
            ASSERT_NE(found, nullptr) << c.symbol;
            EXPECT_EQ(std::string(found->CStr()), c.label);
        }
    }
    EXPECT_EQ(&KelProcess::SymbolLabels(), &labels);
}

TEST(ProcessObjects, HoldersKeepTheirValues)
{
    EXPECT_EQ(KelProcess::SharedViewPageInteger(), 0);
    EXPECT_TRUE(KelProcess::PlotFontName().IsEmpty());
    KelProcess::PlotFontName() = "times";
    EXPECT_EQ(KelProcess::PlotFontName(), "times");
    EXPECT_EQ(KelProcess::RequestedGlVersion(), 0);  // set only by the entry in GUI mode
}
