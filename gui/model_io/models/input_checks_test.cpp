/*
 * Drives the import wizard's read and check functions with small decks written to temporary
 * directories, and compares the messages they ask, the outcome they return and the model they
 * leave. Most tests build a deck from the shared text pieces, read it through the installed
 * wrappers and hand a Recorder's asker to the checks, so a test plays the user and the message log
 * at once. The ReaderFailures tests swap the process-wide wrapper factory for a scripted reader
 * instead, steered through globals. Because that factory outlives a test, the helpers and tests
 * that need the real readers install them again before reading. The later tests go through
 * MeshImportData and also look at the read error flag and the candidate sets, ending with mutated
 * decks.
 */
#include "gui/model_io/models/input_checks.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "core/wrappers/sierra_wrapper.hpp"
#include "gui/model_io/models/mesh_import_data.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"
#include "testsupport/core/fake_code_wrapper.hpp"
#include "testsupport/mutate.hpp"

namespace {

using Kind = CheckMessage::Kind;
using KTools::FemModel;
using KTools::String;

// The file type code that picks the reader for the decks below. It goes to ReadModelFile directly
// and, through ImportOf, into the import data.
constexpr int kAbaqus = 4;

// Every message the checks show, answered with `answer`.
struct Recorder {
    // Messages in the order they were shown. They are kept whole, so a test can look at kind,
    // title, argument and detail as well as the text.
    std::vector<CheckMessage> asked;
    // Read when a message arrives, not when the asker is made, so a test may set it at any time
    // before the check runs.
    bool answer = true;
    CheckAsker Asker()
    {
        // The closure holds the address of this recorder, so the recorder must outlive the asker
        // and stay where it is. Copying it after this call would leave the messages in the first
        // one.
        return [this](const CheckMessage& message) {
            asked.push_back(message);
            return answer;
        };
    }
    // Gives the raw formats: a "%s" stays in the text, since the argument is not put in here.
    // RunImportRead expands the messages itself where the file name matters.
    std::vector<std::string> Texts() const
    {
        std::vector<std::string> texts;
        for (const CheckMessage& m : asked) texts.push_back(m.text.CStr());
        return texts;
    }
};

// Node 5 lies off the first tetrahedron, so the second one can share the face 2, 3, 4 with it. The
// set is called NALL because that counts as a whole-model name: this deck part alone must not
// produce the candidate key 0. The later deck constants are built from this one, so it has to stay
// above them in the file to be initialized first.
const std::string kNodes =
    "*NODE, NSET=NALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 1, 1, 1\n";
// One element to a set, so that each can be given a section, and with it a material, of its own.
const std::string kTwoElsets =
    "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n*ELEMENT, TYPE=C3D4, ELSET=E2\n2, 2, 3, 5, 4\n";

// An empty `elastic` or `density` leaves the whole card out, which is how the tests get a material
// without constants. Material("M1", "", "7.8e-9") gives a name and a density, but no modulus or
// Poisson ratio.
std::string Material(const std::string& name, const std::string& elastic, const std::string& density)
{
    std::string text = "*MATERIAL, NAME=" + name + "\n";
    if (!elastic.empty()) text += "*ELASTIC\n" + elastic + "\n";
    if (!density.empty()) text += "*DENSITY\n" + density + "\n";
    return text;
}

// Two tetrahedra, E1 of material `first`, E2 of `second` (the same name: one material).
std::string TwoMaterialDeck(const std::string& first, const std::string& second, const std::string& materials)
{
    // The `materials` text is added as given and not matched with the two names, so a section may
    // name a material the deck never defines; the "missing_material" case relies on that.
    return "*HEADING\ninput checks\n" + kNodes + kTwoElsets + "*SOLID SECTION, ELSET=E1, MATERIAL=" + first +
           "\n*SOLID SECTION, ELSET=E2, MATERIAL=" + second + "\n" + materials;
}

// The tag keeps the decks of different tests apart, as the file name is the same for each. A tag
// may be used again, as the verdict loop does: the deck is then written anew before it is read.
std::string Write(const std::string& tag, const std::string& text)
{
    const std::string path = KelTest::TempDir("input_checks_" + tag) + "/deck.inp";
    KelTest::WriteFile(path, text);
    return path;
}

// The deck read through the landed ABAQUS reader, as the wizard reads it.
std::unique_ptr<FemModel> ReadDeck(const std::string& tag, const std::string& text, int checkWord = 0)
{
    // The wrapper factory is shared by the whole process and ReaderFailures replaces it, so the
    // real readers are installed here rather than taken for granted.
    KCore::InstallCodeWrappers();
    ModelFileRead read = ReadModelFile(kAbaqus, Write(tag, text).c_str(), {}, 0, checkWord);
    // An EXPECT, because gtest's ASSERT macros return without a value and cannot be used in a
    // function that returns one. The callers therefore assert that the model is not null before
    // they use it.
    EXPECT_FALSE(read.failed) << tag;
    return std::move(read.model);
}

TEST(MeshCheckWord, RowsFollowTheBitTable)
{
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "Check for doubled nodes and elements:"},
        {2, "Check for doubled elements (using same nodes):"},
        {4, "Check for bad aspect ratio on element faces:"},
        {8, "Check for dangling (isolated) elements:"},
        {16, "Check sliver voids:"},
    };
    // Asserted first because the loop indexes the rows by the length of the expected table.
    ASSERT_EQ(MeshCheckRows().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(MeshCheckRows()[i].bit, expected[i].first);
        // Turned into a string so that the characters are compared; two `const char*` would be
        // compared by address.
        EXPECT_EQ(std::string(MeshCheckRows()[i].label), expected[i].second);
    }
    EXPECT_EQ(kAllMeshChecks, 1 + 2 + 4 + 8 + 16);
}

