/*
 * Checks LoadRunOptions against a core whose state the tests write directly. Each test builds a
 * fixture, puts settings, stored records, templates or model features in place, calls Load once
 * and then reads the five records. The set-up has to come before Load, because the records are
 * built from what the core and the settings hold at that moment. Tables of cases use a new fixture
 * for each row, so no row sees the state of another.
 */
#include "gui/command_logic/run_options.hpp"

#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/base/load_step_map.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

using KCore::KELCore;

/// A core with a current model whose features the test sets, and the five records to load.
struct RunOptionsFixture {
    KELCore core;
    KTools::Settings settings;
    std::unique_ptr<AnsysOutOptions> ansys;
    std::unique_ptr<AbaqusOutOptions> abaqus;
    std::unique_ptr<NastranOutOptions> nastran;
    std::unique_ptr<SierraOutOptions> sierra;
    std::unique_ptr<OxboltOutOptions> oxbolt;

    RunOptionsFixture()
    {
        // Load dereferences the core's current model, so one has to exist even for tests that set
        // no feature.
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        // Starts from the core's own parameters and changes just the switch. With templates off,
        // ApplyTemplates returns at once and the records show their own front fields.
        TemplateParams off = core.GetTemplateParams();
        off.use_templates = false;
        core.SetTemplateDefaults(off);
    }
    // The value "yes" does not matter to the feature checks inside LoadRunOptions, which ask only
    // whether the name is there.
    void Feature(const char* name) { KTools::FemModel::SetStringValue(KelTest::ModelsOf(core).model->modelValues, name, "yes"); }
    // A second call would replace all five records, so pointers taken from them or from All() must
    // not be kept across it.
    void Load() { KelLogic::LoadRunOptions(ansys, abaqus, nastran, sierra, oxbolt, core, settings, *core.CurrentModel()); }
    std::vector<const AnalysisOptions*> All() const
    {
        // The pointers are borrowed from the fixture and are null until Load has run. The order is
        // the one in which LoadRunOptions lists its records.
        return {ansys.get(), abaqus.get(), nastran.get(), sierra.get(), oxbolt.get()};
    }
};

// Without stored options, settings or templates, each record is a default record of its code
// (NASTRAN's with its loader's settings defaults); only the global-model switch follows the
// absent global model.
TEST(RunOptions, EmptySettingsGiveTheRecordDefaults)
{
    RunOptionsFixture f;
    f.ansys = std::make_unique<AnsysOutOptions>();
    // A mark that no default has: if Load reused the caller's record instead of replacing it, this
    // text would still be there afterwards.
    f.ansys->executable = "left over";
    f.Load();
    // Comparing with records built here keeps the test valid when a default in the record type
    // changes; the literals below pin the values that must not drift.
    const AnsysOutOptions ansys;
    const AbaqusOutOptions abaqus;
    EXPECT_STREQ(f.ansys->executable.CStr(), ansys.executable.CStr());  // the old record is gone
    EXPECT_STREQ(f.ansys->license.CStr(), "ansys");
    EXPECT_EQ(f.ansys->solver, 0);
    EXPECT_EQ(f.ansys->num_procs, ansys.num_procs);
    EXPECT_EQ(f.ansys->del_anal_files, ansys.del_anal_files);
    // No launcher without the settings' "executable": the record's empty default, not a guess.
    EXPECT_TRUE(f.abaqus->executable.IsEmpty()) << f.abaqus->executable.CStr();
    EXPECT_EQ(f.abaqus->num_procs, abaqus.num_procs);
    EXPECT_EQ(f.abaqus->ask_delete, abaqus.ask_delete);
    EXPECT_EQ(f.abaqus->output_frequency, abaqus.output_frequency);
    // The NASTRAN expectations come from the loader's own default functions, because its loader
    // fills these fields even when the settings are empty.
    EXPECT_STREQ(f.nastran->executable.CStr(), NastranDefaultExecutable());
    EXPECT_STREQ(f.nastran->del_file_list.CStr(), NastranDefaultDeleteList());
    EXPECT_STREQ(f.nastran->version.CStr(), "NX");
    EXPECT_EQ(f.sierra->num_procs, 1);
    // The fields of the shared base must come out alike for every code when the model asks for
    // nothing.
    for (const AnalysisOptions* options : f.All()) {
        EXPECT_FALSE(options->has_global_model);
        EXPECT_EQ(options->num_contours, 4);
        EXPECT_EQ(options->front_elem_type, 0);
        EXPECT_TRUE(options->quarter_point);
        EXPECT_TRUE(options->constrained);
        EXPECT_FALSE(options->crack_face_tractions);
        EXPECT_FALSE(options->crack_face_contact);
        EXPECT_FALSE(options->contour_integral);
    }
    EXPECT_FALSE(f.ansys->initial_strain);
}

