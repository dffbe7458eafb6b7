// The crack-face traction script commands: a record of every traction kind made through the core
// on a small cracked block plays back through the test table into a record equal byte for byte;
// every key the recorder writes for them is one of their parameters, of its recorded type; the
// arguments each call hands the core, and the calls refused before the core is asked.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/tractions/traction_commands.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/numeric/interp_func.hpp"
#include "ktools/numeric/interp_table.hpp"
#include "records/base/analysis_meta.hpp"
#include "records/tractions/crack_traction.hpp"
#include "records/tractions/crack_traction_list.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/fem/cracked_block.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/recorded_keys.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// Wrappers for every code but 0 and 1, as the installed factory answers; none after the scope.
std::unique_ptr<KCore::CodeWrapper> MakeWrapper(int type)
{
    // The null answer means that no wrapper exists for these two codes.
    if (type == 0 || type == 1) return nullptr;
    return std::make_unique<KelTest::NullCodeWrapper>(type);
}

// The factory is static state of CodeWrapper, so this guard sets it for one scope and clears it
// afterwards. Tests declare it ahead of their core, which makes it outlive the core, since locals
// are destroyed in reverse order.
struct Wrappers {
    Wrappers() { KCore::CodeWrapper::SetFactory(&MakeWrapper); }
    ~Wrappers() { KCore::CodeWrapper::SetFactory(nullptr); }
};

// The 2 x 2 x 2 block with its surface crack as the model of an ABAQUS analysis.
void GiveCrackedBlock(KCore::KELCore& core)
{
    // The model has to exist before the block can be built into it and its load steps counted.
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    KelTest::BuildCrackedBlock(*KelTest::ModelsOf(core).model);
    while (KelTest::ModelsOf(core).model->loadSteps.Count() < 2) KelTest::ModelsOf(core).model->AddLoadStep();
    // The record of the analysis says which code the model belongs to; the tests that use the real
    // core for new tractions set it up through this helper.
    KelTest::AnalysisOf(core).analysisMeta = std::make_unique<AnalysisMeta>();
    KelTest::AnalysisOf(core).analysisMeta->analType = KCore::kModelAbaqus;
}

// Builds the table a core call takes directly, with 1 for a logarithmic variable and 0 for a
// linear one. The points stay in the order they are listed.
KTools::InterpFunc Table(std::initializer_list<KTools::UPair<double>> points, int logX, int logY)
{
    KTools::InterpFunc f;
    for (const auto& p : points) f.points.Append(p);
    f.logX = logX;
    f.logY = logY;
    return f;
}

// A grid with two x values and three y values. The different lengths make an exchange of rows and
// columns visible.
KTools::InterpTable Grid()
{
    KTools::InterpTable g;
    g.xs = {1.0, 2.0};
    g.ys = {0.0, 0.5, 1.0};
    // The value spells out its own position: the cell {1, 2} holds 10 * 1 + 2 = 12, so a cell read
    // back from the wrong place shows.
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 3; ++j) g.values.FindOrInsert(KTools::InterpTable::CellKey{i, j}) = 10.0 * i + j;
    return g;
}

// Sets the source together with the value, since the source is what tells the constant form from
// the other forms. The remaining fields keep their defaults.
CftTemperature Constant(double t)
{
    CftTemperature c;
    c.temperature_source = CftTemperature::kConstantTemperature;
    c.constant_temperature = t;
    return c;
}

// Sets the four fields that the mesh-file form uses; the constant temperature keeps its default.
CftTemperature FromMeshFile(const char* file, int step, bool expansion)
{
    CftTemperature c;
    c.temperature_source = CftTemperature::kMeshFile;
    c.temperature_file = file;
    c.external_temp_loadstep = step;
    c.do_thermal_expansion = expansion;
    return c;
}

// Every traction kind through the core, each in a load case of its own but the first, and one
// edit in place; a log-scale radial table, a modal external traction, temperatures of each form
// the record carries and an amplitude.
std::string CoreSession()
{
    // The core lives only as long as this function; what leaves it is a copy of the recorded text.
    KCore::KELCore core;
    GiveCrackedBlock(core);
    // The recorder is attached after the block is in place and before the first traction, so the
    // text covers all the traction calls below.
    std::ostringstream* record = KelTest::RecordCommands(core);
    // The prior-load-step form needs no file and no value, so the source is the one field set.
    CftTemperature prior;
    prior.temperature_source = CftTemperature::kPriorLoadStep;
    // This entry is replaced further down, yet the call stays in the record. That is why the text
    // can contain RAMP while the traction that remains has no amplitude.
    core.CrackTractConst(0, 100.0, 1, Constant(150.0), "RAMP");
    core.CrackTract1DPoly(1, Vec3D(0, 0, 1), Vec3D(1, 0, 0), Vec3D(0.5, 0, 1), {1.0, -0.5, 0.25}, 2,
                          FromMeshFile("temps.inp", 3, false), "");
    // Logarithmic in the distance and linear in the traction; the surface table below has it the
    // other way round, so the two flags cannot be exchanged unnoticed.
    core.CrackTract1DRad(2, 2, Vec3D(1, 1, 0), Table({{0.1, 50.0}, {1.0, 5.0}, {10.0, 0.5}}, 1, 0), 3, prior, "");
    core.CrackTract2DRad(3, 0, Grid(), 4, CftTemperature(), "CYCLE");
    core.CrackTractSurface(4, Table({{0.0, 200.0}, {0.25, 20.0}}, 0, 1), 5, "faces.csv", CftTemperature(), "");
    // Creates the modal traction with second sub-step 1. The last call of the session edits the
    // same index to 3, and 3 is what the played core must end up with.
    core.CrackTractExternalDist(5, KCore::kModelAbaqus, "global.inp", "global.fil", 2, 0, 1.0, 6, CftTemperature(), "",
                                true, 1);
    // The counterpart that is not modal: it carries a real sub-step and a stress scale other than
    // 1, and -1 for no second sub-step.
    core.CrackTractExternalDist(6, KCore::kModelNastran, "other.bdf", "other.op2", 3, 2, 0.5, 7, CftTemperature(), "",
                                false, -1);
    core.CrackTractConst(0, 80.0, 1, CftTemperature(), "");  // an edit keeps the entry's place
    core.CrackTractExternalDist(5, KCore::kModelAbaqus, "global.inp", "global.fil", 2, 0, 1.0, 6, CftTemperature(), "",
                                true, 3);  // a modal edit that reads a second mode
    return record->str();
}

// Writes to the current directory under the name the surface traction is given, so the caller must
// have entered its temporary directory first.
void WriteFaceFile()
{
    std::ofstream out("faces.csv");
    // Two rows, an element number and the word face. The elements 15 and 16 are expected back in
    // the surface traction.
    out << "15,face\n16,face\n";
}

