// The shape parameter pages in a real 3-D wizard (label gui, under xvfb-run). Each test builds a
// wizard holding the pages it needs with the successors the flaw wizard gives them and
// placeholder pages for "FlawOrient" and "SymOrient", types into the real fields (the field's
// write-back timer fired by hand), and presses the wizard's own Next and Back. The expected
// labels, titles, question text, rules and successors are those the pages are built to, written
// out here by hand; the question is answered and recorded by the scripted prompter.
#include <cmath>
#include <iomanip>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <fx.h>
#include <FXPNGImage.h>
#include <gtest/gtest.h>

#include "gui/flaws/dialogs/bdry_refine_dialogs.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "gui/flaws/shape_icons.hpp"
#include "gui/flaws/shape_param_pages.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/windows/kit_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"

namespace {

using namespace FX;

constexpr FXuint kYes = KELMessageBox::ID_CLICKED_YES;
constexpr FXuint kNo = KELMessageBox::ID_CLICKED_NO;

const char* const kQuestionText =
    "High aspect ratio elliptical flaws are unlikely to insert\nproperly.  Consider using the long shallow flaw "
    "type.\n\nDo you want to ignore this and continue?";

// A page for the names after the shape pages: always valid, a last page.
class EndPage : public KELWizardPanel {
public:
    explicit EndPage(FXComposite* parent) : KELWizardPanel(parent) {}
};

// An ellipse page whose builder fails, as a catalogue build that throws would.
class ThrowingEllipsePage : public EParamsPanel {
public:
    using EParamsPanel::EParamsPanel;

protected:
    std::unique_ptr<ParametricFlaw> BuildShape() const override
    {
        if (throwing) throw KTools::ExceptBase(1, "the build failed");
        return EParamsPanel::BuildShape();
    }

public:
    bool throwing = false;
};

enum class PageKind { E, T, C, L, R, Le, Ce, Pc, TE, TT, TC, TL, TCe, S };

struct PageEntry {
    PageKind kind;
    int code;  // the shape code the type page chooses for it
    const char* name;
    const char* title;
    std::vector<std::string> labels;
    std::vector<const char*> successors;
};

// The pages, their group box titles, field labels and successors as the flaw wizard has them.
const std::vector<PageEntry>& Pages()
{
    static const std::vector<PageEntry> pages = {
        {PageKind::E, 0, "EParams", "Ellipse Crack Parameters", {"a:", "b:"}, {"FlawOrient", "SymOrient", "EParams"}},
        {PageKind::T, 1, "TParams", "Through Crack Parameters", {"a:", "b:", "c:", "d:"}, {"FlawOrient", "SymOrient"}},
        {PageKind::C, 2, "CParams", "Center Crack Parameters", {"a:", "b:", "c:", "d:", "e:", "f:", "g:"},
         {"FlawOrient", "SymOrient"}},
        {PageKind::L, 3, "LParams", "Long Shallow Crack Parameters", {"a:", "b:", "r:"}, {"FlawOrient", "SymOrient"}},
        {PageKind::R, 4, "RParams", "Ring Crack Parameters", {"a:", "b:", "c:", "d:"}, {"FlawOrient", "SymOrient"}},
        {PageKind::Le, 5, "LeParams", "Pseudo-Ellipse Crack Parameters", {"a:", "r:"}, {"FlawOrient", "SymOrient"}},
        {PageKind::Ce, 6, "CeParams", "Curved Ellipse Crack Parameters", {"a:", "b:", "r:"},
         {"FlawOrient", "SymOrient", "CeParams"}},
        {PageKind::Pc, 7, "PcParams", "Partial Circle Crack Parameters", {"a (deg):", "r:"},
         {"FlawOrient", "SymOrient", "PcParams"}},
        {PageKind::TE, 11, "TEParams", "Thick Ellipse Crack Parameters", {"a:", "b:", "tip radius:"}, {"FlawOrient"}},
        {PageKind::TT, 12, "TTParams", "Through Crack Parameters", {"a:", "b:", "c:", "d:", "tip radius:"},
         {"FlawOrient"}},
        {PageKind::TC, 13, "TCParams", "Center Crack Parameters",
         {"a:", "b:", "c:", "d:", "e:", "f:", "g:", "tip radius:"}, {"FlawOrient"}},
        {PageKind::TL, 14, "TLParams", "Long Shallow Crack Parameters", {"a:", "b:", "r:", "tip radius:"},
         {"FlawOrient"}},
        {PageKind::TCe, 15, "TCeParams", "Curved Ellipse Crack Parameters", {"a:", "b:", "r:", "tip radius:"},
         {"FlawOrient", "TCeParams"}},
        {PageKind::S, 10, "SParams", "Ellipsoidal Void Parameters", {"a:", "b:", "c:"}, {"FlawOrient"}},
    };
    return pages;
}

const PageEntry& EntryOf(PageKind kind)
{
    for (const PageEntry& entry : Pages())
        if (entry.kind == kind) return entry;
    return Pages().front();
}

ShapeParamPage* MakePage(PageKind kind, FXComposite* parent, KELGlWizard* wizard, DisplayObject* display,
                         FlawWizardData* data)
{
    switch (kind) {
    case PageKind::E: return new EParamsPanel(parent, wizard, display, data);
    case PageKind::T: return new TParamsPanel(parent, wizard, display, data);
    case PageKind::C: return new CParamsPanel(parent, wizard, display, data);
    case PageKind::L: return new LParamsPanel(parent, wizard, display, data);
    case PageKind::R: return new RParamsPanel(parent, wizard, display, data);
    case PageKind::Le: return new ELParamsPanel(parent, wizard, display, data);
    case PageKind::Ce: return new CeParamsPanel(parent, wizard, display, data);
    case PageKind::Pc: return new PcParamsPanel(parent, wizard, display, data);
    case PageKind::TE: return new TEParamsPanel(parent, wizard, display, data);
    case PageKind::TT: return new TTParamsPanel(parent, wizard, display, data);
    case PageKind::TC: return new TCParamsPanel(parent, wizard, display, data);
    case PageKind::TL: return new TLParamsPanel(parent, wizard, display, data);
    case PageKind::TCe: return new TCeParamsPanel(parent, wizard, display, data);
    case PageKind::S: return new SParamsPanel(parent, wizard, display, data);
    }
    return nullptr;
}

KELSuccessorList Successors(const PageEntry& entry)
{
    KELSuccessorList list;
    for (const char* name : entry.successors) list.Append(name);
    return list;
}

// The first label of `parent`'s tree whose text is `text`.
FXLabel* FindLabel(FXWindow* parent, const FXString& text)
{
    for (FXWindow* child = parent->getFirst(); child != nullptr; child = child->getNext()) {
        auto* label = dynamic_cast<FXLabel*>(child);
        if (label != nullptr && label->getText() == text) return label;
        if (FXLabel* found = FindLabel(child, text)) return found;
    }
    return nullptr;
}

// The page's own widgets of kind W: those of the view's side panel are the panel's.
template <class W>
void Collect(FXWindow* parent, std::vector<W*>& out)
{
    for (FXWindow* child = parent->getFirst(); child != nullptr; child = child->getNext()) {
        if (dynamic_cast<KELViewOptPanel*>(child) != nullptr) continue;
        if (auto* w = dynamic_cast<W*>(child)) out.push_back(w);
        Collect(child, out);
    }
}

class ShapePagesTest : public KelTest::KitWindowTest {
protected:
    void TearDown() override
    {
        delete wizard;  // before the record and the display its pages point to
        wizard = nullptr;
        data.reset();
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }

