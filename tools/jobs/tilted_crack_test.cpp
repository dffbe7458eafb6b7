// A semi-elliptical surface crack (a = 2, c = 3) turned 30 degrees about its length axis, so that
// its front meets the plate's face at 60 degrees, through the whole job on a plate of twenty-node
// bricks and on one of gmsh's ten-node tetrahedra: inserted with front templates of radius 0.2,
// 0.3 and 0.4 and front elements as long as wide (aspect 1) or twice that, and written. Every
// written deck is judged by shape functions of its own (testsupport/translators/deck_jacobians.hpp, not the
// system's element classes): no element may have a non-positive Jacobian determinant at an
// integration point, nor at a node other than a crack-tip or collapsed one. Each pair of aspect
// and radius is also solved in ccx once, on one plate or the other (the solves are what take the
// time): the solve must run, the written model passing the system's own check on the way, and
// K_I must lie within a loose band of Newman-Raju for the stress normal to the crack plane, an
// engineering estimate (no handbook has this case; the computed K_I lies some 8 % above it).
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "testsupport/translators/deck_jacobians.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/standins/abaqus_standin.hpp"
#include "testsupport/standins/standins.hpp"
#include "tools/verify/program_job.hpp"
#include "tools/verify/verification.hpp"

namespace {

std::set<int> FrontNodes(const KTools::FemModel& model)
{
    KTools::List<KTools::List<int>> fronts;
    model.GetFrontNodeLists(fronts);
    std::set<int> ids;
    for (const KTools::List<int>& front : fronts)
        for (const int id : front) ids.insert(id);
    return ids;
}

struct TiltedCase {
    double aspect;
    double radius;
    bool solve;
};

// Every case on one plate: inserted, written and judged; the solved ones solved (the others'
// analysis run only writes the deck).
void TiltedCrackOnPlate(bool tetrahedra, const std::vector<TiltedCase>& cases)
{
    KelTest::UseAbaqusStandin();
    for (const TiltedCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << (tetrahedra ? "C3D10" : "C3D20") << " plate, aspect " << c.aspect
                                          << ", template radius " << c.radius);
        KelVerify::ProgramRun run;
        run.job = KelVerify::TiltedSurfaceCrackJob(KelTest::TempDir(tetrahedra ? "tilted_tet" : "tilted_hex"),
                                                   tetrahedra, c.radius, c.aspect);
        run.job.processors = 2;  // the test suite runs solves side by side
        run.solve = c.solve;
        try {
            KelVerify::RunOnProgram(run);
        } catch (const std::exception& e) {
            ADD_FAILURE() << e.what();
            continue;
        }
        const KelTest::DeckJacobians judged =
            KelTest::JudgeDeckJacobians(run.crackedDeck, FrontNodes(*run.core->CurrentModel()));
        EXPECT_GT(judged.elements, 1000);
        EXPECT_GT(judged.types.count("C3D15"), 0u);  // the crack-tip wedges were judged
        for (const KelTest::DeckFold& f : judged.folds)
            ADD_FAILURE() << "element " << f.id << " (" << f.type << ") centred at (" << f.centroid[0] << ", "
                          << f.centroid[1] << ", " << f.centroid[2] << "): Jacobian " << f.jacobian << " at "
                          << f.where;
        if (!c.solve) continue;
        ASSERT_GT(run.front.size(), 10u);
        for (const KelVerify::ProgramFrontValue& f : run.front) {
            const double reference = KelVerify::ReferenceKI(run.job, f.position);
            EXPECT_NEAR(f.kiM, reference, 0.25 * reference)
                << "at " << f.position.x << ", " << f.position.y << ", " << f.position.z;
        }
    }
}

// Each of the six pairs of aspect and radius is solved on one of the two plates.
TEST(TiltedSurfaceCrack, BrickPlateTemplatesUnfoldedAndSolved)
{
    TiltedCrackOnPlate(false, {{1.0, 0.2, true},
                               {1.0, 0.3, false},
                               {1.0, 0.4, true},
                               {2.0, 0.2, false},
                               {2.0, 0.3, true},
                               {2.0, 0.4, false}});
}

TEST(TiltedSurfaceCrack, TetrahedralPlateTemplatesUnfoldedAndSolved)
{
    TiltedCrackOnPlate(true, {{1.0, 0.2, false},
                              {1.0, 0.3, true},
                              {1.0, 0.4, false},
                              {2.0, 0.2, true},
                              {2.0, 0.3, false},
                              {2.0, 0.4, true}});
}

}  // namespace
