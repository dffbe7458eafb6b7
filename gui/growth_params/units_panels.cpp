/*
 * Turns a packed units code into radio buttons and back, and shows such a code as one line of text
 * with a warning. UnitsChooser binds its buttons to observed ints; SetUnitFlags spreads a code
 * over them and GetUnitFlags packs them again, with the bit rules left to UnitsCodes. The pages
 * wrap one or two choosers, and Build has to run before a chooser has widgets. UnitsDisplay
 * observes a code owned elsewhere, runs UnitsPanel in a modal dialog and writes the result back on
 * acceptance. Because that code may be destroyed first, the display checks a lifetime token before
 * touching it.
 */
#include "gui/growth_params/units_panels.hpp"

#include <cstddef>
#include <vector>

#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_form.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/message_catalog.hpp"

using KTools::Translate;

// The pages pass no message map of their own (null, 0), so their messages are handled by
// KELDialogPanel.
FXIMPLEMENT(UnitsPanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(UnitsConvPanel, KELDialogPanel, nullptr, 0)
FXIMPLEMENT(UnitsFixedConvPanel, KELDialogPanel, nullptr, 0)

// clang-format off
FXDEFMAP(UnitsDisplay) UnitsDisplayMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, UnitsDisplay::ID_CHANGE, UnitsDisplay::onCmdChange),
};
// clang-format on
FXIMPLEMENT(UnitsDisplay, FX::FXHorizontalFrame, UnitsDisplayMap, ARRAYNUMBER(UnitsDisplayMap))

