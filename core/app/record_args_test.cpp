/*
 * Checks how the core turns option records into the key=value arguments of a recorded command. A
 * test fills a record, Recorded sends it through RecordArgsAccess into the core and returns what
 * the core's recorder then holds. The RecordArgs tests compare that text with literal
 * expectations: which rows a default leaves out, which ones a mode hides, and how values are
 * worded and quoted. The RecordArgsReadBack tests mainly fill records from a seeded Random, parse
 * the recorded values again and let ExpectFields run one Check per key. The recorder's state lives
 * in the core, so Recorded must run before a test looks at it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/flaw_insert_options.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "fracture/front_fit/growth_plan.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/growth_params.hpp"
#include "records/growth/growth_variables.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/tractions/crack_traction.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/record_values.hpp"

namespace KCore {
// Opens the core's recording groups to the tests.
struct RecordArgsAccess {
    // The argument types alone pick the RecordArgs overload, and they arrive as const lvalues of
    // exactly the type the test wrote. That is why the tests spell out String("k.sif") and
    // List<String>{} instead of passing bare literals.
    template <class... A>
    static void Record(KELCore& core, const A&... args)
    {
        core.RecordArgs(args...);
    }
};
}  // namespace KCore

namespace {

using KCore::KELCore;
using KCore::RecordArgsAccess;
using KelTest::RecordValue;
using KelTest::RecordValueReader;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using Args = std::vector<std::string>;

// The arguments of one group call as "key=value", in order.
template <class... A>
Args Recorded(KELCore& core, const A&... args)
{
    // Starts a new command, so arguments left by an earlier call on the same core do not show up
    // in this result. Tests that reuse one core depend on it. The name "Cmd" is a filler that a
    // group may replace with its own, as the units group does.
    KelTest::SettingsOf(core).recorder.BeginCommand("Cmd");
    RecordArgsAccess::Record(core, args...);
    Args out;
    // keys and values are parallel lists, so one index serves both. The order is the one in which
    // the core wrote the rows, and the literal expectations depend on it.
    for (int i = 0; i < core.CommandRecorder().keys.Count(); ++i)
        out.push_back(std::string(core.CommandRecorder().keys[i].CStr()) + "=" + core.CommandRecorder().values[i].CStr());
    return out;
}

// Chosen when the first argument is not a KELCore. With a non-const core both templates match, and
// the one above wins because it binds without adding const. A const core would land here instead
// and be treated as a record.
template <class... A>
Args Recorded(const A&... args)
{
    // A fresh core per call keeps the result free of state from other calls, such as a growth
    // history that would change which crack step is written.
    KELCore core;
    return Recorded(core, args...);
}

// ----- Analysis side -----

TEST(RecordArgs, TemperatureSource)
{
    // The source decides which rows follow it: a mesh file brings its file name, a constant brings
    // its value. Load step 1 and thermal expansion switched on leave no row, so the first
    // expectation has two arguments and the second, with step 3 and expansion off, has four.
    CftTemperature file;
    file.temperature_source = CftTemperature::kMeshFile;
    file.temperature_file = "temps.rst";
    file.external_temp_loadstep = 1;
    EXPECT_EQ(Recorded(file), (Args{"temperature_source=MESH_FILE", "temperature_file='temps.rst'"}));
    file.external_temp_loadstep = 3;
    file.do_thermal_expansion = false;
    EXPECT_EQ(Recorded(file), (Args{"temperature_source=MESH_FILE", "temperature_file='temps.rst'",
                                    "external_temp_loadstep=3", "do_thermal_expansion=false"}));
    // The constant is written as 20.5, and no file or load step row appears beside it.
    CftTemperature constant;
    constant.temperature_source = CftTemperature::kConstantTemperature;
    constant.constant_temperature = 20.5;
    EXPECT_EQ(Recorded(constant), (Args{"temperature_source=CONSTANT", "constant_temperature=20.5"}));
    // Code 9 has no word of its own and is recorded as NONE. The constant of 7.0 is then dropped,
    // because its row belongs to the constant source.
    CftTemperature unknown;
    unknown.temperature_source = 9;
    unknown.constant_temperature = 7.0;
    EXPECT_EQ(Recorded(unknown), (Args{"temperature_source=NONE"}));
}

TEST(RecordArgs, SifComputationParameters)
{
    SifCompParams p;
    EXPECT_EQ(Recorded(p), Args{});
    // Assigning -10000 still records nothing, whereas the 70 given to q below is written. The
    // value therefore counts as no reference temperature given.
    p.ref_temp = -10000.0;
    EXPECT_EQ(Recorded(p), Args{});
    // init_stress has no argument of its own; what shows in the record is the group of initial_*
    // rows. The mesh path contains a space and so gets double quotes, while the plain path of the
    // stress file is written bare.
    p.init_stress = true;
    p.initial_model_type = 4;
    p.initial_mesh_file = "run 2/model.inp";
    p.initial_stress_file = "/w/stress.fil";
    p.initial_stress_step = 3;
    EXPECT_EQ(Recorded(p), (Args{"initial_model_type=ABAQUS", "initial_mesh_file=\"run 2/model.inp\"",
                                 "initial_stress_file=/w/stress.fil", "initial_stress_step=3"}));
    SifCompParams q;
    // The recorded word is EDI-J with a hyphen, although the constant is spelled with an
    // underscore. Turning the constant's name into text would give the wrong word.
    q.sif_method = SifCompParams::EDI_J;
    q.ref_temp = 70.0;
    q.do_epj = true;
    q.finite_strains = true;
    EXPECT_EQ(Recorded(q), (Args{"sif_method=EDI-J", "ref_temp=70", "do_epj=true", "finite_strains=true"}));
}

TEST(RecordArgs, SifPathsWordTheirOwnStartCodes)
{
    SifPathParams path;
    // A changed vector is written whole, including the components that kept their value.
    path.plane_normal = Vec3D(1.0, 0.0, 1.0);
    EXPECT_EQ(Recorded(path), (Args{"plane_normal=[1,0,1]"}));
    // Puts plane_normal back to its default. Without this the next expectation would also hold the
    // plane_normal row from above.
    path.SetDefaults();
    path.start_type = SifPathParams::POINT;
    EXPECT_EQ(Recorded(path), (Args{"start_type=POINT"}));
    // The two records number their start codes differently: POINT is 1 for a path and 2 for a
    // history, as the read-back tables further down show. Sharing one table between them would
    // record LENGTH here in place of POINT.
    SifHistParams hist;
    EXPECT_EQ(Recorded(hist), Args{});
    hist.start_type = SifHistParams::POINT;
    EXPECT_EQ(Recorded(hist), (Args{"start_type=POINT"}));
    // NONE is written out because it is not the history record's default: the untouched record
    // above recorded nothing at all.
    hist.start_type = SifHistParams::NONE;
    EXPECT_EQ(Recorded(hist), (Args{"start_type=NONE"}));
}

TEST(RecordArgs, UnitsOpenTheirCommand)
{
    KELCore core;
    // The code packs one unit into each group of bits. Going from this call to the next, 1 becomes
    // 3 and the length INCH becomes MM, 16 becomes 48 and PSI becomes MPA, 256 becomes 512 and F
    // becomes C. The extra 2u << 20 adds the ZIDODI_units row, which is absent when those bits are
    // zero.
    EXPECT_EQ(Recorded(core, 1u | 16u | 256u, String("SetUnits")),
              (Args{"model_length=INCH", "model_stress=PSI", "temperature=F"}));
    // Recorded began the command as "Cmd", so finding "SetUnits" here proves that the group opened
    // its own command with the name it was given.
    EXPECT_EQ(std::string(core.CommandRecorder().command.CStr()), "SetUnits");
    EXPECT_EQ(Recorded(core, 3u | 48u | 512u | (2u << 20), String("SetDisplayUnits")),
              (Args{"model_length=MM", "model_stress=MPA", "temperature=C", "ZIDODI_units=SI"}));
    EXPECT_EQ(std::string(core.CommandRecorder().command.CStr()), "SetDisplayUnits");
    // Zero bits are a defined case and read UNKNOWN. The three basic rows are still written.
    EXPECT_EQ(Recorded(core, 0u, String("SetUnits")),
              (Args{"model_length=UNKNOWN", "model_stress=UNKNOWN", "temperature=UNKNOWN"}));
    // Here the length bits hold 7 and the stress bits hold 96, values without a word. They come
    // out as quoted empty texts, which keeps them apart from UNKNOWN; the temperature bits are
    // zero and so do read UNKNOWN.
    EXPECT_EQ(Recorded(core, 7u | 96u, String("SetUnits")),
              (Args{"model_length=\"\"", "model_stress=\"\"", "temperature=UNKNOWN"}));
}

TEST(RecordArgs, ResultFileOptions)
{
    KELCore core;
    // The result file group compares crack_step with the number of crack steps in the core's
    // growth history, so the core needs one. Two default steps make the count 2, and the cases
    // below are built around that number.
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    KelTest::GrowthOf(core).crackGrowth->steps.AppendDefault();
    KelTest::GrowthOf(core).crackGrowth->steps.AppendDefault();
    ResultFileOptions o;
    // Negative substeps are codes that turn into flags instead of a load_substep row: -2 gives
    // FINAL_SUB and -3 gives ALL_SUBS. The flag goes after the words the caller passed, so KI and
    // CRD come first. Substep 0 writes neither a flag nor a row.
    o.load_substep = -2;
    EXPECT_EQ(Recorded(core, String("k.sif"), o, List<String>{}), (Args{"file_name='k.sif'", "flags=[FINAL_SUB]"}));
    o.load_substep = -3;
    EXPECT_EQ(Recorded(core, String("k.sif"), o, List<String>{"KI", "CRD"}),
              (Args{"file_name='k.sif'", "flags=[KI,CRD,ALL_SUBS]"}));
    o.load_substep = 0;
    EXPECT_EQ(Recorded(core, String("k.sif"), o, List<String>{}), (Args{"file_name='k.sif'"}));
    // Each row gives a crack step, a front and the omit switch with the arguments they must
    // produce. Against the history of two steps, step 1 is written, step 2 equals the count and is
    // left out, and -1 is left out as well. With omit set, front 3 vanishes too, although a
    // nonzero front is otherwise recorded.
    struct StepCase {
        int crackStep;
        int frontId;
        bool omit;
        Args args;
    } steps[] = {
        {1, 1, false, {"file_name='k.sif'", "crack_step=1", "front_id=1"}},
        {2, 0, false, {"file_name='k.sif'"}},   // equal to the number of crack steps
        {-1, 0, false, {"file_name='k.sif'"}},
        {0, 3, true, {"file_name='k.sif'"}},    // a path: no step or front
    };
    for (const StepCase& c : steps) {
        ResultFileOptions s;
        s.crack_step = c.crackStep;
        s.front_id = c.frontId;
        s.omit_step = c.omit;
        // The crack step is streamed into the failure text so that the failing row of the table
        // can be told from the others.
        EXPECT_EQ(Recorded(core, String("k.sif"), s, List<String>{}), c.args) << c.crackStep;
    }
    ResultFileOptions u;
    u.load_step = 2;
    u.load_substep = 4;
    // The time unit is UNKNOWN, and the expectation has no display_units row: a unit code with an
    // open part is not recorded. The complete code further down, with SEC, is.
    u.display_units = Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::UNKNOWN).code;
    // A format holding a blank and quotes is recorded between double quotes, with each inner quote
    // escaped by a backslash. The expectation repeats this in C++ escaping, hence the runs of
    // backslashes.
    u.format_string = "%12.4e \"K\"";
    EXPECT_EQ(Recorded(core, String("k.sif"), u, List<String>{}),
              (Args{"file_name='k.sif'", "load_step=2", "load_substep=4", "format_string=\"%12.4e \\\"K\\\"\""}));
    const Units all(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::SEC);
    u.display_units = all.code;
    // With the format emptied, the arguments are file name, load step, load substep and then the
    // units, which is where index 3 comes from. The expected text passes through the reader so
    // that both sides have the form the reader yields, without outer quoting.
    u.format_string = "";
    EXPECT_EQ(Recorded(core, String("k.sif"), u, List<String>{})[3],
              "display_units=" + RecordValueReader::Read(all.ToString().CStr()).text);
}

TEST(RecordArgs, FrettingParameters)
{
    // Unlike most groups, this one writes its two rows for an empty table too, as empty lists.
    KTools::Dict<String, double> none;
    EXPECT_EQ(Recorded(none), (Args{"fretting_param_names=[]", "fretting_param_vals=[]"}));
    KTools::Dict<String, double> two;
    two.Insert("mu", 0.3);
    two.Insert("sigma f", 900.0);
    const Args args = Recorded(two);
    ASSERT_EQ(args.size(), 2u);
    // Names and values in the same order, whatever the table's order is.
    const RecordValue names = RecordValueReader::Read(args[0].substr(args[0].find('=') + 1));
    const RecordValue vals = RecordValueReader::Read(args[1].substr(args[1].find('=') + 1));
    ASSERT_EQ(names.Count(), 2u);
    ASSERT_EQ(vals.Count(), 2u);
    for (std::size_t i = 0; i < 2; ++i)
        EXPECT_EQ(vals[i].Real(), names[i].Word() == "mu" ? 0.3 : 900.0) << names[i].Word();
    // The loop alone would accept "mu" twice with 0.3 twice. Requiring different names makes sure
    // that both entries were recorded.
    EXPECT_NE(names[0].Word(), names[1].Word());
}

// ----- Flaw insertion -----

TEST(RecordArgs, TemplateParameters)
{
    TemplateParams off;
    // Switching templates off hides every other template row: the ring count and the radii set
    // here must not appear.
    off.use_templates = false;
    off.num_rings = 9;
    off.radii = List<double>{0.1, 0.2};
    EXPECT_EQ(Recorded(off), (Args{"do_template=false"}));
    // The number of radii selects the key. The default record holds the single radius -1 and
    // writes temp_radius, two radii write temp_radii, and an emptied list writes temp_radii=[]
    // instead of falling silent.
    TemplateParams crack;
    EXPECT_EQ(Recorded(crack), (Args{"temp_radius=-1"}));
    crack.radii = List<double>{0.1, 0.2};
    EXPECT_EQ(Recorded(crack), (Args{"temp_radii=[0.1,0.2]"}));
    crack.radii.Clear();
    EXPECT_EQ(Recorded(crack), (Args{"temp_radii=[]"}));
    // A notch template has no crack radius row, so its default records nothing, where the crack
    // default still writes temp_radius. The fields set next come out in the group's order, not the
    // order of assignment.
    TemplateParams notch;
    notch.temp_type = TemplateParams::NOTCH;
    EXPECT_EQ(Recorded(notch), Args{});
    notch.notch_radius = 0.25;
    notch.tet_elems = true;
    EXPECT_EQ(Recorded(notch), (Args{"tet_elements=true", "notch_radius=0.25"}));
    // The notch radius is set on a crack template and must be dropped, while model_output_type
    // applies to both kinds and stays.
    TemplateParams crackWithNotchFields;
    crackWithNotchFields.notch_radius = 0.25;
    crackWithNotchFields.model_output_type = TemplateParams::TEMPLATE_ONLY;
    EXPECT_EQ(Recorded(crackWithNotchFields), (Args{"temp_radius=-1", "model_output_type=TEMPLATE_ONLY"}));
}

TEST(RecordArgs, TemplateDefaultsFollowTheSettings)
{
    // The settings object is shared by the whole process, so what this test writes would reach
    // later tests if it were not removed again below.
    KTools::Settings& s = KTools::Settings::Instance();
    s.WriteString("kel_template", "num_rings", "4");
    // TemplateParams keeps defaults it has read from the settings. The cache must be dropped after
    // the write, or the comparison could still use the earlier value, and dropped again after the
    // removal so that later tests do not see the 4.
    TemplateParams::ResetSettingsCache();
    TemplateParams four;
    four.num_rings = 4;
    TemplateParams three;
    three.num_rings = 3;
    // Both records are taken while the entry is in place and compared after it is gone. With a
    // configured default of 4, the record with 4 rings leaves num_rings out and the one with 3
    // writes it.
    const Args fourArgs = Recorded(four);
    const Args threeArgs = Recorded(three);
    s.RemoveEntry("kel_template", "num_rings");
    TemplateParams::ResetSettingsCache();
    EXPECT_EQ(fourArgs, (Args{"temp_radius=-1"}));
    EXPECT_EQ(threeArgs, (Args{"temp_radius=-1", "num_rings=3"}));
}

TEST(RecordArgs, FlawOrientations)
{
    FlawOrient plain;
    EXPECT_EQ(Recorded(plain), Args{});
    FlawOrient turned;
    // Of the three rotation slots just the one with a nonzero angle is recorded. Slot 1 carries 30
    // degrees and its default axis is written as 2, so both lists have a single entry and stay
    // parallel.
    turned.angle[1] = 30.0;
    turned.translation = Vec3D(0.0, 0.0, -2.5);
    turned.local_y_axis = Vec3D(0.0, 0.0, 1.0);
    EXPECT_EQ(Recorded(turned),
              (Args{"rotation_axes=[2]", "rotation_mag=[30]", "translation=[0,0,-2.5]", "local_y_axis=[0,0,1]"}));
    // For a list, a field that differs in one flaw is written for all of them, so that positions
    // match flaws: the plain flaw contributes [] and [0,0,0]. local_x_axis is untouched in both
    // and has no row. Note that the magnitudes come before the axes here, the reverse of the
    // single-flaw form.
    EXPECT_EQ(Recorded(List<FlawOrient>{plain, turned}),
              (Args{"rotation_mag=[[],[30]]", "rotation_axes=[[],[2]]", "translation=[[0,0,0],[0,0,-2.5]]",
                    "local_y_axis=[[0,1,0],[0,0,1]]"}));
    EXPECT_EQ(Recorded(List<FlawOrient>{}), Args{});
    // Longer nested lists are broken over several lines with the \+ continuation and an indent of
    // eight blanks; the two-flaw lists above stay on one line. The text must match to the last
    // blank.
    List<FlawOrient> four{plain, plain, plain, plain};
    four[3].local_x_axis = Vec3D(0.0, 1.0, 0.0);
    EXPECT_EQ(Recorded(four),
              (Args{"local_x_axis=[[1,0,0],\\+\n        [1,0,0],\\+\n        [1,0,0],\\+\n        [0,1,0]]"}));
}

TEST(RecordArgs, SymmetryBiMaterialAndAnchor)
{
    FlawGeometry flaw;
    // The symmetry flag brings the set name and its type along; 1 is worded SURF_SET and 0, in the
    // cases below, NODE_SET. The name is quoted because of its blank.
    flaw.symmetric = true;
    flaw.symmetry_set = "sym plane";
    flaw.symmetry_set_is_surface = 1;
    flaw.bimaterial = true;
    // Two anchors are given but the record has room for one: the first node, 17, and its normal
    // are written and the second pair is left out.
    flaw.anchor_nodes = List<int>{17, 18};
    flaw.anchor_normals = List<bool>{true, false};
    const Args symmetry{"symmetry_flag=true", "symmetry_surf_name=\"sym plane\"", "symmetry_surf_type=SURF_SET",
                        "bi_material_flag=true"};
    Args anchored = symmetry;
    anchored.push_back("anchor_node=17");
    anchored.push_back("anchor_normal=true");
    // The flag decides whether the anchor rows are written. With true, the same flaw yields just
    // the symmetry and material rows.
    EXPECT_EQ(Recorded(flaw, false), anchored);
    EXPECT_EQ(Recorded(flaw, true), symmetry);  // InsertFileFlaw
    // With the anchors suppressed the angle is the last row, which is why back() finds it.
    flaw.bimaterial_angle = 12.5;
    EXPECT_EQ(Recorded(flaw, true).back(), "bi_material_angle=12.5");

    FlawInsertOptions o;
    EXPECT_EQ(Recorded(o), Args{});
    // An anchor node brings anchor_normal along even though the normal was never set, so the false
    // below is written although it is the default.
    o.anchor_node = 5;
    o.symmetry = true;
    o.symmetry_surface = "YSYM";
    EXPECT_EQ(Recorded(o), (Args{"symmetry_flag=true", "symmetry_surf_name=YSYM", "symmetry_surf_type=NODE_SET",
                                 "anchor_node=5", "anchor_normal=false"}));

    // A list of flaws is described by its first entry alone. With first in front the symmetry of
    // second is lost, and swapping the two swaps which rows appear. The list holds pointers to
    // these locals, which must outlive the call.
    FlawGeometry first, second;
    second.symmetric = true;
    second.symmetry_set = "S";
    first.bimaterial = true;
    EXPECT_EQ(Recorded(List<FlawGeometry*>{&first, &second}), (Args{"bi_material_flag=true"}));
    EXPECT_EQ(Recorded(List<FlawGeometry*>{&second, &first}),
              (Args{"symmetry_flag=true", "symmetry_surf_name=S", "symmetry_surf_type=NODE_SET"}));
    EXPECT_EQ(Recorded(List<FlawGeometry*>{}), Args{});
}

// ----- Growth -----

// An argument that holds the given lines as a list of double-quoted texts.
void ExpectLines(const std::string& arg, const std::string& prefix, const List<String>& lines)
{
    // Searching backwards from position 0 can match at the start alone, so this is a starts-with
    // test. An ASSERT here leaves just this helper; the calling test carries on.
    ASSERT_EQ(arg.rfind(prefix, 0), 0u) << arg;
    const RecordValue v = RecordValueReader::Read(arg.substr(prefix.size()));
    // The count must agree before the loop, since v is indexed by the length of lines.
    ASSERT_EQ(v.Count(), static_cast<std::size_t>(lines.Count()));
    for (int i = 0; i < lines.Count(); ++i) {
        EXPECT_TRUE(v[i].doubleQuoted);
        EXPECT_EQ(v[i].text, lines[i].CStr());
    }
}

TEST(RecordArgs, GrowthParameters)
{
    using GP = GrowthParams;
    // growth_type is written even when it is UNSET, so it leads the other expectations in this
    // test as well.
    EXPECT_EQ(Recorded(GrowthParams()), (Args{"growth_type=UNSET"}));
    // The sign and gamma_II do not belong to the KRSS equivalent and must be left out. The srr
    // record below sets the same two fields under EQUIV_SRR, and there both are written.
    GrowthParams krss;
    krss.equiv_type = GP::EquivType::EQUIV_KRSS;
    krss.SERR_equiv_sign = GP::SerrEquivSign::ALWAYS_NEG;
    krss.gamma_II = 0.5;
    EXPECT_EQ(Recorded(krss), (Args{"growth_type=UNSET", "equiv_type=EQUIV_KRSS"}));
    GrowthParams srr;
    srr.equiv_type = GP::EquivType::EQUIV_SRR;
    srr.SERR_equiv_sign = GP::SerrEquivSign::ALWAYS_NEG;
    srr.gamma_II = 0.5;
    EXPECT_EQ(Recorded(srr), (Args{"growth_type=UNSET", "equiv_type=EQUIV_SRR", "SERR_equiv_sign=ALWAYS_NEG",
                                   "gamma_II=0.5"}));
    GrowthParams kink;
    kink.kink_angle_strategy = GP::KinkAngleStrategy::MTS;
    // The angle is recorded because this flag is set. It is held in radians and written in
    // degrees: 0.5 times 57.29577951308232 gives the 28.647... expected below.
    kink.max_kink_angle_set = true;
    kink.max_kink_angle = 0.5;
    // 0.5 rad in degrees: "%.15g" gives 28.6478897565412, which reads back as another double.
    EXPECT_EQ(Recorded(kink),
              (Args{"growth_type=UNSET", "kink_angle_strategy=MTS", "max_kink_angle=28.647889756541161"}));
    // Strategy 0 has no word, so its row disappears. The angle does not depend on the strategy and
    // stays.
    kink.kink_angle_strategy = 0;
    EXPECT_EQ(Recorded(kink), (Args{"growth_type=UNSET", "max_kink_angle=28.647889756541161"}));
    // Closure and the labels are subcritical rows; eta is not.
    GrowthParams quasi;
    // closure_flag and growth_model_label are set here to show that quasi-static growth drops
    // them; eta_II and quasi_static_n are kept.
    quasi.growth_type = GP::GrowthType::QUASI_STATIC;
    quasi.closure_flag = true;
    quasi.growth_model_label = "Paris law";
    quasi.eta_II = 0.75;
    quasi.quasi_static_n = 2.0;
    const Args quasiArgs = Recorded(quasi);
    // Must hold before the range of three and index 3 are taken from the list.
    ASSERT_EQ(quasiArgs.size(), 4u);
    EXPECT_EQ(Args(quasiArgs.begin(), quasiArgs.begin() + 3),
              (Args{"growth_type=QUASI_STATIC", "eta_II=0.75", "quasi_static_n=2"}));
    // The expected lines come from the record's own ToLines, so the test does not fix the default
    // load text, just that it is carried line by line.
    ExpectLines(quasiArgs[3], "quasi_static_loads=", quasi.quasi_static_loads.ToLines());
}

TEST(RecordArgs, RetardationIsWordedByTheRecordsOwnCodes)
{
    using GP = GrowthParams;
    GrowthParams p;
    // The algorithm selects which Willenborg value is written: the plain one takes the shutoff,
    // the modified one takes phi0. The shutoff of 2.5 is still set when the second case runs and
    // must no longer appear.
    p.load_sequence_alg = GP::LoadSequenceAlg::GEN_WILLENBORG;
    p.willenborg_shutoff = 2.5;
    EXPECT_EQ(Recorded(p), (Args{"growth_type=UNSET", "load_sequence_alg=GEN_WILLENBORG", "willenborg_shutoff=2.5"}));
    // Feeds the recorded word back through the record's own parser, so the writer and the reader
    // of these codes cannot drift apart unnoticed.
    EXPECT_EQ(GP::LoadSequenceAlgFromWord("GEN_WILLENBORG"), GP::LoadSequenceAlg::GEN_WILLENBORG);
    p.load_sequence_alg = GP::LoadSequenceAlg::MOD_GEN_WILLENBORG;
    p.willenborg_phi0 = 0.4;
    EXPECT_EQ(Recorded(p), (Args{"growth_type=UNSET", "load_sequence_alg=MOD_GEN_WILLENBORG", "willenborg_phi0=0.4"}));
    EXPECT_EQ(GP::LoadSequenceAlgFromWord("MOD_GEN_WILLENBORG"), GP::LoadSequenceAlg::MOD_GEN_WILLENBORG);
}

TEST(RecordArgs, LoadScheduleLinesAsAQuotedList)
{
    GrowthParams p;
    p.growth_type = GrowthParams::GrowthType::SUBCRITICAL;
    // The record owns the schedule through this pointer. Its contents are written as a list of
    // lines, with the label as a separate row after it.
    p.load_schedule_data = std::make_unique<FatigueLoadSchedule>();
    p.load_schedule_label = "mission A";
    const Args args = Recorded(p);
    ASSERT_EQ(args.size(), 3u);
    ASSERT_EQ(args[1].rfind("load_schedule_data=", 0), 0u);
    const std::string text = args[1].substr(std::strlen("load_schedule_data="));
    const RecordValue lines = RecordValueReader::Read(text);
    // Expected lines are produced by the schedule itself; just the version line is fixed as a
    // literal, so a change in its format shows up here.
    const List<String> expected = p.load_schedule_data->WriteLines();
    ASSERT_EQ(lines.Count(), static_cast<std::size_t>(expected.Count()));
    EXPECT_EQ(lines[0].text, "VERSION: 2");
    // Sums the bare line lengths, without quotes or commas, because the line-breaking rule tested
    // below counts them that way.
    int total = 0;
    for (int i = 0; i < expected.Count(); ++i) {
        EXPECT_TRUE(lines[i].doubleQuoted);
        EXPECT_EQ(lines[i].text, expected[i].CStr());
        total += expected[i].Length();
    }
    // A list is broken across lines when it has at least two entries and more than 69 characters
    // in total. Entries of 34 and 35 characters make 69 and stay together; one character more
    // brings the continuation. A single long entry is not broken.
    EXPECT_EQ(text.find("\\+\n") != std::string::npos, expected.Count() >= 2 && total > 69);
    EXPECT_EQ(args[2], "load_schedule_label=\"mission A\"");
}

TEST(RecordArgs, LoadStepMapLinesAsAQuotedList)
{
    GrowthParams p;
    p.load_step_map = std::make_unique<LoadStepMap>();
    // Gives the map something to write, so that the section below has content to compare.
    p.load_step_map->AddSubStep(2, 3);
    std::ostringstream section;
    // The map's own output, split at the line ends, serves as the expected list. getline removes
    // the newline, which matches the recorded entries.
    p.load_step_map->Write(section, "");
    List<String> lines;
    std::istringstream in(section.str());
    for (std::string line; std::getline(in, line);) lines.Append(String(line.c_str()));
    // Guards against an empty comparison: with no lines written, the check below would have
    // nothing to look at.
    ASSERT_GT(lines.Count(), 2);
    const Args args = Recorded(p);
    ASSERT_EQ(args.size(), 2u);
    EXPECT_EQ(args[0], "growth_type=UNSET");
    ExpectLines(args[1], "load_step_map=", lines);
}

TEST(RecordArgs, GrowthPlan)
{
    // The default plan is not silent: its three default checks are written as true, while step
    // count and step type are left out.
    EXPECT_EQ(Recorded(GrowthPlan()), (Args{"check_growth_fail=true", "check_Kc=true", "check_DKth=true"}));
    GrowthPlan user;
    user.stepType = GrowthPlan::SUSER;
    // Assigning the flags replaces the default checks, so their rows vanish. Each limit is written
    // because its bit is set here. With no user steps given yet, there is no user_step row either.
    user.checkFlags = GrowthPlan::kMaxSteps | GrowthPlan::kMaxDepth;
    user.maximumSteps = 12;
    user.maximumDepth = 0.75;
    EXPECT_EQ(Recorded(user), (Args{"step_type=SUSER", "maximum_steps=12", "maximum_depth=0.75"}));
    user.userSteps = List<double>{0.1, 0.2};
    user.constStepSize = 0.5;  // not of this step type
    // Index 1 is the row right after step_type. It must be user_step, with nothing from
    // constStepSize in between.
    EXPECT_EQ(Recorded(user)[1], "user_step=[0.1,0.2]");
    // The threshold check writes the value its statement appended to the list, the last one.
    GrowthPlan hcf;
    hcf.checkFlags = GrowthPlan::kHcfThreshold;
    hcf.hcfThresholds = List<int>{0, 7};
    EXPECT_EQ(Recorded(hcf), (Args{"check_HCF_threshold=7"}));
}

TEST(RecordArgs, GrowthVariablesAlwaysCarryTheScaleNode)
{
    // scale_node appears with its default value of 0.5, where the other fields stay silent until
    // they are changed.
    EXPECT_EQ(Recorded(GrowthVariables()), (Args{"scale_node=0.5"}));
    GrowthVariables v;
    // 1e6 is recorded as plain 1000000, not in exponent form. The rows keep the group's order, so
    // passes_step comes before start_cycle although it is assigned last.
    v.start_cycle = 1e6;
    v.front_mult = List<double>{1.0, 0.5};
    v.passes_step = 3.0;
    EXPECT_EQ(Recorded(v), (Args{"scale_node=0.5", "passes_step=3", "start_cycle=1000000", "front_mult=[1,0.5]"}));
}

TEST(RecordArgs, FrontFittingAgainstTheConfiguration)
{
    using Fit = FitFrontParams::FitData;
    EXPECT_EQ(Recorded(List<Fit>{}), Args{});
    List<Fit> two{Fit(), Fit()};
    EXPECT_EQ(Recorded(two), Args{});
    // One changed front is enough to write the row for all fronts. The first keeps its default
    // pair [0,0], so that an entry's position still names its front.
    two[1].discardEnd = 2;
    EXPECT_EQ(Recorded(two), (Args{"discard=[[0,0],[0,2]]"}));
    // This row is a single value, not a list: one front with the adjustment off is enough to write
    // false for the whole group. The first front's method was not set and shows the default,
    // FIXED_ORDER_POLY.
    two[0].autoAdjustFit = false;
    two[1].fitType = FitFrontParams::MOVING_POLY;
    two[1].retainAllNodes = true;
    EXPECT_EQ(Recorded(two), (Args{"smoothing_method=[FIXED_ORDER_POLY,MOVING_POLY]", "discard=[[0,0],[0,2]]",
                                   "retain_all_nodes=[false,true]", "auto_adjust_fit=false"}));
    List<Fit> one{Fit()};
    // The start and end distances are written as a pair, so the untouched end appears with its
    // default of 2. Lists stay lists for a single front too.
    one[0].extrapolateStart = 2.5;
    one[0].polyOrder = 4;
    // A code outside the table is recorded as a quoted empty word and does not suppress the row.
    one[0].fitType = 99;
    EXPECT_EQ(Recorded(one),
              (Args{"smoothing_method=[\"\"]", "polynomial_order=[4]", "extrapolate=[[2.5,2]]"}));
}

// ----- Every recorded argument reads back as its field -----

class Random {
public:
    // A fixed seed makes a failing round repeatable with the same standard library. The
    // distributions are not specified bit for bit, so another library may draw other values.
    explicit Random(unsigned seed) : gen_(seed) {}
    // Both ends are included. The other generators here build on this one.
    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(gen_); }
    bool Bool() { return Int(0, 1) == 1; }
    // Int(0, 99) has a hundred outcomes, so 0 never succeeds and 100 always does.
    bool Chance(int percent) { return Int(0, 99) < percent; }
    // Mixes four kinds of number with equal chance, since each strains the number format
    // differently: small whole numbers including zero, exact eighths such as 0.875, ordinary
    // fractions that need many digits, and raw bit patterns.
    double Real()
    {
        switch (Int(0, 3)) {
        case 0: return Int(-5, 5);
        case 1: return Int(-1000, 1000) / 8.0;
        case 2: return std::uniform_real_distribution<double>(-1e3, 1e3)(gen_);
        default: {
            // Fills the double with 64 random bits, which reaches huge, tiny and subnormal values
            // as well as negative zero. The loop redraws for NaN, which differs from itself, and
            // for infinity, where v - v is NaN and so compares unequal to zero. What comes out is
            // finite.
            double v;
            do {
                const std::uint64_t bits = gen_();
                std::memcpy(&v, &bits, sizeof v);
            } while (v != v || v - v != 0.0);
            return v;
        }
        }
    }
    // Half of the draws per component take the fixed values 0, 0 and 1, so plain vectors come up
    // often beside odd ones. The order in which the three arguments draw is left to the compiler,
    // so the sequence may differ between builds.
    Vec3D Point() { return Vec3D(Chance(50) ? 0.0 : Real(), Chance(50) ? 0.0 : Real(), Chance(50) ? 1.0 : Real()); }
    String Word(bool fileName = false)
    {
        // No backslash: the language carries none (the recorder's own tests show it refused).
        static const char kChars[] = "abcXYZ_019 .-+/:|,[]()=\"\n\t\r'#";
        // Length 0 is included on purpose: empty texts are a case of their own for quoting.
        const int n = Int(0, 12);
        std::string s;
        for (int i = 0; i < n; ++i) {
            // sizeof counts the closing zero byte, so the last usable index is sizeof - 2. For
            // "abc" the size is 4 and the last letter sits at 2. Using - 1 would now and then pick
            // the zero byte and cut the text short.
            const char c = kChars[Int(0, static_cast<int>(sizeof kChars) - 2)];
            // File names are recorded between single quotes, so a quote or a line break is left
            // out of them. A skipped character is not replaced, and the name just gets shorter.
            if (fileName && (c == '\'' || c == '\n' || c == '\r')) continue;
            s += c;
        }
        return String(s.c_str());
    }
    List<double> Reals(int maxCount)
    {
        List<double> l;
        // The length is drawn once, before the loop, and may be 0.
        for (int i = Int(0, maxCount); i > 0; --i) l.Append(Real());
        return l;
    }

private:
    // Every draw advances this one state. Adding or removing a draw in a test therefore changes
    // all values after it.
    std::mt19937_64 gen_;
};

// Compares the bits, not the numbers. This demands an exact round trip and tells -0.0 from 0.0,
// which == would treat as equal.
bool Same(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Checks each recorded argument against its field; a key without a check fails.
using Check = std::function<void(const RecordValue&)>;
// A key that has a check but was not recorded is no failure, since records leave defaults and
// unused fields out. The random tests therefore prove that what is written is right and leave it
// to the literal tests to show that a row is present. The where text names the record in messages.
void ExpectFields(const KELCore& core, const std::map<std::string, Check>& checks, const std::string& where)
{
    std::set<std::string> seen;
    const KCore::Recorder& r = core.CommandRecorder();
    // The three lists are indexed together, so unequal lengths mean that some row was only partly
    // written.
    ASSERT_EQ(r.keys.Count(), r.values.Count());
    ASSERT_EQ(r.keys.Count(), r.kinds.Count());
    for (int i = 0; i < r.keys.Count(); ++i) {
        const std::string key = r.keys[i].CStr();
        // insert reports false for a key that was already there, which catches a row written
        // twice.
        EXPECT_TRUE(seen.insert(key).second) << where << ": " << key << " twice";
        const auto it = checks.find(key);
        if (it == checks.end()) {
            ADD_FAILURE() << where << ": unexpected " << key;
            // Goes on to the next key, so one round reports all its problems. Dereferencing the
            // end iterator below would be undefined.
            continue;
        }
        // Reading a value, or asking it for the wrong type, may throw. Catching it here turns the
        // exception into a failure that names the key and its text, and the remaining keys are
        // still checked.
        try {
            it->second(RecordValueReader::Read(r.values[i].CStr()));
        } catch (const std::exception& e) {
            ADD_FAILURE() << where << ": " << key << " = " << r.values[i].CStr() << ": " << e.what();
        }
    }
}

Check Real(double field)
{
    // The field is captured by value, so the check stays valid when the record changes or goes
    // away. The comparison is bitwise through Same.
    return [field](const RecordValue& v) { EXPECT_TRUE(Same(v.Real(), field)) << v.text; };
}
Check Int(int field)
{
    return [field](const RecordValue& v) { EXPECT_EQ(v.Int(), field); };
}
Check Bool(bool field)
{
    return [field](const RecordValue& v) { EXPECT_EQ(v.Bool(), field); };
}
// A text as the language carries it: every character of these words, as given.
std::string AsRecorded(const String& text) { return text.CStr(); }

Check Word(const String& field)
{
    const std::string f = AsRecorded(field);
    // Word and File ask the reader for different kinds of value, so a file name recorded as a
    // plain word is not silently treated as the same thing.
    return [f](const RecordValue& v) { EXPECT_EQ(v.Word(), f); };
}
Check File(const String& field)
{
    const std::string f = field.CStr();
    return [f](const RecordValue& v) { EXPECT_EQ(v.File(), f); };
}
// A word of a table: the code the word stands for.
Check Code(int field, const std::map<std::string, int>& table)
{
    // The table is captured by value, so a table written in place, such as {{"KMAX", 1}}, may be
    // gone by the time the check runs. Looking up the word and comparing codes works without a
    // reverse table. A code missing from the table, if it is recorded at all, fails.
    return [field, table](const RecordValue& v) {
        const auto it = table.find(v.Word());
        ASSERT_NE(it, table.end()) << v.Word();
        EXPECT_EQ(it->second, field);
    };
}
Check Point(const Vec3D& field)
{
    return [field](const RecordValue& v) {
        // Stops before the components are read if the value does not have three entries. As in the
        // other checks, this leaves the check alone, not the loop over the keys.
        ASSERT_EQ(v.Count(), 3u);
        EXPECT_TRUE(Same(v[0].Real(), field.x) && Same(v[1].Real(), field.y) && Same(v[2].Real(), field.z));
    };
}
Check Reals(const List<double>& field)
{
    return [field](const RecordValue& v) {
        ASSERT_EQ(v.Count(), static_cast<std::size_t>(field.Count()));
        for (int i = 0; i < field.Count(); ++i) EXPECT_TRUE(Same(v[i].Real(), field[i]));
    };
}
Check Ints(const List<int>& field)
{
    return [field](const RecordValue& v) {
        ASSERT_EQ(v.Count(), static_cast<std::size_t>(field.Count()));
        for (int i = 0; i < field.Count(); ++i) EXPECT_EQ(v[i].Int(), field[i]);
    };
}

Check Texts(const List<String>& field)
{
    return [field](const RecordValue& v) {
        ASSERT_EQ(v.Count(), static_cast<std::size_t>(field.Count()));
        for (int i = 0; i < field.Count(); ++i) {
            // These lists must be quoted throughout, even where an entry would also read as a bare
            // word.
            EXPECT_TRUE(v[i].doubleQuoted);
            EXPECT_EQ(v[i].text, field[i].CStr());
        }
    };
}

// Shared by the history and the path record, which agree on these codes, unlike on their start
// types.
const std::map<std::string, int> kPathTypes{{"CONST_N", 0}, {"CLOSEST", 1}, {"PLANE", 2}};

TEST(RecordArgsReadBack, SifComputationParameters)
{
    // Each random test has its own seed and generator, so a change in one does not shift the draws
    // of another.
    Random g(1);
    // The words and codes are written out by hand and not taken from the core, so a word moved to
    // another code is noticed.
    const std::map<std::string, int> methods{
        {"M_INTEGRAL", 0}, {"DISP_CORR", 1}, {"VCCT", 2}, {"VCE", 3}, {"EDI-J", 4}};
    const std::map<std::string, int> models{{"UNKNOWN", 0}, {"FDB", 1},     {"ANSYS", 2}, {"ABAQUS", 4},
                                            {"NASTRAN", 8}, {"OXBOLT", 32}, {"SIERRA", 16}};
    for (int n = 0; n < 1000; ++n) {
        SifCompParams p;
        p.sif_method = g.Int(0, 4);
        p.correct_mid_side = g.Bool();
        p.do_therm_terms = g.Bool();
        // In about half of the rounds the field keeps its default, so the row's absence is
        // exercised along with its presence.
        if (g.Chance(50)) p.ref_temp = g.Real();
        p.do_press_terms = g.Bool();
        p.do_crack_face_contact = g.Bool();
        p.large_rotations = g.Bool();
        p.init_stress = g.Bool();
        // The model codes have gaps, so one is picked from this list by index. A plain range would
        // produce codes that have no word in the table.
        const int codes[] = {0, 1, 2, 4, 8, 16, 32};
        p.initial_model_type = codes[g.Int(0, 6)];
        p.initial_mesh_file = g.Word();
        p.initial_stress_file = g.Word();
        p.initial_stress_step = g.Int(-1, 5);
        p.initial_stress_substep = g.Int(-2, 5);
        if (g.Chance(50)) p.initial_stress_scale = g.Real();
        p.do_epj = g.Bool();
        p.finite_strains = g.Bool();
        p.do_initial_strain = g.Bool();
        KELCore core;
        // The returned text is not needed here; ExpectFields reads the core's recorder directly.
        // init_stress has no check, so a row under that name would fail.
        Recorded(core, p);
        ExpectFields(core,
                     {{"sif_method", Code(p.sif_method, methods)},
                      {"correct_mid_side", Bool(p.correct_mid_side)},
                      {"do_therm_terms", Bool(p.do_therm_terms)},
                      {"ref_temp", Real(p.ref_temp)},
                      {"do_press_terms", Bool(p.do_press_terms)},
                      {"do_crack_face_contact", Bool(p.do_crack_face_contact)},
                      {"large_rotations", Bool(p.large_rotations)},
                      {"initial_model_type", Code(p.initial_model_type, models)},
                      {"initial_mesh_file", Word(p.initial_mesh_file)},
                      {"initial_stress_file", Word(p.initial_stress_file)},
                      {"initial_stress_step", Int(p.initial_stress_step)},
                      {"initial_stress_substep", Int(p.initial_stress_substep)},
                      {"initial_stress_scale", Real(p.initial_stress_scale)},
                      {"do_epj", Bool(p.do_epj)},
                      {"finite_strains", Bool(p.finite_strains)},
                      {"do_initial_strain", Bool(p.do_initial_strain)}},
                     "SifCompParams");
    }
}

TEST(RecordArgsReadBack, SifPaths)
{
    Random g(2);
    // The same words with LENGTH and POINT swapped. Using one table for both records would let a
    // mixed-up start code pass.
    const std::map<std::string, int> histStarts{{"NONE", 0}, {"LENGTH", 1}, {"POINT", 2}};
    const std::map<std::string, int> pathStarts{{"NONE", 0}, {"POINT", 1}, {"LENGTH", 2}};
    for (int n = 0; n < 1000; ++n) {
        SifHistParams h;
        h.path_type = g.Int(0, 2);
        if (g.Bool()) h.const_n_dist = g.Real();
        if (g.Bool()) h.near_n_dist = g.Real();
        h.do_smooth_Ks = g.Bool();
        h.Ks_poly_order = g.Int(1, 5);
        h.do_least_squares = g.Bool();
        h.poly_order = g.Int(1, 5);
        if (g.Bool()) h.min_n_dist = g.Real();
        if (g.Bool()) h.max_n_dist = g.Real();
        if (g.Bool()) h.min_smooth_n_dist = g.Real();
        if (g.Bool()) h.max_smooth_n_dist = g.Real();
        if (g.Bool()) h.plane_normal = g.Point();
        if (g.Bool()) h.plane_point = g.Point();
        h.start_type = g.Int(0, 2);
        if (g.Bool()) h.start_point = g.Point();
        if (g.Bool()) h.start_length = g.Real();
        h.start_step = g.Int(0, 3);
        h.start_front = g.Int(0, 3);
        KELCore core;
        Recorded(core, h);
        ExpectFields(core,
                     {{"path_type", Code(h.path_type, kPathTypes)},
                      {"const_n_dist", Real(h.const_n_dist)},
                      {"near_n_dist", Real(h.near_n_dist)},
                      {"do_smooth_Ks", Bool(h.do_smooth_Ks)},
                      {"Ks_poly_order", Int(h.Ks_poly_order)},
                      {"do_least_squares", Bool(h.do_least_squares)},
                      {"poly_order", Int(h.poly_order)},
                      {"min_n_dist", Real(h.min_n_dist)},
                      {"max_n_dist", Real(h.max_n_dist)},
                      {"min_smooth_n_dist", Real(h.min_smooth_n_dist)},
                      {"max_smooth_n_dist", Real(h.max_smooth_n_dist)},
                      {"plane_normal", Point(h.plane_normal)},
                      {"plane_point", Point(h.plane_point)},
                      {"start_type", Code(h.start_type, histStarts)},
                      {"start_point", Point(h.start_point)},
                      {"start_length", Real(h.start_length)},
                      {"start_step", Int(h.start_step)},
                      {"start_front", Int(h.start_front)}},
                     "SifHistParams");

        // The path record goes through the same core. Recorded starts a new command, so the
        // history rows are gone; many keys, such as path_type, exist in both and would otherwise
        // clash.
        SifPathParams p;
        p.start_step = g.Int(0, 3);
        p.start_front = g.Int(0, 3);
        p.final_step = g.Int(-1, 3);
        p.final_front = g.Int(0, 3);
        p.reverse_dir = g.Bool();
        p.path_type = g.Int(0, 2);
        if (g.Bool()) p.const_n_dist = g.Real();
        if (g.Bool()) p.near_n_dist = g.Real();
        if (g.Bool()) p.min_n_dist = g.Real();
        if (g.Bool()) p.max_n_dist = g.Real();
        p.do_smooth = g.Bool();
        p.poly_order = g.Int(1, 5);
        if (g.Bool()) p.min_smooth_n_dist = g.Real();
        if (g.Bool()) p.max_smooth_n_dist = g.Real();
        if (g.Bool()) p.plane_normal = g.Point();
        if (g.Bool()) p.plane_D = g.Real();
        if (g.Bool()) p.plane_point = g.Point();
        p.start_type = g.Int(0, 2);
        if (g.Bool()) p.start_point = g.Point();
        if (g.Bool()) p.start_length = g.Real();
        Recorded(core, p);
        ExpectFields(core,
                     {{"start_step", Int(p.start_step)},
                      {"start_front", Int(p.start_front)},
                      {"final_step", Int(p.final_step)},
                      {"final_front", Int(p.final_front)},
                      {"reverse_dir", Bool(p.reverse_dir)},
                      {"path_type", Code(p.path_type, kPathTypes)},
                      {"const_n_dist", Real(p.const_n_dist)},
                      {"near_n_dist", Real(p.near_n_dist)},
                      {"min_n_dist", Real(p.min_n_dist)},
                      {"max_n_dist", Real(p.max_n_dist)},
                      {"do_smooth", Bool(p.do_smooth)},
                      {"poly_order", Int(p.poly_order)},
                      {"min_smooth_n_dist", Real(p.min_smooth_n_dist)},
                      {"max_smooth_n_dist", Real(p.max_smooth_n_dist)},
                      {"plane_normal", Point(p.plane_normal)},
                      {"plane_D", Real(p.plane_D)},
                      {"plane_point", Point(p.plane_point)},
                      {"start_type", Code(p.start_type, pathStarts)},
                      {"start_point", Point(p.start_point)},
                      {"start_length", Real(p.start_length)}},
                     "SifPathParams");
    }
}

TEST(RecordArgsReadBack, TemperatureAndResultFiles)
{
    Random g(3);
    const std::map<std::string, int> sources{{"NONE", 0}, {"CONSTANT", 1}, {"PRIOR_LS", 2}, {"DTP_LS", 3},
                                             {"MESH_FILE", 4}};
    for (int n = 0; n < 1000; ++n) {
        CftTemperature t;
        t.temperature_source = g.Int(0, 4);
        // Fields are filled whatever the source is. A row that does not belong to the source may
        // be absent, but if it is written it must hold this value.
        t.constant_temperature = g.Real();
        t.external_temp_loadstep = g.Int(-1, 4);
        t.temperature_file = g.Word(true);
        t.do_thermal_expansion = g.Bool();
        KELCore core;
        Recorded(core, t);
        ExpectFields(core,
                     {{"temperature_source", Code(t.temperature_source, sources)},
                      {"constant_temperature", Real(t.constant_temperature)},
                      {"temperature_file", File(t.temperature_file)},
                      {"external_temp_loadstep", Int(t.external_temp_loadstep)},
                      {"do_thermal_expansion", Bool(t.do_thermal_expansion)}},
                     "CftTemperature");

        ResultFileOptions o;
        o.omit_step = g.Bool();
        o.crack_step = 0;  // the core has no growth history
        o.front_id = g.Int(0, 3);
        o.load_step = g.Int(0, 3);
        // The range reaches down to -3, so both substep codes that turn into flags occur.
        o.load_substep = g.Int(-3, 3);
        o.format_string = g.Word();
        List<String> words;
        for (int i = g.Int(0, 3); i > 0; --i) words.Append(g.Word());
        const String file = g.Word(true);
        Recorded(core, file, o, words);
        // Rebuilds the list the core should have written: the caller's words, then the word for
        // the substep code. With words KI and substep -2 this is KI, FINAL_SUB.
        List<String> expectedWords = words;
        if (o.load_substep == -2) expectedWords.Append("FINAL_SUB");
        if (o.load_substep == -3) expectedWords.Append("ALL_SUBS");
        // There is no check for crack_step, so recording the 0 in a core without crack steps would
        // fail as an unexpected key. The checks that refer to local variables run within this
        // call, while those are still alive.
        ExpectFields(core,
                     {{"file_name", File(file)},
                      {"front_id", Int(o.front_id)},
                      {"load_step", Int(o.load_step)},
                      {"load_substep", Int(o.load_substep)},
                      {"flags",
                       [&](const RecordValue& v) {
                           ASSERT_EQ(v.Count(), static_cast<std::size_t>(expectedWords.Count()));
                           for (int i = 0; i < expectedWords.Count(); ++i)
                               EXPECT_EQ(v[i].Word(), AsRecorded(expectedWords[i]));
                       }},
                      {"format_string",
                       [&](const RecordValue& v) {
                           // A format must be double-quoted even when it would read as a bare
                           // word: abc has to be recorded as "abc".
                           EXPECT_TRUE(v.doubleQuoted);
                           EXPECT_EQ(v.text, AsRecorded(o.format_string));
                       }}},
                     "ResultFileOptions");
    }
}

TEST(RecordArgsReadBack, FlawInsertion)
{
    Random g(4);
    const std::map<std::string, int> radiusTypes{{"ABSOLUTE", 0}, {"RELATIVE", 1}, {"VARIABLE", 2}};
    const std::map<std::string, int> elemTypes{{"WEDGE", 0}, {"COLLAPSED_BRICK", 1}, {"TET", 2}};
    const std::map<std::string, int> notchTypes{{"RADIUS_AND_NARC", 0}, {"NRING_AND_NARC", 1},
                                                {"NRING_AND_RADIUS", 2}};
    const std::map<std::string, int> outputs{{"WITH_TEMPLATE", 0}, {"WITHOUT_TEMPLATE", 1}, {"TEMPLATE_ONLY", 2}};
    const std::map<std::string, int> surfTypes{{"NODE_SET", 0}, {"SURF_SET", 1}};
    for (int n = 0; n < 1000; ++n) {
        TemplateParams t;
        // Templates are mostly left on, since switching them off hides the other rows and such a
        // round tests little.
        t.use_templates = g.Chance(90);
        t.temp_type = g.Bool() ? TemplateParams::CRACK : TemplateParams::NOTCH;
        t.radius_type = static_cast<TemplateParams::RadiusType>(g.Int(0, 2));
        // Zero to three radii cover the empty list, the single value and the longer list, which
        // use different keys.
        t.radii = g.Reals(3);
        if (g.Bool()) t.prog_ratio = g.Real();
        t.num_rings = g.Int(1, 5);
        t.num_circ = g.Int(4, 10);
        if (g.Bool()) t.max_aspect = g.Real();
        t.simp_int = g.Bool();
        t.front_elem_type = static_cast<TemplateParams::FrontElemType>(g.Int(0, 2));
        t.use_qrtr_points = g.Bool();
        t.constrained_front = g.Bool();
        t.tet_elems = g.Bool();
        t.notch_param_type = static_cast<TemplateParams::NotchParamType>(g.Int(0, 2));
        if (g.Bool()) t.notch_radius = g.Real();
        if (g.Bool()) t.notch_total_radius = g.Real();
        t.notch_num_on_arc = g.Int(8, 20);
        t.notch_num_rings = g.Int(1, 5);
        if (g.Bool()) t.notch_draft_angle = g.Real();
        if (g.Bool()) t.notch_draft_location = g.Real();
        t.model_output_type = static_cast<TemplateParams::ModelOutputType>(g.Int(0, 2));
        KELCore core;
        Recorded(core, t);
        // All checks are built before any runs, including temp_radius when there are no radii. The
        // fallback of 0.0 keeps that from indexing an empty list; the row itself is expected for a
        // single radius, where radii[0] is the right value.
        ExpectFields(core,
                     {{"do_template", Bool(t.use_templates)},
                      {"temp_radius", Real(t.radii.Count() > 0 ? t.radii[0] : 0.0)},
                      {"temp_radii", Reals(t.radii)},
                      {"temp_radius_type", Code(t.radius_type, radiusTypes)},
                      {"progression_ratio", Real(t.prog_ratio)},
                      {"num_rings", Int(t.num_rings)},
                      {"num_circ", Int(t.num_circ)},
                      {"max_aspect_ratio", Real(t.max_aspect)},
                      {"simple_ints_only", Bool(t.simp_int)},
                      {"front_elem_type", Code(t.front_elem_type, elemTypes)},
                      {"use_qrtr_points", Bool(t.use_qrtr_points)},
                      {"constrained_front", Bool(t.constrained_front)},
                      {"tet_elements", Bool(t.tet_elems)},
                      {"notch_temp_param_type", Code(t.notch_param_type, notchTypes)},
                      {"notch_radius", Real(t.notch_radius)},
                      {"notch_total_radius", Real(t.notch_total_radius)},
                      {"notch_num_on_arc", Int(t.notch_num_on_arc)},
                      {"notch_num_rings", Int(t.notch_num_rings)},
                      {"notch_draft_angle", Real(t.notch_draft_angle)},
                      {"notch_draft_location", Real(t.notch_draft_location)},
                      {"model_output_type", Code(t.model_output_type, outputs)}},
                     "TemplateParams");

        List<FlawOrient> orients;
        // At least one orientation is needed, because orients[0] is taken below.
        for (int k = g.Int(1, 5); k > 0; --k) {
            FlawOrient o;
            for (int a = 0; a < 3; ++a) {
                o.axis[a] = g.Int(0, 5);
                // Zero angles come up about half of the time, since those slots are skipped and
                // the recorded lists get shorter than three.
                o.angle[a] = g.Chance(50) ? 0.0 : g.Real();
            }
            if (g.Bool()) o.translation = g.Point();
            if (g.Bool()) o.local_x_axis = g.Point();
            if (g.Bool()) o.local_y_axis = g.Point();
            orients.Append(o);
        }
        // Refers into the list, so nothing may be appended to orients while o is in use.
        const FlawOrient& o = orients[0];
        Recorded(core, o);
        ExpectFields(core,
                     {{"rotation_axes", Ints(o.RotationAxes())},
                      {"rotation_mag", Reals(o.RotationMags())},
                      {"translation", Point(o.translation)},
                      {"local_x_axis", Point(o.local_x_axis)},
                      {"local_y_axis", Point(o.local_y_axis)}},
                     "FlawOrient");
        // Turns a comparison of one flaw with one value into a check of the whole row: it requires
        // one entry per flaw and pairs them by position. The list is captured by reference and
        // must outlive the check.
        const auto perFlaw = [&](auto field) {
            return [&orients, field](const RecordValue& v) {
                ASSERT_EQ(v.Count(), static_cast<std::size_t>(orients.Count()));
                for (int i = 0; i < orients.Count(); ++i) field(orients[i], v[i]);
            };
        };
        const auto pointOf = [](const Vec3D& p, const RecordValue& v) { Point(p)(v); };
        Recorded(core, orients);
        ExpectFields(
            core,
            {{"rotation_mag", perFlaw([](const FlawOrient& f, const RecordValue& v) { Reals(f.RotationMags())(v); })},
             {"rotation_axes", perFlaw([](const FlawOrient& f, const RecordValue& v) { Ints(f.RotationAxes())(v); })},
             {"translation", perFlaw([&](const FlawOrient& f, const RecordValue& v) { pointOf(f.translation, v); })},
             {"local_x_axis", perFlaw([&](const FlawOrient& f, const RecordValue& v) { pointOf(f.local_x_axis, v); })},
             {"local_y_axis", perFlaw([&](const FlawOrient& f, const RecordValue& v) { pointOf(f.local_y_axis, v); })}},
            "FlawOrient list");

        FlawGeometry flaw;
        flaw.symmetric = g.Bool();
        flaw.symmetry_set = g.Word();
        flaw.symmetry_set_is_surface = g.Int(0, 1);
        flaw.bimaterial = g.Bool();
        flaw.bimaterial_angle = g.Real();
        // Nodes and normals are appended in pairs, so an index means the same anchor in both
        // lists. Zero pairs is a valid case.
        for (int k = g.Int(0, 2); k > 0; --k) {
            flaw.anchor_nodes.Append(g.Int(1, 99));
            flaw.anchor_normals.Append(g.Bool());
        }
        // Serves both the single flaw and the one-flaw list, which must describe the flaw alike.
        // As with the radii, the anchor checks need fallbacks because they are built even when
        // there are no anchors.
        const std::map<std::string, Check> geometry{
            {"symmetry_flag", Bool(flaw.symmetric)},
            {"symmetry_surf_name", Word(flaw.symmetry_set)},
            {"symmetry_surf_type", Code(flaw.symmetry_set_is_surface, surfTypes)},
            {"bi_material_flag", Bool(flaw.bimaterial)},
            {"bi_material_angle", Real(flaw.bimaterial_angle)},
            {"anchor_node", Int(flaw.anchor_nodes.Count() > 0 ? flaw.anchor_nodes[0] : 0)},
            {"anchor_normal", Bool(flaw.anchor_normals.Count() > 0 && flaw.anchor_normals[0])}};
        // The random flag covers calls with and without anchors. Missing anchor rows are accepted,
        // so one map fits both.
        Recorded(core, flaw, g.Bool());
        ExpectFields(core, geometry, "FlawGeometry");
        Recorded(core, List<FlawGeometry*>{&flaw});
        ExpectFields(core, geometry, "flaw list");

        FlawInsertOptions fo;
        fo.bi_material = g.Bool();
        fo.bi_material_angle = g.Real();
        fo.symmetry = g.Bool();
        fo.symmetry_surface = g.Word();
        fo.symmetry_surface_type = g.Int(0, 1);
        // The range covers a negative number, zero and real node numbers.
        fo.anchor_node = g.Int(-1, 3);
        fo.anchor_normal = g.Bool();
        Recorded(core, fo);
        ExpectFields(core,
                     {{"symmetry_flag", Bool(fo.symmetry)},
                      {"symmetry_surf_name", Word(fo.symmetry_surface)},
                      {"symmetry_surf_type", Code(fo.symmetry_surface_type, surfTypes)},
                      {"bi_material_flag", Bool(fo.bi_material)},
                      {"bi_material_angle", Real(fo.bi_material_angle)},
                      {"anchor_node", Int(fo.anchor_node)},
                      {"anchor_normal", Bool(fo.anchor_normal)}},
                     "FlawInsertOptions");
    }
}

TEST(RecordArgsReadBack, Growth)
{
    Random g(5);
    const std::map<std::string, int> growthTypes{{"UNSET", 0}, {"SUBCRITICAL", 1}, {"QUASI_STATIC", 2},
                                                 {"USER_POINTS", 3}};
    const std::map<std::string, int> equivTypes{{"EQUIV_KI", 0}, {"EQUIV_SRR", 1}, {"EQUIV_KRSS", 2}};
    const std::map<std::string, int> signs{{"FROM_KI", 0}, {"FROM_KII", 1}, {"FROM_KIII", 2}, {"ALWAYS_POS", 3},
                                           {"ALWAYS_NEG", 4}};
    const std::map<std::string, int> extensions{{"DIST", 0}, {"CYCLES", 1}, {"TIME", 2}, {"PASSES", 3}, {"USER", 4}};
    // Code 0 is left out of this table and of the strategies below. If the core wrote a row for
    // it, no entry would match and the round would fail.
    const std::map<std::string, int> retardations{{"GEN_WILLENBORG", 1}, {"MOD_GEN_WILLENBORG", 2}};
    const std::map<std::string, int> strategies{{"MTS", 1},    {"MSS", 2},    {"GEN", 3},
                                                {"SERR", 4},   {"PLANAR", 5}, {"USER", 6}};
    const std::map<std::string, int> metrics{{"DELTA_K", 0}, {"DADN", 1}};
    const std::map<std::string, int> pairings{{"TOTAL", 0}, {"SIMPLIFIED", 1}};
    const std::map<std::string, int> stepTypes{{"SCONST", 0}, {"LINEAR", 1}, {"SUSER", 2}, {"COMPUTED", 3}};
    for (int n = 0; n < 1000; ++n) {
        GrowthParams p;
        p.growth_type = g.Int(0, 3);
        p.equiv_type = g.Int(0, 2);
        p.SERR_equiv_sign = g.Int(0, 4);
        if (g.Bool()) p.gamma_II = g.Real();
        if (g.Bool()) p.gamma_III = g.Real();
        p.closure_flag = g.Bool();
        p.accelerate = g.Bool();
        p.constant_time_k = g.Bool();
        if (g.Bool()) p.load_schedule_label = g.Word();
        if (g.Bool()) p.growth_model_label = g.Word();
        p.extension_type = g.Int(0, 4);
        if (g.Bool()) p.eta_II = g.Real();
        if (g.Bool()) p.eta_III = g.Real();
        p.load_sequence_alg = g.Int(0, 2);
        p.willenborg_phi0 = g.Real();
        p.willenborg_shutoff = g.Real();
        p.kink_angle_strategy = g.Int(0, 6);
        p.kink_angle_parameter = g.Int(0, 1);
        p.max_kink_angle_set = g.Bool();
        // Real can come close to the largest double, and the conversion to degrees would then
        // overflow to infinity. Dividing by 1000 first leaves room: about 1.8e308 becomes 1.8e305,
        // and times 57.3 it stays near 1e307.
        p.max_kink_angle = g.Real() / 1000.0;
        p.quasi_static_n = g.Real();
        if (g.Bool()) p.user_py_file = g.Word(true);
        p.aniso_tough_set = g.Bool();
        p.aniso_tough_params = g.Reals(4);
        p.dyn_pairing_metric = g.Int(0, 1);
        p.dyn_pairing_hcf_lcf = g.Int(0, 1);
        p.crystallographic_ks = g.Bool();
        if (g.Bool()) p.saved_file_name = g.Word(true);
        p.hcf_threshold_off = g.Bool();
        KELCore core;
        Recorded(core, p);
        // The angle check repeats the conversion with the same constant and compares bits, so the
        // core has to reach the very same double. The kink parameter has one word, KMAX for code
        // 1; a row for code 0 would fail.
        ExpectFields(core,
                     {{"growth_type", Code(p.growth_type, growthTypes)},
                      {"equiv_type", Code(p.equiv_type, equivTypes)},
                      {"SERR_equiv_sign", Code(p.SERR_equiv_sign, signs)},
                      {"gamma_II", Real(p.gamma_II)},
                      {"gamma_III", Real(p.gamma_III)},
                      {"closure_flag", Bool(p.closure_flag)},
                      {"accelerate", Bool(p.accelerate)},
                      {"constant_time_k", Bool(p.constant_time_k)},
                      {"load_schedule_label", Word(p.load_schedule_label)},
                      {"growth_model_label", Word(p.growth_model_label)},
                      {"extension_type", Code(p.extension_type, extensions)},
                      {"eta_II", Real(p.eta_II)},
                      {"eta_III", Real(p.eta_III)},
                      {"load_sequence_alg", Code(p.load_sequence_alg, retardations)},
                      {"willenborg_phi0", Real(p.willenborg_phi0)},
                      {"willenborg_shutoff", Real(p.willenborg_shutoff)},
                      {"kink_angle_strategy", Code(p.kink_angle_strategy, strategies)},
                      {"kink_angle_parameter", Code(p.kink_angle_parameter, {{"KMAX", 1}})},
                      {"max_kink_angle", Real(p.max_kink_angle * 57.29577951308232)},
                      {"quasi_static_n", Real(p.quasi_static_n)},
                      {"quasi_static_loads", Texts(p.quasi_static_loads.ToLines())},
                      {"user_py_file", File(p.user_py_file)},
                      {"aniso_tough_params", Reals(p.aniso_tough_params)},
                      {"dyn_pairing_metric", Code(p.dyn_pairing_metric, metrics)},
                      {"dyn_pairing_hcf_lcf", Code(p.dyn_pairing_hcf_lcf, pairings)},
                      {"crystallographic_ks", Bool(p.crystallographic_ks)},
                      {"saved_file_name", File(p.saved_file_name)},
                      {"hcf_threshold_off", Bool(p.hcf_threshold_off)}},
                     "GrowthParams");

        GrowthPlan plan;
        plan.numSteps = g.Int(1, 9);
        plan.stepType = g.Int(0, 3);
        if (g.Bool()) plan.constStepSize = g.Real();
        if (g.Bool()) plan.linStepStart = g.Real();
        if (g.Bool()) plan.linStepInc = g.Real();
        plan.userSteps = g.Reals(4);
        // Draws any combination of the low thirteen bits, so limits and checks appear in arbitrary
        // mixes.
        plan.checkFlags = g.Int(0, 0x1FFF);
        plan.maximumSteps = g.Int(0, 100);
        plan.maximumCycles = g.Real();
        plan.maximumTime = g.Real();
        plan.maximumDepth = g.Real();
        // The threshold check comes with the list its statements appended to.
        if ((plan.checkFlags & GrowthPlan::kHcfThreshold) != 0)
            for (int k = g.Int(1, 3); k > 0; --k) plan.hcfThresholds.Append(g.Int(0, 9));
        // True when all the given bits are set, not just one of them. Flags 1 with a mask of 3
        // gives 1, which is not 3, and so counts as off.
        const auto on = [&plan](int bits) { return (plan.checkFlags & bits) == bits; };
        Recorded(core, plan);
        // The threshold check takes the last list entry, as the core does. The fallback of 0
        // covers plans without thresholds, for which the row should not appear.
        ExpectFields(core,
                     {{"num_steps", Int(plan.numSteps)},
                      {"step_type", Code(plan.stepType, stepTypes)},
                      {"const_step_size", Real(plan.constStepSize)},
                      {"lin_step_start", Real(plan.linStepStart)},
                      {"lin_step_inc", Real(plan.linStepInc)},
                      {"user_step", Reals(plan.userSteps)},
                      {"check_growth_fail", Bool(on(GrowthPlan::kCheckGrowthFail))},
                      {"check_Kc", Bool(on(GrowthPlan::kCheckKc))},
                      {"check_DKth", Bool(on(GrowthPlan::kCheckDKth))},
                      {"maximum_steps", Int(plan.maximumSteps)},
                      {"maximum_cycles", Real(plan.maximumCycles)},
                      {"maximum_time", Real(plan.maximumTime)},
                      {"maximum_depth", Real(plan.maximumDepth)},
                      {"check_HCF_threshold",
                       Int(plan.hcfThresholds.Count() > 0 ? plan.hcfThresholds[plan.hcfThresholds.Count() - 1] : 0)}},
                     "GrowthPlan");

        GrowthVariables v;
        if (g.Bool()) v.dist_step = g.Real();
        // Drawn in every round, unlike its neighbours, because this row is written even at its
        // default.
        v.scale_node = g.Real();
        if (g.Bool()) v.cycles_step = g.Real();
        if (g.Bool()) v.time_step = g.Real();
        if (g.Bool()) v.start_cycle = g.Real();
        if (g.Bool()) v.start_time = g.Real();
        v.front_mult = g.Reals(3);
        if (g.Bool()) v.passes_step = g.Real();
        Recorded(core, v);
        ExpectFields(core,
                     {{"dist_step", Real(v.dist_step)},
                      {"scale_node", Real(v.scale_node)},
                      {"cycles_step", Real(v.cycles_step)},
                      {"time_step", Real(v.time_step)},
                      {"passes_step", Real(v.passes_step)},
                      {"start_cycle", Real(v.start_cycle)},
                      {"start_time", Real(v.start_time)},
                      {"front_mult", Reals(v.front_mult)}},
                     "GrowthVariables");

        List<FitFrontParams::FitData> fits;
        // At least one front, since an empty list records nothing and would test nothing.
        for (int k = g.Int(1, 4); k > 0; --k) {
            FitFrontParams::FitData f;
            // Covers the eight codes of the method table; codes beyond it are handled in the
            // literal test.
            f.fitType = g.Int(0, 7);
            f.polyOrder = g.Int(1, 5);
            f.discardStart = g.Int(0, 2);
            f.discardEnd = g.Int(0, 2);
            if (g.Bool()) f.extrapolateStart = g.Real();
            if (g.Bool()) f.extrapolateEnd = g.Real();
            f.multPolyRatio = g.Int(3, 6);
            f.mvPolyRange = g.Int(3, 6);
            f.retainAllNodes = g.Bool();
            // Kept on more often than off, because a single front with false is enough to write
            // the row. Even with four fronts, 0.8 to the fourth leaves about 41 percent of such
            // rounds without it.
            f.autoAdjustFit = g.Chance(80);
            fits.Append(f);
        }
        const std::map<std::string, int> methods{{"KINK_EXTEN_POLY", 0}, {"FIXED_ORDER_POLY", 1},
                                                 {"MULTIPLE_POLY", 2},   {"MOVING_POLY", 3},
                                                 {"CUBIC_SPLINE", 4},    {"NOFIT_EXTRAP", 5},
                                                 {"NOFIT_NOEXTRAP", 6},  {"HERMITIAN", 7}};
        // The counterpart of perFlaw for fronts: one entry per front, paired by position. fits is
        // captured by reference and must stay unchanged until the checks have run.
        const auto perFront = [&fits](auto field) {
            return [&fits, field](const RecordValue& v) {
                ASSERT_EQ(v.Count(), static_cast<std::size_t>(fits.Count()));
                for (int i = 0; i < fits.Count(); ++i) field(fits[i], v[i]);
            };
        };
        using Fit = FitFrontParams::FitData;
        Recorded(core, fits);
        // auto_adjust_fit is checked against a fixed false: the row exists to turn the adjustment
        // off, so true must never be recorded.
        ExpectFields(
            core,
            {{"smoothing_method",
              perFront([&](const Fit& f, const RecordValue& v) { Code(f.fitType, methods)(v); })},
             {"polynomial_order", perFront([](const Fit& f, const RecordValue& v) { Int(f.polyOrder)(v); })},
             {"discard",
              perFront([](const Fit& f, const RecordValue& v) { Ints(List<int>{f.discardStart, f.discardEnd})(v); })},
             {"extrapolate", perFront([](const Fit& f, const RecordValue& v) {
                  Reals(List<double>{f.extrapolateStart, f.extrapolateEnd})(v);
              })},
             {"mult_poly_ratio", perFront([](const Fit& f, const RecordValue& v) { Int(f.multPolyRatio)(v); })},
             {"mv_poly_range", perFront([](const Fit& f, const RecordValue& v) { Int(f.mvPolyRange)(v); })},
             {"retain_all_nodes", perFront([](const Fit& f, const RecordValue& v) { Bool(f.retainAllNodes)(v); })},
             {"auto_adjust_fit", Bool(false)}},
            "FitData");
    }
}

TEST(RecordArgsReadBack, FrettingParameters)
{
    Random g(6);
    for (int n = 0; n < 1000; ++n) {
        KTools::Dict<String, double> params;
        List<String> given;
        for (int k = g.Int(0, 4); k > 0; --k) {
            const String name = g.Word();
            // A name is noted just when Insert reports success, which keeps a name drawn twice,
            // such as the empty one, from being listed twice.
            if (params.Insert(name, g.Real())) given.Append(name);
        }
        // Maps the recorded text of a name to its values. It holds a list per name so that names
        // that happen to share one text are all kept. The values are looked up in the finished
        // table, not remembered from the draw.
        std::map<std::string, std::vector<double>> byRecordedName;
        for (int k = 0; k < given.Count(); ++k) byRecordedName[AsRecorded(given[k])].push_back(*params.Lookup(given[k]));
        KELCore core;
        Recorded(core, params);
        // Both rows are written in every round, including those with an empty table, so positions
        // 0 and 1 can be read below.
        ASSERT_EQ(core.CommandRecorder().keys.Count(), 2);
        const RecordValue names = RecordValueReader::Read(core.CommandRecorder().values[0].CStr());
        const RecordValue vals = RecordValueReader::Read(core.CommandRecorder().values[1].CStr());
        ASSERT_EQ(names.Count(), static_cast<std::size_t>(params.Count()));
        ASSERT_EQ(vals.Count(), names.Count());
        // The table may give its entries in any order, so each pair is matched by name and not by
        // the order of insertion.
        for (std::size_t i = 0; i < names.Count(); ++i) {
            const auto it = byRecordedName.find(names[i].Word());
            ASSERT_NE(it, byRecordedName.end()) << names[i].Word();
            bool found = false;
            // The value must agree bit for bit with one of those stored under this name. This ties
            // each value to its name, which comparing the two lists separately would not.
            for (const double value : it->second) found = found || Same(vals[i].Real(), value);
            EXPECT_TRUE(found) << names[i].Word();
        }
    }
}

TEST(RecordArgsReadBack, DefaultRecordsRecordNothing)
{
    // One core serves all lines; each call starts a new command, so an empty result is not
    // disturbed by the rows before it.
    KELCore core;
    EXPECT_EQ(Recorded(core, SifCompParams()), Args{});
    EXPECT_EQ(Recorded(core, SifHistParams()), Args{});
    EXPECT_EQ(Recorded(core, SifPathParams()), Args{});
    EXPECT_EQ(Recorded(core, FlawOrient()), Args{});
    EXPECT_EQ(Recorded(core, FlawGeometry(), false), Args{});
    EXPECT_EQ(Recorded(core, FlawInsertOptions()), Args{});
    // The source and, in the next line, the file name are written even for default records, so
    // these two expectations are not empty. Template, growth, plan and growth variable records
    // also write something by default and have their own tests above.
    EXPECT_EQ(Recorded(core, CftTemperature()), (Args{"temperature_source=NONE"}));
    EXPECT_EQ(Recorded(core, String("f"), ResultFileOptions(), List<String>{}), (Args{"file_name='f'"}));
    EXPECT_EQ(Recorded(core, List<FitFrontParams::FitData>{FitFrontParams::FitData()}), Args{});
}

}  // namespace
