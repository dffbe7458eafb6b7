// One gallery window holding every widget of the kit's newest area with sample data, built at
// normal size and, in a process of its own, with "doublesize" (the widgets read the setting once
// per process). The normal run keeps the sizes it measured in a text file beside the test; the
// doublesize run reads them back and checks that the parts drawn by the kit itself (table cells,
// icons, the slider head, the check and radio marks of the titled boxes, the report box) are twice
// as large, and that the fixed-size ones (drag canvas, swatch, label box, mixed table) are not.
// Both runs keep a screenshot and check that a boolean cell of the mixed table edited with "1"
// holds true.
#include <fxkeys.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <utility>

#include <fx.h>
#include <gtest/gtest.h>

#include "display/display_object.hpp"
#include "display/font_lookup.hpp"
#include "display/gl_choice.hpp"
#include "gui/base/obs_float_table.hpp"
#include "gui/base/observed/obs_funcs.hpp"
#include "gui/base/observed/obs_mixed_table.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/plots/kel_adj_canvas.hpp"
#include "gui/kit/tables/kel_chk_float_list.hpp"
#include "gui/kit/dialogs/kel_file_content.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/tables/kel_float_table_dialog.hpp"
#include "gui/kit/tables/kel_func_dialogs.hpp"
#include "gui/kit/tables/kel_growing_tables.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "gui/kit/tables/kel_mixed_table.hpp"
#include "gui/kit/tables/kel_obsg_funcs.hpp"
#include "gui/kit/controls/kel_report_text.hpp"
#include "gui/kit/controls/kel_slider.hpp"
#include "gui/kit/controls/kel_swatch.hpp"
#include "gui/kit/controls/kel_titled_boxes.hpp"
#include "gui/kit/controls/kel_toggle_lists.hpp"
#include "ktools/io/settings.hpp"
#include "records/views/view_camera_set.hpp"
#include "testsupport/gl/pin_libraries.hpp"
#include "testsupport/gl/pixel_scene.hpp"
#include "testsupport/windows/kit_window_testing.hpp"

namespace {

using Size = std::pair<int, int>;
using Sizes = std::map<std::string, Size>;

// Written by the normal run into the test's working folder (the build tree), read by the other.
const char* const kSizesFile = "gallery_normal_sizes.txt";

KTools::List<KTools::String> Labels(std::initializer_list<const char*> names)
{
    KTools::List<KTools::String> out;
    for (const char* n : names) out.Append(KTools::String(n));
    return out;
}

// Draws the drag canvas's display on every paint and sizes it with the canvas.
class DrawingController : public KELView::ViewController {
public:
    explicit DrawingController(DisplayObject& display) : display_(display) {}
    void AttachDisplay(DisplayObject*, bool) override {}
    void SetCamera(const KELView::Camera&) override {}
    void CameraChanged(const KELView::Camera&) override {}
    const ViewCameraSet* GetViewRecord() const override { return &state_; }
    void ApplyView(const ViewCameraSet&) override {}
    ViewCameraSet* GetViewRecord() override { return &state_; }
    void SetPerspective() override {}
    void SetParallel() override {}
    void SetStandardView(int) override {}
    void Resize(int w, int h, KELView::Canvas*) override { display_.SetViewportSize(w, h); }
    void Redraw(KELView::Canvas*) override { display_.Render(); }
    void MousePress(int, unsigned, int, int, KELView::Canvas*) override {}
    void MouseMotion(int, unsigned, int, int, int, int, KELView::Canvas*) override {}
    void MouseRelease(int, unsigned, int, int, KELView::Canvas*) override {}
    void KeyPress(int, unsigned, KELView::Canvas*) override {}

private:
    DisplayObject& display_;
    ViewCameraSet state_;
};

// The widgets the checks look at; the others are only shown.
struct Gallery {
    KELMixedTable* mixed = nullptr;
    KELChkFloatList* chk = nullptr;
    KELAdjCanvas* adj = nullptr;
    KELLabelGroupBox* labelBox = nullptr;
    KELCheckGroupBox* checkBox = nullptr;
    KELRadioGroupBox* radioBox = nullptr;
    KELColorSwatch* swatch = nullptr;
    KELTextBox* text = nullptr;
    KELObsgInterpFuncTbl* funcTbl = nullptr;
    KELObsgScalarTbl* scalarTbl = nullptr;
    KELObsgInterpTableTbl* interpTableTbl = nullptr;
    KELObsgInterpFunc2DTbl* familyTbl = nullptr;
    KELObsgInterpFuncPlot* funcPlot = nullptr;
    KELObsgInterpFunc2DCombo* familyCombo = nullptr;
    KELObsgFloatTable* growing = nullptr;
    KELFloatTableTable* dataCells = nullptr;
    KELOutputTable* output = nullptr;
    KELToggleList* toggles = nullptr;
    KELScrollToggleList* scrollToggles = nullptr;
    KELRadioList* radios = nullptr;
    KELSlider* slider = nullptr;
    KELFileContent* content = nullptr;
    KELPickColumns* picker = nullptr;
};

class GalleryDisplay : public KelTest::KitWindowTest {
protected:
    void SetUp() override
    {
        KitWindowTest::SetUp();
        KELView::SetGLTextFontPath(KELView::FindDisplayFontFile());
    }
    void TearDown() override
    {
        // The GL driver goes with the display the fixture closes: keep it loaded for the leak check.
        KelTest::PinLoadedLibraries();
        KitWindowTest::TearDown();
    }