namespace {

// The warning triangle, 17 by 16 pixels: '.' transparent, '#' the dark rim and the mark, 'y'
// the yellow face.
constexpr int kWarningWidth = 17;
constexpr int kWarningHeight = 16;
// The encoder reads 17 characters from each row without checking, so a shorter string would be
// read past its end. A missing row would leave a null pointer in the array, while an extra one
// does not compile.
constexpr const char* kWarningRows[kWarningHeight] = {
    "........#........",
    "........#........",
    ".......#y#.......",
    ".......#y#.......",
    "......#yyy#......",
    "......#y#y#......",
    ".....#yy#yy#.....",
    "....#yyy#yyy#....",
    "....#yyy#yyy#....",
    "...#yyyy#yyyy#...",
    "...#yyyyyyyyy#...",
    "..#yyyyyyyyyyy#..",
    "..#yyyyy#yyyyy#..",
    ".#yyyyyy#yyyyyy#.",
    ".#yyyyyyyyyyyyy#.",
    "#################",
};

// The triangle as run-length data for KELRleIcon: one unused byte, width, height, then runs
// of (count, red, green, blue, alpha), row by row.
const std::vector<unsigned char>& WarningPicture()
{
    // Built on the first call and kept until the program ends, so the returned reference and its
    // data() pointer stay valid for the icons made from them.
    static const std::vector<unsigned char> data = [] {
        // The sizes are constants, so a width or height above 255 is rejected by the compiler as a
        // narrowing conversion instead of being cut to a byte.
        std::vector<unsigned char> out = {0, kWarningWidth, kWarningHeight};
        auto colour = [](char c) -> std::vector<unsigned char> {
            if (c == '#') return {40, 40, 0, 255};
            if (c == 'y') return {255, 214, 0, 255};
            return {192, 192, 192, 0};  // the icon's transparent colour, no alpha
        };
        // No picture character equals 0, so the first pixel starts a new run; the flush this
        // triggers finds count 0 and writes nothing.
        char current = 0;
        int count = 0;
        auto flush = [&] {
            if (count == 0) return;
            out.push_back(static_cast<unsigned char>(count));
            for (unsigned char b : colour(current)) out.push_back(b);
            count = 0;
        };
        for (const char* row : kWarningRows) {
            for (int x = 0; x < kWarningWidth; ++x) {
                // A run also ends at 255, the largest count a byte can hold. Runs carry on over
                // row ends: row 0 gives 8 clear pixels and 1 dark one, then its last 8 clear
                // pixels join the first 8 of row 1 in a run of 16.
                if (row[x] != current || count == 255) {
                    flush();
                    current = row[x];
                }
                ++count;
            }
        }
        // The loop writes a run when the next one begins, so the last run, the 17 dark pixels of
        // the base, needs this call.
        flush();
        return out;
    }();
    return data;
}

// One radio button of a unit line. `choice` is the number its observed int takes, with 0 for
// "other"; `translate` is false for unit symbols such as "MPa", which are shown as they stand.
struct GridCell {
    const char* text;  // null: an empty cell
    int choice;
    bool translate;
};

// One line of a unit grid: a caption, then the radio buttons of `value`, all switched by `group`.
void UnitLine(KELForm* form, KELEnableGroupObs* group, int row, const char* caption, ObsInt* value,
              const GridCell (&cells)[3])
{
    group->AddWidget(PlaceInCell(form, new FX::FXLabel(form, Translate(caption)), 0, row));
    for (int i = 0; i < 3; ++i) {
        // Skipping a cell still uses up its column: "inch" goes to column 1 and "other" to column
        // 3, so "other" lines up with the stress row, which has three buttons.
        if (cells[i].text == nullptr) continue;
        const FX::FXString text = cells[i].translate ? FX::FXString(Translate(cells[i].text)) : FX::FXString(cells[i].text);
        group->AddWidget(PlaceInCell(form, new KELRadioButtonObs(value, cells[i].choice, form, text), i + 1, row));
    }
}

// A row of the system: the 30-pixel indent, then the grid.
KELForm* IndentedGrid(FX::FXComposite* parent)
{
    auto* row = new FX::FXHorizontalFrame(parent, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);
    new FX::FXFrame(row, FX::LAYOUT_FIX_WIDTH, 0, 0, 30, 0, 0, 0, 0, 0);
    return new KELForm(row);
}

// A one-line grid of radio buttons of `value` (every text translated).
void ChoiceLine(FX::FXComposite* parent, ObsInt* value, std::initializer_list<std::pair<const char*, int>> choices)
{
    // Buttons appear in list order, whatever their numbers: the time line ends with "other", whose
    // choice is 0.
    auto* form = new KELForm(parent);
    int column = 0;
    for (const auto& [text, choice] : choices) {
        PlaceInCell(form, new KELRadioButtonObs(value, choice, form, Translate(text)), column++, 0);
    }
}

}  // namespace

const std::vector<unsigned char>& MissingSettingPicture() { return WarningPicture(); }

// ---- UnitsChooser

