// The parameter groups of the SIF, template, path, units, result-file and traction-temperature
// parameters, each in a small command of its own: records off their defaults go through the
// core's session record into text, back through the parser and the binding and the group's apply
// step, and must come out equal field by field, bit for bit; the by-hand values are the tables'.
// The flaw insertion and trim region groups are driven by their parameter tables: every keyword
// of a table is given off its default, recorded, played back and compared.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/flaw_insert_options.hpp"
#include "core/app/result_file_options.hpp"
#include "core/params/analysis_options_params.hpp"
#include "core/params/cft_temp_params.hpp"
#include "core/params/crack_growth_params.hpp"
#include "core/params/flaw_insert_params.hpp"
#include "core/params/front_fit_params.hpp"
#include "core/params/growth_plan_params.hpp"
#include "core/params/settings_params.hpp"
#include "core/params/sif_comp_params.hpp"
#include "core/params/sif_path_params.hpp"
#include "core/params/units_params.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "core/app/code_wrapper.hpp"
#include "kcl/params/analysis_options_mixin.hpp"
#include "kcl/params/cft_temp_mixin.hpp"
#include "testsupport/core/core_state.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "kcl/params/flaw_insert_mixins.hpp"
#include "kcl/params/front_fit_mixin.hpp"
#include "kcl/params/growth_params_mixin.hpp"
#include "kcl/params/growth_plan_mixin.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "kcl/params/sif_comp_params_mixin.hpp"
#include "kcl/params/sif_path_params_mixin.hpp"
#include "kcl/params/trim_regions_mixin.hpp"
#include "kcl/params/units_params_mixin.hpp"
#include "ktools/base/except.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/tractions/crack_traction.hpp"

namespace KCore {
// Opens the core's recording groups to the tests.
struct RecordArgsAccess {
    // Forwards the arguments unchanged, so the argument types alone choose which RecordArgs
    // overload runs: one record for most groups, a packed code and a command name for units, and a
    // file name, options and word list for result files. Begin and end of the statement stay with
    // the caller.
    template <class... A>
    static void Record(KELCore& core, const A&... args)
    {
        core.RecordArgs(args...);
    }
};
}  // namespace KCore

namespace {

using KCore::RecordArgsAccess;
using KTools::List;
using KTools::String;
using KTools::Vec3D;
using CommandTable = KTools::Dict<String, std::unique_ptr<KclCommand>>;

// A command that holds one group; Execute hands the group to the test's step.
template <class G>
class GroupCommand : public KclCommand {
public:
    // The group adds its parameters to this command, binds them to its own fields, and then the
    // command indexes them. Descriptor() further down finds rows through that index, so a group
    // whose rows were added after IndexParameters would not be found there. Since the binding
    // refers to this object's own group, the command is held by unique_ptr and handed around by
    // pointer.
    GroupCommand(const char* commandName, std::function<void(G&)> run)
        : KclCommand(commandName, nullptr), run_(std::move(run))
    {
        // A result table's options take the option words of the SIF tables here.
        if constexpr (std::is_same_v<G, WriteFileMixin>)
            group.AddParams(*this, KParams::kSifTableFlagWords);
        else
            group.AddParams(*this);
        group.BindParams(*this);
        IndexParameters();
    }
    // Runs after a statement's values have been bound, once per accepted statement. A statement
    // refused while its parameters are read does not get here, which the units test checks through
    // its `ran` flag. An exception thrown by the test's step leaves through here into the
    // playback, which reports it as a failed command.
    void Execute() override { run_(group); }
    // The requires test is settled at compile time, so a group without an Echo taking a stream
    // still compiles and shows just the command name.
    void Echo(std::ostream& out) override
    {
        out << name.CStr() << '\n';
        if constexpr (requires { group.Echo(out); }) group.Echo(out);
    }