    // A wizard whose first page is the page of `kind` (after the optional page "CrackType" that
    // leads to it), then the placeholders "FlawOrient" and "SymOrient".
    ShapeParamPage* Build(PageKind kind, bool leadIn = false, ShapeParamPage* (*make)(FXComposite*, KELGlWizard*,
                                                                                        DisplayObject*,
                                                                                        FlawWizardData*) = nullptr)
    {
        if (!appCreated) app->create();  // once: the toolkit's resources are made with it
        appCreated = true;
        data = std::make_unique<FlawWizardData>();
        for (int code = 0; code < FlawShape::kShapeCount; ++code) StoreShapeIcon(*data, app, code);
        wizard = new KELGlWizard(window, "Flaw insertion", ViewCameraSet());
        const PageEntry& entry = EntryOf(kind);
        if (leadIn) {
            auto* lead = new EndPage(wizard->switcher);
            wizard->AddPage(lead, "CrackType", entry.name);
        }
        ShapeParamPage* page = make != nullptr ? make(wizard->switcher, wizard, &display, data.get())
                                               : MakePage(kind, wizard->switcher, wizard, &display, data.get());
        wizard->AddPage(page, entry.name, Successors(entry));
        // The shape as the type page before it would have chosen it.
        switch (page->PageFamily()) {
        case ShapeParamPage::Family::Crack: data->crack_type.Set(entry.code); break;
        case ShapeParamPage::Family::Notch: data->notch_type.Set(entry.code); break;
        case ShapeParamPage::Family::Void: data->void_type.Set(entry.code); break;
        }
        wizard->AddPage(new EndPage(wizard->switcher), "FlawOrient", "");
        wizard->AddPage(new EndPage(wizard->switcher), "SymOrient", "");
        return page;
    }

    // Shows the wizard and waits for the first page's first paint.
    void ShowWizard()
    {
        Show(wizard);
        auto* first = dynamic_cast<ShapeParamPage*>(wizard->history[0].panel);
        if (first != nullptr) PumpUntil([first] { return first->shown; }, 60000);
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
    }

    // Closes and deletes the wizard, for a test that builds another.
    void DropWizard()
    {
        wizard->hide();
        delete wizard;
        wizard = nullptr;
    }

    // Types `text` into the page's field `index` and lets the field's pause in typing pass.
    static void Type(ShapeParamPage* page, int index, const char* text)
    {
        KELFloatFieldObs* field = page->fields[index];
        field->setText(text);
        field->onTimeout(nullptr, 0, nullptr);
    }
    static void TypeAll(ShapeParamPage* page, const std::vector<const char*>& texts)
    {
        for (int i = 0; i < static_cast<int>(texts.size()); ++i) Type(page, i, texts[i]);
    }

    // What the toolkit's update cycle makes of the Next button: whether it is enabled.
    bool NextEnabled()
    {
        wizard->handle(wizard->nextButton, FXSEL(SEL_UPDATE, KELWizard::ID_NEXT), nullptr);
        return wizard->nextButton->isEnabled() != 0;
    }
    void Press(FXuint id) { wizard->handle(nullptr, FXSEL(SEL_COMMAND, id), nullptr); }
    std::string CurrentName() const
    {
        const int current = wizard->GetCurrentPage();
        std::vector<const char*> names = {"FlawOrient", "SymOrient", "CrackType"};
        for (const PageEntry& entry : Pages()) names.push_back(entry.name);
        for (const char* name : names) {
            const KELWizard::DAGItem* item = wizard->pages.Lookup(name);
            if (item != nullptr && item->panel->pageIndex == current) return name;
        }
        return "?";
    }