    // Every widget with its sample data: three columns above a row of plots and the drag canvas,
    // so that the doubled gallery still fits the virtual screen.
    Gallery Build()
    {
        using namespace FX;
        Gallery g;
        auto* top = new FXHorizontalFrame(window, LAYOUT_FILL_X);
        auto* c1 = new FXVerticalFrame(top, LAYOUT_FILL_Y);
        auto* c2 = new FXVerticalFrame(top, LAYOUT_FILL_Y);
        auto* c4 = new FXVerticalFrame(top, LAYOUT_FILL_Y);
        auto* c3 = new FXHorizontalFrame(window, LAYOUT_FILL_X);

        // First column: mixed-cell table, check list of numbers, the growable tables, output table.
        points.SetSize(3, 4);
        g.mixed = new KELMixedTable(c1, &points);
        g.mixed->setTableSize(3, 4);
        const char* xyz[] = {"x", "y", "z"};
        for (int j = 0; j < 3; ++j) {
            g.mixed->columns[j].title = xyz[j];
            g.mixed->columns[j].kind = KELMixedTable::kReal;
            g.mixed->columns[j].code = 13;
            g.mixed->columns[j].automatic = true;
        }
        g.mixed->columns[3].title = "front";
        g.mixed->columns[3].kind = KELMixedTable::kBool;
        g.mixed->setVisibleRows(3);
        g.mixed->setVisibleColumns(4);
        g.mixed->setRowHeaderWidth(24);
        points.SetFloat(0, 0, 2.0);
        points.SetFloat(1, 0, 2.5);
        points.SetFloat(2, 0, 0.125);
        points.SetBool(0, 3, false);

        factors.Append(1.0, true);
        factors.Append(0.5, false);
        factors.Append(2.25, true);
        g.chk = new KELChkFloatList(&factors, Labels({"front 1", "front 2", "front 3"}), "grow", "factor", c1);
        g.chk->Core()->setVisibleRows(3);

        for (int i = 0; i < 2; ++i) {
            rows.AppendRow();
            rows.SetValue(i, 0, 0.5 * (i + 1));
            rows.SetValue(i, 1, 10.0 * (i + 1));
        }
        g.growing = new KELObsgFloatTable(c1, &rows, Labels({"x", "y"}));
        g.growing->setVisibleRows(3);
        g.growing->setVisibleColumns(2);
        g.dataCells = new KELFloatTableTable(c1, &rows, Labels({"x", "y"}));
        g.dataCells->setVisibleRows(3);
        g.dataCells->setVisibleColumns(2);
        g.output = new KELOutputTable(c1);
        g.output->setTableSize(2, 2);
        g.output->setItemText(0, 0, "K1");
        g.output->setItemText(1, 1, "12.5");
        g.output->setVisibleRows(2);
        g.output->setVisibleColumns(2);

        // Second column: tables and the combo box bound to observed functions.
        func.function.SetValue(1, 10);
        func.function.SetValue(2, 20);
        func.function.SetValue(3, 30);
        table.rowValues = {0.5, 1.5};
        table.columnValues = {10, 20};
        table.cells.Insert({0, 0}, 1.0);
        table.cells.Insert({1, 1}, 4.0);
        family.SetValue(0, 1, 0);
        family.SetValue(1, 1, 1);
        family.SetValue(0, 2, 0);
        family.SetValue(1, 2, 2);
        g.funcTbl = new KELObsgInterpFuncTbl(c2);
        g.funcTbl->Attach(&func, "x", "y");
        g.funcTbl->setVisibleRows(3);
        g.funcTbl->setVisibleColumns(2);
        g.scalarTbl = new KELObsgScalarTbl(c2);
        g.scalarTbl->Attach(&func, "Factor");
        g.scalarTbl->setVisibleRows(3);
        g.scalarTbl->setVisibleColumns(1);
        g.interpTableTbl = new KELObsgInterpTableTbl(c2);
        g.interpTableTbl->Attach(&table, "a", "b", "v", "a \\ b");
        g.interpTableTbl->setVisibleRows(2);
        g.interpTableTbl->setVisibleColumns(2);
        g.familyCombo = new KELObsgInterpFunc2DCombo(c2, 16);
        g.familyCombo->Attach(&family, &selected, &addAllowed, "R");
        g.familyTbl = new KELObsgInterpFunc2DTbl(c2);
        g.familyTbl->Attach(&family, &selected, "x", "y", "R");
        g.familyTbl->setVisibleRows(2);
        g.familyTbl->setVisibleColumns(2);

        // Below: plots, drag canvas.
        const FXuint plotOpts = FXuint(FRAME_NORMAL) | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT;
        g.funcPlot = new KELObsgInterpFuncPlot(c3, nullptr, 0, plotOpts, 0, 0, 240, 150);
        g.funcPlot->Attach(&func);
        (new KELObsgInterpTablePlot(c3, nullptr, 0, plotOpts, 0, 0, 240, 150))->Attach(&table);
        (new KELObsgInterpFunc2DPlot(c3, nullptr, 0, plotOpts, 0, 0, 240, 150))->Attach(&family, &selected);
        g.adj = new KELAdjCanvas(c3, &adjDisplay, &adjController, nullptr, 0,
                                 KELAdjCanvas::kLeftHandle | KELAdjCanvas::kMiddleHandle |
                                     KELAdjCanvas::kRightHandle | KELAdjCanvas::kSideHandle,
                                 300, 200);
        adjDisplay.SetCanvas(g.adj->GetCanvas());
        adjDisplay.SetShowAxes(false);
        adjDisplay.SetCamera(KelTest::AxisCamera());
        adjDisplay.PushPolyColor(KelTest::kRed);
        adjDisplay.AddTriangle(KTools::Vec3D(-1.6, -0.9, 0.0), KTools::Vec3D(2.2, -0.7, 0.0), KTools::Vec3D(0.4, 2.1, 0.0));
        adjDisplay.PopPolyColor();

        // Third column: titled boxes, swatch, report box, lists, slider, file views.
        g.labelBox = new KELLabelGroupBox(c4, "Growth parameters", nullptr, FRAME_GROOVE);
        new FXLabel(g.labelBox, "inside");
        g.checkBox = new KELCheckGroupBox(&flag, c4, "Apply load schedule", FRAME_GROOVE);
        new FXTextField(g.checkBox, 10);
        auto* radioRow = new FXHorizontalFrame(c4);
        g.radioBox = new KELRadioGroupBox(&system, 0, radioRow, "Cartesian", FRAME_GROOVE);
        new FXLabel(g.radioBox, "settings");
        new FXLabel(new KELRadioGroupBox(&system, 1, radioRow, "Cylindrical", FRAME_GROOVE), "settings");
        flag.Set(true);
        system.Set(0);
        g.swatch = new KELColorSwatch(c4, nullptr, FXRGB(200, 40, 40), 80, 20);
        g.text = new KELTextBox(c4);
        g.text->rows = 3;
        g.text->columns = 20;
        g.text->text->setText("Life: 12345 cycles");

        auto* lists = new FXHorizontalFrame(c4);
        for (bool v : {false, true, false}) flags.KTools::List<bool>::Append(v);
        for (bool v : {true, false, true, false}) moreFlags.KTools::List<bool>::Append(v);
        // The toggle lists take the width they are given: wide enough for their labels.
        g.toggles = new KELToggleList(&flags, Labels({"front", "back", "side"}), lists, nullptr, 0,
                                      LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 90, 70);
        g.scrollToggles = new KELScrollToggleList(&moreFlags, Labels({"a", "b", "c", "d"}), 3, lists, nullptr, 0,
                                                  LAYOUT_FIX_WIDTH, 0, 0, 60, 0);
        g.radios = new KELRadioList(&choice, Labels({"linear", "log"}), lists);
        g.slider = new KELSlider(c4, nullptr, 0, FXuint(SLIDER_NORMAL) | LAYOUT_FILL_X);
        g.slider->setRange(0, 10);
        g.slider->setValue(4);

        // Five columns: the first is proposed for Max and the second for Min; the second is then
        // moved onto Max, so Max is shared and Min missing: both show the warning picture.
        const char* lines[][5] = {{"cycle", "max", "min", "ratio", "note"},
                                  {"1", "120.5", "12.0", "0.1", "ok"},
                                  {"2", "118.25", "11.5", "0.097", "ok"}};
        for (const auto& line : lines) {
            KTools::List<KTools::String> fields;
            for (const char* f : line) fields.Append(KTools::String(f));
            fileRows.Append(fields);
        }
        roles.Append({"ignore", false});
        roles.Append({"Max", true});
        roles.Append({"Min", true});
        g.content = new KELFileContent(c4);
        g.content->visibleRows = 3;
        g.content->SetRowsFixedPitch(fileRows);
        g.picker = new KELPickColumns(roles, pickResult, c4, LAYOUT_FILL_X);
        g.picker->SetRows(fileRows);
        return g;
    }