    // Public because tests reach in on both sides of a run: the template tests set
    // record.temp_type before the statement is played, and the result-file test echoes and clears
    // the group afterwards.
    G group;

private:
    // The steps given here mostly capture locals of the test by reference, so those locals have to
    // be declared before the command and outlive its last Play.
    std::function<void(G&)> run_;
};

// Standard error for the scope, so that the boxes can be read.
class CapturedErrors {
public:
    // Swaps the buffer of std::cerr for that of `text` and keeps the old one. Members are
    // initialised in the order of their declaration, so `text` has to stay declared above `err_`;
    // the other way round, this initialiser would use a stream that does not exist yet.
    CapturedErrors() : err_(std::cerr.rdbuf(text.rdbuf())) {}
    // The old buffer goes back before `text` is destroyed, so std::cerr is not left pointing at a
    // dead buffer, also when the scope is left by an exception.
    ~CapturedErrors() { std::cerr.rdbuf(err_); }
    // A copy would put the same old buffer back a second time, possibly while another capture is
    // in force, so copying is ruled out.
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::ostringstream text;

private:
    std::streambuf* err_;
};

// The statements played on `command` alone, stopped rather than ended by a failing statement:
// the status it stopped with, 0 when it ran to its end.
template <class G>
int Play(std::unique_ptr<GroupCommand<G>>& command, const std::string& text, std::string* box = nullptr)
{
    // The engine is given plain pointers to the core, the table and the log, so all three are
    // declared outside the block that holds the engine and outlive it. Each Play has a core of its
    // own, so nothing that one statement text leaves in a core reaches the next Play; what carries
    // over is in the command.
    KCore::KELCore core;
    CommandTable table;
    // The name is copied out first: after the move on the next line `command` is null, and the
    // name is needed again to find the command in the table.
    const String name = command->name;
    table.FindOrInsert(name) = std::move(command);
    // A stream without an open file: whatever the engine writes to it is dropped, so a playback
    // leaves no log behind.
    std::ofstream closedLog;
    int status = 0;
    {
        CapturedErrors errors;
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        // While this scope lasts, a fatal statement calls KclStopPlayback, which surfaces as the
        // KclPlaybackStopped caught below. That keeps the test process running and lets a test
        // read the status, such as 3 for a refused parameter or 5 for a command that failed while
        // running.
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            // A run that returns false without being stopped gives -1, so it can be confused
            // neither with success nor with a status carried by the exception.
            status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        // Read while the capture is still in scope, since its text goes with it at the closing
        // brace.
        if (box != nullptr) *box = errors.text.str();
    }
    // Ownership goes back to the caller: release() empties the table's entry, so the table's
    // destructor has no command to delete. The downcast holds because the entry was filled from
    // this very pointer. The caller can therefore read the group after the run or play a second
    // statement on a command that kept its values.
    command.reset(static_cast<GroupCommand<G>*>(table.Lookup(name)->release()));
    return status;
}

// The statement the core records for `args` under the command name `name`.
template <class... A>
std::string Recorded(KCore::KELCore& core, const char* name, const A&... args)
{
    // The stream pointer is kept so that the text can be read after EndCommand. The result is a
    // copy, which stays valid when the core and with it the stream are gone. BeginCommand has to
    // come before the record call and EndCommand after it, since together they make the text one
    // complete statement that the parser accepts.
    auto* text = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.commandStream = text;  // the recorder owns it
    KelTest::SettingsOf(core).recorder.BeginCommand(name);
    RecordArgsAccess::Record(core, args...);
    KelTest::SettingsOf(core).recorder.EndCommand();
    return text->str();
}

// The form for records whose text does not depend on the state of a core. Where it does, as with a
// result file's crack step and the growth history, the test prepares a core and calls the overload
// above.
template <class... A>
std::string Recorded(const char* name, const A&... args)
{
    KCore::KELCore core;
    return Recorded(core, name, args...);
}

// Bit for bit: doubles by their bytes, so that -0.0 and 0.0 or two NaNs are told apart.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Compared component by component through the overload for doubles, so EXPECT_FIELD_BITS takes
// scalars and vectors alike. A component of -0.0 against 0.0 counts as different here, though ==
// would call them equal.
bool SameBits(const Vec3D& a, const Vec3D& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// The three macros paste the field name into both accesses and print it with #f, so a failure
// names the field. They expand to EXPECT checks, which do not stop the function: one run reports
// every field that differs. Text fields compare their characters through CStr(), because comparing
// the pointers would compare addresses.
#define EXPECT_FIELD(a, b, f) EXPECT_EQ((a).f, (b).f) << #f
#define EXPECT_FIELD_BITS(a, b, f) EXPECT_TRUE(SameBits((a).f, (b).f)) << #f << ": " << (a).f << " against " << (b).f
#define EXPECT_FIELD_TEXT(a, b, f) EXPECT_STREQ((a).f.CStr(), (b).f.CStr()) << #f

// One of a family of overloads picked by record type, which lets PlayEveryRow call ExpectSame
// without knowing its record. A field added to the record needs a line here, or its loss in the
// session record would go unnoticed. The derived have_ flags are compared too, so the apply step
// has to set them again after the playback.
void ExpectSame(const SifCompParams& a, const SifCompParams& b)
{
    EXPECT_FIELD(a, b, sif_method);
    EXPECT_FIELD(a, b, correct_mid_side);
    EXPECT_FIELD(a, b, do_therm_terms);
    EXPECT_FIELD_BITS(a, b, ref_temp);
    EXPECT_FIELD(a, b, do_press_terms);
    EXPECT_FIELD(a, b, do_crack_face_contact);
    EXPECT_FIELD(a, b, large_rotations);
    EXPECT_FIELD(a, b, init_stress);
    EXPECT_FIELD(a, b, initial_model_type);
    EXPECT_FIELD_TEXT(a, b, initial_mesh_file);
    EXPECT_FIELD_TEXT(a, b, initial_stress_file);
    EXPECT_FIELD(a, b, initial_stress_step);
    EXPECT_FIELD(a, b, initial_stress_substep);
    EXPECT_FIELD_BITS(a, b, initial_stress_scale);
    EXPECT_FIELD(a, b, do_initial_strain);
    EXPECT_FIELD(a, b, do_epj);
    EXPECT_FIELD(a, b, have_press_data);
    EXPECT_FIELD(a, b, have_contact_data);
    EXPECT_FIELD(a, b, have_epj_data);
    EXPECT_FIELD(a, b, finite_strains);
}

void ExpectSame(const TemplateParams& a, const TemplateParams& b)
{
    EXPECT_FIELD(a, b, use_templates);
    EXPECT_FIELD(a, b, temp_type);
    EXPECT_FIELD(a, b, radius_type);
    // The counts are asserted before the loop indexes both lists, since a shorter second list
    // would be read past its end. An ASSERT leaves just this function, so the calling test goes on
    // with its next record.
    ASSERT_EQ(a.radii.Count(), b.radii.Count());
    for (int i = 0; i < a.radii.Count(); ++i) EXPECT_TRUE(SameBits(a.radii[i], b.radii[i])) << "radii " << i;
    EXPECT_FIELD_BITS(a, b, prog_ratio);
    EXPECT_FIELD(a, b, num_rings);
    EXPECT_FIELD(a, b, num_circ);
    EXPECT_FIELD_BITS(a, b, max_aspect);
    EXPECT_FIELD(a, b, simp_int);
    EXPECT_FIELD(a, b, front_elem_type);
    EXPECT_FIELD(a, b, use_qrtr_points);
    EXPECT_FIELD(a, b, constrained_front);
    EXPECT_FIELD(a, b, tet_elems);
    EXPECT_FIELD_BITS(a, b, notch_radius);
    EXPECT_FIELD(a, b, notch_param_type);
    EXPECT_FIELD_BITS(a, b, notch_total_radius);
    EXPECT_FIELD(a, b, notch_num_on_arc);
    EXPECT_FIELD(a, b, notch_num_rings);
    EXPECT_FIELD_BITS(a, b, notch_draft_angle);
    EXPECT_FIELD_BITS(a, b, notch_draft_location);
    EXPECT_FIELD(a, b, model_output_type);
}

// A template because the path and the history record share these field names without the
// comparison needing a common base. Callers add what is particular to their record: plane_D and
// do_smooth for a path, the Ks fields and do_least_squares for a history.
template <class P>
void ExpectSamePath(const P& a, const P& b)
{
    EXPECT_FIELD(a, b, path_type);
    EXPECT_FIELD_BITS(a, b, const_n_dist);
    EXPECT_FIELD_BITS(a, b, near_n_dist);
    EXPECT_FIELD_BITS(a, b, min_n_dist);
    EXPECT_FIELD_BITS(a, b, max_n_dist);
    EXPECT_FIELD(a, b, poly_order);
    EXPECT_FIELD_BITS(a, b, min_smooth_n_dist);
    EXPECT_FIELD_BITS(a, b, max_smooth_n_dist);
    EXPECT_FIELD_BITS(a, b, plane_normal);
    EXPECT_FIELD_BITS(a, b, plane_point);
    EXPECT_FIELD(a, b, start_type);
    EXPECT_FIELD_BITS(a, b, start_point);
    EXPECT_FIELD_BITS(a, b, start_length);
    EXPECT_FIELD(a, b, start_step);
    EXPECT_FIELD(a, b, start_front);
    EXPECT_FIELD(a, b, final_step);
    EXPECT_FIELD(a, b, final_front);
    EXPECT_FIELD(a, b, reverse_dir);
}

// The constant and the file are compared whatever the source is, so a value that the record kept
// beside a source that does not use it would show up as a difference.
void ExpectSame(const CftTemperature& a, const CftTemperature& b)
{
    EXPECT_FIELD(a, b, temperature_source);
    EXPECT_FIELD_BITS(a, b, constant_temperature);
    EXPECT_FIELD(a, b, external_temp_loadstep);
    EXPECT_FIELD_TEXT(a, b, temperature_file);
    EXPECT_FIELD(a, b, do_thermal_expansion);
}

// ----- Round trips through the session record -----

TEST(ParamGroupsRoundTrip, SifComputationParameters)
{
    SifCompParams pressure;  // as the mixin leaves a record: the derived flags follow their terms
    pressure.sif_method = SifCompParams::VCCT;
    pressure.do_therm_terms = true;
    pressure.ref_temp = 70.1;
    pressure.do_press_terms = true;
    pressure.have_press_data = true;
    // Has to be true beside do_press_terms: the table in SifMethodAndDerivedFlags shows that
    // do_press_terms=true alone turns it on, while correct_mid_side=true without pressure or
    // contact terms comes out false. A record with the terms on and this flag off could not come
    // back equal.
    pressure.correct_mid_side = true;
    pressure.large_rotations = true;
    pressure.init_stress = true;
    pressure.initial_model_type = 2;
    pressure.initial_mesh_file = "run 2/model.cdb";
    pressure.initial_stress_file = "/w/stress.rst";
    pressure.initial_stress_step = 3;
    pressure.initial_stress_substep = 2;
    pressure.initial_stress_scale = 0.1;
    pressure.do_epj = true;
    pressure.have_epj_data = true;
    pressure.finite_strains = true;
    pressure.do_initial_strain = true;
    SifCompParams contact;
    contact.sif_method = SifCompParams::EDI_J;
    contact.do_crack_face_contact = true;
    contact.have_contact_data = true;
    contact.correct_mid_side = true;
    // Given although the thermal terms are off, so the reference temperature has to be recorded
    // for its own sake. The tiny negative number also tests the text form: a writer with fixed
    // decimals would turn it into zero, and the bitwise comparison would fail.
    contact.ref_temp = -1e-300;
    contact.init_stress = true;
    contact.initial_model_type = 32;
    contact.initial_mesh_file = "a.bdf";
    contact.initial_stress_file = "b.op2";
    SifCompParams methodOnly;
    methodOnly.sif_method = SifCompParams::DISP_CORR;
    // The text is recorded from the original and played on a command built anew for each record,
    // so nothing left from one record can stand in for a value the next text lacks. `methodOnly`
    // shows the other side: what the text leaves out has to come back as the default.
    for (const SifCompParams* original : {&pressure, &contact, &methodOnly}) {
        const std::string text = Recorded("SifCmd", *original);
        SCOPED_TRACE(text);
        SifCompParams played;
        auto command = std::make_unique<GroupCommand<SifCompParamsMixin>>("SifCmd", [&](SifCompParamsMixin& g) {
            g.Apply();
            played = g.record;
        });
        ASSERT_EQ(Play(command, text), 0);
        ExpectSame(played, *original);
    }
}

TEST(ParamGroupsRoundTrip, TemplateParameters)
{
    TemplateParams crack;
    // One radius here and three in `fronts` below, because the session record writes a single
    // radius and a list under different keywords. 0.30000000000000004 in that list is the
    // neighbour of 0.3 among doubles and needs 17 significant digits to survive as text.
    crack.radii = {0.125};
    crack.radius_type = TemplateParams::RELATIVE;
    crack.prog_ratio = 1.1;
    crack.num_rings = 5;
    crack.num_circ = 12;
    crack.max_aspect = 3.3;
    crack.simp_int = true;
    crack.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    crack.use_qrtr_points = false;
    crack.constrained_front = false;
    crack.model_output_type = TemplateParams::TEMPLATE_ONLY;
    TemplateParams fronts;
    fronts.radii = {0.2, 0.30000000000000004, 0.7};
    fronts.radius_type = TemplateParams::VARIABLE;
    fronts.model_output_type = TemplateParams::WITHOUT_TEMPLATE;
    // A notch's template keeps its kind from the flaw file that gave it; the command's record is
    // of that kind before the statement runs.
    TemplateParams notch;
    notch.temp_type = TemplateParams::NOTCH;
    notch.front_elem_type = TemplateParams::TET;
    notch.tet_elems = true;
    notch.notch_radius = 0.3;
    notch.notch_param_type = TemplateParams::RADIUS_AND_NARC;
    notch.notch_total_radius = 1.2;
    notch.notch_num_on_arc = 20;
    notch.notch_num_rings = 4;
    notch.notch_draft_angle = 5.5;
    notch.notch_draft_location = 0.25;
    TemplateParams off;
    off.use_templates = false;
    for (const TemplateParams* original : {&crack, &fronts, &notch, &off}) {
        const std::string text = Recorded("TemplateCmd", *original);
        SCOPED_TRACE(text);
        TemplateParams played;
        auto command = std::make_unique<GroupCommand<TemplateParamsMixin>>("TemplateCmd", [&](TemplateParamsMixin& g) {
            // False marks a call that is not a growth call. With true, templates on and no radius
            // given, Apply would fill in a relative radius of 75, as TemplateRadiiTypesAndWords
            // shows, and the notch record, which sets no radii, would not come back equal.
            g.Apply(false);
            played = g.record;
        });
        command->group.record.temp_type = original->temp_type;
        ASSERT_EQ(Play(command, text), 0);
        ExpectSame(played, *original);
    }
}

TEST(ParamGroupsRoundTrip, SifPathParameters)
{
    SifPathParams plane;
    plane.path_type = SifPathParams::PLANE;
    plane.const_n_dist = 0.25;
    plane.near_n_dist = 0.7;
    plane.min_n_dist = 0.1;
    plane.max_n_dist = 0.9;
    plane.do_smooth = true;
    plane.poly_order = 2;
    plane.min_smooth_n_dist = 0.2;
    plane.max_smooth_n_dist = 0.8;
    plane.plane_normal = Vec3D(1.0, 0.0, 0.0);
    // The offset and the point are chosen not to agree: the normal (1,0,0) with the point
    // (0.5,1,-2) gives 0.5, not 2.5. An apply step that worked out one from the other would change
    // the record, and the comparison would show it.
    plane.plane_D = 2.5;
    plane.plane_point = Vec3D(0.5, 1.0, -2.0);
    plane.start_type = SifPathParams::POINT;
    plane.start_point = Vec3D(1.0, 2.0, 3.3);
    plane.start_length = 0.7;
    plane.start_step = 2;
    plane.start_front = 1;
    plane.final_step = 4;
    plane.final_front = 3;
    plane.reverse_dir = true;
    SifPathParams closest;
    closest.path_type = SifPathParams::CLOSEST;
    closest.start_type = SifPathParams::NONE;
    for (const SifPathParams* original : {&plane, &closest}) {
        const std::string text = Recorded("PathCmd", *original);
        SCOPED_TRACE(text);
        SifPathParams played;
        auto command = std::make_unique<GroupCommand<SifPathParamMixin>>("PathCmd", [&](SifPathParamMixin& g) {
            g.Apply();
            played = g.record;
        });
        // Asserted before the comparison, because after a stopped playback `played` holds just its
        // constructed values and every field off its default would add a misleading failure.
        ASSERT_EQ(Play(command, text), 0);
        ExpectSamePath(played, *original);
        EXPECT_FIELD_BITS(played, *original, plane_D);
        EXPECT_FIELD(played, *original, do_smooth);
    }
}

// SifHistory codes the two words itself, with the history record's start numbering (Part of its
// command); the test does it with the table of that numbering.
int HistoryCode(const String& word, int current, std::initializer_list<std::pair<const char*, int>> table)
{
    // An empty word means the statement did not give the parameter, so the record's own code
    // stands. A word outside the table is reported with ADD_FAILURE, which does not end the test,
    // and the -1 then also makes the field comparison fail.
    if (word.IsEmpty()) return current;
    for (const auto& [w, code] : table)
        if (word == w) return code;
    ADD_FAILURE() << "no history code for " << word.CStr();
    return -1;
}

TEST(ParamGroupsRoundTrip, SifHistoryParameters)
{
    SifHistParams original;
    original.path_type = SifHistParams::CLOSEST;
    original.const_n_dist = 0.3;
    original.near_n_dist = 0.6;
    original.do_smooth_Ks = true;
    original.Ks_poly_order = 5;
    original.do_least_squares = true;
    original.poly_order = 2;
    original.min_n_dist = 0.05;
    original.max_n_dist = 0.95;
    original.min_smooth_n_dist = 0.15;
    original.max_smooth_n_dist = 0.85;
    original.plane_normal = Vec3D(0.0, 1.0, 0.0);
    original.plane_point = Vec3D(0.1, 0.2, 0.3);
    original.start_type = SifHistParams::POINT;
    original.start_point = Vec3D(-1.0, 0.5, 2.0);
    original.start_length = 1.7;
    original.start_step = 3;
    original.start_front = 2;
    const std::string text = Recorded("HistCmd", original);
    SCOPED_TRACE(text);
    SifHistParams played;
    auto command = std::make_unique<GroupCommand<SifHistParamMixin>>("HistCmd", [&](SifHistParamMixin& g) {
        played = g.record;
        // The numbers belong to the history record. A path record counts its start types
        // differently: PathWordsAndTheStartFront expects POINT to be 1 there, while it is 2 here.
        // Using one table for both would turn a start point into another kind of start without any
        // error.
        played.path_type = HistoryCode(g.pathType, played.path_type, {{"CONST_N", 0}, {"CLOSEST", 1}, {"PLANE", 2}});
        played.start_type = HistoryCode(g.startType, played.start_type, {{"NONE", 0}, {"LENGTH", 1}, {"POINT", 2}});
    });
    ASSERT_EQ(Play(command, text), 0);
    ExpectSamePath(played, original);
    EXPECT_FIELD(played, original, do_smooth_Ks);
    EXPECT_FIELD(played, original, Ks_poly_order);
    EXPECT_FIELD(played, original, do_least_squares);
}

TEST(ParamGroupsRoundTrip, Units)
{
    // Each code is a sum of separate fields for length, stress, temperature and the US or SI
    // choice. The second one is 1 + 32 + 256 + 1048576 = 1048865, the number
    // UnitsArePackedAndRefusedTableByTable expects for IN, KSI, F and US. 0 has no unit set and 16
    // a stress alone, so partly filled codes are covered too.
    const std::uint32_t codes[] = {0u, 1u | 32u | 256u | 1048576u, 3u | 48u | 512u | 2097152u, 2u | 64u | 768u,
                                   4u | 80u | 1024u, 16u};
    for (const std::uint32_t code : codes) {
        KCore::KELCore core;
        auto* text = new std::ostringstream;
        KelTest::SettingsOf(core).recorder.commandStream = text;
        // Units are recorded as a statement of their own whose name is an argument, so there is no
        // BeginCommand here as there is in Recorded(); EndCommand is still needed to finish the
        // text.
        RecordArgsAccess::Record(core, code, String("UnitsCmd"));
        KelTest::SettingsOf(core).recorder.EndCommand();
        SCOPED_TRACE(text->str());
        // Not one of the codes under test. 0 is a valid code, so starting from 0 would let a
        // command that never ran pass for the first entry.
        std::uint32_t played = 99;
        auto command =
            std::make_unique<GroupCommand<UnitsMixin>>("UnitsCmd", [&](UnitsMixin& g) { played = g.GetUnits(); });
        ASSERT_EQ(Play(command, text->str()), 0);
        EXPECT_EQ(played, code);
    }
}

TEST(ParamGroupsRoundTrip, CrackFaceTractionTemperature)
{
    CftTemperature file;
    file.temperature_source = CftTemperature::kMeshFile;
    file.temperature_file = "run 1/temps.rst";
    file.external_temp_loadstep = 3;
    file.do_thermal_expansion = false;
    CftTemperature constant;
    constant.temperature_source = CftTemperature::kConstantTemperature;
    constant.constant_temperature = 293.15;
    CftTemperature prior;
    prior.temperature_source = CftTemperature::kPriorLoadStep;
    CftTemperature dtp;
    dtp.temperature_source = CftTemperature::kDtpLoadStep;
    CftTemperature none;
    none.do_thermal_expansion = false;
    for (const CftTemperature* original : {&file, &constant, &prior, &dtp, &none}) {
        const std::string text = Recorded("TempCmd", *original);
        SCOPED_TRACE(text);
        CftTemperature played;
        // Starts from a value outside the sources, so a step that did not run cannot pass for a
        // record with the default source.
        played.temperature_source = -1;
        auto command = std::make_unique<GroupCommand<CftTempMixin>>(
            "TempCmd", [&](CftTempMixin& g) { played = g.GetTemperature(); });
        ASSERT_EQ(Play(command, text), 0);
        ExpectSame(played, *original);
    }
}

TEST(ParamGroupsRoundTrip, ResultFileOptions)
{
    // A history of three steps, so that the crack step is recorded.
    KCore::KELCore core;
    KelTest::GrowthOf(core).crackGrowth = std::make_unique<CrackGrowth>();
    for (int i = 0; i < 3; ++i) KelTest::GrowthOf(core).crackGrowth->steps.Append(CrackStep());
    ResultFileOptions original;
    original.crack_step = 2;
    original.front_id = 4;
    original.load_step = 3;
    original.load_substep = 2;
    original.flags = 0x5;
    original.display_units = Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::HOUR,
                                   Units::Passes::FLIGHTS)
                                 .code;
    original.format_string = "%12.5e";
    const List<String> words = {"SPACE", "COMMA"};
    // Recorded on the prepared core, not on a new one: the crack step is written because this
    // core's history has three steps. The flag words travel beside the options as a list of their
    // own.
    const std::string text = Recorded(core, "WriteCmd", String("out dir/sif.txt"), original, words);
    SCOPED_TRACE(text);
    ResultFileOptions played;
    String file;
    List<String> playedWords;
    auto command = std::make_unique<GroupCommand<WriteFileMixin>>("WriteCmd", [&](WriteFileMixin& g) {
        // The flag bits come from the caller: GetOptions passes its first argument through to
        // `flags`, and its second becomes omit_step. Equal bits below therefore say nothing about
        // the text; that the words survived is checked separately on the group's word list.
        played = g.GetOptions(original.flags, false);
        file = g.fileName;
        playedWords = g.flags;
    });
    ASSERT_EQ(Play(command, text), 0);
    EXPECT_STREQ(file.CStr(), "out dir/sif.txt");
    ASSERT_EQ(playedWords.Count(), 2);
    EXPECT_STREQ(playedWords[0].CStr(), "SPACE");
    EXPECT_STREQ(playedWords[1].CStr(), "COMMA");
    EXPECT_FIELD(played, original, omit_step);
    EXPECT_FIELD(played, original, crack_step);
    EXPECT_FIELD(played, original, front_id);
    EXPECT_FIELD(played, original, load_step);
    EXPECT_FIELD(played, original, load_substep);
    EXPECT_FIELD(played, original, flags);
    EXPECT_FIELD(played, original, display_units);
    EXPECT_FIELD(played, original, table);
    EXPECT_FIELD_TEXT(played, original, format_string);
}

// ----- Values by hand -----

struct Outcome {
    // 0 when the statements ran to their end, 3 when a parameter was refused before the command
    // ran, 5 when the command itself failed; Play adds -1 for a run that returned false.
    int status = 0;
    // Everything the playback wrote to standard error, not just the box, so the tests search in it
    // instead of comparing the whole.
    std::string box;
};

// The by-hand tests use this form because they look at the message as well as the status. The
// command comes back through the same reference, so several statements can be played on it in
// turn.
template <class G>
Outcome PlayOn(std::unique_ptr<GroupCommand<G>>& command, const std::string& text)
{
    Outcome o;
    o.status = Play(command, text, &o.box);
    return o;
}

// The rule above and below a box. The expected texts are built from it and matched character by
// character, so its length is part of what is tested.
const std::string kRule(77, '=');

// The box of a refused statement as standard error shows it.
std::string Box(const std::string& kind, const std::string& detail)
{
    return kRule + "\n" + kind + "\n" + detail + "\n" + kRule + "\n";
}

TEST(ParamGroups, UnitsArePackedAndRefusedTableByTable)
{
    // `code` counts for status 0 alone and `message` for the refusals. In the first full row IN
    // gives 1, KSI 32, F 256 and US 1048576, together 1048865. IN and INCH both give 1. Lower-case
    // words are refused, so the tables are matched with regard to case.
    const struct {
        const char* statement;
        std::uint32_t code;
        int status;
        const char* message;
    } cases[] = {
        {"UnitsCmd()", 0u, 0, ""},
        {"UnitsCmd(model_length=IN, model_stress=KSI, temperature=F, ZIDODI_units=US)", 1048865u, 0, ""},
        {"UnitsCmd(model_length=INCH, model_stress=PSI, temperature=K, ZIDODI_units=SI)", 1u + 16u + 768u + 2097152u, 0,
         ""},
        {"UnitsCmd(model_length=MM, model_stress=MPA, temperature=C)", 3u + 48u + 512u, 0, ""},
        // A word its table lacks stops the statement at the first such parameter, with the words
        // it takes, before the command runs; an empty one reaches the command, which refuses it.
        {"UnitsCmd(model_length=in, model_stress=ksi)", 0u, 3,
         "    model_length: in\n    model_length takes one of: UNKNOWN, INCH, IN, M, MM, OTHER"},
        {"UnitsCmd(model_stress=ksi)", 0u, 3, "    model_stress: ksi\n    model_stress takes one of: UNKNOWN, PSI, KSI, MPA, PA, OTHER"},
        {"UnitsCmd(temperature=R)", 0u, 3, "    temperature: R\n    temperature takes one of: UNKNOWN, F, C, K, OTHER"},
        {"UnitsCmd(ZIDODI_units=us)", 0u, 3, "    ZIDODI_units: us\n    ZIDODI_units takes one of: UNKNOWN, US, SI"},
        {"UnitsCmd(model_length=\"\")", 0u, 5, "Unrecognized length units type ()"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        bool ran = false;
        // A sentinel that no row expects. It is overwritten only if GetUnits returns, which lets
        // the refused rows prove that no code got out.
        std::uint32_t code = 99;
        auto command = std::make_unique<GroupCommand<UnitsMixin>>("UnitsCmd", [&](UnitsMixin& g) {
            ran = true;
            code = g.GetUnits();
        });
        const Outcome o = PlayOn(command, std::string(c.statement) + "\n");
        EXPECT_EQ(o.status, c.status);
        // Status 3 stops the statement before Execute, so the step is not entered. Status 5 comes
        // from within GetUnits: `ran` is already true by then, but the assignment to `code` after
        // it has not happened.
        EXPECT_EQ(ran, c.status != 3);
        if (c.status == 0) {
            EXPECT_EQ(code, c.code);
        } else if (c.status == 3) {
            EXPECT_EQ(code, 99u);  // nothing passed on
            EXPECT_NE(o.box.find(kRule + "\nParameter Error: \n" + c.message + "\n"), std::string::npos) << o.box;
            // A refused length leaves the stress word unread.
            if (o.box.find("model_length takes") != std::string::npos) {
                EXPECT_EQ(o.box.find("model_stress takes"), std::string::npos);
            }
        } else {
            EXPECT_EQ(code, 99u);
            EXPECT_NE(o.box.find(Box("Error: ", c.message)), std::string::npos) << o.box;
        }
    }
    // Fills the fields directly, past the playback and its word check, to reach the check in
    // GetUnits itself. The refusal is an exception with code 136 and the bare word as message; the
    // fuller sentence seen in the box above is what the playback shows.
    UnitsMixin units;
    units.modelLength = "in";
    units.modelStress = "ksi";
    units.temperature = "UNKNOWN";
    units.zidodiUnits = "UNKNOWN";
    try {
        units.GetUnits();
        ADD_FAILURE() << "in was taken";
    } catch (const KTools::ExceptBase& error) {
        EXPECT_EQ(error.Code(), 136);
        EXPECT_STREQ(error.Message().CStr(), "in");
    }
}

TEST(ParamGroups, SifMethodAndDerivedFlags)
{
    // `method` is -1 for the refused rows because `seen` starts there and the step is not reached.
    // The correct_mid_side rows show a derived value: the keyword alone has no effect, while
    // pressure or contact terms turn the flag on. In the same way init_stress follows from an
    // initial stress file being given.
    const struct {
        const char* statement;
        int status;
        const char* box;
        int method;
        bool midSide;
        bool initStress;
    } cases[] = {
        {"SifCmd()", 0, "", 0, false, false},
        {"SifCmd(sif_method=\"\")", 0, "", 0, false, false},
        {"SifCmd(sif_method=VCE)", 0, "", 3, false, false},
        {"SifCmd(sif_method=\"EDI-J\")", 0, "", 4, false, false},
        {"SifCmd(sif_method=EDI_J)", 3, "    sif_method: EDI_J\n    sif_method takes one of: M_INTEGRAL, DISP_CORR, VCCT, VCE, EDI-J", -1, false, false},
        {"SifCmd(sif_method=m_integral)", 3, "    sif_method: m_integral\n    sif_method takes one of: M_INTEGRAL, DISP_CORR, VCCT, VCE, EDI-J", -1, false, false},
        {"SifCmd(correct_mid_side=true)", 0, "", 0, false, false},
        {"SifCmd(do_press_terms=true)", 0, "", 0, true, false},
        {"SifCmd(do_crack_face_contact=true)", 0, "", 0, true, false},
        // A misspelt word is refused though the command would not look at it without a stress file.
        {"SifCmd(initial_model_type=abaqus)", 3,
         "    initial_model_type: abaqus\n    initial_model_type takes one of: UNKNOWN, FDB, ANSYS, ABAQUS, NASTRAN, "
         "OXBOLT, SIERRA",
         -1, false, false},
        {"SifCmd(initial_model_type=ABAQUS, initial_stress_file=s.fil)", 0, "", 0, false, true},
        {"SifCmd(crack_face_press_type=UNIFORM, crack_face_press=3.5)", 0, "", 0, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        SifCompParams seen;
        seen.sif_method = -1;
        auto command = std::make_unique<GroupCommand<SifCompParamsMixin>>("SifCmd", [&](SifCompParamsMixin& g) {
            g.Apply();
            seen = g.record;
        });
        const Outcome o = PlayOn(command, std::string(c.statement) + "\n");
        EXPECT_EQ(o.status, c.status);
        EXPECT_EQ(seen.sif_method, c.method);
        if (c.status != 0) {
            // The misspelled word is placed at its parameter, as a misspelled keyword is.
            EXPECT_NE(o.box.find(kRule + "\nParameter Error: \n" + c.box + "\n"), std::string::npos) << o.box;
            // "SifCmd(" takes seven characters, so the first parameter begins in column 8 and the
            // caret stands after seven blanks. A refused row has to keep the wrong word in its
            // first parameter, or the expected position no longer fits.
            EXPECT_NE(o.box.find("record.kcl, line 1, column 8\n" + std::string(c.statement) + "\n       ^\n"),
                      std::string::npos)
                << o.box;
            continue;
        }
        EXPECT_EQ(seen.correct_mid_side, c.midSide);
        EXPECT_EQ(seen.init_stress, c.initStress);
        // The code is looked at only when a stress file was given, since the apply step takes the
        // model type word into account just for that case.
        if (c.initStress) {
            EXPECT_EQ(seen.initial_model_type, 4);
        }
    }
    // An empty initial model type reaches the command, which refuses it once a stress file asks for it.
    auto command =
        std::make_unique<GroupCommand<SifCompParamsMixin>>("SifCmd", [](SifCompParamsMixin& g) { g.Apply(); });
    // The empty word passes the table check made before the command runs, so the refusal comes
    // from Apply and the status is 5 instead of 3. Without the stress file the word would not be
    // asked for.
    const Outcome o = PlayOn(command, "SifCmd(initial_model_type=\"\", initial_stress_file=s.fil)\n");
    EXPECT_EQ(o.status, 5);
    EXPECT_NE(o.box.find(Box("Error: ", "Unrecognized file type ()")), std::string::npos) << o.box;
}

TEST(ParamGroups, SifEchoShowsTheSetValues)
{
    // Echo is called on a bare group, so the output depends on its fields alone, without parsing
    // or Apply. An untouched group shows the method word and the thermal flag and nothing else;
    // other values appear once they are set.
    SifCompParamsMixin plain;
    std::ostringstream quiet;
    plain.Echo(quiet);
    EXPECT_EQ(quiet.str(), "    sif_method              : \n    do_therm_terms          : 0\n");
    SifCompParamsMixin set;
    // The echo prints the word from the group, not the method code in the record. The step,
    // substep and scale of the initial stress are left untouched here, yet appear with their
    // defaults 1, -1 and 1, because the initial-stress block is printed as a whole once
    // init_stress is on.
    set.sifMethod = "VCCT";
    set.record.ref_temp = 70.5;
    set.record.do_press_terms = true;
    set.record.init_stress = true;
    set.record.initial_model_type = 2;
    set.record.initial_mesh_file = "m.cdb";
    set.record.initial_stress_file = "s.rst";
    set.record.do_epj = true;
    std::ostringstream out;
    set.Echo(out);
    // The whole text is compared, so the column widths count as well; they differ between the
    // first lines, the initial-stress lines and do_epj, and have to be kept as they are.
    EXPECT_EQ(out.str(),
              "    sif_method              : VCCT\n"
              "    do_therm_terms          : 0\n"
              "    ref_temp                : 70.5\n"
              "    do_press_terms          : 1\n"
              "    initial_model_type         : 2\n"
              "    initial_mesh_file          : m.cdb\n"
              "    initial_stress_file        : s.rst\n"
              "    initial_stress_step        : 1\n"
              "    initial_stress_substep     : -1\n"
              "    initial_stress_scale       : 1\n"
              "    do_epj   : 1\n");
}

TEST(ParamGroups, TemplateRadiiTypesAndWords)
{
    // With both given, temp_radius wins over radius. A growth call with templates on and no radius
    // gets 75 as a relative radius; an insert call, or a growth call with templates off, keeps the
    // -1 that stands for no radius. In the row with two statements the first sets the type and the
    // second only the radius, so type 1 shows that the record persists between statements.
    const struct {
        const char* name;
        std::vector<const char*> statements;
        bool growth;
        int status;
        const char* box;
        std::vector<double> radii;
        int radiusType;
    } cases[] = {
        {"the temp radius wins", {"T(radius=0.5, temp_radius=0.25)"}, false, 0, "", {0.25}, 0},
        {"a growth call without radius", {"T()"}, true, 0, "", {75.0}, 1},
        {"an insert call without radius", {"T()"}, false, 0, "", {-1.0}, 0},
        {"a growth call without templates", {"T(do_template=false)"}, true, 0, "", {-1.0}, 0},
        {"a growth call with a radius", {"T(radius=0.5)"}, true, 0, "", {0.5}, 0},
        {"the radius type carries over", {"T(radius_type=RELATIVE)", "T(radius=0.2)"}, false, 0, "", {0.2}, 1},
        {"a radius type in lower case", {"T(radius_type=relative)"}, false, 3, "    radius_type: relative\n    radius_type takes one of: ABSOLUTE, RELATIVE, VARIABLE", {}, 0},
        {"a front element type in lower case", {"T(front_elem_type=tet)"}, false, 3, "    front_elem_type: tet\n    front_elem_type takes one of: WEDGE, COLLAPSED_BRICK, TET", {}, 0},
        {"a notch parameter type of no table", {"T(notch_temp_param_type=NRING)"}, false, 3,
         "    notch_temp_param_type: NRING\n    notch_temp_param_type takes one of: RADIUS_AND_NARC, NRING_AND_NARC, NRING_AND_RADIUS", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TemplateParams seen;
        // Emptied so that a step that did not run shows as an empty list instead of the default
        // entry -1, which two rows expect as a real result.
        seen.radii = {};
        const bool growth = c.growth;
        auto command =
            std::make_unique<GroupCommand<TemplateParamsMixin>>("T", [&seen, growth](TemplateParamsMixin& g) {
                g.Apply(growth);
                seen = g.record;
            });
        // The statements are played as one text on one command. The step runs after each of them
        // and overwrites `seen`, so what is checked is the state after the last.
        std::string text;
        for (const char* s : c.statements) text += std::string(s) + "\n";
        const Outcome o = PlayOn(command, text);
        EXPECT_EQ(o.status, c.status);
        if (c.status != 0) {
            EXPECT_NE(o.box.find(kRule + "\nParameter Error: \n" + c.box + "\n"), std::string::npos) << o.box;
            // "T(" is two characters, so the parameter sits in column 3 with the caret after two
            // blanks. `text` stands for the quoted source line here, which fits because each
            // refused row has a single statement ending in a newline.
            EXPECT_NE(o.box.find("record.kcl, line 1, column 3\n" + text + "  ^\n"), std::string::npos) << o.box;
            continue;
        }
        // Copied into a std::vector so that GoogleTest compares and prints the whole list at once.
        // The comparison is exact; the literals in the table are the same doubles that the parser
        // has to produce.
        EXPECT_EQ(std::vector<double>(seen.radii.begin(), seen.radii.end()), c.radii);
        EXPECT_EQ(static_cast<int>(seen.radius_type), c.radiusType);
    }
}

TEST(ParamGroups, TemplatePairsElementsAndOutput)
{
    TemplateParams seen;
    auto command = std::make_unique<GroupCommand<TemplateParamsMixin>>("T", [&seen](TemplateParamsMixin& g) {
        g.Apply(false);
        seen = g.record;
    });
    // Copied before the command is played, while its record still has the built values. They
    // supply the default ratio for the statement below.
    const TemplateParams built = command->group.record;
    // Gives the first spelling exactly its default, so that it counts as not set. std::to_string
    // writes six decimals, which is enough as long as the default ratio needs no more.
    const std::string same = std::to_string(built.prog_ratio);
    ASSERT_EQ(PlayOn(command, "T(progression_ratio=" + same + ", temp_prog_ratio=1.75, front_elem_type=TET, "
                              "model_output_type=NONE, num_rings=7, temp_num_rings=9)\n")
                  .status,
              0);
    // Two spellings of one value are settled by whether the first is off its default.
    // progression_ratio was given as the default, so temp_prog_ratio=1.75 is taken; num_rings=7 is
    // off its default, so temp_num_rings=9 is ignored.
    EXPECT_EQ(seen.prog_ratio, 1.75);
    EXPECT_EQ(seen.num_rings, 7);
    EXPECT_EQ(seen.front_elem_type, TemplateParams::TET);
    // Not given in the statement: the element type TET sets this flag as well, so the two have to
    // stay in step. The output word NONE likewise ends up as WITH_TEMPLATE.
    EXPECT_TRUE(seen.tet_elems);
    EXPECT_EQ(seen.model_output_type, TemplateParams::WITH_TEMPLATE);
}

TEST(ParamGroups, TractionTemperatureForms)
{
    // The rows from set_temp=1 on use the older numeric form. There 0 is a constant, 1 the prior
    // load step and 2 a file, coming out as sources 1, 2 and 4, and temperature_source beside them
    // is ignored. 5 gives source 0, while -2 counts as not given and leaves the decision to
    // temperature_source. A lower-case word is no error here; it gives source 0 and the constant
    // is dropped.
    const struct {
        const char* statement;
        int source;
        double constant;
        // Load step 0 is kept in the current form, as the DTP_LS row shows, but
        // filename_loadstep=0 of the older form becomes -1, the value for no step.
        int step;
        const char* file;
        // therm_expan switches this off only when set_temp is in force: with set_temp=5 it comes
        // out false, with set_temp=-2 it stays at the default true.
        bool expansion;
    } cases[] = {
        {"C()", 0, 0.0, -1, "", true},
        {"C(temperature_source=constant, constant_temperature=20)", 0, 0.0, -1, "", true},
        {"C(temperature_source=CONSTANT, constant_temperature=20.5)", 1, 20.5, -1, "", true},
        {"C(temperature_source=PRIOR_LS, do_thermal_expansion=false)", 2, 0.0, -1, "", false},
        {"C(temperature_source=DTP_LS)", 3, 0.0, -1, "", true},
        {"C(temperature_source=DTP_LS, external_temp_loadstep=0)", 3, 0.0, 0, "", true},
        {"C(temperature_source=MESH_FILE, temperature_file='temps.txt', external_temp_loadstep=2)", 4, 0.0, 2,
         "temps.txt", true},
        {"C(set_temp=1, temperature_source=CONSTANT, constant_temperature=20)", 2, 0.0, -1, "", true},
        {"C(set_temp=0, constant_temp=5, constant_temperature=7)", 1, 5.0, -1, "", true},
        {"C(set_temp=2, filename_temp=t.dat, filename_loadstep=0)", 4, 0.0, -1, "t.dat", true},
        {"C(set_temp=2, filename_temp=t.dat, filename_loadstep=3, temperature_file='u.dat')", 4, 0.0, 3, "t.dat", true},
        {"C(set_temp=5, therm_expan=0, temperature_source=PRIOR_LS)", 0, 0.0, -1, "", false},
        {"C(set_temp=-2, temperature_source=PRIOR_LS, therm_expan=0)", 2, 0.0, -1, "", true},
        {"C(loadstep_temp=4)", 0, 0.0, -1, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        CftTemperature seen;
        seen.temperature_source = -1;
        auto command =
            std::make_unique<GroupCommand<CftTempMixin>>("C", [&](CftTempMixin& g) { seen = g.GetTemperature(); });
        ASSERT_EQ(PlayOn(command, std::string(c.statement) + "\n").status, 0);
        EXPECT_EQ(seen.temperature_source, c.source);
        EXPECT_EQ(seen.constant_temperature, c.constant);
        EXPECT_EQ(seen.external_temp_loadstep, c.step);
        EXPECT_STREQ(seen.temperature_file.CStr(), c.file);
        EXPECT_EQ(seen.do_thermal_expansion, c.expansion);
    }
    // The file line is left out while the file name is empty, so the plain echo has four lines and
    // the one with a file has five.
    CftTempMixin plain;
    std::ostringstream out;
    plain.Echo(out);
    EXPECT_EQ(out.str(), "    temperature_source     : \n    constant_temperature   : 0\n"
                         "    external_temp_loadstep : -1\n    do_thermal_expansion   : 1\n");
    CftTempMixin file;
    file.temperatureSource = "MESH_FILE";
    // Chosen to show that the echo uses the stream's six significant digits: 1234567 is printed as
    // 1.23457e+06. The echo is for reading, and a value taken back from it would not be the same;
    // the session record is the form that keeps every bit.
    file.constantTemperature = 1234567.0;
    file.temperatureFile = "t.rst";
    file.doThermalExpansion = false;
    std::ostringstream fileOut;
    file.Echo(fileOut);
    EXPECT_EQ(fileOut.str(), "    temperature_source     : MESH_FILE\n    constant_temperature   : 1.23457e+06\n"
                             "    external_temp_loadstep : -1\n    temperature_file       : t.rst\n"
                             "    do_thermal_expansion   : 0\n");
}

TEST(ParamGroups, PathWordsAndTheStartFront)
{
    // Unknown words are not refused in this group: path_type=plane and start_type=length in lower
    // case both fall to code 0, although the default start type is 2. The start front is decided
    // by which keyword was given and not by its value, so start_front=0 beside front_index=3 gives
    // 0, while front_index=3 alone gives 3.
    const struct {
        const char* statement;
        int pathType;
        int startType;
        int startFront;
        int finalStep;
    } cases[] = {
        {"P()", 0, 2, 0, -1},
        {"P(path_type=PLANE, plane_normal=[1,0,0], plane_D=2)", 2, 2, 0, -1},
        {"P(path_type=plane)", 0, 2, 0, -1},
        {"P(path_type=CLOSEST, start_type=POINT)", 1, 1, 0, -1},
        {"P(start_type=length)", 0, 0, 0, -1},
        {"P(front_index=3)", 0, 2, 3, -1},
        {"P(front_index=3, start_front=1)", 0, 2, 1, -1},
        {"P(start_front=0, front_index=3)", 0, 2, 0, -1},
        {"P(final_step=5)", 0, 2, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        SifPathParams seen;
        // Code 0 is the expected path type of several rows, so the start value lies outside the
        // codes to show that the step ran.
        seen.path_type = -1;
        auto command = std::make_unique<GroupCommand<SifPathParamMixin>>("P", [&](SifPathParamMixin& g) {
            g.Apply();
            seen = g.record;
        });
        ASSERT_EQ(PlayOn(command, std::string(c.statement) + "\n").status, 0);
        EXPECT_EQ(seen.path_type, c.pathType);
        EXPECT_EQ(seen.start_type, c.startType);
        EXPECT_EQ(seen.start_front, c.startFront);
        EXPECT_EQ(seen.final_step, c.finalStep);
    }
    // The table checks the codes only; this second run checks the numbers that came with the
    // plane. They are small integers, which doubles hold exactly, so plain equality is enough.
    SifPathParams plane;
    auto command = std::make_unique<GroupCommand<SifPathParamMixin>>("P", [&](SifPathParamMixin& g) {
        g.Apply();
        plane = g.record;
    });
    ASSERT_EQ(PlayOn(command, "P(path_type=PLANE, plane_normal=[1,0,0], plane_D=2)\n").status, 0);
    EXPECT_EQ(plane.plane_normal.x, 1.0);
    EXPECT_EQ(plane.plane_normal.y, 0.0);
    EXPECT_EQ(plane.plane_normal.z, 0.0);
    EXPECT_EQ(plane.plane_D, 2.0);
}

TEST(ParamGroups, ResultFileOptionsByHand)
{
    ResultFileOptions seen;
    // The expected crack step is -1, the default, so the options start from 99 to prove that they
    // were really filled by GetOptions.
    seen.crack_step = 99;
    List<String> words;
    auto command = std::make_unique<GroupCommand<WriteFileMixin>>("W", [&](WriteFileMixin& g) {
        seen = g.GetOptions(0x3, true);
        words = g.flags;
    });
    // An empty display_units is accepted and gives code 0, unlike an empty model_length in the
    // units group, which is refused.
    ASSERT_EQ(PlayOn(command, "W(file_name='a.txt', flags=[SPACE,TAB], display_units=\"\")\n").status, 0);
    EXPECT_TRUE(seen.omit_step);
    EXPECT_EQ(seen.crack_step, -1);
    EXPECT_EQ(seen.front_id, 0);
    EXPECT_EQ(seen.load_step, 1);
    EXPECT_EQ(seen.load_substep, -1);
    EXPECT_EQ(seen.flags, 0x3u);
    EXPECT_EQ(seen.display_units, 0u);
    EXPECT_EQ(words.Count(), 2);
    std::ostringstream out;
    // Works because PlayOn gave the command back with its values: the group still holds what the
    // statement set. The format is empty, yet its line is printed.
    command->group.Echo(out);
    EXPECT_EQ(out.str(), "    file_name   : a.txt\n    crack_step  : -1\n    front_id    : 0\n    load_step   : 1\n"
                         "    load_substep: -1\n    flags       : [SPACE,TAB]\n    format      : \n");
    // Clear empties the word list so that the flags of one statement are not added to the next,
    // but leaves the file name alone.
    command->group.Clear();
    EXPECT_EQ(command->group.flags.Count(), 0);
    EXPECT_STREQ(command->group.fileName.CStr(), "a.txt");
    // The group still holds "a.txt" from the first statement, yet this one is refused: a required
    // parameter has to be in the statement itself, and a value left from before does not count.
    // The message has to name the missing keyword.
    const Outcome missing = PlayOn(command, "W(crack_step=2)\n");
    EXPECT_EQ(missing.status, 3);
    EXPECT_NE(missing.box.find("file_name"), std::string::npos) << missing.box;
}

// ----- Every keyword of the flaw insertion tables, through the session record and back -----

namespace P = KParams;

// The record line of `keyword` in a recorded statement: "    keyword=...".
bool Records(const std::string& statement, const char* keyword)
{
    // The line break and the four blanks in front and the equals sign behind make the match exact:
    // a search for "radius" must not be satisfied by a line that begins with "temp_radius=" or
    // "radius_type=".
    return statement.find("\n    " + std::string(keyword) + "=") != std::string::npos;
}

// The value texts a statement gives a row, each off the row's default `desc`: a flag turned
// over, a number moved, every word of a word table but the default one, and lists of one and of
// three elements.
std::vector<std::string> OffDefault(P::ParamType type, const KclParamDesc& desc, const P::WordTable* words)
{
    // Each text has to differ from the default, or a record that leaves out defaults would rightly
    // omit it and the test would fail. A default of -1 gives the integer 2 and the real 1.1, a
    // default of 0 gives 3 and 0.1. The absolute value keeps a negative default from landing near
    // itself. RealText is the recorder's own writer, so the number reads back to the same double.
    switch (type) {
    case P::ParamType::Bool: return {desc.DefaultBool() ? "false" : "true"};
    case P::ParamType::Int: return {std::to_string(desc.DefaultInt() + 3)};
    case P::ParamType::Real: return {KCore::Recorder::RealText(std::fabs(desc.DefaultDouble()) + 0.1).CStr()};
    case P::ParamType::Word: {
        // A word row without a table takes free text, so one arbitrary word is enough. With a
        // table, each word but the default is tried; a row with no default text gets them all.
        if (words == nullptr) return {"SYM_FACE"};
        std::vector<std::string> texts;
        for (int i = 0; i < words->Count(); ++i)
            if (desc.DefaultText() == nullptr || *desc.DefaultText() != (*words)[i].word) texts.push_back((*words)[i].word);
        return texts;
    }
    case P::ParamType::Point: return {"[1.5,-2,0.25]"};
    case P::ParamType::IntList: return {"[1,5]"};
    // One element and three, because a template with a single radius is recorded under another
    // keyword than one with several, and both paths need a run.
    case P::ParamType::RealList: return {"[0.3]", "[0.2,0.30000000000000004,0.7]"};
    case P::ParamType::WordList: return {"[SYM_FACE]", "[SYM_FACE,TOP,BOTTOM]"};
    case P::ParamType::BoolList: return {"[true,false]"};
    case P::ParamType::WordListList: return {"[[SYM_FACE,TOP],[BOTTOM]]"};
    case P::ParamType::IntListList: return {"[[1,2],[3]]"};
    case P::ParamType::RealListList: return {"[[0.1,0.2],[0.3]]"};
    case P::ParamType::PointList: return {"[[0,0,0],[1,2,3]]"};
    }
    // Reached by a type without a case above. The callers loop over the returned texts, so an
    // empty list means no statement is played for that row; a new parameter type needs a case here
    // to be tested.
    return {};
}

// The index gives the position of a keyword in the descriptor list. The lookup result is
// dereferenced directly, so the keyword has to be one of this command's own. The returned
// reference points into the command, which has to outlive it.
const KclParamDesc& Descriptor(const KclCommand& command, const char* keyword)
{
    return command.descriptors[*command.index.Lookup(keyword)];
}

// The keyword under which the session record writes what template row `row` gave: its own, its
// first spelling's or its second spelling's, whichever the table records; the radii under
// "temp_radius" when there is one, else "temp_radii".
const char* TemplateRecordKeyword(int row, const TemplateParams& given)
{
    using Rec = P::TemplateRecording;
    const P::TemplateParam* rows = P::TemplateTable();
    const auto isRadii = [&](int i) { return rows[i].recorded == Rec::SingleRadius || rows[i].recorded == Rec::Radii; };
    // A second spelling refers to its first through plainRow, and a negative plainRow marks a row
    // that is a first spelling itself. For row 9 with plainRow 4, say, `first` is 4, and the loop
    // looks at row 4 and at each row whose plainRow is 4.
    const int first = rows[row].plainRow >= 0 ? rows[row].plainRow : row;
    for (int i = 0; i < P::kTemplateRowCount; ++i) {
        if (i != first && rows[i].plainRow != first) continue;
        // Which radii keyword is written depends on the number of radii and not on the spelling
        // given, so `radius=0.5` and a one-element list are both expected under the keyword for a
        // single radius.
        if (isRadii(i)) return rows[given.radii.Count() == 1 ? P::kTempRadius : P::kTempRadii].keyword;
        if (rows[i].recorded != Rec::Never) return rows[i].keyword;
    }
    // No spelling of this value is recorded. The caller asserts against null, so a template row
    // that the session record would lose fails the test.
    return nullptr;
}

TEST(ParamTablesRoundTrip, EveryTemplateKeyword)
{
    using Rec = P::TemplateRecording;
    // Plays a text on a new command whose record is set to the given kind first. The statement
    // does not carry the kind, so the recorded text has to be played with the same one, or a
    // notch's values would be read into a crack's record.
    const auto played = [](const std::string& text, TemplateParams::TemplateType kind, TemplateParams& out) {
        auto command = std::make_unique<GroupCommand<TemplateParamsMixin>>("T", [&out](TemplateParamsMixin& g) {
            g.Apply(false);
            out = g.record;
        });
        command->group.record.temp_type = kind;
        return Play(command, text);
    };
    // Played on by nobody: it only supplies the descriptors with their defaults. The commands
    // under test are built anew in `played`, so their values cannot disturb the defaults read
    // here.
    const GroupCommand<TemplateParamsMixin> fresh("T", [](TemplateParamsMixin&) {});
    for (int i = 0; i < P::kTemplateRowCount; ++i) {
        const P::TemplateParam& row = P::TemplateTable()[i];
        const bool notchOnly = row.recorded == Rec::NotchChanged;
        const auto kind = notchOnly ? TemplateParams::NOTCH : TemplateParams::CRACK;
        for (const std::string& value : OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), row.words)) {
            const std::string statement = std::string("T(") + row.keyword + "=" + value + ")\n";
            SCOPED_TRACE(statement);
            TemplateParams given;
            // `given` is the record after Apply, with whatever the apply step derived. The second
            // playback is compared with this and not with the typed value, so the test covers the
            // way from record to text and back; what a keyword means is checked in the by-hand
            // tests.
            ASSERT_EQ(played(statement, kind, given), 0);
            const std::string text = Recorded("T", given);
            SCOPED_TRACE(text);
            const char* key = TemplateRecordKeyword(i, given);
            ASSERT_NE(key, nullptr) << "the session record writes no spelling of the row";
            EXPECT_TRUE(Records(text, key)) << key;
            TemplateParams back;
            ASSERT_EQ(played(text, kind, back), 0);
            ExpectSame(back, given);
            // A notch's own values are left out for a crack.
            if (notchOnly) {
                // The same values with the kind turned to crack: the keyword has to vanish from
                // the text, which shows that the kind decides and not the value alone.
                TemplateParams crack = given;
                crack.temp_type = TemplateParams::CRACK;
                EXPECT_FALSE(Records(Recorded("T", crack), row.keyword));
            }
        }
    }
    // What is left at its default is left out.
    for (const auto kind : {TemplateParams::CRACK, TemplateParams::NOTCH}) {
        TemplateParams given;
        ASSERT_EQ(played("T()\n", kind, given), 0);
        const std::string text = Recorded("T", given);
        for (int i = 0; i < P::kTemplateRowCount; ++i) {
            const P::TemplateParam& row = P::TemplateTable()[i];
            // Rows recorded in another way, such as the radii, may be written at their defaults
            // too, so they are not held to being absent.
            const bool leftOut =
                row.recorded == Rec::Changed || row.recorded == Rec::NotchChanged || row.recorded == Rec::TemplatesOff;
            if (leftOut) {
                EXPECT_FALSE(Records(text, row.keyword)) << row.keyword << "\n" << text;
            }
        }
    }
}

// The placement group fills two records from one statement. They are kept together so that one
// playback and one comparison cover both.
struct Placed {
    FlawOrient orient;
    FlawInsertOptions options;
};

// The angles are compared by their bits and the axes as integers, for all three rotation slots, so
// an unused slot has to come back at its default as well.
void ExpectSame(const Placed& a, const Placed& b)
{
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.orient.axis[i], b.orient.axis[i]) << "axis " << i;
        EXPECT_TRUE(SameBits(a.orient.angle[i], b.orient.angle[i])) << "angle " << i;
    }
    EXPECT_FIELD_BITS(a.orient, b.orient, translation);
    EXPECT_FIELD_BITS(a.orient, b.orient, local_x_axis);
    EXPECT_FIELD_BITS(a.orient, b.orient, local_y_axis);
    EXPECT_FIELD(a.options, b.options, refinement_level);
    EXPECT_FIELD(a.options, b.options, bi_material);
    EXPECT_FIELD_BITS(a.options, b.options, bi_material_angle);
    EXPECT_FIELD(a.options, b.options, symmetry);
    EXPECT_FIELD_TEXT(a.options, b.options, symmetry_surface);
    EXPECT_FIELD(a.options, b.options, symmetry_surface_type);
    EXPECT_FIELD(a.options, b.options, anchor_node);
    EXPECT_FIELD(a.options, b.options, anchor_normal);
}

TEST(ParamTablesRoundTrip, EveryPlacementKeyword)
{
    // A value the session record writes only beside another: the statement gives that one too.
    const std::pair<P::PlacementRow, const char*> besides[] = {
        {P::kRotationAxes, ", rotation_mag=[10,20]"}, {P::kRotationMag, ", rotation_axes=[2]"},
        {P::kAnchorNormal, ", anchor_node=7"},       {P::kBiMaterialAngle, ", bi_material_flag=true"},
        {P::kSymmetrySurfName, ", symmetry_flag=true"}, {P::kSymmetrySurfType, ", symmetry_flag=true"},
    };
    // Plays the statement and, if asked, records the two results. The text is made in here because
    // both records have to go between one BeginCommand and one EndCommand; two separate statements
    // would each reset or miss what the other gives. Passing nullptr for `recorded` is meant for
    // the second playback, where just the record is wanted.
    const auto played = [](const std::string& text, Placed& out, std::string* recorded) {
        auto command = std::make_unique<GroupCommand<FlawInsertMixin>>("P", [&out](FlawInsertMixin& g) {
            out.orient = g.GetOrient(nullptr);
            out.options = g.Options();
        });
        const int status = Play(command, text);
        if (recorded != nullptr) {
            KCore::KELCore core;
            auto* stream = new std::ostringstream;
            KelTest::SettingsOf(core).recorder.commandStream = stream;  // the recorder owns it
            KelTest::SettingsOf(core).recorder.BeginCommand("P");
            RecordArgsAccess::Record(core, out.orient);
            RecordArgsAccess::Record(core, out.options);
            KelTest::SettingsOf(core).recorder.EndCommand();
            *recorded = stream->str();
        }
        return status;
    };
    const GroupCommand<FlawInsertMixin> fresh("P", [](FlawInsertMixin&) {});
    for (int i = 0; i < P::kPlacementRowCount; ++i) {
        const P::PlacementParam& row = P::PlacementTable()[i];
        // Stays empty for a row that is recorded on its own. Otherwise it is the companion the
        // record depends on: an anchor normal, for instance, is played as anchor_normal=...
        // together with anchor_node=7, for without the node it would not be written.
        std::string extra;
        for (const auto& [r, text] : besides)
            if (r == i) extra = text;
        for (const std::string& value : OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), row.words)) {
            const std::string statement = std::string("P(") + row.keyword + "=" + value + extra + ")\n";
            SCOPED_TRACE(statement);
            Placed given;
            std::string text;
            ASSERT_EQ(played(statement, given, &text), 0);
            SCOPED_TRACE(text);
            // A second spelling leaves no trace of its own in the record, so the line to look for
            // is that of its first spelling. Whether the value is recorded at all is also read
            // from that first row.
            const P::PlacementParam& written = row.plainRow >= 0 ? P::PlacementTable()[row.plainRow] : row;
            EXPECT_FALSE(row.plainRow >= 0 && Records(text, row.keyword)) << "a second spelling is written as its first";
            // A value the record does not carry cannot come back, so the playback and comparison
            // are skipped and only the absence of the keyword is checked.
            if (!written.recorded) {
                EXPECT_FALSE(Records(text, row.keyword));
                continue;
            }
            EXPECT_TRUE(Records(text, written.keyword)) << written.keyword;
            Placed back;
            ASSERT_EQ(played(text, back, nullptr), 0);
            ExpectSame(back, given);
        }
    }
    Placed given;
    std::string text;
    ASSERT_EQ(played("P()\n", given, &text), 0);
    // An equals sign would mean some parameter was written, so its absence covers every row at
    // once.
    EXPECT_EQ(text.find('='), std::string::npos) << "the defaults are left out:\n" << text;
}

