// The multiple flaws dialog on a display (label gui, under xvfb-run): a new dialog, the
// combination warnings of a second flaw (log lines, the "Crack warning" box, Accept), a flaw
// wizard whose build fails, and the hand-over on Accept. The wizard is answered by the test's
// prompter; the flaw it "built" comes from a queue the test fills. Captures are kept as PNG in
// /tmp/multiflaw_screens.
#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/flaws/flaw_wizard.hpp"
#include "gui/flaws/multiple_flaws_dialog.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/windows/modal_steps.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;
using KTools::List;
using KTools::Vec3D;

constexpr FXuint kFinished = 1;
constexpr FXuint kOk = KELMessageBox::ID_CLICKED_OK;

// A flat right triangle in z = 0 with legs sqrt(2 area) (corner area = area), `fronts` fronts
// along its edges and a template radius.
std::unique_ptr<FlawGeometry> Triangle(int kind, double area = 0.5, int fronts = 1, double radius = 0.1)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = kind;
    if (kind == FlawGeometry::kCrack) flaw->crack_type = 3;  // the ellipse
    const double leg = std::sqrt(2.0 * area);
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(leg, 0, 0), Vec3D(0, leg, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw->AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    for (int i = 0; i < 3; ++i) flaw->vertices.Insert(i + 1, corners[i]);
    for (int i = 0; i < fronts; ++i) flaw->fronts.Append(List<int>{1 + i % 3, 1 + (i + 1) % 3});
    flaw->template_params.radii = {radius};
    return flaw;
}

// The panel with the wizard's build replaced: each finished wizard "builds" the next flaw of
// the queue, with a placement translated to (index, 0, 0) and level 1; an empty entry throws
// as a failing catalogue would.
class QueuedPanel : public MultipleCrackPanel {
public:
    QueuedPanel(FXComposite* parent, KELDataMixin* dialog)
        : MultipleCrackPanel(parent, dialog, ViewCameraSet(), nullptr, nullptr, nullptr, nullptr, nullptr)
    {
    }
    std::deque<std::unique_ptr<FlawGeometry>> queue;
    int built = 0;

protected:
    void BuildNewFlaw(FlawWizard&, std::unique_ptr<FlawGeometry>& flaw, FlawOrient& orient, Msh3D::MeshParams&,
                      int& level) override
    {
        EXPECT_FALSE(queue.empty());
        std::unique_ptr<FlawGeometry> next = std::move(queue.front());
        queue.pop_front();
        orient.translation = Vec3D(built, 0, 0);
        level = 1;
        ++built;
        if (next == nullptr) throw std::runtime_error("Shape parameters out of range");
        flaw = std::move(next);
    }
};

class QueuedDialog : public KELDialogBox {
public:
    explicit QueuedDialog(FXWindow* owner) : KELDialogBox(owner, "Multiple crack definition")
    {
        panel = new QueuedPanel(container, this);
    }
    QueuedPanel* panel = nullptr;
};

