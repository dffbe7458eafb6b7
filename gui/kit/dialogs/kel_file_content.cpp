/*
 * Shows the rows of a text file in columns and, in a second view, puts a list box above each
 * column to give it a role. Both scroll views keep only the address of the caller's rows and
 * measure once the font exists, either when rows are set or in create(). Apply fills the box's
 * positions, n + 1 edges for n columns, which drawing, header boxes and fixed sizes share. During
 * layout PlaceBars turns the content sizes into scroll bars, viewport and offsets. A pick goes to
 * onCmdPick, which keeps the column-to-role and role-to-columns lists in step.
 */
#include "gui/kit/dialogs/kel_file_content.hpp"

#include <algorithm>
#include <cstring>

#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/io/settings.hpp"

using namespace FX;

namespace {

// Index -1 is the last element. An empty list gives 0, so the callers' `Last(...) + 1` is a width
// of 1 before anything is measured.
int Last(const KTools::List<int>& list) { return list.Count() > 0 ? list[-1] : 0; }

int TextWidth(FXFont* font, const KTools::String& text)
{
    return text.Length() > 0 ? font->getTextWidth(text.CStr(), text.Length()) : 0;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// FileContentBox

FXDEFMAP(FileContentBox) FileContentBoxMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FileContentBox::onPaint),
};
FXIMPLEMENT(FileContentBox, FXCanvas, FileContentBoxMap, ARRAYNUMBER(FileContentBoxMap))