TEST(MeshCheckWord, OneBitFollowsOneFlag)
{
    struct Case {
        int word, index;
        bool on;
        int expected;
    };
    // The index is a bit number, not a bit value: clearing index 4 in 31 takes away 16 and gives
    // 15, and setting index 1 in 5 (binary 101) gives 7. Setting a set bit or clearing a clear one
    // changes nothing. The indices 5 and -1 lie just outside the range and must leave the word as
    // it was.
    const Case cases[] = {
        {31, 4, false, 15}, {15, 4, true, 31}, {0, 0, true, 1},  {1, 0, true, 1},   {31, 0, false, 30},
        {0, 3, true, 8},    {8, 3, false, 0},  {5, 1, true, 7},  {31, 5, false, 31}, {0, -1, true, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WithCheckBit(c.word, c.index, c.on), c.expected) << c.word << " bit " << c.index << " " << c.on;
}

TEST(InputChecks, ReadModeOfEachImport)
{
    struct Case {
        int importType;
        const char* globalName;
        int expected;
    };
    // The global name matters for type 1 alone: with it the mode turns from 1 to 3. Type 0 stays 0
    // even when a name is left over, and type 2 gives 3 with or without one.
    const Case cases[] = {{0, "", 0}, {0, "g.inp", 0}, {1, "", 1}, {1, "g.inp", 3}, {2, "", 3}, {2, "g.inp", 3}};
    for (const Case& c : cases)
        EXPECT_EQ(ReadModeFor(c.importType, c.globalName), c.expected) << c.importType << " " << c.globalName;
}

TEST(InputChecks, MessageArgumentIsTakenAsItIs)
{
    struct Case {
        const char* format;
        const char* argument;
        const char* expected;
    };
    // The second case puts "%s%d" into the file name: it must come out unchanged, which a printf
    // or a repeated replacement would not do. The third shows that a text without a place for the
    // argument drops it.
    const Case cases[] = {
        {"Error reading file (%s)", "/a b/m.inp", "Error reading file (/a b/m.inp)"},
        {"Error reading file (%s)", "/d/%s%d.inp", "Error reading file (/d/%s%d.inp)"},
        {"No material data found.", "/x.inp", "No material data found."},
        {"%s", "", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(ExpandMessage(c.format, c.argument).CStr(), c.expected);
}

TEST(InputChecks, ElementNamingAMissingNodeIsRemovedAndTheMaterialsAreNotChecked)
{
    // Element 2 names node 9, which the deck does not have; no material at all, which would fail
    // the read were the material checks run.
    const std::string deck = "*HEADING\nmissing node\n" + kNodes +
                             "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 2, 3, 9, 4\n3, 2, 3, 5, 4\n";
    std::unique_ptr<FemModel> model = ReadDeck("missing_node", deck);
    ASSERT_NE(model, nullptr);
    // The reader itself keeps the element that names node 9. Were it dropped during the read, the
    // check below would have nothing to find and the test would prove nothing.
    ASSERT_EQ(model->elems.Count(), 3);
    Recorder recorder;
    EXPECT_EQ(CheckReadModel(*model, kAllMeshChecks, recorder.Asker()), ModelCheckOutcome::kElementsRemoved);
    // A single message shows that the checks stopped after the repair: with no section in the
    // deck, going on would have added "No material data found."
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].kind, Kind::Error);
    EXPECT_STREQ(recorder.asked[0].title.CStr(), "Model Error");
    EXPECT_STREQ(recorder.asked[0].text.CStr(), "Elements use unknown nodes.");
    EXPECT_TRUE(model->HasElem(1));
    EXPECT_FALSE(model->HasElem(2));
    EXPECT_TRUE(model->HasElem(3));
    EXPECT_EQ(model->elems.Count(), 2);
}

TEST(InputChecks, MaterialFailures)
{
    struct Case {
        const char* tag;
        std::string deck;
        const char* text;
    };
    // Without a section no material is in use, which has a message of its own. The other three
    // share one text: a lone material with only a density, a complete M1 beside an incomplete M2
    // (one good material is not enough), and a section naming M9, which has no definition.
    const Case cases[] = {
        {"no_section", "*HEADING\nno section\n" + kNodes + kTwoElsets, "No material data found."},
        {"density_only", TwoMaterialDeck("M1", "M1", Material("M1", "", "7.8e-9")),
         "Missing elastic modulus and/or Poisson ratio"},
        {"one_incomplete",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "") + Material("M2", "", "2.7e-9")),
         "Missing elastic modulus and/or Poisson ratio"},
        {"missing_material", TwoMaterialDeck("M1", "M9", Material("M1", "210000., 0.3", "")),
         "Missing elastic modulus and/or Poisson ratio"},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FemModel> model = ReadDeck(c.tag, c.deck);
        ASSERT_NE(model, nullptr) << c.tag;
        Recorder recorder;
        EXPECT_EQ(CheckReadModel(*model, 0, recorder.Asker()), ModelCheckOutcome::kFailed) << c.tag;
        // The first failing check ends the run, so a second message would mean that the checks
        // went on after a failure.
        ASSERT_EQ(recorder.asked.size(), 1u) << c.tag;
        EXPECT_EQ(recorder.asked[0].kind, Kind::Error) << c.tag;
        EXPECT_STREQ(recorder.asked[0].title.CStr(), "Model Error") << c.tag;
        EXPECT_STREQ(recorder.asked[0].text.CStr(), c.text) << c.tag;
    }
}

