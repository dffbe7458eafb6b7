// The parameter groups of the SIF, template, path, units, result-file and traction-temperature
// parameters, each in a small command of its own: records off their defaults go through the
// core's session record into text, back through the parser and the binding and the group's apply
// step, and must come out equal field by field, bit for bit; the by-hand values are the tables'.
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/app/result_file_options.hpp"
#include "kcl/cft_temp_mixin.hpp"
#include "kcl/flaw_insert_mixins.hpp"
#include "kcl/kcl_playback.hpp"
#include "kcl/kcl_support.hpp"
#include "kcl/sif_comp_params_mixin.hpp"
#include "kcl/sif_path_params_mixin.hpp"
#include "kcl/units_params_mixin.hpp"
#include "ktools/base/except.hpp"
#include "records/base/sif_comp_params.hpp"
#include "records/base/units.hpp"
#include "records/history/crack_growth.hpp"
#include "records/sif_paths/sif_hist_params.hpp"
#include "records/tractions/crack_traction.hpp"

namespace KCore {
// Opens the core's recording groups to the tests.
struct RecordArgsAccess {
    // Arguments go on by const reference with their types unchanged, so the form of RecordArgs
    // that runs is settled by what the test passes: a parameter record alone, or, for units, a
    // std::uint32_t followed by the command name.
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
    // Both members are built before this body runs, so the group can tie its parameters to a
    // finished `group`. The index comes last, once the group has added and bound its parameters.
    // The commands live behind unique_ptr, so the address that was bound stays the same while
    // ownership moves into the table and back.
    GroupCommand(const char* commandName, std::function<void(G&)> run)
        : KclCommand(commandName, nullptr), run_(std::move(run))
    {
        group.AddParams(*this);
        group.BindParams(*this);
        IndexParameters();
    }
    void Execute() override { run_(group); }
    // A group is echoed only if its Echo can be called with the stream alone. One that has no such
    // Echo, or whose Echo needs a further argument, still compiles and is written as its name.
    void Echo(std::ostream& out) override
    {
        out << name.CStr() << '\n';
        if constexpr (requires { group.Echo(out); }) group.Echo(out);
    }

    // Public so that a test can prepare the record before the statement runs, as the template test
    // does with temp_type, and so that the bound fields live as long as the command.
    G group;

private:
    // The tests' steps capture their locals by reference, so those locals have to outlive the
    // playback.
    std::function<void(G&)> run_;
};

// Standard error for the scope, so that the boxes can be read.
class CapturedErrors {
public:
    // rdbuf swaps the buffer and returns the old one in a single step. It relies on `text` being
    // declared ahead of `err_`: members are built in that order, so the new buffer exists when it
    // is handed over.
    CapturedErrors() : err_(std::cerr.rdbuf(text.rdbuf())) {}
    // Puts the old buffer back before `text` is destroyed; otherwise std::cerr would be left
    // writing into a dead buffer. This also holds when an exception leaves the scope.
    ~CapturedErrors() { std::cerr.rdbuf(err_); }
    // A copy would restore the buffer a second time, and possibly too late, so copying is ruled
    // out.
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
    // A core of its own for each playback: nothing set on the core that did the recording can
    // reach the played record except through the text.
    KCore::KELCore core;
    CommandTable table;
    // Copied before the move below, after which `command` is null and its name can no longer be
    // read through it.
    const String name = command->name;
    table.FindOrInsert(name) = std::move(command);
    // Never opened, so what is written to it goes nowhere and the test leaves no log file behind.
    std::ofstream closedLog;
    int status = 0;
    {
        CapturedErrors errors;
        // The engine gets plain pointers to the table, the log and the core. All three are
        // declared outside this block and so outlive it.
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            // A false return without a stop becomes -1, so that it differs from the 0 of a run
            // that reached its end.
            status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        // Read inside the block, because the captured text goes away with `errors`.
        if (box != nullptr) *box = errors.text.str();
    }
    // Takes the command out of the table before the table is destroyed and would delete it, and
    // hands it back to the caller. The downcast holds because the entry was filled from a
    // GroupCommand<G> above.
    command.reset(static_cast<GroupCommand<G>*>(table.Lookup(name)->release()));
    return status;
}

// The statement the core records for `args` under the command name `name`.
template <class... A>
std::string Recorded(KCore::KELCore& core, const char* name, const A&... args)
{
    // Allocated here but not freed here. The pointer stays good for the return statement because
    // the caller's core, and with it the recorder, is still alive.
    auto* text = new std::ostringstream;
    core.recorder.commandStream = text;  // the recorder owns it
    core.recorder.BeginCommand(name);
    RecordArgsAccess::Record(core, args...);
    core.recorder.EndCommand();
    return text->str();
}

// Records from a core in its initial state. A record whose text depends on the core's state needs
// the overload above, as the result-file test does with its crack history.
template <class... A>
std::string Recorded(const char* name, const A&... args)
{
    KCore::KELCore core;
    return Recorded(core, name, args...);
}

// Bit for bit: doubles by their bytes, so that -0.0 and 0.0 or two NaNs are told apart.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }
// Component by component, so that a vector differing only in the sign of a zero counts as
// different.
bool SameBits(const Vec3D& a, const Vec3D& b) { return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z); }

