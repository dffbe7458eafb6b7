// The load check on the deck as it is written for the analysis: the deck the code would solve
// is read back by the code's own reader and its loads held to the model's, so that a card the
// writer leaves out stops the run, while sound decks pass.
#include "core/wrappers/deck_code_wrapper.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/exception_messages.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/wrappers/abaqus_wrapper.hpp"
#include "core/wrappers/deck_items.hpp"
#include "core/wrappers/ansys_wrapper.hpp"
#include "core/wrappers/nastran_wrapper.hpp"
#include "coupling/model_merger.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/temp_current_dir.hpp"
#include "testsupport/translators/ansys_brick_deck.hpp"
#include "testsupport/translators/nastran_test_support.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"

namespace {

using KTools::FemModel;
using KTools::Vec3D;
using BC = FemModel::BoundCond;

// A wrapper whose run writes its deck through `write`, the text passing `edit` on its way to the
// file: a writer that drops a card is the real writer and an edit that takes the card out.
template <class Wrapper>
class EditedDeckWrapper : public Wrapper {
public:
    using Edit = std::function<std::string(const std::string&)>;
    using Write = std::function<void(std::ostream&, FemModel&)>;
    void WriteDeck(const std::string& file, FemModel& model, AnalysisOptions& options, const Write& write,
                   const Edit& edit)
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        typename Wrapper::DeckWrites writes;
        writes.localDeck = file.c_str();
        writes.write = [&](std::ostream& o, FemModel& m, bool) {
            std::ostringstream text;
            write(text, m);
            o << edit(text.str());
        };
        this->WriteDecks(out, KTools::String(), false, model, &options, nullptr, 0, writes);
    }
    // The run of a local model joined to its global model (`global`, which the join takes):
    // the local deck alone into `localFile`, the joined one through `write` and `edit` into
    // `fullFile`, then checked as written.
    void WriteMergedDeck(const std::string& localFile, const std::string& fullFile, FemModel& local,
                         std::unique_ptr<FemModel> global, AnalysisOptions& options, const Write& write, const Edit& edit)
    {
        std::ofstream out(localFile, std::ios::binary | std::ios::trunc);
        typename Wrapper::DeckWrites writes;
        writes.localDeck = localFile.c_str();
        writes.writeLocalAlone = [&](std::ostream& o) { write(o, local); };
        writes.readGlobal = [&] { return std::move(global); };
        writes.write = [&](std::ostream& o, FemModel& m, bool) {
            std::ostringstream text;
            write(text, m);
            o << edit(text.str());
        };
        this->WriteDecks(out, fullFile.c_str(), true, local, &options, nullptr, 0, writes);
    }
};

// `deck` without the lines that begin with `start` (case as written), and for a keyword line
// ("*...") without its data lines up to the next keyword.
std::string WithoutCard(const std::string& deck, const std::string& start)
{
    std::istringstream in(deck);
    std::string out, line;
    bool dropping = false;
    while (std::getline(in, line)) {
        if (dropping && !line.empty() && line[0] == '*') dropping = false;
        if (line.rfind(start, 0) == 0) {
            dropping = start[0] == '*';
            continue;
        }
        if (!dropping) out += line + "\n";
    }
    return out;
}

std::unique_ptr<FemModel> DemoBlock(const std::string& extra = std::string())
{
    std::string deck = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    deck.insert(deck.find("*END STEP"), extra);
    std::ofstream("block.inp", std::ios::binary) << deck;
    auto model = std::make_unique<FemModel>();
    EXPECT_TRUE(ReadAbaqusModel(*model, "block.inp", 0, 0, false));
    return model;
}

// The demo block bent into a quarter of a thick ring about the z axis (x from -10 to 10 becomes
// the radius 10 to 30, y from -10 to 10 the angle 0 to 90 degrees), with a pressure of 5 on
// its outer curved face r = 30 beside the deck's tension on the top.
std::unique_ptr<FemModel> CurvedBlock()
{
    auto model = DemoBlock();
    FemModel::IdSet* outer = model->GetOrAddNodeSet("OUTER_NODES");
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) {
        Vec3D& p = it.Value().position;
        if (std::abs(p.x - 10.0) < 1e-9) outer->AddId(it.Key());
        const double r = 20.0 + p.x;
        const double angle = (p.y + 10.0) / 20.0 * std::acos(0.0);
        p = Vec3D(r * std::cos(angle), r * std::sin(angle), p.z);
    }
    FemModel::IdSet* faces = model->NewSurfSet("OUTER");
    faces->AddKeys(model->FindFacesOfNodeSet(*outer));
    BC* bc = model->AddBoundCond(BC::kPress, BC::kTargetSurfSet, faces->id);
    bc->value[0] = 5.0;
    FemModel::LoadStep& step = model->loadSteps[model->loadSteps.Count() - 1];
    step.conditionIds.Append(bc->id);
    step.conditionScales.Append(1.0);
    return model;
}

