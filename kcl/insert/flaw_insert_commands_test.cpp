// The flaw insertion script commands on the demo block: a session record made through the core
// plays back through their descriptors into a record equal byte for byte; every key the recorder
// writes is one of their parameters, of its recorded type; the errors of a call (a missing flaw
// file, per-flaw lists short of a flaw, rotation data past the slots, a kind without its type
// word) and the renamings of the legacy type words; the echo and reset of each command; the
// placement and template groups against their rules.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/flaw_insert_options.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_mesh_readers.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "flaws/readers/register_flaw_mesh_readers.hpp"
#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/params/flaw_insert_mixins.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/kcl/quiet_errors.hpp"
#include "testsupport/kcl/recorded_keys.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

using KelTest::QuietErrors;

using KTools::List;
using KTools::String;
using KTools::Vec3D;

// The analysis codes' wrappers for the scope; none after it, as the other tests expect.
class Wrappers {
public:
    // The factory is process-wide state, set by the constructor and cleared by the destructor, so
    // an early return from a failed ASSERT still leaves no factory behind. The destructor sets
    // null rather than the factory found before, so two of these objects must not be nested.
    Wrappers() { KCore::InstallCodeWrappers(); }
    ~Wrappers() { KCore::CodeWrapper::SetFactory(nullptr); }
    // A copy would clear the shared factory when it died, while the object it was copied from was
    // still in scope and its test still relied on the wrappers.
    Wrappers(const Wrappers&) = delete;
    Wrappers& operator=(const Wrappers&) = delete;
};

// The translators' flaw mesh readers for the scope, as the application enters them.
struct FlawMeshReadersEntered {
    // The readers go into a registry shared by the whole test program. The destructor clears that
    // registry instead of putting an earlier content back, so a scope opened inside another would
    // leave the outer one without readers.
    FlawMeshReadersEntered() { RegisterFlawMeshReaders(); }
    ~FlawMeshReadersEntered() { FlawMeshReaders::Clear(); }
};

// These names are the filter for the key check further down. A command left out of this table
// would have its recorded statements passed over there, and the expected count of ten statements
// would no longer be met.
const char* const kFlawCommands[] = {"InsertFileFlaw",     "InsertMergedFlaw",   "InsertMultFileFlaw",
                                     "InsertMultParamFlaw", "InsertParamFlaw",   "InsertUserBdryFlaw",
                                     "InsertUserMeshFlaw",  "IntegrateStep"};

bool IsFlawCommand(const String& name)
{
    for (const char* c : kFlawCommands)
        if (name == c) return true;
    return false;
}

// Only the position is set. Rotation slots and local axes keep what FlawOrient's own constructor
// gives them, so a test that wants a turned flaw changes the returned object afterwards.
FlawOrient At(const Vec3D& t)
{
    FlawOrient o;
    o.translation = t;
    return o;
}

// The copy lets a KTools list be compared with a std::vector literal in EXPECT_EQ, which then also
// prints both sides when they differ.
std::vector<double> Values(const List<double>& list) { return std::vector<double>(list.begin(), list.end()); }

// The assignment replaces the whole radius list by one entry and leaves the other template
// settings at their defaults. Tests that need a radius for each of two fronts set the list
// themselves.
TemplateParams Radius(double r)
{
    TemplateParams t;
    t.radii = {r};
    return t;
}

// The second half of the session: see CoreSession.
template <class Open>
void SecondHalfOfTheSession(KCore::KELCore& core, const Open& open, const std::string& results)
{
    open();
    List<Vec3D> octagon;
    List<int> flags;
    // The corners lie on a circle of radius 1.5 in the plane z = 0: k = 0 gives (1.5, 0, 0), k = 1
    // about (1.061, 1.061, 0), k = 2 (0, 1.5, 0) up to rounding. One flag is appended with each
    // point, so the two lists stay equally long. The last corner is not repeated as the first.
    for (int k = 0; k < 8; ++k) {
        const double phi = k * M_PI / 4.0;
        octagon.Append(Vec3D(1.5 * std::cos(phi), 1.5 * std::sin(phi), 0.0));
        flags.Append(1);
    }
    // The points are passed directly, so the points file name is empty, and the 0 after it is the
    // number of smoothing passes recorded as num_smooth. The octagon is given about its own
    // origin, and the orientation moves it to (0, 1, 0).
    core.InsertUserBdryFlaw(octagon, flags, "", 0, At(Vec3D(0.0, 1.0, 0.0)), FlawInsertOptions(), Radius(0.3), nullptr);

    open();
    const std::string mesh = KelTest::TestData("flaws/umesh_unit_dodecagon.stl");
    // The kind 0 is a crack. The two empty lists are the front groups and front points, 2.0 is the
    // scaling and false leaves the mesh unreversed. The absolute or relative path from TestData
    // ends up in the record, so the replay must be able to open the same file by the same text.
    core.InsertUserMeshFlaw(0, mesh.c_str(), {}, {}, 2.0, false, At(Vec3D(0.0, 0.0, 0.0)), FlawInsertOptions(),
                            Radius(0.2), nullptr);

    // The results are read after the last insertion because the caller looks at the replayed core
    // at the very end and expects to find both the mesh crack and this results file in it.
    core.ReadResponse(results.c_str(), true);
}

// The record of a session through the core: the block opened before every insertion, so that
// each flaw goes into the uncracked block. The first half: a penny by the catalogue, a turned
// and moved penny from a flaw file, a penny and a spherical void in one call; the second: an
// octagon of boundary points, a user mesh crack and a results file read last. Two halves, so that
// each session and its replay stay a few insertions long.
std::string CoreSession(const std::string& deck, const std::string& results, int half)
{
    KCore::KELCore core;
    // The stream is reached through a plain pointer and is not deleted here. Its text is copied
    // into the returned string while the core still exists, so the caller holds nothing that
    // depends on this core.
    std::ostringstream* record = KelTest::RecordCommands(core);
    // Wrapping the call keeps its arguments identical for each insertion. The deck path is
    // captured by reference and is written into the record, from which the replay opens the block
    // again.
    const auto open = [&] { core.OpenMeshModel(4, deck.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false); };
    // Half 1 returns here with its own record. For any other value control falls through to the
    // catalogue and flaw file insertions below, and the callers use 0 for those.
    if (half == 1) {
        SecondHalfOfTheSession(core, open, results);
        return record->str();
    }

    open();
    TemplateParams quarter = Radius(0.5);
    // Two equal semi-axes of 2 make the ellipse a penny. InsertParamFlaw has no template argument
    // and takes the template from the flaw, so template_params is assigned explicitly after
    // creation. The radius 0.5 is a quarter of the semi-axis.
    auto penny = ParametricFlaw::CreateCrack(3, {2.0, 2.0}, quarter);
    penny->template_params = quarter;
    core.InsertParamFlaw(*penny, At(Vec3D(0.0, 0.0, 0.0)), 1, nullptr);

    open();
    // Axis codes in the core count from 0 while the script's rotation_axes count from 1, so code 0
    // in the first slot corresponds to rotation_axes=[1] in a statement. Both directions of that
    // shift have to agree for the replayed record to come out equal.
    FlawOrient turned = At(Vec3D(1.0, 0.0, 0.5));
    turned.axis[0] = 0;
    turned.angle[0] = 10.0;
    TemplateParams file = Radius(0.4);
    // Four rings differ from the default of three, so the value has to travel through the record.
    // With the default, a replay that lost the key would still insert the same flaw.
    file.num_rings = 4;
    // The file name is relative and is recorded as it stands. The caller's temporary directory
    // must therefore be current both now and during the replay.
    core.InsertFileFlaw("penny.crk", turned, file, false, "", 0, nullptr);

    open();
    TemplateParams multi = Radius(0.375);
    // The crack and the void are owned by these two pointers and only lent to the insertion as raw
    // pointers, so both must live until the call returns. The flaws, orientations and levels are
    // matched by position: entry 0 is the crack at x = -4 and entry 1 the void at x = 4, far
    // enough apart for semi-axes of 1.5 and 1 not to touch.
    auto crack = ParametricFlaw::CreateCrack(3, {1.5, 1.5}, multi);
    crack->template_params = multi;
    auto hole = ParametricFlaw::CreateVoid(0, {1.0, 1.0, 1.0});
    hole->template_params = multi;
    hole->template_params.radii.Clear();  // a void has no front to carry a radius
    core.InsertMultParamFlaw({crack.get(), hole.get()}, {At(Vec3D(-4.0, 0.0, 0.0)), At(Vec3D(4.0, 0.0, 0.0))},
                             {1, 1}, nullptr);
    return record->str();
}