FileContentBox::FileContentBox(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXCanvas(parent, nullptr, 0, opts, x, y, w, h)
{
    // Read once per box: a later change of the setting reaches only boxes made after it.
    const bool doubled = KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize");
    font = new FXFont(getApp(), "courier", doubled ? 20 : 10, FXFont::Normal, FXFont::Straight);
    backColor = FXRGB(255, 255, 255);
}

// The font was made with new in the constructor and belongs to this box.
FileContentBox::~FileContentBox() { delete font; }

void FileContentBox::create()
{
    FXCanvas::create();
    // Until this has run font->id() is 0, which the views take as the sign that text can't be
    // measured yet.
    font->create();
}

void FileContentBox::detach()
{
    FXCanvas::detach();
    font->detach();
}

// Stands for the width of every character in the character-measured layouts, which works because
// courier has a fixed pitch.
int FileContentBox::ZeroWidth() const { return font->getTextWidth("0", 1); }
int FileContentBox::ZeroHeight() const { return font->getTextHeight("0", 1); }

// Rows may differ in length, so the longest one decides: rows of 3, 5 and 2 fields make 5 columns.
int FileContentBox::ColumnCount() const
{
    int n = 0;
    if (rows != nullptr)
        for (int r = 0; r < rows->Count(); ++r) n = std::max(n, (*rows)[r].Count());
    return n;
}

int FileContentBox::FixedHeight() const
{
    const int count = rows != nullptr ? rows->Count() : 0;
    // Counted in rows, not pixels. A file longer than kMaxRows gets one more row for the "..."
    // line.
    return count > kMaxRows ? kMaxRows + 1 : count;
}

FXint FileContentBox::getDefaultWidth()
{
    if (rows == nullptr || positions.Count() == 0) return 1;
    // The last position is the right edge of the last column, so no separate width has to be kept.
    return Last(positions) + 1;
}

FXint FileContentBox::getDefaultHeight()
{
    if (rows == nullptr || !font->id()) return 1;
    const int count = rows->Count();
    const int drawn = std::min(count, static_cast<int>(kMaxRows)) + (count >= kMaxRows ? 1 : 0);
    // The two extra pixels leave room for the one-pixel offset at which Draw starts the text and
    // for the bottom edge of the cells.
    return drawn * font->getFontHeight() + 2;
}

void FileContentBox::MeasureColumns()
{
    // Text widths of 30 and 50 give the positions 0, 30 + kGap and 80 + 2 * kGap. Rows past
    // kMaxRows are measured too, though they aren't drawn. The font must have been created.
    positions.Clear();
    if (rows == nullptr) return;
    const int n = ColumnCount();
    KTools::List<int> widths;
    for (int i = 0; i < n; ++i) widths.Append(0);
    for (int r = 0; r < rows->Count(); ++r) {
        const KTools::List<KTools::String>& row = (*rows)[r];
        for (int i = 0; i < row.Count(); ++i) widths[i] = std::max(widths[i], TextWidth(font, row[i]));
    }
    positions.Append(0);
    for (int i = 0; i < n; ++i) positions.Append(positions[-1] + widths[i] + kGap);
}

KTools::List<int> FileContentBox::MeasureColumnsFixedPitch(int start)
{
    // Counts characters instead of measuring each text. With start 1, a character width of 6 and
    // longest fields of 3 and 5 characters, the positions are 1, 19 + kGap and 49 + 2 * kGap.
    positions.Clear();
    KTools::List<int> longest;
    if (rows == nullptr) return longest;
    const int n = ColumnCount();
    for (int i = 0; i < n; ++i) longest.Append(0);
    // Limits the work on long files. ColumnCount still looks at every row, so a column that first
    // appears further down keeps length 0 and is just kGap wide.
    const int scanned = std::min(rows->Count(), static_cast<int>(kMaxRows) + 1);
    for (int r = 0; r < scanned; ++r) {
        const KTools::List<KTools::String>& row = (*rows)[r];
        for (int i = 0; i < row.Count(); ++i) longest[i] = std::max(longest[i], row[i].Length());
    }
    const int c = ZeroWidth();
    positions.Append(start);
    for (int i = 0; i < n; ++i) positions.Append(positions[-1] + c * longest[i] + kGap);
    return longest;
}

int FileContentBox::WidestText() const
{
    int widest = 0;
    if (rows != nullptr)
        for (int r = 0; r < rows->Count(); ++r) {
            const KTools::List<KTools::String>& row = (*rows)[r];
            for (int i = 0; i < row.Count(); ++i) widest = std::max(widest, TextWidth(font, row[i]));
        }
    return widest;
}

long FileContentBox::onPaint(FXObject*, FXSelector, void* ptr)
{
    // Built from the paint event, the DC is limited to the exposed area; Draw itself can always
    // draw the whole box.
    FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
    Draw(dc, width, height);
    return 1;
}

void FileContentBox::Draw(FXDC& dc, FXint w, FXint h)
{
    dc.setForeground(backColor);
    dc.fillRectangle(0, 0, w, h);
    // The background is already filled at this point, so a box without rows or not yet measured
    // shows as a plain area.
    if (rows == nullptr || positions.Count() == 0) return;
    const int fh = font->getFontHeight();
    if (highlightFirstRow) {
        dc.setForeground(kHighlight);
        // Filled before any text is drawn, so the first row's text lies on top of it.
        dc.fillRectangle(0, 0, w, fh);
    }
    dc.setForeground(FXRGB(0, 0, 0));
    dc.setFont(font);
    const int ascent = font->getFontAscent();
    const int c = ZeroWidth();
    const int count = rows->Count();
    const int drawn = std::min(count, static_cast<int>(kMaxRows));
    for (int r = 0; r < drawn; ++r) {
        const KTools::List<KTools::String>& row = (*rows)[r];
        // drawText wants the baseline, not the top. With an ascent of 9 and a font height of 12,
        // row 2 lands at 9 + 24 + 1 = 34.
        const int y = ascent + r * fh + 1;
        // A field needs the edge to its right as well, so fields beyond the measured columns are
        // left out instead of reading past the list.
        for (int i = 0; i < row.Count() && i + 1 < positions.Count(); ++i) {
            const KTools::String& field = row[i];
            if (field.Length() == 0) continue;
            // Right-aligned text ends at the next column's edge: with that edge at 100 and a
            // character width of 6, a field of 4 characters starts at 76. This relies on the fixed
            // pitch.
            const int x = rightAlign ? positions[i + 1] - c * field.Length() : positions[i] + 1;
            dc.drawText(x, y, field.CStr(), field.Length());
        }
    }
    if (count >= kMaxRows) dc.drawText(positions[0] + 1, ascent + drawn * fh + 1, "...", 3);
    // Each column is a sunken cell: shadow along its top and left, highlight along its bottom
    // and right.
    const int columns = std::min(ColumnCount(), positions.Count() - 1);
    for (int i = 0; i < columns; ++i) {
        // The right line stops one pixel short of the next column, so the highlight of one cell
        // and the shadow of its neighbour lie side by side.
        const int x0 = positions[i], x1 = positions[i + 1] - 1;
        dc.setForeground(getApp()->getShadowColor());
        dc.drawLine(x0, 0, x1, 0);
        dc.drawLine(x0, 0, x0, h - 1);
        dc.setForeground(getApp()->getHiliteColor());
        dc.drawLine(x0, h - 1, x1, h - 1);
        dc.drawLine(x1, 0, x1, h - 1);
    }
}

// ---------------------------------------------------------------------------------------------
// FileDataFrame, FileDataOutline

FXDEFMAP(FileDataFrame) FileDataFrameMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FileDataFrame::onPaint),
};
FXIMPLEMENT(FileDataFrame, FXPacker, FileDataFrameMap, ARRAYNUMBER(FileDataFrameMap))