TEST(InputChecks, DensityQuestionOnlyWhenDensitiesAloneDiffer)
{
    struct Case {
        const char* tag;
        std::string deck;
        bool asked;
    };
    // The question needs equal elastic constants and different densities. 7.8e-9 against 2.7e-9
    // with the same 210000 and 0.3 asks; a modulus of 70000 or a Poisson ratio of 0.33 in M2 makes
    // the materials truly different and nothing is asked. Two materials that both lack a density
    // count as equal.
    const Case cases[] = {
        {"one_material", TwoMaterialDeck("M1", "M1", Material("M1", "210000., 0.3", "7.8e-9")), false},
        {"density_differs",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "7.8e-9") + Material("M2", "210000., 0.3", "2.7e-9")),
         true},
        {"modulus_differs",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "7.8e-9") + Material("M2", "70000., 0.3", "2.7e-9")),
         false},
        {"poisson_differs",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "7.8e-9") + Material("M2", "210000., 0.33", "2.7e-9")),
         false},
        {"all_equal",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "7.8e-9") + Material("M2", "210000., 0.3", "7.8e-9")),
         false},
        {"no_densities",
         TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "") + Material("M2", "210000., 0.3", "")), false},
    };
    for (const Case& c : cases) {
        for (const bool yes : {true, false}) {
            // Read anew for each answer, since CheckReadModel takes the model by a non-const
            // reference and may change it.
            std::unique_ptr<FemModel> model = ReadDeck(c.tag, c.deck);
            ASSERT_NE(model, nullptr) << c.tag;
            Recorder recorder;
            recorder.answer = yes;
            const ModelCheckOutcome outcome = CheckReadModel(*model, 0, recorder.Asker());
            // With no question the answer has no effect, so both rounds must pass in silence.
            if (!c.asked) {
                EXPECT_TRUE(recorder.asked.empty()) << c.tag;
                EXPECT_EQ(outcome, ModelCheckOutcome::kPassed) << c.tag;
                continue;
            }
            ASSERT_EQ(recorder.asked.size(), 1u) << c.tag;
            EXPECT_EQ(recorder.asked[0].kind, Kind::Question);
            EXPECT_STREQ(recorder.asked[0].title.CStr(), "Different densities in materials");
            EXPECT_STREQ(recorder.asked[0].text.CStr(), "Continue with multiple materials?");
            // The answer alone decides: Yes lets the model through, No makes the read fail without
            // a further message.
            EXPECT_EQ(outcome, yes ? ModelCheckOutcome::kPassed : ModelCheckOutcome::kFailed) << c.tag;
        }
    }
}

// Passes the material checks without a message, so whatever the verdict test records comes from
// the verdict.
const std::string kGoodDeck = TwoMaterialDeck("M1", "M1", Material("M1", "210000., 0.3", "7.8e-9"));

TEST(InputChecks, ReadersMeshCheckVerdict)
{
    struct Case {
        const char* verdict;   // null: none stored
        int checkWord;
        ModelCheckOutcome outcome;
        std::vector<std::string> texts;
    };
    // A verdict counts only with a non-zero check word, and any set bit will do, as 16 shows.
    // "yes" fails the read, while "maybe" warns and lets it pass. The comparison is
    // case-sensitive, so "YES" is ignored just like "no" or a missing value.
    const Case cases[] = {
        {"yes", 31, ModelCheckOutcome::kFailed, {"FE input failure; see terminal window and/or kel_warn_err.txt file"}},
        {"yes", 0, ModelCheckOutcome::kPassed, {}},
        {"maybe", 16, ModelCheckOutcome::kPassed,
         {"FE input potential errors; see terminal window or kel_warn_err.txt file."}},
        {"maybe", 0, ModelCheckOutcome::kPassed, {}},
        {"no", 31, ModelCheckOutcome::kPassed, {}},
        {"YES", 31, ModelCheckOutcome::kPassed, {}},
        {nullptr, 31, ModelCheckOutcome::kPassed, {}},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FemModel> model = ReadDeck("verdict", kGoodDeck);
        ASSERT_NE(model, nullptr);
        // Stored by hand after a read with the check word 0, so each case starts from a model the
        // reader has not judged itself.
        if (c.verdict != nullptr) FemModel::SetStringValue(model->modelValues, "status_check_fail", c.verdict);
        Recorder recorder;
        EXPECT_EQ(CheckReadModel(*model, c.checkWord, recorder.Asker()), c.outcome)
            << (c.verdict ? c.verdict : "none") << " " << c.checkWord;
        EXPECT_EQ(recorder.Texts(), c.texts) << (c.verdict ? c.verdict : "none") << " " << c.checkWord;
        for (const CheckMessage& m : recorder.asked) {
            if (c.outcome == ModelCheckOutcome::kFailed) {
                EXPECT_EQ(m.kind, Kind::Error);
                EXPECT_STREQ(m.title.CStr(), "FE Input Check Failure");
            } else {
                EXPECT_EQ(m.kind, Kind::Warning);
                EXPECT_STREQ(m.title.CStr(), "FE Input Check");
            }
        }
    }
    // A verdict of another kind than text is no verdict.
    std::unique_ptr<FemModel> model = ReadDeck("verdict_kind", kGoodDeck);
    ASSERT_NE(model, nullptr);
    // Same key, but an integer: the check must look at the kind of the value before it reads it as
    // text.
    FemModel::SetIntValue(model->modelValues, "status_check_fail", 1);
    Recorder recorder;
    EXPECT_EQ(CheckReadModel(*model, 31, recorder.Asker()), ModelCheckOutcome::kPassed);
    EXPECT_TRUE(recorder.asked.empty());
}