// The growth plan and step tables: every keyword off its default, through the group's apply
// step, the session record and back. The session record does not carry the HCF threshold check
// or the passes step; those rows are only checked to be left out.
void ExpectSame(const GrowthPlan& a, const GrowthPlan& b)
{
    EXPECT_FIELD(a, b, numSteps);
    EXPECT_FIELD(a, b, stepType);
    EXPECT_FIELD_BITS(a, b, constStepSize);
    EXPECT_FIELD_BITS(a, b, linStepStart);
    EXPECT_FIELD_BITS(a, b, linStepInc);
    // User steps are a list, so the count is asserted first and the entries are then compared by
    // their bits. The thresholds at the end need no bit comparison and use plain equality.
    ASSERT_EQ(a.userSteps.Count(), b.userSteps.Count());
    for (int i = 0; i < a.userSteps.Count(); ++i) EXPECT_TRUE(SameBits(a.userSteps[i], b.userSteps[i])) << i;
    EXPECT_FIELD(a, b, checkFlags);
    EXPECT_FIELD(a, b, maximumSteps);
    EXPECT_FIELD_BITS(a, b, maximumCycles);
    EXPECT_FIELD_BITS(a, b, maximumTime);
    EXPECT_FIELD_BITS(a, b, maximumDepth);
    ASSERT_EQ(a.hcfThresholds.Count(), b.hcfThresholds.Count());
    for (int i = 0; i < a.hcfThresholds.Count(); ++i) EXPECT_EQ(a.hcfThresholds[i], b.hcfThresholds[i]) << i;
}