// Each code reads its own section; a solver outside 0 to 3 leaves the default; an unreadable
// boolean keeps the record's value.
TEST(RunOptions, EachCodeReadsItsOwnSection)
{
    struct Case {
        const char* name;
        const char* section;
        const char* key;
        const char* value;
        // Called after Load with the loaded fixture; the generic lambdas in the table take it as a
        // const reference.
        std::function<void(const RunOptionsFixture&)> check;
    };
    // Values are written as text, the way the settings hold them, and the loaders convert them:
    // "No", "off" and "0" must all read as false, "yes" as true. The row with solver 7 expects 0,
    // the default, and not a value clamped to 3.
    const Case cases[] = {
        {"ansys solver", "kel_ansys", "solver", "2", [](auto& f) { EXPECT_EQ(f.ansys->solver, 2); }},
        {"ansys solver 7", "kel_ansys", "solver", "7", [](auto& f) { EXPECT_EQ(f.ansys->solver, 0); }},
        {"ansys license", "kel_ansys", "license", "mech_2",
         [](auto& f) { EXPECT_STREQ(f.ansys->license.CStr(), "mech_2"); }},
        {"ansys delete files", "kel_ansys", "delete_files", "No",
         [](auto& f) { EXPECT_FALSE(f.ansys->del_anal_files); }},
        {"ansys unreadable bool", "kel_ansys", "use_mpi", "maybe", [](auto& f) { EXPECT_FALSE(f.ansys->use_mpi); }},
        {"ansys usercmd", "kel_ansys", "usercmd", "/EOF",
         [](auto& f) { EXPECT_STREQ(f.ansys->usercmd.CStr(), "/EOF"); }},
        {"abaqus executable", "kel_abaqus", "executable", "abq2024",
         [](auto& f) {
             EXPECT_STREQ(f.abaqus->executable.CStr(), "abq2024");
             // The same key name exists in several sections, so this catches a loader that reads
             // across them.
             EXPECT_TRUE(f.ansys->executable.IsEmpty());  // not the other codes'
         }},
        {"abaqus delete list", "kel_abaqus", "delete_file_list", "dat,msg",
         [](auto& f) { EXPECT_STREQ(f.abaqus->del_file_list.CStr(), "dat,msg"); }},
        {"abaqus delete files", "kel_abaqus", "delete_files", "off",
         [](auto& f) { EXPECT_FALSE(f.abaqus->del_anal_files); }},
        {"abaqus ask delete", "kel_abaqus", "ask_delete", "0", [](auto& f) { EXPECT_FALSE(f.abaqus->ask_delete); }},
        {"nastran version", "kel_nastran", "version", "MSC",
         [](auto& f) { EXPECT_STREQ(f.nastran->version.CStr(), "MSC"); }},
        {"nastran geomcheck", "kel_nastran", "geomcheck_off", "yes",
         [](auto& f) { EXPECT_TRUE(f.nastran->geomcheck_off); }},
        {"sierra procs", "kel_sierra", "num_procs", "16", [](auto& f) { EXPECT_EQ(f.sierra->num_procs, 16); }},
        {"oxbolt executable", "kel_oxbolt", "executable", "/opt/ox bolt/run",
         [](auto& f) { EXPECT_STREQ(f.oxbolt->executable.CStr(), "/opt/ox bolt/run"); }},
    };
    for (const Case& c : cases) {
        // Names the row in a failure message, since all rows share the same check line.
        SCOPED_TRACE(c.name);
        RunOptionsFixture f;
        // Has to precede Load: the settings are read while the records are built and not looked at
        // again.
        f.settings.WriteString(c.section, c.key, c.value);
        f.Load();
        c.check(f);
    }
}

