// The scalar-list and curve-family editors: their menus, the accept with the save question, the
// edit-mode switch, and the text files they read and write.
#include "gui/kit/tables/kel_func_dialogs.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <exception>
#include <fstream>
#include <locale>
#include <string_view>

#include "gui/base/observed/scatter_points_file.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/dialogs/kel_message_box.hpp"
#include "gui/kit/tables/kel_obsg_funcs.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/file_iterator_csv.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXString;
using KTools::String;
using KTools::Translate;
using Point = KTools::UPair<double>;

// FOX numbers ID_LAST directly after ID_ACCEPT, so 61 here makes ID_LAST 62. The scalar editor's
// ID_OPEN is then 64, and the family editor's ids run from 63 for ID_SELECT_CURVE to 70 for
// ID_ADD_PARAMETER, with 64 left out. A toolkit with other ids stops the build here instead of
// silently shifting the commands.
static_assert(FX::FXDialogBox::ID_ACCEPT == 61, "the editors' command ids follow the dialog box's accept id");

// Handlers are found through this map and not by virtual calls. Without the ID_ACCEPT entry the
// base dialog would close without the save question.
FXDEFMAP(KELScalarFunc) KELScalarFuncMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT, KELScalarFunc::onCmdAccept),
    FXMAPFUNC(FX::SEL_COMMAND, KELScalarFunc::ID_OPEN, KELScalarFunc::onCmdOpen),
    FXMAPFUNC(FX::SEL_COMMAND, KELScalarFunc::ID_SAVE, KELScalarFunc::onCmdSave),
    FXMAPFUNC(FX::SEL_COMMAND, KELScalarFunc::ID_SAVE_AS, KELScalarFunc::onCmdSaveAs),
    FXMAPFUNC(FX::SEL_COMMAND, KELScalarFunc::ID_TOGGLE_EDIT, KELScalarFunc::onCmdToggleEdit),
};
FXIMPLEMENT(KELScalarFunc, KELMenuedDialog, KELScalarFuncMap, ARRAYNUMBER(KELScalarFuncMap))

FXDEFMAP(KELInterpFunc2D) KELInterpFunc2DMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, FX::FXDialogBox::ID_ACCEPT, KELInterpFunc2D::onCmdAccept),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_SELECT_CURVE, KELInterpFunc2D::onCmdSelectCurve),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_OPEN_CSV, KELInterpFunc2D::onCmdOpenCsv),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_OPEN_TABLE, KELInterpFunc2D::onCmdOpenTable),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_SAVE, KELInterpFunc2D::onCmdSave),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_SAVE_AS, KELInterpFunc2D::onCmdSaveAs),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_TOGGLE_EDIT, KELInterpFunc2D::onCmdToggleEdit),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2D::ID_ADD_PARAMETER, KELInterpFunc2D::onCmdAddParameter),
};
FXIMPLEMENT(KELInterpFunc2D, KELMenuedDialog, KELInterpFunc2DMap, ARRAYNUMBER(KELInterpFunc2DMap))

FXDEFMAP(KELInterpFunc2DView) KELInterpFunc2DViewMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc2DView::ID_SELECT_CURVE, KELInterpFunc2DView::onCmdSelectCurve),
};
FXIMPLEMENT(KELInterpFunc2DView, FX::FXHorizontalFrame, KELInterpFunc2DViewMap, ARRAYNUMBER(KELInterpFunc2DViewMap))