TEST(InputChecks, DoubledElementFailsTheReadersCheckOnlyWhenAsked)
{
    // Element 2 repeats the nodes of element 1: with bit 1 (doubled elements) the reader marks
    // the model and the read fails; with the word 0 the reader checks nothing.
    const std::string deck = "*HEADING\ndoubled\n" + kNodes +
                             "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 1, 2, 3, 4\n"
                             "*SOLID SECTION, ELSET=E1, MATERIAL=M1\n" +
                             Material("M1", "210000., 0.3", "");
    {
        // The word has to be given twice: to the read, so that the reader looks for the repeated
        // element, and to CheckReadModel below, which ignores the stored verdict when its own word
        // is 0.
        std::unique_ptr<FemModel> model = ReadDeck("doubled_checked", deck, kCheckDoubledElems);
        ASSERT_NE(model, nullptr);
        Recorder recorder;
        EXPECT_EQ(CheckReadModel(*model, kCheckDoubledElems, recorder.Asker()), ModelCheckOutcome::kFailed);
        EXPECT_EQ(recorder.Texts(),
                  std::vector<std::string>{"FE input failure; see terminal window and/or kel_warn_err.txt file"});
    }
    {
        std::unique_ptr<FemModel> model = ReadDeck("doubled_unchecked", deck, 0);
        ASSERT_NE(model, nullptr);
        Recorder recorder;
        EXPECT_EQ(CheckReadModel(*model, 0, recorder.Asker()), ModelCheckOutcome::kPassed);
        EXPECT_TRUE(recorder.asked.empty());
    }
}

// ----- Reader failures through a wrapper of the test's own -----

enum class ReaderMode { kNull, kThrowBase, kThrowStd, kThrowSierra, kModel };
// The wrapper is made inside the read from a type code alone, so a test never holds the reader.
// Its script goes in through `g_mode`, and what it was called with comes out through the other
// three. A test sets the mode before it reads.
ReaderMode g_mode = ReaderMode::kNull;
std::string g_lastFile;
int g_lastReadMode = -1;
int g_lastCheckWord = -1;

// Stands in for an FE reader and plays the outcome set in `g_mode`. It never looks at the stream,
// so the paths given to it need not exist.
class ScriptedReader : public KelTest::NullCodeWrapper {
public:
    explicit ScriptedReader(int type) : NullCodeWrapper(type) {}
    FemModelPtr ReadModelWithExtras(const String& file, std::istream& in, const KTools::List<KTools::FileName>*,
                                    int readMode, int checkWord) override
    {
        // Recorded before the call below, which may throw. Passing on to ReadModel gives both
        // entry points the same script, so one table of failures serves model and global files
        // alike.
        g_lastReadMode = readMode;
        g_lastCheckWord = checkWord;
        return ReadModel(file, in);
    }
    FemModelPtr ReadModel(const String& file, std::istream&) override
    {
        g_lastFile = file.CStr();
        switch (g_mode) {
        case ReaderMode::kThrowBase: throw KTools::ExceptBase(140, file);
        case ReaderMode::kThrowStd: throw std::runtime_error("bad card");
        case ReaderMode::kThrowSierra: throw KCore::SierraWrapper::SierraLibError("libKELSierra.so: not found");
        case ReaderMode::kModel: return std::make_unique<KTools::FemModel>();
        // Leaves the switch for the null return: a reader that gives no model without raising
        // anything, which must count as failed but not as raised.
        case ReaderMode::kNull: break;
        }
        return nullptr;
    }
};

std::unique_ptr<KCore::CodeWrapper> MakeScripted(int type) { return std::make_unique<ScriptedReader>(type); }

class ReaderFailures : public ::testing::Test {
protected:
    // The factory is set for each test of the fixture, and TearDown puts the real readers back
    // even when an assertion ended the test early.
    void SetUp() override { KCore::CodeWrapper::SetFactory(&MakeScripted); }
    void TearDown() override { KCore::InstallCodeWrappers(); }
};

TEST_F(ReaderFailures, EveryFailureGivesItsBoxAndNoModel)
{
    const String file = "/models/a b/part.inp";
    struct Case {
        ReaderMode mode;
        bool raised;
        std::string text;
    };
    // A null model and a thrown error give the same box and differ only in `raised`. The plugin's
    // load error has a longer text of its own, with the words of the exception set in its middle.
    // The path holds a space, which must come through unchanged.
    const Case cases[] = {
        {ReaderMode::kNull, false, "Error reading file (/models/a b/part.inp)"},
        {ReaderMode::kThrowBase, true, "Error reading file (/models/a b/part.inp)"},
        {ReaderMode::kThrowStd, true, "Error reading file (/models/a b/part.inp)"},
        {ReaderMode::kThrowSierra, true,
         "Error loading the Sierra plugin shared library\ndlopen() returned the message\nlibKELSierra.so: not "
         "found\n\npossibly neither the KELVANE_PATH or LD_LIBRARY_PATH\npoint to the directory containing "
         "libKELSierra.so\nor the .so file is corrupted.\n\nAlso, make sure there are links to libexodus.so and "
         "\nlibnetcdf.so and that the versions are correct.\n"},
    };
    for (const Case& c : cases) {
        // Runs each failure through both read functions; the global one takes no extra files, read
        // mode or check word.
        for (const bool global : {false, true}) {
            g_mode = c.mode;
            ModelFileRead read = global ? ReadGlobalModelFile(kAbaqus, file) : ReadModelFile(kAbaqus, file, {}, 3, 16);
            EXPECT_TRUE(read.failed);
            EXPECT_EQ(read.raised, c.raised);
            EXPECT_EQ(read.model, nullptr);
            EXPECT_EQ(read.error.kind, Kind::Error);
            EXPECT_STREQ(read.error.title.CStr(), "File Read Error");
            EXPECT_EQ(std::string(ExpandMessage(read.error.text, read.error.argument).CStr()), c.text);
            EXPECT_EQ(g_lastFile, file.CStr());
        }
    }
}