    void KeepScreen(const std::string& file)
    {
        app->forceRefresh();  // the buttons' update cycle before the picture
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        std::filesystem::create_directories("/tmp/fwshapes_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        Keep(image, "/tmp/fwshapes_screens/" + file);
    }

    // A picture of the wizard (a page's preview) or of a dialog for the refinement work.
    void KeepMine(ShapeParamPage*, const std::string& file)
    {
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return wizard->shown() && !app->hasChore(wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        std::filesystem::create_directories("/tmp/shapeprev_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, wizard->getWidth(), wizard->getHeight());
        Capture(image, wizard);
        Keep(image, "/tmp/shapeprev_screens/" + file);
    }
    void KeepDialog(FXTopWindow* top, const std::string& file)
    {
        app->forceRefresh();
        ASSERT_TRUE(WaitFor([&] { return top->shown() && !app->hasChore(top, FX::FXShell::ID_LAYOUT); }, "the dialog laid out"));
        std::filesystem::create_directories("/tmp/shapeprev_screens");
        FXPNGImage image(app, nullptr, IMAGE_KEEP, top->getWidth(), top->getHeight());
        Capture(image, top);
        Keep(image, "/tmp/shapeprev_screens/" + file);
    }

    std::unique_ptr<FlawWizardData> data;
    DisplayObject display;
    KELGlWizard* wizard = nullptr;
    bool appCreated = false;
};

// A fresh page: the group title, its labels in order, 0 in every 10-column right-justified real
// field, the icon of its shape, "Advanced Geometry" present and disabled (none on the void
// page), and Next disabled.
TEST_F(ShapePagesTest, FreshPagesShowZeroEverywhereWithAdvancedGeometryAndNextDisabled)
{
    struct IconOf {
        PageKind kind;
        int code;  // the shape whose picture the page shows: a notch shows its crack's
    };
    const IconOf icons[] = {{PageKind::E, 0},  {PageKind::T, 1},  {PageKind::C, 2},  {PageKind::L, 3},
                            {PageKind::R, 4},  {PageKind::Le, 5}, {PageKind::Ce, 6}, {PageKind::Pc, 7},
                            {PageKind::TE, 0}, {PageKind::TT, 1}, {PageKind::TC, 2}, {PageKind::TL, 3},
                            {PageKind::TCe, 6}, {PageKind::S, 10}};
    for (const IconOf& c : icons) {
        const PageEntry& entry = EntryOf(c.kind);
        SCOPED_TRACE(entry.name);
        ShapeParamPage* page = Build(c.kind);
        ShowWizard();
        std::vector<FXGroupBox*> groups;
        Collect(page, groups);
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_STREQ(groups[0]->getText().text(), entry.title);
        ASSERT_EQ(page->fields.Count(), static_cast<int>(entry.labels.size()));
        for (int i = 0; i < page->fields.Count(); ++i) {
            KELFloatFieldObs* field = page->fields[i];
            auto* label = dynamic_cast<FXLabel*>(field->getPrev());
            ASSERT_NE(label, nullptr);
            EXPECT_EQ(std::string(label->getText().text()), entry.labels[i]);
            EXPECT_STREQ(field->getText().text(), "0");
            EXPECT_EQ(field->getNumColumns(), 10);
            EXPECT_TRUE(field->getTextStyle() & TEXTFIELD_REAL);
            EXPECT_EQ(field->getJustify() & JUSTIFY_RIGHT, FXuint(JUSTIFY_RIGHT));
        }
        EXPECT_EQ(page->ShapeCode(), entry.code);
        ASSERT_NE(page->iconLabel, nullptr);
        EXPECT_EQ(page->iconLabel->getIcon(), ShapeIcon(*data, c.code));
        EXPECT_NE(page->iconLabel->getIcon(), nullptr);
        if (c.kind == PageKind::S) {
            EXPECT_EQ(page->advancedButton, nullptr);
            EXPECT_EQ(FindLabel(page, "Advanced Geometry"), nullptr);
        } else {
            ASSERT_NE(page->advancedButton, nullptr);
            EXPECT_STREQ(page->advancedButton->getText().text(), "Advanced Geometry");
            EXPECT_FALSE(page->advancedButton->isEnabled());
        }
        EXPECT_FALSE(NextEnabled());
        EXPECT_TRUE(page->shown) << "the first paint as current page marks the page live";
        if (c.kind == PageKind::E) KeepScreen("eparams_fresh.png");
        DropWizard();
    }
}

// The ring page's check buttons start on; the partial circle page shows its two lines.
TEST_F(ShapePagesTest, RingFlagsStartOnAndPartialCircleShowsItsRange)
{
    auto* ring = static_cast<RParamsPanel*>(Build(PageKind::R));
    ShowWizard();
    ASSERT_NE(ring->outerFrontButton, nullptr);
    ASSERT_NE(ring->innerFrontButton, nullptr);
    EXPECT_STREQ(ring->outerFrontButton->getText().text(), "Outer front");
    EXPECT_STREQ(ring->innerFrontButton->getText().text(), "Inner front");
    EXPECT_TRUE(data->ring_outer_front.Get());
    EXPECT_TRUE(data->ring_inner_front.Get());
    EXPECT_TRUE(ring->outerFrontButton->getCheck());
    EXPECT_TRUE(ring->innerFrontButton->getCheck());
    // A valid ring with both fronts off is still valid: the flags are not checked.
    TypeAll(ring, {"41", "41", "40", "40"});
    data->ring_outer_front.Set(false);
    data->ring_inner_front.Set(false);
    EXPECT_TRUE(NextEnabled());
    EXPECT_FALSE(ring->outerFrontButton->getCheck());
    KeepScreen("rparams.png");
    DropWizard();

    ShapeParamPage* circle = Build(PageKind::Pc);
    ShowWizard();
    EXPECT_NE(FindLabel(circle, "angle between"), nullptr);
    EXPECT_NE(FindLabel(circle, "30 and 120 degrees"), nullptr);
    TypeAll(circle, {"90", "1"});
    KeepScreen("pcparams.png");
}

// Values typed into the real fields against the pages' rules: the boundaries by hand from the
// rules, the non-finite values that no rule may let through.
TEST_F(ShapePagesTest, TypedValuesEnableNextOnlyWithinThePageRules)
{
    struct Case {
        PageKind kind;
        std::vector<const char*> typed;
        bool valid;
    };
    const Case cases[] = {
        {PageKind::E, {"3", "1"}, true},
        {PageKind::E, {"inf", "1"}, false},
        {PageKind::E, {"1e400", "1"}, false},
        {PageKind::E, {"nan", "1"}, false},
        {PageKind::E, {"3", "-1"}, false},
        {PageKind::Ce, {"3", "0.5", "1"}, true},
        {PageKind::Ce, {"3.01", "0.5", "1"}, false},
        {PageKind::Ce, {"2", "1", "1"}, false},  // b = r
        {PageKind::Pc, {"30", "1"}, true},
        {PageKind::Pc, {"120", "1"}, true},
        {PageKind::Pc, {"120.1", "1"}, false},
        {PageKind::Pc, {"29.9", "1"}, false},
        {PageKind::L, {"4", "1", "1"}, true},  // r = b
        {PageKind::TL, {"4", "1", "1", "0.1"}, true},
        {PageKind::TL, {"4", "1", "1", "0"}, false},
        {PageKind::R, {"41", "41", "40", "40"}, true},
        {PageKind::R, {"5", "1", "0.5", "0.2"}, false},  // a = 5 b
        {PageKind::S, {"-1", "2", "3"}, true},
        {PageKind::S, {"-1", "0", "3"}, false},
        {PageKind::S, {"-1", "inf", "3"}, false},
        {PageKind::TC, {"1", "1", "1", "1", "1", "1", "2", "0.1"}, true},
        {PageKind::TC, {"1", "1", "1", "1", "1", "1", "2", "inf"}, false},
    };
    // One wizard per page: the rule reads the values as they are now, whatever came before.
    ShapeParamPage* page = nullptr;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EntryOf(c.kind).name) + " " + c.typed[0]);
        if (page == nullptr || page->PageName() != EntryOf(c.kind).name) {
            if (wizard != nullptr) DropWizard();
            page = Build(c.kind);
            ShowWizard();
        }
        TypeAll(page, c.typed);
        EXPECT_EQ(NextEnabled(), c.valid);
    }
}

// The high aspect ratio question of the ellipse, curved ellipse and curved ellipse notch pages:
// asked from their limits on a/b or b/a, No keeps the page, Yes goes on by the symmetric choice.
TEST_F(ShapePagesTest, AspectQuestionDecidesBetweenStayingAndGoingOn)
{
    struct Case {
        PageKind kind;
        std::vector<const char*> typed;
        bool symmetric;
        int answer;  // 0: no question expected
        const char* then;
    };
    const Case cases[] = {
        {PageKind::E, {"10.01", "1"}, false, kNo, "EParams"},
        {PageKind::E, {"10.01", "1"}, false, kYes, "FlawOrient"},
        {PageKind::E, {"10.01", "1"}, true, kYes, "SymOrient"},
        {PageKind::E, {"10", "1"}, false, 0, "FlawOrient"},
        {PageKind::E, {"10", "1"}, true, 0, "SymOrient"},
        {PageKind::E, {"1", "10.01"}, false, kNo, "EParams"},
        {PageKind::Ce, {"20", "1", "10"}, false, 0, "FlawOrient"},
        {PageKind::Ce, {"20.01", "1", "10"}, false, kNo, "CeParams"},
        {PageKind::Ce, {"1", "20.01", "21"}, true, kYes, "SymOrient"},
        {PageKind::TCe, {"20.01", "1", "10", "0.1"}, false, kNo, "TCeParams"},
        {PageKind::TCe, {"20.01", "1", "10", "0.1"}, false, kYes, "FlawOrient"},
        {PageKind::TCe, {"20", "1", "10", "0.1"}, false, 0, "FlawOrient"},
        // Other pages never ask, however flat.
        {PageKind::TE, {"30", "1", "0.1"}, false, 0, "FlawOrient"},
        {PageKind::Pc, {"90", "1"}, true, 0, "SymOrient"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EntryOf(c.kind).name) + " " + c.typed[0] + " " + c.typed[1] +
                     (c.symmetric ? " symmetric" : ""));
        ShapeParamPage* page = Build(c.kind);
        data->symmetric.Set(c.symmetric);
        ShowWizard();
        TypeAll(page, c.typed);
        ASSERT_TRUE(NextEnabled());
        {
            KelTest::ScriptedPrompter prompter;
            if (c.answer != 0) prompter.Answer(c.answer);
            Press(KELWizard::ID_NEXT);
            if (c.answer == 0) {
                EXPECT_TRUE(prompter.asked.empty());
            } else {
                ASSERT_EQ(prompter.asked.size(), 1u);
                EXPECT_EQ(prompter.asked[0].kind, MessageKind::Warning);
                EXPECT_EQ(prompter.asked[0].title, "Flaw Geometry Warning");
                EXPECT_EQ(prompter.asked[0].text, kQuestionText);
                EXPECT_EQ(prompter.asked[0].buttons, FXuint(MBOX_YES_NO));
            }
        }
        EXPECT_EQ(CurrentName(), c.then);
        // Apply runs before the question: the flaw is built whatever the answer.
        EXPECT_NE(data->flaw, nullptr);
        if (c.kind == PageKind::E && c.answer == kNo) KeepScreen("eparams_after_no.png");
        DropWizard();
    }
}

