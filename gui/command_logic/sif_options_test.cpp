#include "gui/command_logic/sif_options.hpp"

#include <vector>

#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "records/history/crack_growth.hpp"
#include "testsupport/core/core_state.hpp"

namespace {

using KCore::KELCore;
using KelLogic::SifModelFacts;

// Each fact switches its own terms, and only those.
TEST(SifOptions, DefaultsFollowWhatTheModelHolds)
{
    struct Case {
        const char* name;
        SifModelFacts facts;
        bool press, contact, thermal, strain, epj;
        double refTemp;
    };
    const double none = SifCompParams::kNoRefTemp;
    const Case cases[] = {
        {"nothing", {}, false, false, false, false, false, none},
        {"pressures", {KELCore::kStateCrackFacePressures}, true, false, false, false, false, none},
        {"contact", {KELCore::kStateContactPressures}, false, true, false, false, false, none},
        {"temperatures, no reference", {KELCore::kStateTemperatures}, false, false, true, false, false, none},
        {"temperatures with reference", {KELCore::kStateTemperatures, true, 293.5}, false, false, true, false, false,
         293.5},
        // A reference temperature alone does not ask for thermal terms, nor is it taken.
        {"reference without temperatures", {0, true, 293.5}, false, false, false, false, false, none},
        {"initial strain", {0, false, 0.0, true}, false, false, false, true, false, none},
        {"elastic-plastic J", {0, false, 0.0, false, true}, false, false, false, false, true, none},
        {"all", {0x20 | 0x40 | 0x100, true, -40.0, true, true}, true, true, true, true, true, -40.0},
    };
    for (const Case& c : cases) {
        SifCompParams options;
        KelLogic::DefaultSifOptions(c.facts, options);
        EXPECT_EQ(options.do_press_terms, c.press) << c.name;
        EXPECT_EQ(options.have_press_data, c.press) << c.name;
        EXPECT_EQ(options.do_crack_face_contact, c.contact) << c.name;
        EXPECT_EQ(options.have_contact_data, c.contact) << c.name;
        EXPECT_EQ(options.do_therm_terms, c.thermal) << c.name;
        EXPECT_EQ(options.ref_temp, c.refTemp) << c.name;
        EXPECT_EQ(options.do_initial_strain, c.strain) << c.name;
        EXPECT_EQ(options.have_epj_data, c.epj) << c.name;
        EXPECT_EQ(options.do_epj, c.epj) << c.name;
        EXPECT_TRUE(options.do_midside_dc) << c.name;  // always, with or without J data
        EXPECT_EQ(options.sif_method, SifCompParams::M_INTEGRAL) << c.name;
    }
}

// Defaults on a core without options set: the stored initial-stress inputs survive, the rest of
// the stored options does not.
TEST(SifOptions, StartingOptionsKeepTheStoredInitialStressesOnly)
{
    KELCore core;
    KelTest::SetModelState(core, KELCore::kStateCrackFacePressures);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    SifCompParams& stored = *KelTest::AnalysisOf(core).sifCompParams;
    stored.sif_method = SifCompParams::VCCT;
    stored.large_rotations = true;
    stored.init_stress = true;
    stored.initial_model_type = 4;
    stored.initial_mesh_file = "pre.inp";
    stored.initial_stress_file = "pre.odb";
    stored.initial_stress_step = 3;
    stored.initial_stress_substep = 7;
    stored.initial_stress_scale = 0.25;

    const SifCompParams start = KelLogic::StartingSifOptions(core);
    EXPECT_EQ(start.sif_method, SifCompParams::M_INTEGRAL);
    EXPECT_FALSE(start.large_rotations);
    EXPECT_TRUE(start.do_press_terms);
    EXPECT_TRUE(start.init_stress);
    EXPECT_EQ(start.initial_model_type, 4);
    EXPECT_STREQ(start.initial_mesh_file.CStr(), "pre.inp");
    EXPECT_STREQ(start.initial_stress_file.CStr(), "pre.odb");
    EXPECT_EQ(start.initial_stress_step, 3);
    EXPECT_EQ(start.initial_stress_substep, 7);
    EXPECT_EQ(start.initial_stress_scale, 0.25);

    // Without initial stresses the stored inputs are not taken.
    stored.init_stress = false;
    const SifCompParams plain = KelLogic::StartingSifOptions(core);
    EXPECT_FALSE(plain.init_stress);
    EXPECT_TRUE(plain.initial_mesh_file.IsEmpty());
    EXPECT_EQ(plain.initial_stress_step, 1);
}

// Once options are set they are taken whole, as the core hands them out.
TEST(SifOptions, StartingOptionsAreTheCoresOnceSet)
{
    KELCore core;
    KelTest::SetModelState(core, KELCore::kStateSifParams | KELCore::kStateTemperatures);
    KelTest::AnalysisOf(core).sifCompParams = std::make_unique<SifCompParams>();
    KelTest::AnalysisOf(core).sifCompParams->sif_method = SifCompParams::DISP_CORR;
    KelTest::AnalysisOf(core).sifCompParams->do_crack_face_contact = true;
    KelTest::AnalysisOf(core).analysisMeta.reset();
    const SifCompParams start = KelLogic::StartingSifOptions(core);
    EXPECT_EQ(start.sif_method, SifCompParams::DISP_CORR);
    EXPECT_FALSE(start.do_therm_terms);   // not re-derived from the temperatures
    EXPECT_TRUE(start.do_crack_face_contact);
    EXPECT_TRUE(start.do_midside_dc);     // contact needs it, as the core's accessor says
}

TEST(SifOptions, RefusalBoxesCoverTheListedCodesOnly)
{
    const KelLogic::SifErrorBox* box = KelLogic::SifErrorBoxOf(158);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->title, "SIFs Not Computed");
    EXPECT_STREQ(box->text, "SIFs Not Computed, there are no results.");
    box = KelLogic::SifErrorBoxOf(155);
    ASSERT_NE(box, nullptr);
    EXPECT_STREQ(box->title, "M-Integral Not Computed");
    for (int code : {152, 153, 154, 156, 157, 160, 161}) EXPECT_NE(KelLogic::SifErrorBoxOf(code), nullptr) << code;
    // 151 (no mesh) and 159 are not the dialog's to explain: they go on to the command.
    for (int code : {0, 101, 151, 159, 162, 165}) EXPECT_EQ(KelLogic::SifErrorBoxOf(code), nullptr) << code;
}

}  // namespace

// A map in force from crack step 0 (or before) is there when some pair starts at or below 0.
TEST(SifOptions, StepZeroMapIsFoundFromAnyPairStartingAtOrBelowZero)
{
    struct Case {
        const char* name;
        std::vector<int> starts;
        bool expected;
    };
    const Case cases[] = {
        {"no maps", {}, false},
        {"later steps only", {1, 3}, false},
        {"step 0 after a later one", {2, 0}, true},
        {"a start before step 0", {-1}, true},
    };
    for (const Case& c : cases) {
        CrackGrowth growth;
        for (int start : c.starts) growth.loadStepMaps.Append(LoadStepMapPair(start, LoadStepMap()));
        EXPECT_EQ(KelLogic::HasStepZeroMap(growth), c.expected) << c.name;
    }
}