void UnitsChooser::Build(FX::FXComposite* parent, const FX::FXString& title)
{
    // A second build would leave the first widgets without their enable groups.
    KEL_ASSERT(groupBox == nullptr);
    // Made before the grids because UnitLine adds its widgets to them. The SI group is open while
    // system is 0 and the US group while it is 1, so one grid is open at a time; Apply at the end
    // of Build sets this for the finished grids.
    siGroup = std::make_unique<KELEnableGroupObs>(system, 0, 0);
    usGroup = std::make_unique<KELEnableGroupObs>(system, 1, 1);

    groupBox = new FX::FXGroupBox(parent, Translate(title.text()),
                                  FX::FXuint(FX::GROUPBOX_TITLE_LEFT) | FX::FRAME_GROOVE | FX::LAYOUT_FILL_X, 0, 0, 0,
                                  0, 4, 4, 4, 4);
    auto* systems = new FX::FXVerticalFrame(groupBox, FX::LAYOUT_FILL_X, 0, 0, 0, 0, 0, 0, 0, 0);

    // The two system buttons stay outside both groups; inside one, they would be disabled along
    // with its grid and the user could not switch back.
    new KELRadioButtonObs(&system, 0, systems, Translate("SI units"));
    KELForm* si = IndentedGrid(systems);
    UnitLine(si, siGroup.get(), 0, "Length:", &siLength, {{"mm", 1, false}, {"m", 2, false}, {"other", 0, true}});
    UnitLine(si, siGroup.get(), 1, "Stress:", &siStress, {{"MPa", 1, false}, {"Pa", 2, false}, {"other", 0, true}});
    UnitLine(si, siGroup.get(), 2, "Temperature:", &siTemperature,
             {{"C", 1, false}, {"K", 2, false}, {"other", 0, true}});

    new KELRadioButtonObs(&system, 1, systems, Translate("US customary units"));
    KELForm* us = IndentedGrid(systems);
    UnitLine(us, usGroup.get(), 0, "Length:", &usLength, {{"inch", 1, false}, {nullptr, 0, false}, {"other", 0, true}});
    UnitLine(us, usGroup.get(), 1, "Stress:", &usStress, {{"psi", 1, false}, {"ksi", 2, false}, {"other", 0, true}});
    UnitLine(us, usGroup.get(), 2, "Temperature:", &usTemperature,
             {{"F", 1, false}, {nullptr, 0, false}, {"other", 0, true}});

    // Time is always open, whichever system is chosen.
    new FX::FXLabel(groupBox, Translate("Units of time:"));
    ChoiceLine(groupBox, &time, {{"sec", 1}, {"min", 2}, {"hour", 3}, {"day", 4}, {"year", 5}, {"other", 0}});

    if (showPasses) {
        new FX::FXLabel(groupBox, Translate("Label for passes through load schedule:"));
        ChoiceLine(groupBox, &passes, {{"passes", 0}, {"missions", 1}, {"flights", 2}, {"duty cycles", 3}});
    }

    // The groups take their first state from the current system.
    siGroup->Apply(siGroup->AllConditions());
    usGroup->Apply(usGroup->AllConditions());
}

// Copies the choices of both systems, including the closed one. Switching system clears nothing,
// so the earlier choices are there again when the user switches back.
UnitsCodes::Choices UnitsChooser::Choices() const
{
    UnitsCodes::Choices c;
    c.system = system.Get();
    c.siLength = siLength.Get();
    c.siStress = siStress.Get();
    c.siTemperature = siTemperature.Get();
    c.usLength = usLength.Get();
    c.usStress = usStress.Get();
    c.usTemperature = usTemperature.Get();
    c.time = time.Get();
    c.passes = passes.Get();
    return c;
}

// For example, system 1 with usLength 1 (inch), usStress 2 (ksi), usTemperature 1 (F) and time 3
// (hour) gives 0x3121.
int UnitsChooser::GetUnitFlags() const { return UnitsCodes::Compose(Choices(), showPasses); }

// Setting a code and reading it back need not give the same code: 0x6232 has a time the chooser
// replaces by sec, so it returns as 0x1232. The values are set one after another, so an observer
// told early sees a mixture of old and new choices.
void UnitsChooser::SetUnitFlags(int code)
{
    const UnitsCodes::Choices c = UnitsCodes::Decompose(code, showPasses);
    system.Set(c.system);
    siLength.Set(c.siLength);
    siStress.Set(c.siStress);
    siTemperature.Set(c.siTemperature);
    usLength.Set(c.usLength);
    usStress.Set(c.usStress);
    usTemperature.Set(c.usTemperature);
    time.Set(c.time);
    // Without the passes line the stored choice is left as it was.
    if (showPasses) passes.Set(c.passes);
}

// ---- The pages

UnitsPanel::UnitsPanel(FX::FXComposite* parent, KELDataMixin* pageData, const FX::FXString& title)
    : KELDialogPanel(parent, pageData)
{
    units.Build(this, title);
}