// A notch page, once live, writes the notch template with its own tip radius at each preview and
// again at each Activate; before its first paint it writes nothing. A crack page never does.
TEST_F(ShapePagesTest, NotchPagesWriteTheirTemplateOnceShown)
{
    ShapeParamPage* page = Build(PageKind::TE);
    data->template_params.temp_type = TemplateParams::CRACK;
    TypeAll(page, {"2", "1", "0.3"});  // not yet shown: values only
    EXPECT_EQ(data->template_params.temp_type, TemplateParams::CRACK);
    ShowWizard();
    ASSERT_TRUE(page->shown);
    EXPECT_EQ(data->template_params.temp_type, TemplateParams::CRACK) << "the first paint draws only the axes";
    Type(page, 2, "0.25");
    EXPECT_EQ(data->template_params.temp_type, TemplateParams::NOTCH);
    EXPECT_EQ(data->template_params.notch_radius, 0.25);
    // Draft side 1.0 (short semi-axis) with a = 2, b = 1: the draft sits on b.
    EXPECT_EQ(data->template_params.notch_draft_location, 0.25);
    EXPECT_TRUE(page->advancedButton->isEnabled()) << "the first preview that draws enables the button";
    EXPECT_TRUE(data->flaw_shown.Get());
    EXPECT_EQ(data->flaw_size, 2.0);
    KeepScreen("teparams.png");
    // Enabled it stays, also with values that fail the rule.
    Type(page, 0, "0");
    EXPECT_TRUE(page->advancedButton->isEnabled());
    data->template_params.temp_type = TemplateParams::CRACK;
    data->template_params.notch_radius = 7.0;
    page->Activate();
    EXPECT_EQ(data->template_params.temp_type, TemplateParams::NOTCH);
    EXPECT_EQ(data->template_params.notch_radius, 0.25);
    // a = 1, b = 2 with the short semi-axis chosen: the draft sits on a.
    Type(page, 0, "1");
    Type(page, 1, "2");
    EXPECT_EQ(data->template_params.notch_draft_location, 0.0);
    DropWizard();

    ShapeParamPage* crack = Build(PageKind::L);
    ShowWizard();
    data->template_params.temp_type = TemplateParams::CRACK;
    data->template_params.notch_radius = 7.0;
    TypeAll(crack, {"4", "1", "0.5"});
    crack->Activate();
    EXPECT_EQ(data->template_params.temp_type, TemplateParams::CRACK);
    EXPECT_EQ(data->template_params.notch_radius, 7.0);
    EXPECT_TRUE(crack->advancedButton->isEnabled());
}