namespace {

// SetTableLook uses these two colours to show whether a table takes input.
const FX::FXColor kReadOnlyBack = FXRGB(240, 240, 240);
const FX::FXColor kEditBack = FXRGB(255, 255, 255);

FXString Tr(const char* text) { return FXString(Translate(text)); }

double Number(const String& text) { return KTools::AtofC(std::string_view(text.CStr(), text.Length())); }

// The shortest text that reads back as the same double.
void PutNumber(std::ostream& out, double value)
{
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so 32 is enough and the result needs no error check. to_chars writes no terminating null,
    // which is why the length is passed on below. It also ignores locales, so 0.1 is written as
    // 0.1 everywhere.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.write(buffer, result.ptr - buffer);
}

// Empties an existing file as soon as it is opened. Binary mode keeps each line end a single
// newline character on Windows too. The failure is reported here, so a caller only has to skip the
// write when it gets false.
bool OpenNamed(FX::FXWindow* owner, std::ofstream& out, const String& path)
{
    out.open(path.CStr(), std::ios::binary | std::ios::trunc);
    if (out.is_open()) return true;
    ShowWriteError(owner, path);
    return false;
}

// OpenLines decides which reader suits the file; the type of the reader it returned tells which of
// the two layouts to expect.
bool IsCsv(const KTools::FileIterator& lines) { return dynamic_cast<const KTools::FileIteratorCsv*>(&lines) != nullptr; }

void SetTableLook(KELFloatTable* table, bool readOnly, int columns)
{
    // Editors made by the toolkit's factory have no table, yet their toggle command can still be
    // called.
    if (!table) return;
    const FX::FXColor back = readOnly ? kReadOnlyBack : kEditBack;
    if (readOnly) table->disable();
    else table->enable();
    table->setBackColor(back);
    // Colours are kept by even or odd row and column, so two columns cover any wider table. With
    // one column only (0, 0) and (1, 0) are set, with two or more all four.
    for (int parity = 0; parity < columns && parity < 2; ++parity) {
        table->setCellColor(0, parity, back);
        table->setCellColor(1, parity, back);
    }
}

// Thrown and caught within onCmdOpenCsv when the file's layout or its reading is not acceptable.
struct FormatError : KTools::TextError {};

}  // namespace

// Curves stand side by side, two fields each. With the names p, x and y, a curve at 1 through (0,
// 5) and (1, 6) and a curve at 2 through (0, 7) give the lines "p,1,p,2", "x,y,x,y", "0,5,0,7" and
// "1,6,,". The names are written as they are, without quoting, so a comma in a name would add a
// field. A family without curves gives two empty lines.
void WriteFamilyCsv(std::ostream& out, const ObsInterpFunc2D& family, const String& parameterName,
                    const String& xName, const String& yName)
{
    // The parameters are read by the same index as the curves, so both lists must have the same
    // length.
    const int curves = family.curves.Count();
    for (int k = 0; k < curves; ++k) {
        if (k > 0) out << ',';
        out << parameterName.CStr() << ',';
        PutNumber(out, family.parameters[k]);
    }
    out << '\n';
    for (int k = 0; k < curves; ++k) {
        if (k > 0) out << ',';
        out << xName.CStr() << ',' << yName.CStr();
    }
    out << '\n';
    // The longest curve sets the number of point lines; shorter ones are filled up with empty
    // pairs.
    int longest = 0;
    for (int k = 0; k < curves; ++k) longest = std::max(longest, family.curves[k].points.Count());
    for (int i = 0; i < longest; ++i) {
        for (int k = 0; k < curves; ++k) {
            if (k > 0) out << ',';
            const auto& points = family.curves[k].points;
            if (i < points.Count()) {
                PutNumber(out, points[i].first);
                out << ',';
                PutNumber(out, points[i].second);
            } else {
                // One comma makes two empty fields. This keeps each line as wide as the first one,
                // which onCmdOpenCsv insists on.
                out << ',';
            }
        }
        out << '\n';
    }
}

// ---- KELScalarFunc -------------------------------------------------------------------------------

namespace {
// The empty entry ends the list; values left out of an entry are zero.
const KELMenuedMixin::MenuItem kScalarFileMenu[] = {
    {"&Open...", "Ctl-O", "Read the values from a text file", KELScalarFunc::ID_OPEN},
    {"&Save", "Ctl-S", "Save the values", KELScalarFunc::ID_SAVE},
    {"Save &As...", "", "Save the values to a new file", KELScalarFunc::ID_SAVE_AS},
    {},
};
const KELMenuedMixin::MenuItem kScalarEditMenu[] = {
    {"&Edit Values", "Ctl-E", "Switch between viewing and editing", KELScalarFunc::ID_TOGGLE_EDIT},
    {},
};
const KELMenuedMixin::MenuList kScalarMenus[] = {{"&File", kScalarFileMenu}, {"&Edit", kScalarEditMenu}, {}};
}  // namespace

KELScalarFunc::KELScalarFunc(FX::FXWindow* owner, const FXString& title, const String& columnTitle)
    : KELMenuedDialog(owner, kScalarMenus, title, FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE)
{
    // Built without data, since the function to show is only known once Attach is called.
    boundTable = new KELObsgScalarTbl(innerFrame, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 220, 260);
    boundTable->setVisibleColumns(1);
    table = boundTable;
    // Kept until Attach, which passes the title on together with the data.
    columnTitleForTable_ = columnTitle;
    // Matches the initial value of editable, which is false. The two must agree, because the
    // toggle derives the next look from that flag.
    SetTableLook(table, true, 1);
}

