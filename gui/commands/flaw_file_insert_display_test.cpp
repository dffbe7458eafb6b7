// The flaw-from-file command on a display over flaw files written by the program's own FLAWSURF
// writer. What the file-placement wizard takes from such a file (the flaw's kind and file shape
// code, the template radius it proposes and the template radii it keeps), checked against the
// values written into the file; and, over the real core and the demo block (20 mm across, centred
// on the origin), the line the core records for a crack placed with a translation, compared with
// the line of the recorded form written out here by hand.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <fx.h>
#include <gtest/gtest.h>

#include "core/app/kel_core.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "flaws/shapes/flaw_orient.hpp"
#include "gui/flaws/flaw_file_wizards.hpp"
#include "gui/flaws/models/flaw_wizard_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "mesh_common/template_params.hpp"
#include "testsupport/core/core_state.hpp"
#include "testsupport/core/fake_core.hpp"
#include "testsupport/core/growth_step_testing.hpp"
#include "testsupport/kcl/test_commands.hpp"
#include "testsupport/windows/program_window_testing.hpp"
#include "testsupport/windows/scripted_prompter.hpp"
#include "testsupport/temp_current_dir.hpp"

namespace {

namespace fs = std::filesystem;
using KCore::KELCore;
using KTools::Vec3D;

constexpr FX::FXuint kAccept = 1;

// The penny of radius 2 about the origin in the plane z = 0, its template the built-in defaults
// but for the radii `radii`.
std::unique_ptr<FlawGeometry> PennyWithRadii(const KTools::List<double>& radii)
{
    std::unique_ptr<FlawGeometry> penny = KelTest::CentredPenny(2.0);
    penny->template_params = TemplateParams();
    penny->template_params.radii = radii;
    return penny;
}

// One flat triangle in z = 0, corners (0,0,0), (1,0,0), (0,1,0), of kind `kind`, no fronts.
std::unique_ptr<FlawGeometry> OneTriangle(int kind)
{
    auto flaw = std::make_unique<FlawGeometry>();
    flaw->kind = kind;
    const Vec3D corners[3] = {Vec3D(0, 0, 0), Vec3D(1, 0, 0), Vec3D(0, 1, 0)};
    const Vec3D normals[3] = {Vec3D(0, 0, 1), Vec3D(0, 0, 1), Vec3D(0, 0, 1)};
    flaw->AddPatch(1, 2, 3, KTools::CubicBezSurf(corners, normals));
    for (int i = 0; i < 3; ++i) flaw->vertices.Insert(i + 1, corners[i]);
    return flaw;
}

void WriteFlawFile(const fs::path& file, const FlawGeometry& flaw)
{
    std::ofstream out(file);
    flaw.Write(out);
    ASSERT_TRUE(out.good()) << file;
}

// What the file-placement wizard held when the command showed it, before any page was left.
struct WizardSeen {
    bool seen = false;
    int flawType = -1;
    int crackType = -1;
    int notchType = -1;
    int voidType = -1;
    double userRadius = -1.0;
    std::vector<double> radii;
};

// A FakeCore that keeps the placement and the template each InsertFileFlaw call is handed.
class FileFlawKeepingCore : public KelTest::FakeCore {
public:
    void InsertFileFlaw(const KTools::String& path, const FlawOrient& orient, const TemplateParams& params,
                        bool symmetry, const KTools::String& symmetrySurface, int symmetrySurfaceType,
                        KCore::KELCoreStatusHandler* status) override
    {
        orients.push_back(orient);
        templates.push_back(params);
        FakeCore::InsertFileFlaw(path, orient, params, symmetry, symmetrySurface, symmetrySurfaceType, status);
    }
    std::vector<FlawOrient> orients;
    std::vector<TemplateParams> templates;
};

class FlawFileInsertTest : public KelTest::ProgramWindowTest {
protected:
    // Presses Next on the wizard, which must be showing `page`.
    void NextOn(KELWizard& wizard, const char* page)
    {
        const KELWizard::DAGItem* item = wizard.pages.Lookup(KTools::String(page));
        ASSERT_NE(item, nullptr) << page;
        ASSERT_EQ(wizard.GetCurrentPage(), item->index) << "not on \"" << page << "\"";
        wizard.handle(nullptr, FXSEL(SEL_COMMAND, KELWizard::ID_NEXT), nullptr);
        app->forceRefresh();  // the widgets' update handlers run now, not at a later idle pass
    }