    // Shows the gallery at the size it asks for (within the virtual screen).
    void ShowGallery()
    {
        app->create();
        window->resize(std::min(window->getDefaultWidth(), 1600), std::min(window->getDefaultHeight(), 1200));
        Show(window);
    }

    // The box moved onto the Max role as the user does it: the box changes, then tells the header.
    static void ChooseRole(KELPickColumns& picker, int column, int role)
    {
        FilePickListBox* box = picker.Header()->Boxes()[column];
        box->setCurrentItem(role);
        picker.Header()->handle(box, FXSEL(FX::SEL_COMMAND, FilePickHeader::ID_FIRST_BOX + column),
                                reinterpret_cast<void*>(static_cast<FX::FXival>(role)));
    }

    // Side of the square that holds every pixel of `colour` inside `w` as the display shows it:
    // the outline of an own-drawn check or radio mark in its shadow colour.
    Size InkExtent(FX::FXWindow* w, FX::FXColor colour)
    {
        FX::FXImage image(app, nullptr, FX::IMAGE_KEEP, w->getWidth(), w->getHeight());
        Capture(image, w);
        int x0 = w->getWidth(), y0 = w->getHeight(), x1 = -1, y1 = -1;
        for (int y = 0; y < image.getHeight(); ++y)
            for (int x = 0; x < image.getWidth(); ++x)
                if ((image.getPixel(x, y) & 0xffffff) == (colour & 0xffffff)) {
                    x0 = std::min(x0, x);
                    y0 = std::min(y0, y);
                    x1 = std::max(x1, x);
                    y1 = std::max(y1, y);
                }
        return x1 < 0 ? Size{0, 0} : Size{x1 - x0 + 1, y1 - y0 + 1};
    }