KELScalarFunc::~KELScalarFunc()
{
    // The function outlives the dialog, so the monitor must leave its observers before the
    // unique_ptr frees it.
    if (data && monitor) data->RemoveObserver(monitor.get());
}

void KELScalarFunc::Attach(ObsInterpFunc* function)
{
    // Must come before the monitor is replaced below: the assignment deletes the old one, and the
    // previous function would go on notifying a deleted object.
    if (data && monitor) data->RemoveObserver(monitor.get());
    data = function;
    // A new monitor starts with changed as false, so changes made before this call do not lead to
    // a save question.
    monitor = std::make_unique<FuncChangeMonitor>();
    if (!data) return;
    data->AddObserver(monitor.get());
    if (boundTable) boundTable->Attach(data, columnTitleForTable_);
}

long KELScalarFunc::onCmdAccept(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    if (monitor && monitor->changed) {
        const FX::FXuint answer =
            UiPrompter::Current().Message(MessageKind::Question, this, Translate("Save File"),
                                          Tr("Save data to a file before closing?"), FX::MBOX_YES_NO);
        // Only a clicked No goes on without the file dialog; whatever else the prompter returns
        // counts as wanting to save.
        if (answer != KELMessageBox::ID_CLICKED_NO) onCmdSaveAs(nullptr, 0, nullptr);
    }
    return FX::FXDialogBox::onCmdAccept(sender, sel, ptr);
}

long KELScalarFunc::onCmdOpen(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("txt"), String(Translate("Text")), in, path)) return 1;
    // The values are collected first and the data is touched only after the whole file was read,
    // so a failed read changes nothing.
    KTools::List<double> values;
    bool readOk = true;
    try {
        std::unique_ptr<KTools::FileIterator> lines = ScatterFile::OpenLines(in, path);
        for (;;) {
            lines->NextLine();
            const int n = lines->NumValues();
            if (n == 0) break;  // the end: lines without values are passed over by the reader
            // A line with one value gives that value; a line with two gives the second, so a file
            // of index and value pairs works too. Thus "4" gives 4 and "3 7.5" gives 7.5, while a
            // line of three or more values counts as 0.
            values.Append(n == 1 ? Number((*lines)[0]) : n == 2 ? Number((*lines)[1]) : 0.0);
        }
        // A failed read can look like the end of the file to the loop above, so the stream itself
        // is asked.
        readOk = !in.bad();
    } catch (const std::exception&) {
        readOk = false;
    }
    if (!readOk) {
        // What was read may be cut short: the list keeps what it holds.
        ShowOpenError(this, path);
        return 1;
    }
    data->NotifyBeginUpdate();
    data->function.points.Clear();
    // The position in the list serves as the x value: 5 and 7 become the points (0, 5) and (1, 7).
    for (int k = 0; k < values.Count(); ++k) data->AddPoint(Point{double(k), values[k]});
    // The table has one row more than there are values, so 10 values need 11 rows. It is resized
    // only when that differs.
    if (table && table->getNumColumns() == 1 && table->getNumRows() != values.Count() + 1)
        table->setTableSize(values.Count() + 1, 1);
    data->NotifyEndUpdate();
    // Comes after the points were added, because the monitor notes every added point and, unlike
    // the mark of the float table dialog, takes no notice of updates.
    if (monitor) monitor->changed = false;
    // Called only while editing is on, since the handler flips the state.
    if (editable) onCmdToggleEdit(nullptr, 0, nullptr);
    return 1;
}

void KELScalarFunc::Write(std::ofstream& out, const String& path)
{
    out.imbue(std::locale::classic());
    // Only the values are written, one to a line; the x values are left out because onCmdOpen
    // numbers the lines anew from 0.
    for (int i = 0; i < data->function.points.Count(); ++i) out << data->function.points[i].second << '\n';
    FinishWrite(this, out, path);
}

long KELScalarFunc::onCmdSave(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    // Without a file name there is nothing to write to, so the user is asked for one.
    if (fileName.Length() == 0) return onCmdSaveAs(nullptr, 0, nullptr);
    std::ofstream out;
    if (OpenNamed(this, out, fileName)) Write(out, fileName);
    return 1;
}