// The model with each uniform pressure on an element surface made a uniform pressure on a
// surface set of the same faces: the form of a face load the ANSYS and NASTRAN writers write.
std::unique_ptr<FemModel> OnFaceSets(std::unique_ptr<FemModel> model)
{
    for (auto it = model->boundConds.Begin(); it.Valid(); it.Next()) {
        BC& bc = it.Value();
        if (bc.targetKind != BC::kTargetSurface || bc.type != BC::kPressTable || bc.hasTable != 0) continue;
        const FemModel::Surface* surface = model->FindSurface(bc.targetId);
        FemModel::IdSet* faces = model->NewSurfSet((std::string(surface->name.CStr()) + "_FACES").c_str());
        for (const int setId : surface->setIds) {
            KTools::List<int> keys;
            model->FindSurfSet(setId)->GetIds(keys, true);
            for (const int key : keys) faces->AddId(key);
        }
        bc.type = BC::kPress;
        bc.targetKind = BC::kTargetSurfSet;
        bc.targetId = faces->id;
    }
    return model;
}

struct Format {
    const char* name;
    const char* extension;
    std::function<void(const std::string& file, FemModel&, const EditedDeckWrapper<KCore::AbaqusWrapper>::Edit&)> run;
};

const Format kFormats[] = {
    {"ABAQUS", ".inp",
     [](const std::string& file, FemModel& model, const auto& edit) {
         EditedDeckWrapper<KCore::AbaqusWrapper> wrapper;
         AbaqusOutOptions options;
         wrapper.WriteDeck(file, model, options,
                           [&](std::ostream& out, FemModel& m) { WriteAbaqusModel(out, m, options, kAbaqusOutAnalysis); },
                           edit);
     }},
    {"ANSYS", ".cdb",
     [](const std::string& file, FemModel& model, const auto& edit) {
         EditedDeckWrapper<KCore::AnsysWrapper> wrapper;
         AnsysOutOptions options;
         wrapper.WriteDeck(file, model, options,
                           [&](std::ostream& out, FemModel& m) { WriteAnsysModel(out, m, options, 1, file.c_str()); },
                           edit);
     }},
    {"NASTRAN", ".bdf",
     [](const std::string& file, FemModel& model, const auto& edit) {
         EditedDeckWrapper<KCore::NastranWrapper> wrapper;
         NastranOutOptions options;
         wrapper.WriteDeck(file, model, options,
                           [&](std::ostream& out, FemModel& m) { WriteNastranModel(out, m, options, 1); }, edit);
     }},
};

const Format& FormatNamed(const std::string& name)
{
    for (const Format& f : kFormats)
        if (name == f.name) return f;
    throw std::invalid_argument(name);
}

std::string Unchanged(const std::string& text) { return text; }

