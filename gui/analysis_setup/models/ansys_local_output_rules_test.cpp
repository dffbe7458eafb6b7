// The local model output dialog's rules against the cases the dialog is defined with: contour
// integrals only for brick fronts without quarter points, Accept only with one integral type
// while the contour integral is on, and the type word 2 (JINT) plus 4 (MFOR).
#include <gtest/gtest.h>

#include "gui/analysis_setup/models/ansys_local_output_rules.hpp"

namespace {

struct OfferedCase {
    int frontElemType;
    bool quarterPoint;
    bool offered;
};

TEST(AnsysLocalOutputRules, ContourOfferedForBrickFrontsWithoutQuarterPoints)
{
    const OfferedCase cases[] = {
        {0, false, false},  // wedge
        {1, false, true},   // brick, mid-side nodes at the middle
        {1, true, false},   // brick with quarter points
        {2, false, false},  // tetrahedron
        {0, true, false},
        {-1, false, false},  // no valid type
        {3, false, false},
    };
    for (const OfferedCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.frontElemType << " quarter " << c.quarterPoint);
        EXPECT_EQ(AnsysLocalOutputRules::ContourOffered(c.frontElemType, c.quarterPoint), c.offered);
    }
}

struct AcceptCase {
    bool contour;
    bool jint;
    bool mfor;
    bool accept;
    int packed;
};

TEST(AnsysLocalOutputRules, AcceptNeedsOneTypeWhileContourIsOnAndTypesPackAnyway)
{
    const AcceptCase cases[] = {
        {false, false, false, true, 0}, {false, true, false, true, 2}, {false, false, true, true, 4},
        {false, true, true, true, 6},   {true, false, false, false, 0}, {true, true, false, true, 2},
        {true, false, true, true, 4},   {true, true, true, false, 6},
    };
    for (const AcceptCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "contour " << c.contour << " jint " << c.jint << " mfor " << c.mfor);
        EXPECT_EQ(AnsysLocalOutputRules::CanAccept(c.contour, c.jint, c.mfor), c.accept);
        EXPECT_EQ(AnsysLocalOutputRules::PackTypes(c.jint, c.mfor), c.packed);
    }
}

struct UnpackCase {
    int types;
    bool jint;
    bool mfor;
};

TEST(AnsysLocalOutputRules, TypeWordGivesItsTwoChoicesAndIgnoresOtherBits)
{
    const UnpackCase cases[] = {{0, false, false}, {2, true, false}, {4, false, true}, {6, true, true},
                                {1, false, false}, {8, false, false}, {3, true, false}, {15, true, true}};
    for (const UnpackCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "types " << c.types);
        EXPECT_EQ(AnsysLocalOutputRules::HasJint(c.types), c.jint);
        EXPECT_EQ(AnsysLocalOutputRules::HasMfor(c.types), c.mfor);
    }
}

}  // namespace