UnitsConvPanel::UnitsConvPanel(FX::FXComposite* parent, KELDataMixin* pageData, const FX::FXString& /*title*/)
    : KELDialogPanel(parent, pageData)
{
    // Creation order decides the layout: the FE model box comes first and stands to the left of
    // the display box.
    feUnits.Build(this, "Units used in FEM model");
    displayUnits.Build(this, "Units used for display");
}

void UnitsConvPanel::SetUnitFlags(int feCode, int displayCode)
{
    feUnits.SetUnitFlags(feCode);
    displayUnits.SetUnitFlags(displayCode);
}

void UnitsConvPanel::GetUnitFlags(int& feCode, int& displayCode) const
{
    feCode = feUnits.GetUnitFlags();
    displayCode = displayUnits.GetUnitFlags();
}

// Everything is created in `parent`, not in the page, so these widgets are siblings of the page
// and the parent window deletes them.
UnitsFixedConvPanel::UnitsFixedConvPanel(FX::FXComposite* parent, KELDataMixin* pageData, int feCode, int displayCode)
    : KELDialogPanel(parent, pageData)
{
    auto* box = new FX::FXGroupBox(parent, Translate("Units used in FEM model (readonly)"),
                                   FX::FXuint(FX::GROUPBOX_TITLE_LEFT) | FX::FRAME_GROOVE | FX::LAYOUT_FILL_X);
    // With four fixed columns FOX fills the matrix row by row, so the order of creation matters:
    // length and stress share the first row, temperature and time the second, each caption
    // directly before its word.
    auto* matrix = new FX::FXMatrix(box, 4, FX::MATRIX_BY_COLUMNS);
    // Captions and unit words as they stand; only "unset " and "other " are translated.
    new FX::FXLabel(matrix, "Length:");
    // The words are taken from feCode once, at construction; 0x3121 shows "in ", "ksi ", "F " and
    // "hour".
    fixedWords[0] = new FX::FXLabel(matrix, UnitsCodes::LengthWord(feCode).CStr());
    new FX::FXLabel(matrix, "Stress:");
    fixedWords[1] = new FX::FXLabel(matrix, UnitsCodes::StressWord(feCode).CStr());
    new FX::FXLabel(matrix, "Temperature:");
    fixedWords[2] = new FX::FXLabel(matrix, UnitsCodes::TemperatureWord(feCode).CStr());
    new FX::FXLabel(matrix, "Time:");
    fixedWords[3] = new FX::FXLabel(matrix, UnitsCodes::TimeWord(feCode).CStr());

    displayUnits.Build(parent, "Units used for display");
    displayUnits.SetUnitFlags(displayCode);
}

// ---- UnitsDisplay

UnitsDisplay::UnitsDisplay(ObsUnits* observed, const FX::FXString& caption, FX::FXComposite* parent, FX::FXuint opts,
                           FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint hs, FX::FXint vs)
    : FX::FXHorizontalFrame(parent, (opts & ~UNITSDISPLAY_NO_WARNING) | FX::LAYOUT_FILL_X, x, y, w, h, 0, 0, 0, 0, hs,
                            vs),
      units(observed)
{
    if (units != nullptr) {
        // The weak token expires with the observed code, which lets the destructor and Code() tell
        // whether `units` still points to something. A null `units` is allowed and shows as code
        // 0.
        units->AddObserver(this, -1);
        unitsAlive_ = units->LifetimeToken();
    }
    // FOX places right-aligned children from the edge inwards in creation order, so the button is
    // outermost and the warning sits to its left. The text field comes last and fills what
    // remains.
    changeButton = new FX::FXButton(this, Translate("Change"), nullptr, this, ID_CHANGE,
                                    FX::FXuint(FX::BUTTON_NORMAL) | FX::FRAME_RAISED | FX::FRAME_THICK |
                                        FX::LAYOUT_RIGHT,
                                    0, 0, 0, 0, 12, 12, 2, 2);
    // The flag is this class's own bit in the FOX option word, so it is tested here and masked out
    // before the options reach the base class.
    if ((opts & UNITSDISPLAY_NO_WARNING) == 0) {
        const std::vector<unsigned char>& picture = WarningPicture();
        warningIcon = new KELRleIcon(getApp(), picture.data(), picture.size());
        warningLabel = new FX::FXLabel(this, "", warningIcon, FX::FXuint(FX::LAYOUT_RIGHT) | FX::LAYOUT_CENTER_Y);
    }
    if (!caption.empty()) new FX::FXLabel(this, caption, nullptr, FX::FXuint(FX::LAYOUT_LEFT) | FX::LAYOUT_CENTER_Y);
    text = new FX::FXTextField(this, 40, nullptr, 0,
                               FX::FXuint(FX::TEXTFIELD_READONLY) | FX::FRAME_SUNKEN | FX::FRAME_THICK |
                                   FX::LAYOUT_FILL_X | FX::LAYOUT_CENTER_Y);
    text->disable();
    // Sets the text alone; the warning gets its first state in create().
    Refresh();
}