// The field's name is added to the message, since a failure is reported from inside a shared
// helper and would otherwise be hard to place.
#define EXPECT_FIELD(a, b, f) EXPECT_EQ((a).f, (b).f) << #f
#define EXPECT_FIELD_BITS(a, b, f) EXPECT_TRUE(SameBits((a).f, (b).f)) << #f << ": " << (a).f << " against " << (b).f
// Compares the characters. EXPECT_EQ on the two CStr() results would compare pointers and fail for
// equal texts.
#define EXPECT_FIELD_TEXT(a, b, f) EXPECT_STREQ((a).f.CStr(), (b).f.CStr()) << #f

// The fields are listed by hand: one added to SifCompParams goes unchecked until it gets a line
// here. The checks are non-fatal, so one run reports every field that differs.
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

// The ASSERT on the number of radii keeps the loop from indexing past the shorter list. It returns
// from this helper only, so the test carries on with its next record.
void ExpectSame(const TemplateParams& a, const TemplateParams& b)
{
    EXPECT_FIELD(a, b, use_templates);
    EXPECT_FIELD(a, b, temp_type);
    EXPECT_FIELD(a, b, radius_type);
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

// A template because SifPathParams and SifHistParams share these field names without needing a
// common base. Fields that only one of them has, or that are named differently, such as do_smooth
// and do_smooth_Ks, are left to the calling test.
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
    // 70.1 has no exact binary form, so the text must carry enough digits for the parser to arrive
    // at the same double; a rounded print would fail the bit comparison.
    pressure.ref_temp = 70.1;
    pressure.do_press_terms = true;
    pressure.have_press_data = true;
    pressure.correct_mid_side = true;
    pressure.large_rotations = true;
    pressure.init_stress = true;
    pressure.initial_model_type = 2;
    // The blank in the path checks that a text value comes back whole instead of being split into
    // two words.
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
    // A tiny negative value: both the sign and the three-digit exponent have to survive the trip
    // through text.
    contact.ref_temp = -1e-300;
    contact.init_stress = true;
    contact.initial_model_type = 32;
    contact.initial_mesh_file = "a.bdf";
    contact.initial_stress_file = "b.op2";
    // Sets the method and nothing else, so the other fields must come back as the record's own
    // defaults.
    SifCompParams methodOnly;
    methodOnly.sif_method = SifCompParams::DISP_CORR;
    for (const SifCompParams* original : {&pressure, &contact, &methodOnly}) {
        const std::string text = Recorded("SifCmd", *original);
        SCOPED_TRACE(text);
        SifCompParams played;
        auto command = std::make_unique<GroupCommand<SifCompParamsMixin>>("SifCmd", [&](SifCompParamsMixin& g) {
            g.Apply();
            played = g.record;
        });
        // Fatal, because after a failed playback `played` still holds defaults, and comparing it
        // would bury the cause under field mismatches.
        ASSERT_EQ(Play(command, text), 0);
        ExpectSame(played, *original);
    }
}