// The front multipliers are checked for their number before they are indexed, as one value per
// entry has to come back in the same order.
void ExpectSame(const GrowthVariables& a, const GrowthVariables& b)
{
    EXPECT_FIELD_BITS(a, b, dist_step);
    EXPECT_FIELD_BITS(a, b, scale_node);
    EXPECT_FIELD_BITS(a, b, cycles_step);
    EXPECT_FIELD_BITS(a, b, time_step);
    EXPECT_FIELD_BITS(a, b, passes_step);
    EXPECT_FIELD_BITS(a, b, start_cycle);
    EXPECT_FIELD_BITS(a, b, start_time);
    ASSERT_EQ(a.front_mult.Count(), b.front_mult.Count());
    for (int i = 0; i < a.front_mult.Count(); ++i) EXPECT_TRUE(SameBits(a.front_mult[i], b.front_mult[i])) << i;
}

// True when row `row` of a table is written for `given`: its condition holding, always (an
// always row) or off its default (a changed row).
template <class Args, class Rec>
bool Written(const P::TableParam<Args, Rec>& row, const Rec& given)
{
    // The record's constructed values are the defaults a changed row is measured against. The
    // function has to state the same rule as the recorder, because PlayEveryRow demands that a
    // keyword is in the text exactly when this returns true.
    const Rec d;
    if (row.recorded == P::Recording::Never) return false;
    if (row.when != nullptr && !row.when(given)) return false;
    if (row.recorded == P::Recording::Always) return true;
    // row.value holds one of several accessors that read the field from a record, or nothing. Each
    // is applied to the given and the default record; a row without an accessor has nothing to
    // compare and counts as not written.
    return std::visit(
        [&](auto value) {
            if constexpr (std::is_same_v<decltype(value), std::monostate>) {
                return false;
            } else {
                const auto a = value(given);
                const auto b = value(d);
                // Lists count as changed by their length alone: [0.3] against an empty default is
                // 1 against 0 and therefore written, while a list of the default's length with
                // other entries would count as unchanged.
                if constexpr (requires { a.Count(); })
                    return a.Count() != b.Count();
                else
                    return !(a == b);
            }
        },
        row.value);
}

