// The fracture computation commands ComputeSif, ComputeJRings and ComputeGrowthParams: what each
// hands a core that logs its calls instead of computing, the void mark of the current flaw, the
// default step variables of ComputeGrowthParams, their place in the table, and their echo
// through the playback log of a batch run.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "kcl/growth/fracture_commands.hpp"
#include "kcl/growth/growth_commands.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/named_values.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

// A core that logs each fracture computation and the records it was handed.
class LoggingCore : public KCore::KELCore {
public:
    struct Call {
        std::string op;
        SifCompParams sif;
        int growthType = -1;
        GrowthVariables variables;
        bool raiseErrors = true;
    };
    std::vector<Call> calls;

    void ComputeSif(const SifCompParams& params, bool raiseErrors) override
    {
        calls.push_back({"ComputeSif", params, -1, GrowthVariables(), raiseErrors});
    }
    void ComputeJRings(const SifCompParams& params, bool raiseErrors) override
    {
        calls.push_back({"ComputeJRings", params, -1, GrowthVariables(), raiseErrors});
    }
    void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth, const GrowthVariables& variables,
                             bool raiseErrors) override
    {
        calls.push_back({"ComputeGrowthParams", sif, growth.growth_type, variables, raiseErrors});
    }
};

// `text` played as a batch file on the table of `core`, the playback log open in the current
// folder; the status it stopped with (0 at its end) and the log's text.
int Play(KCore::KELCore& core, const std::string& text, std::string* logText = nullptr)
{
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    int status = 0;
    {
        std::ofstream log("playback.log");
        KclPlayback engine(&table, &log, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            status = engine.Run(in, "batch.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
    }
    if (logText != nullptr) {
        std::ifstream in("playback.log");
        std::stringstream all;
        all << in.rdbuf();
        *logText = all.str();
    }
    return status;
}

TEST(FractureCommands, EachHandsTheCoreItsRecordsAndWhetherItsFailuresRaise)
{
    KelTest::InTempDir here("kel_fracture_commands");
    struct Case {
        const char* statement;
        const char* op;
        int method;      // SIF method code
        bool pressure;   // the pressure terms asked for
        int growthType;  // -1: no growth record
        double distStep;
        bool raises;  // a failure of the computation raises (no K, no J: the statement fails)
    };
    // Method codes: M_INTEGRAL 0, DISP_CORR 1, VCCT 2, VCE 3; growth types UNSET 0,
    // SUBCRITICAL 1, QUASI_STATIC 2.
    const Case cases[] = {
        {"ComputeSif()", "ComputeSif", 0, false, -1, 0.0, true},
        {"ComputeSif(sif_method=VCCT, do_press_terms=true)", "ComputeSif", 2, true, -1, 0.0, true},
        {"ComputeJRings(sif_method=DISP_CORR)", "ComputeJRings", 1, false, -1, 0.0, true},
        {"ComputeGrowthParams(sif_method=VCE, growth_type=QUASI_STATIC, dist_step=0.25)", "ComputeGrowthParams", 3,
         false, 2, 0.25, true},
        {"ComputeGrowthParams(growth_type=SUBCRITICAL)", "ComputeGrowthParams", 0, false, 1, 0.0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        LoggingCore core;
        ASSERT_EQ(Play(core, std::string(c.statement) + "\n"), 0);
        ASSERT_EQ(core.calls.size(), 1u);
        const LoggingCore::Call& call = core.calls[0];
        EXPECT_EQ(call.op, c.op);
        EXPECT_EQ(call.sif.sif_method, c.method);
        EXPECT_EQ(call.sif.do_press_terms, c.pressure);
        EXPECT_EQ(call.sif.have_press_data, c.pressure);  // the derived request
        EXPECT_EQ(call.raiseErrors, c.raises);
        EXPECT_EQ(call.growthType, c.growthType);
        EXPECT_EQ(call.variables.dist_step, c.distStep);
    }
    // A method word outside the table stops before the core.
    LoggingCore core;
    EXPECT_NE(Play(core, "ComputeSif(sif_method=VCCTX)\n"), 0);
    EXPECT_TRUE(core.calls.empty());
}

// do_press_terms left out of a statement: on (with the mid-side correction it takes, as when
// given) when the core's model carries crack-face tractions, else the record of a statement that
// left off; given, as given, whatever the model carries.
TEST(FractureCommands, ThePressureTermsAreOnByDefaultWhenTheCrackFacesCarryTractions)
{
    KelTest::InTempDir here("kel_fracture_press_default");
    struct Case {
        const char* statement;
        bool tractions;  // the model carries crack-face tractions
        bool pressure;   // the record's pressure terms
    };
    const Case cases[] = {
        {"ComputeSif()", false, false},
        {"ComputeSif()", true, true},
        {"ComputeSif(do_press_terms=false)", true, false},
        {"ComputeSif(do_press_terms=true)", false, true},
        {"ComputeSif(sif_method=VCCT)", true, true},
        {"ComputeJRings()", true, true},
        {"ComputeGrowthParams(growth_type=SUBCRITICAL)", true, true},
        {"ComputeGrowthParams(growth_type=SUBCRITICAL, do_press_terms=false)", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.statement) + (c.tractions ? " with tractions" : ""));
        LoggingCore core;
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        if (c.tractions)
            KTools::FemModel::SetStringValue(KelTest::ModelsOf(core).model->modelValues, "crack_face_traction",
                                             "constant");
        ASSERT_EQ(Play(core, std::string(c.statement) + "\n"), 0);
        ASSERT_EQ(core.calls.size(), 1u);
        const SifCompParams& sif = core.calls[0].sif;
        EXPECT_EQ(sif.do_press_terms, c.pressure);
        EXPECT_EQ(sif.have_press_data, c.pressure);
        EXPECT_EQ(sif.correct_mid_side, c.pressure);
    }
}

TEST(FractureCommands, AVoidAsCurrentFlawMarksTheRecord)
{
    KelTest::InTempDir here("kel_fracture_void");
    struct Case {
        const char* flaw;
        std::unique_ptr<FlawGeometry> (*make)();
        bool marked;
    };
    const Case cases[] = {
        {"none", [] { return std::unique_ptr<FlawGeometry>(); }, false},
        {"crack",
         [] { return std::make_unique<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, TemplateParams()); },
         false},
        {"notch",
         [] { return std::make_unique<FlawGeometry>(FlawGeometry::kNotch, FlawGeometry::kGenericNotch, TemplateParams()); },
         false},
        {"void", [] { return std::make_unique<FlawGeometry>(FlawGeometry::kGenericVoid); }, true},
    };
    for (const Case& c : cases) {
        for (const char* command : {"ComputeSif", "ComputeJRings"}) {
            SCOPED_TRACE(std::string(command) + " on " + c.flaw);
            LoggingCore core;
            KelTest::FlawsOf(core).flawGeometry = c.make();
            ASSERT_EQ(Play(core, std::string(command) + "()\n"), 0);
            ASSERT_EQ(core.calls.size(), 1u);
            EXPECT_EQ(core.calls[0].sif.flaw_mark, c.marked);
        }
    }
    // The same command object after the void made way for a crack: no mark left over.
    LoggingCore core;
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>(FlawGeometry::kGenericVoid);
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    KclCommand& sif = **table.Find("ComputeSif");
    sif.Execute();
    KelTest::FlawsOf(core).flawGeometry = std::make_unique<FlawGeometry>(FlawGeometry::kCrack, FlawGeometry::kGenericCrack, TemplateParams());
    sif.Execute();
    ASSERT_EQ(core.calls.size(), 2u);
    EXPECT_TRUE(core.calls[0].sif.flaw_mark);
    EXPECT_FALSE(core.calls[1].sif.flaw_mark);
}

// A core whose growth computation fails as the core's does when it is asked to raise: growth
// parameters without a rate law (error 208). Swallowed, it would leave a batch run going on.
class FailingGrowthCore : public LoggingCore {
public:
    void ComputeGrowthParams(const SifCompParams& sif, const GrowthParams& growth, const GrowthVariables& variables,
                             bool raiseErrors) override
    {
        LoggingCore::ComputeGrowthParams(sif, growth, variables, raiseErrors);
        if (raiseErrors) throw KCore::ExceptionBase(208, KTools::String());
        KeepFailedComputation("ComputeGrowthParams: Not all data available for crack extension");
    }
};

// A failed ComputeGrowthParams stops the playback at once with a non-zero status: the statement
// after it is not run, and the log names the core's message.
TEST(FractureCommands, AFailedComputeGrowthParamsStopsThePlayback)
{
    KelTest::InTempDir here("kel_fracture_growth_fails");
    FailingGrowthCore core;
    std::string log;
    EXPECT_NE(Play(core, "ComputeGrowthParams(growth_type=SUBCRITICAL)\nComputeSif()\n", &log), 0);
    ASSERT_EQ(core.calls.size(), 1u) << log;
    EXPECT_EQ(core.calls[0].op, "ComputeGrowthParams");
    EXPECT_NE(log.find("Not all data available for crack extension"), std::string::npos) << log;
}

TEST(FractureCommands, ComputeGrowthParamsStartsFromTheDefaultStepVariables)
{
    KelTest::InTempDir here("kel_fracture_variables");
    LoggingCore core;
    KelTest::GrowthOf(core).growthVariables = std::make_unique<GrowthVariables>();
    KelTest::GrowthOf(core).growthVariables->dist_step = 9.0;
    KelTest::GrowthOf(core).growthVariables->scale_node = 0.25;
    KelTest::GrowthOf(core).growthVariables->front_mult = {2.0, 3.0};
    ASSERT_EQ(Play(core, "ComputeGrowthParams()\n"), 0);
    ASSERT_EQ(core.calls.size(), 1u);
    // The defaults of a step variables record: no step, the median scale node 0.5, no
    // multipliers, no end cycle or time (-1).
    const GrowthVariables& v = core.calls[0].variables;
    EXPECT_EQ(v.dist_step, 0.0);
    EXPECT_EQ(v.scale_node, 0.5);
    EXPECT_EQ(v.user_ext_scale, 1.0);
    EXPECT_EQ(v.end_cycle, -1.0);
    EXPECT_EQ(v.end_time, -1.0);
    EXPECT_EQ(v.front_mult.Count(), 0);
}

TEST(FractureCommands, TheGrowthCommandsEnterThemWithTheirGroupsInOrder)
{
    LoggingCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const auto names = [&table](const char* command) {
        std::unique_ptr<KclCommand>* entry = table.Find(command);
        std::vector<std::string> all;
        if (entry == nullptr) return all;
        EXPECT_EQ((*entry)->name, command);
        for (const KclParamDesc& d : (*entry)->descriptors) {
            all.emplace_back(d.name.CStr());
            EXPECT_NE((*entry)->bindings.Lookup(d.name), nullptr) << d.name.CStr();
        }
        return all;
    };
    // The SIF group's 18 parameters, "sif_method" to "do_initial_strain"; then the growth
    // parameters from "growth_type"; last the 11 step variables, "median_step" to
    // "const_cycles_step".
    for (const char* command : {"ComputeSif", "ComputeJRings"}) {
        SCOPED_TRACE(command);
        const std::vector<std::string> n = names(command);
        ASSERT_EQ(n.size(), 18u);
        EXPECT_EQ(n.front(), "sif_method");
        EXPECT_EQ(n.back(), "do_initial_strain");
    }
    const std::vector<std::string> n = names("ComputeGrowthParams");
    ASSERT_GT(n.size(), 18u + 11u);
    EXPECT_EQ(n[0], "sif_method");
    EXPECT_EQ(n[17], "do_initial_strain");
    EXPECT_EQ(n[18], "growth_type");
    EXPECT_EQ(n[n.size() - 11], "median_step");
    EXPECT_EQ(n.back(), "const_cycles_step");
}

TEST(FractureCommands, TheEchoWritesTheHeaderAndTheGroupsOfEachCommand)
{
    KelTest::InTempDir here("kel_fracture_echo");
    LoggingCore core;
    std::string log;
    ASSERT_EQ(Play(core, "ComputeSif(do_therm_terms=true)\nComputeGrowthParams(growth_type=QUASI_STATIC)\n", &log), 0);
    const std::size_t sif = log.find("executing a ComputeSif command\n");
    const std::size_t growth = log.find("executing a ComputeGrowthParams command\n");
    ASSERT_EQ(sif, 0u) << log;
    ASSERT_NE(growth, std::string::npos) << log;
    const std::string sifBlock = log.substr(0, growth);
    const std::string growthBlock = log.substr(growth);
    // The SIF group's lines, then the empty line after the execution.
    EXPECT_NE(sifBlock.find("\n    do_therm_terms          : 1\n"), std::string::npos) << sifBlock;
    EXPECT_EQ(sifBlock.substr(sifBlock.size() - 2), "\n\n") << sifBlock;
    // ComputeGrowthParams: the growth parameters, then the step variables; no SIF lines.
    const std::size_t type = growthBlock.find("\n    growth_type           : QUASI_STATIC\n");
    const std::size_t step = growthBlock.find("\n    dist_step       : 0\n");
    EXPECT_NE(type, std::string::npos) << growthBlock;
    EXPECT_NE(step, std::string::npos) << growthBlock;
    EXPECT_LT(type, step);
    EXPECT_EQ(growthBlock.find("sif_method"), std::string::npos) << growthBlock;
    EXPECT_EQ(growthBlock.find("do_therm_terms"), std::string::npos) << growthBlock;
}

}  // namespace