// A stored record is taken whole and its settings are not read, yet the model's features still
// apply to it.
TEST(RunOptions, StoredRecordIsCopiedAndStillFollowsTheModel)
{
    RunOptionsFixture f;
    // Written straight into the core's state, in place of an analysis accepted earlier. Only
    // ABAQUS gets a stored record; the other four codes take the path for new ones.
    KelTest::AnalysisOf(f.core).abaqusOptions = std::make_unique<AbaqusOutOptions>();
    KelTest::AnalysisOf(f.core).abaqusOptions->executable = "stored_abq";
    KelTest::AnalysisOf(f.core).abaqusOptions->num_procs = 5;
    // The core itself names no global model here, so a new record would have the switch off.
    // Finding it on afterwards shows that SetGlobalModel is not run on a copy.
    KelTest::AnalysisOf(f.core).abaqusOptions->has_global_model = true;
    KelTest::AnalysisOf(f.core).abaqusOptions->global_model = "stored_global.inp";
    // Differs from the 1 that "modal_analysis" sets, so the change can be seen on the copy and its
    // absence on the core's record.
    KelTest::AnalysisOf(f.core).abaqusOptions->output_frequency = 0;
    f.settings.WriteString("kel_abaqus", "executable", "from_settings");
    // Conflicts with the stored 5 on purpose; 12 in the result would mean the settings had been
    // read over the copy.
    f.settings.WriteString("kel_abaqus", "num_procs", "12");
    f.settings.WriteString("kel_ansys", "executable", "ansys_from_settings");
    f.Feature("modal_analysis");
    f.Load();
    EXPECT_STREQ(f.abaqus->executable.CStr(), "stored_abq");
    EXPECT_EQ(f.abaqus->num_procs, 5);
    EXPECT_TRUE(f.abaqus->has_global_model);
    EXPECT_STREQ(f.abaqus->global_model.CStr(), "stored_global.inp");
    EXPECT_EQ(f.abaqus->output_frequency, 1);
    EXPECT_NE(f.abaqus.get(), f.core.AbaqusOptions());                 // a copy
    EXPECT_STREQ(f.core.AbaqusOptions()->executable.CStr(), "stored_abq");  // the core's unchanged
    // The feature step wrote 1 into the copy only; had the records been shared, the core's would
    // show 1 here too.
    EXPECT_EQ(f.core.AbaqusOptions()->output_frequency, 0);
    EXPECT_STREQ(f.ansys->executable.CStr(), "ansys_from_settings");  // the others still read theirs
}

// Covers RunGlobalModelName through the records: the shortened or whole name must reach all five
// codes alike.
TEST(RunOptions, GlobalModelInTheWorkingDirectoryIsItsBareName)
{
    struct Case {
        const char* global;
        const char* expected;  // null: no global model
    };
    // Only the first row lies directly in the working directory "/w/run". The sibling directory
    // and the subdirectory both keep the full path, which rules out a mere prefix comparison.
    const Case cases[] = {
        {"/w/run/g.cdb", "g.cdb"},
        {"/w/other/g.cdb", "/w/other/g.cdb"},
        {"/w/run/sub/g.cdb", "/w/run/sub/g.cdb"},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.global);
        RunOptionsFixture f;
        KelTest::SetWorkingDirectoryName(f.core, "/w/run");
        // The metadata is used without being made here, so a new core already holds one; the empty
        // row therefore tests an empty name, not absent metadata.
        KelTest::AnalysisOf(f.core).analysisMeta->globalFile = c.global;
        f.Load();
        for (const AnalysisOptions* options : f.All()) {
            EXPECT_EQ(options->has_global_model, c.expected != nullptr);
            // The name is compared only when one is expected, as SetGlobalModel leaves it alone
            // for an empty one and expected is null there.
            if (c.expected != nullptr) {
                EXPECT_STREQ(options->global_model.CStr(), c.expected);
            }
        }
    }
}