// The names that pick the traction statements out of a record. A new traction command has to be
// entered here before its recorded keys are checked.
const char* const kTractionCommands[] = {"CrackTract1DPoly", "CrackTract1DRad",        "CrackTract2DRad",
                                         "CrackTractConst",  "CrackTractDelete",       "CrackTractExternalDist",
                                         "CrackTractSurface"};

// Compares whole names exactly, so statements in the record that belong to other commands are
// passed over.
bool IsTractionCommand(const String& name)
{
    for (const char* c : kTractionCommands)
        if (name == c) return true;
    return false;
}

// Acceptance: a record made through the core plays back through the commands' descriptors into
// a record equal to it byte for byte, and the played core holds the same tractions.
TEST(TractionCommands, APlayedRecordRecordsItselfAgain)
{
    // The temporary directory comes first, because the face file and the file names in the session
    // are relative to it.
    KelTest::InTempDir here("kel_kcl_tract_fixed_point");
    const Wrappers wrappers;
    WriteFaceFile();
    std::string first;
    // Catching the library's exception here puts its code and message into the failure; FAIL then
    // leaves the test, since without a record there is nothing to play.
    try {
        first = CoreSession();
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "the session through the core failed: " << e.Code() << " " << e.Message().CStr();
    }
    // Looks for the special forms before playing. If the recorder left one out, both records could
    // still be equal and the comparison would prove less than it seems to.
    for (const char* text : {"CrackTractConst", "CrackTract1DPoly", "CrackTract1DRad", "CrackTract2DRad",
                             "CrackTractSurface", "CrackTractExternalDist", "scale=[LOGARITHMIC,LINEAR]",
                             "scale=[LINEAR,LOGARITHMIC]", "modal_analysis=true", "second_substep=3", "temperature_source=PRIOR_LS",
                             "temperature_source=MESH_FILE", "amplitude=\"RAMP\""})
        ASSERT_NE(first.find(text), std::string::npos) << text << "\n" << first;

    // A second core with the same block and a recorder of its own, so nothing from the first
    // session can carry over except the text.
    KCore::KELCore core;
    GiveCrackedBlock(core);
    std::ostringstream* again = KelTest::RecordCommands(core);
    // Status 0 means the whole text was played. A failure stops the test, as the checks below
    // index into the resulting list.
    ASSERT_EQ(KelTest::PlayOnTestTable(core, first), 0) << first;
    EXPECT_EQ(again->str(), first);

    // The played tractions against the session's input, not against another record.
    ASSERT_TRUE(core.CrackTractions());
    const auto& list = core.CrackTractions()->tractions;
    // Nine calls leave seven entries, because the two edits at index 0 and index 5 replace a
    // traction instead of adding one.
    ASSERT_EQ(list.Count(), 7);
    const auto* constant = dynamic_cast<const ConstantCrackTraction*>(list[0].get());
    ASSERT_NE(constant, nullptr);
    // 80 comes from the edit; 100 would mean that the later call did not replace the first.
    EXPECT_EQ(constant->pressure, 80.0);
    const auto* radial = dynamic_cast<const Radial1DCrackTraction*>(list[2].get());
    ASSERT_NE(radial, nullptr);
    // The script words LOGARITHMIC and LINEAR must arrive as the flags 1 and 0 that the session
    // used.
    EXPECT_EQ(radial->dist.logX, 1);
    EXPECT_EQ(radial->dist.logY, 0);
    ASSERT_EQ(radial->dist.points.Count(), 3);
    // The last of three points, which shows that the rows were kept in order and to the end.
    EXPECT_EQ(radial->dist.points[2].first, 10.0);
    EXPECT_EQ(radial->dist.points[2].second, 0.5);
    const auto* grid = dynamic_cast<const Radial2DCrackTraction*>(list[3].get());
    ASSERT_NE(grid, nullptr);
    // Find returns null for an absent cell, so the pointer is checked before the value. The cell
    // {1, 2} was filled with 12.
    const double* cell = grid->dist.values.Find(KTools::InterpTable::CellKey{1, 2});
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(*cell, 12.0);
    const auto* surface = dynamic_cast<const SurfTreatCrackTraction*>(list[4].get());
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->dist.logY, 1);
    // These numbers occur only in the face file, so finding them shows that the played command
    // passed the file name on and the core read the file.
    EXPECT_EQ(std::vector<int>(surface->elem_faces.begin(), surface->elem_faces.end()), (std::vector<int>{15, 16}));
    const auto* modal = dynamic_cast<const ExternalCrackTraction*>(list[5].get());
    ASSERT_NE(modal, nullptr);
    EXPECT_TRUE(modal->modal_analysis);
    EXPECT_EQ(modal->model_type, KCore::kModelAbaqus);
    EXPECT_EQ(modal->external_step, 2);
    // 3 is the value of the edit; the call that created the traction gave 1.
    EXPECT_EQ(modal->second_substep, 3);
    const auto* external = dynamic_cast<const ExternalCrackTraction*>(list[6].get());
    ASSERT_NE(external, nullptr);
    // Together with the sub-step and the scale this shows that the second external traction did
    // not take over settings of the modal one before it.
    EXPECT_EQ(external->model_type, KCore::kModelNastran);
    EXPECT_EQ(external->external_substep, 2);
    EXPECT_EQ(external->stress_scale, 0.5);
    // The polynomial traction carries the mesh-file form. Its expansion flag is false, unlike the
    // default, so it must have been recorded and read back.
    EXPECT_EQ(list[1]->temperature.temperature_source, CftTemperature::kMeshFile);
    EXPECT_EQ(list[1]->temperature.external_temp_loadstep, 3);
    EXPECT_FALSE(list[1]->temperature.do_thermal_expansion);
    EXPECT_EQ(core.CurrentModel()->loadSteps.Count(), 8);  // the base step and load cases 1 to 7
}