TEST(ParamGroupsRoundTrip, TemplateParameters)
{
    TemplateParams crack;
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
    // 0.30000000000000004 is the double next to 0.3 and needs 17 significant digits. Written with
    // 15 it would read back as 0.3 and differ in its last bit.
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
    // Templates switched off with the rest at its defaults: the switch itself has to be recorded,
    // or playback would bring the template back.
    TemplateParams off;
    off.use_templates = false;
    for (const TemplateParams* original : {&crack, &fronts, &notch, &off}) {
        const std::string text = Recorded("TemplateCmd", *original);
        SCOPED_TRACE(text);
        TemplateParams played;
        auto command = std::make_unique<GroupCommand<TemplateParamsMixin>>("TemplateCmd", [&](TemplateParamsMixin& g) {
            g.Apply(false);
            played = g.record;
        });
        // Has to be done before Play, which moves the command into its table and leaves this
        // pointer null until it returns.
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
    // Not a value that follows from its neighbours: the normal (1, 0, 0) times the point (0.5, 1,
    // -2) gives 0.5. So 2.5 can come back only if the statement carries it.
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
    // Sets just the two types, so the statement has to bring back the default distances, plane and
    // points as well.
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
    // No word means that the statement did not give the parameter, so the code already in the
    // record stands.
    if (word.IsEmpty()) return current;
    for (const auto& [w, code] : table)
        if (word == w) return code;
    // An unknown word fails the test at once. The -1 is in neither table, so the field comparison
    // that follows fails too.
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
    // 5 here against 2 for poly_order below: with different values, a swap of the two orders on
    // the way would show.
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
        // The record is copied first and its two codes replaced afterwards; in the other order the
        // copy would overwrite them. No Apply step is called for this group.
        played = g.record;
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
    // Each term puts its bits in a place of its own, so OR works as a sum: 3 + 48 + 512 + 2097152
    // is 2097715. Zero, a single term and mixes of three and four terms are covered.
    const std::uint32_t codes[] = {0u, 1u | 32u | 256u | 1048576u, 3u | 48u | 512u | 2097152u, 2u | 64u | 768u,
                                   4u | 80u | 1024u, 16u};
    for (const std::uint32_t code : codes) {
        KCore::KELCore core;
        auto* text = new std::ostringstream;
        core.recorder.commandStream = text;
        // Recorded() is not used here: this form takes the command name as an argument, so
        // BeginCommand is not called first. EndCommand still has to close the statement before the
        // text is read.
        RecordArgsAccess::Record(core, code, String("UnitsCmd"));
        core.recorder.EndCommand();
        SCOPED_TRACE(text->str());
        // 99 is none of the codes above, so a step that never ran cannot pass, not even for code
        // 0.
        std::uint32_t played = 99;
        auto command = std::make_unique<GroupCommand<UnitsMixin>>("UnitsCmd", [&](UnitsMixin& g) { played = g.GetUnits(); });
        ASSERT_EQ(Play(command, text->str()), 0);
        EXPECT_EQ(played, code);
    }
}

TEST(ParamGroupsRoundTrip, CrackFaceTractionTemperature)
{
    CftTemperature file;
    file.temperature_source = CftTemperature::kMeshFile;
    // A path with a blank, next to a load step and a switch turned off, so that text, number and
    // flag travel in one statement.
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
        // Set apart before the playback, so that the source compared afterwards is the one that
        // GetTemperature returned.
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
    core.crackGrowth = std::make_unique<CrackGrowth>();
    // Only the recording core gets these steps. Play builds its own core without a history, so
    // crack_step 2 has to come from the text.
    for (int i = 0; i < 3; ++i) core.crackGrowth->steps.Append(CrackStep());
    ResultFileOptions original;
    original.crack_step = 2;
    original.front_id = 4;
    original.load_step = 3;
    original.load_substep = 2;
    original.flags = 0x5;
    original.display_units = Units(Units::Length::MM, Units::Stress::MPA, Units::Temperature::C, Units::Time::HOUR,
                                   Units::Passes::FLIGHTS)
                                 .code;
    // The percent sign and the digits must come back as plain text, not be taken as a format on
    // the way.
    original.format_string = "%12.5e";
    const List<String> words = {"SPACE", "COMMA"};
    const std::string text = Recorded(core, "WriteCmd", String("out dir/sif.txt"), original, words);
    SCOPED_TRACE(text);
    ResultFileOptions played;
    String file;
    List<String> playedWords;
    auto command = std::make_unique<GroupCommand<WriteFileMixin>>("WriteCmd", [&](WriteFileMixin& g) {
        // The flag bits are handed in here, not read from the statement, so their comparison below
        // shows that GetOptions keeps what it is given. The words of the statement are checked
        // separately through g.flags.
        played = g.GetOptions(original.flags, false);
        file = g.fileName;
        playedWords = g.flags;
    });
    ASSERT_EQ(Play(command, text), 0);
    EXPECT_STREQ(file.CStr(), "out dir/sif.txt");
    // Fatal, so that the two index accesses below stay inside the list.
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

}  // namespace
