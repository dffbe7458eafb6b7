// The one-dimensional function editor: its layout, the table and point list kept in step, the
// plot of the filled rows, and the points read from and saved to text files.
#include "gui/kit/tables/kel_interp_func.hpp"

#include <algorithm>
#include <cmath>
#include <exception>
#include <fstream>
#include <locale>
#include <string_view>

#include "gui/base/observed/scatter_points_file.hpp"
#include "gui/kit/dialogs/ask_file.hpp"
#include "gui/kit/controls/bound_controls.hpp"
#include "gui/kit/controls/kel_float_table.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"
#include "gui/kit/dialogs/ui_prompter.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/message_catalog.hpp"

using FX::FXString;
using KTools::String;
using KTools::Translate;
using Point = KTools::UPair<double>;

FXDEFMAP(KELInterpFunc) KELInterpFuncMap[] = {
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc::ID_READ_FILE, KELInterpFunc::onCmdReadFile),
    FXMAPFUNC(FX::SEL_COMMAND, KELInterpFunc::ID_SAVE_FILE, KELInterpFunc::onCmdSaveFile),
    FXMAPFUNC(FX::SEL_REPLACED, KELInterpFunc::ID_TABLE, KELInterpFunc::onTableReplaced),
};
FXIMPLEMENT(KELInterpFunc, FX::FXHorizontalFrame, KELInterpFuncMap, ARRAYNUMBER(KELInterpFuncMap))

namespace {

FXString Tr(const char* text) { return FXString(Translate(text)); }

// A cell's or a file's text as a number: atof's rule in the "C" locale. "nan" is no number a
// point can stand on (it cannot be ordered or inserted): it reads as 0, as other non-numbers do.
double Number(std::string_view text)
{
    const double value = KTools::AtofC(text);
    return std::isnan(value) ? 0.0 : value;
}
double Number(const FXString& text) { return Number(std::string_view(text.text(), text.length())); }
double Number(const String& text) { return Number(std::string_view(text.CStr(), text.Length())); }

FXString Printed(double value) { return FXString(String::Format("%g", value).CStr()); }

void PadTo(KTools::List<Point>& points, int count)
{
    while (points.Count() < count) points.Append(Point{0.0, 0.0});
}

}  // namespace

KELInterpFunc::KELInterpFunc() : numPoints(0) {}