long KELScalarFunc::onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    std::ofstream out;
    String path;
    if (AskSaveFile(this, String("txt"), String(Translate("Text")), out, path)) Write(out, path);
    return 1;
}

long KELScalarFunc::onCmdToggleEdit(FX::FXObject*, FX::FXSelector, void*)
{
    // The old state of editable is the new state of read-only: if editing was on, the table is now
    // disabled and greyed. The look must therefore be set before the flag is flipped.
    SetTableLook(table, editable, 1);
    editable = !editable;
    return 1;
}

// ---- KELInterpFunc2D -----------------------------------------------------------------------------

namespace {
const KELMenuedMixin::MenuItem kFamilyFileMenu[] = {
    {"&Open...", "Ctl-O", "Read the curves from a comma separated file", KELInterpFunc2D::ID_OPEN_CSV},
    {"Open &Table...", "", "Read the curves from a table of text", KELInterpFunc2D::ID_OPEN_TABLE},
    {KELMenuedMixin::kSeparator},
    {"&Save", "Ctl-S", "Save the curves", KELInterpFunc2D::ID_SAVE},
    {"Save &As...", "", "Save the curves to a new file", KELInterpFunc2D::ID_SAVE_AS},
    {},
};
const KELMenuedMixin::MenuItem kFamilyEditMenu[] = {
    {"&Edit Values", "Ctl-E", "Switch between viewing and editing", KELInterpFunc2D::ID_TOGGLE_EDIT},
    {},
};
const KELMenuedMixin::MenuList kFamilyMenus[] = {{"&File", kFamilyFileMenu}, {"&Edit", kFamilyEditMenu}, {}};
}  // namespace