// Sound decks pass, each step's balance said in the log with the deck's name: the demo block's
// tension on its top (+40000 N along z), a point load far from any crack, a load on a
// coupling's reference node, and a pressure on a curved face (ABAQUS); the block's tension in
// the two other formats too.
TEST(DeckAsWritten, SoundDecksPassWithTheirBalanceLines)
{
    struct SoundCase {
        const char* name;
        const char* format;
        std::function<std::unique_ptr<FemModel>()> model;
        const char* line;   // the balance line of the deck's analysis step
    };
    const SoundCase kCases[] = {
        {"the demo block", "ABAQUS", [] { return DemoBlock(); }, "load step 1: force (0, 0, 40000) -> (0, 0, 40000)"},
        {"the demo block", "ANSYS", [] { return OnFaceSets(DemoBlock()); },
         "load step 1: force (0, 0, 40000) -> (0, 0, 40000)"},
        {"the demo block", "NASTRAN", [] { return OnFaceSets(DemoBlock()); },
         "load step 1: force (0, 0, 40000) -> (0, 0, 40000)"},
        // Node 81 is the corner (10, 10, -10).
        {"a point load on a corner", "ABAQUS", [] { return DemoBlock("*CLOAD\n81, 1, 7.\n"); },
         "load step 1: force (7, 0, 40000) -> (7, 0, 40000)"},
        {"a load on a coupling's reference node", "ABAQUS",
         [] {
             std::string deck = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
             deck.insert(deck.find("*MATERIAL"), "*NODE\n99999, 0., 0., 15.\n*COUPLING, CONSTRAINT NAME=PULL, "
                                                 "REF NODE=99999, SURFACE=TOP\n*DISTRIBUTING\n1, 3\n");
             deck.insert(deck.find("*END STEP"), "*CLOAD\n99999, 2, 10.\n");
             std::ofstream("coupled.inp", std::ios::binary) << deck;
             auto model = std::make_unique<FemModel>();
             EXPECT_TRUE(ReadAbaqusModel(*model, "coupled.inp", 0, 0, false));
             return model;
         },
         "load step 1: force (0, 10, 40000) -> (0, 10, 40000)"},
        {"a pressure on a curved face", "ABAQUS", CurvedBlock, "load step 1: force ("},
    };
    for (const SoundCase& c : kCases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.name);
        KelTest::InTempDir here("kel_deck_as_written");
        const Format& format = FormatNamed(c.format);
        const std::string file = std::string("job") + format.extension;
        auto model = c.model();
        KelTest::LogCapture log;
        try {
            format.run(file, *model, Unchanged);
        } catch (const KCore::ExceptionBase& e) {
            ADD_FAILURE() << e.message.CStr();
        }
        const std::string text = log.Text();
        EXPECT_EQ(text.find("ERROR : "), std::string::npos) << text;
        EXPECT_NE(text.find(file + " as written: " + c.line), std::string::npos) << text;
    }
}

// The same decks with one load card taken out of the written text before it reaches the file:
// the run stops with the load-balance error naming the deck, the step, the load kind and what
// the deck lost.
TEST(DeckAsWritten, ADeckWithoutALoadCardStopsTheRun)
{
    struct DroppedCase {
        const char* name;
        const char* format;
        std::function<std::unique_ptr<FemModel>()> model;
        const char* card;      // the start of the lines taken out
        const char* message;   // what the error says after "<deck> as written: "
    };
    const DroppedCase kCases[] = {
        {"the top's tension", "ABAQUS", [] { return DemoBlock(); }, "*Dsload",
         "load step 1: surface load on all targets: force (0, 0, 40000) -> (0, 0, 0)"},
        {"a point load", "ABAQUS", [] { return DemoBlock("*CLOAD\n81, 1, 7.\n"); }, "*Cload",
         "load step 1: concentrated load on all targets: force (7, 0, 0) -> (0, 0, 0)"},
        {"the top's tension", "ANSYS", [] { return OnFaceSets(DemoBlock()); }, "SFE,",
         "load step 1: surface load on all targets: force (0, 0, 40000) -> (0, 0, 0)"},
        {"the top's tension", "NASTRAN", [] { return OnFaceSets(DemoBlock()); }, "PLOAD4",
         "load step 1: surface load on all targets: force (0, 0, 40000) -> (0, 0, 0)"},
    };
    for (const DroppedCase& c : kCases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.name);
        KelTest::InTempDir here("kel_deck_as_written");
        const Format& format = FormatNamed(c.format);
        const std::string file = std::string("job") + format.extension;
        auto model = c.model();
        KelTest::LogCapture log;
        bool dropped = false;
        try {
            format.run(file, *model, [&](const std::string& text) {
                const std::string edited = WithoutCard(text, c.card);
                dropped = edited != text;
                return edited;
            });
            ADD_FAILURE() << "a deck without its " << c.card << " card passed";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, KCore::kLoadBalance);
            const std::string message = e.message.CStr();
            EXPECT_EQ(message.rfind(file + " as written: " + c.message, 0), 0u) << message;
            EXPECT_NE(message.find("the deck read back carries none of them"), std::string::npos) << message;
        }
        EXPECT_TRUE(dropped) << "no " << c.card << " card in the written deck";
    }
}