// Every key the recorder writes for these commands is a parameter of the command's table and of
// the type the record gives it, also the keys a plain session leaves out: the scale of a table,
// the second sub-step of a modal traction, a sub-step, a stress scale, every temperature key.
TEST(TractionCommands, EveryRecordedKeyIsAParameterOfItsRecordedType)
{
    // The recorded calls read faces.csv from here, as in the playback test.
    KelTest::InTempDir here("kel_kcl_tract_keys");
    const Wrappers wrappers;
    WriteFaceFile();
    KCore::KELCore core;
    GiveCrackedBlock(core);
    std::ostringstream* record = KelTest::RecordCommands(core);
    // This source comes with a load step of its own, which makes the recorder write
    // external_temp_loadstep outside the mesh-file form as well.
    CftTemperature dtp;
    dtp.temperature_source = CftTemperature::kDtpLoadStep;
    dtp.external_temp_loadstep = 4;
    // The calls below vary the temperature form and most carry an amplitude, so that the optional
    // keys appear in the text next to the required ones.
    core.CrackTractConst(0, 1.0, 1, FromMeshFile("t.inp", 2, false), "A");
    core.CrackTract1DPoly(1, Vec3D(0, 0, 1), Vec3D(1, 0, 0), Vec3D(), {1.0}, 2, Constant(20.0), "B");
    core.CrackTract1DRad(2, 1, Vec3D(), Table({{1.0, 1.0}, {2.0, 3.0}}, 1, 1), 3, dtp, "C");
    core.CrackTract2DRad(3, 2, Grid(), 4, Constant(30.0), "D");
    core.CrackTractSurface(4, Table({{1.0, 1.0}, {2.0, 3.0}}, 1, 0), 5, "faces.csv", FromMeshFile("t.inp", 5, true), "E");
    // Gives a sub-step and a stress scale that differ from the defaults -1 and 1, so both keys
    // have a reason to be written.
    core.CrackTractExternalDist(5, KCore::kModelAnsys, "g.cdb", "g.rst", 2, 5, 2.0, 6, Constant(40.0), "F", false, -1);
    core.CrackTractExternalDist(6, KCore::kModelAbaqus, "g.inp", "g.fil", 1, 0, 1.0, 7, CftTemperature(), "", true, 1);
    // An edit of a modal traction keeps the sub-steps it is given, which a new one does not.
    core.CrackTractExternalDist(6, KCore::kModelAbaqus, "g.inp", "g.fil", 1, 3, 1.0, 7, CftTemperature(), "", true, 4);
    // Removes the entry just edited, which brings the delete statement into the same record.
    core.CrackTractDelete(6);
    const std::string text = record->str();

    // The table gets no log stream, since the statements are only bound here and no echo is looked
    // at.
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    // Checks the statements the predicate accepts against the table's descriptors and returns
    // those it saw.
    const std::vector<std::string> seen =
        KelTest::ExpectRecordedKeysBind(table, text, [](const KTools::String& n) { return IsTractionCommand(n); });
    // Seven new tractions, one edit and one delete make nine statements. A smaller number would
    // mean that some were skipped and their keys never checked.
    EXPECT_EQ(static_cast<int>(seen.size()), 9) << text;
    // The closing bracket directly after the index shows that the delete statement carries no
    // further argument.
    EXPECT_NE(text.find("CrackTractDelete(\n    index=6)"), std::string::npos) << text;
    // The record holds the keys this test is for.
    for (const char* key : {"scale", "second_substep", "external_substep", "stress_scale", "modal_analysis",
                            "model_type", "external_step", "temperature_source", "constant_temperature",
                            "temperature_file", "external_temp_loadstep", "do_thermal_expansion", "amplitude",
                            "file_name", "axial", "radial", "coefficients", "force_dir", "variation_dir", "origin",
                            "offset", "axis"})
        EXPECT_NE(text.find(std::string(key) + "="), std::string::npos) << key << "\n" << text;
}

// A core that keeps the arguments of the traction calls instead of acting on them.
class SeenCore : public KCore::KELCore {
public:
    // The overrides store their arguments and do not call the base class, so a test can run a
    // command without a model, files or wrappers. The commands reach them through
    // TractionsFrontOf.
    void CrackTractConst(int i, double p, int lc, const CftTemperature& t, const String& a) override
    {
        // The name of the operation lets a test tell which override ran before it trusts the
        // fields.
        call = "Const";
        index = i;
        pressure = p;
        loadCase = lc;
        temperature = t;
        amplitude = a;
    }
    void CrackTract1DRad(int i, int ax, const Vec3D& o, const KTools::InterpFunc& d, int lc, const CftTemperature& t,
                         const String& a) override
    {
        call = "1DRad";
        index = i;
        axis = ax;
        offset = o;
        // Keeps a copy of the table, because the one passed in is a local of the command's Execute
        // and is gone when the play has ended.
        table = d;
        loadCase = lc;
        temperature = t;
        amplitude = a;
    }
    void CrackTract2DRad(int i, int ax, const KTools::InterpTable& d, int lc, const CftTemperature& t,
                         const String& a) override
    {
        call = "2DRad";
        index = i;
        axis = ax;
        // The two-variable table has its own field, so it cannot be mistaken for the one-variable
        // table of the other commands.
        grid = d;
        loadCase = lc;
        temperature = t;
        amplitude = a;
    }
    void CrackTractSurface(int i, const KTools::InterpFunc& d, int lc, const String& f, const CftTemperature& t,
                           const String& a) override
    {
        call = "Surface";
        index = i;
        table = d;
        loadCase = lc;
        // Shared with the external traction, which keeps its mesh file's name here.
        file = f;
        temperature = t;
        amplitude = a;
    }
    void CrackTract1DPoly(int i, const Vec3D& f, const Vec3D& v, const Vec3D& o, const List<double>& c, int lc,
                          const CftTemperature& t, const String& a) override
    {
        call = "1DPoly";
        index = i;
        forceDir = f;
        variationDir = v;
        // The polynomial's origin is kept in the field that holds the axis offset of the radial
        // traction.
        offset = o;
        coefficients = c;
        loadCase = lc;
        temperature = t;
        amplitude = a;
    }
    void CrackTractExternalDist(int i, int type, const String& mesh, const String& stress, int step, int sub,
                                double scale, int lc, const CftTemperature& t, const String& a, bool m,
                                int second) override
    {
        call = "External";
        index = i;
        modelType = type;
        // The mesh file goes into the field that the surface traction uses for its face file; the
        // stress file has a field of its own.
        file = mesh;
        stressFile = stress;
        externalStep = step;
        // Keeps the sub-step as the command handed it over, after a modal call has replaced it by
        // 0.
        substep = sub;
        stressScale = scale;
        loadCase = lc;
        temperature = t;
        amplitude = a;
        modal = m;
        secondSubstep = second;
    }

    void CrackTractDelete(int i) override
    {
        call = "Delete";
        index = i;
    }

    // Stays empty until a traction call arrives, which is how the refusal test knows that the core
    // was not asked.
    std::string call;
    // -9 is no value that the statements or the defaults produce, so a field that no call has
    // filled stands out, also from the genuine default -1.
    int index = -9, axis = -9, loadCase = -9, modelType = -9, externalStep = -9, substep = -9, secondSubstep = -9;
    double pressure = -9.0, stressScale = -9.0;
    bool modal = false;
    Vec3D offset, forceDir, variationDir;
    List<double> coefficients;
    KTools::InterpFunc table;
    KTools::InterpTable grid;
    CftTemperature temperature;
    String amplitude, file, stressFile;
};