// Extends the shared comparison with the two fields of a path record. It stands ahead of
// PlayEveryRow on purpose: that template calls ExpectSame unqualified, and for record types
// declared outside this unnamed namespace the later lookup by argument would not find an overload
// declared after it.
void ExpectSame(const SifPathParams& a, const SifPathParams& b)
{
    ExpectSamePath(a, b);
    EXPECT_FIELD(a, b, do_smooth);
    EXPECT_FIELD_BITS(a, b, plane_D);
}

void ExpectSame(const SifHistParams& a, const SifHistParams& b)
{
    ExpectSamePath(a, b);
    EXPECT_FIELD(a, b, do_smooth_Ks);
    EXPECT_FIELD(a, b, Ks_poly_order);
    EXPECT_FIELD(a, b, do_least_squares);
}

void ExpectSame(const P::TrimRegionsArgs& a, const P::TrimRegionsArgs& b)
{
    // The ids are copied into std::vector<int>, so a difference in length, order or value shows in
    // one failure with both lists printed.
    const auto ids = [](const List<int>& list) { return std::vector<int>(list.begin(), list.end()); };
    EXPECT_EQ(ids(a.regions), ids(b.regions));
}

// SifHistory codes the two words of its group itself; here with the history table's words.
SifHistParams CodedHistory(SifHistParamMixin& g)
{
    // Works on a copy, leaving the group as the statement set it. An empty word keeps the record's
    // code. Find's result is used without a check, so a word has to be in the table; PlayEveryRow
    // takes its words from these same tables. HistoryCode above has the numbers written out by
    // hand instead.
    SifHistParams params = g.record;
    const P::SifHistParam* rows = P::SifHistTable();
    if (!g.pathType.IsEmpty()) params.path_type = rows[P::kHistPathType].words->Find(g.pathType)->code;
    if (!g.startType.IsEmpty()) params.start_type = rows[P::kHistStartType].words->Find(g.startType)->code;
    return params;
}