    static Size Default(FX::FXWindow* w) { return {w->getDefaultWidth(), w->getDefaultHeight()}; }
    static Size Cell(FX::FXTable* t, int col) { return {t->getColumnWidth(col), t->getRowHeight(0)}; }
    static Size IconSize(FX::FXIcon* icon)
    {
        return icon == nullptr ? Size{0, 0} : Size{icon->getWidth(), icon->getHeight()};
    }

    // Every size the checks compare, measured on the shown gallery.
    Sizes Measure(Gallery& g)
    {
        Sizes s;
        s["mixed.cell"] = Cell(g.mixed, 0);
        s["mixed.default"] = Default(g.mixed);
        s["chk.cell"] = Cell(g.chk->Core(), 1);
        s["growing.cell"] = Cell(g.growing, 0);
        s["dataCells.cell"] = Cell(g.dataCells, 0);
        s["output.cell"] = Cell(g.output, 0);
        s["funcTbl.cell"] = Cell(g.funcTbl, 0);
        s["scalarTbl.cell"] = Cell(g.scalarTbl, 0);
        s["interpTableTbl.cell"] = Cell(g.interpTableTbl, 0);
        s["familyTbl.cell"] = Cell(g.familyTbl, 0);
        s["funcPlot.default"] = Default(g.funcPlot);
        s["familyCombo.default"] = Default(g.familyCombo);
        s["adj.default"] = Default(g.adj);
        s["swatch.default"] = Default(g.swatch);
        s["labelBox.default"] = Default(g.labelBox);
        s["checkTitle.mark"] = InkExtent(g.checkBox->Title(), g.checkBox->Title()->getShadowColor());
        s["radioTitle.mark"] = InkExtent(g.radioBox->Title(), g.radioBox->Title()->getShadowColor());
        s["text.default"] = Default(g.text);
        s["toggles.icon"] = IconSize(g.toggles->OnIcon());
        s["scrollToggles.icon"] = IconSize(g.scrollToggles->OnIcon());
        s["radios.icon"] = IconSize(g.radios->OnIcon());
        s["slider.default"] = Default(g.slider);
        s["content.default"] = Default(g.content);
        s["picker.warningIcon"] = IconSize(g.picker->Header()->Boxes()[0]->getItemIcon(1));
        return s;
    }