// Puts the parameter list above the table on the left and the plot on the right. None of the three
// shows data until Attach hands them the family.
KELInterpFunc2D::KELInterpFunc2D(FX::FXWindow* owner, const FXString& title, const String& parameter,
                                 const String& x, const String& y)
    : KELMenuedDialog(owner, kFamilyMenus, title, FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE),
      parameterName(parameter),
      xName(x),
      yName(y)
{
    auto* row = new FX::FXHorizontalFrame(innerFrame, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    auto* left = new FX::FXVerticalFrame(row, FX::LAYOUT_FILL_Y);
    // The list has this dialog as its target; its message ends in onCmdAddParameter, which reads a
    // double through the message data.
    combo = new KELObsgInterpFunc2DCombo(left, 20, this, ID_ADD_PARAMETER);
    boundTable = new KELObsgInterpFunc2DTbl(left, nullptr, 0, FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0, 260, 260);
    boundTable->setVisibleColumns(2);
    table = boundTable;
    plot = new KELObsgInterpFunc2DPlot(row, nullptr, 0, FX::FXuint(FX::FRAME_NORMAL) | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, 0, 0,
                                       360, 300);
    // Read-only at first, in step with editable, which starts as false.
    SetTableLook(table, true, 2);
}

KELInterpFunc2D::~KELInterpFunc2D()
{
    if (data && monitor) data->RemoveObserver(monitor.get());
}

void KELInterpFunc2D::Attach(ObsInterpFunc2D* function)
{
    // As in the scalar editor, the old family must let go of the monitor before the monitor is
    // replaced.
    if (data && monitor) data->RemoveObserver(monitor.get());
    data = function;
    monitor = std::make_unique<FuncChangeMonitor>();
    if (!data) return;
    data->AddObserver(monitor.get());
    // The list, the table and the plot get the address of the same selectedCurve, so they share
    // one selection. The list also gets that of editable.
    if (combo) combo->Attach(data, &selectedCurve, &editable, parameterName);
    if (boundTable) boundTable->Attach(data, &selectedCurve, xName, yName, parameterName);
    if (plot) plot->Attach(data, &selectedCurve);
}

long KELInterpFunc2D::onCmdAccept(FX::FXObject* sender, FX::FXSelector sel, void* ptr)
{
    if (monitor && monitor->changed) {
        const FX::FXuint answer =
            UiPrompter::Current().Message(MessageKind::Question, this, Translate("Save File"),
                                          Tr("Save data to a file before closing?"), FX::MBOX_YES_NO);
        if (answer != KELMessageBox::ID_CLICKED_NO) onCmdSaveAs(nullptr, 0, nullptr);
    }
    return FX::FXDialogBox::onCmdAccept(sender, sel, ptr);
}

long KELInterpFunc2D::onCmdSelectCurve(FX::FXObject*, FX::FXSelector, void* ptr)
{
    // The message data is taken as a null-terminated curve name. Without it, or with a name not in
    // curveNames, the selection stays as it is; of equal names the first one wins.
    if (!ptr) return 1;
    const String name(static_cast<const char*>(ptr));
    for (int k = 0; k < curveNames.Count(); ++k) {
        if (curveNames[k] == name) {
            selectedCurve.Set(k);
            break;
        }
    }
    return 1;
}

void KELInterpFunc2D::MakeReadOnly()
{
    // The command handler flips the state, so calling it while already read-only would turn
    // editing on.
    if (editable.Get()) onCmdToggleEdit(nullptr, 0, nullptr);
}

long KELInterpFunc2D::onCmdOpenCsv(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("csv"), String(Translate("Comma separated")), in, path)) return 1;

    // The curves are built in a copy that tells the data's observers; the data changes only once
    // the whole file was read.
    ObsInterpFunc2D copy;
    copy = data->ToInterpFunc2D();
    // Set separately because what ToInterpFunc2D returns goes into an existing object, and the
    // range mode is taken over by hand on the way back as well.
    copy.rangeMode = data->rangeMode;
    copy.observers = data->observers;
    copy.NotifyAll();
    copy.BeginUpdate();
    copy.curves.Clear();
    copy.parameters.Clear();
    bool refused = false;
    try {
        std::unique_ptr<KTools::FileIterator> lines = ScatterFile::OpenLines(in, path);
        if (IsCsv(*lines)) {
            lines->NextLine();
            const int width = lines->NumValues();
            // Each curve takes two columns, so an odd number of fields cannot be a family.
            if (width % 2 != 0) throw FormatError{};
            // Keeps the parameters in the order of the file's columns, while the family orders its
            // own. Since SetValue is given the parameter's value and not an index, the columns may
            // come in any order. The line "p,1,p,2" has width 4, and its fields 1 and 3 give the
            // parameters 1 and 2.
            KTools::List<double> parameters;
            for (int k = 1; k < width; k += 2) {
                parameters.Append(Number((*lines)[k]));
                copy.AddCurve(parameters[-1]);
            }
            lines->NextLine();  // the names
            // The names themselves are not used, only their number is checked.
            if (lines->NumValues() != width) throw FormatError{};
            for (;;) {
                lines->NextLine();
                const int n = lines->NumValues();
                if (n == 0) break;
                if (n != width) throw FormatError{};
                // Pair k lies in the fields 2k and 2k + 1: with a width of 4, the first curve
                // reads fields 0 and 1, the second 2 and 3.
                for (int k = 0; 2 * k + 1 < width; ++k) {
                    // An empty x means that this curve has no point at this index, as
                    // WriteFamilyCsv writes for the shorter curves. From "1,6,," only the first
                    // curve gets a point.
                    if ((*lines)[2 * k].Length() == 0) continue;
                    copy.SetValue(Number((*lines)[2 * k]), parameters[k], Number((*lines)[2 * k + 1]));
                    copy.NotifyAll();
                }
            }
        } else {
            for (;;) {
                lines->NextLine();
                const int n = lines->NumValues();
                if (n == 0) break;
                // A file that is not comma separated holds a single curve, stored at the parameter
                // 0. The line "2 8" gives the point (2, 8); a missing y counts as 0, and fields
                // after the second are ignored.
                copy.SetValue(Number((*lines)[0]), 0.0, n > 1 ? Number((*lines)[1]) : 0.0);
                copy.NotifyAll();
            }
        }
        // A read error can end the loops above just as the end of the file does; the check keeps a
        // cut-off file from being accepted.
        if (in.bad()) throw FormatError{};
    } catch (const FormatError&) {
        refused = true;
    } catch (const std::exception&) {
        refused = true;  // a NaN coordinate, an over-long line or a failed read
    }
    if (refused) {
        UiPrompter::Current().Message(MessageKind::Error, this, Translate("File read Error"),
                                      Tr("This file does not appear to have the proper format"), FX::MBOX_OK);
        // The observers were shown the partial read: they are shown the unchanged data again and
        // released from the update.
        copy = data->ToInterpFunc2D();
        copy.NotifyAll();
        copy.EndUpdate();
        return 1;
    }
    data->BeginUpdate();
    *data = copy.ToInterpFunc2D();
    data->rangeMode = copy.rangeMode;
    data->NotifyAll();
    // Cleared after NotifyAll, because what that tells the observers can set the flag again.
    if (monitor) monitor->changed = false;
    data->EndUpdate();
    MakeReadOnly();
    return 1;
}