// A page's constructor sets its values back to 0.0 with notification: the fields bound to them
// show it.
TEST_F(ShapePagesTest, ConstructorSetsTheValuesBackToZero)
{
    ShapeParamPage* page = Build(PageKind::E);
    ShowWizard();
    TypeAll(page, {"3", "1"});
    ASSERT_EQ(data->ellipse_crack.a.Get(), 3.0);
    data->preview_refinement_level = 3;  // as a refinement dialog may leave it
    auto* second = new EParamsPanel(wizard->switcher, wizard, &display, data.get());
    EXPECT_EQ(data->ellipse_crack.a.Get(), 0.0);
    EXPECT_EQ(data->ellipse_crack.b.Get(), 0.0);
    EXPECT_STREQ(page->fields[0]->getText().text(), "0");
    EXPECT_STREQ(page->fields[1]->getText().text(), "0");
    EXPECT_EQ(data->preview_refinement_level, 1);
    delete second;
}

// Back from a shape page takes `flaw` out of the record; Next builds it again.
TEST_F(ShapePagesTest, BackFromAShapePageLeavesNoFlaw)
{
    ShapeParamPage* page = Build(PageKind::E, true);
    ShowWizard();
    EXPECT_EQ(CurrentName(), "CrackType");
    Press(KELWizard::ID_NEXT);
    ASSERT_EQ(CurrentName(), "EParams");
    TypeAll(page, {"3", "1"});
    Press(KELWizard::ID_NEXT);
    ASSERT_EQ(CurrentName(), "FlawOrient");
    ASSERT_NE(data->flaw, nullptr);
    Press(KELWizard::ID_BACK);
    ASSERT_EQ(CurrentName(), "EParams");
    EXPECT_NE(data->flaw, nullptr) << "coming back onto the page keeps the flaw it built";
    Press(KELWizard::ID_BACK);
    EXPECT_EQ(CurrentName(), "CrackType");
    EXPECT_EQ(data->flaw, nullptr);
}

// A builder that throws on Next: the wizard reports it, stays on the page, and `flaw` is the one
// that was there before.
TEST_F(ShapePagesTest, ABuilderThatThrowsLeavesTheFlawAndThePage)
{
    ThrowingEllipsePage* throwing = nullptr;
    auto make = [](FXComposite* parent, KELGlWizard* w, DisplayObject* d, FlawWizardData* record) -> ShapeParamPage* {
        return new ThrowingEllipsePage(parent, w, d, record);
    };
    ShapeParamPage* page = Build(PageKind::E, false, make);
    throwing = static_cast<ThrowingEllipsePage*>(page);
    ShowWizard();
    TypeAll(page, {"3", "1"});
    auto before = std::make_unique<FlawGeometry>();
    FlawGeometry* kept = before.get();
    data->flaw = std::move(before);
    throwing->throwing = true;
    {
        KelTest::ScriptedPrompter prompter;
        prompter.Answer(KELMessageBox::ID_CLICKED_OK);
        Press(KELWizard::ID_NEXT);
        ASSERT_EQ(prompter.asked.size(), 1u) << "the build error is shown";
        EXPECT_EQ(prompter.asked[0].kind, MessageKind::Error);
        EXPECT_EQ(prompter.asked[0].text, "the build failed");
    }
    EXPECT_EQ(CurrentName(), "EParams");
    EXPECT_EQ(data->flaw.get(), kept);
}

// The ellipse page's preview: the outline of a = 3, b = 1 in group "crack", every point on
// x^2/9 + y^2 = 1 in the plane z = 0, drawn as a closed polyline; the axes in "crackaxis" at
// 1.25 times the larger semi-axis.
TEST_F(ShapePagesTest, EllipsePreviewDrawsTheEllipseItsValuesDescribe)
{
    auto* page = static_cast<OutlineParamPage*>(Build(PageKind::E));
    ShowWizard();
    TypeAll(page, {"3", "1"});
    DisplayObject::Group* crack = display.Groups().Lookup("crack");
    ASSERT_NE(crack, nullptr);
    ASSERT_NE(crack->vectors, nullptr);
    ASSERT_EQ(crack->vectors->Count(), 100);  // 50 at ratio 3, doubled
    for (int i = 0; i < crack->vectors->Count(); ++i) {
        const auto& v = (*crack->vectors)[i];
        for (const KTools::Vec3D& p : {v.tail, v.head}) {
            EXPECT_NEAR(p.x * p.x / 9.0 + p.y * p.y, 1.0, 1e-12) << i;
            EXPECT_EQ(p.z, 0.0);
        }
        // Closed: each segment starts where the one before ended, the last ends at the first.
        const auto& next = (*crack->vectors)[(i + 1) % crack->vectors->Count()];
        EXPECT_EQ(v.head, next.tail) << i;
    }
    EXPECT_EQ(page->outline.Count(), 100);
    EXPECT_EQ(page->outlinePointCount, 100);
    DisplayObject::Group* axes = display.Groups().Lookup("crackaxis");
    ASSERT_NE(axes, nullptr);
    ASSERT_NE(axes->vectors, nullptr);
    ASSERT_EQ(axes->vectors->Count(), 3);
    EXPECT_EQ((*axes->vectors)[0].head.x, 3.75);
    EXPECT_EQ(data->flaw_size, 3.0);
    EXPECT_TRUE(data->flaw_shown.Get());
}