class MultipleFlawsDialogTest : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        app->create();
    }

    void KeepCapture(FXWindow* dialog, const std::string& name)
    {
        ASSERT_TRUE(WaitFor([&] { return dialog->shown() && !app->hasChore(dialog, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/multiflaw_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, dialog->getWidth(), dialog->getHeight());
        Capture(image, dialog);
        Keep(image, "/tmp/multiflaw_screens/" + name);
    }

    bool AcceptEnabled(KELDialogBox& dialog)
    {
        // The update the toolkit sends the button when idle.
        dialog.handle(dialog.acceptButton, FXSEL(SEL_UPDATE, KELDialogBox::ID_ACCEPT_PAGE), nullptr);
        return dialog.acceptButton->isEnabled() != 0;
    }

    static std::vector<std::string> Lines(FXList* list)
    {
        std::vector<std::string> out;
        for (int i = 0; i < list->getNumItems(); ++i) out.emplace_back(list->getItemText(i).text());
        return out;
    }
};

TEST_F(MultipleFlawsDialogTest, NewDialogShowsNoneAndDisablesAcceptDeleteAndDisplay)
{
    MultipleCrackDialog dialog(window, "Multiple crack definition", ViewCameraSet(), nullptr, nullptr, nullptr,
                               nullptr, nullptr);
    ASSERT_NE(dialog.panel, nullptr);
    EXPECT_EQ(dialog.Page(), dialog.panel);
    Show(&dialog);
    EXPECT_EQ(Lines(dialog.panel->list), std::vector<std::string>{"<none defined>"});
    EXPECT_EQ(dialog.panel->selection.Get(), -1);
    EXPECT_EQ(dialog.panel->save_mode.Get(), 0);
    EXPECT_FALSE(dialog.panel->deleteButton->isEnabled());
    EXPECT_FALSE(dialog.panel->displayButton->isEnabled());
    EXPECT_FALSE(AcceptEnabled(dialog));
    // At least 220 pixels, and room for every label of the rows ("Save only" not cut off).
    EXPECT_GE(dialog.panel->column->getWidth(), 220);
    EXPECT_GE(dialog.panel->column->getWidth(), dialog.panel->column->getDefaultWidth());
    KeepCapture(&dialog, "multiple_flaws_new.png");
}

// A second flaw that cannot join the first: its warning is logged, the box is shown, the flaw
// stays listed and Accept stays off until it is deleted.
TEST_F(MultipleFlawsDialogTest, SecondFlawThatCannotJoinWarnsAndKeepsAcceptDisabled)
{
    struct Case {
        int first;
        int second;
        const char* warning;
    };
    const Case cases[] = {
        {FlawGeometry::kNotch, FlawGeometry::kNotch, "Cannot add multiple notches"},
        {FlawGeometry::kCrack, FlawGeometry::kVoid, "Cannot mix voids, notches and cracks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.warning);
        QueuedDialog dialog(window);
        QueuedPanel* panel = dialog.panel;
        Show(&dialog);
        panel->queue.push_back(Triangle(c.first));
        panel->queue.push_back(Triangle(c.second));
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(kFinished);
        prompter.Answer(kFinished);
        prompter.Answer(kOk);
        KelTest::LogCapture log;
        KelTest::Press(panel->addButton);
        EXPECT_TRUE(AcceptEnabled(dialog));  // one flaw alone, a notch too, is accepted
        KelTest::Press(panel->addButton);
        EXPECT_EQ(log.Warnings(c.warning), 1);
        ASSERT_EQ(prompter.asked.size(), 3u);
        EXPECT_EQ(prompter.asked[0].title, "Flaw definition");
        EXPECT_EQ(prompter.asked[2].kind, MessageKind::Warning);
        EXPECT_EQ(prompter.asked[2].title, "Crack warning");
        EXPECT_EQ(prompter.asked[2].text, "Cannot mix flaw types\nor add multiple notches\nor use multiple user-mesh files");
        EXPECT_EQ(panel->flaws.Count(), 2);
        EXPECT_EQ(Lines(panel->list).size(), 2u);
        EXPECT_FALSE(panel->IsValid());
        EXPECT_FALSE(AcceptEnabled(dialog));
        if (c.first == FlawGeometry::kNotch) KeepCapture(&dialog, "multiple_flaws_two_notches.png");

        panel->selection.Set(1);
        EXPECT_TRUE(panel->deleteButton->isEnabled());
        KelTest::Press(panel->deleteButton);
        EXPECT_EQ(panel->flaws.Count(), 1);
        EXPECT_EQ(panel->orientations.Count(), 1);
        EXPECT_EQ(panel->refinement_levels.Count(), 1);
        EXPECT_EQ(panel->template_radii.Count(), 1);
        EXPECT_EQ(panel->selection.Get(), -1);
        EXPECT_TRUE(AcceptEnabled(dialog));
    }
}

// The build of the new flaw fails: the four lists and the selection stay as they were, the
// meshing parameters too, and the error reaches the user once through the prompter.
TEST_F(MultipleFlawsDialogTest, FailingBuildLeavesTheListsAndSelectionAndShowsOneError)
{
    QueuedDialog dialog(window);
    QueuedPanel* panel = dialog.panel;
    Show(&dialog);
    panel->queue.push_back(Triangle(FlawGeometry::kCrack, 0.5, 1, 0.25));
    panel->queue.push_back(nullptr);
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kFinished);
    prompter.Answer(kFinished);
    prompter.Answer(kOk);
    KelTest::Press(panel->addButton);
    EXPECT_EQ(Lines(panel->list), std::vector<std::string>{"1 crack_ellipse"});
    panel->selection.Set(0);
    KelTest::Press(panel->addButton);

    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[2].kind, MessageKind::Error);
    EXPECT_EQ(prompter.asked[2].text, "Shape parameters out of range");
    EXPECT_EQ(panel->flaws.Count(), 1);
    EXPECT_EQ(panel->orientations.Count(), 1);
    EXPECT_EQ(panel->refinement_levels.Count(), 1);
    ASSERT_EQ(panel->template_radii.Count(), 1);
    EXPECT_EQ(panel->template_radii[0], 0.25);
    EXPECT_EQ(panel->orientations[0].translation, Vec3D(0, 0, 0));
    EXPECT_EQ(panel->selection.Get(), 0);
    EXPECT_EQ(Lines(panel->list), std::vector<std::string>{"1 crack_ellipse"});
    EXPECT_TRUE(AcceptEnabled(dialog));
}

// Accept evens the levels by mean patch area (1, 5, 50, 500 raise by 0, 0, 1, 2) and GetFlaws
// hands each crack its own radius on every front with the first crack's other settings.
TEST_F(MultipleFlawsDialogTest, AcceptEvensRefinementAndHandsEachFrontItsFlawsRadius)
{
    QueuedDialog dialog(window);
    QueuedPanel* panel = dialog.panel;
    Show(&dialog);
    const double areas[4] = {1, 5, 50, 500};
    const double radii[4] = {0.5, 0.6, 0.7, 0.8};
    for (int i = 0; i < 4; ++i) panel->queue.push_back(Triangle(FlawGeometry::kCrack, areas[i], 1 + i % 3, radii[i]));
    panel->queue.front()->template_params.temp_type = TemplateParams::NOTCH;
    KelTest::ScriptedPrompter prompter;
    for (int i = 0; i < 4; ++i) prompter.Answer(kFinished);
    for (int i = 0; i < 4; ++i) KelTest::Press(panel->addButton);
    ASSERT_EQ(panel->flaws.Count(), 4);
    ASSERT_TRUE(AcceptEnabled(dialog));
    KelTest::Press(dialog.acceptButton);

    List<std::unique_ptr<FlawGeometry>> flaws;
    List<FlawOrient> orients;
    List<int> levels;
    Msh3D::MeshParams meshing;
    panel->GetFlaws(flaws, orients, levels, meshing);
    ASSERT_EQ(flaws.Count(), 4);
    ASSERT_EQ(orients.Count(), 4);
    ASSERT_EQ(levels.Count(), 4);
    const int raised[4] = {1, 1, 2, 3};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ASSERT_NE(flaws[i], nullptr);
        EXPECT_EQ(levels[i], raised[i]);
        EXPECT_EQ(orients[i].translation, Vec3D(i, 0, 0));
        const TemplateParams& t = flaws[i]->template_params;
        ASSERT_EQ(t.radii.Count(), 1 + i % 3);
        for (int j = 0; j < t.radii.Count(); ++j) EXPECT_EQ(t.radii[j], radii[i]);
        EXPECT_EQ(t.temp_type, TemplateParams::NOTCH);
        EXPECT_EQ(panel->flaws[i], nullptr);  // the panel keeps nothing
    }
}

