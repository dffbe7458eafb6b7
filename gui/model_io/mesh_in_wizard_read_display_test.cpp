// The import wizard's two reads on a display (label gui, under xvfb-run): a wizard built as the
// import command builds it reads small ABAQUS decks written here through the landed reader, and
// the boxes it shows (kind, title, text, buttons) are those of the input checks' table, written
// out here, followed by the reader's own words where it had any; a failed read sets the read
// error flag and answers false (the page stays), the repair of unknown nodes and a Yes to the
// density question do neither.
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/wrappers/code_wrappers.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/model_io/mesh_in_wizard.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KelTest::ScriptedPrompter;

// The prompter's scripted replies. For a question only ID_CLICKED_YES makes the wizard's Show
// answer true; for the other kinds the reply is ignored.
constexpr FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FXuint kNo = KELMessageBox::ID_CLICKED_NO;
constexpr FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// Five nodes with IDs 1 to 5, so an element card naming node 8 refers to an unknown one.
const std::string kNodes = "*NODE, NSET=NALL\n1, 0, 0, 0\n2, 1, 0, 0\n3, 0, 1, 0\n4, 0, 0, 1\n5, 1, 1, 1\n";
// Two tetrahedra sharing the face of nodes 2, 3 and 4. Each has its own element set, so that
// kSections can give them different materials.
const std::string kElems =
    "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n*ELEMENT, TYPE=C3D4, ELSET=E2\n2, 2, 3, 5, 4\n";
const std::string kSections = "*SOLID SECTION, ELSET=E1, MATERIAL=M1\n*SOLID SECTION, ELSET=E2, MATERIAL=M2\n";
const std::string kFix = "*NSET, NSET=FIX\n1, 2, 3\n*STEP\n*STATIC\n*BOUNDARY\nFIX, 1, 3\n*END STEP\n";

// M1 is complete, with density 7.8e-9. `second` becomes the body of M2 right after its name card,
// so it must begin with a keyword card and end with a newline because kFix may follow.
std::string Materials(const std::string& second)
{
    return "*MATERIAL, NAME=M1\n*ELASTIC\n210000., 0.3\n*DENSITY\n7.8e-9\n*MATERIAL, NAME=M2\n" + second;
}

// One expected box together with the reply the script gives to it. `text` may hold "%s", which the
// test replaces by the model file's path.
struct Box {
    MessageKind kind;
    std::string title;
    std::string text;
    FXuint answer;
    std::string reader = "";  // the reader's words after the text; "": the text alone
};

class WizardReadTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        KCore::InstallCodeWrappers();
        Show();
    }
    // Finds the page by the name it was added under. The reads need it as the owner of their
    // status pop-up and boxes; null when there is no such page, so callers assert on it first.
    KELWizardPanel* MeshFilePage(MeshInWizard& wizard)
    {
        const KELVsWizard::DAGItem* item = wizard.pages.Find(KTools::String("mesh_file"));
        return item != nullptr ? item->panel : nullptr;
    }
    // The file name is the same for every deck, so the tag has to differ to keep decks apart.
    std::string Deck(const std::string& tag, const std::string& text)
    {
        const std::string path = KelTest::TempDir("wizard_read_" + tag) + "/model.inp";
        KelTest::WriteFile(path, text);
        return path;
    }
};