TEST_F(ReaderFailures, ReadModeAndCheckWordReachTheReader)
{
    g_mode = ReaderMode::kModel;
    // 21 is 16 + 4 + 1, a mix of set and clear bits, so a word that was replaced by all or no
    // checks on its way would show up.
    ModelFileRead read = ReadModelFile(8, "/m/x.bdf", {}, 3, 21);
    EXPECT_FALSE(read.failed);
    EXPECT_NE(read.model, nullptr);
    EXPECT_EQ(g_lastReadMode, 3);
    EXPECT_EQ(g_lastCheckWord, 21);
}

TEST(InputChecksReader, CodeWithoutAWrapperIsAReadError)
{
    KCore::InstallCodeWrappers();
    // With the real wrappers installed, a type code that has none must end as an ordinary failed
    // read with the usual box, not as an error that escapes.
    ModelFileRead read = ReadModelFile(3, "/m/x.inp", {}, 0, 0);
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.model, nullptr);
    EXPECT_STREQ(ExpandMessage(read.error.text, read.error.argument).CStr(), "Error reading file (/m/x.inp)");
}

TEST(InputChecksReader, MissingFileIsAReadError)
{
    KCore::InstallCodeWrappers();
    // The directory exists and the file does not, so the failure comes from the file name alone.
    const std::string path = KelTest::TempDir("input_checks_missing") + "/none.inp";
    ModelFileRead read = ReadModelFile(kAbaqus, path.c_str(), {}, 0, 0);
    EXPECT_TRUE(read.failed);
    EXPECT_EQ(read.model, nullptr);
    EXPECT_EQ(std::string(ExpandMessage(read.error.text, read.error.argument).CStr()),
              "Error reading file (" + path + ")");
}

// The poll a window would supply; true means stop, so the read ends at the first time it asks.
bool StopAtOnce() { return true; }

TEST(InputChecksReader, AReadTheUserStopsGivesTheCancelBoxAndNoModel)
{
    // A watching window's Cancel: the line reader under the deck reader stops, at once here.
    KCore::InstallCodeWrappers();
    // STEEL has no constants, which does not matter here: ReadModelFile only reads, and the
    // material checks belong to CheckReadModel. The last line of the test shows that this deck
    // reads without failure.
    const std::string path = Write("cancelled", TwoMaterialDeck("STEEL", "STEEL", "*MATERIAL, NAME=STEEL\n"));
    // Declared outside the block so that the result outlives the scope that holds the stop.
    ModelFileRead read;
    {
        // The stop holds for the life of this object. The inner block ends it before the second
        // read, which would be cancelled as well otherwise.
        const KTools::CancelPollScope stop(&StopAtOnce);
        read = ReadModelFile(kAbaqus, path.c_str(), {}, 0, 0);
    }
    EXPECT_TRUE(read.failed);
    // The cancel travels out of the reader as an error, so it counts as raised, but the user asked
    // for it: the box is an Information with its own title, not a read error.
    EXPECT_TRUE(read.raised);
    EXPECT_EQ(read.model, nullptr);
    EXPECT_EQ(read.error.kind, Kind::Information);
    EXPECT_STREQ(read.error.title.CStr(), "File Read Cancelled");
    EXPECT_EQ(std::string(ExpandMessage(read.error.text, read.error.argument).CStr()),
              "Reading the file was cancelled (" + path + ")");
    // Without the stop the same file reads.
    EXPECT_FALSE(ReadModelFile(kAbaqus, path.c_str(), {}, 0, 0).failed);
}

// ----- Candidate BC sets -----