// A temperature the written deck takes off changes no resultant, and stops the run all the same:
// node 1 keeps its 100 of load step 1 under load step 2's uniform 50 (an ANSYS uniform
// temperature is the default of the nodes no BF names), which a deletion of the body loads
// before load step 2 would take away. The sound deck passes.
TEST(DeckAsWritten, ATemperatureTheDeckDeletesStopsTheRun)
{
    KelTest::InTempDir here("kel_deck_as_written");
    const std::string given = KelTest::ReadFile(KelTest::TestData("ansys/temp_two_hex8.cdb")) +
                              "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\nTUNIF,50\nLSWRITE\nFINISH\n";
    std::ofstream("given.cdb", std::ios::binary) << given;
    const std::string second = "BFUNIF, TEMP, 5.000000000000e+01";
    for (const bool deleted : {false, true}) {
        SCOPED_TRACE(deleted ? "deleted" : "sound");
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, "given.cdb", kAnsysReadOrdinary, 0, false));
        KelTest::LogCapture log;
        bool edited = false;
        const auto edit = [&](const std::string& text) {
            if (!deleted) return text;
            std::string out = text;
            const size_t at = out.find(second);
            if (at == std::string::npos) return out;
            edited = true;
            return out.insert(at, "bfdele,all,all\n");
        };
        try {
            FormatNamed("ANSYS").run("job.cdb", model, edit);
            EXPECT_FALSE(deleted) << "a deck that deletes node 1's temperature passed";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_TRUE(deleted) << e.message.CStr();
            EXPECT_EQ(e.code, KCore::kLoadBalance);
            const std::string message = e.message.CStr();
            EXPECT_EQ(message.rfind("job.cdb as written: load step 2: temperature on ", 0), 0u) << message;
            EXPECT_NE(message.find("node 1 at (0, 0, 0), 100 -> 50"), std::string::npos) << message;
        }
        EXPECT_EQ(edited, deleted);
        if (!deleted) {
            EXPECT_EQ(log.Text().find("ERROR : "), std::string::npos) << log.Text();
        }
    }
}

// The deck of a local model joined to its global model is checked as written, as the local deck
// alone is, though the joined model is let go before the deck is read back: the demo block cut
// into one brick of its top layer and the rest, joined again. The sound deck passes with its
// balance; the joined deck without its tension, or with its temperature deleted (which needs the
// joined model itself at the check), stops the run.
TEST(DeckAsWritten, AJoinedDeckIsCheckedAsWritten)
{
    struct JoinedCase {
        const char* name;
        const char* extra;    // added to the step of the demo block
        const char* card;     // the start of the lines the joined deck loses; null: none
        const char* message;  // the start of the error after "full.inp as written: ", or of the balance line
    };
    const JoinedCase kCases[] = {
        {"sound", "", nullptr, "load step 1: force (0, 0, 40000) -> (0, 0, 40000)"},
        {"without the tension", "", "*Dsload",
         "load step 1: surface load on all targets: force (0, 0, 40000) -> (0, 0, 0)"},
        {"without its temperature", "*TEMPERATURE\nNALL, 100.\n", "*Temperature", "load step 1: temperature on "},
    };
    for (const JoinedCase& c : kCases) {
        SCOPED_TRACE(c.name);
        KelTest::InTempDir here("kel_deck_as_written");
        auto source = DemoBlock(c.extra);
        // The brick of the top layer at the block's corner (10, 10, 10) holds node 81's corner.
        int top = 0;
        for (auto it = source->elems.Begin(); it.Valid() && top == 0; it.Next())
            for (const int n : it.Value().nodes)
                if (const FemModel::Node* node = source->FindNode(n);
                    node != nullptr && (node->position - Vec3D(10, 10, 10)).Length() < 1e-9)
                    top = it.Key();
        ASSERT_NE(top, 0);
        FemModel local;
        auto global = std::make_unique<FemModel>();
        KTools::ModelMerger().SplitSubmodel(*source, KTools::List<int>{top}, local, *global);
        EditedDeckWrapper<KCore::AbaqusWrapper> wrapper;
        AbaqusOutOptions options;
        options.connection_type = 0;
        KelTest::LogCapture log;
        bool dropped = false;
        const auto edit = [&](const std::string& text) {
            if (c.card == nullptr) return text;
            const std::string edited = WithoutCard(text, c.card);
            dropped = edited != text;
            return edited;
        };
        try {
            wrapper.WriteMergedDeck(
                "job.inp", "full.inp", local, std::move(global), options,
                [&](std::ostream& out, FemModel& m) { WriteAbaqusModel(out, m, options, kAbaqusOutAnalysis); }, edit);
            EXPECT_EQ(c.card, nullptr) << "a joined deck that lost its " << c.card << " card passed";
            EXPECT_EQ(log.Text().find("ERROR : "), std::string::npos) << log.Text();
            EXPECT_NE(log.Text().find(std::string("full.inp as written: ") + c.message), std::string::npos)
                << log.Text();
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_NE(c.card, nullptr) << e.message.CStr();
            EXPECT_EQ(e.code, KCore::kLoadBalance);
            const std::string message = e.message.CStr();
            EXPECT_EQ(message.rfind(std::string("full.inp as written: ") + c.message, 0), 0u) << message;
        }
        EXPECT_EQ(dropped, c.card != nullptr);
    }
}