// Runs one deck per case through ReadModelChecked and compares the boxes, the answer, the read
// error flag and what is left in the import data. An Error box does not imply a failed read: the
// unknown_nodes case shows one and still succeeds with one element.
TEST_F(WizardReadTest, BoxesAndOutcomesOfTheModelRead)
{
    struct Case {
        const char* tag;
        std::string deck;   // empty: the file is not there
        std::vector<Box> boxes;
        bool readError;
        int elems;          // -1: no model
        bool sets;          // candidate sets found
    };
    const Box unknownNodes{MessageKind::Error, "Model Error", "Elements use unknown nodes.", kOk,
                           "Missing node ID: 8"};
    const Box densities{MessageKind::Question, "Different densities in materials", "Continue with multiple materials?",
                        kYes};
    // The same question answered No: the read then counts as failed and no candidate sets are
    // found, though the model with its two elements stays in the import data.
    Box refused = densities;
    refused.answer = kNo;
    // Only two differing densities raise the question, 7.8e-9 against 2.7e-9 here. In the "good"
    // deck M2 has no density at all and nothing is asked.
    const Case cases[] = {
        {"good", "*HEADING\ngood\n" + kNodes + kElems + kSections + Materials("*ELASTIC\n70000., 0.33\n") + kFix, {},
         false, 2, true},
        {"unknown_nodes",
         "*HEADING\nunknown\n" + kNodes + "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 2, 3, 8, 4\n" + kFix,
         {unknownNodes}, false, 1, false},
        {"densities_yes",
         "*HEADING\nd\n" + kNodes + kElems + kSections + Materials("*ELASTIC\n210000., 0.3\n*DENSITY\n2.7e-9\n") + kFix,
         {densities}, false, 2, true},
        {"densities_no",
         "*HEADING\nd\n" + kNodes + kElems + kSections + Materials("*ELASTIC\n210000., 0.3\n*DENSITY\n2.7e-9\n") + kFix,
         {refused}, true, 2, false},
        {"no_elastic", "*HEADING\nn\n" + kNodes + kElems + kSections + Materials("*DENSITY\n2.7e-9\n"),
         {{MessageKind::Error, "Model Error", "Missing elastic modulus and/or Poisson ratio", kOk}}, true, 2,
         false},
        {"no_material", "*HEADING\nn\n" + kNodes + kElems,
         {{MessageKind::Error, "Model Error", "No material data found.", kOk}}, true, 2, false},
        {"no_file", "", {{MessageKind::Error, "File Read Error", "Error reading file (%s)", kOk, "error 140: "}}, true,
         -1, false},
        // A deck without one element card: the file is the cause, not its materials.
        {"no_elements", "*HEADING\nn\n" + kNodes + Materials("*ELASTIC\n1., 0.3\n"),
         {{MessageKind::Error, "File Read Error", "No elements found in file (%s)", kOk}}, true, 0, false},
    };
    for (const Case& c : cases) {
        // A new wizard per case, since the read error flag, the model and the candidate sets live
        // in its import data and would carry over.
        MeshInWizard wizard(window, ViewCameraSet(), nullptr);
        KELWizardPanel* page = MeshFilePage(wizard);
        ASSERT_NE(page, nullptr);
        // 31 is 1 + 2 + 4 + 8 + 16, so the five lowest bits of the check word are set.
        int word = 31;
        wizard.InsertData("check_mesh_opts", KELDataMixin::kInt, &word);
        std::string path = c.deck.empty() ? KelTest::TempDir("wizard_read_none") + "/none.inp" : Deck(c.tag, c.deck);
        wizard.data.importType.Set(0);
        wizard.data.fileType.Set(4);
        wizard.data.modelFileName = path.c_str();
        // Run would set this; the read is called directly here, so it is set by hand to let the
        // check below notice a read that clears it.
        wizard.finished = true;

        ScriptedPrompter prompter;
        for (const Box& box : c.boxes) prompter.Answer(box.answer);
        EXPECT_EQ(wizard.ReadModelChecked(page, true), !c.readError) << c.tag;

        // The count must match before the loop indexes both lists with the same i.
        ASSERT_EQ(prompter.asked.size(), c.boxes.size()) << c.tag;
        for (size_t i = 0; i < c.boxes.size(); ++i) {
            std::string text = c.boxes[i].text;
            if (const auto mark = text.find("%s"); mark != std::string::npos) text.replace(mark, 2, path);
            EXPECT_EQ(prompter.asked[i].kind, c.boxes[i].kind) << c.tag;
            EXPECT_EQ(prompter.asked[i].title, c.boxes[i].title) << c.tag;
            // Show puts a blank line between the message and the reader's words. Without such
            // words the whole text must match; with them the opening plus two newlines must match,
            // and the expected words may stand anywhere in the text.
            if (c.boxes[i].reader.empty()) {
                EXPECT_EQ(prompter.asked[i].text, text) << c.tag;
            } else {
                EXPECT_EQ(prompter.asked[i].text.substr(0, text.size() + 2), text + "\n\n") << c.tag;
                EXPECT_NE(prompter.asked[i].text.find(c.boxes[i].reader), std::string::npos)
                    << c.tag << ": " << prompter.asked[i].text;
            }
            const FXuint buttons = c.boxes[i].kind == MessageKind::Question ? FXuint(MBOX_YES_NO) : FXuint(MBOX_OK);
            EXPECT_EQ(prompter.asked[i].buttons, buttons) << c.tag;
        }
        EXPECT_EQ(wizard.data.readError, c.readError) << c.tag;
        EXPECT_TRUE(wizard.finished) << c.tag << ": a failed read no longer cancels the wizard";
        // A failed read can still leave a model: no_file leaves null, whereas no_elements leaves a
        // model with 0 elements.
        if (c.elems < 0) {
            EXPECT_EQ(wizard.data.model, nullptr) << c.tag;
        } else {
            ASSERT_NE(wizard.data.model, nullptr) << c.tag;
            EXPECT_EQ(wizard.data.model->elems.Count(), c.elems) << c.tag;
        }
        EXPECT_EQ(wizard.data.candidateBcSets.Count() > 0, c.sets) << c.tag;
    }
}