// The arguments a statement hands the core, from the rules of each command.
TEST(TractionCommands, TheArgumentsACallHandsTheCore)
{
    // Each case holds one statement, the operation it must reach and a check that reads what the
    // core kept.
    struct Case {
        std::string statement;
        const char* call;
        std::function<void(const SeenCore&)> check;
    };
    // The inner function takes the wanted number by value, since the outer call has returned by
    // the time it runs. The cases using it show that external_step decides the step:
    // external_case=3 on its own leaves the default 1.
    const auto step = [](int want) { return [want](const SeenCore& c) { EXPECT_EQ(c.externalStep, want); }; };
    // Used for the choice of the analysis code: by extension when no model_type is given, and by
    // the named type, such as NASTRAN for m.inp, when one is.
    const auto type = [](int want) { return [want](const SeenCore& c) { EXPECT_EQ(c.modelType, want); }; };
    // An unfinished statement with the other required parameters. Each external case adds its mesh
    // file, any options and the closing bracket.
    const std::string e = "CrackTractExternalDist(index=0, load_case=2, stress_file='s.fil', ";
    const std::vector<Case> cases = {
        {"CrackTractConst(index=0, pressure=7.5, load_case=2)", "Const",
         [](const SeenCore& c) {
             // The optional arguments were left out, so the rest of this check reads defaults: no
             // amplitude, no temperature source, thermal expansion on and load step -1.
             EXPECT_EQ(c.pressure, 7.5);
             EXPECT_EQ(c.loadCase, 2);
             EXPECT_EQ(std::string(c.amplitude.CStr()), "");
             EXPECT_EQ(c.temperature.temperature_source, CftTemperature::kNoTemperature);
             EXPECT_TRUE(c.temperature.do_thermal_expansion);
             EXPECT_EQ(c.temperature.external_temp_loadstep, -1);
         }},
        {"CrackTractConst(index=1, pressure=1, load_case=1, amplitude=\"R1\", temperature_source=CONSTANT, "
         "constant_temperature=300)",
         "Const",
         [](const SeenCore& c) {
             // An index other than 0 shows that the number is handed over as given and is not
             // replaced by a position.
             EXPECT_EQ(c.index, 1);
             EXPECT_EQ(std::string(c.amplitude.CStr()), "R1");
             EXPECT_EQ(c.temperature.temperature_source, CftTemperature::kConstantTemperature);
             EXPECT_EQ(c.temperature.constant_temperature, 300.0);
         }},
        {(e + "mesh_file='m.inp')"), "External", type(KCore::kModelAbaqus)},
        {(e + "mesh_file='m.INP')"), "External", type(0)},
        {(e + "mesh_file='m.cdb')"), "External", type(KCore::kModelAnsys)},
        {(e + "mesh_file='m.bdf')"), "External", type(KCore::kModelNastran)},
        {(e + "mesh_file='m')"), "External", type(0)},
        {(e + "mesh_file='m.inp', model_type=NASTRAN)"), "External", type(KCore::kModelNastran)},
        {(e + "mesh_file='m.inp', model_type=FDB)"), "External", type(1)},
        {(e + "mesh_file='m.inp', external_case=3)"), "External", step(1)},
        {(e + "mesh_file='m.inp', external_step=3)"), "External", step(3)},
        {(e + "mesh_file='m.inp', external_step=3, external_case=5)"), "External", step(3)},
        {(e + "mesh_file='m.inp', modal_analysis=true, external_substep=5)"), "External",
         [](const SeenCore& c) {
             // The given sub-step 5 gives way to 0, and the second sub-step is the default 1.
             EXPECT_TRUE(c.modal);
             EXPECT_EQ(c.substep, 0);
             EXPECT_EQ(c.secondSubstep, 1);
         }},
        {(e + "mesh_file='m.inp', modal_analysis=true, second_substep=4)"), "External",
         [](const SeenCore& c) {
             // A second sub-step given in the call replaces the default 1, while the first is 0 as
             // for the other modal calls.
             EXPECT_EQ(c.substep, 0);
             EXPECT_EQ(c.secondSubstep, 4);
         }},
        {(e + "mesh_file='m.inp', external_substep=5, second_substep=4, stress_scale=2.5)"), "External",
         [](const SeenCore& c) {
             // Without the modal flag the same two keywords act the other way: sub-step 5 is kept,
             // and the second sub-step 4 is dropped for -1.
             EXPECT_FALSE(c.modal);
             EXPECT_EQ(c.substep, 5);
             EXPECT_EQ(c.secondSubstep, -1);
             EXPECT_EQ(c.stressScale, 2.5);
             EXPECT_EQ(std::string(c.file.CStr()), "m.inp");
             EXPECT_EQ(std::string(c.stressFile.CStr()), "s.fil");
         }},
        {(e + "mesh_file='m.inp')"), "External",
         [](const SeenCore& c) {
             // The defaults of a call that gives the required parameters alone.
             EXPECT_EQ(c.substep, -1);
             EXPECT_EQ(c.secondSubstep, -1);
             EXPECT_EQ(c.stressScale, 1.0);
             EXPECT_FALSE(c.modal);
         }},
        {"CrackTract1DRad(index=0, axis=2, offset=[1,2,0], dist=[[0,100],[1,80],[2,50,9]], load_case=1)", "1DRad",
         [](const SeenCore& c) {
             // The three offset numbers differ from one another, so an exchanged coordinate would
             // show.
             EXPECT_EQ(c.axis, 2);
             EXPECT_EQ(c.offset.x, 1.0);
             EXPECT_EQ(c.offset.y, 2.0);
             EXPECT_EQ(c.offset.z, 0.0);
             ASSERT_EQ(c.table.points.Count(), 3);
             EXPECT_EQ(c.table.points[0], (KTools::UPair<double>{0.0, 100.0}));
             EXPECT_EQ(c.table.points[1], (KTools::UPair<double>{1.0, 80.0}));
             EXPECT_EQ(c.table.points[2], (KTools::UPair<double>{2.0, 50.0}));  // the 9 is not read
             EXPECT_EQ(c.table.logX, 0);
             EXPECT_EQ(c.table.logY, 0);
         }},
        {"CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[2,10],[1,5]], scale=[LOGARITHMIC,LINEAR], "
         "load_case=1)",
         "1DRad",
         [](const SeenCore& c) {
             // The first word belongs to x and the second to y.
             EXPECT_EQ(c.table.logX, 1);
             EXPECT_EQ(c.table.logY, 0);
             ASSERT_EQ(c.table.points.Count(), 2);
             EXPECT_EQ(c.table.points[0].first, 2.0);  // rows in the order given
         }},
        {"CrackTractSurface(index=3, dist=[[0,1],[1,2]], scale=[LINEAR,LOGARITHMIC], load_case=4)", "Surface",
         [](const SeenCore& c) {
             // The opposite scale of the radial case above. With no face file named, the core
             // receives an empty name.
             EXPECT_EQ(c.index, 3);
             EXPECT_EQ(c.table.logX, 0);
             EXPECT_EQ(c.table.logY, 1);
             EXPECT_EQ(std::string(c.file.CStr()), "");
         }},
        {"CrackTract2DRad(index=0, axis=1, radial=[1,2], axial=[0,1,2], dist=[[1,2,3],[4,5,6]], load_case=3)",
         "2DRad",
         [](const SeenCore& c) {
             // The radial values must arrive as xs and the axial ones as ys, although the two
             // lists differ in length and either order would compile.
             EXPECT_EQ(c.axis, 1);
             EXPECT_EQ(std::vector<double>(c.grid.xs.begin(), c.grid.xs.end()), (std::vector<double>{1, 2}));
             EXPECT_EQ(std::vector<double>(c.grid.ys.begin(), c.grid.ys.end()), (std::vector<double>{0, 1, 2}));
             EXPECT_EQ(c.grid.values.Count(), 6);
             // Row 1, column 0 is the first number of the second row, 4. With the indices
             // exchanged the cell {1, 0} would hold 2.
             const double* v = c.grid.values.Find(KTools::InterpTable::CellKey{1, 0});
             ASSERT_NE(v, nullptr);
             EXPECT_EQ(*v, 4.0);
         }},
        {"CrackTract1DPoly(index=2, force_dir=[0,0,1], variation_dir=[1,0,0], origin=[0,1,0], coefficients=[3,2,1], "
         "load_case=2, set_temp=0, constant_temp=55, therm_expan=0)",
         "1DPoly",
         [](const SeenCore& c) {
             // This statement uses the other temperature keywords: set_temp=0 with
             // constant_temp=55 arrives as a constant temperature of 55, and therm_expan=0
             // switches the expansion off.
             EXPECT_EQ(c.index, 2);
             EXPECT_EQ(c.loadCase, 2);
             EXPECT_EQ(c.forceDir.z, 1.0);
             EXPECT_EQ(c.variationDir.x, 1.0);
             EXPECT_EQ(c.offset.y, 1.0);
             EXPECT_EQ(std::vector<double>(c.coefficients.begin(), c.coefficients.end()), (std::vector<double>{3, 2, 1}));
             EXPECT_EQ(c.temperature.temperature_source, CftTemperature::kConstantTemperature);
             EXPECT_EQ(c.temperature.constant_temperature, 55.0);
             EXPECT_FALSE(c.temperature.do_thermal_expansion);
         }},
        {"CrackTractDelete(index=2)", "Delete", [](const SeenCore& c) { EXPECT_EQ(c.index, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        // A new core for each case, so its fields hold either the initial values or what this one
        // statement delivered.
        SeenCore core;
        ASSERT_EQ(KelTest::PlayOnTestTable(core, c.statement), 0);
        // Stops before the check when another operation ran, as the check would then read fields
        // that were never filled.
        ASSERT_EQ(core.call, c.call);
        c.check(core);
    }
}

// An omitted scale of one call is not the scale of the last: every call starts linear.
TEST(TractionCommands, AScaleDoesNotOutliveItsCall)
{
    SeenCore core;
    // Both statements belong to one play, so the second follows directly on the logarithmic one
    // and would show a scale left behind. The core keeps the last call's arguments, so the checks
    // below read the second statement's table.
    ASSERT_EQ(KelTest::PlayOnTestTable(core, "CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[1,1],[2,2]], "
                         "scale=[LOGARITHMIC,LOGARITHMIC], load_case=1)\n"
                         "CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[1,1],[2,2]], load_case=1)\n"),
              0);
    EXPECT_EQ(core.table.logX, 0);
    EXPECT_EQ(core.table.logY, 0);
    // Two points and not four: the rows of the first call were not carried into the second.
    EXPECT_EQ(core.table.points.Count(), 2);
}

// What a call refuses before the core is asked: the run stops with its status and the box names
// the fault.
TEST(TractionCommands, CallsRefusedBeforeTheCore)
{
    KelTest::InTempDir here("kel_kcl_tract_refused");
    // A case gives the statement, the status the play must return and a piece of text that the
    // error output must contain.
    const struct {
        const char* statement;
        int status;
        const char* box;
    } cases[] = {
        {"CrackTract2DRad(index=0, axis=1, radial=[1,2], axial=[0,1,2], dist=[[1,2,3],[4,5]], load_case=3)", 3,
         "    Number of columns in table does not match number of axial values"},
        {"CrackTract2DRad(index=0, axis=1, radial=[1,2], axial=[0,1,2], dist=[[1,2,3]], load_case=3)", 3,
         "    Number of rows in table does not match number of radial values"},
        // rows are checked first
        {"CrackTract2DRad(index=0, axis=1, radial=[1,2,3], axial=[0,1], dist=[[1,2,3],[4,5]], load_case=3)", 3,
         "    Number of rows in table does not match number of radial values"},
        {"CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[0,10],[1]], load_case=1)", 3,
         "Parameter Error: \n    dist entry 2 has fewer than 2 values\n"},
        {"CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[0,10],[1,5],[2,4],[3]], load_case=1)", 3,
         "    dist entry 4 has fewer than 2 values\n"},
        {"CrackTractSurface(index=0, dist=[[0]], load_case=1)", 3,
         "Parameter Error: \n    dist entry 1 has fewer than 2 values\n"},
        {"CrackTract1DRad(index=0, axis=0, offset=[0,0,0], dist=[[0,10]], scale=[LOGARITHMIC], load_case=1)", 3,
         "    scale takes two words, each LINEAR or LOGARITHMIC"},
        // refused at the parameter, by its words
        {"CrackTractSurface(index=0, dist=[[0,1]], scale=[LINEAR,LOG], load_case=1)", 3,
         "    scale: LOG\n    scale takes one of: LINEAR, LOGARITHMIC\n"},
        // refused by the playback engine before the command runs
        {"CrackTractExternalDist(model_type=abaqus, index=0, mesh_file='m.inp', stress_file='s.fil', load_case=1)",
         3, "    model_type: abaqus\n    model_type takes one of: UNKNOWN, FDB, ANSYS, ABAQUS, NASTRAN, OXBOLT, SIERRA\n"},
        {"CrackTractDelete()", 3, "The following required parameters are missing: \n    index\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // A new core per statement, so an empty call name can only mean that this statement was
        // refused in time.
        SeenCore core;
        // Collects the error output while it is in scope, which allows the text to be searched
        // below.
        const QuietErrors quiet;
        EXPECT_EQ(KelTest::PlayOnTestTable(core, c.statement), c.status);
        // No traction operation was reached, whether the statement failed at the binding or inside
        // Execute.
        EXPECT_EQ(core.call, "");
        // Searches for a part of the output, so other text around the message does not matter.
        EXPECT_NE(quiet.text.str().find(c.box), std::string::npos) << quiet.text.str();
    }
}

// The parameters a call must give, per command; a call without them fails binding.
TEST(TractionCommands, RequiredParameters)
{
    KCore::KELCore core;
    // Filled with the program's own commands instead of a hand-made list, so the parameters tested
    // are the ones a script meets.
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    const struct {
        const char* command;
        std::vector<std::string> required;
    } cases[] = {
        {"CrackTract1DPoly", {"index", "force_dir", "variation_dir", "origin", "coefficients", "load_case"}},
        {"CrackTract1DRad", {"index", "axis", "offset", "dist", "load_case"}},
        {"CrackTract2DRad", {"index", "axis", "axial", "radial", "dist", "load_case"}},
        {"CrackTractConst", {"index", "pressure", "load_case"}},
        {"CrackTractExternalDist", {"index", "mesh_file", "stress_file", "load_case"}},
        {"CrackTractSurface", {"index", "dist", "load_case"}},
        {"CrackTractDelete", {"index"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        // Find returns a pointer to the table's owning pointer, hence the two dereferences. Seen
        // as a KclCommand, index is the lookup of parameter names; the derived classes expose the
        // traction's number under that name.
        const KclCommand& command = **table.Find(c.command);
        // The three lists stay empty, as if the call had given no argument, so the binding has to
        // name every required parameter.
        List<String> names;
        List<KclValueType> types;
        List<String> values;
        std::vector<std::string> missing;
        try {
            // The refusal arrives as an exception that carries the missing names. Were nothing
            // required, missing would stay empty and the comparison below would fail.
            KclPlayback::BindParameters(c.command, names, types, values, command.descriptors, command.index);
        } catch (const KclPlayback::MissingRequiredParameters& e) {
            for (const String& n : e.names) missing.push_back(n.CStr());
        }
        // Compares the order as well as the names, so moving a row in a parameter table shows up
        // here.
        EXPECT_EQ(missing, c.required);
        if (std::string(c.command) == "CrackTractDelete") {
            // The index and nothing else: no load case, amplitude or temperature.
            EXPECT_EQ(command.descriptors.Count(), 1);
            // The delete command has no temperature group, so the two lookups below do not apply
            // to it.
            continue;
        }
        // The temperature group follows the command's own parameters.
        EXPECT_NE(command.index.Lookup("temperature_source"), nullptr);
        // The group answers to this second load-step keyword too, so both spellings must be in the
        // index.
        EXPECT_NE(command.index.Lookup("filename_loadstep"), nullptr);
    }
}

// The defaults the descriptors give, from the commands' parameter tables: index, load_case and
// axis -1 (all three required, so a default only stands in a command object never bound), the
// external traction's step 1, sub-step -1 and stress scale 1.
TEST(TractionCommands, DescriptorDefaults)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // The expected values are held as double for both kinds of parameter; the loop converts them
    // back for integers.
    const struct {
        const char* command;
        const char* parameter;
        double value;
    } cases[] = {
        {"CrackTract1DPoly", "index", -1},         {"CrackTract1DPoly", "load_case", -1},
        {"CrackTract1DRad", "index", -1},          {"CrackTract1DRad", "axis", -1},
        {"CrackTract1DRad", "load_case", -1},      {"CrackTract2DRad", "index", -1},
        {"CrackTract2DRad", "axis", -1},           {"CrackTract2DRad", "load_case", -1},
        {"CrackTractConst", "index", -1},          {"CrackTractConst", "load_case", -1},
        {"CrackTractDelete", "index", -1},         {"CrackTractSurface", "index", -1},
        {"CrackTractSurface", "load_case", -1},    {"CrackTractExternalDist", "index", -1},
        {"CrackTractExternalDist", "load_case", -1}, {"CrackTractExternalDist", "external_step", 1},
        {"CrackTractExternalDist", "external_case", 1}, {"CrackTractExternalDist", "external_substep", -1},
        {"CrackTractExternalDist", "stress_scale", 1.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + c.parameter);
        const KclCommand& command = **table.Find(c.command);
        // Lookup gives the position in the descriptor list, or null for an unknown name. A failed
        // check ends the test before the pointer is used.
        const int* at = command.index.Lookup(c.parameter);
        ASSERT_NE(at, nullptr);
        const KclParamDesc& d = command.descriptors[*at];
        // A default has to be read through the accessor of its storage kind, so that kind selects
        // the comparison: stress_scale is a double, external_step an integer.
        if (d.storage == KclStorageKind::Double)
            EXPECT_EQ(d.DefaultDouble(), c.value);
        else
            EXPECT_EQ(d.DefaultInt(), static_cast<int>(c.value));
    }
}

// The playback log of a batch run of `text` on the traction commands over a core that only
// keeps its arguments: each statement's echo, then the empty line written after it ran.
std::string LogOfRun(const std::string& text)
{
    // Writes playback.log to the current directory, so callers enter a temporary directory first.
    SeenCore core;
    KclCommandTable table;
    std::string logged;
    {
        // The inner braces close the stream before the file is opened for reading; without that,
        // text still in the buffer could be absent from the result.
        std::ofstream log("playback.log");
        // The commands and the engine share one log stream, so their output lands in the file in
        // the order it was written.
        KelTest::EnterProgramCommands(table, core, &log);
        KclPlayback engine(&table, &log, &core);
        std::istringstream in(text);
        // An EXPECT is needed here: gtest's ASSERT macros return without a value, which a function
        // returning a string does not permit.
        EXPECT_TRUE(engine.Run(in, "record.kcl")) << text;
    }
    std::ifstream in("playback.log");
    std::ostringstream all;
    // Takes the whole file with its blank lines, because the comparison covers them too.
    all << in.rdbuf();
    return all.str();
}

// The temperature group's lines of a call that gives no temperature.
const std::string kNoTemperature = "    temperature_source     : \n"
                                   "    constant_temperature   : 0\n"
                                   "    external_temp_loadstep : -1\n"
                                   "    do_thermal_expansion   : 1\n";

// The echo of each command as the log of a batch run holds it, typed from the echo rules: labels
// padded to 16 (17 for the external traction's own lines, 12 for the polynomial's amplitude),
// triples as three numbers, lists in brackets, the amplitude only when named, the modal flag
// only when set.
TEST(TractionCommands, TheEchoOfEachCommand)
{
    KelTest::InTempDir here("kel_kcl_tract_echo");
    // The padding can be checked by counting: index has 5 letters and 11 blanks to reach 16,
    // external_substep has 16 and one blank to reach 17, and the polynomial's amplitude has 9 and
    // three blanks to reach 12.
    const struct {
        const char* statement;
        // Numbers appear in their short form, so 2.0 is logged as 2, and flags appear as 0 or 1.
        std::string log;
    } cases[] = {
        {"CrackTractDelete(index=2)", "executing a CrackTractDelete command\n"
                                      "    index           : 2\n"
                                      "\n"},
        {"CrackTractConst(index=0, pressure=1.5e-06, load_case=3)",
         "executing a CrackTractConst command\n"
         "    index           : 0\n"
         "    pressure        : 1.5e-06\n"
         "    load_case       : 3\n" +
             kNoTemperature + "\n"},
        {"CrackTractConst(index=1, pressure=2.0, load_case=1, amplitude=\"RAMP\", temperature_source=CONSTANT, "
         "constant_temperature=293.15, do_thermal_expansion=false)",
         "executing a CrackTractConst command\n"
         "    index           : 1\n"
         "    pressure        : 2\n"
         "    load_case       : 1\n"
         "    amplitude       : RAMP\n"
         "    temperature_source     : CONSTANT\n"
         "    constant_temperature   : 293.15\n"
         "    external_temp_loadstep : -1\n"
         "    do_thermal_expansion   : 0\n"
         "\n"},
        {"CrackTract1DPoly(index=2, force_dir=[0,0,1], variation_dir=[1,0,0], origin=[0.5,-1,2], "
         "coefficients=[3,0.25,-1], load_case=2, amplitude=\"A\")",
         "executing a CrackTract1DPoly command\n"
         "    index           : 2\n"
         "    force dir       : 0 0 1\n"
         "    vary dir        : 1 0 0\n"
         "    origin          : 0.5 -1 2\n"
         "    coeffs          : [3,0.25,-1]\n"
         "    load_case       : 2\n"
         "    amplitude   : A\n" +
             kNoTemperature + "\n"},
        {"CrackTract1DRad(index=0, axis=2, offset=[1,1,0], dist=[[0,100],[1,80],[2,50,9]], "
         "scale=[LOGARITHMIC,LINEAR], load_case=1, amplitude=\"C\")",
         "executing a CrackTract1DRad command\n"
         "    index           : 0\n"
         "    axis            : 2\n"
         "    offset          : 1 1 0\n"
         "    dist            : [[0,100],[1,80],[2,50,9]]\n"
         "    load_case       : 1\n"
         "    amplitude       : C\n" +
             kNoTemperature + "\n"},
        {"CrackTract2DRad(index=3, axis=0, radial=[0,1], axial=[0,5,10], dist=[[1,2,3],[4,5,6]], load_case=4)",
         "executing a CrackTract2DRad command\n"
         "    index           : 3\n"
         "    axis            : 0\n"
         "    axial           : [0,5,10]\n"
         "    radial          : [0,1]\n"
         "    dist            : [[1,2,3],[4,5,6]]\n"
         "    load_case       : 4\n" +
             kNoTemperature + "\n"},
        {"CrackTractSurface(index=4, dist=[[0,200],[0.25,20]], load_case=5)",
         "executing a CrackTractSurface command\n"
         "    index           : 4\n"
         "    dist            : [[0,200],[0.25,20]]\n"
         "    load_case       : 5\n"
         "    file_name       : \n" +
             kNoTemperature + "\n"},
        {"CrackTractSurface(index=4, dist=[[0,200]], load_case=5, file_name='faces.csv', amplitude=\"E\")",
         "executing a CrackTractSurface command\n"
         "    index           : 4\n"
         "    dist            : [[0,200]]\n"
         "    load_case       : 5\n"
         "    file_name       : faces.csv\n"
         "    amplitude       : E\n" +
             kNoTemperature + "\n"},
        {"CrackTractExternalDist(index=5, mesh_file='g.inp', stress_file='g.fil', load_case=6)",
         "executing a CrackTractExternalDist command\n"
         "    model_type       : \n"
         "    index            : 5\n"
         "    mesh_file        : g.inp\n"
         "    stress_file      : g.fil\n"
         "    external_step    : 1\n"
         "    external_substep : -1\n"
         "    stress_scale     : 1\n"
         "    load_case        : 6\n" +
             kNoTemperature + "\n"},
        // the echo comes before the run, so a modal call shows the sub-step it was given
        {"CrackTractExternalDist(model_type=NASTRAN, index=6, mesh_file='o.bdf', stress_file='o.op2', "
         "external_step=3, external_substep=2, stress_scale=0.5, load_case=7, amplitude=\"F\", "
         "modal_analysis=true, second_substep=4, temperature_source=PRIOR_LS)",
         "executing a CrackTractExternalDist command\n"
         "    model_type       : NASTRAN\n"
         "    index            : 6\n"
         "    mesh_file        : o.bdf\n"
         "    stress_file      : o.op2\n"
         "    external_step    : 3\n"
         "    external_substep : 2\n"
         "    stress_scale     : 0.5\n"
         "    load_case        : 7\n"
         "    amplitude       : F\n"
         "    modal_analysis  : 1\n"
         "    temperature_source     : PRIOR_LS\n"
         "    constant_temperature   : 0\n"
         "    external_temp_loadstep : -1\n"
         "    do_thermal_expansion   : 1\n"
         "\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        // The whole log is compared, so an additional line, a changed order or a lost blank line
        // fails as much as a wrong value.
        EXPECT_EQ(LogOfRun(c.statement), c.log);
    }
}

// What each command's reset empties, and what it leaves: a list emptied keeps its storage.
TEST(TractionCommands, WhatResetEmpties)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // Source values for the list fields; assigning them gives each field content and storage of
    // its own.
    const List<double> three{1.0, 2.0, 3.0};
    const List<List<double>> rows{List<double>{0.0, 1.0}, List<double>{2.0, 3.0}};
    const List<String> scale{"LOGARITHMIC", "LINEAR"};

    // The cast to a reference throws when the table holds another type under this name, so a wrong
    // entry cannot pass for the command.
    auto& poly = dynamic_cast<PCmdCrackTract1DPoly&>(**table.Find("CrackTract1DPoly"));
    poly.coefficients = three;
    poly.origin = Vec3D(1, 2, 3);
    poly.amplitude = "A";
    // Taken before the reset, as the comparison below is between the storage before and after it.
    const int polyCapacity = poly.coefficients.Capacity();
    poly.Reset();
    EXPECT_EQ(poly.coefficients.Count(), 0);
    EXPECT_EQ(poly.coefficients.Capacity(), polyCapacity);
    // A scalar field and the amplitude keep their values: reset is about the lists and does not
    // bring back defaults.
    EXPECT_EQ(poly.origin.z, 3.0);
    EXPECT_EQ(std::string(poly.amplitude.CStr()), "A");

    for (const char* name : {"CrackTract1DRad", "CrackTractSurface"}) {
        SCOPED_TRACE(name);
        KclCommand& command = **table.Find(name);
        // The comparison with a std::string compares the text and not the two pointers. Both
        // branches name a field, so dist refers to the command's own list and not to a copy.
        List<List<double>>& dist = name == std::string("CrackTract1DRad")
                                       ? dynamic_cast<PCmdCrackTract1DRad&>(command).dist
                                       : dynamic_cast<PCmdCrackTractSurface&>(command).dist;
        dist = rows;
        const int capacity = dist.Capacity();
        // Called through the base class, as a caller that knows only KclCommand would do it, so
        // the override of the actual type must run.
        command.Reset();
        EXPECT_EQ(dist.Count(), 0);
        EXPECT_EQ(dist.Capacity(), capacity);
    }
    auto& surface = dynamic_cast<PCmdCrackTractSurface&>(**table.Find("CrackTractSurface"));
    // Checks the one optional text of the surface command, which stays although the table beside
    // it is emptied.
    surface.fileName = "faces.csv";
    surface.Reset();
    EXPECT_EQ(std::string(surface.fileName.CStr()), "faces.csv");

    auto& grid = dynamic_cast<PCmdCrackTract2DRad&>(**table.Find("CrackTract2DRad"));
    // The three lists are filled without regard to a matching shape, since nothing is executed and
    // only the emptying counts.
    grid.axial = three;
    grid.radial = three;
    grid.dist = rows;
    grid.axis = 2;
    grid.Reset();
    EXPECT_EQ(grid.axial.Count(), 0);
    EXPECT_EQ(grid.radial.Count(), 0);
    EXPECT_EQ(grid.dist.Count(), 0);
    // The axis is a scalar and so keeps its value.
    EXPECT_EQ(grid.axis, 2);

    // Reset leaves every field of these three as it was.
    auto& constant = dynamic_cast<PCmdCrackTractConst&>(**table.Find("CrackTractConst"));
    constant.pressure = 7.0;
    constant.amplitude = "R";
    constant.Reset();
    EXPECT_EQ(constant.pressure, 7.0);
    EXPECT_EQ(std::string(constant.amplitude.CStr()), "R");
    auto& remove = dynamic_cast<PCmdCrackTractDelete&>(**table.Find("CrackTractDelete"));
    // The traction's number, which the class brings forward over the name index of the base class.
    remove.index = 4;
    remove.Reset();
    EXPECT_EQ(remove.index, 4);
    auto& external = dynamic_cast<PCmdCrackTractExternalDist&>(**table.Find("CrackTractExternalDist"));
    // Picks fields of three kinds, a number, a flag and a text, to show that none of them changes.
    external.externalSubstep = 3;
    external.modalAnalysis = true;
    external.meshFile = "g.inp";
    external.Reset();
    EXPECT_EQ(external.externalSubstep, 3);
    EXPECT_TRUE(external.modalAnalysis);
    EXPECT_EQ(std::string(external.meshFile.CStr()), "g.inp");
}

// After a CrackTract2DRad ran with its lists, the next statement that leaves them out does not
// see the old lists: the binding gives an omitted list the field it is bound to, which reset
// emptied. The statement reaches the binding's conversion directly, since the playback engine
// refuses it for the missing required lists first.
TEST(TractionCommands, AnOmittedListAfterAResetIsEmpty)
{
    // The playback below writes its log file here.
    KelTest::InTempDir here("kel_kcl_tract_omitted");
    SeenCore core;
    // This table outlives the engine, so the command object examined afterwards is the one that
    // ran the first statement.
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    {
        std::ofstream log("playback.log");
        KclPlayback engine(&table, &log, &core);
        std::istringstream in("CrackTract2DRad(index=0, axis=1, radial=[0,1], axial=[0,5,10], "
                              "dist=[[1,2,3],[4,5,6]], load_case=3)\n");
        ASSERT_TRUE(engine.Run(in, "record.kcl"));
    }
    // Two radial by three axial values give six cells. This makes sure the lists were really
    // filled once; otherwise finding them empty later would prove nothing.
    ASSERT_EQ(core.grid.values.Count(), 6);
    auto& grid = dynamic_cast<PCmdCrackTract2DRad&>(**table.Find("CrackTract2DRad"));
    // Names and texts belong together by position, so load_case gets 4. The three required lists
    // are left out on purpose.
    const List<String> names{"index", "axis", "load_case"};
    const List<String> texts{"1", "2", "4"};
    // Converts the texts and stores them through the command's bindings, without the engine's
    // check for missing parameters.
    KclPlayback::ConvertValues(names, texts, grid.descriptors, grid.bindings);
    // The new numbers replace those of the first statement (0 and 3), which shows that the
    // conversion did run on this command.
    EXPECT_EQ(grid.index, 1);
    EXPECT_EQ(grid.loadCase, 4);
    // Empty and not [0,5,10], the axial list of the first statement.
    EXPECT_EQ(grid.axial.Count(), 0);
    EXPECT_EQ(grid.radial.Count(), 0);
    EXPECT_EQ(grid.dist.Count(), 0);
}

// A modal external traction hands the core sub-step 0 and second sub-step 1 whatever sub-step it
// was given, and its external_substep field reads 0 afterwards; a call that is not modal leaves
// the field as given.
TEST(TractionCommands, AModalCallLeavesItsSubstepAtZero)
{
    // The columns after the given sub-step are what the core must see and what the field must read
    // afterwards. The modal rows start from 3 and from -1 to show that the given value has no
    // influence.
    const struct {
        bool modal;
        int substep;
        int coreSubstep;
        int coreSecond;
        int fieldAfter;
    } cases[] = {
        {true, 3, 0, 1, 0},
        {true, -1, 0, 1, 0},
        {false, 3, 3, -1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.modal ? "modal" : "static");
        SeenCore core;
        // Built and filled by hand without a table or a binding, so the fields not set below hold
        // the defaults of the command object itself.
        PCmdCrackTractExternalDist command(&core, nullptr);
        command.index = 0;
        command.meshFile = "part.inp";
        command.stressFile = "part.fil";
        command.loadCase = 1;
        command.modalAnalysis = c.modal;
        command.externalSubstep = c.substep;
        command.Execute();
        // No model type was set, so the code comes from the .inp extension of the mesh file.
        EXPECT_EQ(core.modelType, KCore::kModelAbaqus);
        EXPECT_EQ(core.substep, c.coreSubstep);
        EXPECT_EQ(core.secondSubstep, c.coreSecond);
        // Reads the command after Execute and not the core, because the modal case changes the
        // field itself.
        EXPECT_EQ(command.externalSubstep, c.fieldAfter);
    }
}

// CrackTractDelete through the core itself: of two tractions, deleting the first leaves the
// second, now first, with its pressure.
TEST(TractionCommands, DeleteRemovesTheTractionAtItsIndex)
{
    // This test uses the real core instead of the one that keeps arguments, since the effect on
    // its list is what matters.
    KelTest::InTempDir here("kel_kcl_tract_delete");
    const Wrappers wrappers;
    KCore::KELCore core;
    GiveCrackedBlock(core);
    // The two pressures differ, so the one that remains tells which entry was removed.
    ASSERT_EQ(KelTest::PlayOnTestTable(core, "CrackTractConst(index=0, pressure=10, load_case=1)\n"
                                             "CrackTractConst(index=1, pressure=20, load_case=1)\n"
                                             "CrackTractDelete(index=0)\n"),
              0);
    ASSERT_TRUE(core.CrackTractions());
    const auto& list = core.CrackTractions()->tractions;
    ASSERT_EQ(list.Count(), 1);
    const auto* constant = dynamic_cast<const ConstantCrackTraction*>(list[0].get());
    ASSERT_NE(constant, nullptr);
    // 20 is the second traction's pressure; 10 would mean that the wrong entry was deleted.
    EXPECT_EQ(constant->pressure, 20.0);
}

}  // namespace