// A model read in the current directory from `text`, as the deck `name` of its code.
std::unique_ptr<FemModel> ReadModel(const std::string& name, const std::string& text)
{
    std::ofstream(name, std::ios::binary) << text;
    auto model = std::make_unique<FemModel>();
    KelTest::LogCapture log;
    const std::string extension = name.substr(name.rfind('.'));
    if (extension == ".inp") {
        EXPECT_TRUE(ReadAbaqusModel(*model, name.c_str(), 0, 0, false));
    } else if (extension == ".cdb") {
        EXPECT_TRUE(ReadAnsysModel(*model, name.c_str(), kAnsysReadOrdinary, 0, false));
    } else {
        std::istringstream unused;
        EXPECT_TRUE(ReadNastranModel(unused, *model, name.c_str(), 0, 0));
    }
    return model;
}

// The names of the files of the current directory.
std::set<std::string> FilesHere()
{
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(".")) names.insert(entry.path().filename().string());
    return names;
}

// The demo block with `data` among its model data, before its materials.
std::unique_ptr<FemModel> DemoBlockWithData(const std::string& data)
{
    std::string deck = KelTest::ReadFile(KelTest::TestData("demo/block_hex20.inp"));
    deck.insert(deck.find("*MATERIAL"), data);
    return ReadModel("block_data.inp", deck);
}

// A 2 x 2 x 2 block of CHEXA (grids 1-27), clamped on x = 0 and pulled along x at grid 27 in
// subcase 1, with grids 101 and 102 off the block at x = 3 and the test's own cards.
std::unique_ptr<FemModel> NastranBlock(const std::string& cards)
{
    std::string deck = "SOL 101\nCEND\nSUBCASE 1\n  SPC = 1\n  LOAD = 1\nBEGIN BULK\n" + NastranTest::BlockCards(2) +
                       "GRID,101,,3.,0.,1.\nGRID,102,,3.,1.,1.\nPSOLID,1,1\nMAT1,1,210000.,,0.3\nFORCE,1,27,0,5.,1.,0.,0.\n";
    for (const int grid : {1, 4, 7, 10, 13, 16, 19, 22, 25}) deck += "SPC1,1,123," + std::to_string(grid) + "\n";
    return ReadModel("block.bdf", deck + cards + "ENDDATA\n");
}

