// The analysis commands' shared steps that need no display: the storing of an accepted record
// with the crack data the core keeps apart, the SIF parameters an analysis starts from, the
// working-directory rule of the base name's folder, and the open database file the static
// analysis proposes.
#include <gtest/gtest.h>

#include <memory>

#include "gui/commands/base/analysis_command_steps.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"

namespace {

using KCore::KELCore;

// Each block uses a fresh core, so a record that is still null proves that storing one code's
// options didn't touch another's.
TEST(StoreAnalysisOptions, EachCodeStoresItsRecordAndTheCrackDataKeptApart)
{
    {
        KelTest::FakeCore core;
        AnsysOutOptions ansys;
        ansys.license = "mech";
        ansys.crack_contact.MatId = 901;
        ansys.initialStrainFiles.coordFile = "xyz.txt";
        ansys.initial_strain = false;  // files named but not asked for: not stored
        KelCmd::StoreAnalysisOptions(core, ansys);
        // ASSERT is used for the pointers because the next line dereferences them; a null one ends
        // the test instead of crashing it.
        ASSERT_NE(core.AnsysOptions(), nullptr);
        EXPECT_EQ(std::string(core.AnsysOptions()->license.CStr()), "mech");
        ASSERT_NE(core.AnsysContactParams(), nullptr);
        EXPECT_EQ(core.AnsysContactParams()->MatId, 901);
        EXPECT_EQ(core.AnsysInitialStrain(), nullptr);
        // The same record is stored again with only the flag changed, so the strain files that now
        // appear can be due to nothing else.
        ansys.initial_strain = true;
        KelCmd::StoreAnalysisOptions(core, ansys);
        ASSERT_NE(core.AnsysInitialStrain(), nullptr);
        EXPECT_EQ(std::string(core.AnsysInitialStrain()->coordFile.CStr()), "xyz.txt");
        EXPECT_EQ(core.AbaqusOptions(), nullptr);
        EXPECT_TRUE(core.calls.empty());
    }
    {
        KelTest::FakeCore core;
        AbaqusOutOptions abaqus;
        abaqus.crack_contact.type = 3;
        KelCmd::StoreAnalysisOptions(core, abaqus);
        ASSERT_NE(core.AbaqusOptions(), nullptr);
        ASSERT_NE(core.AbaqusContactParams(), nullptr);
        EXPECT_EQ(core.AbaqusContactParams()->type, 3);
        EXPECT_EQ(core.AnsysOptions(), nullptr);
    }
    {
        KelTest::FakeCore core;
        NastranOutOptions nastran;
        // A value set before the call and read back from the core's separate contact record shows
        // that the contact data of this record arrived there.
        nastran.crack_contact.mate_surf_id = 7;
        KelCmd::StoreAnalysisOptions(core, nastran);
        ASSERT_NE(core.NastranOptions(), nullptr);
        ASSERT_NE(core.NastranContactParams(), nullptr);
        EXPECT_EQ(core.NastranContactParams()->mate_surf_id, 7);
    }
    {
        KelTest::FakeCore core;
        // Both records go into one core, one after the other. The second call must leave the first
        // record in place, and neither may create contact data.
        KelCmd::StoreAnalysisOptions(core, SierraOutOptions());
        KelCmd::StoreAnalysisOptions(core, OxboltOutOptions());
        EXPECT_NE(core.SierraOptions(), nullptr);
        EXPECT_NE(core.OxboltOptions(), nullptr);
        EXPECT_EQ(core.AnsysContactParams(), nullptr);
        EXPECT_EQ(core.AbaqusContactParams(), nullptr);
        EXPECT_EQ(core.NastranContactParams(), nullptr);
    }
}

TEST(AnalysisSifStart, StaticExtrasAndTheCoresOwnParameters)
{
    // One row of the table: the front element type and the extras flag go in, the expected method
    // and mid-side flag come out.
    struct Case {
        const char* name;
        TemplateParams::FrontElemType front;
        bool staticExtras;
        int method;
        bool midside;
    };
    // The rows vary one input at a time. Tetrahedra with the extras give DISP_CORR, wedges with
    // the extras keep M_INTEGRAL, and tetrahedra without them keep M_INTEGRAL too, so the change
    // of method needs both conditions.
    for (const Case c : {Case{"static, tetrahedra", TemplateParams::TET, true, SifCompParams::DISP_CORR, true},
                         Case{"static, wedges", TemplateParams::WEDGE, true, SifCompParams::M_INTEGRAL, true},
                         Case{"growth, tetrahedra", TemplateParams::TET, false, SifCompParams::M_INTEGRAL, false}}) {
        SCOPED_TRACE(c.name);
        KelTest::FakeCore core;
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        // The state leaves out kStateSifParams on purpose; with that bit the function would return
        // the core's stored parameters and none of the defaults would be tested.
        core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateFlawPatches | KELCore::kStateDisplacements);
        KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
        KelTest::FlawsOf(core).templateParams->front_elem_type = c.front;
        const SifCompParams params = KelCmd::AnalysisSifStart(core, c.staticExtras);
        EXPECT_EQ(params.sif_method, c.method);
        EXPECT_EQ(params.do_midside_dc, c.midside);
        // An empty model has no temperatures, tractions or contact.
        EXPECT_FALSE(params.do_therm_terms);
        EXPECT_FALSE(params.do_press_terms);
        EXPECT_FALSE(params.have_press_data);
        EXPECT_FALSE(params.do_crack_face_contact);
        // No thermal terms are switched on, so the reference temperature must keep its "none"
        // value.
        EXPECT_EQ(params.ref_temp, SifCompParams::kNoRefTemp);
    }
    // Once SIFs were computed the core's parameters are taken as they are.
    KelTest::FakeCore core;
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::FlawsOf(core).templateParams = std::make_unique<TemplateParams>();
    // Tetrahedra with the static extras would give DISP_CORR if the parameters were built anew, so
    // the VCCT expected below can only come from the stored set.
    KelTest::FlawsOf(core).templateParams->front_elem_type = TemplateParams::TET;
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::VCCT;
    KelTest::AnalysisOf(core).sifCompParams->large_rotations = true;
    // This bit selects the stored parameters, so sifCompParams has to be filled before the call.
    core.SetState(KELCore::kStateMeshLoaded | KELCore::kStateSifParams);
    const SifCompParams params = KelCmd::AnalysisSifStart(core, true);
    EXPECT_EQ(params.sif_method, SifCompParams::VCCT);
    EXPECT_TRUE(params.large_rotations);
}

