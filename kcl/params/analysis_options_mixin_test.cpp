// The analysis option parameters played through the parser and the binding into a small command
// of their own, then written into a fresh option record of the code: the by-hand values are the
// keyword tables' and the rules' (flags in order, templates over flags, contour-integral bits,
// the command's parts, the SIERRA bit set, the pair kinds and fillers); the round trips take
// records off their defaults through the code's session recording and back, field by field.
#include "kcl/params/analysis_options_mixin.hpp"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "core/app/kel_core.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/wrappers/ansys_wrapper.hpp"
#include "core/wrappers/nastran_wrapper.hpp"
#include "core/wrappers/sierra_wrapper.hpp"
#include "kcl/params/contact_options.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/language/kcl_support.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/settings.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/log_capture.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"
#include "translators/results/analysis_command_lines.hpp"

namespace {

using KTools::List;
using KTools::String;
using CommandTable = KTools::Dict<String, std::unique_ptr<KclCommand>>;

// Spells out the code-to-class pairing that Apply needs: Apply writes into the record as the class
// of its code, so the two must agree. The pairing is written here and not taken from
// AnOptRecordFor, so these tests don't exercise that function. A new code needs a case here, or
// its statements would run on a plain record and the cast in Applied would come back null for its
// own class.
std::unique_ptr<AnalysisOptions> FreshRecord(int code)
{
    switch (code) {
    case kAnOptAbaqus: return std::make_unique<AbaqusOutOptions>();
    case kAnOptAnsys: return std::make_unique<AnsysOutOptions>();
    case kAnOptNastran: return std::make_unique<NastranOutOptions>();
    case kAnOptSierra: return std::make_unique<SierraOutOptions>();
    case kAnOptOxbolt: return std::make_unique<OxboltOutOptions>();
    // Numbers without a record class of their own land here. The echo test plays code 64 this way
    // and still expects the shared lines.
    default: return std::make_unique<AnalysisOptions>();
    }
}

// RunAnalysis as far as these parameters go: a fresh record of the code per statement, the
// group's Apply into it, the record kept for the test.
class OptsCommand : public KclCommand {
public:
    // The order of the calls matters. AddParams puts the descriptors on the command, BindParams
    // ties those same names to fields of `group`, and IndexParameters comes last so that the name
    // lookup covers what was added. `group` is a member, so the bound fields live as long as the
    // command does.
    OptsCommand(int analysisCode, KCore::KELCore& owner, bool withFrontElemType = true)
        : KclCommand("RunAnalysis", nullptr), group(withFrontElemType), code(analysisCode), core(owner)
    {
        group.AddParams(*this);
        group.BindParams(*this);
        IndexParameters();
    }
    // Runs once per played statement. The record is replaced on each run, so after several
    // statements the test sees the last one's record, while `runs` tells how many got through. A
    // statement refused at one of its parameters doesn't get here and leaves `record` null.
    void Execute() override
    {
        // The engine echoes only into an open log; the echo of every run is kept here.
        echo.str("");
        // The echo is taken before Apply, so its text is there even when Apply throws.
        group.Echo(code, echo);
        record = FreshRecord(code);
        group.Apply(code, *record, core);
        // Counted after Apply returns, so a statement that Apply refuses doesn't add to `runs`.
        ++runs;
    }
    void Echo(std::ostream& out) override { group.Echo(code, out); }
    // Clear empties the lists and leaves the scalars alone; the scalars go back to their defaults
    // when the playback writes the default of a parameter that the next statement doesn't give.
    void Reset() override { group.Clear(); }

