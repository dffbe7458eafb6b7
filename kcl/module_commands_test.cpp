// The scripting module's command table (its 66 names, in the module's order, each with the class
// the module gives it) and the module's own five commands: their echo texts, the hand-over of an
// FE model and FE results built in memory, the refusals that leave a model in its holder, and the
// command language's refusal of the in-memory parameters.
#include "kcl/module_commands.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/recon/geom_recon.hpp"
#include "kcl/command_table.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "kcl/analysis/model_commands.hpp"
#include "kcl/files/write_commands.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/results/fem_results.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/kcl/bind_statement.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::FemModel;
using KTools::List;
using KTools::String;

// The module's command table, typed from the module's reference in the order of KELApp's methods:
// registered name and whether the module itself supplies the class.
struct Entry {
    // The key the command is looked up under. For all rows but SetUserExtensionsFile it is also
    // the name the command object itself carries.
    const char* name;
    bool moduleOnly;
};
// The row order is part of what is checked: the tests compare both the list of names and the
// table's walk with it. A new command therefore needs its row at the right place here, and the
// literal 66 in the tests below has to follow.
const Entry kModuleTable[] = {
    {"GetBuildInfo", false},
    {"AutoGrowth", false},          {"ComputeCOD", false},          {"ComputeGrowthParams", false},
    {"ComputeJRings", false},       {"ComputeSif", false},          {"CheckGrowthStatus", false},
    {"CloseModel", false},          {"CrackTractConst", false},     {"CrackTractDelete", false},
    {"CrackTractExternalDist", false}, {"CrackTractSurface", false}, {"CrackTract1DRad", false},
    {"CrackTract2DRad", false},     {"Exit", true},                 {"FatigueLife", true},
    {"FretModelImport", false},     {"FretNucleationCycles", false}, {"FretNucleationDataImport", false},
    {"GrowCrack", false},           {"GrowCrackFromFile", false},
    {"InsertFileFlaw", false},      {"InsertMultFileFlaw", false},  {"InsertMultParamFlaw", false},
    {"InsertParamFlaw", false},     {"InsertUserBdryFlaw", false},  {"InsertUserMeshFlaw", false},
    {"IntegrateStep", false},       {"OpenFdbModel", false},        {"OpenMeshModel", false},
    {"ReadResponse", false},        {"ReadFullGrowthHist", false},  {"ReadGrowthParams", false},
    {"RunAnalysis", false},         {"SaveFdbModel", false},        {"SaveMeshModel", false},
    {"SetDisplayUnits", false},     {"SetEdgeParameters", false},   {"SetFemUnits", false},
    {"SetGrowthParams", false},     {"SetMeshingParameters", false}, {"SetTrimRegions", false},
    {"SetWorkingDirectory", false},
    {"SetUnits", false},            {"SetUserExtensionsFile", false}, {"SifHistory", false},
    {"Submodeler", false},          {"WriteCOD", false},            {"WriteQuillon", false},
    {"WriteCrackGeometry", true},   {"WriteFatigueData", false},    {"WriteGrowthData", false},
    {"WriteGrowthParams", false},   {"WriteGrowthRateFile", false}, {"WriteJInt", false},
    {"WriteResolvedSif", false},    {"WriteResolvedMaxDir", false}, {"WriteSERR", false},
    {"WriteSif", false},            {"WriteSifPath", false},        {"WriteSifHistory", false},
    {"WriteStdTempData", false},    {"TestDumpFemModel", false},    {"TestDumpReconGroups", false},
    {"OpenMeshMemModel", true},     {"ReadMemResponse", true},
};

// Collects the keys in the order the dictionary stores them, which need not be the order of
// insertion. The values are ignored, so two dictionaries can be compared by their walk alone.
std::vector<std::string> WalkOrder(const KTools::Dict<String, int>& dict)
{
    std::vector<std::string> names;
    dict.VisitInStorageOrder([&names](const String& name, int) { names.push_back(name.CStr()); });
    return names;
}

