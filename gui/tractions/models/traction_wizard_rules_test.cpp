// The type page and "Advanced options" rules, each case worked out by hand.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/tractions/models/traction_wizard_rules.hpp"

namespace {

using namespace TractionWizardRules;

// Copies the items into standard strings so that whole lists can be compared in one EXPECT_EQ and
// a mismatch prints readable text.
std::vector<std::string> Strings(const KTools::List<KTools::String>& list)
{
    std::vector<std::string> out;
    for (const auto& s : list) out.emplace_back(s.CStr());
    return out;
}

TEST(TractionWizardRules, TheTypePageLeadsToThePageOfTheKind)
{
    // Successors in order: "ConstP", "Rad1D", "Rad2D", "Poly1D", "SurfT", "Mesh".
    const char* const pages[] = {"ConstP", "Rad1D", "Rad2D", "Poly1D", "SurfT", "Mesh"};
    const char* const want[] = {"ConstP", "Rad1D", "Rad2D", "Poly1D", "SurfT", "Mesh"};
    // Kind 1 must reach pages[0] and kind 6 pages[5]; the loop stops there because any other kind
    // would index outside the array.
    for (int kind = 1; kind <= 6; ++kind) EXPECT_STREQ(pages[TypeNextPage(kind)], want[kind - 1]);
}

TEST(TractionWizardRules, AcceptedLoadStepAndAmplitude)
{
    EXPECT_EQ(AcceptedLoadStep(0, 3), -1);
    EXPECT_EQ(AcceptedLoadStep(1, 0), 1);
    // The index is zero-based and the load step one-based, so 4 becomes 5; mode 0 above ignores
    // its index 3.
    EXPECT_EQ(AcceptedLoadStep(1, 4), 5);
    const KTools::List<KTools::String> names{"RAMP", "STEP", "SINE"};
    EXPECT_STREQ(AcceptedAmplitude(0, 1, names).CStr(), "");
    EXPECT_STREQ(AcceptedAmplitude(1, 1, names).CStr(), "STEP");
    // With three names, -1 means index 2, while 3 is one past the end and gives the empty name.
    EXPECT_STREQ(AcceptedAmplitude(1, -1, names).CStr(), "SINE");
    EXPECT_STREQ(AcceptedAmplitude(1, 3, names).CStr(), "");
    EXPECT_STREQ(AcceptedAmplitude(1, 0, KTools::List<KTools::String>{}).CStr(), "");
    EXPECT_STREQ(AcceptedAmplitude(1, 0, KTools::List<KTools::String>{"ONLY"}).CStr(), "ONLY");
}

TEST(TractionWizardRules, ListBoxItemsAndRows)
{
    EXPECT_EQ(Strings(LoadStepItems(1)), std::vector<std::string>{"-"});
    EXPECT_FALSE(LoadStepListEnabled(1));
    EXPECT_EQ(Strings(LoadStepItems(2)), std::vector<std::string>{"1"});
    // Two entries are one load step: it is listed as "1", but there is nothing to choose between.
    EXPECT_FALSE(LoadStepListEnabled(2));
    EXPECT_EQ(Strings(LoadStepItems(4)), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_TRUE(LoadStepListEnabled(4));
    EXPECT_EQ(ListRows(3), 3);
    // Both limits are hit here: 20 is cut to 15, and 0 is raised to 1.
    EXPECT_EQ(ListRows(20), 15);
    EXPECT_EQ(ListRows(0), 1);
    EXPECT_EQ(Strings(AmplitudeItems(KTools::List<KTools::String>{})), std::vector<std::string>{"----"});
    EXPECT_EQ(Strings(AmplitudeItems(KTools::List<KTools::String>{"A", "B"})), (std::vector<std::string>{"A", "B"}));
}

}  // namespace