KELInterpFunc::KELInterpFunc(FX::FXComposite* parent, const String& xLabelText, const String& yLabelText,
                             const String& legend, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                             FX::FXint h, FX::FXint padLeft, FX::FXint padRight, FX::FXint padTop,
                             FX::FXint padBottom, FX::FXint hSpacing, FX::FXint vSpacing)
    : FX::FXHorizontalFrame(parent, opts, x, y, w, h, padLeft, padRight, padTop, padBottom, hSpacing, vSpacing),
      xLabel(xLabelText),
      yLabel(yLabelText)
{
    enableGroup = std::make_unique<KELEnableNotGroupObs>(readOnly);

    auto* group = new FX::FXGroupBox(this, Tr("Curve Points"), FX::FXuint(FX::GROUPBOX_NORMAL) | FX::FRAME_RAISED | FX::FRAME_THICK,
                                     0, 0, 0, 0, 4, 4, 4, 4);
    auto* column = new FX::FXVerticalFrame(group, FX::FRAME_NONE, 0, 0, 0, 0, 0, 0, 0, 0, 4, 4);

    auto* countRow = new FX::FXHorizontalFrame(column, FX::LAYOUT_FILL_X);
    new FX::FXLabel(countRow, Tr("Number of points: "), nullptr, FX::LAYOUT_CENTER_Y, 0, 0, 0, 0, 2, 2, 2, 2);
    auto* field = new KELIntFieldObs(&numPoints, countRow, 5, nullptr, 0, FX::FXuint(FX::JUSTIFY_RIGHT) | FX::LAYOUT_CENTER_Y, 0,
                                     0, 0, 0, 2, 2, 2, 2);
    numberField = field;
    enableGroup->AddWidget(static_cast<FX::FXWindow*>(field));

    auto* tableFrame = new FX::FXVerticalFrame(column, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_CENTER_X, 0, 0,
                                               0, 0, 0, 0, 0, 0);
    table = new KELFloatTable(tableFrame, this, ID_TABLE,
                              FX::FXuint(FX::LAYOUT_FILL_Y) | FX::HSCROLLER_NEVER | FX::TABLE_NO_COLSELECT | FX::TABLE_NO_ROWSELECT,
                              0, 0, 0, 0, 2, 2, 2, 2);
    const int rows = numPoints.Get();
    table->setTableSize(rows, 2);
    table->setVisibleColumns(2);
    table->setColumnHeaderMode(0);
    table->setRowHeaderMode(0);
    SetTableTexts(rows);
    PadTo(points, rows);

    registrations.Add(numPoints, static_cast<IntObserver*>(this), -1);
    registrations.Add(readOnly, static_cast<BoolObserver*>(this), -1);

    auto* buttons = new FX::FXHorizontalFrame(column, FX::FXuint(FX::PACK_UNIFORM_WIDTH) | FX::LAYOUT_FILL_X);
    readButton = new FX::FXButton(buttons, Tr("Read from file"), nullptr, this, ID_READ_FILE,
                                  FX::FRAME_RAISED | FX::FRAME_THICK, 0, 0, 0, 0, 2, 2, 2, 2);
    saveButton = new FX::FXButton(buttons, Tr("Save to file"), nullptr, this, ID_SAVE_FILE,
                                  FX::FRAME_RAISED | FX::FRAME_THICK | FX::LAYOUT_RIGHT, 0, 0, 0, 0, 2, 2, 2, 2);
    new KELCheckButtonObs(&readOnly, column, Tr("Read only"));

    auto* plotFrame =
        new FX::FXHorizontalFrame(this, FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
    PlotSettings settings;
    settings.xTitle = xLabel;
    settings.yTitle = yLabel;
    settings.titleLines.Append(legend);
    if ((opts & 0x1) != 0) logAxes |= PlotFlag::kLogX;
    if ((opts & 0x2) != 0) logAxes |= PlotFlag::kLogY;
    settings.flags |= logAxes;
    KELMXYPlot::Curve curve;
    curve.points = points;
    plot = new KELMXYPlot(plotFrame, settings, curve, nullptr, 0,
                          FX::FRAME_SUNKEN | FX::FRAME_THICK | FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);
}

KELInterpFunc::~KELInterpFunc() = default;

void KELInterpFunc::SetTableTexts(int rows)
{
    table->setScrollStyle(kMaxVisibleRows < rows ? (FX::VSCROLLER_ALWAYS | FX::HSCROLLER_NEVER)
                                                 : (FX::VSCROLLER_NEVER | FX::HSCROLLER_NEVER));
    table->setColumnText(0, FXString(xLabel.CStr()));
    table->setColumnText(1, FXString(yLabel.CStr()));
    for (int c = 0; c < 2; ++c) table->setColumnJustify(c, FX::FXHeaderItem::CENTER_X | FX::FXHeaderItem::CENTER_Y);
    table->setVisibleRows(std::min(maxVisibleRows, rows));
    for (int r = 0; r < rows; ++r) {
        table->setRowText(r, FXString(String::Format("%d", r + 1).CStr()));
        table->setRowJustify(r, FX::FXHeaderItem::CENTER_X | FX::FXHeaderItem::CENTER_Y);
    }
}

void KELInterpFunc::TakePoints(const KTools::List<Point>& given)
{
    numPoints.Set(given.Count() <= 2 ? 2 : given.Count());  // resizes the table
    points = given;
    PadTo(points, numPoints.Get());
    FillTable();
    UpdatePlot();
}

void KELInterpFunc::SetFunction(const KTools::InterpFunc& function) { TakePoints(function.points); }

KTools::InterpFunc KELInterpFunc::GetFunction()
{
    ReadTable();
    KTools::InterpFunc function;
    function.logX = 0;
    function.logY = 0;
    function.mode = KTools::InterpFunc::kClampMode;
    for (int i = 0; i < numPoints.Get() && i < points.Count(); ++i) function.SetValue(points[i].first, points[i].second);
    return function;
}

void KELInterpFunc::Update(int, int)
{
    // A function needs two points; a smaller count typed into the field is taken as 2 (the
    // nested setting resizes the table).
    if (numPoints.Get() < 2) {
        numPoints.Set(2);
        return;
    }
    ResizeTable();
    ReadTable();
    UpdatePlot();
}

void KELInterpFunc::Update(bool value, int)
{
    const FX::FXColor colour = value ? FXRGB(240, 240, 240) : FXRGB(255, 255, 255);
    if (value) table->disable();
    else table->enable();
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c) table->setCellColor(r, c, colour);
}

bool KELInterpFunc::ReadTable()
{
    PadTo(points, numPoints.Get());
    filledRows = 0;
    bool ascending = true;
    const int rows = std::min(table->getNumRows(), points.Count());
    for (int i = 0; i < rows; ++i) {
        const FXString xText = table->getItemText(i, 0);
        const FXString yText = table->getItemText(i, 1);
        const double x = Number(xText);
        if (i > 0 && !xText.empty() && x < points[i - 1].first) ascending = false;
        points[i] = Point{x, Number(yText)};
        if (!xText.empty() || !yText.empty()) filledRows = i + 1;
    }
    return ascending;
}