TEST_F(WizardReadTest, CheckWordComesFromTheDataDictionary)
{
    // Element 2 repeats element 1: the reader's doubled-element check (bit 1) fails the model.
    const std::string path =
        Deck("doubled", "*HEADING\ndoubled\n" + kNodes + "*ELEMENT, TYPE=C3D4, ELSET=E1\n1, 1, 2, 3, 4\n2, 1, 2, 3, 4\n"
                        "*SOLID SECTION, ELSET=E1, MATERIAL=M1\n" + Materials("*ELASTIC\n1., 0.3\n"));
    struct Case {
        const char* what;
        int kind;       // 0: no entry
        int word;
        bool fails;
    };
    // The last two cases also carry the word 2, which would fail this deck if it were picked up;
    // passing shows that the check word fell back to 0.
    const Case cases[] = {
        {"int entry 2", KELDataMixin::kInt, 2, true},
        {"int entry 0", KELDataMixin::kInt, 0, false},
        {"no entry", 0, 2, false},
        {"observed int entry", KELDataMixin::kObsInt, 2, false},   // only a plain int entry counts
    };
    for (const Case& c : cases) {
        MeshInWizard wizard(window, ViewCameraSet(), nullptr);
        KELWizardPanel* page = MeshFilePage(wizard);
        ASSERT_NE(page, nullptr);
        int plain = c.word;
        ObsInt observed(c.word);
        // The cast reaches the mixin's dictionary, because the wizard's own `data`, the import
        // data, hides that name.
        static_cast<KELDataMixin&>(wizard).data.Remove("check_mesh_opts");   // the mesh file page's own entry
        if (c.kind == KELDataMixin::kInt) wizard.InsertData("check_mesh_opts", c.kind, &plain);
        if (c.kind == KELDataMixin::kObsInt) wizard.InsertData("check_mesh_opts", c.kind, &observed);
        wizard.data.fileType.Set(4);
        wizard.data.importType.Set(0);
        wizard.data.modelFileName = path.c_str();
        ScriptedPrompter prompter;
        if (c.fails) prompter.Answer(kOk);
        wizard.ReadModelChecked(page, false);
        EXPECT_EQ(wizard.data.readError, c.fails) << c.what;
        ASSERT_EQ(prompter.asked.size(), c.fails ? 1u : 0u) << c.what;
        if (c.fails) {
            EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
            EXPECT_EQ(prompter.asked[0].title, "FE Input Check Failure");
            EXPECT_EQ(prompter.asked[0].text,
                      "FE input failure; see terminal window and/or kel_warn_err.txt file\n\n"
                      "Elements 1 and 2 have same node IDs");
        }
    }
}

// Tries the global read twice on one wizard, first with no file at the path and then with one
// written there, as when a user corrects the file and tries again.
TEST_F(WizardReadTest, GlobalFileThatCannotBeReadIsReportedAndThePageStays)
{
    MeshInWizard wizard(window, ViewCameraSet(), nullptr);
    KELWizardPanel* page = MeshFilePage(wizard);
    ASSERT_NE(page, nullptr);
    const std::string dir = KelTest::TempDir("wizard_read_global");
    wizard.data.fileType.Set(4);
    wizard.data.importType.Set(2);
    // The space and parentheses in the name must come through unchanged in the message, which adds
    // its own parentheses around the path.
    wizard.data.globalFileName = (dir + "/global (1).inp").c_str();
    wizard.finished = true;
    {
        ScriptedPrompter prompter;
        prompter.Answer(kOk);
        EXPECT_FALSE(wizard.ReadGlobalModel(page));
        ASSERT_EQ(prompter.asked.size(), 1u);
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[0].title, "File Read Error");
        const std::string opening = "Error reading file (" + dir + "/global (1).inp)\n\n";
        EXPECT_EQ(prompter.asked[0].text.substr(0, opening.size()), opening);
    }
    EXPECT_EQ(wizard.data.globalModel, nullptr);
    // Unlike a failed model read, a failed global read leaves this flag alone.
    EXPECT_FALSE(wizard.data.readError);
    EXPECT_TRUE(wizard.finished);

    // The model read rejects these same nodes and elements for having no material data; the global
    // read accepts them without a box.
    KelTest::WriteFile(dir + "/global (1).inp", "*HEADING\nglobal\n" + kNodes + kElems);
    ScriptedPrompter quiet;
    EXPECT_TRUE(wizard.ReadGlobalModel(page));
    ASSERT_NE(wizard.data.globalModel, nullptr);
    EXPECT_EQ(wizard.data.globalModel->elems.Count(), 2);
}

}  // namespace