// The record a group hands the core after its apply step.
template <class Mixin>
auto Applied(Mixin& g)
{
    // Apply comes first, since it turns words into codes and sets derived fields in the record.
    // The return type is plain auto, so the record is returned as a copy that outlives the
    // command.
    g.Apply();
    return g.record;
}

// The common loop for tables built from TableParam. Mixin is named by the caller, while Args and
// Rec follow from the table. `besides` adds companion parameters by keyword, `notCarried` lists
// keywords the record does not hold, and `settle` turns the group into the record after a run; a
// group that needs more than Apply passes its own.
template <class Mixin, class Args, class Rec>
void PlayEveryRow(const P::TableParam<Args, Rec>* rows, int count,
                  const std::vector<std::pair<std::string, std::string>>& besides,
                  const std::vector<std::string>& notCarried, Rec (*settle)(Mixin&) = &Applied<Mixin>)
{
    const auto played = [settle](const std::string& text, Rec& out) {
        auto command = std::make_unique<GroupCommand<Mixin>>("G", [&out, settle](Mixin& g) { out = settle(g); });
        return Play(command, text);
    };
    const GroupCommand<Mixin> fresh("G", [](Mixin&) {});
    for (int i = 0; i < count; ++i) {
        const auto& row = rows[i];
        std::string extra;
        for (const auto& [keyword, text] : besides)
            if (keyword == row.keyword) extra = text;
        // Compared by content: the list holds std::string, so the row's keyword is matched by its
        // characters and not by its address.
        const bool carried = std::find(notCarried.begin(), notCarried.end(), row.keyword) == notCarried.end();
        for (const std::string& value : OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), row.words)) {
            const std::string statement = std::string("G(") + row.keyword + "=" + value + extra + ")\n";
            SCOPED_TRACE(statement);
            Rec given;
            // The assertion leaves the whole function at the first statement that does not play,
            // so the remaining rows of this table are not tried; the trace above names the
            // statement at fault.
            ASSERT_EQ(played(statement, given), 0);
            const std::string text = Recorded("G", given);
            SCOPED_TRACE(text);
            // Checked both ways: a keyword that should be written has to be there, and one whose
            // condition fails has to be missing. A row marked Never is not checked here, but
            // unless it is in `notCarried` its value still has to survive the replay below, for
            // example through another keyword.
            if (row.recorded != P::Recording::Never) {
                EXPECT_EQ(Records(text, row.keyword), Written(row, given));
            }
            if (!carried) {
                EXPECT_FALSE(Records(text, row.keyword));
                continue;
            }
            Rec back;
            ASSERT_EQ(played(text, back), 0);
            ExpectSame(back, given);
        }
    }
    Rec given;
    ASSERT_EQ(played("G()\n", given), 0);
    const std::string text = Recorded("G", given);
    for (int i = 0; i < count; ++i) {
        // Always rows appear even at their defaults, so only the Changed rows are required to be
        // absent after an empty statement.
        if (rows[i].recorded == P::Recording::Changed) {
            EXPECT_FALSE(Records(text, rows[i].keyword)) << text;
        }
    }
}

TEST(ParamTablesRoundTrip, EveryGrowthPlanKeyword)
{
    const P::GrowthPlanParam* rows = P::GrowthPlanTable();
    // Builds the companion text from the word table and the enum code, so the statement follows
    // the table if a word is renamed. A constant step size is recorded with the constant step
    // type, the linear start and increment with the linear one, and user steps with the user type;
    // beside another type they would be left out and could not be compared.
    const auto typeWord = [](int code) { return ", step_type=" + std::string(P::kStepTypeWords.WordOf(code).CStr()); };
    PlayEveryRow<GrowthPlanMixin>(rows, P::kGrowthPlanRowCount,
                                  {{rows[P::kConstStepSize].keyword, typeWord(GrowthPlan::SCONST)},
                                   {rows[P::kLinStepStart].keyword, typeWord(GrowthPlan::LINEAR)},
                                   {rows[P::kLinStepInc].keyword, typeWord(GrowthPlan::LINEAR)},
                                   {rows[P::kUserStep].keyword, typeWord(GrowthPlan::SUSER)}},
                                  {});
}

TEST(ParamTablesRoundTrip, EveryGrowthStepKeyword)
{
    const P::GrowthStepParam* rows = P::GrowthStepTable();
    PlayEveryRow<GrowthVariablesMixin>(rows, P::kGrowthStepRowCount, {}, {});
}

TEST(ParamTablesRoundTrip, EverySifPathKeyword)
{
    PlayEveryRow<SifPathParamMixin>(P::SifPathTable(), P::kSifPathRowCount, {}, {});
}

TEST(ParamTablesRoundTrip, EverySifHistoryKeyword)
{
    // The default settle step would not do: it returns the record without the codes for the path
    // and start words, so both would be lost. CodedHistory adds them before the record is written.
    PlayEveryRow<SifHistParamMixin>(P::SifHistTable(), P::kSifHistRowCount, {}, {}, &CodedHistory);
}

// The trim regions group hands the core its list as it is.
P::TrimRegionsArgs Listed(TrimRegionsMixin& g) { return g; }

TEST(ParamTablesRoundTrip, EveryTrimRegionsKeyword)
{
    // Listed returns the argument part of the group by value, since this group is compared through
    // its list and needs no Apply.
    PlayEveryRow<TrimRegionsMixin>(P::TrimRegionsTable(), P::kTrimRegionsRowCount, {}, {}, &Listed);
}