// A brick block of nx x ny x nz cells, linear unless asked otherwise.
std::unique_ptr<FemModel> Block(int nx, int ny, int nz, FemModel::ElemType type = FemModel::kBrick8)
{
    // The block measures 2 x 1 x 1 whatever the cell counts, so the counts only change the cell
    // size. The mesher fills the model through a reference and ends with this function; the caller
    // owns the model.
    auto model = std::make_unique<FemModel>();
    KelTest::BlockMesher mesher(*model);
    mesher.AddBlock({0, 0, 0}, {2.0, 1.0, 1.0}, nx, ny, nz, type);
    return model;
}

// The nodes of a 20-node brick block: the cell corners and one node on every cell edge.
int QuadraticBlockNodes(int nx, int ny, int nz)
{
    // For 4 x 2 x 2 cells there are 5*3*3 = 45 corners, and the edges along the three directions
    // number 36 + 30 + 30 = 96, which gives 141 nodes.
    const int corners = (nx + 1) * (ny + 1) * (nz + 1);
    const int edges = nx * (ny + 1) * (nz + 1) + (nx + 1) * ny * (nz + 1) + (nx + 1) * (ny + 1) * nz;
    return corners + edges;
}

// Turns a raised error into its code so that a test can compare it in one line; 0 means that
// nothing was raised. An exception not derived from ExceptBase passes through and fails the
// calling test.
int CodeOf(const std::function<void()>& run)
{
    try {
        run();
    } catch (const KTools::ExceptBase& e) {
        return e.Code();
    }
    return 0;
}

// The echo goes to the stream passed in, not to the command's log, which is why the tests can
// build their commands with a null log.
std::string Echo(KclCommand& command)
{
    std::ostringstream out;
    command.Echo(out);
    return out.str();
}

// Reads in binary mode so that line ends are compared as written. A file that cannot be opened
// gives an empty text, which then fails the comparison at the caller rather than here.
std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