    // A boolean cell edited with "1" holds true (the editor takes integer characters; Enter
    // accepts and deletes the editor, so no key release follows it).
    void EditBoolCellWithOne(KELMixedTable* table)
    {
        ASSERT_EQ(points.GetEntry(0, 3)->kind, 2);
        table->startInput(0, 3);
        KELMixedTblTextField* editor = nullptr;
        for (FX::FXWindow* w = table->getFirst(); w != nullptr; w = w->getNext())
            if (w->isMemberOf(FXMETACLASS(KELMixedTblTextField))) editor = static_cast<KELMixedTblTextField*>(w);
        ASSERT_NE(editor, nullptr);
        editor->setFocus();
        for (const auto& [code, text] : {std::pair<FX::FXint, const char*>{KEY_1, "1"}, {KEY_Return, "\r"}}) {
            FX::FXEvent event;
            event.type = FX::SEL_KEYPRESS;
            event.code = code;
            event.state = 0;
            event.text = text;
            editor->handle(editor, FXSEL(FX::SEL_KEYPRESS, 0), &event);
        }
        const ObsMixedTable::MixedTableEntry* e = points.GetEntry(0, 3);
        ASSERT_NE(e, nullptr);
        ASSERT_EQ(e->kind, 2);
        EXPECT_TRUE(static_cast<const ObsMixedTable::BoolEntry*>(e)->value);
        EXPECT_EQ(std::string(table->getItemText(0, 3).text()), "true");
    }

    // The editors are top-level dialogs: each shown beside the gallery window and kept as a
    // picture of its own, `prefix` + its name + `suffix`.
    void ShowDialogs(const std::string& prefix, const std::string& suffix)
    {
        auto* scalars = new KELScalarFunc(window, "Scale factors", "Factor");
        scalars->Attach(&func);
        auto* curves = new KELInterpFunc2D(window, "Curves", "R", "a", "da/dN");
        curves->Attach(&family);
        auto* rowsDialog = new KELFloatTableDialog(window, &rows, Labels({"x", "y"}), "Rows");
        for (const auto& [top, name] : {std::pair<FX::FXTopWindow*, const char*>{scalars, "scalar_list"},
                                        {curves, "curve_family"}, {rowsDialog, "table_dialog"}}) {
            Show(top);
            FX::FXPNGImage image(app, nullptr, FX::IMAGE_KEEP, top->getWidth(), top->getHeight());
            Capture(image, top);
            EXPECT_GT(DarkPixels(image, top, top), 0) << name;  // not a blank capture
            Keep(image, prefix + name + suffix);
            top->hide();
        }
    }

    // Builds, shows and checks the gallery, keeps its screenshot; the measured sizes.
    Sizes Run(const std::string& screenshot)
    {
        Gallery g = Build();
        ShowGallery();
        ChooseRole(*g.picker, 1, 1);
        EXPECT_TRUE(WaitFor([&] { return g.picker->Header()->WarningShown(1); }, "the warning of the chosen role"));
        Sizes sizes = Measure(g);
        EditBoolCellWithOne(g.mixed);
        Screenshot(screenshot);
        ShowDialogs("gallery_", screenshot.substr(screenshot.find('_')));
        for (const auto& [name, size] : sizes)
            std::cout << name << " " << size.first << " x " << size.second << "\n";
        return sizes;
    }