int GroupVectors(const DisplayObject& display, const char* name)
{
    const DisplayObject::Group* g = display.Groups().Lookup(name);
    return g != nullptr && g->vectors ? g->vectors->Count() : 0;
}

// The planar previews' outline counts from the generators' counts, worked out by hand, and the
// refinement level, which only the ellipse, curved ellipse and ring outlines follow.
TEST_F(ShapePagesTest, PlanarPreviewsCountTheirOutlinePoints)
{
    struct Case {
        PageKind kind;
        std::vector<const char*> typed;
        int level;
        int points;  // the drawn outline (the ring: outer and inner)
        double size;
    };
    const Case cases[] = {
        {PageKind::E, {"10", "1"}, 1, 200, 10.0},
        {PageKind::E, {"3", "1"}, 1, 100, 3.0},
        {PageKind::E, {"10", "1"}, 2, 400, 10.0},
        {PageKind::Le, {"10", "1"}, 1, 60, 10.0},  // 10 + 21 + 9 + 21 less the closing point
        {PageKind::Le, {"20", "1"}, 1, 100, 20.0},
        {PageKind::Le, {"10", "1"}, 2, 60, 10.0},
        {PageKind::Le, {"10", "5"}, 1, 0, 10.0},  // r = a/2: the axes only
        {PageKind::L, {"10", "3", "0.5"}, 1, 98, 10.0},
        {PageKind::L, {"10", "3", "0.5"}, 2, 98, 10.0},
        {PageKind::L, {"10", "1", "0.96"}, 1, 0, 10.0},
        {PageKind::Pc, {"90", "1"}, 1, 35, 1.0},
        {PageKind::Pc, {"90", "1"}, 2, 35, 1.0},
        {PageKind::Ce, {"3", "0.5", "1"}, 1, 144, 3.0},  // 48 at ratio 6, tripled
        {PageKind::Ce, {"3", "0.5", "1"}, 2, 288, 3.0},
        {PageKind::R, {"4", "3", "2", "1"}, 1, 200, 4.0},  // the inner ratio 2: 100 each
        {PageKind::R, {"4", "3", "2", "1"}, 2, 400, 4.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(EntryOf(c.kind).name) + " " + c.typed[0] + " " + c.typed[1] + " level " +
                     std::to_string(c.level));
        auto* page = static_cast<OutlineParamPage*>(Build(c.kind));
        ShowWizard();
        data->preview_refinement_level = c.level;
        TypeAll(page, c.typed);
        EXPECT_EQ(GroupVectors(display, "crack"), c.points);
        EXPECT_EQ(page->outline.Count() + page->innerOutline.Count(), c.points);
        EXPECT_EQ(GroupVectors(display, "crackaxis"), 3);
        EXPECT_EQ(data->flaw_size, c.size);
        EXPECT_TRUE(data->flaw_shown.Get());
        if (c.kind == PageKind::Le && c.points == 60 && c.level == 1) KeepMine(page, "leparams_preview.png");
        if (c.kind == PageKind::Pc && c.level == 1) KeepMine(page, "pcparams_preview.png");
        if (c.kind == PageKind::L && c.points == 98 && c.level == 1) KeepMine(page, "lparams_preview.png");
        if (c.kind == PageKind::Ce && c.level == 1) KeepMine(page, "ceparams_preview.png");
        DropWizard();
    }
}

// The ring page draws a front ring two pixels wide and the other one pixel.
TEST_F(ShapePagesTest, RingPreviewDrawsItsFrontRingsWider)
{
    auto* page = static_cast<OutlineParamPage*>(Build(PageKind::R));
    ShowWizard();
    TypeAll(page, {"4", "3", "2", "1"});
    data->ring_outer_front.Set(false);
    const DisplayObject::Group* crack = display.Groups().Lookup("crack");
    ASSERT_NE(crack, nullptr);
    ASSERT_EQ(crack->vectors->Count(), 200);
    EXPECT_EQ((*crack->vectors)[0].width, 1.0f);
    EXPECT_EQ((*crack->vectors)[199].width, 2.0f);
    // The outer ring first: its points on x^2/16 + y^2/9 = 1.
    const KTools::Vec3D p = (*crack->vectors)[10].tail;
    EXPECT_NEAR(p.x * p.x / 16.0 + p.y * p.y / 9.0, 1.0, 1e-12);
    KeepMine(page, "rparams_preview.png");
}

// The through and center crack pages draw the crack's free edges: each refinement halves every
// boundary edge, so the segment count doubles with the level.
TEST_F(ShapePagesTest, CenterAndThroughPreviewsDrawTheFreeEdgesRefined)
{
    for (const PageKind kind : {PageKind::T, PageKind::C}) {
        SCOPED_TRACE(EntryOf(kind).name);
        ShapeParamPage* page = Build(kind);
        ShowWizard();
        const std::vector<const char*> values =
            kind == PageKind::T ? std::vector<const char*>{"1", "1.2", "1", "3"}
                                : std::vector<const char*>{"1", "1.2", "1", "0.5", "0.6", "0.5", "3"};
        TypeAll(page, values);
        const int once = GroupVectors(display, "crack");
        ASSERT_GT(once, 0);
        EXPECT_EQ(once % 3, 0);
        EXPECT_EQ(data->flaw_size, 3.0);
        EXPECT_TRUE(page->advancedButton->isEnabled());
        if (kind == PageKind::C) KeepMine(page, "cparams_preview.png");
        data->preview_refinement_level = 2;
        page->DrawPreview();  // as a value change or the refinement dialog does
        EXPECT_EQ(GroupVectors(display, "crack"), 2 * once);
        DropWizard();
    }
}