// Templates in use give their ring count, element shape and front flags to every code but
// OxBOLT; the notch ring count counts for ANSYS and ABAQUS only; a notch without tetrahedra
// forces bricks with mid-side nodes and a free front.
TEST(RunOptions, TemplatesGiveTheFrontFields)
{
    struct Case {
        const char* name;
        TemplateParams::TemplateType type;
        bool tets;
        TemplateParams::FrontElemType shape;
        // ansysRings is also what ABAQUS must get, and nastranRings what SIERRA must get.
        // shapeWanted is the number stored in the record: 2 for TET, 0 for WEDGE and 1 for
        // COLLAPSED_BRICK.
        int ansysRings, nastranRings, shapeWanted;
        bool quarter, constrained;
    };
    // The last row asks for TET but expects 1, because a notch without tetrahedra overrides the
    // chosen shape. It also expects an unconstrained front although the parameters ask for a
    // constrained one, while its ring count still follows the notch: 9 and 6.
    const Case cases[] = {
        {"crack, tetrahedra", TemplateParams::CRACK, true, TemplateParams::TET, 6, 6, 2, false, true},
        {"crack, wedges", TemplateParams::CRACK, false, TemplateParams::WEDGE, 6, 6, 0, false, true},
        {"notch, tetrahedra", TemplateParams::NOTCH, true, TemplateParams::TET, 9, 6, 2, false, true},
        {"notch, no tetrahedra", TemplateParams::NOTCH, false, TemplateParams::TET, 9, 6, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunOptionsFixture f;
        TemplateParams t = f.core.GetTemplateParams();
        t.use_templates = true;
        t.temp_type = c.type;
        t.tet_elems = c.tets;
        t.front_elem_type = c.shape;
        // The two ring counts differ from each other and from the default of 4, so the number in a
        // record tells which source it came from.
        t.num_rings = 6;
        t.notch_num_rings = 9;
        // The opposite of the record's default, so a false in the result must have come from the
        // templates. The constrained flag equals its default, and only the last row makes it
        // change.
        t.use_qrtr_points = false;
        t.constrained_front = true;
        // Replaces the switched-off parameters that the fixture's constructor had put in.
        f.core.SetTemplateDefaults(t);
        f.Load();
        EXPECT_EQ(f.ansys->num_contours, c.ansysRings);
        EXPECT_EQ(f.abaqus->num_contours, c.ansysRings);
        EXPECT_EQ(f.nastran->num_contours, c.nastranRings);
        EXPECT_EQ(f.sierra->num_contours, c.nastranRings);
        // The casts give the braced list one element type, which the loop needs to deduce it.
        // OxBOLT is left out and compared with a default record below.
        for (const AnalysisOptions* options : {static_cast<const AnalysisOptions*>(f.ansys.get()),
                                               static_cast<const AnalysisOptions*>(f.abaqus.get()),
                                               static_cast<const AnalysisOptions*>(f.nastran.get()),
                                               static_cast<const AnalysisOptions*>(f.sierra.get())}) {
            EXPECT_EQ(options->front_elem_type, c.shapeWanted);
            EXPECT_EQ(options->quarter_point, c.quarter);
            EXPECT_EQ(options->constrained, c.constrained);
        }
        // Templates are in use here, so any difference from a default record would mean they had
        // reached OxBOLT.
        const OxboltOutOptions plain;
        EXPECT_EQ(f.oxbolt->num_contours, plain.num_contours);
        EXPECT_EQ(f.oxbolt->front_elem_type, plain.front_elem_type);
        EXPECT_EQ(f.oxbolt->quarter_point, plain.quarter_point);
        EXPECT_EQ(f.oxbolt->constrained, plain.constrained);
    }
}

// Crack-face tractions reach all five records; contact all but SIERRA's, with the core's kept
// contact definitions.
TEST(RunOptions, CrackFaceLoadsReachTheirRecords)
{
    {
        SCOPED_TRACE("a traction load step");
        RunOptionsFixture f;
        KelTest::AnalysisOf(f.core).loadStepMap = std::make_unique<LoadStepMap>();
        KelTest::AnalysisOf(f.core).loadStepMap->EnsureLoadSteps(2);
        // Marks the last of two steps, so the search has to run up to and including NumLoadSteps
        // to find it.
        KelTest::AnalysisOf(f.core).loadStepMap->MarkTraction(2);
        f.Load();
        for (const AnalysisOptions* options : f.All()) EXPECT_TRUE(options->crack_face_tractions);
    }
    {
        SCOPED_TRACE("load steps without tractions");
        RunOptionsFixture f;
        KelTest::AnalysisOf(f.core).loadStepMap = std::make_unique<LoadStepMap>();
        // Steps exist but none is marked: the presence of a load-step map alone must not switch
        // tractions on.
        KelTest::AnalysisOf(f.core).loadStepMap->EnsureLoadSteps(2);
        f.Load();
        for (const AnalysisOptions* options : f.All()) EXPECT_FALSE(options->crack_face_tractions);
    }
    {
        SCOPED_TRACE("the model's traction mark");
        RunOptionsFixture f;
        // No step is marked in this block, so the flag can only come from the core's own traction
        // query, the second half of the condition in LoadRunOptions.
        f.Feature("crack_face_traction");
        f.Load();
        for (const AnalysisOptions* options : f.All()) EXPECT_TRUE(options->crack_face_tractions);
    }
    {
        SCOPED_TRACE("contact");
        RunOptionsFixture f;
        f.Feature("crack_face_contact");
        // Only ANSYS and NASTRAN get kept definitions. ABAQUS has none, so its record must show
        // the contact switch on with its default friction untouched.
        KelTest::AnalysisOf(f.core).ansysCfcParams = std::make_unique<AnsysContactOpts>();
        KelTest::AnalysisOf(f.core).ansysCfcParams->MatId = 999;
        KelTest::AnalysisOf(f.core).ansysCfcParams->Mu = 0.3;
        KelTest::AnalysisOf(f.core).nastranCfcParams = std::make_unique<NastranContactOpts>();
        KelTest::AnalysisOf(f.core).nastranCfcParams->friction = 0.2;
        f.Load();
        EXPECT_TRUE(f.ansys->crack_face_contact);
        EXPECT_TRUE(f.abaqus->crack_face_contact);
        EXPECT_TRUE(f.nastran->crack_face_contact);
        EXPECT_TRUE(f.oxbolt->crack_face_contact);
        EXPECT_FALSE(f.sierra->crack_face_contact);
        EXPECT_EQ(f.ansys->crack_contact.MatId, 999);
        EXPECT_EQ(f.ansys->crack_contact.Mu, 0.3);
        EXPECT_EQ(f.nastran->crack_contact.friction, 0.2);
        EXPECT_EQ(f.abaqus->crack_contact.friction, AbaqusContactOpts().friction);  // no copy kept
        // Contact and tractions are separate switches; asking for one must not set the other.
        for (const AnalysisOptions* options : f.All()) EXPECT_FALSE(options->crack_face_tractions);
    }
}

TEST(RunOptions, InitialStrainAndContourIntegralFeatures)
{
    RunOptionsFixture f;
    // strainFormat is left unset on purpose: its default "6E23.14" must arrive as well, which
    // shows that the whole structure is copied and not just the fields filled here.
    KelTest::AnalysisOf(f.core).ansysInitialStrain = std::make_unique<AnsysInitialStrainFiles>();
    KelTest::AnalysisOf(f.core).ansysInitialStrain->coordFile = "xyz.dat";
    KelTest::AnalysisOf(f.core).ansysInitialStrain->strainFile = "eps.dat";
    KelTest::AnalysisOf(f.core).ansysInitialStrain->coordFormat = "3E20.12";
    // The main feature opens the block; J and K are then two of the four kinds that ABAQUS adds
    // up.
    f.Feature("contour_integral");
    f.Feature("contour_integral_J");
    f.Feature("contour_integral_K");
    f.Load();
    EXPECT_TRUE(f.ansys->initial_strain);
    EXPECT_STREQ(f.ansys->initialStrainFiles.coordFile.CStr(), "xyz.dat");
    EXPECT_STREQ(f.ansys->initialStrainFiles.strainFile.CStr(), "eps.dat");
    EXPECT_STREQ(f.ansys->initialStrainFiles.coordFormat.CStr(), "3E20.12");
    EXPECT_STREQ(f.ansys->initialStrainFiles.strainFormat.CStr(), "6E23.14");
    EXPECT_TRUE(f.ansys->contour_integral);
    EXPECT_TRUE(f.abaqus->contour_integral);
    EXPECT_TRUE(f.nastran->contour_integral);
    // SIERRA and OxBOLT have no part in the contour-integral step, so their switch stays at its
    // default.
    EXPECT_FALSE(f.sierra->contour_integral);
    EXPECT_FALSE(f.oxbolt->contour_integral);
    // Stays 2 although K is asked for too, since the kinds are not added up for ANSYS.
    EXPECT_EQ(f.ansys->contour_integral_types, 2);
    // J gives 2 and K gives 8, so the record holds 10; C and T would have added 4 and 16.
    EXPECT_EQ(f.abaqus->contour_integral_types, 2 + 8);
    EXPECT_EQ(f.abaqus->output_frequency, AbaqusOutOptions().output_frequency);  // not modal
}

// The sub-features count only with the main one.
TEST(RunOptions, ContourIntegralKindsWithoutTheFeatureChangeNothing)
{
    RunOptionsFixture f;
    // With the main feature these two would give ABAQUS 4 + 16 = 20. Without it the block is
    // skipped, so the sum is never formed and the types stay 0.
    f.Feature("contour_integral_C");
    f.Feature("contour_integral_T");
    f.Load();
    EXPECT_FALSE(f.abaqus->contour_integral);
    EXPECT_EQ(f.abaqus->contour_integral_types, 0);
    EXPECT_EQ(f.ansys->contour_integral_types, 0);
}

}  // namespace