UnitsDisplay::~UnitsDisplay()
{
    // Removing the observer from a code that is already gone would use freed memory, hence the
    // token test.
    if (units != nullptr && !unitsAlive_.expired()) units->RemoveObserver(this);
    // A FOX label does not own its icon. With UNITSDISPLAY_NO_WARNING the pointer is null and the
    // delete does nothing.
    delete warningIcon;
}

void UnitsDisplay::create()
{
    FX::FXHorizontalFrame::create();
    UpdateWarning();
}

void UnitsDisplay::Update(int, int, int)
{
    // The arguments are ignored and the code is read again through Code(), so the observed value
    // must be stored before its observers are told.
    Refresh();
    UpdateWarning();
}

// A missing code reads as 0, which shows as unset in each field and counts as incomplete.
int UnitsDisplay::Code() const { return units != nullptr && !unitsAlive_.expired() ? units->Get() : 0; }

void UnitsDisplay::Refresh()
{
    // A display made by the toolkit's default constructor has no text field.
    if (text == nullptr) return;
    text->setText(UnitsCodes::DisplayText(Code()).CStr(), false);
}

void UnitsDisplay::UpdateWarning()
{
    if (warningLabel == nullptr) return;
    if (UnitsComplete()) warningLabel->hide();
    else warningLabel->show();
    // Showing or hiding the label does not by itself move its neighbours; a new layout gives its
    // space to the text field or takes it back.
    recalc();
}

bool UnitsDisplay::UnitsComplete() const { return UnitsCodes::Complete(Code()); }

long UnitsDisplay::onCmdChange(FX::FXObject*, FX::FXSelector, void*)
{
    KELDialogBox dialog(this, Translate("Units"), FX::DECOR_TITLE, 0, 0, 0, 0, 10, 10, 10, 10, 10, 10);
    auto* page = new UnitsPanel(dialog.container, &dialog, "Set Units:");
    // An unset code starts the dialog at 0x1232 (m, MPa, C, sec), so accepting at once yields a
    // complete code.
    page->units.SetUnitFlags(UnitsCodes::DialogStartCode(Code()));
    dialogPage = page;
    const bool accepted = dialog.execute(FX::PLACEMENT_CURSOR) != 0;
    // The page goes with the dialog at the end of this function, so the pointer is cleared as soon
    // as the modal loop returns.
    dialogPage = nullptr;
    // Events keep running while the dialog is open and the observed code may be destroyed
    // meanwhile, so it is tested again here. Accepting 0x21232 unchanged stores 0x1232.
    if (accepted && units != nullptr && !unitsAlive_.expired()) {
        // The chooser has no passes label: the observed code's passes field becomes 0.
        units->Set(page->units.GetUnitFlags());
        Refresh();
        UpdateWarning();
    }
    return 1;
}