TEST(ParamTablesRoundTrip, EverySifComputationKeyword)
{
    // The initial-stress values count only with a stress file, which needs a model type.
    const P::SifCompParam* rows = P::SifCompTable();
    // Companion texts start with a comma because they are appended to a first parameter. The model
    // type needs the file and the file needs the type, so each is given the other; the mesh file,
    // step, substep and scale need both. For the step the statement is the step keyword followed
    // by the stress file and the model type.
    const std::string file = std::string(", ") + rows[P::kInitialStressFile].keyword + "=STRESS_FILE";
    const std::string type = std::string(", ") + rows[P::kInitialModelType].keyword + "=ANSYS";
    std::vector<std::pair<std::string, std::string>> besides = {{rows[P::kInitialModelType].keyword, file},
                                                                {rows[P::kInitialStressFile].keyword, type}};
    for (const P::SifCompRow row :
         {P::kInitialMeshFile, P::kInitialStressStep, P::kInitialStressSubstep, P::kInitialStressScale})
        besides.emplace_back(rows[row].keyword, file + type);
    PlayEveryRow<SifCompParamsMixin>(rows, P::kSifCompRowCount, besides, {});
}

// The analysis options the session record writes from the shared run options (every code's
// record begins with them): every such keyword off its default, applied for a code, recorded,
// played back and applied again. "global_is_master" is only echoed, so the run options never
// hold what a statement gave it; its row is only checked to be left out.
struct SharedRun {
    List<String> flags;  ///< the shared flag words the record writes for the options
    // A concrete type of one code, since Apply fills the options of the code it is told. It has to
    // match the kAnOptAbaqus passed in AppliedShared.
    AbaqusOutOptions options;
};

SharedRun AppliedShared(AnOptParamMixin& g)
{
    // Applies the group to newly built options each time, so a value missing from a text shows as
    // a default and not as a remainder of the run before.
    SharedRun run;
    KCore::KELCore core;
    g.Apply(kAnOptAbaqus, run.options, core);
    return run;
}

std::string RecordedShared(SharedRun& run)
{
    // Hands the recorder over directly, because the shared options are written by CodeWrapper and
    // not by the core's RecordArgs. The statement is opened and closed here, as the call in
    // between writes just the parameters.
    KCore::KELCore core;
    auto* text = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.commandStream = text;  // the recorder owns it
    KelTest::SettingsOf(core).recorder.BeginCommand("G");
    KCore::CodeWrapper::RecordSharedOptions(&run.options, run.flags, &KelTest::SettingsOf(core).recorder);
    KelTest::SettingsOf(core).recorder.EndCommand();
    return text->str();
}

// Takes the options by their base type, so the comparison is limited to what every code shares;
// fields that belong to one code are outside this test.
void ExpectSameShared(const AnalysisOptions& a, const AnalysisOptions& b)
{
    EXPECT_FIELD(a, b, crack_face_tractions);
    EXPECT_FIELD(a, b, crack_face_contact);
    EXPECT_FIELD(a, b, quarter_point);
    EXPECT_FIELD(a, b, front_elem_type);
    EXPECT_FIELD(a, b, constrained);
    EXPECT_FIELD(a, b, file_only);
    EXPECT_FIELD_BITS(a, b, merge_tol);
    EXPECT_FIELD(a, b, global_is_master);
    EXPECT_FIELD(a, b, connection_type);
    EXPECT_FIELD_TEXT(a, b, python_exe);
    EXPECT_FIELD_TEXT(a, b, python_script);
    EXPECT_FIELD_TEXT(a, b, command);
    EXPECT_FIELD_TEXT(a, b, executable);
    EXPECT_FIELD(a, b, has_global_model);
    EXPECT_FIELD_TEXT(a, b, global_model);
    // Both label lists are checked for length first and then by their characters, entry by entry;
    // order counts.
    ASSERT_EQ(a.merge_surf_labels.Count(), b.merge_surf_labels.Count());
    for (int i = 0; i < a.merge_surf_labels.Count(); ++i)
        EXPECT_STREQ(a.merge_surf_labels[i].CStr(), b.merge_surf_labels[i].CStr());
    ASSERT_EQ(a.global_surf_labels.Count(), b.global_surf_labels.Count());
    for (int i = 0; i < a.global_surf_labels.Count(); ++i)
        EXPECT_STREQ(a.global_surf_labels[i].CStr(), b.global_surf_labels[i].CStr());
}

TEST(ParamTablesRoundTrip, EverySharedAnalysisOptionKeyword)
{
    const P::AnOptParam* rows = P::AnOptTable();
    const auto key = [](P::AnOptRow row) { return std::string(P::AnOptKeyword(row)); };
    const std::string global = ", " + key(P::kAoGlobalModel) + "='global model.inp'";
    // The flag words the shared record writes, and the values the record writes only beside another.
    const std::vector<std::pair<P::AnOptRow, std::vector<std::string>>> values = {
        {P::kAoFlags, {"[CFACE_TRACT,CFACE_CNTCT,MID_SIDE,BRICK,UNCONSTRAINED,FILE_ONLY]", "[TET,FILE_ONLY]"}},
    };
    // The merge and connection values are recorded beside a global model and the interpreter
    // beside a script, so each statement gives that partner too. The model name has a blank in it
    // and is quoted.
    const std::vector<std::pair<P::AnOptRow, std::string>> besides = {
        {P::kAoMergeTol, global},
        {P::kAoConnectionType, global},
        {P::kAoMergeSurfLabels, global},
        {P::kAoGlobalSurfLabels, global},
        {P::kAoPythonExe, ", " + key(P::kAoPythonScript) + "='pre.py'"},
    };
    const auto played = [](const std::string& text, SharedRun& out) {
        auto command = std::make_unique<GroupCommand<AnOptParamMixin>>(
            "G", [&out](AnOptParamMixin& g) { out = AppliedShared(g); });
        return Play(command, text);
    };
    const GroupCommand<AnOptParamMixin> fresh("G", [](AnOptParamMixin&) {});
    // Counts the rows that were really tested. Without it, a table whose rows had all lost their
    // recorded mark would pass, since the loop would skip every one.
    int recorded = 0;
    for (int i = 0; i < P::kAnOptRowCount; ++i) {
        const P::AnOptParam& row = rows[i];
        if (!row.recorded) continue;
        ++recorded;
        std::string extra;
        for (const auto& [r, text] : besides)
            if (r == i) extra = text;
        std::vector<std::string> texts;
        for (const auto& [r, given] : values)
            if (r == i) texts = given;
        if (texts.empty()) {
            // A file name in quotes with a blank and a slash, which would break apart or be cut
            // short if the record wrote it without quotes.
            if (row.text == P::TextForm::QuotedFile)
                texts = {"'run 2/a b.x'"};
            else
                texts = OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), row.words);
        }
        for (const std::string& value : texts) {
            const std::string statement = std::string("G(") + row.keyword + "=" + value + extra + ")\n";
            SCOPED_TRACE(statement);
            SharedRun given;
            ASSERT_EQ(played(statement, given), 0);
            const std::string text = RecordedShared(given);
            SCOPED_TRACE(text);
            // Absence is all that is checked for this row; there is no value in the options that a
            // second playback could be compared with.
            if (i == P::kAoGlobalIsMaster) {
                EXPECT_FALSE(Records(text, row.keyword));
                continue;
            }
            EXPECT_TRUE(Records(text, row.keyword));
            SharedRun back;
            ASSERT_EQ(played(text, back), 0);
            ExpectSameShared(back.options, given.options);
        }
    }
    EXPECT_GT(recorded, 0);
    // What is left at its default is left out, but for the command, which every record gives.
    SharedRun given;
    ASSERT_EQ(played("G()\n", given), 0);
    const std::string text = RecordedShared(given);
    for (int i = 0; i < P::kAnOptRowCount; ++i) {
        if (rows[i].recorded && i != P::kAoCommand) {
            EXPECT_FALSE(Records(text, rows[i].keyword)) << text;
        }
    }
    EXPECT_TRUE(Records(text, rows[P::kAoCommand].keyword)) << text;
}

// The growth parameters: every keyword the session record writes, off its default, through the
// group's apply step, the record and back. The text-line parts (load schedule, growth models,
// load-step map, quasi-static loads) and the units have their own round trips with the group.
void ExpectSameScalars(const GrowthParams& a, const GrowthParams& b)
{
    // Compares codes, numbers, labels and file names. Gathered under a name of its own instead of
    // an ExpectSame overload, because it does not cover the whole record and should not be taken
    // for a full comparison.
    EXPECT_FIELD(a, b, growth_type);
    EXPECT_FIELD(a, b, fem_units);
    EXPECT_FIELD(a, b, equiv_type);
    EXPECT_FIELD(a, b, SERR_equiv_sign);
    EXPECT_FIELD_BITS(a, b, gamma_II);
    EXPECT_FIELD_BITS(a, b, gamma_III);
    EXPECT_FIELD(a, b, closure_flag);
    EXPECT_FIELD(a, b, accelerate);
    EXPECT_FIELD(a, b, constant_time_k);
    EXPECT_FIELD(a, b, extension_type);
    EXPECT_FIELD_TEXT(a, b, load_schedule_label);
    EXPECT_FIELD_TEXT(a, b, growth_model_label);
    EXPECT_FIELD_BITS(a, b, eta_II);
    EXPECT_FIELD_BITS(a, b, eta_III);
    EXPECT_FIELD(a, b, load_sequence_alg);
    EXPECT_FIELD_BITS(a, b, willenborg_shutoff);
    EXPECT_FIELD_BITS(a, b, willenborg_phi0);
    EXPECT_FIELD(a, b, kink_angle_strategy);
    EXPECT_FIELD(a, b, kink_angle_parameter);
    EXPECT_FIELD(a, b, max_kink_angle_set);
    EXPECT_FIELD_BITS(a, b, max_kink_angle);
    EXPECT_FIELD_BITS(a, b, quasi_static_n);
    EXPECT_FIELD_TEXT(a, b, user_py_file);
    EXPECT_FIELD(a, b, aniso_tough_set);
    ASSERT_EQ(a.aniso_tough_params.Count(), b.aniso_tough_params.Count());
    for (int i = 0; i < a.aniso_tough_params.Count(); ++i)
        EXPECT_TRUE(SameBits(a.aniso_tough_params[i], b.aniso_tough_params[i])) << i;
    EXPECT_FIELD(a, b, dyn_pairing_hcf_lcf);
    EXPECT_FIELD(a, b, dyn_pairing_metric);
    EXPECT_FIELD(a, b, crystallographic_ks);
    EXPECT_FIELD(a, b, hcf_threshold_off);
    EXPECT_FIELD_TEXT(a, b, saved_file_name);
}

// The words of a record word function other than its word for the default code.
std::vector<std::string> OtherWords(KTools::String (*word)(int), int defaultCode)
{
    std::vector<std::string> words;
    const std::string fallback = word(defaultCode).CStr();
    // Tries the codes from -1 to 15. An empty word marks a code without a name, and a word shared
    // by several codes is taken once. A code added outside this range would not be tried unless
    // the bounds are widened.
    for (int code = -1; code < 16; ++code) {
        const std::string w = word(code).CStr();
        if (!w.empty() && w != fallback && std::find(words.begin(), words.end(), w) == words.end()) words.push_back(w);
    }
    return words;
}