    AnOptParamMixin group;
    int code;
    // A reference, not a copy: the core must outlive the command. The tests declare the core or
    // its Fixture before the command pointer, so the command is destroyed first.
    KCore::KELCore& core;
    // Null until the first Execute; after that it holds the record of the latest statement, which
    // may be partly filled if Apply threw.
    std::unique_ptr<AnalysisOptions> record;
    std::ostringstream echo;
    int runs = 0;
};

// Diverts std::cerr into a string for as long as the object lives, so that the error box of a
// refused statement can be compared. The destructor puts the old buffer back also when an
// exception passes through; otherwise std::cerr would go on writing into a destroyed stream.
class CapturedErrors {
public:
    // `text` is declared before `err_` and is therefore already built when this initialiser hands
    // out its buffer. Swapping the two members would use the stream before its construction.
    CapturedErrors() : err_(std::cerr.rdbuf(text.rdbuf())) {}
    ~CapturedErrors() { std::cerr.rdbuf(err_); }
    // Two copies would both restore the stream, and the first to go would end the capture under
    // the other one.
    CapturedErrors(const CapturedErrors&) = delete;
    CapturedErrors& operator=(const CapturedErrors&) = delete;
    std::ostringstream text;

private:
    std::streambuf* err_;
};

// A core whose template parameters are off, so that the flags decide the element settings.
struct Fixture {
    Fixture()
    {
        // The parameters are taken, changed and set again, because a default TemplateParams has
        // use_templates on. Without this step the templates would overrule flags such as BRICK or
        // MID_SIDE, and tests of the flags would see template values.
        TemplateParams off = core.GetTemplateParams();
        off.use_templates = false;
        core.SetTemplateDefaults(off);
    }
    KCore::KELCore core;
};

// Plays `text` on a RunAnalysis of `code` over `core`: the status it stopped with (0 when it
// ran to its end), the command afterwards in `out`, the error box in `box`.
int Play(KCore::KELCore& core, int code, const std::string& text, std::unique_ptr<OptsCommand>& out,
         std::string* box = nullptr, bool withFrontElemType = true)
{
    // The table owns the command while the engine runs; engine, log and core are tied together by
    // plain pointers, so all three have to stay alive until Run is over.
    CommandTable table;
    table.FindOrInsert("RunAnalysis") = std::make_unique<OptsCommand>(code, core, withFrontElemType);
    // This stream is never opened, so the engine writes no echo into it. OptsCommand keeps its own
    // echo text instead.
    std::ofstream closedLog;
    int status = 0;
    {
        // The inner block ends the capture before the function returns, so failure messages
        // printed later reach the real std::cerr again.
        CapturedErrors errors;
        KclPlayback engine(&table, &closedLog, &core);
        std::istringstream in(text);
        // For the length of this scope a fatal stop of the playback arrives as KclPlaybackStopped,
        // which is caught below and carries the status. The tests meet 3 for a parameter error and
        // 5 for a refused deletion entry.
        const KclFatalHandlerScope stopHere(&KclStopPlayback);
        try {
            // A run that returns false without a fatal stop gives -1, which keeps it apart from
            // success and from the statuses carried by the exception.
            status = engine.Run(in, "record.kcl") ? 0 : -1;
        } catch (const KclPlaybackStopped& stopped) {
            status = stopped.status;
        }
        // Read after the try block so that both ways out deliver their text, and still inside the
        // capture, whose string ends with the block.
        if (box != nullptr) *box = errors.text.str();
    }
    // Takes the command out of the table, which would otherwise destroy it on return together with
    // the record the test wants to inspect. The cast holds because the entry was filled with an
    // OptsCommand at the top of this function.
    out.reset(static_cast<OptsCommand*>(table.Lookup("RunAnalysis")->release()));
    return status;
}

// The record of one statement that must run.
template <class R>
R Applied(KCore::KELCore& core, int code, const std::string& statement)
{
    // The command lives only in this function, so the record is returned by value. With a base
    // class as R, as in the flag tests on OXBOLT, the copy keeps just the base part.
    std::unique_ptr<OptsCommand> command;
    std::string box;
    const int status = Play(core, code, statement + "\n", command, &box);
    // A failed statement is reported here with its text and the error box; the function still
    // returns, so the caller's own checks run on.
    EXPECT_EQ(status, 0) << statement << "\n" << box;
    // A statement stopped before Execute leaves no record. The default R keeps the caller from
    // following a null pointer; the failure has already been noted above.
    if (!command || !command->record) return R();
    // Null when R is not the class FreshRecord made for `code` or a base of it, which means that
    // the test asked for the wrong type.
    auto* record = dynamic_cast<R*>(command->record.get());
    EXPECT_NE(record, nullptr);
    return record ? *record : R();
}

// ----- Descriptors and bindings -----

TEST(AnOptParamMixin, EveryNameOnceWithABindingAndFrontElemTypeOnlyWhenAsked)
{
    // Both settings go through the same checks, so a name that is registered but not bound shows
    // up whether or not the group brings "front_elem_type".
    for (const bool withFront : {true, false}) {
        KCore::KELCore core;
        OptsCommand command(kAnOptAbaqus, core, withFront);
        KTools::Dict<String, int> seen;
        for (const KclParamDesc& d : command.descriptors) {
            // Looked up before it is entered: a hit means an earlier descriptor had the same name,
            // and the index could then point to just one of them.
            EXPECT_EQ(seen.Lookup(d.name), nullptr) << "twice: " << d.name.CStr();
            seen.FindOrInsert(d.name) = 1;
            const KclBinding* b = command.bindings.Lookup(d.name);
            // An ASSERT, since the next line reads through the pointer.
            ASSERT_NE(b, nullptr) << d.name.CStr();
            // The binding's kind has to suit the storage the descriptor announces; a mismatch
            // would have the playback write one type into a field of another.
            EXPECT_TRUE(KclBindingServes(b->kind, d.storage)) << d.name.CStr();
            // No parameter of the group is required, which is why a bare "RunAnalysis()" is a
            // valid statement throughout these tests.
            EXPECT_FALSE(d.required) << d.name.CStr();
        }
        // Descriptor and binding must come and go together. With `withFrontElemType` false both
        // are missing, which leaves the name free for another group of the same command.
        EXPECT_EQ(seen.Lookup("front_elem_type") != nullptr, withFront);
        EXPECT_EQ(command.bindings.Lookup("front_elem_type") != nullptr, withFront);
    }
}

// Checks the value types on the descriptors without playing anything, then plays an empty
// statement to see the defaults. The sample covers each shape of value in use: words, quoted text,
// numbers, booleans, and lists of these up to lists of lists.
TEST(AnOptParamMixin, ValueTypesAndDefaultsOfTheTables)
{
    struct Case {
        const char* name;
        KclValueType type;
    };
    const Case cases[] = {
        {"flags", kKclStringList},           {"merge_tol", kKclNumber},
        {"connection_type", kKclString},     {"command", kKclSingleQuotedString},
        {"global_model", kKclSingleQuotedString}, {"contact_masters", kKclStringListList},
        {"constraint_slaves", kKclStringListList}, {"contact_small_sliding", kKclBoolList},
        {"contact_friction", kKclNumberList}, {"crack_contact_nlgeom", kKclBool},
        {"locglob_constraint_pos_tol", kKclNumber}, {"constraint_main_surf_id", kKclNumberList},
        {"initial_strain_xyz", kKclSingleQuotedString}, {"contact_connection", kKclStringList},
    };
    KCore::KELCore core;
    OptsCommand command(kAnOptAbaqus, core);
    for (const Case& c : cases) {
        // The index gives a name's position in `descriptors`, not the descriptor itself, hence the
        // second step through `*at` below.
        const int* at = command.index.Lookup(c.name);
        ASSERT_NE(at, nullptr) << c.name;
        EXPECT_EQ(command.descriptors[*at].type, c.type) << c.name;
    }
    // Names a family leaves out are not parameters: no crack-face "as_target", no global-local
    // "nlgeom", no per-pair "nlgeom".
    for (const char* absent : {"crack_contact_as_target", "locglob_contact_nlgeom", "contact_nlgeom",
                               "locglob_contact_add_front_nodes", "nastran_friction"})
        EXPECT_EQ(command.index.Lookup(absent), nullptr) << absent;

    // The defaults the playback writes for a statement that gives nothing.
    std::unique_ptr<OptsCommand> played;
    ASSERT_EQ(Play(core, kAnOptAbaqus, "RunAnalysis()\n", played), 0);
    // These are the fields as the playback left them after the statement, so the values come from
    // the parameter defaults and not from a record class.
    const AnOptParamMixin& g = played->group;
    // Minus one here, and in the two surf_behavior values and posTol below, is what a statement
    // that doesn't give the parameter leaves in the field.
    EXPECT_EQ(g.mergeTol, -1.0);
    EXPECT_TRUE(g.connectionType == "MERGE");
    EXPECT_TRUE(g.solverType == "DEFAULT");
    EXPECT_TRUE(g.initialStrainXyzFormat == "3E23.14");
    EXPECT_TRUE(g.initialStrainFormat == "6E23.14");
    EXPECT_EQ(g.mpiLib, 3);
    EXPECT_EQ(g.numProcs, 1);
    EXPECT_TRUE(g.globalIsMaster);
    EXPECT_TRUE(g.delAnalFiles);
    EXPECT_EQ(g.locglobContact.surfBehavior, -1);
    EXPECT_EQ(g.crackContact.surfBehavior, -1);
    EXPECT_EQ(g.locglobConstraint.posTol, -1.0);
}

// ----- Echo -----

TEST(AnOptParamMixin, EchoOfAnEmptyStatementIsThreeLines)
{
    KCore::KELCore core;
    std::unique_ptr<OptsCommand> c;
    ASSERT_EQ(Play(core, kAnOptAbaqus, "RunAnalysis()\n", c), 0);
    // Just these three lines are unconditional. The trailing blank after "command            : "
    // belongs to the label and stays although the value is empty, and -1 is printed without
    // decimals.
    EXPECT_EQ(c->echo.str(),
              "    flags              : []\n"
              "    merge_tol          : -1\n"
              "    command            : \n");
}

TEST(AnOptParamMixin, EchoLinesFollowTheirSwitches)
{
    // One row plays one statement and looks for a line that must appear, a piece of text that must
    // not, or both. An empty string switches off that half of the check.
    struct Case {
        int code;
        const char* statement;
        const char* shown;     // a line that must be there ("" for none)
        const char* notShown;  // a label that must not ("" for none)
    };
    // The rows pair a switch with its effect. For ANSYS the locglob_contact_ lines show with
    // CONTACT and vanish with MERGE, and usercmd shows with add_usercmd=true and vanishes with
    // false. SIERRA prints the global model but no locglob_ line, even for CONTACT. A small
    // tolerance stays in plain decimals: 0.000125.
    const Case cases[] = {
        {kAnOptAbaqus, "RunAnalysis(global_model='g.inp', connection_type=CONTACT, locglob_contact_friction=0.3)",
         "    locglob_contact_friction       : 0.3\n", ""},
        {kAnOptAbaqus, "RunAnalysis(contact_masters=[[a,b],[c]], contact_slaves=[[d],[e]])",
         "    contact_masters               : [[a,b],[c]]\n", ""},
        {kAnOptAnsys, "RunAnalysis(global_model='g.cdb', connection_type=CONTACT)",
         "    locglob_contact_keyopt_12      : 0\n", ""},
        {kAnOptAnsys, "RunAnalysis(global_model='g.cdb', connection_type=MERGE)", "", "locglob_contact_"},
        {kAnOptAnsys, "RunAnalysis(add_usercmd=false, usercmd=\"/solu\")", "", "usercmd"},
        {kAnOptAnsys, "RunAnalysis(add_usercmd=true, usercmd=\"/solu\")", "    usercmd            : /solu\n", ""},
        {kAnOptNastran, "RunAnalysis(crack_face_contact=true, crack_contact_bctset_id=7)",
         "    crack_contact_BCTSetId       : 7\n", ""},
        {kAnOptSierra, "RunAnalysis(global_model='g.i', connection_type=CONTACT)", "    global_model       : g.i\n",
         "locglob_"},
        {kAnOptAbaqus, "RunAnalysis(merge_tol=0.000125)", "    merge_tol          : 0.000125\n", ""},
    };
    for (const Case& c : cases) {
        // A new core per row, so no option copy or template setting from one statement reaches the
        // next.
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        ASSERT_EQ(Play(f.core, c.code, std::string(c.statement) + "\n", command, &box), 0) << c.statement << box;
        const std::string echo = command->echo.str();
        // Searching for an empty string would succeed at position 0 and prove nothing, so empty
        // entries are skipped; for `notShown` below it would even fail every time.
        if (*c.shown) {
            EXPECT_NE(echo.find(c.shown), std::string::npos) << c.statement << "\n" << echo;
        }
        if (*c.notShown) {
            EXPECT_EQ(echo.find(c.notShown), std::string::npos) << c.statement << "\n" << echo;
        }
    }
    // Fifteen global-local lines for an ANSYS contact connection.
    Fixture f;
    std::unique_ptr<OptsCommand> command;
    ASSERT_EQ(Play(f.core, kAnOptAnsys, "RunAnalysis(global_model='g.cdb', connection_type=CONTACT)\n", command), 0);
    const std::string echo = command->echo.str();
    int lines = 0;
    // Counts the lines by their common beginning and moves on one character after each hit. The
    // four leading blanks tie a hit to the start of a label, so a value that contains the name
    // isn't counted.
    for (std::size_t at = echo.find("    locglob_contact_"); at != std::string::npos;
         at = echo.find("    locglob_contact_", at + 1))
        ++lines;
    EXPECT_EQ(lines, 15);
    // The user command is applied although the echo leaves it out.
    const auto ansys = Applied<AnsysOutOptions>(f.core, kAnOptAnsys, "RunAnalysis(usercmd=\"/solu\")");
    // The statement gives usercmd and not add_usercmd, and the record still has its switch on.
    EXPECT_TRUE(ansys.add_usercmd);
    EXPECT_TRUE(ansys.usercmd == "/solu");
}

// The labels of an echo, line by line: each line's text up to and including its " : ".
std::vector<std::string> EchoLabels(const std::string& echo)
{
    // Cuts "    merge_tol          : -1" to "    merge_tol          : ", so the order and padding
    // of the labels can be compared without the values. The first " : " counts, so one inside a
    // value does no harm.
    std::vector<std::string> labels;
    std::istringstream in(echo);
    for (std::string line; std::getline(in, line);) {
        const std::size_t at = line.find(" : ");
        // The 3 is the length of " : ". A line without the separator is kept whole and then fails
        // the comparison visibly instead of being dropped.
        labels.push_back(at == std::string::npos ? line : line.substr(0, at + 3));
    }
    return labels;
}

std::vector<std::string> Joined(std::initializer_list<std::vector<std::string>> parts)
{
    // Appends the parts in the order given, which is the order the echo must have. A part may be a
    // named list or a braced one written on the spot.
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST(AnOptParamMixin, EveryEchoLineOfEveryCodeInItsOrder)
{
    // The labels as the command's documentation gives them, blanks included.
    const std::vector<std::string> common = {
        "    flags              : ", "    merge_tol          : ", "    connection_type    : ",
        "    executable         : ", "    command            : ", "    python_exe      : ",
        "    python_script      : ", "    global_model       : ", "    merge_surf_labels  : ",
        "    global_surf_labels : ", "    global_is_master   : "};
    // Labels are the echo's own text and need not match the keyword: contact_small_sliding, for
    // one, is printed as contact_smal_sliding. Changing a label, or just its padding, changes the
    // echo and fails here.
    const std::vector<std::string> abaqusContact = {
        "    locglob_contact_type           : ", "    locglob_contact_surf_interact  : ",
        "    locglob_contact_surf_behavior  : ", "    locglob_contact_friction       : ",
        "    locglob_contact_smal_sliding   : ", "    locglob_contact_tied           : ",
        "    locglob_contact_adjust         : "};
    // Takes the place of the contact block when the connection is CONSTRAIN; one echo holds one of
    // the two and not both.
    const std::vector<std::string> abaqusConstrain = {"    locglob_constraint_adjust     : ",
                                                      "    locglob_constraint_pos_tol    : "};
    // Crack-face contact first, then the contact pairs, then the constraint pairs. This part is
    // the same for both kinds of connection, so it is joined after either block.
    const std::vector<std::string> abaqusRest = {
        "    crack_contact_type            : ", "    crack_contact_surf_interact   : ",
        "    crack_contact_surf_behavior   : ", "    crack_contact_friction        : ",
        "    crack_contact_smal_sliding    : ", "    crack_contact_tied            : ",
        "    crack_contact_adjust          : ", "    crack_contact_nlgeom          : ",
        "    crack_contact_include_front   : ", "    crack_contact_include_normals : ",
        "    contact_masters               : ", "    contact_slaves                : ",
        "    contact_connection            : ", "    contact_surf_interact         : ",
        "    contact_surf_behavior         : ", "    contact_friction              : ",
        "    contact_smal_sliding          : ", "    contact_tied                  : ",
        "    contact_adjust                : ", "    constraint_masters            : ",
        "    constraint_slaves             : ", "    constraint_adjust             : ",
        "    constraint_pos_tol            : "};
    // Follows the shared lines and comes before the connection's own block. The lines for mpi_lib,
    // the job name and usercmd depend on the switches that the statement below turns on.
    const std::vector<std::string> ansysGeneral = {
        "    contour_integral_types        : ", "    connection_modify  : ", "    license            : ",
        "    mpi_lib            : ", "    set_jobname        : ", "    jobname            : ",
        "    usercmd            : ", "    drop_all_constraints : "};
    // Fifteen labels, the same number that the echo test above counts for a contact connection.
    const std::vector<std::string> ansysContact = {
        "    locglob_contact_symmetric_pair : ", "    locglob_contact_as_target      : ",
        "    locglob_contact_mat_id         : ", "    locglob_contact_mu             : ",
        "    locglob_contact_real_id        : ", "    locglob_contact_real_mod_3     : ",
        "    locglob_contact_real_mod_4     : ", "    locglob_contact_et170_id       : ",
        "    locglob_contact_et174_id       : ", "    locglob_contact_keyopt_2       : ",
        "    locglob_contact_keyopt_5       : ", "    locglob_contact_keyopt_8       : ",
        "    locglob_contact_keyopt_9       : ", "    locglob_contact_keyopt_10      : ",
        "    locglob_contact_keyopt_12      : "};
    const std::vector<std::string> ansysConstrain = {
        "    locglob_constraint_dofx     : ", "    locglob_constraint_dofy     : ",
        "    locglob_constraint_dofz     : ", "    locglob_constraint_tol      : ",
        "    locglob_constraint_mov_tol  : "};
    // The padding changes within the block: the two surface lists of the contact pairs are padded
    // wider than the per-pair values that follow them. The strings carry those widths exactly.
    const std::vector<std::string> ansysRest = {
        "    crack_contact_symmetric_pair  : ", "    crack_contact_add_front_nodes : ",
        "    crack_contact_mat_id          : ", "    crack_contact_mu              : ",
        "    crack_contact_real_id         : ", "    crack_contact_real_mod_3      : ",
        "    crack_contact_real_mod_4      : ", "    crack_contact_et170_id        : ",
        "    crack_contact_et174_id        : ", "    crack_contact_keyopt_2        : ",
        "    crack_contact_keyopt_5        : ", "    crack_contact_keyopt_8        : ",
        "    crack_contact_keyopt_9        : ", "    crack_contact_keyopt_10       : ",
        "    crack_contact_keyopt_12       : ", "    contact_masters               : ",
        "    contact_slaves                : ", "    contact_symmetric_pair : ",
        "    contact_as_target      : ", "    contact_mat_id         : ",
        "    contact_mu             : ", "    contact_real_id        : ",
        "    contact_real_mod_3     : ", "    contact_real_mod_4     : ",
        "    contact_et170_id       : ", "    contact_et174_id       : ",
        "    contact_keyopt_2       : ", "    contact_keyopt_5       : ",
        "    contact_keyopt_8       : ", "    contact_keyopt_9       : ",
        "    contact_keyopt_10      : ", "    contact_keyopt_12      : ",
        "    constraint_masters     : ", "    constraint_slaves      : ",
        "    constraint_dofx        : ", "    constraint_dofy        : ",
        "    constraint_dofz        : ", "    constraint_tol         : ",
        "    constraint_mov_tol     : ", "    initial_strain_xyz        : ",
        "    initial_strain_strain     : ", "    initial_strain_xyz_format : ",
        "    initial_strain_format     : "};
    // "geomcheck_off" opens both NASTRAN connection lists. A case joins one of the two, so the
    // line is expected once, before the connection's values.
    const std::vector<std::string> nastranContact = {
        "    geomcheck_off          : ", "    locglob_contact_bctset_id     : ",
        "    locglob_contact_friction      : ", "    locglob_contact_min_dist      : ",
        "    locglob_contact_max_dist      : ", "    locglob_contact_offset        : "};
    const std::vector<std::string> nastranConstrain = {
        "    geomcheck_off          : ", "    locglob_constraint_bgset_id     : ",
        "    locglob_constraint_search_dist  : ", "    locglob_constraint_ext_factor   : "};
    // The crack-face labels are spelled otherwise than the keywords: crack_contact_bctset_id
    // appears as crack_contact_BCTSetId, and the friction as crack_contact_BCTSetFric.
    const std::vector<std::string> nastranRest = {
        "    crack_contact_BCTSetId       : ", "    crack_contact_BCTSetFric     : ",
        "    crack_contact_BCTSetMinD     : ", "    crack_contact_BCTSetMaxD     : ",
        "    crack_contact_BCOffset       : ", "    contact_masters              : ",
        "    contact_slaves               : ", "    contact_bctset_id            : ",
        "    contact_friction             : ", "    contact_min_dist             : ",
        "    contact_max_dist             : ", "    contact_offset               : ",
        "    constraint_masters           : ", "    constraint_slaves            : ",
        "    constraint_bgset_id          : ", "    constraint_search_dist       : ",
        "    constraint_ext_factor        : "};
    // Every switch of the echo on, with the connection given last.
    const std::string everything =
        "RunAnalysis(global_model='g', executable='x', python_exe='p', python_script='s', "
        "crack_face_contact=true, contact_masters=[[a]], contact_slaves=[[b]], constraint_masters=[[c]], "
        "constraint_slaves=[[d]], contour_integral_types=[J], connection_modify=remove_midside, license=lic, "
        "use_mpi=true, set_jobname=2, jobname=job, add_usercmd=true, usercmd=u, drop_all_constraints=true, "
        "initial_strain_xyz='a.xyz', initial_strain_strain='a.eps', geomcheck_off=true, connection_type=";
    struct Case {
        int code;
        const char* connection;
        std::vector<std::string> labels;
    };
    // SIERRA, OXBOLT and the number 64, which has no record class here, echo the eleven shared
    // lines and nothing more, although the statement gives values for all families. The connection
    // varies so that both of its blocks are met for the three codes that have them.
    const Case cases[] = {
        {kAnOptAbaqus, "CONTACT", Joined({common, {"    contour_integral_types        : "}, abaqusContact, abaqusRest})},
        {kAnOptAbaqus, "CONSTRAIN",
         Joined({common, {"    contour_integral_types        : "}, abaqusConstrain, abaqusRest})},
        {kAnOptAnsys, "CONTACT", Joined({common, ansysGeneral, ansysContact, ansysRest})},
        {kAnOptAnsys, "CONSTRAIN", Joined({common, ansysGeneral, ansysConstrain, ansysRest})},
        {kAnOptNastran, "CONTACT", Joined({common, nastranContact, nastranRest})},
        {kAnOptNastran, "CONSTRAIN", Joined({common, nastranConstrain, nastranRest})},
        {kAnOptSierra, "CONTACT", common},
        {kAnOptOxbolt, "CONSTRAIN", common},
        {64, "MERGE", common},
    };
    for (const Case& c : cases) {
        // The statement text ends in "connection_type=", so the word and the closing bracket
        // complete it.
        const std::string statement = everything + c.connection + ")\n";
        SCOPED_TRACE(std::to_string(c.code) + " " + c.connection);
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        ASSERT_EQ(Play(f.core, c.code, statement, command, &box), 0) << box;
        // Whole lists are compared, so a missing line, an extra one, a changed blank and a changed
        // order all fail.
        EXPECT_EQ(EchoLabels(command->echo.str()), c.labels) << command->echo.str();
    }
}

// Plays two statements on one command object. The second gives nothing, so whatever it shows in a
// list would be left over from the first.
TEST(AnOptParamMixin, AListGivenOnceIsEmptyInTheNextStatement)
{
    Fixture f;
    std::unique_ptr<OptsCommand> c;
    ASSERT_EQ(Play(f.core, kAnOptNastran,
                   "RunAnalysis(contour_integral_types=[J], contact_min_dist=[0.5], contact_masters=[[a]], "
                   "contact_slaves=[[b]], flags=[LOCAL_OUTPUT])\n"
                   "RunAnalysis()\n",
                   c),
              0);
    // Shows that both statements got through Apply; without it, empty lists could also mean that
    // the second one never ran.
    EXPECT_EQ(c->runs, 2);
    const AnOptParamMixin& g = c->group;
    EXPECT_EQ(g.contourIntegralTypes.Count(), 0);
    EXPECT_EQ(g.contact.minDist.Count(), 0);
    EXPECT_EQ(g.contactMasters.Count(), 0);
    EXPECT_EQ(g.flags.Count(), 0);
    // This is the second statement's record. Besides the group's lists, what Apply derives from
    // them must be back to the start: no pairs, and the output type of a new record although
    // LOCAL_OUTPUT was given before.
    auto* nastran = dynamic_cast<NastranOutOptions*>(c->record.get());
    ASSERT_NE(nastran, nullptr);
    EXPECT_EQ(nastran->contact_kinds.Count(), 0);
    EXPECT_EQ(nastran->output_type, NastranOutOptions().output_type);
}

// ----- Applying the options -----

TEST(AnOptParamMixinApply, FlagsInOrderTheLaterWinning)
{
    // The expected shape is a number: 0 for wedges, 1 for bricks, 2 for tetrahedra.
    struct Case {
        const char* flags;
        int shape;
        bool quarterPoint;
        bool tractions;
        bool contact;
        bool fileOnly;
    };
    // Flags are taken from left to right: [BRICK,WEDGE] ends at 0 and [WEDGE,BRICK] at 1. A NO_
    // word takes back the flag before it. In the last row neither word matches because of its
    // case, so the start values 0 and true remain, and the statement isn't refused.
    const Case cases[] = {
        {"[BRICK,WEDGE]", 0, true, false, false, false},
        {"[WEDGE,BRICK]", 1, true, false, false, false},
        {"[TET]", 2, true, false, false, false},
        {"[QTR_POINT,MID_SIDE]", 0, false, false, false, false},
        {"[MID_SIDE,QTR_POINT]", 0, true, false, false, false},
        {"[CFACE_TRACT,CFACE_CNTCT,FILE_ONLY]", 0, true, true, true, true},
        {"[CFACE_TRACT,NO_CFACE_TRACT,CFACE_CNTCT,NO_CFACE_CNTCT]", 0, true, false, false, false},
        {"[brick,Mid_Side]", 0, true, false, false, false},  // case matters
    };
    for (const Case& c : cases) {
        Fixture f;
        // OXBOLT serves here because what is checked are fields of the base record; the copy that
        // comes back is cut down to that base.
        const auto o = Applied<AnalysisOptions>(f.core, kAnOptOxbolt, std::string("RunAnalysis(flags=") + c.flags + ")");
        EXPECT_EQ(o.front_elem_type, c.shape) << c.flags;
        EXPECT_EQ(o.quarter_point, c.quarterPoint) << c.flags;
        EXPECT_EQ(o.crack_face_tractions, c.tractions) << c.flags;
        EXPECT_EQ(o.crack_face_contact, c.contact) << c.flags;
        EXPECT_EQ(o.file_only, c.fileOnly) << c.flags;
    }
    // An empty list: wedges with quarter points, no crack-face contact or tractions, whatever the
    // record held; the constrained front keeps its value.
    Fixture f;
    // A group that has seen no parser and no binding, so `flags` is an empty list.
    AnOptParamMixin group;
    AnalysisOptions o;
    // The record starts with the opposite of what an empty flag list must give. A field that Apply
    // merely left alone would therefore fail.
    o.front_elem_type = 2;
    o.quarter_point = false;
    o.crack_face_contact = o.crack_face_tractions = o.file_only = true;
    o.constrained = false;
    group.Apply(kAnOptOxbolt, o, f.core);
    EXPECT_EQ(o.front_elem_type, 0);
    EXPECT_TRUE(o.quarter_point);
    EXPECT_FALSE(o.crack_face_contact || o.crack_face_tractions || o.file_only);
    // Unlike the other settings, `constrained` isn't set back to a start value by the shared
    // steps; the false written above survives. The UNCONSTRAINED flag played next is what clears
    // it.
    EXPECT_FALSE(o.constrained);
    const auto unconstrained = Applied<AnalysisOptions>(f.core, kAnOptOxbolt, "RunAnalysis(flags=[UNCONSTRAINED])");
    EXPECT_FALSE(unconstrained.constrained);
}

TEST(AnOptParamMixinApply, TemplatesInUseWinOverTheFlags)
{
    // A bare core and not a Fixture, since here the templates have to be on.
    KCore::KELCore core;
    TemplateParams t = core.GetTemplateParams();
    t.use_templates = true;
    t.temp_type = TemplateParams::CRACK;
    t.num_rings = 5;
    // Each setting contradicts the statement played below: the flags ask for wedges (0) with
    // quarter points, the template for collapsed bricks (1) without them. The values that arrive
    // show which side won.
    t.front_elem_type = TemplateParams::COLLAPSED_BRICK;
    t.use_qrtr_points = false;
    t.constrained_front = false;
    core.SetTemplateDefaults(t);
    const auto o = Applied<AbaqusOutOptions>(core, kAnOptAbaqus, "RunAnalysis(flags=[WEDGE,QTR_POINT])");
    EXPECT_EQ(o.num_contours, 5);
    EXPECT_EQ(o.front_elem_type, 1);
    EXPECT_FALSE(o.quarter_point);
    EXPECT_FALSE(o.constrained);
    // A notch template gives its own ring count.
    t.temp_type = TemplateParams::NOTCH;
    // num_rings still holds 5, so the 7 can only come from the notch's own count.
    t.notch_num_rings = 7;
    core.SetTemplateDefaults(t);
    EXPECT_EQ(Applied<AbaqusOutOptions>(core, kAnOptAbaqus, "RunAnalysis()").num_contours, 7);
}

TEST(AnOptParamMixinApply, ACoreWithoutTemplateParametersGetsTheDefaultOnes)
{
    KCore::KELCore core;
    // States the starting point: nothing is stored yet. After the statement the core holds
    // parameters, so applying the options also changes the core and not just the record.
    ASSERT_EQ(core.StoredTemplates(), nullptr);
    const auto o = Applied<AbaqusOutOptions>(core, kAnOptAbaqus, "RunAnalysis(flags=[BRICK, MID_SIDE])");
    ASSERT_NE(core.StoredTemplates(), nullptr);
    const TemplateParams defaults;
    // Guards the checks that follow. If the defaults had templates off, the flags BRICK and
    // MID_SIDE would decide and the comparisons with the defaults would no longer be the right
    // ones.
    ASSERT_TRUE(defaults.use_templates);
    EXPECT_EQ(o.front_elem_type, int(defaults.front_elem_type));
    EXPECT_EQ(o.quarter_point, defaults.use_qrtr_points);
    EXPECT_EQ(o.num_contours, defaults.num_rings);
}

TEST(AnOptParamMixinApply, ContourIntegralTypesAndTheirElements)
{
    struct Case {
        int code;
        const char* statement;
        int bits;
    };
    // The sums are 18 = 16 + 2, 12 = 8 + 4 and 6 = 4 + 2. Three words are given in each row and
    // two bits come out, so one word per row adds no bit of its own and is passed over without an
    // error.
    const Case cases[] = {
        {kAnOptAbaqus, "RunAnalysis(flags=[CONTOUR_INTEGRAL, QTR_POINT, WEDGE], contour_integral_types=[J,T,JK])", 18},
        {kAnOptAbaqus, "RunAnalysis(flags=[CONTOUR_INTEGRAL], contour_integral_types=[C,K,M])", 12},
        {kAnOptAnsys, "RunAnalysis(flags=[CONTOUR_INTEGRAL], contour_integral_types=[J,M,T])", 6},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        ASSERT_EQ(Play(f.core, c.code, std::string(c.statement) + "\n", command, &box), 0) << box;
        const AnalysisOptions& o = *command->record;
        // The field belongs to the two derived records and not to the base, so the cast goes by
        // code. As a cast to a reference it throws on a wrong class instead of giving null.
        const int bits = c.code == kAnOptAbaqus ? dynamic_cast<const AbaqusOutOptions&>(o).contour_integral_types
                                                : dynamic_cast<const AnsysOutOptions&>(o).contour_integral_types;
        EXPECT_EQ(bits, c.bits) << c.statement;
        EXPECT_TRUE(o.contour_integral);
        // With ABAQUS and ANSYS the CONTOUR_INTEGRAL flag settles the element: bricks, mid-side
        // nodes, constrained front. The first row asks for QTR_POINT and WEDGE after that flag and
        // still ends with bricks, so this step comes after the flags have been read.
        EXPECT_EQ(o.front_elem_type, 1) << c.statement;
        EXPECT_FALSE(o.quarter_point);
        EXPECT_TRUE(o.constrained);
    }
    // Types without the flag give no bits; NASTRAN has no element override.
    Fixture f;
    // The type list counts only together with the CONTOUR_INTEGRAL flag; alone it leaves the bits
    // at 0.
    EXPECT_EQ(Applied<AbaqusOutOptions>(f.core, kAnOptAbaqus, "RunAnalysis(contour_integral_types=[J])").contour_integral_types, 0);
    const auto n = Applied<NastranOutOptions>(f.core, kAnOptNastran, "RunAnalysis(flags=[CONTOUR_INTEGRAL, WEDGE])");
    EXPECT_TRUE(n.contour_integral);
    EXPECT_EQ(n.front_elem_type, 0);
    EXPECT_TRUE(n.quarter_point);
}

TEST(AnOptParamMixinApply, TheCommandsParts)
{
    struct Case {
        const char* command;
        const char* executable;
        const char* product;
    };
    // The executable runs up to and including the first blank, so "abaqus job=x" gives "abaqus "
    // with its blank. A quoted path runs to its closing quote, and without one the whole text is
    // taken. The product is the word after "-p ", and "ansys" when there is none: "ansys -p ane3fl
    // -np 4" gives "ansys " and "ane3fl".
    const Case cases[] = {
        {"abaqus job=x", "abaqus ", "ansys"},
        {"\"/opt/my codes/ansys\" -b -p ane3fl", "\"/opt/my codes/ansys\"", "ane3fl"},
        {"\"/opt/unclosed -p", "\"/opt/unclosed -p", "ansys"},
        {"ansys", "ansys", "ansys"},
        {"ansys -p ane3fl -np 4", "ansys ", "ane3fl"},
        {"-p x", "-p ", "ansys"},  // "-p " at the first character is not an option
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        // The command goes in single quotes because it contains blanks and double quotes of its
        // own. num_procs=4 is there to set off the check for -np.
        const std::string statement = std::string("RunAnalysis(command='") + c.command + "', num_procs=4)\n";
        KelTest::LogCapture log;
        ASSERT_EQ(Play(f.core, kAnOptAnsys, statement, command), 0) << statement;
        const auto& o = dynamic_cast<const AnsysOutOptions&>(*command->record);
        // The command stays whole in the record; executable and product are read out of it,
        // nothing is cut away, and the argument list stays empty.
        EXPECT_TRUE(o.command == c.command) << o.command.CStr();
        EXPECT_EQ(o.command_args.Count(), 0);
        EXPECT_TRUE(o.executable == c.executable) << c.command << " -> " << o.executable.CStr();
        EXPECT_TRUE(o.license == c.product) << c.command << " -> " << o.license.CStr();
        EXPECT_EQ(o.num_procs, 4);
        // The search starts at the second character, in line with the rule that an option can't
        // stand at the very beginning. One row has -np, and the other five must be warned of once
        // each.
        const bool hasNp = std::string(c.command).find("-np", 1) != std::string::npos;
        EXPECT_EQ(log.Warnings("Ansys command missing: -np"), hasNp ? 0 : 1) << c.command;
    }
}

TEST(AnOptParamMixinApply, AnsysCommandChecksWarnAndGoOn)
{
    Fixture f;
    KelTest::LogCapture log;
    const auto o = Applied<AnsysOutOptions>(
        f.core, kAnOptAnsys, "RunAnalysis(command='ansys -b', num_procs=2, use_mpi=true, set_jobname=1, jobname=job)");
    // Filled by the first call below with the number of all warnings. The 3 then proves that the
    // three missing options are the whole list and that nothing else was reported.
    int total = 0;
    EXPECT_EQ(log.Warnings("Ansys command missing: -np", &total), 1);
    EXPECT_EQ(log.Warnings("Ansys command missing: -mpi"), 1);
    EXPECT_EQ(log.Warnings("Ansys command missing: -j"), 1);
    EXPECT_EQ(total, 3);
    // The warnings don't hold anything back: the settings that the command text lacks are still in
    // the record, and the core gets its copy.
    EXPECT_TRUE(o.use_mpi);
    EXPECT_EQ(o.mpi_lib, 3);
    EXPECT_EQ(o.set_jobname, 1);
    EXPECT_TRUE(o.jobname == "job");
    ASSERT_NE(f.core.AnsysOptions(), nullptr);
}

TEST(AnOptParamMixinApply, AnEmptyCommandWarnsAndTheOptionsStillHold)
{
    Fixture f;
    KelTest::LogCapture log;
    // Gives no command but options from several families, to show that the warning doesn't cut the
    // work short: connection, surfaces, crack-face contact, pairs and contour integrals are all
    // applied after it or in spite of it.
    const auto o = Applied<AbaqusOutOptions>(
        f.core, kAnOptAbaqus,
        "RunAnalysis(global_model='g.inp', connection_type=CONTACT, locglob_contact_friction=0.3, "
        "merge_surf_labels=[s1,s2], flags=[CFACE_CNTCT, CONTOUR_INTEGRAL], crack_contact_tied=true, "
        "contact_masters=[[a]], contact_slaves=[[b]])");
    EXPECT_EQ(log.Warnings("Analysis command is invalid"), 1);
    EXPECT_TRUE(o.has_global_model);
    EXPECT_TRUE(o.global_model == "g.inp");
    // 2 is the number for CONTACT; the direct call in a later test shows 3 for SHELL_SOLID.
    EXPECT_EQ(o.connection_type, 2);
    EXPECT_EQ(o.global_contact.friction, 0.3);
    // Two labels were given, so there are two entries and both are on: a label named in the
    // statement counts as used.
    ASSERT_EQ(o.merge_surf_used.Count(), 2);
    EXPECT_TRUE(o.merge_surf_used[0] && o.merge_surf_used[1]);
    EXPECT_TRUE(o.crack_contact.tied);
    EXPECT_EQ(o.pair_kinds.Count(), 1);
    // No shape flag was given; the 1 comes from CONTOUR_INTEGRAL, which brings bricks with it.
    EXPECT_EQ(o.front_elem_type, 1);
    EXPECT_TRUE(o.command.IsEmpty());
    EXPECT_TRUE(o.executable.IsEmpty());
    ASSERT_NE(f.core.AbaqusOptions(), nullptr);
    // The core's copy carries the values of this statement, so it is taken after the record has
    // been filled.
    EXPECT_TRUE(f.core.AbaqusOptions()->global_model == "g.inp");
    ASSERT_NE(f.core.AbaqusContactParams(), nullptr);
    EXPECT_TRUE(f.core.AbaqusContactParams()->tied);
}

// A run without a command that starts the program of its code's settings section is not warned
// of; without that program either (none, or blanks only), or with the other code's, it is.
TEST(AnOptParamMixinApply, AnEmptyCommandIsWarnedOfOnlyWhenTheSettingsNameNoProgramEither)
{
    // Rows hold the program entry of the two settings sections and the number of warnings
    // expected. Blanks count as no entry, and an ANSYS program doesn't help a run of ABAQUS.
    const struct {
        const char* abaqusExecutable;  // nullptr: no entry
        const char* ansysExecutable;
        int warnings;
    } cases[] = {
        {"/opt/abaqus/bin/abaqus", nullptr, 0},
        {nullptr, nullptr, 1},
        {"   ", nullptr, 1},
        {nullptr, "/opt/ansys/bin/ansys", 1},
    };
    // One settings object serves the whole process, so what is written here is seen by every later
    // test until it is removed.
    KTools::Settings& settings = KTools::Settings::Instance();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.abaqusExecutable != nullptr ? c.abaqusExecutable : "(none)");
        // Both sections are handled in every round, also when the value is null, so an entry from
        // the round before can't linger and change the count.
        for (const auto& [section, value] : {std::pair{"kel_abaqus", c.abaqusExecutable},
                                             std::pair{"kel_ansys", c.ansysExecutable}}) {
            if (value != nullptr)
                settings.WriteString(section, "executable", value);
            else
                settings.RemoveEntry(section, "executable");
        }
        Fixture f;
        KelTest::LogCapture log;
        const auto o = Applied<AbaqusOutOptions>(f.core, kAnOptAbaqus, "RunAnalysis(global_model='g.inp')");
        EXPECT_EQ(log.Warnings("Analysis command is invalid"), c.warnings);
        EXPECT_TRUE(o.command.IsEmpty());
    }
    // Puts the shared settings back. If the ABAQUS entry stayed, the empty-command test above
    // would miss its warning when run after this one.
    settings.RemoveEntry("kel_abaqus", "executable");
    settings.RemoveEntry("kel_ansys", "executable");
}