// Rigid elements, couplings, equations and masses the written deck lost stop the run with the
// items error naming the kind, how many the model holds and how many the deck: each deck is
// sound as written (it passes), and fails with the cards of one item taken out of its text. The
// models are read from decks of the three codes and written in the deck's format or as ABAQUS.
TEST(DeckAsWritten, ADeckWithoutAnItemStopsTheRunNamingItsKind)
{
    struct ItemCase {
        const char* name;
        const char* format;
        std::function<std::unique_ptr<FemModel>()> model;
        std::vector<std::string> cards;   // the starts of the lines taken out
        const char* message;              // what the error says after "<deck> as written: "
    };
    const std::string rbe2 = NastranTest::Card("RBE2", {"12", "101", "123456", "21", "24", "27"});
    const std::string rbe3 = NastranTest::Card("RBE3", {"13", "", "102", "123", "1.0", "123", "3", "6", "9"});
    const ItemCase kCases[] = {
        {"a kinematic coupling", "ABAQUS",
         [] {
             return DemoBlockWithData("*NODE\n99999, 0., 0., 15.\n*COUPLING, CONSTRAINT NAME=HOLD, REF NODE=99999, "
                                      "SURFACE=TOP\n*KINEMATIC\n1, 6\n");
         },
         {"*Coupling", "*KINEMATIC"},
         "1 rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC) in the model, 0 in the deck"},
        {"an equation", "ABAQUS", [] { return DemoBlockWithData("*EQUATION\n2\n81, 1, 1., 80, 1, -1.\n"); },
         {"*EQUATION"}, "1 constraint equations (*EQUATION, MPC, CE, the coupled pairs of CP sets) in the model, 0 in the deck"},
        {"an RBE2 as a kinematic coupling", "ABAQUS", [rbe2] { return NastranBlock(rbe2); }, {"*Coupling", "*Kinematic"},
         "1 rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC) in the model, 0 in the deck"},
        {"an RBE3 as a distributing coupling", "ABAQUS", [rbe3] { return NastranBlock(rbe3); },
         {"*Coupling", "*Distributing"},
         "1 distributing links (RBE3, *COUPLING with *DISTRIBUTING) in the model, 0 in the deck"},
        {"a CONM2 as a MASS element", "ABAQUS", [] { return NastranBlock("CONM2,40,27,,2.5\n"); },
         {"*Element, type=MASS", "*Mass"}, "1 point masses (CONM2, MASS21, MASS) in the model, 0 in the deck"},
        {"an RBE2", "NASTRAN", [rbe2] { return NastranBlock(rbe2); }, {"RBE2"},
         "1 rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC) in the model, 0 in the deck"},
        {"a CERIG as a kinematic coupling", "ABAQUS",
         [] { return ReadModel("rigid.cdb", AnsysBrickDeck::Deck("", "", "CERIG,11,9,ALL\n", "F,11,FX,2.0\n")); },
         {"*Coupling", "*Kinematic"}, "1 rigid links (RBE2, CERIG, *COUPLING with *KINEMATIC) in the model, 0 in the deck"},
        {"a CE as an equation", "ABAQUS",
         [] {
             return ReadModel("equation.cdb", AnsysBrickDeck::Deck("", "", "CE,1,0,5,UX,1.0,6,UX,-1.0\n", "F,7,FX,2.0\n"));
         },
         {"*Equation"},
         "1 constraint equations (*EQUATION, MPC, CE, the coupled pairs of CP sets) in the model, 0 in the deck"},
        {"CP pairs as equations", "ABAQUS",
         [] {
             return ReadModel("coupled.cdb", AnsysBrickDeck::Deck("", "", "CP,1,3,UX,0,5,6,7\n", "F,7,MX,2.0\n"));
         },
         {"*Equation"},
         "2 constraint equations (*EQUATION, MPC, CE, the coupled pairs of CP sets) in the model, 0 in the deck"},
    };
    for (const ItemCase& c : kCases) {
        SCOPED_TRACE(std::string(c.format) + ": " + c.name);
        KelTest::InTempDir here("kel_deck_items");
        const Format& format = FormatNamed(c.format);
        const std::string file = std::string("job") + format.extension;
        {
            auto model = c.model();
            KelTest::LogCapture log;
            try {
                format.run(file, *model, Unchanged);
            } catch (const KTools::ExceptBase& e) {
                ADD_FAILURE() << "the sound deck stopped: " << e.message.CStr();
            }
            EXPECT_EQ(log.Text().find("ERROR : "), std::string::npos) << log.Text();
        }
        auto model = c.model();
        KelTest::LogCapture log;
        bool dropped = true;
        try {
            format.run(file, *model, [&](const std::string& text) {
                std::string edited = text;
                for (const std::string& card : c.cards) {
                    const std::string before = edited;
                    edited = WithoutCard(edited, card);
                    dropped = dropped && edited != before;
                }
                return edited;
            });
            ADD_FAILURE() << "a deck that lost " << c.name << " passed";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, KCore::kDeckItems);
            const std::string message = e.message.CStr();
            EXPECT_EQ(message.rfind(file + " as written: " + c.message, 0), 0u) << message;
        }
        EXPECT_TRUE(dropped) << "a card of " << c.name << " is not in the written deck";
    }
}