// The first line holds a heading, which is not used, and then one parameter per column. Each
// further line holds a y and then the x of every curve at that y. From "y 10 20" and "5 1 2" the
// curve at 10 gets the point (1, 5) and the curve at 20 the point (2, 5).
long KELInterpFunc2D::onCmdOpenTable(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("txt"), String(Translate("Text")), in, path)) return 1;
    data->BeginUpdate();
    data->curves.Clear();
    data->parameters.Clear();
    try {
        std::unique_ptr<KTools::FileIterator> lines = ScatterFile::OpenLines(in, path);
        lines->NextLine();
        KTools::List<double> parameters;
        for (int k = 1; k < lines->NumValues(); ++k) {
            parameters.Append(Number((*lines)[k]));
            data->AddCurve(parameters[-1]);
        }
        for (;;) {
            lines->NextLine();
            const int n = lines->NumValues();
            if (n == 0) break;
            const double y = Number((*lines)[0]);
            // Lines need not be as wide as the first: missing fields give no points, and fields
            // beyond the last parameter are dropped.
            for (int k = 1; k < n && k - 1 < parameters.Count(); ++k) {
                if ((*lines)[k].Length() == 0) continue;
                try {
                    data->SetValue(Number((*lines)[k]), parameters[k - 1], y);
                } catch (const KTools::InterpFunc::RangeException&) {
                    continue;  // a NaN has no place on a curve
                }
                data->NotifyAll();
            }
        }
    } catch (const std::exception&) {
        ShowOpenError(this, path);
    }
    if (monitor) monitor->changed = false;
    // Reached after a read error too, as the handler above does not throw again, so the update
    // begun earlier is ended in either case.
    data->EndUpdate();
    MakeReadOnly();
    return 1;
}

void KELInterpFunc2D::Write(std::ofstream& out, const String& path)
{
    out.imbue(std::locale::classic());
    // Writes the whole family and not just the selected curve, in the layout that onCmdOpenCsv
    // reads.
    WriteFamilyCsv(out, *data, parameterName, xName, yName);
    FinishWrite(this, out, path);
}

long KELInterpFunc2D::onCmdSave(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    if (fileName.Length() == 0) return onCmdSaveAs(nullptr, 0, nullptr);
    std::ofstream out;
    if (OpenNamed(this, out, fileName)) Write(out, fileName);
    return 1;
}

long KELInterpFunc2D::onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*)
{
    if (!data) return 1;
    std::ofstream out;
    String path;
    if (AskSaveFile(this, String("csv"), String(Translate("Comma separated")), out, path)) Write(out, path);
    return 1;
}

long KELInterpFunc2D::onCmdToggleEdit(FX::FXObject*, FX::FXSelector, void*)
{
    // The value before the flip is the new read-only state, so this line has to come before Set.
    SetTableLook(table, editable.Get(), 2);
    editable.Set(!editable.Get());
    return 1;
}

long KELInterpFunc2D::onCmdAddParameter(FX::FXObject*, FX::FXSelector, void* ptr)
{
    if (!data || !ptr) return 1;
    const double value = *static_cast<const double*>(ptr);
    if (std::isnan(value)) return 1;  // no place among the ordered parameters
    data->AddCurve(value);
    data->NotifyAll();
    // The new curve goes to its place among the ordered parameters, so its index has to be looked
    // up: adding 2 to 1 and 3 selects index 1. Comparing doubles for equality works here because
    // the same value was just handed to AddCurve.
    for (int k = 0; k < data->parameters.Count(); ++k) {
        if (data->parameters[k] == value) {
            selectedCurve.Set(k);
            break;
        }
    }
    return 1;
}

// ---- KELInterpFunc2DView -------------------------------------------------------------------------

long KELInterpFunc2DView::onCmdSelectCurve(FX::FXObject*, FX::FXSelector, void* ptr)
{
    // Same lookup as in the family editor, but on the names and selection of this frame: no name
    // or an unknown one changes nothing, and the first match is taken.
    if (!ptr) return 1;
    const String name(static_cast<const char*>(ptr));
    for (int k = 0; k < curveNames.Count(); ++k) {
        if (curveNames[k] == name) {
            selectedCurve.Set(k);
            break;
        }
    }
    return 1;
}