TEST(ParamTablesRoundTrip, EveryGrowthParameterKeyword)
{
    using GP = GrowthParams;
    const P::GrowthParamParam* rows = P::GrowthParamTable();
    // Constructed values only; its codes tell OtherWords which word to leave out for each row, so
    // the default word is not given by mistake.
    const GP d;
    const auto key = [](P::GrowthParamRow row) { return std::string(P::GrowthParamKeyword(row)); };
    const auto word = [](KTools::String w) { return std::string(w.CStr()); };
    // Many growth values are written only for subcritical growth, and the energy-based ones only
    // for their equivalent type. Both companions are built from the record's own word functions,
    // so they follow a change of the words.
    const std::string subcritical =
        ", " + key(P::kGpGrowthType) + "=" + word(GP::GrowthTypeWord(GP::GrowthType::SUBCRITICAL));
    const std::string serr = ", " + key(P::kGpEquivType) + "=" + word(GP::EquivTypeWord(GP::EquivType::EQUIV_SRR));
    // The texts for rows whose value is a coded word. They come from the record's word functions,
    // since OffDefault is called without a word table below and would otherwise offer an arbitrary
    // word.
    const std::vector<std::pair<P::GrowthParamRow, std::vector<std::string>>> words = {
        {P::kGpGrowthType, OtherWords(&GP::GrowthTypeWord, d.growth_type)},
        {P::kGpEquivType, OtherWords(&GP::EquivTypeWord, d.equiv_type)},
        {P::kGpSERREquivSign, OtherWords(&GP::SerrEquivSignWord, d.SERR_equiv_sign)},
        {P::kGpExtensionType, OtherWords(&GP::ExtensionTypeWord, d.extension_type)},
        {P::kGpLoadSequenceAlg, OtherWords(&GP::LoadSequenceAlgWord, d.load_sequence_alg)},
        {P::kGpKinkAngleStrategy, OtherWords(&GP::KinkAngleStrategyWord, d.kink_angle_strategy)},
        {P::kGpKinkAngleParameter, OtherWords(&GP::KinkAngleParameterWord, d.kink_angle_parameter)},
        {P::kGpDynPairingHcfLcf, OtherWords(&GP::PairingHcfLcfWord, d.dyn_pairing_hcf_lcf)},
        {P::kGpDynPairingMetric, OtherWords(&GP::PairingMetricWord, d.dyn_pairing_metric)},
    };
    // A value the session record writes only beside another: the statement gives that one too.
    const std::vector<std::pair<P::GrowthParamRow, std::string>> besides = {
        {P::kGpClosureFlag, subcritical},       {P::kGpAccelerate, subcritical},
        {P::kGpConstantTimeK, subcritical},     {P::kGpLoadScheduleLabel, subcritical},
        {P::kGpGrowthModelLabel, subcritical},  {P::kGpExtensionType, subcritical},
        {P::kGpSERREquivSign, serr},            {P::kGpGammaII, serr},
        {P::kGpGammaIII, serr},
        {P::kGpWillenborgShutoff, ", " + key(P::kGpLoadSequenceAlg) + "=GEN_WILLENBORG"},
        {P::kGpWillenborgPhi0, ", " + key(P::kGpLoadSequenceAlg) + "=MOD_GEN_WILLENBORG"},
    };
    // Carried as text lines or as units, each with a round trip of its own.
    const std::vector<P::GrowthParamRow> ownTrips = {P::kGpFemUnits,    P::kGpLoadScheduleData, P::kGpGrowthModel,
                                                     P::kGpLoadStepMap, P::kGpQuasiStaticN,     P::kGpQuasiStaticLoads};
    // Does two jobs: it supplies the descriptors, and it is the third argument of each Apply. No
    // statement is played on it, so it stays as constructed through the whole test; playing one
    // would change what the later rows are applied with.
    GroupCommand<GrowthParamMixin> fresh("G", [](GrowthParamMixin&) {});
    const auto played = [&fresh](const std::string& text, GP& out) {
        auto command = std::make_unique<GroupCommand<GrowthParamMixin>>("G", [&out, &fresh](GrowthParamMixin& g) {
            KCore::KELCore core;
            g.Apply(core, nullptr, fresh);
            out = g.record;
        });
        return Play(command, text);
    };
    for (int i = 0; i < P::kGrowthParamRowCount; ++i) {
        const P::GrowthParamParam& row = rows[i];
        // Unrecorded rows are skipped here without a check that they are absent, and so are the
        // rows listed in ownTrips, whose text forms a single keyword=value statement does not
        // cover.
        if (!row.recorded || std::find(ownTrips.begin(), ownTrips.end(), i) != ownTrips.end()) continue;
        std::string extra;
        for (const auto& [r, text] : besides)
            if (r == i) extra = text;
        std::vector<std::string> texts;
        for (const auto& [r, given] : words)
            if (r == i) texts = given;
        if (texts.empty())
            texts = row.text == P::TextForm::QuotedFile ? std::vector<std::string>{"'run 2/a b.x'"}
                               : OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), nullptr);
        for (const std::string& value : texts) {
            const std::string statement = std::string("G(") + row.keyword + "=" + value + extra + ")\n";
            SCOPED_TRACE(statement);
            GP given;
            ASSERT_EQ(played(statement, given), 0);
            const std::string text = Recorded("G", given);
            SCOPED_TRACE(text);
            // Required without a condition: each recorded row was given a value off its default
            // together with any companion it needs, so the keyword has to be in the text. A new
            // row with a condition fails here until it gets an entry in `besides`.
            EXPECT_TRUE(Records(text, row.keyword));
            GP back;
            ASSERT_EQ(played(text, back), 0);
            ExpectSameScalars(back, given);
        }
    }
    // What is left at its default is left out, but for the growth type, which every record gives,
    // and the kink-angle strategy, which the apply step sets from an empty word.
    GP given;
    ASSERT_EQ(played("G()\n", given), 0);
    const std::string text = Recorded("G", given);
    for (int i = 0; i < P::kGrowthParamRowCount; ++i) {
        // The loop covers the ownTrips rows as well: they are not played above, but at their
        // defaults they have to be missing from the text like the others.
        if (rows[i].recorded && i != P::kGpGrowthType && i != P::kGpKinkAngleStrategy) {
            EXPECT_FALSE(Records(text, rows[i].keyword)) << text;
        }
    }
}

// The front fit: every keyword the session record writes, off the configured default, through the
// group's apply step (one fit entry per front), the record and back.
void ExpectSame(const List<FitFrontParams::FitData>& a, const List<FitFrontParams::FitData>& b)
{
    // One entry per front. The count is asserted because the loop indexes both lists, and the
    // trace with the index tells which front differs.
    ASSERT_EQ(a.Count(), b.Count());
    for (int i = 0; i < a.Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_FIELD(a[i], b[i], fitType);
        EXPECT_FIELD(a[i], b[i], polyOrder);
        EXPECT_FIELD(a[i], b[i], discardStart);
        EXPECT_FIELD(a[i], b[i], discardEnd);
        EXPECT_FIELD_BITS(a[i], b[i], extrapolateStart);
        EXPECT_FIELD_BITS(a[i], b[i], extrapolateEnd);
        EXPECT_FIELD(a[i], b[i], multPolyRatio);
        EXPECT_FIELD(a[i], b[i], mvPolyRange);
        EXPECT_FIELD(a[i], b[i], retainAllNodes);
        EXPECT_FIELD(a[i], b[i], autoAdjustFit);
    }
}

TEST(ParamTablesRoundTrip, EveryFrontFitKeyword)
{
    const P::FitFrontParam* rows = P::FitFrontTable();
    KCore::KELCore configured;
    // Every smoothing word but the configured one.
    std::vector<std::string> methods;
    // The default method comes from the configuration and not from the constructed record, so it
    // is read from a core by the row's key. Giving that method would be left out of the record,
    // and the check for its keyword would fail.
    const int configuredMethod = configured.ConfigInt(rows[P::kSmoothingMethod].configKey);
    for (int code = 0; code < 16; ++code) {
        const char* name = FitFrontParams::SmoothingCodeName(code);
        // In brackets because the parameter is a list with one method per front; one word gives
        // one front. Codes without a name return null and are passed over.
        if (name != nullptr && code != configuredMethod) methods.push_back(std::string("[") + name + "]");
    }
    // Without this check an empty list would let the smoothing row pass without a single
    // statement.
    ASSERT_FALSE(methods.empty());
    const auto played = [](const std::string& text, List<FitFrontParams::FitData>& out) {
        // Emptied first, so the comparison sees the entries of this run and not those of an
        // earlier one.
        out.Clear();
        auto command = std::make_unique<GroupCommand<FitFrontParamMixin>>("G", [&out](FitFrontParamMixin& g) {
            // A new core with the configured defaults for each run. The recording side uses one as
            // well, so what counts as a default is the same on both sides.
            KCore::KELCore core;
            g.Apply(core, out);
        });
        return Play(command, text);
    };
    const GroupCommand<FitFrontParamMixin> fresh("G", [](FitFrontParamMixin&) {});
    for (int i = 0; i < P::kFitFrontRowCount; ++i) {
        const P::FitFrontParam& row = rows[i];
        if (!row.recorded) continue;
        const std::vector<std::string> texts =
            i == P::kSmoothingMethod ? methods
                                     : OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), nullptr);
        for (const std::string& value : texts) {
            const std::string statement = std::string("G(") + row.keyword + "=" + value + ")\n";
            SCOPED_TRACE(statement);
            List<FitFrontParams::FitData> given;
            ASSERT_EQ(played(statement, given), 0);
            const std::string text = Recorded("G", given);
            SCOPED_TRACE(text);
            EXPECT_TRUE(Records(text, row.keyword));
            List<FitFrontParams::FitData> back;
            ASSERT_EQ(played(text, back), 0);
            ExpectSame(back, given);
        }
    }
    // A statement without values gives one front at the configured defaults, which the record
    // leaves out.
    List<FitFrontParams::FitData> given;
    ASSERT_EQ(played("G()\n", given), 0);
    const std::string text = Recorded("G", given);
    EXPECT_EQ(text.find('='), std::string::npos) << text;
}

// The traction temperature: every keyword the session record writes, off its default, through the
// group, the record and back; the older numeric form is written in the current one.
TEST(ParamTablesRoundTrip, EveryTractionTemperatureKeyword)
{
    const P::CftTempParam* rows = P::CftTempTable();
    // Builds the companion that selects a source, taking keyword and word from the tables. For the
    // constant source the text is a comma, the source keyword, an equals sign and the word for
    // kConstantTemperature.
    const auto source = [](int code) {
        return ", " + std::string(P::CftTempRowAt(P::kTemperatureSource).keyword) + "=" +
               P::kTemperatureSourceWords.WordOf(code).CStr();
    };
    // A constant is kept only with the constant source and a file only with the file source, as
    // the by-hand forms show. The load step is given the file source and a file name too, so the
    // whole set is recorded together.
    const std::vector<std::pair<P::CftTempRow, std::string>> besides = {
        {P::kConstantTemperature, source(CftTemperature::kConstantTemperature)},
        {P::kTemperatureFile, source(CftTemperature::kMeshFile)},
        {P::kExternalTempLoadstep,
         source(CftTemperature::kMeshFile) + ", " + P::CftTempRowAt(P::kTemperatureFile).keyword + "='t.rst'"},
    };
    const auto played = [](const std::string& text, CftTemperature& out) {
        auto command =
            std::make_unique<GroupCommand<CftTempMixin>>("G", [&out](CftTempMixin& g) { out = g.GetTemperature(); });
        return Play(command, text);
    };
    const GroupCommand<CftTempMixin> fresh("G", [](CftTempMixin&) {});
    for (int i = 0; i < P::kCftTempRowCount; ++i) {
        const P::CftTempParam& row = rows[i];
        std::string extra;
        for (const auto& [r, text] : besides)
            if (r == i) extra = text;
        std::vector<std::string> texts;
        // The two file forms are tried as they are typed: the quoted one with a blank and a slash,
        // the bare one as a plain word, since a bare word could not hold a blank.
        if (row.text == P::TextForm::QuotedFile)
            texts = {"'run 2/a b.x'"};
        else if (row.text == P::TextForm::BareFile)
            texts = {"temps.dat"};
        else
            texts = OffDefault(P::FieldType(row.field), Descriptor(fresh, row.keyword), row.words);
        for (const std::string& value : texts) {
            const std::string statement = std::string("G(") + row.keyword + "=" + value + extra + ")\n";
            SCOPED_TRACE(statement);
            CftTemperature given;
            ASSERT_EQ(played(statement, given), 0);
            const std::string text = Recorded("G", given);
            SCOPED_TRACE(text);
            // Rows of the older numeric form are not recorded under their own keyword, so its
            // absence is required. Their effect still has to survive: the replay below runs for
            // them too, and its result has to equal the first.
            if (row.recorded) {
                EXPECT_TRUE(Records(text, row.keyword));
            } else {
                EXPECT_FALSE(Records(text, row.keyword));
            }
            CftTemperature back;
            ASSERT_EQ(played(text, back), 0);
            ExpectSame(back, given);
        }
    }
}

// The units: every word of every row, through the packed code, the session record and back.
TEST(ParamTablesRoundTrip, EveryUnitsWord)
{
    // Uses EXPECT because an ASSERT can stand only in a function returning void. If the playback
    // fails, 99 comes back, which also makes the comparison at the caller fail.
    const auto played = [](const std::string& text) {
        std::uint32_t code = 99;
        auto command = std::make_unique<GroupCommand<UnitsMixin>>("U", [&code](UnitsMixin& g) { code = g.GetUnits(); });
        EXPECT_EQ(Play(command, text), 0) << text;
        return code;
    };
    for (int i = 0; i < P::kUnitsRowCount; ++i) {
        const P::UnitsParam& row = P::UnitsTable()[i];
        for (int w = 0; w < row.words->Count(); ++w) {
            const std::string statement = std::string("U(") + row.keyword + "=" + (*row.words)[w].word + ")\n";
            SCOPED_TRACE(statement);
            const std::uint32_t given = played(statement);
            // With a single word given, the other fields add nothing, so the packed code is the
            // word's own table code: model_stress=KSI gives 32. The tables thus hold codes already
            // placed in their field, and a change to one moves the packed value with it.
            EXPECT_EQ(given, static_cast<std::uint32_t>((*row.words)[w].code));
            KCore::KELCore core;
            auto* text = new std::ostringstream;
            KelTest::SettingsOf(core).recorder.commandStream = text;  // the recorder owns it
            RecordArgsAccess::Record(core, given, String("U"));
            KelTest::SettingsOf(core).recorder.EndCommand();
            SCOPED_TRACE(text->str());
            // The default words are included, unlike in the other table tests. Their code may be
            // 0, for which the recorded statement still has to play back to 0.
            EXPECT_EQ(played(text->str()), given);
        }
    }
}

}  // namespace