TEST(CandidateBcSets, FromDecks)
{
    // Left without nodes, because the cases differ in the name of the set that the *NODE card
    // gives to all of them.
    const std::string mesh = "*HEADING\ncandidates\n" + kTwoElsets + "*SOLID SECTION, ELSET=E1, MATERIAL=M1\n"
                             "*SOLID SECTION, ELSET=E2, MATERIAL=M1\n" + Material("M1", "210000., 0.3", "");
    const std::string nodes = "1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 1, 1, 1\n";
    struct Case {
        const char* tag;
        std::string deck;
        const char* bcSet;   // the node set the *BOUNDARY names; null: the key 0 or nothing
        bool zero;
    };
    // The first three names are whole-model names in differing case and give nothing. "Holes" or a
    // surface gives the key 0, a sign that there is something to choose from. In the last case FIX
    // is not a whole-model name either, yet the *BOUNDARY card makes its own id the answer and the
    // 0 is not added.
    const Case cases[] = {
        {"nall", "*NODE, NSET=NALL\n" + nodes + mesh, nullptr, false},
        {"all", "*NODE, NSET=all\n" + nodes + mesh, nullptr, false},
        {"all_nodes", "*NODE, NSET=All_Nodes\n" + nodes + mesh, nullptr, false},
        {"named_set", "*NODE, NSET=NALL\n" + nodes + "*NSET, NSET=Holes\n1, 2\n" + mesh, nullptr, true},
        {"surface", "*NODE, NSET=NALL\n" + nodes + mesh + "*SURFACE, NAME=TOP, TYPE=ELEMENT\nE1, S1\n", nullptr, true},
        {"boundary", "*NODE, NSET=NALL\n" + nodes + "*NSET, NSET=FIX\n1, 2, 3\n" + mesh +
                         "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n", "FIX", false},
    };
    for (const Case& c : cases) {
        std::unique_ptr<FemModel> model = ReadDeck(std::string("candidates_") + c.tag, c.deck);
        ASSERT_NE(model, nullptr) << c.tag;
        KTools::Dict<int, int> sets;
        sets.Insert(12345, 0);   // emptied first
        CollectCandidateBcSets(*model, sets);
        std::vector<int> keys;
        for (auto it = sets.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
        if (c.bcSet != nullptr) {
            // The reader hands out the set ids, so the expected one is looked up in the model
            // rather than written down.
            const FemModel::IdSet* set = model->FindNodeSet(c.bcSet);
            ASSERT_NE(set, nullptr) << c.tag;
            EXPECT_EQ(keys, std::vector<int>{set->id}) << c.tag;
        } else {
            EXPECT_EQ(keys, c.zero ? std::vector<int>{0} : std::vector<int>{}) << c.tag;
        }
    }
}

TEST(CandidateBcSets, ContactsAndTiesCountButCrackSurfacesDoNot)
{
    FemModel model;
    const int faces = model.NewSurfSet("F")->id;
    model.NewSurface("crack_top", FemModel::Surface::kElementBased)->AddSetId(faces);
    model.NewSurface("Crack_Bottom", FemModel::Surface::kElementBased)->AddSetId(faces);
    // The two surface names differ in case, so the rule that leaves crack surfaces out must not
    // depend on it. Both stand on the same surface set, which must not be entered.
    model.SetContactPair("CP", "crack_top", "Crack_Bottom");
    KTools::Dict<int, int> sets;
    CollectCandidateBcSets(model, sets);
    // Only crack surfaces are joined, yet the model has surfaces: the key 0.
    std::vector<int> keys;
    for (auto it = sets.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    EXPECT_EQ(keys, std::vector<int>{0});

    const int other = model.NewSurfSet("G")->id;
    model.NewSurface("PAD", FemModel::Surface::kElementBased)->AddSetId(other);
    // The tie has just a main surface, and that is enough to enter its set.
    model.NewTie("T")->mainSurfaces.Append("PAD");
    CollectCandidateBcSets(model, sets);
    keys.clear();
    for (auto it = sets.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    // The contact pair is still in the model, yet only the tie's set is listed. The 0 of the first
    // call is gone as well: the collection empties the dictionary, and a found set rules the key 0
    // out.
    EXPECT_EQ(keys, std::vector<int>{other});
}

// ----- The wizard's reads over its import data -----

struct ImportRead {
    bool ok = false;
    std::vector<std::string> texts;
};

// Runs the wizard's read with a user who answers Yes, and returns the messages with the file name
// put in, as they would be shown.
ImportRead RunImportRead(MeshImportData& data, int checkWord, bool collect)
{
    KCore::InstallCodeWrappers();
    Recorder recorder;
    ImportRead result;
    result.ok = ReadImportModel(data, checkWord, collect, recorder.Asker());
    for (const CheckMessage& m : recorder.asked) result.texts.push_back(ExpandMessage(m.text, m.argument).CStr());
    return result;
}

// Fills in the three fields that a plain import needs. Type 0 gives the read mode 0 whatever the
// global file name holds.
MeshImportData ImportOf(const std::string& path)
{
    MeshImportData data;
    data.importType.Set(0);
    data.fileType.Set(kAbaqus);
    data.modelFileName = path.c_str();
    return data;
}

// Passes every check and has one boundary condition, so a collecting read must end with exactly
// the id of FIX. It also serves as the readable global file further down.
const std::string kBoundaryDeck = "*HEADING\nfixed\n" + kNodes + "*NSET, NSET=FIX\n1, 2, 3\n" + kTwoElsets +
                                  "*SOLID SECTION, ELSET=E1, MATERIAL=M1\n*SOLID SECTION, ELSET=E2, MATERIAL=M1\n" +
                                  Material("M1", "210000., 0.3", "") +
                                  "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n";

TEST(ImportReads, GoodModelReplacesTheOldOneAndGivesItsSets)
{
    MeshImportData data = ImportOf(Write("import_good", kBoundaryDeck));
    data.model = std::make_unique<FemModel>();
    // Marks the old model: were it kept or added to, the node count below would not be 5.
    data.model->AddNode(99, KTools::Vec3D(0, 0, 0), 0);
    data.candidateBcSets.Insert(77, 0);
    const ImportRead read = RunImportRead(data, kAllMeshChecks, true);
    EXPECT_TRUE(read.ok);
    EXPECT_TRUE(read.texts.empty());
    EXPECT_FALSE(data.readError);
    ASSERT_NE(data.model, nullptr);
    EXPECT_EQ(data.model->nodes.Count(), 5);
    EXPECT_EQ(data.model->elems.Count(), 2);
    const FemModel::IdSet* fix = data.model->FindNodeSet("FIX");
    ASSERT_NE(fix, nullptr);
    std::vector<int> keys;
    for (auto it = data.candidateBcSets.Begin(); it.Valid(); it.Next()) keys.push_back(it.Key());
    EXPECT_EQ(keys, std::vector<int>{fix->id});

    // Without collect the sets are left as they are.
    data.candidateBcSets.Clear();
    // Key 77 belongs to no set of this deck. It must survive a successful read, as without
    // `collect` the dictionary is neither emptied nor filled.
    data.candidateBcSets.Insert(77, 0);
    EXPECT_TRUE(RunImportRead(data, 0, false).ok);
    EXPECT_TRUE(data.candidateBcSets.Contains(77));
    EXPECT_EQ(data.candidateBcSets.Count(), 1);
}

TEST(ImportReads, UnknownNodesAreRepairedAndTheWizardGoesOn)
{
    const std::string deck = "*HEADING\nmissing node\n" + kNodes + "*NSET, NSET=FIX\n1, 2\n" +
                             "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 2, 3, 9, 4\n" +
                             "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n";
    MeshImportData data = ImportOf(Write("import_missing_node", deck));
    // The deck has a boundary condition on FIX, so a collection would leave one key. The count of
    // 0 at the end shows that a repaired model empties the sets but does not fill them.
    data.candidateBcSets.Insert(77, 0);   // of an earlier model
    const ImportRead read = RunImportRead(data, kAllMeshChecks, true);
    // Removed elements are not a failure: the wizard goes on and the flag stays clear, although
    // this deck has no material and would fail the checks that were skipped.
    EXPECT_TRUE(read.ok);
    EXPECT_EQ(read.texts, std::vector<std::string>{"Elements use unknown nodes."});
    EXPECT_FALSE(data.readError);
    ASSERT_NE(data.model, nullptr);
    EXPECT_TRUE(data.model->HasElem(1));
    EXPECT_FALSE(data.model->HasElem(2));
    EXPECT_EQ(data.candidateBcSets.Count(), 0);
}

TEST(ImportReads, FailuresSetTheReadErrorFlag)
{
    struct Case {
        const char* tag;
        std::string deck;   // empty: no file at all
        // A failed check leaves the model that was read in the import data, while a failed read
        // leaves null, even though a model was there before.
        bool modelKept;
        std::string text;   // "%s": the file's path
    };
    const Case cases[] = {
        {"import_no_elastic", TwoMaterialDeck("M1", "M1", Material("M1", "", "7.8e-9")), true,
         "Missing elastic modulus and/or Poisson ratio"},
        {"import_no_material", "*HEADING\nbare\n" + kNodes + kTwoElsets, true, "No material data found."},
        {"import_no_file", "", false, "Error reading file (%s)"},
    };
    for (const Case& c : cases) {
        std::string path = KelTest::TempDir(c.tag) + "/deck.inp";
        if (!c.deck.empty()) KelTest::WriteFile(path, c.deck);
        MeshImportData data = ImportOf(path);
        data.model = std::make_unique<FemModel>();
        data.candidateBcSets.Insert(77, 0);
        const ImportRead read = RunImportRead(data, 0, true);
        EXPECT_FALSE(read.ok) << c.tag;
        EXPECT_TRUE(data.readError) << c.tag;
        EXPECT_EQ(data.model != nullptr, c.modelKept) << c.tag;
        // The sets are emptied before the read, so a failure at any stage leaves none of an
        // earlier model behind.
        EXPECT_EQ(data.candidateBcSets.Count(), 0) << c.tag;
        EXPECT_EQ(read.texts, std::vector<std::string>{ExpandMessage(c.text.c_str(), path.c_str()).CStr()}) << c.tag;
    }
}

TEST(ImportReads, TheReadersWarningsGoWithTheFailureBoxAndTheListenerLeavesWithTheRead)
{
    KCore::InstallCodeWrappers();
    // Two sound tetrahedra, then 25 cards one node short: each dropped with a warning; no
    // material, so the check fails, and the box says why the model is as it is.
    std::string deck = "*HEADING\nshort cards\n" + kNodes + "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 2, 3, 5, 4\n";
    // Ids 10 to 34 make 25 cards, each with three nodes where a C3D4 needs four.
    for (int id = 10; id < 35; ++id) deck += std::to_string(id) + ", 1, 2, 3\n";
    const std::string path = KelTest::TempDir("import_reader_notes") + "/deck.inp";
    KelTest::WriteFile(path, deck);
    MeshImportData data = ImportOf(path);
    // The notes are gathered by a handler on the shared logger. The count must be the same after a
    // failed read, or each import would leave a listener behind.
    const int handlers = KTools::Logger::Instance().HandlerCount();
    Recorder recorder;
    EXPECT_FALSE(ReadImportModel(data, 0, true, recorder.Asker()));
    EXPECT_EQ(KTools::Logger::Instance().HandlerCount(), handlers);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_STREQ(recorder.asked[0].text.CStr(), "No material data found.");
    const std::vector<std::string> lines = KelTest::Split(recorder.asked[0].detail.CStr(), '\n');
    // Of the 25 warnings the first 8 are quoted, for the elements 10 to 17, and a ninth line
    // counts the other 17.
    ASSERT_EQ(lines.size(), std::size_t(kMaxReaderNotes) + 1);
    for (int i = 0; i < kMaxReaderNotes; ++i) {
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the line.
        EXPECT_EQ(lines[i].rfind("*ELEMENT " + std::to_string(10 + i) + " of type C3D4 ", 0), 0u) << lines[i];
        EXPECT_NE(lines[i].find("element dropped"), std::string::npos) << lines[i];
    }
    EXPECT_EQ(lines.back(), "... and " + std::to_string(25 - kMaxReaderNotes) + " more");
    EXPECT_TRUE(data.readError);

    // A sound deck read next: its verdict replaces the failed one, and no box carries notes.
    KelTest::WriteFile(path, TwoMaterialDeck("M1", "M1", Material("M1", "210000., 0.3", "")));
    Recorder quiet;
    EXPECT_TRUE(ReadImportModel(data, 0, true, quiet.Asker())) << (quiet.asked.empty() ? "" : quiet.asked[0].text.CStr());
    EXPECT_FALSE(data.readError);
    for (const CheckMessage& m : quiet.asked) EXPECT_TRUE(m.detail.IsEmpty()) << m.detail.CStr();
}

TEST(ImportReads, RandomBytesNameTheFileAndQuoteTheReaderInPrintableCharacters)
{
    KCore::InstallCodeWrappers();
    std::string bytes;
    // A fixed sequence, so a failure can be repeated. As 131 is odd, i * 131 + 7 runs through all
    // 256 byte values, control characters and zero included. Each 37th byte is a newline, which
    // keeps the lines short.
    for (int i = 0; i < 3000; ++i) bytes += static_cast<char>(i % 37 == 36 ? '\n' : (i * 131 + 7) % 256);
    const std::string path = KelTest::TempDir("import_random_bytes") + "/deck.inp";
    KelTest::WriteFile(path, bytes);
    MeshImportData data = ImportOf(path);
    Recorder recorder;
    EXPECT_FALSE(ReadImportModel(data, 0, true, recorder.Asker()));
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].kind, Kind::Error);
    // The reader gets through the bytes and gives a model, but one without elements, so the read
    // fails before the model checks and this is the only box.
    EXPECT_EQ(std::string(ExpandMessage(recorder.asked[0].text, recorder.asked[0].argument).CStr()),
              "No elements found in file (" + path + ")");
    const std::string detail = recorder.asked[0].detail.CStr();
    EXPECT_FALSE(detail.empty());
    for (const std::string& line : KelTest::Split(detail, '\n')) {
        EXPECT_LE(line.size(), 103u);
        // Covers both kinds of `char`: a byte from 0x80 up is negative when it is signed and above
        // 0x7f when it is not, and fails the test either way.
        for (const char ch : line) EXPECT_TRUE(ch >= 0x20 && ch < 0x7f) << int(ch);
    }
}

TEST(ImportReads, GlobalFileThatCannotBeReadIsReported)
{
    KCore::InstallCodeWrappers();
    const std::string dir = KelTest::TempDir("import_global");
    // No local file is written, because the read of the global model does not need it.
    MeshImportData data = ImportOf(dir + "/local.inp");
    data.importType.Set(2);
    data.globalFileName = (dir + "/no global.inp").c_str();
    // An old global model, so the null below shows that a failed read drops it instead of leaving
    // the wizard with a model of another file.
    data.globalModel = std::make_unique<FemModel>();
    Recorder recorder;
    EXPECT_FALSE(ReadImportGlobalModel(data, recorder.Asker()));
    EXPECT_EQ(data.globalModel, nullptr);
    // The flag speaks for the main model file. A global file that fails is reported through the
    // asker and the return value alone.
    EXPECT_FALSE(data.readError);
    ASSERT_EQ(recorder.asked.size(), 1u);
    EXPECT_EQ(recorder.asked[0].kind, Kind::Error);
    EXPECT_STREQ(recorder.asked[0].title.CStr(), "File Read Error");
    EXPECT_EQ(std::string(ExpandMessage(recorder.asked[0].text, recorder.asked[0].argument).CStr()),
              "Error reading file (" + dir + "/no global.inp)");

    KelTest::WriteFile(dir + "/global.inp", kBoundaryDeck);
    // The same import data is used again: naming a readable file is enough to recover from the
    // failed read.
    data.globalFileName = (dir + "/global.inp").c_str();
    Recorder quiet;
    EXPECT_TRUE(ReadImportGlobalModel(data, quiet.Asker()));
    ASSERT_NE(data.globalModel, nullptr);
    EXPECT_EQ(data.globalModel->nodes.Count(), 5);
    EXPECT_TRUE(quiet.asked.empty());
}

// A mutated or cut deck never crashes the read, and the read's answer always agrees with what
// it leaves: a model whose elements name only nodes it has, no read error, and candidate sets
// that name sets of this model; or a failure that was reported.
TEST(ImportReads, MutatedDecksEndInAModelOrAReportedFailure)
{
    const std::string deck = TwoMaterialDeck("M1", "M2", Material("M1", "210000., 0.3", "7.8e-9") +
                                                              Material("M2", "210000., 0.3", "2.7e-9")) +
                             "*NSET, NSET=FIX\n1, 2, 3\n*SURFACE, NAME=TOP, TYPE=ELEMENT\nE1, S1\n"
                             "*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n";
    // The two materials differ only in density, so inputs that leave them whole also reach the
    // question. The surface and the boundary condition give the collection something to find.
    std::vector<KelTest::Mutation> inputs = KelTest::Mutations(deck, 150, 129);
    for (KelTest::Mutation& cut : KelTest::Cuts(deck)) inputs.push_back(std::move(cut));
    const std::string dir = KelTest::TempDir("import_mutated");
    int index = 0;
    for (const KelTest::Mutation& input : inputs) {
        const std::string path = dir + "/m" + std::to_string(index++) + ".inp";
        KelTest::WriteFile(path, input.text);
        MeshImportData data = ImportOf(path);
        // A key that names no set of a model. If the sets were not emptied, the loop at the end
        // would come upon it.
        data.candidateBcSets.Insert(-5, 0);
        KCore::InstallCodeWrappers();
        Recorder recorder;
        // The index was already raised when the path was made, so the first input is answered No,
        // the second Yes and so on. Both ways out of the density question are therefore taken.
        recorder.answer = (index % 2) == 0;
        const bool ok = ReadImportModel(data, kAllMeshChecks, true, recorder.Asker());
        // The return value and the flag must tell the same story for any input, as either may be
        // used to decide how to go on.
        EXPECT_EQ(ok, !data.readError) << input.what;
        if (!ok) {
            EXPECT_FALSE(recorder.asked.empty()) << input.what << ": a failure nobody was told of";
            // After a failure the model may be null or may have failed a check, so nothing more is
            // asked of it.
            continue;
        }
        ASSERT_NE(data.model, nullptr) << input.what;
        EXPECT_TRUE(data.model->AllElemNodesExist()) << input.what;
        for (auto it = data.candidateBcSets.Begin(); it.Valid(); it.Next()) {
            const int id = it.Key();
            // A key may be the id of a node set or of a surface set, so either lookup will do; 0
            // stands for no particular set and has nothing to look up.
            EXPECT_TRUE(id == 0 || data.model->FindNodeSetById(id) != nullptr || data.model->FindSurfSet(id) != nullptr)
                << input.what << ": set " << id;
        }
    }
}

}  // namespace