// A run of a model with items the ABAQUS deck cannot carry stops before any file of the job is
// written, naming each item in the words of the deck the model was read from.
TEST(DeckAsWritten, ItemsWithoutAnAbaqusFormStopTheRunBeforeAnyFileIsWritten)
{
    KelTest::InTempDir here("kel_deck_uncarried");
    auto model = NastranBlock(NastranTest::Card("CBAR", {"9201", "2", "21", "24", "0.", "0.", "1."}) +
                              NastranTest::Card("RBE3", {"30", "", "101", "123456", "1.0", "123456", "3", "6"}));
    const std::set<std::string> before = FilesHere();
    KCore::AbaqusWrapper wrapper;
    AbaqusOutOptions options;
    options.file_only = true;
    int flags = 0;
    KelTest::LogCapture log;
    try {
        wrapper.RunAnalysis("job.inp", KTools::String(), &options, false, -1, KTools::String(), KTools::String(),
                            model.get(), &flags, nullptr, 0);
        ADD_FAILURE() << "the run went on";
    } catch (const AbaqusModelWriter::UncarriedItemsError& e) {
        const std::string message = e.what();
        EXPECT_NE(message.find("CBAR 9201"), std::string::npos) << message;
        EXPECT_NE(message.find("RBE3 30"), std::string::npos) << message;
        EXPECT_EQ(e.Items().Count(), 2) << message;
    }
    EXPECT_EQ(FilesHere(), before);
}

}  // namespace

namespace {

// The numbers of a deck's text written in scientific notation with a letter exponent, as the
// system's conversion reads them: every coordinate and value the writers put down so.
std::vector<double> ExponentNumbers(const std::string& text)
{
    std::vector<double> numbers;
    for (std::size_t at = text.find_first_of("eE"); at != std::string::npos; at = text.find_first_of("eE", at + 1)) {
        std::size_t begin = at;
        while (begin > 0 && (std::isdigit(static_cast<unsigned char>(text[begin - 1])) || text[begin - 1] == '.'))
            --begin;
        if (begin == at || !std::isdigit(static_cast<unsigned char>(text[at - 1]))) continue;
        if (begin > 0 && (text[begin - 1] == '-' || text[begin - 1] == '+')) --begin;
        std::size_t end = at + 1;
        if (end < text.size() && (text[end] == '-' || text[end] == '+')) ++end;
        if (end >= text.size() || !std::isdigit(static_cast<unsigned char>(text[end]))) continue;
        while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end]))) ++end;
        numbers.push_back(std::strtod(text.substr(begin, end - begin).c_str(), nullptr));
    }
    return numbers;
}

// The demo block in the form `format` writes loads of, with the nodes on the planes x = 0 and
// z = 0 moved off them by the smallest subnormal (the placement arithmetic's 4.94e-324): node
// ids of each in `onX` and `onZ`.
std::unique_ptr<FemModel> SubnormalBlock(const std::string& format, std::vector<int>& onX, std::vector<int>& onZ)
{
    auto model = format == "ABAQUS" ? DemoBlock() : OnFaceSets(DemoBlock());
    const double tiny = std::numeric_limits<double>::denorm_min();
    for (auto it = model->nodes.Begin(); it.Valid(); it.Next()) {
        Vec3D& p = it.Value().position;
        if (p.x == 0.0) {
            p.x = -tiny;
            onX.push_back(it.Key());
        }
        if (p.z == 0.0) {
            p.z = tiny;
            onZ.push_back(it.Key());
        }
    }
    return model;
}

// The model of the deck `file` of `format`, read by the system's reader.
FemModel ReadDeck(const std::string& format, const std::string& file)
{
    FemModel model;
    if (format == "ABAQUS") {
        EXPECT_TRUE(ReadAbaqusModel(model, file.c_str(), 0, 0, false));
    } else if (format == "ANSYS") {
        EXPECT_TRUE(ReadAnsysModel(model, file.c_str(), kAnsysReadOrdinary, 0, false));
    } else {
        std::ifstream in(file, std::ios::binary);
        EXPECT_TRUE(ReadNastranModel(in, model, file.c_str(), 0, 0));
    }
    return model;
}

}  // namespace