void KELInterpFunc::FillTable()
{
    const int n = std::min(numPoints.Get(), table->getNumRows());
    for (int j = 0; j < n && j < points.Count(); ++j) {
        table->setItemText(j, 0, Printed(points[j].first));
        table->setItemText(j, 1, Printed(points[j].second));
    }
    filledRows = numPoints.Get();
}

void KELInterpFunc::UpdatePlot()
{
    if (filledRows == 0) return;
    if (plot->curves.Count() == 0) plot->curves.AppendDefault();
    KTools::List<Point>& shown = plot->curves[0].points;
    shown.Clear();
    for (int i = 0; i < filledRows && i < points.Count(); ++i) shown.Append(points[i]);
    // The plot makes an axis linear while it has nothing positive to show (the starting (0, 0)
    // points, an empty row); the axis asked for comes back with the next points.
    if ((plot->Settings().flags & logAxes) != logAxes) {
        PlotSettings settings = plot->Settings();
        settings.flags |= logAxes;
        plot->SetSettings(settings);
    }
    plot->ComputeLayout();
    plot->UpdateTransform();
    plot->update();
}

void KELInterpFunc::ResizeTable()
{
    const int n = numPoints.Get();
    savedTexts.Clear();
    for (int i = 0; i < table->getNumRows(); ++i)
        savedTexts.Append({String(table->getItemText(i, 0).text()), String(table->getItemText(i, 1).text())});
    while (savedTexts.Count() < n) savedTexts.AppendDefault();
    table->setTableSize(n, 2);
    SetTableTexts(n);
    for (int i = 0; i < n; ++i) {
        table->setItemText(i, 0, FXString(savedTexts[i].first.CStr()));
        table->setItemText(i, 1, FXString(savedTexts[i].second.CStr()));
    }
}

long KELInterpFunc::onTableReplaced(FX::FXObject*, FX::FXSelector, void*)
{
    if (!ReadTable()) {
        UiPrompter::Current().Message(MessageKind::Information, this, Translate("Data Will Be Reordered"),
                                      Tr("Distance values must be given in assending order.\nThe data will be "
                                         "reordered."),
                                      FX::MBOX_OK);
        KTools::List<Point> filled;
        KTools::List<int> rows;
        for (int i = 0; i < table->getNumRows(); ++i) {
            const FXString xText = table->getItemText(i, 0);
            const FXString yText = table->getItemText(i, 1);
            if (xText.empty() && yText.empty()) continue;
            filled.Append(Point{Number(xText), Number(yText)});
            rows.Append(i);
        }
        for (int i = 0; i + 1 < filled.Count(); ++i)
            for (int j = i + 1; j < filled.Count(); ++j)
                if (filled[i].first > filled[j].first) std::swap(filled[i], filled[j]);
        for (int k = 0; k < filled.Count(); ++k) {
            table->setItemText(rows[k], 0, Printed(filled[k].first));
            table->setItemText(rows[k], 1, Printed(filled[k].second));
        }
        ReadTable();
    }
    UpdatePlot();
    return 1;
}

long KELInterpFunc::onCmdReadFile(FX::FXObject*, FX::FXSelector, void*)
{
    std::ifstream in;
    String path;
    if (!AskOpenFile(this, String("txt"), String(Translate("Text")), in, path)) return 1;
    KTools::List<Point> read;
    bool readOk = true;
    try {
        // The first value of the first line tells the format: a comma in it means comma-separated.
        const std::unique_ptr<KTools::FileIterator> lines = ScatterFile::OpenLines(in, path);
        for (;;) {
            lines->NextLine();
            const int values = lines->NumValues();
            if (values == 0) break;  // the end: lines without values are passed over by the reader
            const double x = Number((*lines)[0]);
            const double y = values > 1 ? Number((*lines)[1]) : 0.0;
            read.Append(Point{x, y});
        }
        readOk = !in.bad();
    } catch (const std::exception&) {
        readOk = false;  // a line beyond any text line's length
    }
    if (!readOk) {
        // What was read may be cut short: the editor keeps what it shows.
        ShowOpenError(this, path, MessageKind::Warning);
        return 1;
    }
    if (read.Count() < 2) read.Append(Point{0.0, 0.0});
    TakePoints(read);
    readOnly.Set(true);
    return 1;
}

long KELInterpFunc::onCmdSaveFile(FX::FXObject*, FX::FXSelector, void*)
{
    std::ofstream out;
    String path;
    if (!AskSaveFile(this, String("txt"), String(Translate("Text")), out, path)) return 1;
    out.imbue(std::locale::classic());
    ReadTable();
    for (int i = 0; i < numPoints.Get() && i < points.Count(); ++i)
        out << points[i].first << ' ' << points[i].second << '\n';
    FinishWrite(this, out, path, MessageKind::Warning);
    return 1;
}