// Acceptance: a record made through the core plays back through the commands' descriptors into
// a record equal to it byte for byte; OpenMeshModel and ReadResponse play through the test
// table's commands of the same names. One half of the session at a time.
void ExpectTheRecordRecordsItselfAgain(int half, const std::vector<const char*>& commands)
{
    // These guards are declared before any core, and C++ destroys locals in reverse order. The
    // replaying core below is therefore gone before the readers and the wrappers are withdrawn and
    // the directory is left.
    KelTest::InTempDir here("kel_kcl_flaw_fixed_point");
    const Wrappers wrappers;
    const FlawMeshReadersEntered readers;
    {
        // The braces end the stream's life here, which flushes and closes the file. Without them
        // the session could read a penny.crk whose last part was still in the buffer.
        std::ofstream out("penny.crk");
        KelTest::CentredPenny(1.5)->Write(out);
    }
    const std::string deck = KelTest::TestData("demo/block_hex20.inp");
    const std::string results = KelTest::TestData("results/fil/two_steps.fil");
    std::string first;
    // An exception from the core is turned into a failure that shows its code and message. FAIL
    // also returns from this function, so no replay is tried with a record that was never
    // completed.
    try {
        first = CoreSession(deck, results, half);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "the session through the core failed: " << e.Code() << " " << e.Message().CStr();
    }
    // Two empty records would also be equal. Finding the expected commands in the first one shows
    // that the comparison below has something to compare, and ASSERT stops before a replay that
    // would prove nothing.
    for (const char* command : commands) ASSERT_NE(first.find(command), std::string::npos) << command << "\n" << first;

    KCore::KELCore core;
    std::ostringstream* again = KelTest::RecordCommands(core);
    // The replay runs in a new core, so it cannot lean on a model or flaw left by the recording
    // session. It must end with status 0 before the two texts are compared, as a replay stopped
    // half way would only show a shortened record.
    ASSERT_EQ(KelTest::PlayOnTestTable(core, first), 0) << first;
    EXPECT_EQ(again->str(), first);
    // The first half ends with the insertion of two flaws and reads no results, so the checks on
    // the mesh crack and the results file hold for the second half alone.
    if (half == 0) return;
    // The played session left what the core's own calls leave: a model with the user mesh crack
    // and the results of the file.
    ASSERT_TRUE(core.CurrentModel());
    // These are ASSERTs because the lines after them dereference what they test. A null flaw or
    // null results data would otherwise end the whole test program instead of failing one test.
    ASSERT_TRUE(core.CurrentFlaw());
    EXPECT_EQ(core.CurrentFlaw()->fronts.Count(), 1);
    ASSERT_TRUE(core.StaticMeta());
    EXPECT_EQ(std::string(core.StaticMeta()->rsltFile.CStr()), results);
}

TEST(FlawInsertCommands, APlayedRecordRecordsItselfAgain)
{
    // The last text is no command name. It shows how a list over flaws is written when a flaw is
    // of another kind: the crack in first place gets NONE, so that ELLIPSOID stays at the position
    // of the void.
    ExpectTheRecordRecordsItselfAgain(0, {"OpenMeshModel", "InsertParamFlaw", "InsertFileFlaw", "InsertMultParamFlaw",
                                          "void_type=[NONE,ELLIPSOID]"});
}

TEST(FlawInsertCommands, APlayedRecordOfUserFlawsAndResultsRecordsItselfAgain)
{
    ExpectTheRecordRecordsItselfAgain(1, {"OpenMeshModel", "InsertUserBdryFlaw", "InsertUserMeshFlaw", "ReadResponse"});
}

// Every key the recorder writes for these commands is a parameter of the command's table and of
// the type the record gives it, also the keys a plain session leaves out: symmetry, bi-material,
// anchors, refinement, rotations, notch template keys.
TEST(FlawInsertCommands, EveryRecordedKeyIsAParameterOfItsRecordedType)
{
    KelTest::InTempDir here("kel_kcl_flaw_keys");
    {
        std::ofstream out("penny.crk");
        KelTest::CentredPenny(1.5)->Write(out);
    }
    KCore::KELCore core;
    std::ostringstream* record = KelTest::RecordCommands(core);
    KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>();  // the commands check, record, then fail to mesh
    KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
    // Each call is expected to fail once it has been recorded, and only the library's own
    // exception type is swallowed; another type would escape and fail the test. A call that failed
    // too early, before its record was written, is not noticed here but by the statement count
    // further down.
    const auto tryIt = [](const std::function<void()>& run) {
        try {
            run();
        } catch (const KTools::ExceptBase&) {
        }
    };
    // The values are chosen to differ from the defaults, since the keys they belong to are looked
    // for in the record at the end. For instance the default template has 3 rings, 8 elements
    // round the front, aspect 2 and ratio 1, against 4, 12, 3 and 1.2 here.
    TemplateParams every = Radius(0.5);
    every.radii = {0.5, 0.25};
    every.radius_type = TemplateParams::RELATIVE;
    every.prog_ratio = 1.2;
    every.num_rings = 4;
    every.num_circ = 12;
    every.max_aspect = 3.0;
    every.simp_int = true;
    every.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    every.use_qrtr_points = false;
    every.constrained_front = false;
    every.model_output_type = TemplateParams::TEMPLATE_ONLY;
    // The copy is taken after the common settings are complete, so a notch's record holds the
    // general template keys as well as the notch_ keys set below. A setting added to the first
    // object after this line would not reach the notch.
    TemplateParams notch = every;
    notch.temp_type = TemplateParams::NOTCH;
    notch.tet_elems = true;
    notch.notch_param_type = TemplateParams::NRING_AND_RADIUS;
    notch.notch_radius = 0.2;
    notch.notch_total_radius = 0.6;
    notch.notch_num_on_arc = 20;
    notch.notch_num_rings = 4;
    notch.notch_draft_angle = 5.0;
    notch.notch_draft_location = 0.5;
    // Two of the three rotation slots are used, with core codes 3 and 2, which are axes 4 and 3 in
    // a statement. The local x and y axes (0,1,0) and (-1,0,0) are unit vectors at right angles,
    // and differ from the default (1,0,0) and (0,1,0).
    FlawOrient placed = At(Vec3D(1.0, 2.0, 0.5));
    placed.axis[0] = 3;
    placed.angle[0] = 15.0;
    placed.axis[1] = 2;
    placed.angle[1] = 30.0;
    placed.local_x_axis = Vec3D(0.0, 1.0, 0.0);
    placed.local_y_axis = Vec3D(-1.0, 0.0, 0.0);
    FlawInsertOptions options;
    options.refinement_level = 2;
    options.bi_material = true;
    options.bi_material_angle = 12.5;
    options.symmetry = true;
    options.symmetry_surface = "SYM";
    options.symmetry_surface_type = 1;
    options.anchor_node = 5;
    options.anchor_normal = true;

    // InsertParamFlaw receives no options object, so symmetry and the bi-material setting are
    // carried by the flaw itself. The options above supply the same kind of keys for the calls
    // that do take them.
    auto crack = ParametricFlaw::CreateCrack(3, {2.0, 1.0}, every);
    crack->template_params = every;
    crack->symmetric = true;
    crack->symmetry_set = "SYM";
    crack->bimaterial = true;
    crack->bimaterial_angle = 20.0;
    auto notchFlaw = ParametricFlaw::CreateNotch(0, {2.0, 1.0, 0.5}, notch);
    // The result can be tested for null, and the next line writes through it. ASSERT leaves the
    // test here if the notch could not be created.
    ASSERT_TRUE(notchFlaw);
    notchFlaw->template_params = notch;
    auto hole = ParametricFlaw::CreateVoid(0, {1.0, 1.0, 1.0});
    tryIt([&] { core.InsertParamFlaw(*crack, placed, 3, nullptr); });
    tryIt([&] { core.InsertParamFlaw(*notchFlaw, placed, 1, nullptr); });
    tryIt([&] { core.InsertFileFlaw("penny.crk", placed, every, false, "", 0, nullptr); });
    TemplateParams none;
    // Switching the templates off is what brings the do_template key into the record, which the
    // calls with templates do not show. It needs a second call of the same command, as one
    // statement cannot have templates both on and off.
    none.use_templates = false;
    tryIt([&] { core.InsertFileFlaw("penny.crk", At(Vec3D(0, 0, 0)), none, false, "", 0, nullptr); });
    // The merged insertion needs a flaw that is already there, so one is placed directly into the
    // core without meshing. The mask then clears the lowest bit of the model state and keeps the
    // others: a state of 5 would become 4.
    KelTest::FlawsOf(core).flawGeometry = KelTest::CentredPenny(1.5);  // a saved model with a flaw to merge into
    KelTest::SetModelState(core, core.ModelState() & ~1);
    // Only the symmetry flag is changed, and on a copy, because the boundary point calls below
    // still use the original options with symmetry on.
    FlawInsertOptions unsymmetric = options;  // the file's penny is no symmetry flaw
    unsymmetric.symmetry = false;
    // This call has one radius where the others have two. The key list at the end asks for both
    // temp_radii and temp_radius, and the single radius is what calls for the second form.
    tryIt([&] { core.InsertMergedFlaw("penny.crk", placed, unsymmetric, Radius(0.3), nullptr); });
    tryIt([&] { core.InsertMultFileFlaw({"penny.crk", "penny.crk"}, nullptr); });
    // One flaw of each kind goes into the same call, so that crack, notch and void type lists all
    // have an entry to write. Flaws, orientations and levels each hold three entries, matched by
    // position.
    tryIt([&] {
        core.InsertMultParamFlaw({crack.get(), notchFlaw.get(), hole.get()}, {placed, placed, At(Vec3D(0, 0, 0))}, {1, 2, 1},
                                 nullptr);
    });
    // The boundary is given once as points with an empty file name and once, in the call after
    // this, as a file name with empty lists. The two forms use different keys, so both are needed.
    // The flags 1, 1, 0 mix set and unset values.
    tryIt([&] {
        core.InsertUserBdryFlaw({Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)}, {1, 1, 0}, "", 2, placed, options, every,
                                nullptr);
    });
    tryIt([&] { core.InsertUserBdryFlaw({}, {}, "points.txt", 0, placed, options, every, nullptr); });
    tryIt([&] { core.IntegrateStep(3); });
    const std::string text = record->str();

    // The recorded text is bound against the command table without being executed. The lambda
    // picks out the statements of the flaw commands, and their names come back in a list so that
    // they can be counted.
    KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
    const std::vector<std::string> seen =
        KelTest::ExpectRecordedKeysBind(table, text, [](const KTools::String& n) { return IsFlawCommand(n); });
    // Ten statements are expected: two InsertParamFlaw, two InsertFileFlaw, one each of
    // InsertMergedFlaw, InsertMultFileFlaw and InsertMultParamFlaw, two InsertUserBdryFlaw and one
    // IntegrateStep. The keys below are searched with their equals sign, so that temp_radius is
    // not taken as found when only temp_radius_type was written.
    EXPECT_EQ(static_cast<int>(seen.size()), 10) << text;
    // The record holds the keys this test is for.
    for (const char* key : {"temp_radii", "temp_radius_type", "progression_ratio", "num_rings", "num_circ",
                            "max_aspect_ratio", "simple_ints_only", "front_elem_type", "use_qrtr_points",
                            "constrained_front", "model_output_type", "tet_elements", "notch_temp_param_type",
                            "notch_radius", "notch_total_radius", "notch_num_on_arc", "notch_num_rings",
                            "notch_draft_angle", "notch_draft_location", "rotation_axes", "rotation_mag",
                            "translation", "local_x_axis", "local_y_axis", "symmetry_flag", "symmetry_surf_name",
                            "symmetry_surf_type", "bi_material_flag", "bi_material_angle", "refinement_level",
                            "notch_type", "void_type", "file_names", "points", "front_flags", "num_smooth", "step",
                            "anchor_node", "anchor_normal", "do_template", "temp_radius"})
        EXPECT_NE(text.find(std::string(key) + "="), std::string::npos) << key << "\n" << text;
}