    // Data of the widgets: members, so they outlive the window the fixture deletes.
    ObsMixedTable points;
    ObsCheckList<double> factors;
    ObsFloatTable rows;
    ObsInterpFunc func;
    ObsInterpTable table;
    ObsInterpFunc2D family;
    ObsInt selected{0};
    ObsBool addAllowed{true};
    DisplayObject adjDisplay;
    DrawingController adjController{adjDisplay};
    ObsBool flag{true};
    ObsInt system{0};
    ObsList<bool> flags;
    ObsList<bool> moreFlags;
    ObsInt choice{0};
    FileRows fileRows;
    PickRoles roles;
    KTools::List<int> pickResult;
};

TEST_F(GalleryDisplay, NormalSize)
{
    std::filesystem::remove(kSizesFile);
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "false");
    const Sizes sizes = Run("gallery_normal.png");
    ASSERT_FALSE(KELFloatTable::DoubleSize());
    // Every size a real one: the doublesize run divides by them.
    for (const auto& [name, size] : sizes) {
        EXPECT_GT(size.first, 0) << name;
        EXPECT_GT(size.second, 0) << name;
    }
    std::ofstream out(kSizesFile);
    for (const auto& [name, size] : sizes) out << name << " " << size.first << " " << size.second << "\n";
    out.close();
    ASSERT_TRUE(out) << kSizesFile;
}

TEST_F(GalleryDisplay, DoubleSize)
{
    // Read from the normal run of this build (ctest runs it first): a gate that cannot run fails.
    Sizes normal;
    {
        std::ifstream in(kSizesFile);
        ASSERT_TRUE(in) << kSizesFile << " missing: run GalleryDisplay.NormalSize first";
        std::string name;
        for (int w, h; in >> name >> w >> h;) normal[name] = {w, h};
    }
    // Set before the first widget of the process is built: each class reads it once.
    KTools::Settings::Instance().WriteString("SETTINGS", "doublesize", "true");
    const Sizes doubled = Run("gallery_doublesize.png");
    ASSERT_TRUE(KELFloatTable::DoubleSize()) << "run this test in a process of its own";
    ASSERT_TRUE(KELSlider::DoubleSize());
    ASSERT_TRUE(KELRleIcon::DoubleSize());
    ASSERT_EQ(doubled.size(), normal.size());

    // Drawn by the kit at twice the size: exactly twice.
    for (const char* name : {"chk.cell", "growing.cell", "dataCells.cell", "funcTbl.cell", "scalarTbl.cell",
                             "interpTableTbl.cell", "familyTbl.cell", "slider.default", "picker.warningIcon"}) {
        ASSERT_EQ(normal.count(name), 1u) << name;
        EXPECT_EQ(doubled.at(name).first, 2 * normal.at(name).first) << name;
        EXPECT_EQ(doubled.at(name).second, 2 * normal.at(name).second) << name;
    }
    // The check mark's outline across; its lower rows lie under the box's first child when doubled
    // (the box reserves one line of the application's font for a title of 30 pixels).
    EXPECT_EQ(doubled.at("checkTitle.mark").first, 2 * normal.at("checkTitle.mark").first);
    // A circle's outline rasterized at two sizes: twice within a pixel.
    EXPECT_NEAR(doubled.at("radioTitle.mark").first, 2 * normal.at("radioTitle.mark").first, 1);
    EXPECT_NEAR(doubled.at("radioTitle.mark").second, 2 * normal.at("radioTitle.mark").second, 1);
    // Measured in a font of twice the point size: about twice (the font's own rounding).
    for (const char* name : {"text.default", "content.default"}) {
        EXPECT_NEAR(double(doubled.at(name).first) / normal.at(name).first, 2.0, 0.3) << name;
        EXPECT_NEAR(double(doubled.at(name).second) / normal.at(name).second, 2.0, 0.3) << name;
    }
    // Fixed by their callers or drawn in the application's font: the same in both runs.
    for (const char* name : {"adj.default", "swatch.default", "labelBox.default", "mixed.cell", "mixed.default",
                             "output.cell", "toggles.icon", "scrollToggles.icon", "radios.icon"}) {
        EXPECT_EQ(doubled.at(name), normal.at(name)) << name;
    }
}

}  // namespace