// A model whose coordinates on two planes through the origin are subnormal (4.94e-324, as the
// placement arithmetic leaves them) is written with 0 there in every format: the deck holds no
// subnormal number, its own read-back takes it, and those nodes read back on the planes.
TEST(DeckAsWritten, SubnormalCoordinatesAreWrittenZeroAndTheDeckReadsBack)
{
    for (const Format& format : kFormats) {
        SCOPED_TRACE(format.name);
        KelTest::InTempDir here("kel_deck_subnormal");
        const std::string file = std::string("job") + format.extension;
        std::vector<int> onX, onZ;
        auto model = SubnormalBlock(format.name, onX, onZ);
        ASSERT_FALSE(onX.empty());
        ASSERT_FALSE(onZ.empty());
        std::string written;
        KelTest::LogCapture log;
        try {
            format.run(file, *model, [&](const std::string& text) { return written = text; });
        } catch (const KTools::ExceptBase& e) {
            ADD_FAILURE() << "the deck stopped: " << e.message.CStr();
        }
        const std::string said = log.Text();
        EXPECT_EQ(said.find("ERROR : "), std::string::npos) << said;
        const std::vector<double> numbers = ExponentNumbers(written);
        EXPECT_GT(numbers.size(), 100u);
        for (const double number : numbers) EXPECT_NE(std::fpclassify(number), FP_SUBNORMAL) << number;
        const FemModel deck = ReadDeck(format.name, file);
        for (const int id : onX) {
            ASSERT_NE(deck.FindNode(id), nullptr) << "node " << id;
            EXPECT_EQ(deck.FindNode(id)->position.x, 0.0) << "node " << id;
        }
        for (const int id : onZ) {
            ASSERT_NE(deck.FindNode(id), nullptr) << "node " << id;
            EXPECT_EQ(deck.FindNode(id)->position.z, 0.0) << "node " << id;
        }
    }
}

// A written deck whose reader refuses a number stops the run with the read-back error, not the
// load-balance one, naming the file, the line, the node and the field: node 81's x (10.000123,
// written in each format's own digits) is replaced by 1e-400, which would read 0.
TEST(DeckAsWritten, ANumberTheReaderRefusesStopsTheRunNamingTheFileTheLineAndTheNode)
{
    struct RefusalCase {
        const char* format;
        const char* written;  // node 81's x as the writer writes it
        const char* record;   // how the reader names the node
    };
    const RefusalCase kCases[] = {
        {"ABAQUS", "1.00001230000e+01", "*NODE 81"},
        {"ANSYS", "1.000012300000e+01", "node 81"},
        {"NASTRAN", "1.00001230e+01", "GRID* 81"},
    };
    for (const RefusalCase& c : kCases) {
        SCOPED_TRACE(c.format);
        KelTest::InTempDir here("kel_deck_refused");
        const Format& format = FormatNamed(c.format);
        const std::string file = std::string("job") + format.extension;
        auto model = c.format == std::string("ABAQUS") ? DemoBlock() : OnFaceSets(DemoBlock());
        ASSERT_NE(model->nodes.Lookup(81), nullptr);
        ASSERT_EQ(model->nodes.Lookup(81)->position.x, 10.0);
        model->nodes.Lookup(81)->position.x = 10.000123;
        int line = 0;
        try {
            format.run(file, *model, [&](const std::string& text) {
                const std::size_t at = text.find(c.written);
                if (at == std::string::npos) return text;
                line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
                std::string edited = text;
                const std::string field = "1e-400";
                edited.replace(at, std::strlen(c.written),
                               std::string(std::strlen(c.written) - field.size(), ' ') + field);
                return edited;
            });
            ADD_FAILURE() << "a deck its reader refuses passed";
        } catch (const KCore::ExceptionBase& e) {
            EXPECT_EQ(e.code, KCore::kDeckReadBack);
            const std::string message = e.message.CStr();
            EXPECT_NE(message.find(file + ", line " + std::to_string(line) + ": " + c.record +
                                   ": field \"1e-400\" is too small for a double (below 4.9e-324, it would read 0)"),
                      std::string::npos)
                << message;
            EXPECT_EQ(message.find("carry the loads"), std::string::npos) << message;
        }
        EXPECT_GT(line, 0) << c.written << " is not in the written deck";
    }
}