TEST(ModuleCommandTable, HoldsTheModulesSixtySixCommandsInItsOrder)
{
    KELCore core;
    KclCommandTable table;
    // The null log stream is deliberate input: the loop below checks that each command holds
    // exactly the pointer the build was given.
    BuildModuleCommandTable(&core, nullptr, table);
    // This must stop the test on a mismatch, because the loop that fills the reference dictionary
    // indexes the array up to 65.
    ASSERT_EQ(std::size(kModuleTable), 66u);
    EXPECT_EQ(table.Count(), 66);

    // The table's walk follows from the order of insertion; a table filled in the reference
    // order must walk the same way.
    KTools::Dict<String, int> reference;
    // Only the order of these insertions matters; the stored index is never read back.
    for (int i = 0; i < 66; ++i) reference.Insert(kModuleTable[i].name, i);
    std::vector<std::string> walked;
    table.VisitInStorageOrder(
        [&walked](const String& name, const std::unique_ptr<KclCommand>&) { walked.push_back(name.CStr()); });
    EXPECT_EQ(walked, WalkOrder(reference));

    for (const Entry& e : kModuleTable) {
        // Find returns a pointer to the owning pointer in the table, and null for an unknown name.
        // Both levels are asserted before the object is used, here and for the casts after the
        // loop, which dereference the result without a check of their own.
        const std::unique_ptr<KclCommand>* found = table.Find(e.name);
        ASSERT_TRUE(found != nullptr && *found != nullptr) << e.name;
        EXPECT_EQ((*found)->log, nullptr) << e.name;
        // The extensions-file command answers to the singular name its errors have always used;
        // WriteResolvedSif is the class PCmdWriteResolved.
        if (std::string(e.name) != "SetUserExtensionsFile") {
            EXPECT_EQ(std::string((*found)->name.CStr()), e.name);
        }
    }
    // A name can be present and still stand for the wrong class, so the casts check the dynamic
    // type: a command of another class gives null.
    EXPECT_NE(dynamic_cast<PCmdWriteResolved*>(table.Find("WriteResolvedSif")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdSubmodeler*>(table.Find("Submodeler")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdExit*>(table.Find("Exit")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdFatigueLife*>(table.Find("FatigueLife")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdWriteCrackGeometry*>(table.Find("WriteCrackGeometry")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdOpenMeshMemModel*>(table.Find("OpenMeshMemModel")->get()), nullptr);
    EXPECT_NE(dynamic_cast<PCmdReadMemResponse*>(table.Find("ReadMemResponse")->get()), nullptr);
    // Commands of the program the module does not offer.
    for (const char* absent : {"CrackTract1DPoly", "Include", "SetStatusFile", "SetLoadSchedule", "ReadCIData",
                               "WriteResolvedSifPath", "GrowMergeCrack", "WriteInternal"})
        EXPECT_EQ(table.Find(absent), nullptr) << absent;
}

// The names a converter asks about without a core are the table's, in the module's order.
TEST(ModuleCommandTable, ItsNamesAreTheTablesInTheModulesOrder)
{
    // No core or table is built here; the list has to agree with the reference on its own.
    const KTools::List<String> names = ModuleCommandNames();
    // Guards the indexing of both lists in the next loop.
    ASSERT_EQ(names.Count(), 66);
    for (int i = 0; i < 66; ++i) EXPECT_EQ(std::string(names[i].CStr()), kModuleTable[i].name) << i;
    for (const Entry& e : kModuleTable) EXPECT_TRUE(IsModuleCommand(e.name)) << e.name;
    // The match is exact: a name in lower case or with a trailing blank is refused, as are names
    // of commands the module does not have.
    for (const char* absent : {"Include", "SetStatusFile", "CrackTract1DPoly", "SetMaterial", "StartRecording",
                               "exit", "Exit ", ""})
        EXPECT_FALSE(IsModuleCommand(absent)) << absent;
}

// Building into a table that is already filled must not add to it or keep old objects. The count
// stays at 66, and each command points to the second stream; one left over from the first build
// would still point to the first.
TEST(ModuleCommandTable, ASecondBuildReplacesEveryObject)
{
    KELCore core;
    KclCommandTable table;
    std::ostringstream first, second;
    BuildModuleCommandTable(&core, &first, table);
    BuildModuleCommandTable(&core, &second, table);
    EXPECT_EQ(table.Count(), 66);
    for (const Entry& e : kModuleTable) EXPECT_EQ((*table.Find(e.name))->log, &second) << e.name;
}

TEST(ModuleCommands, DescriptorsInTheirOrderWithTypesAndRequiredFlags)
{
    // One expected descriptor: the parameter's name, the type of value the language accepts,
    // whether it may be omitted, and the kind of field that receives it.
    struct Desc {
        const char* name;
        KclValueType type;
        bool required;
        KclStorageKind storage;
    };
    // A case holds a factory instead of a finished command, so the command is built inside the
    // loop on the core declared after the table.
    struct Case {
        std::function<std::unique_ptr<KclCommand>(KELCore*)> make;
        std::vector<Desc> descriptors;
    };
    using K = KclStorageKind;
    // The empty list for Exit is a case of its own: the command takes no parameters, and the count
    // check has to find none.
    const Case cases[] = {
        {[](KELCore* c) { return std::make_unique<PCmdExit>(c, nullptr); }, {}},
        {[](KELCore* c) { return std::make_unique<PCmdOpenMeshMemModel>(c, nullptr); },
         {{"fem_model", kKclFemModel, true, K::FemModelHolder},
          {"model_name", kKclString, true, K::EscapedString},
          {"model_type", kKclString, true, K::EscapedString},
          {"retained_nodes", kKclNumberList, false, K::IntList}}},
        {[](KELCore* c) { return std::make_unique<PCmdReadMemResponse>(c, nullptr); },
         {{"fem_results", kKclFemResults, false, K::FemResultsHolder}}},
        {[](KELCore* c) { return std::make_unique<PCmdWriteCrackGeometry>(c, nullptr); },
         {{"file_name", kKclSingleQuotedString, true, K::VerbatimString}}},
    };
    KELCore core;
    for (const Case& c : cases) {
        std::unique_ptr<KclCommand> command = c.make(&core);
        // Stops the test on a differing count, since the loop below uses the command's count to
        // index the expected list.
        ASSERT_EQ(command->descriptors.Count(), static_cast<int>(c.descriptors.size())) << command->name.CStr();
        for (int i = 0; i < command->descriptors.Count(); ++i) {
            const KclParamDesc& d = command->descriptors[i];
            EXPECT_EQ(std::string(d.name.CStr()), c.descriptors[i].name);
            EXPECT_EQ(d.type, c.descriptors[i].type) << d.name.CStr();
            EXPECT_EQ(d.required, c.descriptors[i].required) << d.name.CStr();
            EXPECT_EQ(d.storage, c.descriptors[i].storage) << d.name.CStr();
            // A descriptor alone stores nothing: a field has to be bound under the same name, and
            // its kind has to suit the descriptor's storage. A parameter added without its Bind
            // call, or bound to an unsuitable field, fails here.
            const KclBinding* binding = command->bindings.Lookup(d.name);
            ASSERT_NE(binding, nullptr) << d.name.CStr();
            EXPECT_TRUE(KclBindingServes(binding->kind, d.storage)) << d.name.CStr();
        }
    }
    // FatigueLife: the growth parameters first, path_file_name last.
    PCmdFatigueLife life(&core, nullptr);
    // With more than one descriptor the first and the last are different parameters, so the two
    // checks below cannot be met by the same one.
    ASSERT_GT(life.descriptors.Count(), 1);
    EXPECT_EQ(std::string(life.descriptors[0].name.CStr()), "growth_type");
    const KclParamDesc& last = life.descriptors[life.descriptors.Count() - 1];
    EXPECT_EQ(std::string(last.name.CStr()), "path_file_name");
    EXPECT_EQ(last.type, kKclSingleQuotedString);
    EXPECT_FALSE(last.required);
    EXPECT_EQ(last.storage, KclStorageKind::VerbatimString);
}

// Compares whole texts, including the padding of the labels. In the OpenMeshMemModel echo a label
// fills 21 columns before the colon, so "fem_model" with its 9 letters is followed by 12 blanks.
TEST(ModuleCommands, EchoTexts)
{
    KELCore core;
    PCmdExit exitCommand(&core, nullptr);
    PCmdOpenMeshMemModel open(&core, nullptr);
    open.modelName = "wing box";
    open.modelType = "ANSYS";
    PCmdReadMemResponse response(&core, nullptr);
    PCmdWriteCrackGeometry geometry(&core, nullptr);
    geometry.fileName = "/tmp/crack geo.txt";
    struct Case {
        KclCommand* command;
        std::string text;
    };
    // Objects in memory have no text of their own, so the echo shows a fixed placeholder for them.
    // The retained nodes are not echoed, and the expected text for OpenMeshMemModel has no line
    // for them.
    const Case cases[] = {
        {&exitCommand, "executing a Exit command\n"},
        {&open,
         "executing an OpenMeshMemModel command\n"
         "    fem_model            : <fem_model>\n"
         "    model_name           : wing box\n"
         "    model_type           : ANSYS\n"},
        {&response, "executing a ReadMemResponse command\n    fem_results        : <fem_results>\n"},
        {&geometry, "executing a WriteCrackGeometry command\n    file_name : /tmp/crack geo.txt\n"},
    };
    for (const Case& c : cases) EXPECT_EQ(Echo(*c.command), c.text) << c.command->name.CStr();

    // FatigueLife: its header, the growth parameter group as that group echoes itself, then
    // the path file under the label file_name.
    PCmdFatigueLife life(&core, nullptr);
    life.pathFileName = "path.txt";
    std::ostringstream group;
    // The qualified call echoes only the group's part of the same object. The expected text is
    // built from it, so a change in the group's own echo does not have to be repeated here.
    life.GrowthParamMixin::Echo(group);
    EXPECT_EQ(Echo(life),
              "executing a FatigueLife command\n" + group.str() + "    file_name               : path.txt\n");
}

TEST(OpenMeshMemModel, HandsTheModelToTheCoreAsCurrentAndUncrackedModel)
{
    KELCore core;
    PCmdOpenMeshMemModel open(&core, nullptr);
    open.model = Block(4, 2, 2, FemModel::kBrick20);
    // The address is noted before the hand-over, as the holder is empty afterwards; it is used
    // only to show that the core holds this very object.
    const FemModel* given = open.model.get();
    open.modelName = "block";
    open.modelType = "ANSYS";
    open.retainedNodes = {1, 45};
    open.Execute();

    EXPECT_EQ(open.model, nullptr) << "the core takes the model";
    ASSERT_TRUE(core.CurrentModel());
    EXPECT_EQ(core.CurrentModel(), given) << "taken over, not copied";
    // 141 nodes, the number a 20-node block of 4 x 2 x 2 cells has from the start: a model that is
    // already quadratic gains none.
    EXPECT_EQ(core.CurrentModel()->nodes.Count(), QuadraticBlockNodes(4, 2, 2));
    EXPECT_EQ(core.CurrentModel()->elems.Count(), 4 * 2 * 2);
    EXPECT_EQ(std::string(core.ModelName().CStr()), "block");
    EXPECT_EQ(std::string(core.OrigModelName().CStr()), "block");
    // 2 is the code of the word ANSYS. Name and type are set for the current and the uncracked
    // model alike.
    EXPECT_EQ(core.ModelType(), 2);
    EXPECT_EQ(core.OrigModelType(), 2);
    ASSERT_TRUE(core.OrigModel());
    // The two models are separate objects with equal node counts, so work on the current model
    // does not act on the uncracked one.
    EXPECT_NE(core.OrigModel(), core.CurrentModel());
    EXPECT_EQ(core.OrigModel()->nodes.Count(), QuadraticBlockNodes(4, 2, 2));
    EXPECT_TRUE(core.OrigModelQueries());
    ASSERT_TRUE(core.ModelRecon());
    EXPECT_GT(core.ModelRecon()->patches.Count(), 0);
    // The state is a set of bits, so the flag is masked out instead of comparing the whole value.
    EXPECT_NE(core.ModelState() & KELCore::kStateMeshLoaded, 0);
    EXPECT_EQ(std::vector<int>(core.RetainedNodeList().begin(), core.RetainedNodeList().end()), (std::vector<int>{1, 45}));
    // The same ids are asked for through a second accessor, so both ways of reading the retained
    // nodes have to agree with the list given.
    const List<int> marked = core.GetRetainedNodeIds();
    EXPECT_EQ(std::vector<int>(marked.begin(), marked.end()), (std::vector<int>{1, 45}));

    // A linear model comes up quadratic for the crack work, as a mesh file's does.
    open.model = Block(4, 2, 2);
    // The same command runs again with only its holder refilled. The 8-node block has just the 45
    // corner nodes when handed over, so a count of 141 shows that the mid-edge nodes were added on
    // the way into the core.
    open.Execute();
    EXPECT_EQ(core.CurrentModel()->nodes.Count(), QuadraticBlockNodes(4, 2, 2));
}

TEST(OpenMeshMemModel, AnUnknownModelTypeRaises104AndLeavesTheModelHeldUntilTheReset)
{
    KELCore core;
    PCmdOpenMeshMemModel open(&core, nullptr);
    // The words are matched exactly: lower case, a trailing blank and a word outside the set are
    // each refused.
    for (const char* word : {"ansys", "ANSYS ", "", "CDB"}) {
        // Each turn needs a new model, because the reset at the end of the previous turn destroyed
        // the last one.
        open.model = Block(1, 1, 1);
        open.modelName = "block";
        open.modelType = word;
        open.retainedNodes = {3};
        // The type word is turned into its code before the call to the core, so the error leaves
        // Execute while the model is still in the holder.
        EXPECT_EQ(CodeOf([&] { open.Execute(); }), 104) << "'" << word << "'";
        EXPECT_NE(open.model, nullptr) << "the core was not called";
        // One core serves all turns, so a model let through by any of the words would show up
        // here.
        EXPECT_FALSE(core.CurrentModel());
        open.Reset();
        EXPECT_EQ(open.model, nullptr) << "the reset destroys what is held";
        EXPECT_EQ(open.retainedNodes.Count(), 1) << "the reset leaves the retained nodes";
    }
    // A model still held when the command ends goes with it (the sanitizer sees a leak).
    auto last = std::make_unique<PCmdOpenMeshMemModel>(&core, nullptr);
    // Neither Execute nor Reset follows: the command's destructor is the only thing left to free
    // this model.
    last->model = Block(1, 1, 1);
}

TEST(OpenMeshMemModel, EveryModelTypeWordReachesTheCoreAsItsCode)
{
    // Apart from UNKNOWN with 0, the codes are distinct powers of two, and they do not follow the
    // order of the words: OXBOLT is 32 and SIERRA 16.
    const std::pair<const char*, int> words[] = {{"UNKNOWN", 0}, {"FDB", 1},     {"ANSYS", 2}, {"ABAQUS", 4},
                                                 {"NASTRAN", 8}, {"OXBOLT", 32}, {"SIERRA", 16}};
    for (const auto& [word, code] : words) {
        // A fresh core for each word keeps a code left by the previous word from passing the
        // check.
        KELCore core;
        PCmdOpenMeshMemModel open(&core, nullptr);
        open.model = Block(1, 1, 1);
        open.modelName = "m";
        open.modelType = word;
        open.Execute();
        EXPECT_EQ(core.ModelType(), code) << word;
        EXPECT_EQ(core.OrigModelType(), code) << word;
    }
}

TEST(OpenMeshMemModel, TheCommandLanguageCannotGiveTheModel)
{
    KELCore core;
    PCmdOpenMeshMemModel open(&core, nullptr);
    // Given: refused by name (no value text has the in-memory type).
    try {
        // The binding is expected to throw, so the line after it is reached only when the value
        // was wrongly accepted; it then reports the failure without ending the test.
        KelTest::BindStatement(open, "OpenMeshMemModel(fem_model='deck.cdb', model_name=a, model_type=ANSYS)");
        ADD_FAILURE() << "fem_model was bound";
    } catch (const KclPlayback::InvalidParameter& e) {
        EXPECT_EQ(std::string(e.parameter.CStr()), "fem_model");
    }
    // Omitted: the required parameter is missing.
    try {
        KelTest::BindStatement(open, "OpenMeshMemModel(model_name=a, model_type=ANSYS)");
        ADD_FAILURE() << "a missing fem_model was accepted";
    } catch (const KclPlayback::MissingRequiredParameters& e) {
        // Exactly one name may be listed: the other two required parameters are given, and the
        // optional retained_nodes must not be reported as missing.
        ASSERT_EQ(e.names.Count(), 1);
        EXPECT_EQ(std::string(e.names[0].CStr()), "fem_model");
    }
    // Neither of the two failed bindings may have put anything into the holder.
    EXPECT_EQ(open.model, nullptr);

    // ReadMemResponse without fem_results binds, and what its holder has is left alone.
    PCmdReadMemResponse response(&core, nullptr);
    response.results = std::make_unique<KTools::FemResults>();
    // Keeps the address so that the check after the binding can tell the same object from a new
    // one.
    const KTools::FemResults* held = response.results.get();
    EXPECT_TRUE(KelTest::BindStatement(response, "ReadMemResponse()"));
    EXPECT_EQ(response.results.get(), held);
}

TEST(ReadMemResponse, AnEmptyHolderLeavesTheCoreWithoutResults)
{
    KELCore core;
    PCmdOpenMeshMemModel open(&core, nullptr);
    // The results are handed to a core that already has a model, so the test can also show that
    // the model stays loaded once the results are gone.
    open.model = Block(2, 1, 1);
    open.modelName = "block";
    open.modelType = "ABAQUS";
    open.Execute();

    PCmdReadMemResponse response(&core, nullptr);
    auto results = std::make_unique<KTools::FemResults>();
    const KTools::FemResults* given = results.get();
    response.results = std::move(results);
    response.Execute();
    // The holder is emptied by the call and the core has the object itself, as the address
    // comparison shows.
    EXPECT_EQ(response.results, nullptr);
    EXPECT_EQ(core.CurrentResults(), given);
    EXPECT_NE(core.ModelState() & KELCore::kStateDisplacements, 0);
    ASSERT_TRUE(core.StaticMeta());
    // 4 is the code of ABAQUS, the type the model was opened with above.
    EXPECT_EQ(core.StaticMeta()->analType, 4);

    // The script's road: the holder is always empty.
    response.Execute();
    // The first Execute emptied the holder and nothing refilled it, so this second call passes an
    // empty one. That is no error: it takes the current results away from the core.
    EXPECT_FALSE(core.CurrentResults());
    // The mask covers the result kinds together, so a single bit left over from the earlier
    // results would fail the check; the mesh bit lies outside it and has to survive.
    EXPECT_EQ(core.ModelState() & KELCore::kStateResultBits, 0) << "no result kinds without results";
    EXPECT_NE(core.ModelState() & KELCore::kStateMeshLoaded, 0);

    // Reset destroys results a caller left in the holder.
    response.results = std::make_unique<KTools::FemResults>();
    response.Reset();
    EXPECT_EQ(response.results, nullptr);
}

TEST(WriteCrackGeometry, WritesTheCurrentFlawsVerticesAndTriangles)
{
    // The file names below are relative, so the temporary directory has to be current before the
    // command writes.
    KelTest::InTempDir here("kel_module_commands");
    KELCore core;
    PCmdWriteCrackGeometry write(&core, nullptr);
    write.fileName = "crack.txt";
    // Without a flaw the command raises 167 and must not leave an empty file behind, which the
    // next check confirms.
    EXPECT_EQ(CodeOf([&] { write.Execute(); }), 167) << "no flaw";
    EXPECT_FALSE(fs::exists("crack.txt"));

    // A square of four vertices (ids 2, 4, 6, 8) split into two flat triangles along 2-6.
    auto flaw = std::make_unique<FlawGeometry>();
    // AddPatch takes three vertex ids and the matching patch geometry. Vertices 2 and 6 are named
    // by both patches, with equal coordinates each time.
    flaw->AddPatch(2, 4, 6, FlawTesting::FlatPatch({0, 0, 0}, {1, 0, 0}, {1, 1, 0}));
    flaw->AddPatch(2, 6, 8, FlawTesting::FlatPatch({0, 0, 0}, {1, 1, 0}, {0, 1, 0}));
    // The flaw is placed straight into the core's state and the core owns it from here on, so no
    // insert command or FE model is needed.
    KelTest::FlawsOf(core).flawGeometry = std::move(flaw);
    write.Execute();
    // A vertex line is the id and its coordinates; a triangle line is three vertex ids. The two
    // patches name six corners, but the shared 2 and 6 are written once, hence 4 vertices.
    EXPECT_EQ(ReadFile("crack.txt"),
              "vertices: 4\n2 0 0 0\n4 1 0 0\n6 1 1 0\n8 0 1 0\ntriangles: 2\n2 4 6\n2 6 8\n");
}

TEST(Exit, WithoutAStatusFileWritesNothingAndCanBeCalledAgain)
{
    KelTest::InTempDir here("kel_module_commands");
    KELCore core;
    PCmdExit exitCommand(&core, nullptr);
    exitCommand.Execute();
    exitCommand.Execute();
    // Two calls have run by now, and the directory has to be empty after both.
    EXPECT_TRUE(fs::is_empty(here.dir));

    // With a status file name the status and no stopping reason are written.
    KelTest::SettingsOf(core).statusFileName = "status.txt";
    exitCommand.Execute();
    EXPECT_EQ(ReadFile("status.txt"), "SUCCESS\n");
}

TEST(FatigueLife, AppliesTheGrowthParametersWithoutACoreCommandAndKeepsListsAcrossCalls)
{
    KELCore core;
    PCmdFatigueLife life(&core, nullptr);
    // One model keyword comes with four constants; the counts checked at the end of the test refer
    // to these two lists.
    ASSERT_TRUE(KelTest::BindStatement(
        life, "FatigueLife(fcg_model_flags=[PARIS], fcg_model_props=[1e-10,3,0,100], path_file_name='life path.txt')"));
    life.Execute();
    // The apply step built the Paris model in the command's own record; the core got nothing.
    EXPECT_NE(life.GrowthParamMixin::record.current_growth_model, nullptr);
    // Execute uses the core only as input to the apply step. Stored parameters, crack history,
    // model and state bit all have to be as in a new core.
    EXPECT_FALSE(core.StoredGrowthParams());
    EXPECT_FALSE(core.CrackHistory());
    EXPECT_FALSE(core.CurrentModel());
    EXPECT_EQ(core.ModelState() & KELCore::kStateGrowthParams, 0);
    EXPECT_EQ(std::string(life.pathFileName.CStr()), "life path.txt");

    // No reset of its own: a later call that omits the lists keeps them; the text goes back to
    // its default.
    life.Reset();
    // The statement names no parameter, so what is found afterwards is what binding does with
    // omitted ones: the lists still hold 1 keyword and 4 constants, while the path text is
    // emptied.
    ASSERT_TRUE(KelTest::BindStatement(life, "FatigueLife()"));
    EXPECT_EQ(life.growthModelKeywords.Count(), 1);
    EXPECT_EQ(life.growthModelConstants.Count(), 4);
    EXPECT_TRUE(life.pathFileName.IsEmpty());
}