// A notch page draws its notch: the front and the two flank curves as segments and the surface
// as flat triangles; the void page its three ellipses of 20 segments.
TEST_F(ShapePagesTest, NotchAndVoidPreviews)
{
    ShapeParamPage* notch = Build(PageKind::TE);
    ShowWizard();
    TypeAll(notch, {"3", "1", "0.1"});
    const DisplayObject::Group* crack = display.Groups().Lookup("crack");
    ASSERT_NE(crack, nullptr);
    ASSERT_NE(crack->vectors, nullptr);
    EXPECT_EQ(crack->vectors->Count() % 9, 0) << "three sample steps of three curves per front segment";
    ASSERT_NE(crack->triangles, nullptr);
    EXPECT_EQ(crack->triangles->Count() % 9, 0);
    EXPECT_EQ(data->flaw_size, 3.0);
    KeepMine(notch, "teparams_preview.png");
    DropWizard();

    // The other planar notches keep the outline of their crack shape for the refinement dialog
    // and draw the notch, framed closer than the cracks (radius 0.75 x size).
    struct NotchCase {
        PageKind kind;
        std::vector<const char*> typed;
        int outline;
    };
    const NotchCase notches[] = {{PageKind::TL, {"10", "3", "0.5", "0.1"}, 98},
                                 {PageKind::TCe, {"3", "0.5", "1", "0.1"}, 144}};
    for (const NotchCase& c : notches) {
        SCOPED_TRACE(EntryOf(c.kind).name);
        auto* page = static_cast<OutlineParamPage*>(Build(c.kind));
        ShowWizard();
        TypeAll(page, c.typed);
        EXPECT_EQ(page->outline.Count(), c.outline);
        const DisplayObject::Group* drawn = display.Groups().Lookup("crack");
        ASSERT_NE(drawn, nullptr);
        ASSERT_NE(drawn->triangles, nullptr);
        EXPECT_GT(drawn->triangles->Count(), 0);
        EXPECT_EQ(GroupVectors(display, "crackaxis"), 3);
        EXPECT_TRUE(page->advancedButton->isEnabled());
        const KELView::Camera camera = page->viewOpt->GetViewRecord()->current;
        EXPECT_FALSE(camera.perspective);
        EXPECT_NEAR(camera.centre.Length(), 0.0, 1e-12);
        DropWizard();
    }

    ShapeParamPage* hole = Build(PageKind::S);
    ShowWizard();
    TypeAll(hole, {"1", "2", "1.5"});
    ASSERT_EQ(GroupVectors(display, "crack"), 60);
    const auto& first = (*display.Groups().Lookup("crack")->vectors)[0];
    EXPECT_EQ(first.tail, KTools::Vec3D(1.0, 0.0, 0.0));  // x-y plane, angle 0
    const auto& yz = (*display.Groups().Lookup("crack")->vectors)[20];
    EXPECT_EQ(yz.tail, KTools::Vec3D(0.0, 2.0, 0.0));  // y-z plane: (b cos t, c sin t)
}

// "Advanced Geometry" of an outline page by hand: three "Refine" and "Accept" from level 1 give
// 4 and the preview redrawn at 4; two "Refine", "Reset" and "Accept" give 1; "Refine" and
// "Cancel" change nothing.
TEST_F(ShapePagesTest, BoundaryRefinementByHandFromAnOutlinePage)
{
    auto* page = static_cast<OutlineParamPage*>(Build(PageKind::E));
    ShowWizard();
    TypeAll(page, {"3", "1"});
    ASSERT_EQ(data->preview_refinement_level, 1);
    struct Run {
        int refines;
        bool reset;
        FXuint answer;
        int level;
    };
    const Run runs[] = {{3, false, 1, 4}, {2, true, 1, 4}, {1, false, 0, 4}};
    KelTest::ScriptedPrompter prompter;
    bool first = true;
    for (const Run& run : runs) {
        prompter.fill = [&](FXDialogBox& dialog) {
            auto* refine = dynamic_cast<BdryRefineDialog*>(&dialog);
            ASSERT_NE(refine, nullptr);
            EXPECT_EQ(refine->opening_level, data->preview_refinement_level);
            refine->create();
            for (int i = 0; i < run.refines; ++i)
                refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_REFINE), nullptr);
            if (run.reset) refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_RESET), nullptr);
            if (first) {
                // 100 points per level at 3 : 1, plus the closing one.
                const DisplayObject::Group* g = refine->display->Groups().Lookup("bdry_refine");
                ASSERT_NE(g, nullptr);
                EXPECT_EQ(g->vectors->Count(), 401);
                Show(refine);
                KeepDialog(refine, "bdry_refine_from_eparams.png");
                refine->hide();
            }
        };
        prompter.Answer(run.answer);
        page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
        EXPECT_EQ(data->preview_refinement_level, run.level);
        if (first) {
            EXPECT_EQ(GroupVectors(display, "crack"), 400) << "the preview redrawn at the new level";
        }
        first = false;
    }
    // From level 1: refined twice, reset, accepted: 1.
    data->preview_refinement_level = 1;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* refine = dynamic_cast<BdryRefineDialog*>(&dialog);
        ASSERT_NE(refine, nullptr);
        refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_REFINE), nullptr);
        refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_REFINE), nullptr);
        refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_RESET), nullptr);
    };
    prompter.Answer(1);
    page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
    EXPECT_EQ(data->preview_refinement_level, 1);
    ASSERT_EQ(prompter.asked.size(), 4u);
    EXPECT_EQ(prompter.asked[0].title, "Bdry Refine");
}