    // The placement a user makes: no rotation, the translation `move`, Next on "FlawOrient",
    // Finish on "Templates".
    void Walk(FlawFileWizardBase& wizard, const Vec3D& move)
    {
        FlawWizardData& d = *wizard.data;
        wizard.create();
        wizard.show(FX::PLACEMENT_SCREEN);
        ASSERT_TRUE(WaitFor([&] { return wizard.shown() && !app->hasChore(&wizard, FX::FXShell::ID_LAYOUT); }, "the wizard laid out"));
        for (int i = 0; i < 3; ++i) {
            d.rotation_frame[i].Set(0);
            d.rotation_axis[i].Set(i);
            d.rotation_angle[i].Set(0.0);
        }
        d.translation[0].Set(move.x);
        d.translation[1].Set(move.y);
        d.translation[2].Set(move.z);
        NextOn(wizard, "FlawOrient");
        if (HasFatalFailure()) return;
        const KELWizard::DAGItem* last = wizard.pages.Lookup(KTools::String("Templates"));
        ASSERT_NE(last, nullptr);
        ASSERT_EQ(wizard.GetCurrentPage(), last->index) << "not on \"Templates\"";
        wizard.handle(nullptr, FXSEL(SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT), nullptr);
    }

    // Runs CmdFlawFromFile on `file`: the wizard's first record is kept in `seen`, then the
    // placement with the translation `move` is walked and finished.
    void RunFromFile(const fs::path& file, const Vec3D& move, WizardSeen& seen)
    {
        KelTest::ScriptedPrompter prompter;
        prompter.fill = [&](FX::FXDialogBox& dialog) {
            auto* wizard = dynamic_cast<FlawOrientWizard*>(&dialog);
            ASSERT_NE(wizard, nullptr) << dialog.getTitle().text();
            const FlawWizardData& d = *wizard->data;
            seen.seen = true;
            seen.flawType = d.flaw_type.value;
            seen.crackType = d.crack_type.value;
            seen.notchType = d.notch_type.value;
            seen.voidType = d.void_type.value;
            seen.userRadius = d.user_template_radius;
            for (int i = 0; i < d.template_params.radii.Count(); ++i) seen.radii.push_back(d.template_params.radii[i]);
            Walk(*wizard, move);
        };
        prompter.AnswerFile(file.c_str());
        prompter.Answer(kAccept);
        Kui::KuiCommand* cmd = appObject->commands.Find("CmdFlawFromFile");
        ASSERT_NE(cmd, nullptr);
        delete cmd->Execute();
        ASSERT_EQ(prompter.asked.size(), 2u) << prompter.asked.back().title << ": " << prompter.asked.back().text;
        EXPECT_EQ(prompter.asked[0].title, "Locate .crk flaw file(s)");
        EXPECT_EQ(prompter.asked[1].title, "Orient user flaw");
    }
};

// A crack, a notch and a void as the writer leaves them in a file: the wizard takes the kind and
// the file shape code of each, the crack's first template radius as the radius it proposes and
// both of its radii as the template; the walked placement reaches the core with the file's
// template radii and the translation.
TEST_F(FlawFileInsertTest, TheWizardTakesKindShapeAndTemplateRadiiFromTheWrittenFile)
{
    auto* core = new FileFlawKeepingCore();
    KelTest::LoadDemoBlock(*core);
    core->SetState(KELCore::kStateMeshLoaded);
    StartProgram(core);
    if (HasFatalFailure()) return;
    appObject->RebuildDisplayAndResetView();

    std::unique_ptr<FlawGeometry> notch = OneTriangle(FlawGeometry::kNotch);
    notch->template_params.temp_type = TemplateParams::NOTCH;
    notch->template_params.notch_radius = 0.05;
    struct Case {
        const char* what;
        std::unique_ptr<FlawGeometry> flaw;
        int flawType;
        int shapeCode;              // the file shape code of the kind's own type
        double userRadius;          // < 0: not looked at
        std::vector<double> radii;  // the template radii the wizard starts from and hands on
    };
    std::vector<Case> cases;
    cases.push_back({"crack", PennyWithRadii({0.2, 0.3}), 0, 100, 0.2, {0.2, 0.3}});
    cases.push_back({"notch", std::move(notch), 1, 101, -1.0, {}});
    cases.push_back({"void", OneTriangle(FlawGeometry::kVoid), 2, 102, -1.0, {}});

    const Vec3D move(1.0, 2.0, 3.0);
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        core->calls.clear();
        core->orients.clear();
        core->templates.clear();
        const fs::path file = fs::path(home) / (std::string(c.what) + ".crk");
        WriteFlawFile(file, *c.flaw);
        if (HasFatalFailure()) return;
        WizardSeen seen;
        RunFromFile(file, move, seen);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(seen.seen);
        EXPECT_EQ(seen.flawType, c.flawType);
        const int shapes[3] = {seen.crackType, seen.notchType, seen.voidType};
        EXPECT_EQ(shapes[c.flawType], c.shapeCode);
        if (c.userRadius >= 0.0) {
            EXPECT_EQ(seen.userRadius, c.userRadius);
        }
        if (!c.radii.empty()) {
            EXPECT_EQ(seen.radii, c.radii);
        }

        ASSERT_EQ(core->CountOf("InsertFileFlaw"), 1);
        EXPECT_EQ(core->LastCall("InsertFileFlaw").args[0], file.string());
        ASSERT_EQ(core->orients.size(), 1u);
        const FlawOrient& o = core->orients[0];
        EXPECT_EQ(o.translation.x, 1.0);
        EXPECT_EQ(o.translation.y, 2.0);
        EXPECT_EQ(o.translation.z, 3.0);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(o.angle[i], 0.0) << "rotation " << i;
        if (!c.radii.empty()) {
            const TemplateParams& t = core->templates[0];
            std::vector<double> handed;
            for (int i = 0; i < t.radii.Count(); ++i) handed.push_back(t.radii[i]);
            EXPECT_EQ(handed, c.radii);
            EXPECT_TRUE(t.use_templates);
        }
    }
}