// The parameters a call must give, per command; a call without them fails binding.
TEST(FlawInsertCommands, RequiredParameters)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // An empty list means that binding a call without arguments must raise nothing.
    // InsertParamFlaw requires only flaw_params here, because its missing type word is not a
    // matter of binding: it is reported when the command runs, as the refused calls in the next
    // test show.
    const struct {
        const char* command;
        std::vector<std::string> required;
    } cases[] = {
        {"InsertFileFlaw", {"file_name"}},     {"InsertMergedFlaw", {"file_name"}},
        {"InsertMultFileFlaw", {"file_names"}}, {"InsertMultParamFlaw", {"flaw_type", "flaw_params"}},
        {"InsertParamFlaw", {"flaw_params"}},  {"InsertUserBdryFlaw", {}},
        {"InsertUserMeshFlaw", {"mesh_file"}},  {"IntegrateStep", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const KclCommand& command = **table.Find(c.command);
        List<String> names;
        List<KclValueType> types;
        List<String> values;
        std::vector<std::string> missing;
        // Binding with empty lists stands for a call without arguments. The exception carries the
        // missing names together, not just the first, and the vectors are compared in order, so
        // the order in which the command declares its parameters matters too.
        try {
            KclPlayback::BindParameters(c.command, names, types, values, command.descriptors, command.index);
        } catch (const KclPlayback::MissingRequiredParameters& e) {
            for (const String& n : e.names) missing.push_back(n.CStr());
        }
        EXPECT_EQ(missing, c.required);
    }
}

// What a call refuses before the core is asked: the model, the flaw and the record stay.
TEST(FlawInsertCommands, CallsRefusedBeforeTheCore)
{
    // The missing files must really be missing, and a file X made by a shell must be visible, so
    // the cases run in an empty directory of their own.
    KelTest::InTempDir here("kel_kcl_flaw_refused");
    // Status 3 belongs to parameter errors, such as an unknown word or a list too short. Status 5
    // belongs to failures raised as exceptions, such as a file that cannot be opened, bad rotation
    // data or a refusal by the core. Entries in the messages count from 1: one translation for two
    // flaws gives "translation has no entry 2". Rotations have three slots per flaw, so four axes
    // are refused, and so is an axis without its angle.
    const struct {
        const char* name;
        const char* statement;
        int status;
        const char* box;  // a line the error box holds
    } cases[] = {
        {"a flaw file that does not exist", "InsertFileFlaw(file_name='missing.crk', temp_radius=0.5)", 5,
         "Cannot open file (missing.crk)"},
        {"a folder for a flaw file", "InsertFileFlaw(file_name='.')", 5, "Cannot open file (.)"},
        {"a name a shell would run", "InsertFileFlaw(file_name='$(touch X)')", 5, "Cannot open file ($(touch X))"},
        {"a name a shell would pipe", "InsertFileFlaw(file_name='|touch X')", 5, "Cannot open file (|touch X)"},
        {"a merged flaw file that does not exist", "InsertMergedFlaw(file_name='missing.crk')", 5,
         "Cannot open file (missing.crk)"},
        {"a notch without its type word", "InsertParamFlaw(flaw_type=NOTCH, flaw_params=[2,1,0.5])", 3,
         "    No notch_type specified"},
        {"a crack without its type word", "InsertParamFlaw(flaw_params=[2,2], temp_radius=0.5)", 3,
         "    No crack_type specified"},
        // A word of no table is refused at its parameter, with the words it takes.
        {"a crack type of no table", "InsertParamFlaw(crack_type=ellipse, flaw_params=[2,2])", 3,
         "    crack_type: ellipse\n    crack_type takes one of: GENERIC, ELLIPSE, THRU, CENTER, LONG, RING, ELONG, "
         "CELLIPSE, PCIRCLE, USER, UMESH, NONE, EMESH\n"},
        {"a flaw kind of no table", "InsertParamFlaw(flaw_type=HOLE, flaw_params=[2,2])", 3,
         "    flaw_type: HOLE\n    flaw_type takes one of: CRACK, NOTCH, VOID\n"},
        {"one translation for two flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "translation=[[4,0,0]], temp_radius=0.25)",
         3, "Parameter Error: \n    translation has no entry 2\n"},
        {"one crack type for two cracks",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1],[1,1]])", 3,
         "    crack_type has no entry 2\n"},
        {"a notch type list short of its notch",
         "InsertMultParamFlaw(flaw_type=[CRACK,NOTCH], crack_type=[ELLIPSE], notch_type=[NONE], "
         "flaw_params=[[1,1],[2,1,0.5]], temp_radius=0.25)",
         3, "    notch_type has no entry 2\n"},
        {"a void type list short of its void",
         "InsertMultParamFlaw(flaw_type=[VOID,VOID], void_type=[ELLIPSOID], flaw_params=[[1,1,1],[1,1,1]])", 3,
         "    void_type has no entry 2\n"},
        {"one shape for two flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1]])", 3,
         "    flaw_params has no entry 2\n"},
        {"one x axis for two flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "local_x_axis=[[0,1,0]], temp_radius=0.25)",
         3, "    local_x_axis has no entry 2\n"},
        {"one y axis for two flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "local_y_axis=[[0,0,1]], temp_radius=0.25)",
         3, "    local_y_axis has no entry 2\n"},
        {"one rotation list for two flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "rotation_axes=[[1]], rotation_mag=[[30],[0]], temp_radius=0.25)",
         3, "    rotation_axes has no entry 2\n"},
        {"one angle list for two rotated flaws",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "rotation_axes=[[1],[2]], rotation_mag=[[30]], temp_radius=0.25)",
         3, "    rotation_mag has no entry 2\n"},
        {"four rotation axes for one flaw",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "rotation_axes=[[],[1,2,3,1]], rotation_mag=[[],[10,20,30,40]], temp_radius=0.25)",
         5, "Invalid or incomplete rotation data"},
        {"fewer angles than axes",
         "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1]], rotation_axes=[[1,2]], "
         "rotation_mag=[[30]], temp_radius=0.25)",
         5, "Invalid or incomplete rotation data"},
        {"three levels for two flaws: the core's refusal",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "refinement_level=[1,1,2], temp_radius=0.25)",
         5, "An error occurred while inserting or growing a flaw"},
        {"a void among cracks without void types",
         "InsertMultParamFlaw(flaw_type=[CRACK,VOID], crack_type=[ELLIPSE,NONE], flaw_params=[[1,1],[1,1,1]])", 3,
         "    No void_type specified"},
        {"a bad radius type", "InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2,2], temp_radius_type=relative)", 3,
         "Parameter Error: \n    temp_radius_type: relative\n"},
        {"no file names", "InsertMultFileFlaw()", 3, "    file_names"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new demo block, so a call that wrongly changed the model could not
        // influence the cases after it. The node count is taken before the statement runs, for the
        // comparison at the end.
        auto core = KelTest::DemoBlockCore();
        const int nodes = core->CurrentModel()->nodes.Count();
        std::ostringstream* record = KelTest::RecordCommands(*core);
        // The object collects what would go to the error box, and the text is searched for the
        // expected line. It has to exist before the statement is played.
        QuietErrors errors;
        EXPECT_EQ(KelTest::PlayOnTestTable(*core, std::string(c.statement) + "\n"), c.status);
        EXPECT_NE(errors.text.str().find(c.box), std::string::npos) << errors.text.str();
        // The record stays empty even in the case that the core itself refuses, three levels for
        // two flaws. The core therefore checks the list lengths before it writes its record,
        // unlike a failure to mesh, which comes after the record.
        EXPECT_EQ(record->str(), "");
        EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
        EXPECT_FALSE(core->CurrentFlaw());
        // The two file names with shell syntax would create X in the current directory if they
        // were ever handed to a shell. The check runs for each case, as it costs nothing for the
        // others.
        EXPECT_FALSE(std::filesystem::exists("X"));
    }
}