TEST(AnOptParamMixinApply, UnknownConnectionOrSolverTypeIsRefusedAtItsParameterAndTheCoresErrorOnTheDirectCall)
{
    struct Case {
        int code;
        const char* statement;
        const char* keyword;
        const char* word;
    };
    // On the batch road a word outside the keyword's words stops the statement at its parameter
    // (status 3), before any option is applied.
    const Case cases[] = {
        {kAnOptAbaqus, "RunAnalysis(connection_type=contact, command='abaqus job=x')", "connection_type", "contact"},
        {kAnOptAbaqus, "RunAnalysis(connection_type=NONE)", "connection_type", "NONE"},  // also with an empty command
        {kAnOptAnsys, "RunAnalysis(solver_type=pcg, command='ansys')", "solver_type", "pcg"},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        // Status 3 is the parameter error. The second row has no command and stops in the same
        // way, so the word is checked whether or not there is a command to run.
        EXPECT_EQ(Play(f.core, c.code, std::string(c.statement) + "\n", command, &box), 3) << c.statement;
        EXPECT_NE(box.find(std::string(c.keyword) + ": " + c.word), std::string::npos) << box;
        EXPECT_NE(box.find(std::string(c.keyword) + " takes one of: "), std::string::npos) << box;
        // No copy in the core shows that the statement ended before Apply had left anything there.
        EXPECT_EQ(f.core.AbaqusOptions(), nullptr);
        EXPECT_EQ(f.core.AnsysOptions(), nullptr);
    }
    // The direct call raises the code with the text as detail.
    Fixture f;
    AnOptParamMixin group;
    // The text goes straight into the field, past the parser and its word list, so Apply's own
    // check has to catch it. The hyphen is what makes it unknown; with an underscore the same word
    // is accepted below.
    group.connectionType = "SHELL-SOLID";
    AbaqusOutOptions o;
    try {
        group.Apply(kAnOptAbaqus, o, f.core);
        // Reached only if Apply returns, and then the test fails instead of passing silently.
        ADD_FAILURE() << "no exception";
    } catch (const KCore::ExceptionBase& e) {
        EXPECT_EQ(e.code, 106);
        EXPECT_TRUE(e.message == "SHELL-SOLID");
    }
    group.connectionType = "SHELL_SOLID";
    // The same group and record are used again after the exception, so the failed call leaves
    // nothing behind that blocks a good one.
    group.Apply(kAnOptAbaqus, o, f.core);
    EXPECT_EQ(o.connection_type, 3);
}