// A cancelled wizard changes no list and leaves the selection past the last flaw, where Delete
// does nothing; a list emptied by Delete forgets its first flaw, so the symmetric crack deleted
// puts no warning on the two plain cracks added after it.
TEST_F(MultipleFlawsDialogTest, CancelledWizardAndEmptiedListLeaveNoTrace)
{
    QueuedDialog dialog(window);
    QueuedPanel* panel = dialog.panel;
    Show(&dialog);
    auto symmetric = Triangle(FlawGeometry::kCrack);
    symmetric->symmetric = true;
    symmetric->symmetry_set = "SYM_X";
    panel->queue.push_back(std::move(symmetric));
    panel->queue.push_back(Triangle(FlawGeometry::kCrack));
    panel->queue.push_back(Triangle(FlawGeometry::kCrack));
    KelTest::ScriptedPrompter prompter;
    prompter.Answer(kFinished);
    prompter.Answer(0);  // Cancel
    prompter.Answer(kFinished);
    prompter.Answer(kFinished);
    KelTest::LogCapture log;
    KelTest::Press(panel->addButton);
    KelTest::Press(panel->addButton);
    EXPECT_EQ(panel->built, 1);
    EXPECT_EQ(panel->flaws.Count(), 1);
    EXPECT_EQ(panel->selection.Get(), 1);
    KelTest::Press(panel->deleteButton);
    EXPECT_EQ(panel->flaws.Count(), 1);

    panel->selection.Set(0);
    KelTest::Press(panel->deleteButton);
    EXPECT_EQ(panel->flaws.Count(), 0);
    EXPECT_EQ(panel->orientations.Count(), 0);
    EXPECT_EQ(Lines(panel->list), std::vector<std::string>{"<none defined>"});
    EXPECT_FALSE(panel->displayButton->isEnabled());
    KelTest::Press(panel->addButton);
    KelTest::Press(panel->addButton);
    EXPECT_EQ(panel->flaws.Count(), 2);
    EXPECT_EQ(log.WarningCount(), 0);
    EXPECT_EQ(prompter.asked.size(), 4u);  // the four wizards, no box
    EXPECT_TRUE(AcceptEnabled(dialog));
}

}  // namespace