// "Advanced Geometry" of the through crack page: the patch dialog over the crack refined to the
// preview's level; its accepted level is stored, a cancelled one is not.
TEST_F(ShapePagesTest, PatchRefinementFromTheThroughCrackPage)
{
    ShapeParamPage* page = Build(PageKind::T);
    ShowWizard();
    TypeAll(page, {"1", "1.2", "1", "3"});
    const std::unique_ptr<ParametricFlaw> plain = data->BuildCrack();
    ASSERT_NE(plain, nullptr);
    const int patches = plain->patches.Count();
    KelTest::ScriptedPrompter prompter;
    prompter.fill = [&](FXDialogBox& dialog) {
        auto* adv = dynamic_cast<FlawAdvGeomDialog*>(&dialog);
        ASSERT_NE(adv, nullptr);
        EXPECT_EQ(adv->level, 1);
        EXPECT_EQ(adv->working_flaw->patches.Count(), 4 * patches) << "refined once for level 1";
        adv->handle(nullptr, FXSEL(SEL_COMMAND, FlawAdvGeomDialog::ID_REFINE), nullptr);
        EXPECT_EQ(adv->working_flaw->patches.Count(), 16 * patches);
        EXPECT_EQ(adv->level, 2);
    };
    prompter.Answer(0);
    page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
    EXPECT_EQ(data->preview_refinement_level, 1);
    prompter.Answer(1);
    page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
    EXPECT_EQ(data->preview_refinement_level, 2);
    ASSERT_EQ(prompter.asked.size(), 2u);
    EXPECT_EQ(prompter.asked[0].title, "Flaw AdvGeometry");
}

// The thick ellipse notch's "Draft Angle" dialog: a draft side of exactly 0.0 shows "Long
// semi-axis", accepting "Short semi-axis" stores 1.0 with the angle typed; a boundary dialog
// accepted inside a cancelled "Draft Angle" leaves the level as it was.
TEST_F(ShapePagesTest, DraftAngleDialogFromTheThickEllipseNotchPage)
{
    ShapeParamPage* page = Build(PageKind::TE);
    ShowWizard();
    TypeAll(page, {"3", "1", "0.1"});
    data->ellipse_notch.draft_side.Set(0.0);
    data->ellipse_notch.draft_angle.Set(12.0);
    KelTest::ScriptedPrompter prompter;
    int opened = 0;
    prompter.fill = [&](FXDialogBox& dialog) {
        if (auto* refine = dynamic_cast<BdryRefineDialog*>(&dialog)) {
            refine->handle(nullptr, FXSEL(SEL_COMMAND, BdryRefineDialog::ID_REFINE), nullptr);
            return;
        }
        auto* box = dynamic_cast<KELDialogBox*>(&dialog);
        ASSERT_NE(box, nullptr);
        EXPECT_STREQ(box->getTitle().text(), "Draft Angle");
        auto* panel = dynamic_cast<DraftAnglePanel*>(box->Page());
        ASSERT_NE(panel, nullptr);
        ++opened;
        if (opened == 1) {
            EXPECT_EQ(panel->draft_side.Get(), 1) << "0.0 is the long semi-axis";
            EXPECT_EQ(panel->draft_angle.Get(), 12.0);
            EXPECT_EQ(panel->level, 1);
            Show(box);
            KeepDialog(box, "draft_angle_from_teparams.png");
            box->hide();
            panel->draft_side.Set(0);
            panel->draft_angle.Set(20.0);
        } else {
            EXPECT_EQ(panel->draft_side.Get(), 0) << "1.0 is the short semi-axis";
            panel->handle(nullptr, FXSEL(SEL_COMMAND, DraftAnglePanel::ID_REFINE_BOUNDARY), nullptr);
            EXPECT_EQ(panel->level, 2);
        }
    };
    prompter.Answer(1);
    page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
    EXPECT_EQ(data->ellipse_notch.draft_side.Get(), 1.0);
    EXPECT_EQ(data->ellipse_notch.draft_angle.Get(), 20.0);
    EXPECT_EQ(data->preview_refinement_level, 1);
    // The boundary dialog's answer first (accepted), then the "Draft Angle" dialog's (cancelled).
    prompter.Answer(1);
    prompter.Answer(0);
    page->handle(nullptr, FXSEL(SEL_COMMAND, ShapeParamPage::ID_ADVANCED_GEOMETRY), nullptr);
    EXPECT_EQ(data->preview_refinement_level, 1);
    EXPECT_EQ(data->ellipse_notch.draft_side.Get(), 1.0);
    ASSERT_EQ(prompter.asked.size(), 3u);
    EXPECT_EQ(prompter.asked[1].title, "Bdry Refine");
}

// The void page draws whatever its values are; the void screenshot.
TEST_F(ShapePagesTest, VoidPagePreviewsAnyValues)
{
    ShapeParamPage* page = Build(PageKind::S);
    ShowWizard();
    TypeAll(page, {"1", "2", "1.5"});
    EXPECT_TRUE(data->flaw_shown.Get());
    EXPECT_EQ(data->flaw_size, 2.0);
    EXPECT_NE(display.Groups().Lookup("crack"), nullptr);
    KeepScreen("sparams.png");
    // A value that is no number to draw leaves the last preview; zero values frame the origin.
    Type(page, 1, "inf");
    EXPECT_EQ(data->flaw_size, 2.0);
    TypeAll(page, {"0", "0", "0"});
    EXPECT_EQ(data->flaw_size, 0.0);
    const KELView::Camera camera = page->viewOpt->GetViewRecord()->current;
    EXPECT_TRUE(std::isfinite(camera.eye.x) && std::isfinite(camera.eye.y) && std::isfinite(camera.eye.z));
    EXPECT_GT((camera.eye - camera.centre).Length(), 0.0);
}

}  // namespace