TEST(AnOptParamMixinApply, Deletion)
{
    struct Case {
        int code;
        const char* statement;
        bool deletes;
        const char* list;
    };
    // A list that is given is joined with commas and without blanks: [odb, dat] becomes "odb,dat".
    // It is kept even when deletion is off. Without a list a deleting run takes the default of its
    // code, and a run that doesn't delete has an empty one.
    const Case cases[] = {
        {kAnOptAbaqus, "RunAnalysis(del_anal_files=false, del_file_list=[odb,dat])", false, "odb,dat"},
        {kAnOptAbaqus, "RunAnalysis()", true, "cid,com,mdl,stt,res,prt,sim,txt,script,sta,msg"},
        {kAnOptAbaqus, "RunAnalysis(del_file_list=[odb, dat])", true, "odb,dat"},
        {kAnOptAnsys, "RunAnalysis()", true, "bcs,emat,esav,full,err,ldhi,log,mntr,osav,pcs,rdb,stat,txt,mlv,mode,r001"},
        {kAnOptNastran, "RunAnalysis()", true, "master,dball,ifpdat,txt,f04"},
        {kAnOptNastran, "RunAnalysis(del_anal_files=false)", false, ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        ASSERT_EQ(Play(f.core, c.code, std::string(c.statement) + "\n", command), 0) << c.statement;
        EXPECT_EQ(command->record->del_anal_files, c.deletes) << c.statement;
        EXPECT_TRUE(command->record->del_file_list == c.list) << c.statement << ": " << command->record->del_file_list.CStr();
    }
}

// A record's delete list names extensions of the job's files: an entry that reaches another
// folder or widens to a pattern stops the statement with a clear error, whatever the code.
TEST(AnOptParamMixinApply, DeleteListEntriesOtherThanPlainExtensionsAreRefused)
{
    // `refused` is the entry the message must quote. Dots inside an extension pass, as in "a.b"; a
    // slash, "..", or a star anywhere in the entry doesn't. In the fourth row the bad entry comes
    // second, after a good one, so checking the first alone wouldn't do.
    const struct {
        int code;
        const char* list;
        const char* refused;  // nullptr: the statement runs
    } cases[] = {
        {kAnOptAbaqus, "[odb, dat]", nullptr},
        {kAnOptAnsys, "[\"r001\", \"a.b\"]", nullptr},
        {kAnOptAbaqus, "[\"../x\"]", "../x"},
        {kAnOptAnsys, "[\"rst\", \"/etc/passwd\"]", "/etc/passwd"},
        {kAnOptAbaqus, "[\"*\"]", "*"},
        {kAnOptAnsys, "[\"r0*\"]", "r0*"},
        {kAnOptNastran, "[\"..\"]", ".."},
    };
    for (const auto& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        const std::string statement = std::string("RunAnalysis(del_file_list=") + c.list + ")\n";
        const int status = Play(f.core, c.code, statement, command, &box);
        if (c.refused == nullptr) {
            EXPECT_EQ(status, 0) << statement << box;
            continue;
        }
        // Status 5, unlike the 3 of the parameter errors in the other tests. A caller that tells
        // the two apart depends on this number.
        EXPECT_EQ(status, 5) << statement;
        EXPECT_NE(box.find(std::string("del_file_list entry (") + c.refused), std::string::npos) << statement << box;
        EXPECT_NE(box.find("refused: give plain file extensions only"), std::string::npos) << statement << box;
    }
}

TEST(AnOptParamMixinApply, CodeOutputsAndSierraBits)
{
    Fixture f;
    // LOCAL_OUTPUT gives 1. In the next line TEMPLATE_OUTPUT is followed by FULL_OUTPUT and the
    // result is 0, so here too the later flag wins.
    EXPECT_EQ(Applied<NastranOutOptions>(f.core, kAnOptNastran, "RunAnalysis(flags=[LOCAL_OUTPUT])").output_type, 1);
    EXPECT_EQ(Applied<NastranOutOptions>(f.core, kAnOptNastran, "RunAnalysis(flags=[TEMPLATE_OUTPUT, FULL_OUTPUT])").output_type, 0);
    EXPECT_TRUE(Applied<NastranOutOptions>(f.core, kAnOptNastran, "RunAnalysis(geomcheck_off=true)").geomcheck_off);
    const auto a = Applied<AbaqusOutOptions>(f.core, kAnOptAbaqus,
                                             "RunAnalysis(flags=[WRITE_RESTART, EQUILIBRATE, USER_FRAMES, TEMPLATE_OUTPUT], "
                                             "template_material='tm.inp')");
    // Each of these flags switches on its own field; deform_state wasn't asked for and must stay
    // off.
    EXPECT_TRUE(a.write_restart && a.equilibrate && !a.deform_state);
    EXPECT_EQ(a.output_frequency, 2);
    EXPECT_EQ(a.output_nset, 2);
    // No flag stands for this one: giving a template material is enough to turn it on.
    EXPECT_TRUE(a.template_material_flag);
    EXPECT_TRUE(a.template_material == "tm.inp");
    const auto ansys = Applied<AnsysOutOptions>(f.core, kAnOptAnsys,
                                                "RunAnalysis(flags=[ALL_FRAMES, FULL_OUTPUT], connection_modify=retain_midside, "
                                                "solver_type=SPARSE, drop_all_constraints=true)");
    EXPECT_EQ(ansys.all_frames, 1);
    EXPECT_EQ(ansys.output_nset, 0);
    EXPECT_EQ(ansys.connection_modify, 2);
    EXPECT_EQ(ansys.solver, 2);
    EXPECT_TRUE(ansys.drop_all_constraints);

    struct Case {
        const char* flags;
        int bits;
        bool compositeTets;
    };
    // Without flags the set is 257 = 256 + 1, and the two NO_ words of the first row take both
    // bits away. The six flags of the third row add 2 + 4 + 8 + 16 + 32 + 64 = 126, which makes
    // 383. In the last row both pairs of words cancel, so 257 is back.
    const Case cases[] = {
        {"[NO_COMPOSITE_TETS, NO_EXTRAPOLATE_STRESS]", 0, false},
        {"", 257, true},  // no flags
        {"[STRONG_OBJ, CUB_DEG_3, VOLUME_AVG_OFF, JAC_ANALYTIC, INITIAL_DEF_GRAD, COHESIVE_ELEMS]", 383, true},
        {"[COHESIVE_ELEMS, NO_COHESIVE_ELEMS, NO_COMPOSITE_TETS, COMPOSITE_TETS]", 257, true},
    };
    for (const Case& c : cases) {
        // An empty entry leaves the parameter out altogether; it doesn't pass an empty list.
        const auto s = Applied<SierraOutOptions>(f.core, kAnOptSierra,
                                                 std::string("RunAnalysis(num_procs=3, python_script='p.py'") +
                                                     (*c.flags ? std::string(", flags=") + c.flags : "") + ")");
        EXPECT_EQ(s.sierra_flags, c.bits) << c.flags;
        // composite_tets repeats the lowest bit of the set as a field of its own, so the two have
        // to agree.
        EXPECT_EQ(s.composite_tets, c.compositeTets) << c.flags;
        EXPECT_EQ(s.num_procs, 3);
        EXPECT_TRUE(s.python_script == "p.py");
        ASSERT_NE(f.core.SierraOptions(), nullptr);
        // The core is shared by all rows, so its copy must be replaced by each statement and not
        // kept from the first.
        EXPECT_EQ(f.core.SierraOptions()->sierra_flags, c.bits);
    }
}

TEST(AnOptParamMixinApply, APythonScriptWithoutAProgramRunsWithTheRecordsOwn)
{
    struct Case {
        int code;
        const char* statement;
        const char* program;
        const char* script;
    };
    // The record starts with "python3". A script alone leaves that in place, a given program
    // replaces it, and a program without a script is stored while the script stays empty.
    const Case cases[] = {
        {kAnOptAbaqus, "RunAnalysis(python_script='pre.py')", "python3", "pre.py"},
        {kAnOptAbaqus, "RunAnalysis(python_exe='/opt/py/bin/python', python_script='pre.py')", "/opt/py/bin/python", "pre.py"},
        {kAnOptAnsys, "RunAnalysis(python_script='pre.py')", "python3", "pre.py"},
        {kAnOptNastran, "RunAnalysis(python_script='pre.py')", "python3", "pre.py"},
        {kAnOptNastran, "RunAnalysis(python_exe='py3')", "py3", ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        ASSERT_EQ(Play(f.core, c.code, std::string(c.statement) + "\n", command), 0) << c.statement;
        const AnalysisOptions& o = *command->record;
        EXPECT_TRUE(o.python_exe == c.program) << c.statement << ": " << o.python_exe.CStr();
        EXPECT_TRUE(o.python_script == c.script) << c.statement;
        if (c.code == kAnOptNastran) {
            // The same fields as the NASTRAN wrapper sees them, through the record it takes.
            const auto& n = dynamic_cast<const NastranOutOptions&>(o);
            // `o` above goes through the base class. The qualified name is looked up from
            // NastranOutOptions, where a member of the same name would hide the base's, so both
            // ways of reading must give the same text.
            EXPECT_TRUE(n.NastranOutOptions::python_exe == c.program) << c.statement;
            EXPECT_TRUE(n.NastranOutOptions::python_script == c.script) << c.statement;
        }
    }
}

TEST(AnOptParamMixinApply, TheCoreKeepsOnlyTheCopiesOfTheStepThatRan)
{
    Fixture f;
    // The returned record isn't used; what counts is what this run leaves in the core for the
    // ABAQUS run that follows.
    Applied<AnsysOutOptions>(f.core, kAnOptAnsys,
                             "RunAnalysis(flags=[CFACE_CNTCT], crack_contact_mu=0.2, initial_strain_xyz='x.txt', "
                             "initial_strain_strain='e.txt', initial_strain_format=\"6E20.12\")");
    ASSERT_NE(f.core.AnsysOptions(), nullptr);
    ASSERT_NE(f.core.AnsysContactParams(), nullptr);
    EXPECT_EQ(f.core.AnsysContactParams()->Mu, 0.2);
    ASSERT_NE(f.core.AnsysInitialStrain(), nullptr);
    EXPECT_TRUE(f.core.AnsysInitialStrain()->coordFile == "x.txt");
    EXPECT_TRUE(f.core.AnsysInitialStrain()->strainFile == "e.txt");
    EXPECT_TRUE(f.core.AnsysInitialStrain()->strainFormat == "6E20.12");
    EXPECT_TRUE(f.core.AnsysOptions()->initial_strain);
    // A copy by value, so the comparison further down has a fixed state to go by even if the
    // core's own record changes.
    const AnsysOutOptions ansysKept = *f.core.AnsysOptions();

    // A second code on the same core. It may add its own copy but must leave the ANSYS one alone,
    // and codes that haven't run stay without one.
    Applied<AbaqusOutOptions>(f.core, kAnOptAbaqus, "RunAnalysis(command='abaqus job=x')");
    ASSERT_NE(f.core.AbaqusOptions(), nullptr);
    EXPECT_EQ(f.core.AbaqusContactParams(), nullptr);  // crack-face contact off: no copy
    EXPECT_TRUE(f.core.AbaqusOptions()->command == "abaqus job=x");
    EXPECT_TRUE(f.core.AnsysOptions()->crack_face_contact);  // the ANSYS copy as it was
    EXPECT_EQ(f.core.AnsysOptions()->crack_contact.Mu, ansysKept.crack_contact.Mu);
    EXPECT_EQ(f.core.NastranOptions(), nullptr);
    EXPECT_EQ(f.core.OxboltOptions(), nullptr);
    // One initial-strain file alone sets nothing.
    const auto one = Applied<AnsysOutOptions>(f.core, kAnOptAnsys, "RunAnalysis(initial_strain_xyz='x.txt')");
    // Both the coordinate file and the strain file are needed; with one of them the record's
    // switch stays off.
    EXPECT_FALSE(one.initial_strain);
}

// ----- Contact and constraint options -----

TEST(ContactOptions, AbaqusPairKindsOneTwoThreeWithFillers)
{
    Fixture f;
    const auto o = Applied<AbaqusOutOptions>(
        f.core, kAnOptAbaqus,
        "RunAnalysis(contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_connection=[SINGLE, PAIRED], "
        "contact_type=[3, 2], contact_friction=[0.25, 0.5], constraint_masters=[[e,f]], constraint_slaves=[[g]], "
        "constraint_pos_tol=[0.004])");
    // All the pair lists run in parallel: index i means the same pair in kinds, masters, slaves,
    // contacts and constraints. Two contact pairs and one constraint give 3 entries in each, with
    // the constraint last.
    ASSERT_EQ(o.pair_kinds.Count(), 3);
    EXPECT_EQ(o.pair_kinds[0], AnalysisOptions::kContactSingle);
    EXPECT_EQ(o.pair_kinds[1], AnalysisOptions::kContactPaired);
    EXPECT_EQ(o.pair_kinds[2], AnalysisOptions::kConstraint);
    ASSERT_EQ(o.pair_masters.Count(), 3);
    ASSERT_EQ(o.pair_slaves.Count(), 3);
    ASSERT_EQ(o.pair_contacts.Count(), 3);
    ASSERT_EQ(o.pair_constraints.Count(), 3);
    // A side of a pair may name several surfaces; [e,f] stays one master side with two names.
    EXPECT_TRUE(o.pair_masters[2].Count() == 2 && o.pair_masters[2][1] == "f");
    EXPECT_TRUE(o.pair_slaves[1][0] == "d");
    // Entry 0 of contact_type is for pair 0 and entry 1 of contact_friction for pair 1.
    EXPECT_EQ(o.pair_contacts[0].type, 3);
    EXPECT_EQ(o.pair_contacts[1].friction, 0.5);
    // Fillers: the lists not given, the constraint records of contact pairs and the contact
    // record of the constraint pair.
    EXPECT_EQ(o.pair_contacts[1].surf_behavior, 1);
    EXPECT_EQ(o.pair_contacts[1].adjust, 0.1);
    EXPECT_EQ(o.pair_contacts[2].type, 1);
    EXPECT_EQ(o.pair_contacts[2].adjust, 0.1);
    EXPECT_EQ(o.pair_constraints[0].pos_tol, 0.001);
    EXPECT_FALSE(o.pair_constraints[1].adjust);
    // The constraint lists count from the first constraint pair: entry 0 of constraint_pos_tol
    // lands at index 2, behind the two contact pairs. The contact pairs hold the filler 0.001.
    EXPECT_EQ(o.pair_constraints[2].pos_tol, 0.004);
    EXPECT_FALSE(o.pair_constraints[2].adjust);
}

TEST(ContactOptions, AnsysAndNastranPairs)
{
    Fixture f;
    const auto n = Applied<NastranOutOptions>(
        f.core, kAnOptNastran,
        "RunAnalysis(contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_min_dist=[0.5], "
        "contact_bctset_id=[11, 12], constraint_masters=[[e]], constraint_slaves=[[g]], constraint_bgset_id=[9], "
        "constraint_main_surf_id=[55])");
    ASSERT_EQ(n.contact_kinds.Count(), 3);
    // Neither statement of this test gives contact_connection. NASTRAN makes its contact pairs
    // paired, while ANSYS below makes them single.
    EXPECT_EQ(n.contact_kinds[0], AnalysisOptions::kContactPaired);
    EXPECT_EQ(n.contact_kinds[1], AnalysisOptions::kContactPaired);
    EXPECT_EQ(n.contact_kinds[2], AnalysisOptions::kConstraint);
    EXPECT_EQ(n.contact_options[0].min_dist, 0.5);
    // contact_min_dist has one entry for two pairs, so the second pair takes 0.0 from the filler.
    // The set ids were given for both, hence the 12 below.
    EXPECT_EQ(n.contact_options[1].min_dist, 0.0);
    EXPECT_EQ(n.contact_options[1].max_dist, 0.01);
    EXPECT_EQ(n.contact_options[1].contact_set_id, 12);
    // For contact pairs the surface ids are 1 and 2, and for constraint pairs 101 and 102.
    EXPECT_EQ(n.contact_options[1].main_surf_id, 1);
    EXPECT_EQ(n.contact_options[1].mate_surf_id, 2);
    EXPECT_EQ(n.constraint_options[2].set_id, 9);
    EXPECT_EQ(n.constraint_options[2].main_surf_id, 101);  // the surface ids given change nothing
    EXPECT_EQ(n.constraint_options[2].mate_surf_id, 102);
    EXPECT_EQ(n.constraint_options[2].search_dist, 1.0);
    EXPECT_EQ(n.contact_options[2].max_dist, 0.01);

    const auto a = Applied<AnsysOutOptions>(
        f.core, kAnOptAnsys,
        "RunAnalysis(contact_masters=[[a]], contact_slaves=[[c]], contact_mat_id=[5], contact_keyopt_5=[2], "
        "constraint_masters=[[e]], constraint_slaves=[[g]], constraint_dofy=[true], constraint_tol=[0.5])");
    ASSERT_EQ(a.contact_kinds.Count(), 2);
    EXPECT_EQ(a.contact_kinds[0], AnalysisOptions::kContactSingle);
    EXPECT_EQ(a.contact_kinds[1], AnalysisOptions::kConstraint);
    EXPECT_EQ(a.contact_options[0].MatId, 5);
    EXPECT_EQ(a.contact_options[0].KeyOpt_5, 2);
    // Ids that weren't given come from the filler: 811 for the real constant set and 812 for the
    // Et174Id. The constraint pair at index 1 has the filler 811 as its MatId too, because the
    // given 5 belongs to pair 0.
    EXPECT_EQ(a.contact_options[0].RealId, 811);
    EXPECT_EQ(a.contact_options[0].Et174Id, 812);
    EXPECT_TRUE(a.contact_options[0].SymmetricPair);
    EXPECT_EQ(a.contact_options[1].MatId, 811);
    EXPECT_TRUE(a.constraint_options[1].DofY && !a.constraint_options[1].DofX);
    EXPECT_EQ(a.constraint_options[1].Tolerance, 0.5);
    // Index 0 is the contact pair, so its constraint entry is a filler with 0.25; the given 0.5
    // sits at index 1.
    EXPECT_EQ(a.constraint_options[0].Tolerance, 0.25);
}

TEST(ContactOptions, GlobalLocalAndCrackFaceRecordsTakeTheSingleValues)
{
    Fixture f;
    // Only mu given: the other fields take the parameters' defaults, not the fillers.
    const auto a = Applied<AnsysOutOptions>(
        f.core, kAnOptAnsys,
        "RunAnalysis(global_model='g.cdb', connection_type=CONTACT, locglob_contact_mu=0.3, "
        "locglob_contact_as_target=1, flags=[CFACE_CNTCT], crack_contact_add_front_nodes=true, "
        "crack_contact_symmetric_pair=true)");
    EXPECT_EQ(a.locglob_contact.Mu, 0.3);
    // Zero is the parameter's default. A contact pair would have 811 here, so the single records
    // and the pair lists don't share their defaults.
    EXPECT_EQ(a.locglob_contact.MatId, 0);
    EXPECT_EQ(a.locglob_contact.AsTarget, 1);
    EXPECT_FALSE(a.locglob_contact.AddFrontNodes);
    EXPECT_FALSE(a.locglob_contact.SymmetricPair);
    // The statement has nothing for the substeps; 4, 10 and 1 must survive the writing of the
    // other fields.
    EXPECT_EQ(a.locglob_contact.NumSubsteps, 4);
    EXPECT_EQ(a.locglob_contact.MaxSubsteps, 10);
    EXPECT_EQ(a.locglob_contact.MinSubsteps, 1);
    // The two records are filled apart from each other: as_target=1 was given for the global-local
    // contact and doesn't spill over to the crack faces.
    EXPECT_EQ(a.crack_contact.AsTarget, 0);
    EXPECT_TRUE(a.crack_contact.AddFrontNodes);
    EXPECT_TRUE(a.crack_contact.SymmetricPair);

    const auto c = Applied<AbaqusOutOptions>(f.core, kAnOptAbaqus,
                                             "RunAnalysis(global_model='g.inp', connection_type=CONSTRAIN)");
    // The parameter's default again, -1.0, where a constraint pair would have the filler 0.001.
    EXPECT_EQ(c.global_constraint.pos_tol, -1.0);
    EXPECT_EQ(c.global_contact.adjust, AbaqusContactOpts().adjust);  // untouched

    // A global model with MERGE, or CONTACT without a global model, builds none.
    const auto merge = Applied<AbaqusOutOptions>(
        f.core, kAnOptAbaqus, "RunAnalysis(global_model='g.inp', connection_type=MERGE, locglob_contact_type=3)");
    // The given 3 is ignored because MERGE builds no contact; the record keeps its own 1.
    EXPECT_EQ(merge.global_contact.type, 1);
    const auto alone = Applied<NastranOutOptions>(f.core, kAnOptNastran,
                                                  "RunAnalysis(connection_type=CONTACT, locglob_contact_bctset_id=3)");
    // Compared with a new record, since without a global model the given 3 has nothing to apply
    // to, whatever the connection type says.
    EXPECT_EQ(alone.locglob_contact.contact_set_id, NastranOutOptions().locglob_contact.contact_set_id);
    EXPECT_FALSE(alone.has_global_model);

    // One friction parameter for ABAQUS and NASTRAN.
    const auto nf = Applied<NastranOutOptions>(
        f.core, kAnOptNastran,
        "RunAnalysis(global_model='g.bdf', connection_type=CONTACT, locglob_contact_friction=0.3, "
        "locglob_contact_max_dist=0.2, flags=[CFACE_CNTCT], crack_contact_bctset_id=4, crack_contact_main_surf_id=9)");
    // ABAQUS reads this same keyword, locglob_contact_friction, in the empty-command test; the
    // value goes to the record of the code that runs.
    EXPECT_EQ(nf.locglob_contact.friction, 0.3);
    EXPECT_EQ(nf.locglob_contact.max_dist, 0.2);
    EXPECT_EQ(nf.locglob_contact.main_surf_id, 1);
    EXPECT_EQ(nf.locglob_contact.mate_surf_id, 2);
    EXPECT_EQ(nf.crack_contact.contact_set_id, 4);
    // The 9 given for the main surface changes nothing; the crack-face contact keeps 1, as the
    // global-local one does.
    EXPECT_EQ(nf.crack_contact.main_surf_id, 1);
    ASSERT_NE(f.core.NastranContactParams(), nullptr);
    EXPECT_EQ(f.core.NastranContactParams()->contact_set_id, 4);
    const auto ng = Applied<NastranOutOptions>(
        f.core, kAnOptNastran,
        "RunAnalysis(global_model='g.bdf', connection_type=CONSTRAIN, locglob_constraint_bgset_id=8, "
        "locglob_constraint_search_dist=2.5, locglob_constraint_main_surf_id=3)");
    EXPECT_EQ(ng.locglob_constraint_bgset_id, 8);
    EXPECT_EQ(ng.locglob_constraint_search_dist, 2.5);
    EXPECT_EQ(ng.locglob_constraint_ext_factor, 0.0);
    // The constraint keeps 101 and 102 in the same way, although 3 was given.
    EXPECT_EQ(ng.locglob_constraint_main_surf_id, 101);
    EXPECT_EQ(ng.locglob_constraint_mate_surf_id, 102);
}

TEST(ContactOptions, EveryPerPairListACodeTakesMustFitItsPairs)
{
    // One entry for two pairs: refused, naming the list, for every per-pair list of the code's
    // pairs; NASTRAN's distance lists alone may be shorter (the pairs past their end take the
    // filler), and a list of another code's is not read.
    const std::set<std::string> mayBeShort = {"contact_min_dist", "contact_max_dist", "contact_offset"};
    const std::string pairs = "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], "
                              "constraint_masters=[[e],[f]], constraint_slaves=[[g],[h]], ";
    for (const int code : {kAnOptAbaqus, kAnOptAnsys, kAnOptNastran}) {
        // Goes through the parameter table itself, so a per-pair list added there is tested for
        // the three codes without a change here. A new list that may be short has to be entered in
        // `mayBeShort`.
        for (int i = 0; i < KParams::kAnOptRowCount; ++i) {
            const KParams::AnOptParam& row = KParams::AnOptTable()[i];
            const std::string keyword = row.keyword;
            // rfind with position 0 asks whether the keyword starts with the text. That leaves out
            // locglob_contact_ and crack_contact_ names, which hold single values and not one per
            // pair.
            const bool pairList = keyword.rfind("contact_", 0) == 0 || keyword.rfind("constraint_", 0) == 0;
            // The surface lists define the number of pairs and already stand in `pairs`; giving
            // them a second time isn't what is tested here.
            if (!pairList || keyword.find("masters") != std::string::npos ||
                keyword.find("slaves") != std::string::npos)
                continue;
            // A one-entry list whose value suits the row's type, so that its length is the one
            // thing wrong with it. A type without a case stays null and fails at the check below,
            // naming the keyword.
            const char* one = nullptr;
            switch (KParams::FieldType(row.field)) {
            case KParams::ParamType::BoolList: one = "[true]"; break;
            case KParams::ParamType::IntList: one = "[1]"; break;
            case KParams::ParamType::RealList: one = "[0.5]"; break;
            case KParams::ParamType::WordList: one = "[SINGLE]"; break;
            default: break;
            }
            ASSERT_NE(one, nullptr) << keyword << " is a per-pair list";
            const std::string statement = "RunAnalysis(" + pairs + keyword + "=" + one + ")\n";
            SCOPED_TRACE(std::to_string(code) + " " + statement);
            Fixture f;
            std::unique_ptr<OptsCommand> command;
            std::string box;
            const int status = Play(f.core, code, statement, command, &box);
            // A refusal is expected when the code takes the row and the list isn't one of the
            // three exceptions. A list of another code must pass with status 0, short as it is.
            const bool refused = KParams::AnOptTakes(row, code) && mayBeShort.count(keyword) == 0;
            if (!refused) {
                EXPECT_EQ(status, 0) << box;
                continue;
            }
            EXPECT_EQ(status, 3);
            // The message has to give the keyword and both numbers, as in "contact_tied: 1 given
            // for 2 pairs".
            EXPECT_NE(box.find(keyword + ": 1 given for 2 pairs"), std::string::npos) << box;
        }
    }
}

TEST(ContactOptions, EachPerPairListFillsItsFieldOfEachPair)
{
    // Two pairs of each kind, every per-pair list with its own value per pair: entry i of a list
    // lands in its field of pair i, constraint pairs after the contact pairs.
    const std::string pairs = "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], "
                              "constraint_masters=[[e],[f]], constraint_slaves=[[g],[h]], ";
    {
        Fixture f;
        const auto o = Applied<AbaqusOutOptions>(
            f.core, kAnOptAbaqus,
            "RunAnalysis(" + pairs +
                "contact_connection=[PAIRED,SINGLE], contact_type=[2,3], contact_surf_interact=[s1,s2], "
                "contact_surf_behavior=[0,5], contact_friction=[0.1,0.2], contact_small_sliding=[true,false], "
                "contact_tied=[false,true], contact_adjust=[0.3,0.4], constraint_adjust=[true,false], "
                "constraint_pos_tol=[0.5,0.6])");
        // Two contact pairs and two constraints make 4 entries; 0 and 1 are the contacts, 2 and 3
        // the constraints.
        ASSERT_EQ(o.pair_contacts.Count(), 4);
        ASSERT_EQ(o.pair_constraints.Count(), 4);
        EXPECT_EQ(o.pair_kinds[0], AnalysisOptions::kContactPaired);
        EXPECT_EQ(o.pair_kinds[1], AnalysisOptions::kContactSingle);
        // The second pair is looked at most closely: a list that was read at entry 0 for all pairs
        // would show up here.
        const AbaqusContactOpts& c = o.pair_contacts[1];
        EXPECT_EQ(o.pair_contacts[0].type, 2);
        EXPECT_EQ(c.type, 3);
        EXPECT_STREQ(o.pair_contacts[0].surf_interact.CStr(), "s1");
        EXPECT_STREQ(c.surf_interact.CStr(), "s2");
        EXPECT_EQ(c.surf_behavior, 5);
        EXPECT_DOUBLE_EQ(c.friction, 0.2);
        EXPECT_TRUE(o.pair_contacts[0].small_sliding);
        EXPECT_FALSE(c.small_sliding);
        EXPECT_TRUE(c.tied);
        EXPECT_DOUBLE_EQ(c.adjust, 0.4);
        // Entry 0 of constraint_adjust is at index 2 and entry 1 at index 3.
        EXPECT_TRUE(o.pair_constraints[2].adjust);
        EXPECT_FALSE(o.pair_constraints[3].adjust);
        EXPECT_DOUBLE_EQ(o.pair_constraints[2].pos_tol, 0.5);
        EXPECT_DOUBLE_EQ(o.pair_constraints[3].pos_tol, 0.6);
    }
    {
        Fixture f;
        const auto o = Applied<AnsysOutOptions>(
            f.core, kAnOptAnsys,
            "RunAnalysis(" + pairs +
                "contact_symmetric_pair=[true,false], contact_as_target=[1,2], contact_mat_id=[3,4], "
                "contact_mu=[0.5,0.6], contact_real_id=[7,8], contact_real_mod_3=[0.9,1.5], "
                "contact_real_mod_4=[2.5,3.5], contact_et170_id=[11,12], contact_et174_id=[13,14], "
                "contact_keyopt_2=[15,16], contact_keyopt_5=[17,18], contact_keyopt_8=[19,20], "
                "contact_keyopt_9=[21,22], contact_keyopt_10=[23,24], contact_keyopt_12=[25,26], "
                "constraint_dofx=[true,false], constraint_dofy=[false,true], constraint_dofz=[true,true], "
                "constraint_tol=[0.25,0.75], constraint_mov_tol=[0.125,0.375])");
        ASSERT_EQ(o.contact_options.Count(), 4);
        ASSERT_EQ(o.constraint_options.Count(), 4);
        // The integer lists carry numbers that don't repeat, from contact_as_target=[1,2] to
        // contact_keyopt_12=[25,26], so a value that landed in the wrong field can be told from
        // the right one.
        const AnsysContactOpts& c = o.contact_options[1];
        EXPECT_TRUE(o.contact_options[0].SymmetricPair);
        EXPECT_FALSE(c.SymmetricPair);
        EXPECT_EQ(c.AsTarget, 2);
        EXPECT_EQ(c.MatId, 4);
        EXPECT_DOUBLE_EQ(c.Mu, 0.6);
        EXPECT_EQ(c.RealId, 8);
        EXPECT_DOUBLE_EQ(c.RealMod_3, 1.5);
        EXPECT_DOUBLE_EQ(c.RealMod_4, 3.5);
        EXPECT_EQ(c.Et170Id, 12);
        EXPECT_EQ(c.Et174Id, 14);
        EXPECT_EQ(c.KeyOpt_2, 16);
        EXPECT_EQ(c.KeyOpt_5, 18);
        EXPECT_EQ(c.KeyOpt_8, 20);
        EXPECT_EQ(c.KeyOpt_9, 22);
        EXPECT_EQ(c.KeyOpt_10, 24);
        EXPECT_EQ(c.KeyOpt_12, 26);
        EXPECT_EQ(o.contact_options[0].KeyOpt_12, 25);
        // Index 3 is the second constraint pair, so it takes entry 1 of each constraint list: 0.75
        // and 0.375.
        const AnsysConstraintOpts& k = o.constraint_options[3];
        EXPECT_TRUE(o.constraint_options[2].DofX);
        EXPECT_FALSE(k.DofX);
        EXPECT_TRUE(k.DofY);
        EXPECT_TRUE(k.DofZ);
        EXPECT_DOUBLE_EQ(k.Tolerance, 0.75);
        EXPECT_DOUBLE_EQ(k.MovingTolerance, 0.375);
        EXPECT_DOUBLE_EQ(o.constraint_options[2].MovingTolerance, 0.125);
    }
    {
        Fixture f;
        // The distance lists may stop short: the second pair keeps the record's own values.
        const auto o = Applied<NastranOutOptions>(
            f.core, kAnOptNastran,
            "RunAnalysis(" + pairs +
                "contact_bctset_id=[5,6], contact_friction=[0.1,0.2], contact_min_dist=[0.01], "
                "contact_max_dist=[0.02], contact_offset=[0.03], constraint_bgset_id=[7,8], "
                "constraint_search_dist=[1.5,2.5], constraint_ext_factor=[0.5,0.25])");
        ASSERT_EQ(o.contact_options.Count(), 4);
        ASSERT_EQ(o.constraint_options.Count(), 4);
        // A default record supplies the expected values for the second pair, so a change of the
        // defaults doesn't need a change here.
        const NastranContactOpts filler;
        EXPECT_EQ(o.contact_options[0].contact_set_id, 5);
        EXPECT_EQ(o.contact_options[1].contact_set_id, 6);
        EXPECT_DOUBLE_EQ(o.contact_options[1].friction, 0.2);
        EXPECT_DOUBLE_EQ(o.contact_options[0].min_dist, 0.01);
        EXPECT_DOUBLE_EQ(o.contact_options[0].max_dist, 0.02);
        EXPECT_DOUBLE_EQ(o.contact_options[0].offset, 0.03);
        // The one entry of each distance list went to pair 0; pair 1 lies past the end and is not
        // refused.
        EXPECT_DOUBLE_EQ(o.contact_options[1].min_dist, filler.min_dist);
        EXPECT_DOUBLE_EQ(o.contact_options[1].max_dist, filler.max_dist);
        EXPECT_DOUBLE_EQ(o.contact_options[1].offset, filler.offset);
        EXPECT_EQ(o.constraint_options[2].set_id, 7);
        EXPECT_EQ(o.constraint_options[3].set_id, 8);
        EXPECT_DOUBLE_EQ(o.constraint_options[3].search_dist, 2.5);
        EXPECT_DOUBLE_EQ(o.constraint_options[3].ext_factor, 0.25);
    }
}

TEST(ContactOptions, PairListsThatDoNotFitAreParameterErrorsNamingThem)
{
    // The statements here are the arguments alone; the command name and brackets are added in the
    // loop.
    struct Case {
        int code;
        const char* statement;
        const char* named;  // "" when the statement must run
    };
    // Slaves must match their masters in number both ways, so 1 for 2 and 2 for 1 are refused.
    // Other lists are refused when too short, but contact_type=[1,2,3] for two pairs passes.
    // SIERRA doesn't read the pairs, so unequal sides are no error there.
    const Case cases[] = {
        {kAnOptAbaqus, "contact_masters=[[a],[b]], contact_slaves=[[c]]", "contact_slaves: 1 given for 2 pairs"},
        {kAnOptAbaqus, "contact_masters=[[a]], contact_slaves=[[c],[d]]", "contact_slaves: 2 given for 1 pairs"},
        {kAnOptAbaqus, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_connection=[SINGLE]",
         "contact_connection: 1 given"},
        {kAnOptAbaqus, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_tied=[true]", "contact_tied:"},
        {kAnOptAbaqus, "constraint_masters=[[a],[b]], constraint_slaves=[[c],[d]], constraint_pos_tol=[0.1]",
         "constraint_pos_tol:"},
        {kAnOptAnsys, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_keyopt_12=[1]", "contact_keyopt_12:"},
        {kAnOptAnsys, "constraint_masters=[[a],[b]], constraint_slaves=[[c]]", "constraint_slaves:"},
        {kAnOptNastran, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_bctset_id=[1]", "contact_bctset_id:"},
        // Lists the code does not read, empty lists and longer lists pass.
        {kAnOptAbaqus, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_mat_id=[1]", ""},
        {kAnOptAbaqus, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_type=[1,2,3]", ""},
        {kAnOptNastran, "contact_masters=[[a],[b]], contact_slaves=[[c],[d]], contact_offset=[0.1]", ""},
        {kAnOptSierra, "contact_masters=[[a],[b]], contact_slaves=[[c]]", ""},
    };
    for (const Case& c : cases) {
        Fixture f;
        std::unique_ptr<OptsCommand> command;
        std::string box;
        const int status = Play(f.core, c.code, std::string("RunAnalysis(") + c.statement + ")\n", command, &box);
        if (!*c.named) {
            EXPECT_EQ(status, 0) << c.statement << box;
            continue;
        }
        EXPECT_EQ(status, 3) << c.statement;
        EXPECT_NE(box.find("Parameter Error"), std::string::npos) << box;
        EXPECT_NE(box.find(c.named), std::string::npos) << box;
        // The refusal comes before the core gets its copy, so a bad pair list leaves no options
        // behind.
        EXPECT_EQ(f.core.AbaqusOptions(), nullptr);
        EXPECT_EQ(f.core.AnsysOptions(), nullptr);
        EXPECT_EQ(f.core.NastranOptions(), nullptr);
    }
}

// ----- Round trips through the session record -----

// The statement the code's wrapper records for `options`.
std::string Recorded(KCore::KELCore& core, KCore::CodeWrapper& wrapper, AnalysisOptions& options)
{
    // Not deleted here, since the recorder takes it over on the next line. The plain pointer is
    // kept to read the text at the end and may be used only while the recorder still holds this
    // stream.
    auto* text = new std::ostringstream;
    KelTest::SettingsOf(core).recorder.commandStream = text;  // the recorder owns it
    KelTest::SettingsOf(core).recorder.BeginCommand("RunAnalysis");
    // Must stand between BeginCommand and EndCommand: the wrapper writes the parameters, and the
    // two calls around it open and close the statement.
    wrapper.RecordOptions(&options, &KelTest::SettingsOf(core).recorder);
    KelTest::SettingsOf(core).recorder.EndCommand();
    return text->str();
}


// The comparisons list their fields by hand. A field added to one of these structs has to be added
// here too, or the round trips will pass without looking at it. Numbers are compared exactly, so
// the recorded text must bring back the same double.
bool operator==(const AbaqusContactOpts& a, const AbaqusContactOpts& b)
{
    return a.type == b.type && a.surf_interact == b.surf_interact && a.surf_behavior == b.surf_behavior &&
           a.friction == b.friction && a.small_sliding == b.small_sliding && a.tied == b.tied && a.adjust == b.adjust &&
           a.nlgeom == b.nlgeom && a.include_front == b.include_front && a.include_normals == b.include_normals;
}
bool operator==(const AbaqusConstraintOpts& a, const AbaqusConstraintOpts& b)
{
    return a.adjust == b.adjust && a.pos_tol == b.pos_tol;
}
// Includes the substep counts, for which the statements in these tests give no value; a played
// record has to arrive at the same 4, 10 and 1 by its defaults.
bool operator==(const AnsysContactOpts& a, const AnsysContactOpts& b)
{
    return a.SymmetricPair == b.SymmetricPair && a.AsTarget == b.AsTarget && a.AddFrontNodes == b.AddFrontNodes &&
           a.MatId == b.MatId && a.Mu == b.Mu && a.RealId == b.RealId && a.RealMod_3 == b.RealMod_3 &&
           a.RealMod_4 == b.RealMod_4 && a.Et170Id == b.Et170Id && a.Et174Id == b.Et174Id && a.KeyOpt_2 == b.KeyOpt_2 &&
           a.KeyOpt_5 == b.KeyOpt_5 && a.KeyOpt_8 == b.KeyOpt_8 && a.KeyOpt_9 == b.KeyOpt_9 &&
           a.KeyOpt_10 == b.KeyOpt_10 && a.KeyOpt_12 == b.KeyOpt_12 && a.NumSubsteps == b.NumSubsteps &&
           a.MaxSubsteps == b.MaxSubsteps && a.MinSubsteps == b.MinSubsteps;
}
bool operator==(const AnsysConstraintOpts& a, const AnsysConstraintOpts& b)
{
    return a.DofX == b.DofX && a.DofY == b.DofY && a.DofZ == b.DofZ && a.Tolerance == b.Tolerance &&
           a.MovingTolerance == b.MovingTolerance;
}
bool operator==(const NastranContactOpts& a, const NastranContactOpts& b)
{
    return a.contact_set_id == b.contact_set_id && a.main_surf_id == b.main_surf_id && a.mate_surf_id == b.mate_surf_id &&
           a.friction == b.friction && a.min_dist == b.min_dist && a.max_dist == b.max_dist && a.offset == b.offset;
}
bool operator==(const NastranConstraintOpts& a, const NastranConstraintOpts& b)
{
    return a.set_id == b.set_id && a.main_surf_id == b.main_surf_id && a.mate_surf_id == b.mate_surf_id &&
           a.search_dist == b.search_dist && a.ext_factor == b.ext_factor;
}

// The operators above have to stay ahead of this template. They are in the unnamed namespace,
// which lookup by argument type doesn't search for types from outside it, so they are found from
// the place where the template is written.
template <class T>
bool Same(const T& a, const T& b)
{
    return a == b;
}
// Chosen over the general form for lists and calls itself for the elements, so a list of lists of
// names is compared down to the single names.
template <class T>
bool Same(const List<T>& a, const List<T>& b)
{
    // Checked first, so that the loop can index both lists by the count of one.
    if (a.Count() != b.Count()) return false;
    for (int i = 0; i < a.Count(); ++i)
        if (!Same(a[i], b[i])) return false;
    return true;
}

// `f` is pasted in after the dot, so it can be a plain field, a nested one such as
// initialStrainFiles.coordFile, or a qualified one such as NastranOutOptions::python_exe. The
// message prints it as written, which names the field that was lost.
#define EXPECT_FIELD(a, b, f) EXPECT_TRUE(Same((a).f, (b).f)) << #f

// Takes the records by their base class and so covers the shared fields for all codes. Fields of a
// code's own class are compared in its test, and global_is_master isn't a field compared here.
void ExpectSharedEqual(const AnalysisOptions& a, const AnalysisOptions& b)
{
    EXPECT_FIELD(a, b, front_elem_type);
    EXPECT_FIELD(a, b, quarter_point);
    EXPECT_FIELD(a, b, constrained);
    EXPECT_FIELD(a, b, crack_face_tractions);
    EXPECT_FIELD(a, b, crack_face_contact);
    EXPECT_FIELD(a, b, file_only);
    EXPECT_FIELD(a, b, del_anal_files);
    EXPECT_FIELD(a, b, del_file_list);
    EXPECT_FIELD(a, b, executable);
    EXPECT_FIELD(a, b, command);
    EXPECT_FIELD(a, b, python_exe);
    EXPECT_FIELD(a, b, python_script);
    EXPECT_FIELD(a, b, has_global_model);
    EXPECT_FIELD(a, b, global_model);
    EXPECT_FIELD(a, b, merge_tol);
    EXPECT_FIELD(a, b, connection_type);
    EXPECT_FIELD(a, b, global_surf_labels);
    EXPECT_FIELD(a, b, global_surf_used);
    EXPECT_FIELD(a, b, merge_surf_labels);
    EXPECT_FIELD(a, b, merge_surf_used);
    EXPECT_FIELD(a, b, contour_integral);
    EXPECT_FIELD(a, b, initial_strain);
}

// Plays the recorded statement and answers the record Apply made of it.
template <class R>
R PlayedBack(int code, const std::string& statement)
{
    // A core of its own, apart from the one that recorded, so the text is all that passes from one
    // record to the other. Its templates are off, since otherwise they would overrule the recorded
    // element flags.
    Fixture f;
    std::unique_ptr<OptsCommand> command;
    std::string box;
    // The statement is played as recorded, without an added line end, so the recorder's text must
    // be complete by itself.
    EXPECT_EQ(Play(f.core, code, statement, command, &box), 0) << statement << box;
    // Null when the statement stopped early or the class isn't the code's. The default R returned
    // then makes the field checks fail rather than crash.
    auto* r = command && command->record ? dynamic_cast<R*>(command->record.get()) : nullptr;
    EXPECT_NE(r, nullptr) << statement;
    return r ? *r : R();
}

// The fields every round trip sets off their defaults, the executable and product being what
// the command gives; global_is_master is only echoed and stays out.
void SetShared(AnalysisOptions& o, const char* command, const char* executable)
{
    o.crack_face_tractions = true;
    o.crack_face_contact = true;
    o.quarter_point = false;
    o.front_elem_type = 1;
    o.constrained = false;
    o.file_only = true;
    o.command = command;
    // Has to be what Apply cuts out of `command`, because it derives the executable anew: "abaqus
    // job=x cpus=2" gives "abaqus " with the blank. Any other text here would fail the comparison.
    o.executable = executable;
    o.python_exe = "/usr/bin/python3";
    o.python_script = "pre.py";
    o.has_global_model = true;
    // The blank in the name tests that the recording quotes it.
    o.global_model = "global model.dat";
    o.merge_tol = 0.0025;
    o.merge_surf_labels = List<String>{"s1", "s2"};
    // One true per label: playing a label back always turns it on, so an entry that is off
    // couldn't return as such.
    o.merge_surf_used = List<bool>{true, true};
    o.global_surf_labels = List<String>{"g1"};
    o.global_surf_used = List<bool>{true};
    o.del_anal_files = true;
    o.del_file_list = "odb,dat";
}

TEST(AnOptParamMixinRoundTrip, Abaqus)
{
    // 1 is the constraint connection and 2 the contact one. Apply fills the record that belongs to
    // the connection, so each round sets that one and leaves the other at its defaults, where the
    // comparison expects it.
    for (const int connection : {1, 2}) {
        AbaqusOutOptions o;
        SetShared(o, "abaqus job=x cpus=2", "abaqus ");
        o.connection_type = connection;
        o.write_restart = o.deform_state = o.equilibrate = true;
        o.output_frequency = 2;
        o.output_nset = 0;
        o.template_material_flag = true;
        o.template_material = "tm.inp";
        if (connection == 2) {
            // Values in braces go by the order of declaration in the struct, so a field inserted
            // there shifts the ones behind it without any name to warn of it.
            o.global_contact = {2, "fric", 0, 0.3, true, false, 0.05, false, false, false};
        } else {
            o.global_constraint = {true, 0.02};
        }
        o.crack_contact = {3, "cf", 0, 0.125, false, true, 0.5, true, true, false};
        o.pair_kinds = List<AnalysisOptions::ContactOptType>{AnalysisOptions::kContactSingle, AnalysisOptions::kContactPaired,
                                                             AnalysisOptions::kConstraint};
        o.pair_masters = List<List<String>>{List<String>{"a", "b"}, List<String>{"c"}, List<String>{"e"}};
        o.pair_slaves = List<List<String>>{List<String>{"d"}, List<String>{"f", "g"}, List<String>{"h"}};
        // The three trailing flags stay false for the pairs, since there is no per-pair nlgeom
        // parameter that could bring it back. The third entry belongs to the constraint pair and
        // must be a default record, because that is the filler the playback puts there.
        o.pair_contacts = List<AbaqusContactOpts>{{2, "i1", 0, 0.2, true, true, 0.3, false, false, false},
                                                  {0, "i2", 1, 0.4, false, false, 0.6, false, false, false},
                                                  AbaqusContactOpts()};
        // The mirror image: fillers for the two contact pairs, and a set value for the constraint
        // at index 2.
        o.pair_constraints = List<AbaqusConstraintOpts>{AbaqusConstraintOpts(), AbaqusConstraintOpts(), {true, 0.007}};

        KCore::KELCore core;
        KCore::AbaqusWrapper wrapper;
        const std::string statement = Recorded(core, wrapper, o);
        SCOPED_TRACE(statement);
        const auto back = PlayedBack<AbaqusOutOptions>(kAnOptAbaqus, statement);
        ExpectSharedEqual(back, o);
        EXPECT_FIELD(back, o, write_restart);
        EXPECT_FIELD(back, o, deform_state);
        EXPECT_FIELD(back, o, equilibrate);
        EXPECT_FIELD(back, o, output_frequency);
        EXPECT_FIELD(back, o, output_nset);
        EXPECT_FIELD(back, o, template_material_flag);
        EXPECT_FIELD(back, o, template_material);
        EXPECT_FIELD(back, o, global_contact);
        EXPECT_FIELD(back, o, global_constraint);
        EXPECT_FIELD(back, o, crack_contact);
        EXPECT_FIELD(back, o, pair_kinds);
        EXPECT_FIELD(back, o, pair_masters);
        EXPECT_FIELD(back, o, pair_slaves);
        EXPECT_FIELD(back, o, pair_contacts);
        EXPECT_FIELD(back, o, pair_constraints);
    }
    // Contour integrals: bricks, mid-side nodes and a constrained front come with them.
    AbaqusOutOptions o;
    SetShared(o, "abaqus job=x", "abaqus ");
    o.contour_integral = true;
    // These go back on part of SetShared, which leaves the front unconstrained. Applying
    // CONTOUR_INTEGRAL forces mid-side nodes and a constrained front, so a record with other
    // values couldn't come back unchanged.
    o.quarter_point = false;
    o.constrained = true;
    // 2 + 4 + 16 = 22, three types at once; the ABAQUS recording has to keep them all.
    o.contour_integral_types = 2 | 4 | 16;
    KCore::KELCore core;
    KCore::AbaqusWrapper wrapper;
    const std::string statement = Recorded(core, wrapper, o);
    SCOPED_TRACE(statement);
    const auto back = PlayedBack<AbaqusOutOptions>(kAnOptAbaqus, statement);
    ExpectSharedEqual(back, o);
    EXPECT_FIELD(back, o, contour_integral_types);
}

TEST(AnOptParamMixinRoundTrip, Ansys)
{
    for (const int connection : {1, 2}) {
        AnsysOutOptions o;
        SetShared(o, "ansys -b -p ane3fl", "ansys ");
        // Must be the word after "-p " in the command above, since the product is read from there
        // when the statement is played.
        o.license = "ane3fl";
        o.mpi_lib = 3;  // not recorded: the parameter's default
        o.connection_type = connection;
        // The flag forces bricks, mid-side nodes and a constrained front for ANSYS as well, so
        // quarter_point and constrained are set to match and front_elem_type is already 1.
        o.contour_integral = true;
        o.quarter_point = false;
        o.constrained = true;
        o.contour_integral_types = 2;  // the recording keeps one type, J before M
        o.all_frames = 1;
        o.output_nset = 2;
        o.connection_modify = 1;
        o.drop_all_constraints = true;
        o.solver = 1;
        if (connection == 2) {
            // The last three values, 4, 10 and 1, are the substep defaults. The statement doesn't
            // carry others back, so they can't be varied here.
            o.locglob_contact = {false, 1, false, 21, 0.15, 22, 2.0, 0.02, 23, 24, 1, 2, 3, 4, 5, 6, 4, 10, 1};
        } else {
            o.locglob_constraint_dofx = o.locglob_constraint_dofz = true;
            o.locglob_constraint_tol = 0.5;
            o.locglob_constraint_mov_tol = 0.125;
        }
        o.crack_contact = {true, 0, true, 31, 0.25, 32, 3.0, 0.03, 33, 34, 6, 5, 4, 3, 2, 1, 4, 10, 1};
        // The contact pair is single, the kind ANSYS gives a contact pair when contact_connection
        // isn't stated.
        o.contact_kinds = List<AnalysisOptions::ContactOptType>{AnalysisOptions::kContactSingle, AnalysisOptions::kConstraint};
        o.contact_masters = List<List<String>>{List<String>{"a"}, List<String>{"b", "c"}};
        o.contact_slaves = List<List<String>>{List<String>{"d", "e"}, List<String>{"f"}};
        // Index 0 is the contact pair with its own values; index 1 is the filler for the
        // constraint pair, and the constraint list below is set the other way round.
        o.contact_options = List<AnsysContactOpts>{{false, 2, false, 41, 0.35, 42, 4.0, 0.04, 43, 44, 1, 1, 1, 1, 1, 1, 4, 10, 1},
                                                   AnsysContactOpts()};
        o.constraint_options = List<AnsysConstraintOpts>{AnsysConstraintOpts(), {true, false, true, 0.75, 0.5}};
        // The switch and both files go together: on playback it is turned on by the two file
        // names.
        o.initial_strain = true;
        o.initialStrainFiles = {"xyz.txt", "eps.txt", "3E20.12", "6E20.12"};

        KCore::KELCore core;
        KCore::AnsysWrapper wrapper;
        const std::string statement = Recorded(core, wrapper, o);
        SCOPED_TRACE(statement);
        const auto back = PlayedBack<AnsysOutOptions>(kAnOptAnsys, statement);
        ExpectSharedEqual(back, o);
        EXPECT_FIELD(back, o, license);
        EXPECT_FIELD(back, o, mpi_lib);
        EXPECT_FIELD(back, o, contour_integral_types);
        EXPECT_FIELD(back, o, all_frames);
        EXPECT_FIELD(back, o, output_nset);
        EXPECT_FIELD(back, o, connection_modify);
        EXPECT_FIELD(back, o, drop_all_constraints);
        EXPECT_FIELD(back, o, solver);
        EXPECT_FIELD(back, o, locglob_contact);
        EXPECT_FIELD(back, o, locglob_constraint_dofx);
        EXPECT_FIELD(back, o, locglob_constraint_dofy);
        EXPECT_FIELD(back, o, locglob_constraint_dofz);
        EXPECT_FIELD(back, o, locglob_constraint_tol);
        EXPECT_FIELD(back, o, locglob_constraint_mov_tol);
        EXPECT_FIELD(back, o, crack_contact);
        EXPECT_FIELD(back, o, contact_kinds);
        EXPECT_FIELD(back, o, contact_masters);
        EXPECT_FIELD(back, o, contact_slaves);
        EXPECT_FIELD(back, o, contact_options);
        EXPECT_FIELD(back, o, constraint_options);
        EXPECT_FIELD(back, o, initialStrainFiles.coordFile);
        EXPECT_FIELD(back, o, initialStrainFiles.strainFile);
        EXPECT_FIELD(back, o, initialStrainFiles.coordFormat);
        EXPECT_FIELD(back, o, initialStrainFiles.strainFormat);
    }
}

TEST(AnOptParamMixinRoundTrip, Nastran)
{
    for (const int connection : {1, 2}) {
        NastranOutOptions o;
        // A quoted path ends at its closing quote, so the executable has no trailing blank here,
        // unlike the unquoted commands of the other codes.
        SetShared(o, "\"/opt/nx/nastran\" deck.bdf", "\"/opt/nx/nastran\"");
        o.connection_type = connection;
        o.geomcheck_off = true;
        o.output_type = 1;
        // NASTRAN doesn't override the element for contour integrals, so the unconstrained front
        // from SetShared stays and needs no correction as it does for ABAQUS and ANSYS.
        o.contour_integral = true;
        if (connection == 2) {
            // The second and third values are the surface ids, which have to be 1 and 2 because
            // Apply sets them whatever the statement says.
            o.locglob_contact = {5, 1, 2, 0.3, 0.001, 0.2, 0.05};
        } else {
            o.locglob_constraint_bgset_id = 7;
            o.locglob_constraint_search_dist = 2.5;
            o.locglob_constraint_ext_factor = 0.125;
        }
        o.crack_contact = {6, 1, 2, 0.125, 0.002, 0.3, 0.0625};
        // Both contact pairs are paired, the kind NASTRAN gives its contact pairs.
        o.contact_kinds = List<AnalysisOptions::ContactOptType>{AnalysisOptions::kContactPaired, AnalysisOptions::kContactPaired,
                                                                AnalysisOptions::kConstraint};
        o.contact_masters = List<List<String>>{List<String>{"a"}, List<String>{"b"}, List<String>{"c", "d"}};
        o.contact_slaves = List<List<String>>{List<String>{"e"}, List<String>{"f"}, List<String>{"g"}};
        // The recording leaves out the pairs' distances and offsets: they stay the fillers.
        o.contact_options = List<NastranContactOpts>{{11, 1, 2, 0.1, 0.0, 0.01, 0.0}, {12, 1, 2, 0.2, 0.0, 0.01, 0.0},
                                                     NastranContactOpts()};
        // The constraint at index 2 needs the ids 101 and 102, the values that playback gives to
        // constraint pairs.
        o.constraint_options = List<NastranConstraintOpts>{NastranConstraintOpts(), NastranConstraintOpts(), {21, 101, 102, 3.5, 0.75}};

        KCore::KELCore core;
        KCore::NastranWrapper wrapper;
        const std::string statement = Recorded(core, wrapper, o);
        SCOPED_TRACE(statement);
        const auto back = PlayedBack<NastranOutOptions>(kAnOptNastran, statement);
        ExpectSharedEqual(back, o);
        // SetShared and ExpectSharedEqual work through the base class; the qualified names check
        // the fields as seen from the NASTRAN record as well.
        EXPECT_FIELD(back, o, NastranOutOptions::python_exe);
        EXPECT_FIELD(back, o, NastranOutOptions::python_script);
        EXPECT_FIELD(back, o, geomcheck_off);
        EXPECT_FIELD(back, o, output_type);
        // The contact record is compared in the round that sets it. The constraint values below
        // are compared in both, and in the contact round they must still be at their defaults.
        if (connection == 2) {
            EXPECT_FIELD(back, o, locglob_contact);
        }
        EXPECT_FIELD(back, o, locglob_constraint_bgset_id);
        EXPECT_FIELD(back, o, locglob_constraint_search_dist);
        EXPECT_FIELD(back, o, locglob_constraint_ext_factor);
        EXPECT_FIELD(back, o, crack_contact);
        EXPECT_FIELD(back, o, contact_kinds);
        EXPECT_FIELD(back, o, contact_masters);
        EXPECT_FIELD(back, o, contact_slaves);
        EXPECT_FIELD(back, o, contact_options);
        EXPECT_FIELD(back, o, constraint_options);
    }
}

TEST(AnOptParamMixinRoundTrip, Sierra)
{
    // The sets are 0, 1 + 2 + 8 + 64 = 75 and 4 + 16 + 32 + 256 = 308. The last two share no bit
    // and together make 383, so each flag is seen both on and off. The 0 matters as well: a
    // statement without flags gives 257, so the recording has to write out what is switched off.
    for (const int bits : {0, 1 | 2 | 8 | 64, 4 | 16 | 32 | 256}) {
        SierraOutOptions o;
        SetShared(o, "sierra -j 4 adagio -i m.i", "sierra ");
        // SIERRA takes neither a deletion list nor a Python program.
        o.del_file_list = String();
        // The program isn't recorded for SIERRA, so the value to expect is that of a new record.
        // The script from SetShared stays and must come back.
        o.python_exe = SierraOutOptions().python_exe;
        o.connection_type = 2;
        o.num_procs = 4;
        o.sierra_flags = bits;
        // Kept in step with the lowest bit, as Apply does; a record in which the two disagree
        // couldn't survive the trip.
        o.composite_tets = (bits & 1) != 0;
        KCore::KELCore core;
        KCore::SierraWrapper wrapper;
        const std::string statement = Recorded(core, wrapper, o);
        SCOPED_TRACE(statement);
        const auto back = PlayedBack<SierraOutOptions>(kAnOptSierra, statement);
        ExpectSharedEqual(back, o);
        EXPECT_FIELD(back, o, num_procs);
        EXPECT_FIELD(back, o, sierra_flags);
        EXPECT_FIELD(back, o, composite_tets);
    }
}

}  // namespace