// Covers all three results, including spellings that differ from the folder by more than one
// trailing separator.
TEST(WorkingDirChangeFor, TheRuleOfTheBaseNamesFolder)
{
    using KelCmd::WorkingDirChange;
    struct Case {
        bool chosen;
        const char* current;
        const char* dir;
        WorkingDirChange want;
    };
    // The first two rows show that the unchosen state wins even when the texts are equal. "/a/b//"
    // is two characters longer than "/a/b", "/a/bc" has the right length but no separator at its
    // end, and "/a" and "" are shorter than the folder, so these four ask.
    for (const Case c : {Case{false, "/a", "/b", WorkingDirChange::kChange},
                         Case{false, "/a", "/a", WorkingDirChange::kChange},
                         Case{true, "/a/b", "/a/b", WorkingDirChange::kKeep},
                         Case{true, "/a/b/", "/a/b", WorkingDirChange::kChange},
                         Case{true, "/a/b\\", "/a/b", WorkingDirChange::kChange},
                         Case{true, "/a/b//", "/a/b", WorkingDirChange::kAsk},
                         Case{true, "/a/bc", "/a/b", WorkingDirChange::kAsk},
                         Case{true, "/a", "/a/b", WorkingDirChange::kAsk},
                         Case{true, "", "/a", WorkingDirChange::kAsk}}) {
        EXPECT_EQ(KelCmd::WorkingDirChangeFor(c.chosen, c.current, c.dir), c.want) << c.current << " " << c.dir;
    }
}

}  // namespace

namespace {

// Checks both the choice of file and the joining of the path, each row on a new core.
TEST(OpenDatabasePath, OnlyAnFdbModelFileInTheWorkingDirectory)
{
    struct Case {
        const char* modelName;
        const char* workingDirectory;
        const char* want;
    };
    // The rows with and without a final '/' must give the same path, so the separator is neither
    // lost nor doubled. "case1.FDB" keeps its capitals in the result. Other extensions and an
    // empty name give an empty text whatever the directory.
    for (const Case c : {Case{"case1.fdb", "/work/cases", "/work/cases/case1.fdb"},
                         Case{"case1.fdb", "/work/cases/", "/work/cases/case1.fdb"},
                         Case{"case1.FDB", "/work/my cases", "/work/my cases/case1.FDB"},
                         Case{"case1.fdb", "", "case1.fdb"},
                         Case{"/elsewhere/case1.fdb", "/work/cases", "/elsewhere/case1.fdb"},
                         Case{"block.cdb", "/work/cases", ""},
                         Case{"block.inp", "", ""},
                         Case{"", "/work/cases", ""}}) {
        SCOPED_TRACE(c.modelName);
        KelTest::FakeCore core;
        // The name and the directory are set straight on the fake core, so the folders in the
        // table need not exist on disk.
        core.NameModel(c.modelName);
        KelTest::SetWorkingDirectoryName(core, c.workingDirectory);
        // Both sides are compared as std::string, which compares the characters and not the
        // pointers.
        EXPECT_EQ(std::string(KelCmd::OpenDatabasePath(core).CStr()), c.want);
    }
}

}  // namespace