// The recorded form written out by hand for the crack file above placed at (1, 2, 3): the file
// name as chosen, the two template radii as a list (every other template value is the default),
// the translation; no rotation, no local axes, no symmetry.
std::string HandWrittenLine(const std::string& path)
{
    return "\nInsertFileFlaw(\n"
           "    file_name='" +
           path +
           "',\n"
           "    temp_radii=[0.2,0.3],\n"
           "    translation=[1,2,3])\n";
}

// The InsertFileFlaw command of a record, from the blank line before it to its closing
// parenthesis; empty when there is none.
std::string InsertFileFlawCommand(const std::string& record)
{
    const std::size_t start = record.find("\nInsertFileFlaw(");
    if (start == std::string::npos) return std::string();
    const std::size_t end = record.find(")\n", start);
    if (end == std::string::npos) return std::string();
    return record.substr(start, end + 2 - start);
}

TEST_F(FlawFileInsertTest, TheCoreRecordsThePlacedFileCrackAsWrittenByHand)
{
    KelTest::InTempDir here{"kel_flaw_file_insert"};
    KCore::KELCore* core = KelTest::DemoBlockCore().release();
    KelTest::SetModelState(*core, KELCore::kStateMeshLoaded);
    StartProgram(core);
    if (HasFatalFailure()) return;
    appObject->RebuildDisplayAndResetView();
    std::ostringstream* record = KelTest::RecordCommands(*core);

    const fs::path file = here.dir / "penny.crk";
    WriteFlawFile(file, *PennyWithRadii({0.2, 0.3}));
    if (HasFatalFailure()) return;
    WizardSeen seen;
    RunFromFile(file, Vec3D(1.0, 2.0, 3.0), seen);
    if (HasFatalFailure()) return;
    EXPECT_EQ(InsertFileFlawCommand(record->str()), HandWrittenLine(file.string())) << record->str();

    // The crack went in where it was placed: every front corner on the circle of radius 2 about
    // (1, 2, 3) in the plane z = 3.
    ASSERT_NE(core->ModelState() & KELCore::kStateFlawPatches, 0) << record->str();
    KTools::List<KTools::List<int>> fronts;
    core->CurrentModel()->GetFrontNodeLists(fronts);
    ASSERT_EQ(fronts.Count(), 1);
    ASSERT_GE(fronts[0].Count(), 9);
    for (int k = 0; k < fronts[0].Count(); k += 2) {
        const Vec3D p = core->CurrentModel()->nodes.Lookup(fronts[0][k])->position;
        EXPECT_NEAR(p.z, 3.0, 1e-6) << "front corner " << k;
        EXPECT_NEAR(std::hypot(p.x - 1.0, p.y - 2.0), 2.0, 1e-6) << "front corner " << k;
    }
}

}  // namespace