FileDataFrame::FileDataFrame(FXComposite* parent, bool isWhite, FXuint opts, FXint x, FXint y, FXint w, FXint h,
                             FXint pad, FXint spacing)
    : FXPacker(parent, opts, x, y, w, h, pad, pad, pad, pad, spacing, spacing), white(isWhite)
{
}

long FileDataFrame::onPaint(FXObject*, FXSelector, void* ptr)
{
    FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
    // The base class's painting isn't called, so this fill is all the frame draws, with no border.
    dc.setForeground(white ? FXRGB(255, 255, 255) : backColor);
    dc.fillRectangle(0, 0, width, height);
    return 1;
}

FXDEFMAP(FileDataOutline) FileDataOutlineMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, FileDataOutline::onPaint),
};
FXIMPLEMENT(FileDataOutline, FXPacker, FileDataOutlineMap, ARRAYNUMBER(FileDataOutlineMap))

FileDataOutline::FileDataOutline(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXPacker(parent, opts, x, y, w, h)
{
}

long FileDataOutline::onPaint(FXObject* sender, FXSelector sel, void* ptr)
{
    FXPacker::onPaint(sender, sel, ptr);
    FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
    dc.setForeground(FXRGB(255, 255, 255));
    // The outline reaches x + w and y + h, so one pixel is taken off each to keep it inside the
    // window. It comes after the base painting, which would cover it otherwise.
    dc.drawRectangle(0, 0, width - 1, height - 1);
    return 1;
}

// ---------------------------------------------------------------------------------------------
// FilePickListBox

FXIMPLEMENT(FilePickListBox, FXListBox, nullptr, 0)

FilePickListBox::FilePickListBox(FXComposite* parent, FXObject* target, FXSelector id)
    : FXListBox(parent, target, id, static_cast<FXuint>(FRAME_SUNKEN) | LAYOUT_FIX_X | LAYOUT_FIX_Y | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT,
                0, 0, 0, 0, 2, 2, 2, 2)
{
    field->setJustify(JUSTIFY_RIGHT | JUSTIFY_CENTER_Y);
}

void FilePickListBox::SetFieldColour(FXColor colour) { field->setBackColor(colour); }
FXColor FilePickListBox::FieldColour() const { return field->getBackColor(); }

// ---------------------------------------------------------------------------------------------
// FilePickHeader

FXDEFMAP(FilePickHeader) FilePickHeaderMap[] = {
    FXMAPFUNCS(SEL_COMMAND, FilePickHeader::ID_FIRST_BOX, FilePickHeader::ID_LAST_BOX, FilePickHeader::onCmdPick),
};
FXIMPLEMENT(FilePickHeader, FXHorizontalFrame, FilePickHeaderMap, ARRAYNUMBER(FilePickHeaderMap))

FilePickHeader::FilePickHeader(FXComposite* parent, const PickRoles* r, KTools::List<int>* res)
    : FXHorizontalFrame(parent, LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0),
      roles(r),
      result(res)
{
    warningIcon = NewWarningIcon(getApp());
    // A null result list is allowed. Otherwise it starts with one -1 for each role.
    if (result != nullptr) {
        result->Clear();
        for (int i = 0; i < roles->Count(); ++i) result->Append(-1);
    }
    // roleColumns and `warned` are indexed by role and get their length only here. The role list
    // is kept by pointer, so it must outlive the header and keep its length.
    for (int i = 0; i < roles->Count(); ++i) {
        roleColumns.AppendDefault();
        warned.Append(false);
    }
}

FilePickHeader::~FilePickHeader() { delete warningIcon; }

void FilePickHeader::create()
{
    FXHorizontalFrame::create();
    warningIcon->create();
    // From now on newly made boxes must create their own windows, which MakeBoxes and
    // MakeInitialBox do when this is set.
    created = true;
    // The box shown before rows are set needs the fonts to be measured: sized now.
    if (boxX.Count() == 0 && boxes.Count() == 1) {
        setWidth(boxes[0]->getDefaultWidth() + 1);
        setHeight(boxes[0]->getDefaultHeight());
        recalc();
    }
}

void FilePickHeader::DeleteBoxes()
{
    // The three lists run parallel by column and are emptied together. Until Place fills boxX
    // again, layout() falls back to the boxes' default sizes.
    for (int i = 0; i < boxes.Count(); ++i) delete boxes[i];
    boxes.Clear();
    boxX.Clear();
    boxW.Clear();
}

void FilePickHeader::MakeInitialBox()
{
    DeleteBoxes();
    // It uses the first column's id, but columnRole is still empty when the view's constructor
    // calls this, so onCmdPick ignores its picks.
    auto* box = new FilePickListBox(this, this, ID_FIRST_BOX);
    for (int i = 0; i < roles->Count(); ++i) box->appendItem((*roles)[i].first.CStr());
    box->setNumVisible(std::max(1, roles->Count()));
    box->setLayoutHints(LAYOUT_NORMAL);  // sized by its own contents until rows are set
    if (created) box->create();
    boxes.Append(box);
}

int FilePickHeader::BoxDefaultWidth()
{
    if (boxes.Count() > 0) return boxes[0]->getDefaultWidth();
    // With no box to ask, a temporary one with the same items is measured. It leaves its parent
    // again when the function returns.
    FilePickListBox probe(this, nullptr, 0);
    for (int i = 0; i < roles->Count(); ++i) probe.appendItem((*roles)[i].first.CStr());
    return probe.getDefaultWidth();
}

void FilePickHeader::MakeBoxes(int columns)
{
    for (int r = 0; r < roleColumns.Count(); ++r) {
        roleColumns[r].Clear();
        // The boxes are replaced by new ones without icons, so the remembered warning state has to
        // start over too.
        warned[r] = false;
    }
    columnRole.Clear();
    DeleteBoxes();
    // The message map covers only ID_FIRST_BOX to ID_LAST_BOX; a box with a higher id would never
    // have its picks handled.
    const int n = std::min(columns, ID_LAST_BOX - ID_FIRST_BOX + 1);
    for (int d = 0; d < n; ++d) {
        auto* box = new FilePickListBox(this, this, ID_FIRST_BOX + d);
        for (int i = 0; i < roles->Count(); ++i) box->appendItem((*roles)[i].first.CStr());
        box->setNumVisible(std::max(1, roles->Count()));
        // Columns take the roles in order from 1, and those left over get role 0, the ignored one.
        // With 4 roles, columns 0, 1 and 2 get roles 1, 2 and 3, and column 3 onwards gets 0.
        const int role = d + 1 < roles->Count() ? d + 1 : 0;
        if (roles->Count() > 0) box->setCurrentItem(role);
        box->SetFieldColour(role != 0 ? kOwnColour : kIgnoredColour);
        columnRole.Append(role);
        if (role < roleColumns.Count()) roleColumns[role].Append(d);
        if (created) box->create();
        boxes.Append(box);
    }
}

void FilePickHeader::Place(const KTools::List<int>& positions, const KTools::List<int>& widths)
{
    boxX.Clear();
    boxW.Clear();
    for (int d = 0; d < boxes.Count(); ++d) {
        boxX.Append(d < positions.Count() ? positions[d] + 1 : 0);
        boxW.Append(d < widths.Count() ? widths[d] : boxes[d]->getDefaultWidth());
    }
    const int h = boxes.Count() > 0 ? boxes[0]->getDefaultHeight() : 0;
    // The same width the view gives the content box, so the list boxes and the columns below stay
    // in line while scrolling.
    setWidth(Last(positions) + 1);
    setHeight(h);
    recalc();
}

void FilePickHeader::layout()
{
    const int h = boxes.Count() > 0 ? boxes[0]->getDefaultHeight() : 0;
    for (int d = 0; d < boxes.Count(); ++d) {
        // Replaces the base class's side-by-side packing, which knows nothing of the column edges.
        // boxX and boxW are always filled together, so one check covers both.
        if (d < boxX.Count())
            boxes[d]->position(boxX[d], 0, boxW[d], h);
        else
            boxes[d]->position(0, 0, boxes[d]->getDefaultWidth(), h);
    }
    flags &= ~FLAG_DIRTY;
}

void FilePickHeader::PaintAlone(int role)
{
    if (role < 0 || role >= roleColumns.Count()) return;
    const KTools::List<int>& columns = roleColumns[role];
    // Acts only when exactly one column holds the role. When a shared role loses a column and one
    // remains, this gives that box its plain colour back.
    if (columns.Count() == 1 && columns[0] < boxes.Count())
        boxes[columns[0]]->SetFieldColour(role != 0 ? kOwnColour : kIgnoredColour);
}

long FilePickHeader::onCmdPick(FXObject*, FXSelector sel, void*)
{
    const int k = FXSELID(sel) - ID_FIRST_BOX;
    // The box shown before rows are set stands for no column.
    if (k < 0 || k >= columnRole.Count() || k >= boxes.Count()) return 1;
    // Example: columns 0 and 1 hold roles 1 and 2, and box 1 is switched to role 1. Role 2 is left
    // without a column, role 1 holds columns 0 and 1, and both boxes take the shared colour.
    const int oldRole = columnRole[k];
    const int newRole = boxes[k]->getCurrentItem();
    if (newRole < 0 || newRole >= roleColumns.Count()) return 1;
    columnRole[k] = newRole;

    KTools::List<int>& was = roleColumns[oldRole];
    // Taken out before it is added below, so picking the same role again leaves no duplicate,
    // though the column moves to the end of the list.
    for (int i = 0; i < was.Count(); ++i)
        if (was[i] == k) {
            was.Remove(i);
            break;
        }
    PaintAlone(oldRole);

    KTools::List<int>& now = roleColumns[newRole];
    now.Append(k);
    if (now.Count() == 1)
        PaintAlone(newRole);
    else
        for (int i = 0; i < now.Count(); ++i)
            if (now[i] < boxes.Count())
                boxes[now[i]]->SetFieldColour(newRole != 0 ? kSharedColour : kSharedIgnoredColour);

    for (int r = 0; r < roles->Count(); ++r) {
        if (!(*roles)[r].second) continue;
        // `second` marks the roles that need exactly one column, so both none and several raise
        // the warning.
        const bool warn = roleColumns[r].Count() != 1;
        if (warn == warned[r]) continue;
        warned[r] = warn;
        // The icon goes on this role's item in every box, so it shows whichever list is opened.
        // The boxes share one icon, which the header owns.
        for (int d = 0; d < boxes.Count(); ++d) boxes[d]->setItemIcon(r, warn ? warningIcon : nullptr);
    }
    return 1;
}

// ---------------------------------------------------------------------------------------------
// Scrolling shared by both views

namespace {

// Shows or hides the bars for content `cw` x `ch` in an area `w` x `h` whose top `top` pixels
// hold a fixed header, places them and the corner; answers the viewport size.
void PlaceBars(FXScrollBar* hbar, FXScrollBar* vbar, FXScrollCorner* corner, int w, int h, int top, int cw,
               int ch, int step, int& vw, int& vh, int& px, int& py)
{
    const int barH = hbar->getDefaultHeight();
    const int barW = vbar->getDefaultWidth();
    bool showH = cw > w;
    bool showV = ch > h - top - (showH ? barH : 0);
    // The vertical bar takes width, so content that just fitted may now need the horizontal bar:
    // 195 pixels fit in 200, but not beside a 15-pixel bar. A horizontal bar shown first is
    // already counted in showV.
    if (showV && !showH) showH = cw > w - barW;
    vw = std::max(0, w - (showV ? barW : 0));
    vh = std::max(0, h - top - (showH ? barH : 0));
    hbar->setRange(cw);
    hbar->setPage(vw);
    hbar->setLine(step);
    vbar->setRange(ch);
    vbar->setPage(vh);
    // Offsets run from 0 down to viewport minus content. With a viewport of 100 and content of
    // 300, an offset of -250 is pulled back to -200; content smaller than the viewport goes to 0.
    px = std::max(std::min(px, 0), std::min(0, vw - cw));
    py = std::max(std::min(py, 0), std::min(0, vh - ch));
    hbar->setPosition(-px);
    vbar->setPosition(-py);
    if (showH) {
        hbar->position(0, h - barH, vw, barH);
        hbar->show();
        // The bars are siblings of the content frames, which may reach under them, so they are
        // lifted above.
        hbar->raise();
    } else {
        hbar->hide();
    }
    if (showV) {
        vbar->position(w - barW, 0, barW, h - (showH ? barH : 0));
        vbar->show();
        vbar->raise();
    } else {
        vbar->hide();
    }
    if (showH && showV) {
        corner->position(w - barW, h - barH, barW, barH);
        corner->show();
        corner->raise();
    } else {
        corner->hide();
    }
}

// Height that shows `visible` rows of `fontHeight`; a file of no more rows shows whole: the
// character-measured box gives each row one pixel more than the font, so it would not fit in
// the rows' font height and would get a scroll bar it does not need.
int VisibleHeight(int count, int visible, int fontHeight, int contentHeight)
{
    // With a 12-pixel font and 10 visible rows, 30 rows give 122. Just 3 rows give 38, or the
    // content height if that is larger.
    const int h = std::min(count, visible) * fontHeight + 2;
    return count <= visible ? std::max(h, contentHeight) : h;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// KELFileContent

FXIMPLEMENT(KELFileContent, FXScrollArea, nullptr, 0)

KELFileContent::KELFileContent(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(parent, opts | HSCROLLER_ALWAYS | VSCROLLER_ALWAYS, x, y, w, h)
{
    frame = new FileDataFrame(this, true, 0, 0, 0, 0, 0, 0, 4);
    box = new FileContentBox(frame, FRAME_SUNKEN | FRAME_THICK | LAYOUT_LEFT);
}

void KELFileContent::create()
{
    FXScrollArea::create();
    // Rows set before the window existed were only remembered; now the font can be measured and
    // they are laid out.
    if (mode != Mode::None) Apply();
}

void KELFileContent::SetRows(const FileRows& r)
{
    // Only the address is kept, so the caller's rows must outlive this view or be replaced by
    // another call.
    rows = &r;
    mode = Mode::Measured;
    box->SetRows(rows);
    if (box->Font()->id()) Apply();
}

void KELFileContent::SetRowsFixedPitch(const FileRows& r)
{
    rows = &r;
    mode = Mode::FixedPitch;
    box->SetRows(rows);
    if (box->Font()->id()) Apply();
}

void KELFileContent::Apply()
{
    if (mode == Mode::Measured) {
        box->MeasureColumns();
        box->setLayoutHints(LAYOUT_LEFT);
    } else {
        box->MeasureColumnsFixedPitch(1);
        // In this mode the size is worked out here and fixed, while the measured mode lets the box
        // answer with its own default size.
        box->setLayoutHints(LAYOUT_LEFT | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
        box->setWidth(Last(box->Positions()) + 1);
        // Each row gets one pixel more than the character height, plus one for the edge: 5 rows of
        // 12 pixels make 66.
        box->setHeight(box->FixedHeight() * (box->ZeroHeight() + 1) + 1);
    }
    recalc();
    box->update();
}

void KELFileContent::SetHighlightFirstRow(bool on)
{
    box->highlightFirstRow = on;
    box->update();
}

// Repaints without measuring again; rows whose texts have grown need SetRows or SetRowsFixedPitch
// for new column widths.
void KELFileContent::Refresh() { box->update(); }

FXint KELFileContent::getContentWidth() { return rows != nullptr ? frame->getDefaultWidth() : 1; }
FXint KELFileContent::getContentHeight() { return rows != nullptr ? frame->getDefaultHeight() : 1; }

FXint KELFileContent::getDefaultWidth()
{
    if (rows == nullptr || rows->Count() == 0 || !box->Font()->id()) return 10;
    int w = getContentWidth();
    // More rows than visibleRows will bring up the vertical bar, so its width is asked for in
    // advance to keep it from covering the last column.
    if (rows->Count() > visibleRows) w += vertical->getDefaultWidth();
    return std::min(w, maxWidth);
}

FXint KELFileContent::getDefaultHeight()
{
    if (rows == nullptr || rows->Count() == 0 || !box->Font()->id()) return 10;
    int h = VisibleHeight(rows->Count(), visibleRows, box->Font()->getFontHeight(), getContentHeight());
    if (getContentWidth() > maxWidth) h += horizontal->getDefaultHeight();
    return h;
}

void KELFileContent::layout()
{
    const int step = box->Font()->id() ? box->ZeroWidth() : 8;
    // PlaceBars writes the viewport size and the corrected offsets back into this area's members.
    // PlaceContents reads them, so it has to come after.
    PlaceBars(horizontal, vertical, corner, width, height, 0, getContentWidth(), getContentHeight(), step, viewport_w,
              viewport_h, pos_x, pos_y);
    vertical->setLine(box->Font()->id() ? box->ZeroHeight() : 8);
    PlaceContents();
    flags &= ~FLAG_DIRTY;
}

void KELFileContent::PlaceContents()
{
    // Never smaller than the viewport, so the white frame fills the whole area even when the file
    // is small.
    frame->position(pos_x, pos_y, std::max(getContentWidth(), viewport_w), std::max(getContentHeight(), viewport_h));
}

void KELFileContent::moveContents(FXint x, FXint y)
{
    pos_x = x;
    pos_y = y;
    PlaceContents();
}

// ---------------------------------------------------------------------------------------------
// KELPickColumns

FXIMPLEMENT(KELPickColumns, FXScrollArea, nullptr, 0)

KELPickColumns::KELPickColumns(const PickRoles& r, KTools::List<int>& result, FXComposite* parent, FXuint opts,
                               FXint x, FXint y, FXint w, FXint h)
    : FXScrollArea(parent, opts | HSCROLLER_ALWAYS | VSCROLLER_ALWAYS, x, y, w, h), roles(&r)
{
    headerFrame = new FileDataFrame(this, false);
    header = new FilePickHeader(headerFrame, roles, &result);
    dataFrame = new FileDataFrame(this, true);
    box = new FileContentBox(dataFrame, LAYOUT_LEFT | LAYOUT_TOP);
    box->rightAlign = true;
    box->positionsGiven = true;
    // Gives the user a list of the roles to look at before any rows are set.
    header->MakeInitialBox();
}

void KELPickColumns::create()
{
    FXScrollArea::create();
    if (mode != Mode::None) Apply();
}

void KELPickColumns::SetRows(const FileRows& r)
{
    rows = &r;
    mode = Mode::FixedPitch;
    box->SetRows(rows);
    if (box->Font()->id()) Apply();
}

void KELPickColumns::SetRowsEqual(const FileRows& r)
{
    rows = &r;
    mode = Mode::Equal;
    box->SetRows(rows);
    if (box->Font()->id()) Apply();
}

void KELPickColumns::Apply()
{
    const int n = box->ColumnCount();
    // Has to come first, because the default width is then taken from a real box. It also puts
    // every column back to its default role, so setting rows again drops the user's picks.
    header->MakeBoxes(n);
    const int boxWidth = header->BoxDefaultWidth();
    KTools::List<int> widths;
    // A reference to the box's own list: the widening below moves the drawn columns directly.
    KTools::List<int>& positions = box->Positions();
    if (mode == Mode::FixedPitch) {
        box->MeasureColumnsFixedPitch(0);
        // A column is never narrower than its box; a wider column gives its width to the box.
        for (int d = 0; d < n; ++d) {
            const int column = positions[d + 1] - positions[d];
            if (boxWidth > column) {
                const int grow = boxWidth - column;
                // Later edges move along, so only this column grows. Positions 0, 40, 100 with a
                // box width of 60 become 0, 60, 120, and the second column keeps its 60.
                for (int i = d + 1; i < positions.Count(); ++i) positions[i] += grow;
                widths.Append(boxWidth);
            } else {
                widths.Append(column + (d == 0 ? 4 : 0));
            }
        }
    } else {
        const int w = std::max(box->WidestText() + FileContentBox::kGap, boxWidth);
        positions.Clear();
        // One width for all columns, taken from the widest text or the box. The loop includes n
        // because the last column needs its right edge as well.
        for (int d = 0; d <= n; ++d) positions.Append(d * w);
        for (int d = 0; d < n; ++d) widths.Append(w);
    }
    header->Place(positions, widths);
    box->setLayoutHints(LAYOUT_LEFT | LAYOUT_TOP | LAYOUT_FIX_WIDTH | LAYOUT_FIX_HEIGHT);
    box->setWidth(Last(positions) + 1);
    box->setHeight(box->FixedHeight() * (box->ZeroHeight() + 1) + 1);
    recalc();
    box->update();
}

void KELPickColumns::GetRoleColumns(KTools::List<int>& out) const
{
    out.Clear();
    const KTools::List<KTools::List<int>>& columns = header->RoleColumns();
    // Role 0 is left out, so entry r - 1 belongs to role r. If role 1 holds column 2, role 2 none
    // and role 3 columns 0 and 4, the answer is 2, -1, 0. A shared role gives the first column in
    // its list, which needn't be the leftmost.
    for (int r = 1; r < roles->Count(); ++r)
        out.Append(r < columns.Count() && columns[r].Count() > 0 ? columns[r][0] : -1);
}

int KELPickColumns::HeaderHeight() { return headerFrame->getDefaultHeight(); }

FXint KELPickColumns::getContentWidth()
{
    // The header and the data scroll sideways together, so the wider of the two sets the range.
    return std::max(headerFrame->getDefaultWidth(), rows != nullptr ? dataFrame->getDefaultWidth() : 1);
}

FXint KELPickColumns::getContentHeight() { return rows != nullptr ? dataFrame->getDefaultHeight() : 1; }

FXint KELPickColumns::getDefaultWidth()
{
    if (rows == nullptr || rows->Count() == 0 || !box->Font()->id()) return 10;
    int w = getContentWidth();
    if (rows->Count() > visibleRows) w += vertical->getDefaultWidth();
    return std::min(w, maxWidth);
}

FXint KELPickColumns::getDefaultHeight()
{
    if (rows == nullptr || rows->Count() == 0 || !box->Font()->id()) return 10;
    int h = VisibleHeight(rows->Count(), visibleRows, box->Font()->getFontHeight(), getContentHeight()) +
            HeaderHeight();
    if (getContentWidth() > maxWidth) h += horizontal->getDefaultHeight();
    return h;
}

void KELPickColumns::layout()
{
    const int step = box->Font()->id() ? box->ZeroWidth() : 8;
    // The header height is passed as the fixed top part, so the vertical page and range count only
    // the area below it.
    PlaceBars(horizontal, vertical, corner, width, height, HeaderHeight(), getContentWidth(), getContentHeight(),
              step, viewport_w, viewport_h, pos_x, pos_y);
    vertical->setLine(box->Font()->id() ? box->ZeroHeight() : 8);
    PlaceContents();
    flags &= ~FLAG_DIRTY;
}

void KELPickColumns::PlaceContents()
{
    const int top = HeaderHeight();
    const int cw = std::max(getContentWidth(), viewport_w);
    // Scrolled up, the data frame slides under the header, which is why the header is raised above
    // it and the bars above both.
    dataFrame->position(pos_x, top + pos_y, cw, std::max(getContentHeight(), viewport_h));
    // The header stays on top and moves only sideways with the columns.
    headerFrame->position(pos_x, 0, cw, top);
    headerFrame->raise();
    horizontal->raise();
    vertical->raise();
    corner->raise();
}

void KELPickColumns::moveContents(FXint x, FXint y)
{
    pos_x = x;
    pos_y = y;
    // Both frames are placed from the new offsets, so the list boxes stay above their columns
    // during a sideways scroll.
    PlaceContents();
}