// Lists a record cannot write empty ("[]" is no number list) but a caller of the commands can:
// an empty radius list for a crack's fronts, a mesh void's shape without its scaling. Each is a
// parameter error naming the list and its entry, before the core is asked.
TEST(FlawInsertCommands, EmptyListsACallerGivesAreRefused)
{
    const struct {
        const char* name;
        std::function<void(KCore::KELCore&)> run;
        const char* box;
    } cases[] = {
        {"an empty radius list for a crack's front",
         [](KCore::KELCore& core) {
             // The command is built and filled directly, without a statement. ConvertValues does
             // what playback does with the texts of a call, setting the bound fields, and Execute
             // is then called by hand.
             PCmdInsertParamFlaw command(&core, nullptr);
             KclPlayback::ConvertValues({"crack_type", "flaw_params"}, {"ELLIPSE", "2,2"}, command.descriptors,
                                        command.bindings);
             // Clearing has to follow the conversion, which fills the fields from the call. No
             // radius is among the converted values, so the list is still empty when Execute looks
             // for the radius of the crack's first front.
             command.record.radii.Clear();
             command.Execute();
         },
         "Parameter Error: \n    radii has no entry 1\n"},
        {"a mesh void without its scaling",
         [](KCore::KELCore& core) {
             PCmdInsertMultParamFlaw command(&core, nullptr);
             KclPlayback::ConvertValues({"flaw_type", "void_type", "flaw_params", "mesh_file"},
                                        {"VOID", "UMESH", "1", "void.stl"}, command.descriptors, command.bindings);
             // Only the inner list is emptied; the outer one still has its entry for the flaw.
             // That is why the expected message says that entry 1 has no mesh scaling, and not
             // that flaw_params has no entry 1.
             command.flawParams[0].Clear();
             command.Execute();
         },
         "Parameter Error: \n    flaw_params entry 1 has no mesh scaling\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto core = KelTest::DemoBlockCore();
        std::ostringstream* record = KelTest::RecordCommands(*core);
        QuietErrors errors;
        // Execute is called outside a playback, so the test has to arrange itself that a fatal
        // error arrives as a KclPlaybackStopped exception. The handler holds for the lifetime of
        // this named object, which must therefore span the try block.
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        // Zero remains if nothing is thrown, so a command that accepted the empty list fails the
        // comparison with 3 instead of passing unnoticed.
        int status = 0;
        try {
            c.run(*core);
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        EXPECT_EQ(status, 3);
        EXPECT_NE(errors.text.str().find(c.box), std::string::npos) << errors.text.str();
        EXPECT_EQ(record->str(), "");
        EXPECT_FALSE(core->CurrentFlaw());
    }
}

// The legacy and per-kind type words, the lists and the radii as the core receives them, seen in
// its record; the models are empty, so the core records and then fails to mesh.
TEST(FlawInsertCommands, TypeWordsAndListsAsTheCoreReceivesThem)
{
    // Each text is a fragment of the core's record, written without spaces. Some cases rely on
    // filling up or leaving out: refinement_level=[2] for two flaws is recorded as [2,1], the
    // missing level being 1, and a third shape [5,5] for two flaws is dropped. One temp_radius of
    // 0.25 for two cracks becomes [0.25,0.25], while a crack with a void keeps a single radius,
    // since a void has no front.
    const struct {
        const char* name;
        const char* statement;
        std::vector<const char*> recorded;
    } cases[] = {
        {"EMESH is an ellipse crack", "InsertParamFlaw(crack_type=EMESH, flaw_params=[2,1], temp_radius=0.5)",
         {"flaw_type=CRACK", "crack_type=ELLIPSE", "flaw_params=[2,1]", "temp_radius=0.5"}},
        {"a void of a legacy notch word is that notch",
         "InsertParamFlaw(flaw_type=VOID, void_type=TTHRU, flaw_params=[2,1,0.5])",
         {"flaw_type=NOTCH", "notch_type=THRU"}},
        {"a legacy notch word", "InsertParamFlaw(flaw_type=NOTCH, notch_type=TCENTER, flaw_params=[2,1,0.5])",
         {"flaw_type=NOTCH", "notch_type=CENTER"}},
        {"a notch's radius is its last shape value",
         "InsertParamFlaw(flaw_type=NOTCH, notch_type=ELLIPSE, flaw_params=[2,1,0.5])", {"notch_radius=0.5"}},
        {"one level given for two kinds",
         "InsertMultParamFlaw(flaw_type=[CRACK,VOID], crack_type=[ELLIPSE,NONE], void_type=[NONE,ELLIPSOID], "
         "flaw_params=[[1,1],[1,1,1]], translation=[[-4,0,0],[4,0,0]], refinement_level=[2], temp_radius=0.25)",
         {"refinement_level=[2,1]", "temp_radius=0.25", "void_type=[NONE,ELLIPSOID]"}},
        {"a crack type list need not reach a void",
         "InsertMultParamFlaw(flaw_type=[CRACK,VOID], crack_type=[ELLIPSE], void_type=[NONE,ELLIPSOID], "
         "flaw_params=[[1,1],[1,1,1],[5,5]], translation=[[-4,0,0],[4,0,0]], temp_radius=0.25)",
         {"flaw_type=[CRACK,VOID]", "void_type=[NONE,ELLIPSOID]", "flaw_params=[[1,1],[1,1,1]]"}},
        {"a legacy void word in a list",
         "InsertMultParamFlaw(flaw_type=[CRACK,VOID], crack_type=[ELLIPSE,NONE], void_type=[NONE,TCENTER], "
         "flaw_params=[[1,1],[2,1,0.5]], temp_radius=0.25)",
         {"flaw_type=[CRACK,NOTCH]", "notch_type=[NONE,CENTER]"}},
        {"any word but SURF_SET is a node set",
         "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1]], symmetry_flag=true, "
         "symmetry_surf_name=SYM, symmetry_surf_type=SURF, temp_radius=0.25)",
         {"symmetry_surf_type=NODE_SET"}},
        {"SURF_SET is a surface set",
         "InsertMultParamFlaw(flaw_type=[CRACK], crack_type=[ELLIPSE], flaw_params=[[1,1]], symmetry_flag=true, "
         "symmetry_surf_name=SYM, symmetry_surf_type=SURF_SET, temp_radius=0.25)",
         {"symmetry_surf_type=SURF_SET"}},
        {"one radius for two cracks is each crack's",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "translation=[[-4,0,0],[4,0,0]], temp_radius=0.25)",
         {"temp_radii=[0.25,0.25]"}},
        {"a radius per crack", "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], "
                               "flaw_params=[[1,1],[1,1]], translation=[[-4,0,0],[4,0,0]], temp_radii=[0.25,0.2])",
         {"temp_radii=[0.25,0.2]"}},
        {"rotations per flaw",
         "InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1]], "
         "rotation_axes=[[1],[]], rotation_mag=[[30],[]], temp_radius=0.25)",
         {"rotation_mag=[[30],[]]", "rotation_axes=[[1],[]]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Empty models: the core checks and records the call, then has nothing to mesh.
        KCore::KELCore kel;
        KCore::KELCore* core = &kel;
        KelTest::ModelsOf(*core).origModel = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(*core).model = std::make_unique<KTools::FemModel>();
        std::ostringstream* record = KelTest::RecordCommands(*core);
        QuietErrors errors;
        // Status 5 is the expected outcome for each case here: the parameters were accepted and
        // the call was recorded, and only the meshing of the empty model failed. A status of 3
        // would mean the command had refused the statement itself.
        EXPECT_EQ(KelTest::PlayOnTestTable(*core, std::string(c.statement) + "\n"), 5);
        std::string text;
        // The record may put spaces and line breaks between and within its values. Removing them
        // leaves one run of text in which a fragment such as refinement_level=[2,1] is found
        // wherever the lines were broken.
        for (const char ch : record->str())
            if (ch != ' ' && ch != '\n') text += ch;
        for (const char* key : c.recorded) EXPECT_NE(text.find(key), std::string::npos) << key << "\n" << text;
    }
}

// A shape given more numbers than it takes warns naming the keyword (and the entry of a list of
// flaws), the shape and the count, as the rest would be dropped unseen; the numbers a shape takes
// are its own (an ellipse crack a and b, a ring crack a to d and its two front flags, an ellipsoid
// its three semi-axes); a notch's count is its shape's and its radius, not checked here.
TEST(FlawInsertCommands, AShapeGivenMoreNumbersThanItTakesWarnsNamingTheKeyword)
{
    // The third text of each message is the difference between the given and the taken count: a
    // RING with 8 numbers takes 6, so the last 2 are unused. In the call with two flaws the first
    // shape fits exactly, and only the second, [1,1,3], is named, as entry 2.
    const struct {
        const char* statement;
        const char* warning;  // nullptr: none
    } cases[] = {
        {"InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2,1], temp_radius=0.5)", nullptr},
        {"InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2,1,7], temp_radius=0.5)",
         "flaw_params holds 3 numbers and ELLIPSE takes 2: the last 1 are not used"},
        {"InsertParamFlaw(crack_type=RING, flaw_params=[4,4,2,2,1,1], temp_radius=0.25)", nullptr},
        {"InsertParamFlaw(crack_type=RING, flaw_params=[4,4,2,2,1,1,0,0], temp_radius=0.25)",
         "flaw_params holds 8 numbers and RING takes 6: the last 2 are not used"},
        {"InsertParamFlaw(flaw_type=VOID, void_type=ELLIPSOID, flaw_params=[1,1,1,5])",
         "flaw_params holds 4 numbers and ELLIPSOID takes 3: the last 1 are not used"},
        {"InsertParamFlaw(flaw_type=NOTCH, notch_type=ELLIPSE, flaw_params=[2,1,0.5])", nullptr},
        {"InsertMultParamFlaw(flaw_type=[CRACK,CRACK], crack_type=[ELLIPSE,ELLIPSE], flaw_params=[[1,1],[1,1,3]], "
         "translation=[[-4,0,0],[4,0,0]], temp_radius=0.25)",
         "flaw_params entry 2 holds 3 numbers and ELLIPSE takes 2: the last 1 are not used"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KCore::KELCore kel;
        KelTest::ModelsOf(kel).origModel = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(kel).model = std::make_unique<KTools::FemModel>();
        QuietErrors errors;
        KelTest::LogCapture log;
        // The status is not looked at, because the insertion fails on the empty model whether or
        // not a warning was written. Only the log matters here.
        KelTest::PlayOnTestTable(kel, std::string(c.statement) + "\n");  // the empty model fails later
        // The general ending is counted first, so a second warning, or one for a shape that fits,
        // fails the test even if its wording differs. The exact message is checked separately and
        // must also appear once.
        EXPECT_EQ(log.Count(" are not used"), c.warning == nullptr ? 0 : 1) << log.Text();
        if (c.warning != nullptr) {
            EXPECT_EQ(log.Count(c.warning), 1) << log.Text();
        }
    }
}

// The file flaw's templates are where a statement starts: a front element type or notch
// parameter type of the file that differs from the statement's is changed with a warning; the
// file's radius type stays, since the default word changes nothing.
TEST(FlawInsertCommands, AFileFlawsTemplatesAreTheStart)
{
    KelTest::InTempDir here("kel_kcl_flaw_file_templates");
    {
        // The two changed settings are written into the file, so they reach the command only by
        // way of reading it. They differ from the defaults WEDGE and ABSOLUTE, which lets the test
        // tell the file's values from the statement's. The block closes the file before it is
        // read.
        auto penny = KelTest::CentredPenny(1.5);
        penny->template_params.front_elem_type = TemplateParams::COLLAPSED_BRICK;
        penny->template_params.radius_type = TemplateParams::RELATIVE;
        std::ofstream out("brick.crk");
        penny->Write(out);
    }
    // The default front element type counts as the statement's word even when it is not given:
    // without front_elem_type the WEDGE replaces the file's COLLAPSED_BRICK and gives one warning.
    // Adding NRING_AND_RADIUS changes a second setting and gives two. Giving COLLAPSED_BRICK
    // changes nothing and gives none.
    const struct {
        const char* name;
        const char* statement;
        int warnings;
        TemplateParams::FrontElemType type;
    } cases[] = {
        {"the statement's wedge wins", "InsertFileFlaw(file_name='brick.crk', temp_radius=0.3)", 1, TemplateParams::WEDGE},
        {"a given type wins", "InsertFileFlaw(file_name='brick.crk', temp_radius=0.3, front_elem_type=TET)", 1,
         TemplateParams::TET},
        {"a notch parameter type of its own",
         "InsertFileFlaw(file_name='brick.crk', temp_radius=0.3, notch_temp_param_type=NRING_AND_RADIUS)", 2,
         TemplateParams::WEDGE},
        {"the same type warns of nothing",
         "InsertFileFlaw(file_name='brick.crk', temp_radius=0.3, front_elem_type=COLLAPSED_BRICK)", 0,
         TemplateParams::COLLAPSED_BRICK},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        KCore::KELCore core;
        KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>();  // nothing to mesh into
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        KelTest::CommandTable table = KelTest::TestCommandTable(core, nullptr);
        // The reference points at the object inside the table, the same one the engine runs. Its
        // merged template can therefore be read after the run, which is why the engine is set up
        // here by hand with a table this test can reach.
        auto& command = static_cast<PCmdInsertFileFlaw&>(**table.Find("InsertFileFlaw"));
        KelTest::LogCapture log;
        QuietErrors errors;
        // No file is ever opened for this stream, so what the playback writes to it is discarded.
        std::ofstream closedLog;
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(std::string(c.statement) + "\n");
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        // The stop is expected, as the models hold nothing to mesh into. By then the file's
        // template and the statement's have been merged in the command, and that is what is
        // checked below.
        try {
            engine.Run(in, "record.kcl");
        } catch (const KclPlaybackStopped&) {
        }
        EXPECT_EQ(command.record.front_elem_type, c.type);
        EXPECT_EQ(command.record.radius_type, TemplateParams::RELATIVE);  // ABSOLUTE by default keeps the file's
        // The single value 0.3 shows that the statement's radius replaced the one read from the
        // file and was not added to it.
        EXPECT_EQ(Values(command.record.radii), std::vector<double>{0.3});
        // Both kinds of warning are added up, so a case that expects one cannot pass with an extra
        // warning of the other kind.
        EXPECT_EQ(log.Count("Changing front element type from file.") + log.Count("Changing notch param type from file."),
                  c.warnings);
    }
}

// IntegrateStep hands its step to the core, -1 (the last) when none is given; without a growth
// history the core refuses after its record.
TEST(FlawInsertCommands, IntegrateStepPassesItsStep)
{
    // The two pairs differ in whether the step is written out. A step left out in the call is also
    // left out of the record, so the default does not appear there as step=-1.
    for (const auto& [statement, recorded] :
         {std::pair<const char*, const char*>{"IntegrateStep()\n", "IntegrateStep()"},
          std::pair<const char*, const char*>{"IntegrateStep(step=2)\n", "IntegrateStep(step=2)"}}) {
        SCOPED_TRACE(statement);
        KCore::KELCore core;
        std::ostringstream* record = KelTest::RecordCommands(core);
        QuietErrors errors;
        // The refusal comes after the record is written, so the test can check both: the status
        // and message of the failure, and the call as it was recorded.
        EXPECT_EQ(KelTest::PlayOnTestTable(core, statement), 5);
        EXPECT_NE(errors.text.str().find("Not all data available for crack extension"), std::string::npos);
        std::string text;
        for (const char ch : record->str())
            if (ch != ' ' && ch != '\n') text += ch;
        // The whole text is compared, not searched for a fragment. A search for IntegrateStep
        // would also succeed if an unexpected key had been written.
        EXPECT_EQ(text, recorded);
    }
}

// InsertUserMeshFlaw takes its parameters and checks its kind word; a mesh file that does not
// open is named, and nothing changes.
TEST(FlawInsertCommands, UserMeshFlawTakesItsParametersAndFails)
{
    // The first two cases name the same missing file, but only the first gives a radius. The
    // second is refused for the radius before the file is opened, so a crack's radius is checked
    // ahead of its mesh file.
    const struct {
        const char* statement;
        const char* box;
    } cases[] = {
        {"InsertUserMeshFlaw(mesh_file='crack.inp', temp_radius=0.5)", "Cannot open file (crack.inp)"},
        {"InsertUserMeshFlaw(mesh_file='crack.inp')",
         "    temp_radius: not given: a crack's template needs a radius > 0 (temp_radius or radius)"},
        {"InsertUserMeshFlaw(flaw_type=HOLE, mesh_file='crack.inp')",
         "    flaw_type: HOLE\n    flaw_type takes one of: CRACK, NOTCH, VOID\n"},
        {"InsertUserMeshFlaw()", "    mesh_file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        auto core = KelTest::DemoBlockCore();
        const int nodes = core->CurrentModel()->nodes.Count();
        QuietErrors errors;
        // The cases fail for different reasons and so with different statuses. Only success is
        // ruled out here, and the text in the box tells the reasons apart.
        EXPECT_NE(KelTest::PlayOnTestTable(*core, std::string(c.statement) + "\n"), 0);
        EXPECT_NE(errors.text.str().find(c.box), std::string::npos) << errors.text.str();
        EXPECT_EQ(core->CurrentModel()->nodes.Count(), nodes);
    }
    KCore::KELCore core;
    PCmdInsertUserMeshFlaw command(&core, nullptr);
    // The field is given a wrong value on purpose. The conversion names only mesh_file, and the
    // return of scaling to 1.0 shows that parameters left out of a call are set back to their
    // defaults and do not keep what the object held before.
    command.scaling = 3.0;
    KclPlayback::ConvertValues({"mesh_file"}, {"crack.inp"}, command.descriptors, command.bindings);
    EXPECT_EQ(command.scaling, 1.0);
    EXPECT_EQ(std::string(command.flawType.CStr()), "CRACK");
}

// The echo in the playback log: the header, the command's own lines, then the template lines
// of what changes and the placement lines, labels padded to 18.
TEST(FlawInsertCommands, EchoInThePlaybackLog)
{
    KelTest::InTempDir here("kel_kcl_flaw_echo");
    // The type words are echoed as they were given: TCENTER stays TCENTER here, while the core's
    // record of the same flaw says CENTER. Switches are printed as 1. A label of exactly 18
    // characters, such as symmetry_surf_name, is followed by the colon at once, and shorter ones
    // are filled with spaces.
    const struct {
        const char* statement;
        const char* echo;
    } cases[] = {
        {"InsertParamFlaw(crack_type=ELLIPSE, flaw_params=[2,2], temp_radius=0.5, num_rings=5, rotation_axes=[4], "
         "rotation_mag=[30], translation=[1,2,0.5], refinement_level=2)",
         "executing an InsertParamFlaw command\n"
         "    flaw_type         : CRACK\n"
         "    crack_type        : ELLIPSE\n"
         "    flaw_params       : [2,2]\n"
         "    num_rings         : 5\n"
         "    rotation_axes     : [4]\n"
         "    rotation_mag      : [30]\n"
         "    translation       : 1 2 0.5\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 2\n"},
        {"InsertMultParamFlaw(flaw_type=[CRACK,VOID], crack_type=[ELLIPSE,NONE], void_type=[NONE,ELLIPSOID], "
         "flaw_params=[[1,1],[1,1,1]], translation=[[-4,0,0],[4,0,0]], symmetry_flag=true, symmetry_surf_name=SYM)",
         "executing an InsertMultParamFlaw command\n"
         "    flaw_type         : CRACK\n"
         "    crack_type        : [ELLIPSE,NONE]\n"
         "    flaw_params       : [[1,1],[1,1,1]]\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : [[-4,0,0],[4,0,0]]\n"
         "    local_x_axis      : []\n"
         "    local_y_axis      : []\n"
         "    refinement_level  : []\n"
         "    symmetry_flag     : 1\n"
         "    symmetry_surf_name: SYM\n"
         "    symmetry_surf_type: NODE_SET\n"},
        {"InsertParamFlaw(flaw_type=NOTCH, notch_type=TCENTER, flaw_params=[2,1,0.5])",
         "executing an InsertParamFlaw command\n"
         "    flaw_type         : NOTCH\n"
         "    notch_type        : TCENTER\n"
         "    flaw_params       : [2,1,0.5]\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
        {"InsertParamFlaw(flaw_type=VOID, void_type=ELLIPSOID, flaw_params=[1,1,1])",
         "executing an InsertParamFlaw command\n"
         "    flaw_type         : VOID\n"
         "    void_type         : ELLIPSOID\n"
         "    flaw_params       : [1,1,1]\n"},
        {"InsertMultParamFlaw(flaw_type=[NOTCH], notch_type=[ELLIPSE], flaw_params=[[2,1,0.5]], bi_material_flag=true, "
         "bi_material_angle=12.5)",
         "executing an InsertMultParamFlaw command\n"
         "    flaw_type         : NOTCH\n"
         "    notch_type        : [ELLIPSE]\n"
         "    flaw_params       : [[2,1,0.5]]\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : []\n"
         "    local_x_axis      : []\n"
         "    local_y_axis      : []\n"
         "    refinement_level  : []\n"
         "    bi_material_flag  : 1\n"
         "    bi_material_angle : 12.5\n"},
        {"InsertFileFlaw(file_name='missing.crk')",
         "executing an InsertFileFlaw command\n"
         "    file_name         : missing.crk\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
        {"InsertMergedFlaw(file_name='missing.crk', translation=[1,2,3])",
         "executing an InsertMergedFlaw command\n"
         "    file_name         : missing.crk\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 1 2 3\n"},
        {"InsertMultFileFlaw(file_names=['a.crk','b.crk'])",
         "executing an InsertMultFileFlaw command\n"
         "    file_names        : [a.crk,b.crk]\n"},
        {"InsertUserBdryFlaw(points=[[0,0,0],[1,0,0],[0,1,0]], front_flags=[1,1,0], num_smooth=2)",
         "executing an InsertUserBdryFlaw command\n"
         "    points            : [[0,0,0],[1,0,0],[0,1,0]]\n"
         "    front_flags       : [1,1,0]\n"
         "    file_name         : \n"
         "    num_smooth        : 2\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
        {"InsertUserMeshFlaw(mesh_file='crack.inp')",
         "executing an InsertUserMeshFlaw command\n"
         "    flaw_type         : CRACK\n"
         "    mesh_file         : crack.inp\n"
         "    rotation_axes     : []\n"
         "    rotation_mag      : []\n"
         "    translation       : 0 0 0\n"
         "    local_x_axis      : 1 0 0\n"
         "    local_y_axis      : 0 1 0\n"
         "    refinement_level  : 1\n"},
        {"InsertUserMeshFlaw(flaw_type=VOID, mesh_file='v.stl', front_groups=[F1,F2], front_points=[[0,0,1]], "
         "scaling=2.5, do_reverse=true)",
         "executing an InsertUserMeshFlaw command\n"
         "    flaw_type         : VOID\n"
         "    mesh_file         : v.stl\n"
         "    front_groups      : [F1,F2]\n"
         "    front_points      : [[0,0,1]]\n"
         "    scaling           : 2.5\n"
         "    do_reverse        : 1\n"
         "    rotation_axes     : []\n"},
        {"IntegrateStep(step=1)", "executing an IntegrateStep command\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        KCore::KELCore core;
        // Empty models are enough because the echo is written before the insertion is tried. How
        // the insertion itself ends does not matter to this test.
        KelTest::ModelsOf(core).origModel = std::make_unique<KTools::FemModel>();
        KelTest::ModelsOf(core).model = std::make_unique<KTools::FemModel>();
        std::ofstream log("playback.log");
        // The table and the engine get the same log stream, so the header and the lines written by
        // the command itself land in one file in the order they were produced.
        KelTest::CommandTable table = KelTest::TestCommandTable(core, &log);
        KclPlayback engine(&table, &log, &core);
        std::istringstream in(std::string(c.statement) + "\n");
        QuietErrors errors;
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            engine.Run(in, "record.kcl");
        } catch (const KclPlaybackStopped&) {
        }
        // Closing writes out what is still buffered. The file is read back on the next line and
        // could otherwise be incomplete.
        log.close();
        const std::string text = KelTest::ReadFile("playback.log");
        // Only the beginning of the log is compared, over the length of the expected text. What
        // follows, such as further echo lines in the rows that stop early, is left open.
        EXPECT_EQ(text.substr(0, std::string(c.echo).size()), c.echo) << text;
    }
}

// The reset of each command, on values set by a statement: what it empties and sets back, and
// what it leaves for the binding to restore (the type words, the refinement level, mesh_file of
// InsertMultParamFlaw, num_smooth, the temp radius type).
TEST(FlawInsertCommands, ResetRows)
{
    KCore::KELCore core;
    KclCommandTable table;
    KelTest::EnterProgramCommands(table, core, nullptr);
    // The template texts the template group's reset empties, and one it keeps.
    const List<String> templateNames{"radius_type", "temp_radius_type", "front_elem_type", "notch_temp_param_type",
                                     "model_output_type"};
    const List<String> templateTexts{"RELATIVE", "VARIABLE", "TET", "NRING_AND_NARC", "TEMPLATE_ONLY"};
    const auto templatesReset = [](const TemplateParamsMixin& t) {
        EXPECT_STREQ(t.radiusType.CStr(), "");
        EXPECT_STREQ(t.frontElemType.CStr(), "");
        EXPECT_STREQ(t.notchParamType.CStr(), "");
        EXPECT_STREQ(t.modelOutputType.CStr(), "");
        // The reset empties the other words but not this one, so it still shows the text that was
        // converted. The next conversion is what puts it back.
        EXPECT_STREQ(t.tempRadiusType.CStr(), "VARIABLE");
    };
    const List<String> placementNames{"rotation_axes", "rotation_mag", "node_stress", "translation", "local_x_axis",
                                      "local_y_axis", "refinement_level"};
    // These are texts as the conversion takes them, with the outer brackets of a list already
    // removed: rotation_axes=[1,2] in a statement is "1,2" here. Nested lists keep the inner
    // brackets, as in "[0,0,0],[1,0,0]".
    const List<String> placementTexts{"1,2", "10,20", "1,2,3,4,5,6", "1,2,3", "0,1,0", "-1,0,0", "3"};
    const auto placementReset = [](const FlawInsertMixin& p) {
        EXPECT_EQ(p.rotationAxes.Count(), 0);
        EXPECT_EQ(p.rotationMag.Count(), 0);
        EXPECT_EQ(p.nodeStress.Count(), 0);
        EXPECT_EQ(p.translation, Vec3D(0, 0, 0));
        EXPECT_EQ(p.localXAxis, Vec3D(1, 0, 0));
        EXPECT_EQ(p.localYAxis, Vec3D(0, 1, 0));
        EXPECT_EQ(p.refinementLevel, 3);  // not reset
    };
    const struct {
        const char* command;
        List<String> names;
        List<String> texts;
        // InsertMultFileFlaw does not have these groups, and InsertMultParamFlaw takes its
        // placement as one list per flaw, so the single placement texts would not fit it. That
        // command gives its own template words and list placements instead.
        bool groups;  // the template and placement groups' parameters given too
        std::function<void(KclCommand&)> check;
    } cases[] = {
        {"InsertFileFlaw", {"file_name"}, {"a.crk"}, true,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertFileFlaw&>(c);
             EXPECT_STREQ(f.fileName.CStr(), "a.crk");
             templatesReset(f);
             placementReset(f);
         }},
        {"InsertMergedFlaw", {"file_name"}, {"b.crk"}, true,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertMergedFlaw&>(c);
             EXPECT_STREQ(f.fileName.CStr(), "b.crk");
             templatesReset(f);
             placementReset(f);
         }},
        {"InsertParamFlaw", {"flaw_type", "notch_type", "flaw_params"}, {"NOTCH", "ELLIPSE", "2,1,0.5"}, true,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertParamFlaw&>(c);
             EXPECT_EQ(f.flawParams.Count(), 0);
             EXPECT_STREQ(f.flawType.CStr(), "NOTCH");
             EXPECT_STREQ(f.notchType.CStr(), "ELLIPSE");
             templatesReset(f);
             placementReset(f);
         }},
        {"InsertUserBdryFlaw", {"points", "front_flags", "file_name", "num_smooth"},
         {"[0,0,0],[1,0,0],[0,1,0]", "1,1,0", "p.txt", "2"}, true,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertUserBdryFlaw&>(c);
             EXPECT_EQ(f.points.Count(), 0);
             EXPECT_EQ(f.frontFlags.Count(), 0);
             EXPECT_STREQ(f.fileName.CStr(), "");
             EXPECT_EQ(f.numSmooth, 2);
             templatesReset(f);
             placementReset(f);
         }},
        {"InsertUserMeshFlaw", {"flaw_type", "mesh_file", "front_groups", "front_points", "scaling", "do_reverse"},
         {"VOID", "m.inp", "F1,F2", "[0,0,0],[1,1,1]", "2.5", "true"}, true,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertUserMeshFlaw&>(c);
             EXPECT_STREQ(f.meshFile.CStr(), "");
             EXPECT_EQ(f.frontGroups.Count(), 0);
             EXPECT_EQ(f.frontPoints.Count(), 0);
             EXPECT_EQ(f.scaling, 1.0);
             EXPECT_FALSE(f.doReverse);
             EXPECT_STREQ(f.flawType.CStr(), "VOID");
             templatesReset(f);
             placementReset(f);
         }},
        {"InsertMultFileFlaw", {"file_names"}, {"a.crk,b.crk"}, false,
         [&](KclCommand& c) { EXPECT_EQ(static_cast<PCmdInsertMultFileFlaw&>(c).fileNames.Count(), 0); }},
        {"InsertMultParamFlaw",
         {"flaw_type", "crack_type", "notch_type", "void_type", "flaw_params", "rotation_axes", "rotation_mag",
          "translation", "local_x_axis", "local_y_axis", "refinement_level", "mesh_file", "radius_type",
          "temp_radius_type", "front_elem_type", "notch_temp_param_type", "model_output_type"},
         {"CRACK,VOID", "ELLIPSE,NONE", "NONE,NONE", "NONE,ELLIPSOID", "[1,1],[1,1,1]", "[1],[]", "[30],[]",
          "[1,0,0],[2,0,0]", "[0,1,0],[0,1,0]", "[1,0,0],[1,0,0]", "2,3", "v.stl", "RELATIVE", "VARIABLE", "TET",
          "NRING_AND_NARC", "TEMPLATE_ONLY"},
         false,
         [&](KclCommand& c) {
             auto& f = static_cast<PCmdInsertMultParamFlaw&>(c);
             // The counts are collected into one loop, as the expected result is the same for each
             // of these lists. The mesh file checked after it is no list and keeps its text.
             for (int count : {f.flawType.Count(), f.crackType.Count(), f.notchType.Count(), f.voidType.Count(),
                               f.flawParams.Count(), f.rotationAxes.Count(), f.rotationMag.Count(),
                               f.translation.Count(), f.localXAxis.Count(), f.localYAxis.Count(),
                               f.refinementLevel.Count()})
                 EXPECT_EQ(count, 0);
             EXPECT_STREQ(f.meshFile.CStr(), "v.stl");
             templatesReset(f);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        KclCommand& command = **table.Find(c.command);
        // The case is constant, so the group parameters are appended to copies. The originals stay
        // as they are written in the table above.
        List<String> names = c.names, texts = c.texts;
        if (c.groups)
            for (int i = 0; i < templateNames.Count(); ++i) {
                names.Append(templateNames[i]);
                texts.Append(templateTexts[i]);
            }
        if (c.groups)
            for (int i = 0; i < placementNames.Count(); ++i) {
                names.Append(placementNames[i]);
                texts.Append(placementTexts[i]);
            }
        KclPlayback::ConvertValues(names, texts, command.descriptors, command.bindings);
        // The command is not executed between the conversion and the reset. What the check finds
        // is therefore the work of the conversion and the reset alone.
        command.Reset();
        c.check(command);
    }
}

// A core that keeps what its file-flaw and multiple-flaw insertions were handed, and inserts
// nothing.
class HandedCore : public KCore::KELCore {
public:
    // The axis codes are printed without separators. For rotation_axes=[4, 2] the codes are 3 and
    // 1, and the unused third slot keeps its 2, which gives "axes 312". Only the first two angles
    // are printed, as no test using this core sets a third.
    void InsertFileFlaw(const String& path, const FlawOrient& orient, const TemplateParams& params, bool symmetry,
                        const String& surface, int surfaceType, KCore::KELCoreStatusHandler*) override
    {
        std::ostringstream line;
        line << "InsertFileFlaw " << path.CStr() << " axes " << orient.axis[0] << orient.axis[1] << orient.axis[2]
             << " angles " << orient.angle[0] << "," << orient.angle[1] << " at " << orient.translation.x << ","
             << orient.translation.y << "," << orient.translation.z << " x " << orient.local_x_axis.x << ","
             << orient.local_x_axis.y << "," << orient.local_x_axis.z << " radii";
        for (const double r : params.radii) line << " " << r;
        line << " symmetry " << symmetry << " " << surface.CStr() << " " << surfaceType;
        calls.push_back(line.str());
    }
    // Each flaw is shown as x position, first axis code and first angle. A flaw at (-4, 0, 0) with
    // rotation_axes [6] and angle 45 reads "-4/5/45". The flaws themselves are only counted, and
    // the lists are read during the call, without keeping a pointer to a flaw.
    void InsertMultParamFlaw(const List<FlawGeometry*>& flaws, const List<FlawOrient>& orients, const List<int>& levels,
                             KCore::KELCoreStatusHandler*) override
    {
        std::ostringstream line;
        line << "InsertMultParamFlaw " << flaws.Count() << " flaws, at";
        for (const FlawOrient& o : orients) line << " " << o.translation.x << "/" << o.axis[0] << "/" << o.angle[0];
        line << ", levels";
        for (const int l : levels) line << " " << l;
        calls.push_back(line.str());
    }
    // The template is read from the flaw, where this operation expects it. Its values are turned
    // into text at once, because the flaw belongs to the command and need not outlive the call.
    void InsertParamFlaw(FlawGeometry& flaw, const FlawOrient&, int, KCore::KELCoreStatusHandler*) override
    {
        const TemplateParams& t = flaw.template_params;
        std::ostringstream line;
        line << "InsertParamFlaw radii";
        for (const double r : t.radii) line << " " << r;
        line << " rings " << t.num_rings << " circ " << t.num_circ << " aspect " << t.max_aspect << " ratio "
             << t.prog_ratio << " simple " << t.simp_int;
        calls.push_back(line.str());
    }
    // The lines stand in the order of the calls, so comparing the whole vector checks the number
    // of calls and their sequence as well as their contents.
    std::vector<std::string> calls;
};

// A statement run again with other templates (a notebook cell retried) is handed what it gives,
// whatever the statement before gave: a value given again is no value left out.
TEST(FlawInsertCommands, ARetriedStatementIsHandedTheTemplatesItGives)
{
    HandedCore core;
    const std::string penny = "InsertParamFlaw(flaw_type=CRACK, crack_type=ELLIPSE, flaw_params=[2.5, 1.5], ";
    // The four statements share their beginning and are played in one go, so they run on the same
    // command object. The third repeats the radius 0.3 of the second and uses the other spellings
    // temp_num_circ and temp_max_aspect. It leaves out the rings and the ratio, which must fall
    // back to 3 and 1 and not stay at 4 and 1.5.
    const std::string statements =
        penny + "temp_radius=0.5, num_circ=6, max_aspect_ratio=1, num_rings=4, progression_ratio=1.5)\n" + penny +
        "temp_radius=0.3, num_circ=6, max_aspect_ratio=1, num_rings=4, progression_ratio=1.5)\n" + penny +
        "temp_radius=0.3, temp_num_circ=6, temp_max_aspect=1, simple_ints_only=true)\n" + penny + "temp_radius=0.2)\n";
    QuietErrors errors;
    ASSERT_EQ(KelTest::PlayOnTestTable(core, statements), 0) << errors.text.str();
    // The defaults of the last: 3 rings, 8 elements round the front, aspect 2, ratio 1.
    const std::vector<std::string> want{
        "InsertParamFlaw radii 0.5 rings 4 circ 6 aspect 1 ratio 1.5 simple 0",
        "InsertParamFlaw radii 0.3 rings 4 circ 6 aspect 1 ratio 1.5 simple 0",
        "InsertParamFlaw radii 0.3 rings 3 circ 6 aspect 1 ratio 1 simple 1",
        "InsertParamFlaw radii 0.2 rings 3 circ 8 aspect 2 ratio 1 simple 0",
    };
    // The last line is the strictest: it gives only a radius, so the 6 elements, aspect 1 and
    // simple_ints_only of the statement before must all have gone.
    EXPECT_EQ(core.calls, want);
}

// Played one statement after another, the reset keeps a statement's lists and placement from
// reaching the next statement of the same command, which omits them.
TEST(FlawInsertCommands, AResetStatementLeavesNothingToTheNext)
{
    KelTest::InTempDir here("kel_kcl_flaw_reset");
    {
        std::ofstream out("penny.crk");
        KelTest::CentredPenny(1.5)->Write(out);
    }
    // The overridden insertions succeed without a model, so the statements run to the end with
    // status 0. The flaw file is still needed, because the command reads it itself to obtain its
    // template.
    HandedCore core;
    // Each command appears twice, first with rotations, placement and radii and then almost bare.
    // What the second statement hands over can therefore only come from defaults, from the file or
    // from values left behind.
    const std::string statements =
        "InsertFileFlaw(file_name='penny.crk', temp_radius=0.4, rotation_axes=[4, 2], rotation_mag=[30, 15], "
        "translation=[1, 2, 3], local_x_axis=[0, 1, 0], local_y_axis=[-1, 0, 0], symmetry_flag=true, "
        "symmetry_surf_name=SYM, symmetry_surf_type=SURF_SET)\n"
        "InsertFileFlaw(file_name='penny.crk')\n"
        "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE], flaw_params=[[1, 1], [1, 1]], "
        "translation=[[-4, 0, 0], [4, 0, 0]], rotation_axes=[[6], []], rotation_mag=[[45], []], "
        "refinement_level=[2, 3], temp_radius=0.25)\n"
        "InsertMultParamFlaw(flaw_type=[CRACK, CRACK], crack_type=[ELLIPSE, ELLIPSE], flaw_params=[[1, 1], [1, 1]])\n";
    QuietErrors errors;
    ASSERT_EQ(KelTest::PlayOnTestTable(core, statements), 0) << errors.text.str();
    const std::vector<std::string> want{
        "InsertFileFlaw penny.crk axes 312 angles 30,15 at 1,2,3 x 0,1,0 radii 0.4 symmetry 1 SYM 1",
        // No radius given: the file's own, a quarter of the penny's 1.5.
        "InsertFileFlaw penny.crk axes 012 angles 0,0 at 0,0,0 x 1,0,0 radii 0.375 symmetry 0  1",
        "InsertMultParamFlaw 2 flaws, at -4/5/45 4/0/0, levels 2 3",
        "InsertMultParamFlaw 2 flaws, at 0/0/0 0/0/0, levels 1 1",
    };
    // In the bare InsertFileFlaw the codes are back at 012 with zero angles, and the doubled space
    // after "symmetry 0" is the empty surface name. In the bare InsertMultParamFlaw both flaws sit
    // at the origin with level 1, though the statement before had levels 2 and 3.
    EXPECT_EQ(core.calls, want);
}

// The placement group against its rules.
TEST(FlawInsertMixin, Placement)
{
    auto core = KelTest::DemoBlockCore();
    int someNode = 0;
    Vec3D itsPosition;
    // Any node of the block serves, so the loop takes the first one the container offers and
    // stops. Its number and position are remembered to check the anchoring by node.
    for (auto it = core->CurrentModel()->nodes.Begin(); it.Valid(); it.Next()) {
        someNode = it.Key();
        itsPosition = it.Value().position;
        break;
    }
    struct Case {
        const char* name;
        std::vector<int> axes;
        std::vector<double> mags;
        // A value of -1 means that the parameter is left out of the call, not that -1 is passed as
        // a node number.
        int refNode, anchorNode;
        const char* surfaceType;
        // A script axis number becomes a code one lower, so {4, 6} gives 3 and 5, and an unused
        // slot keeps its own index, here 2. Axis 0 names no axis: the slot keeps its index 0, yet
        // its angle of 10 is still stored.
        int codes[3];
        double angles[3];
        bool atNode;
        int surfaceSet;
    };
    const Case cases[] = {
        {"global Y then global Z", {4, 6}, {30, 45}, -1, -1, "SURF_SET", {3, 5, 2}, {30, 45, 0}, false, 1},
        {"axis 0 is no axis", {0}, {10}, -1, -1, "surf_set", {0, 1, 2}, {10, 0, 0}, false, 0},
        {"ref_node alone anchors", {}, {}, someNode, -1, "NODE_SET", {0, 1, 2}, {0, 0, 0}, true, 0},
        {"anchor_node after ref_node", {}, {}, 999999, someNode, "NODE_SET", {0, 1, 2}, {0, 0, 0}, true, 0},
        {"no parameters", {}, {}, -1, -1, "NODE_SET", {0, 1, 2}, {0, 0, 0}, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PCmdInsertParamFlaw command(core.get(), nullptr);
        auto join = [](const auto& values) {
            std::ostringstream text;
            for (std::size_t i = 0; i < values.size(); ++i) text << (i ? "," : "") << values[i];
            return String(text.str().c_str());
        };
        List<String> names{"symmetry_flag", "symmetry_surf_type", "translation"};
        // A translation is given in each case. Where a node anchors the flaw, the result must be
        // the node's position and not (1, 2, 3), which shows that the node takes precedence. When
        // both node parameters are given, anchor_node decides and the number 999999 in ref_node
        // has no effect.
        List<String> texts{"true", c.surfaceType, "1,2,3"};
        const auto give = [&](const char* name, const String& text) {
            names.Append(name);
            texts.Append(text);
        };
        // An empty list is left out of the call altogether, so that these cases test an omitted
        // parameter and not an empty text.
        if (!c.axes.empty()) give("rotation_axes", join(c.axes));
        if (!c.mags.empty()) give("rotation_mag", join(c.mags));
        if (c.refNode != -1) give("ref_node", String(std::to_string(c.refNode).c_str()));
        if (c.anchorNode != -1) give("anchor_node", String(std::to_string(c.anchorNode).c_str()));
        KclPlayback::ConvertValues(names, texts, command.descriptors, command.bindings);
        // The core is passed in because an anchored flaw takes its position from a node of the
        // core's current model. The exact comparisons below are possible since the positions and
        // angles are passed on without arithmetic.
        const FlawOrient o = command.GetOrient(core.get());
        for (int k = 0; k < 3; ++k) {
            EXPECT_EQ(o.axis[k], c.codes[k]) << k;
            EXPECT_EQ(o.angle[k], c.angles[k]) << k;
        }
        const Vec3D expected = c.atNode ? itsPosition : Vec3D(1, 2, 3);
        EXPECT_EQ(o.translation.x, expected.x);
        EXPECT_EQ(o.translation.y, expected.y);
        EXPECT_EQ(o.translation.z, expected.z);
        // The word is matched exactly: SURF_SET gives 1, while surf_set in small letters gives 0
        // like NODE_SET.
        EXPECT_EQ(command.Options().symmetry_surface_type, c.surfaceSet);
    }
}

// The template group against its rules, one statement after another on one command.
TEST(TemplateParamsMixin, ApplyRules)
{
    KCore::KELCore core;
    PCmdInsertParamFlaw command(&core, nullptr);
    // The same command is used throughout, so its record carries over from one call to the next,
    // and the order of the steps below matters. The record is returned as a copy, which a later
    // call does not change. The growth flag is passed on to Apply.
    const auto apply = [&](List<String> names, List<String> texts, bool growth) {
        KclPlayback::ConvertValues(names, texts, command.descriptors, command.bindings);
        command.TemplateParamsMixin::Apply(growth);
        return command.record;
    };
    // When both spellings are given, temp_radius wins over radius, and the list holds one entry,
    // not both.
    TemplateParams r = apply({"radius", "temp_radius"}, {"0.5", "0.25"}, false);
    EXPECT_EQ(Values(r.radii), std::vector<double>{0.25});
    r = apply({"radius_type"}, {"RELATIVE"}, false);
    EXPECT_EQ(r.radius_type, TemplateParams::RELATIVE);
    EXPECT_EQ(Values(r.radii), std::vector<double>{0.25});  // an omitted list keeps the radii
    r = apply({}, {}, false);
    EXPECT_EQ(r.radius_type, TemplateParams::RELATIVE);  // ABSOLUTE by default changes nothing
    r = apply({"temp_prog_ratio"}, {"1.5"}, false);
    EXPECT_EQ(r.prog_ratio, 1.5);
    r = apply({"front_elem_type", "model_output_type"}, {"TET", "NONE"}, false);
    EXPECT_EQ(r.front_elem_type, TemplateParams::TET);
    // Choosing TET for the front also switches on tetrahedral elements for the template, although
    // tet_elements is not among the given names. The word NONE for the output type stands for
    // WITH_TEMPLATE.
    EXPECT_TRUE(r.tet_elems);
    EXPECT_EQ(r.model_output_type, TemplateParams::WITH_TEMPLATE);
    // In a growth call with templates on, a radius of -1 is replaced by 75. The next step gives
    // the same -1 with do_template=false and finds it unchanged, so the replacement depends on the
    // templates being used.
    r = apply({"temp_radii", "model_output_type"}, {"-1", "TEMPLATE_ONLY"}, true);
    EXPECT_EQ(Values(r.radii), std::vector<double>{75.0});
    EXPECT_EQ(r.model_output_type, TemplateParams::TEMPLATE_ONLY);
    r = apply({"temp_radii", "do_template"}, {"-1", "false"}, true);
    EXPECT_EQ(Values(r.radii), std::vector<double>{-1.0});
    // The words are matched in full and with their case: tet, wedge and absolute are refused, as
    // are the beginning NRING of a longer word and an empty text that is given explicitly.
    const struct {
        const char* name;
        const char* word;
    } unknown[] = {{"front_elem_type", "tet"}, {"front_elem_type", "wedge"}, {"radius_type", ""},
                   {"temp_radius_type", "absolute"}, {"notch_temp_param_type", "NRING"}};
    for (const auto& u : unknown) {
        // The conversion stands outside the expected exception, since it only stores the text; the
        // word is looked up when Apply runs. Each conversion names one parameter and sets the
        // others back to their defaults, so the bad word of the previous round cannot cause the
        // exception of this one.
        KclPlayback::ConvertValues({u.name}, {u.word}, command.descriptors, command.bindings);
        EXPECT_THROW(command.TemplateParamsMixin::Apply(false), TemplateParams::FormatException) << u.name << u.word;
    }
}

}  // namespace
