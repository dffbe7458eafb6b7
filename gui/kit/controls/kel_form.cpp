/*
 * Children are recorded with their cells as they are made, and the first size, grid or layout
 * request turns those records into column widths and one row height that then stay fixed. Layout
 * looks up each shown child's cell again and asks the grid for its rectangle. Messages take a
 * separate path: ids of the command range reach a registered callback, and focus direction
 * messages move the focus among the shown children by position.
 */
#include "gui/kit/controls/kel_form.hpp"

#include <cstdint>

#include "ktools/base/except.hpp"

using namespace FX;

FXDEFMAP(KELForm) KELFormMap[] = {
    FXMAPFUNC(SEL_FOCUS_UP, 0, KELForm::onFocusDirection),
    FXMAPFUNC(SEL_FOCUS_DOWN, 0, KELForm::onFocusDirection),
    FXMAPFUNC(SEL_FOCUS_LEFT, 0, KELForm::onFocusDirection),
    FXMAPFUNC(SEL_FOCUS_RIGHT, 0, KELForm::onFocusDirection),
    FXMAPFUNCS(SEL_COMMAND, KELForm::kFirstCommandId, KELForm::kLastCommandId, KELForm::onCmdCommand),
};
FXIMPLEMENT(KELForm, FXPacker, KELFormMap, ARRAYNUMBER(KELFormMap))

std::int32_t KELForm::ChildKey::HashCode() const
{
    // Widgets are aligned: the low bits carry nothing; the high half folds in.
    const auto v = reinterpret_cast<std::uintptr_t>(window);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>((v >> 4) ^ (v >> 32)));
}

KELForm::KELForm(FXComposite* parent, FXuint opts, FXint x, FXint y, FXint w, FXint h, FXint pl, FXint pr,
                 FXint pt, FXint pb, FXint hs, FXint vs)
    : FXPacker(parent, opts, x, y, w, h, pl, pr, pt, pb, hs, vs), hSpacing(hs), vSpacing(vs)
{
}

KELForm::~KELForm() = default;

// Must directly follow the creation of the child it is meant for, since the cell goes to whichever
// child is last. After the grid is measured the cell is still recorded and used by layout, but
// widens no column.
void KELForm::PlaceLastChild(int column, int row, int colSpan, int rowSpan, int hAlign, int vAlign)
{
    FXWindow* last = getLast();
    KEL_ASSERT(last != nullptr);
    KEL_ASSERT(column >= 0 && row >= 0 && colSpan >= 1 && rowSpan >= 1);
    cells.Insert(ChildKey{last}, Cell{column, row, colSpan, rowSpan, hAlign, vAlign});
}

const KELForm::Cell* KELForm::CellOf(FXWindow* child) const
{
    return cells.Lookup(ChildKey{child});
}

void KELForm::MeasureIfNeeded()
{
    if (measured) return;
    measured = true;
    grid.Reset();
    // Hidden children count too: showing one later moves nothing.
    for (FXWindow* child = getFirst(); child != nullptr; child = child->getNext()) {
        const Cell* cell = cells.Lookup(ChildKey{child});
        if (cell == nullptr) continue;
        // A default extent of 1 gives way to the current size: a child asking for 1 x 1 but
        // resized to 70 x 33 counts as 70 x 33.
        grid.Add(*cell, KELFormGrid::MeasuredExtent(child->getDefaultWidth(), child->getWidth()),
                 KELFormGrid::MeasuredExtent(child->getDefaultHeight(), child->getHeight()));
    }
}

// Column widths 80, 95 and 140 with a spacing of 6 give 315 + 4 * 6 = 339; a form without placed
// children is one spacing wide.
FXint KELForm::getDefaultWidth()
{
    MeasureIfNeeded();
    return grid.DefaultWidth(hSpacing);
}

FXint KELForm::getDefaultHeight()
{
    MeasureIfNeeded();
    return grid.DefaultHeight(vSpacing);
}

void KELForm::layout()
{
    MeasureIfNeeded();
    for (FXWindow* child = getFirst(); child != nullptr; child = child->getNext()) {
        if (!child->shown()) continue;
        const Cell* cell = cells.Lookup(ChildKey{child});
        if (cell == nullptr) continue;
        // A fill hint wins over the cell's alignment in its direction and stretches the child
        // across all the columns it spans.
        const FXuint hints = child->getLayoutHints();
        const KELFormRect r = grid.Place(*cell, child->getDefaultWidth(), child->getDefaultHeight(),
                                         (hints & LAYOUT_FILL_X) != 0, (hints & LAYOUT_FILL_Y) != 0, hSpacing,
                                         vSpacing);
        child->position(r.x, r.y, r.w, r.h);
    }
    // Tells the toolkit that the layout is done; left set, the flag would keep the form marked for
    // another one.
    flags &= ~FLAG_DIRTY;
}

int KELForm::ColumnCount()
{
    MeasureIfNeeded();
    return grid.ColumnCount();
}

int KELForm::RowCount()
{
    MeasureIfNeeded();
    return grid.RowCount();
}

int KELForm::ColumnWidth(int column)
{
    MeasureIfNeeded();
    // Checked after measuring, because the column count is not known before.
    KEL_ASSERT(column >= 0 && column < grid.ColumnCount());
    return grid.ColumnWidth(column);
}

int KELForm::RowHeight()
{
    MeasureIfNeeded();
    return grid.RowHeight();
}

// Ids are handed out in rising order and never reused. The form keeps only the data pointer, so
// what it points to must live as long as the command can arrive.
int KELForm::AddCommand(Command command, void* data)
{
    if (nextCommandId > kLastCommandId) return -1;
    const int id = nextCommandId++;
    commands.Insert(id, command);
    commandData.Insert(id, data);
    return id;
}

long KELForm::onCmdCommand(FXObject*, FXSelector sel, void*)
{
    const int id = FXSELID(sel);
    Command* command = commands.Lookup(id);
    // Covers both an id with nothing registered and a null command; 0 reports the message as not
    // handled.
    if (command == nullptr || *command == nullptr) return 0;
    void** data = commandData.Lookup(id);
    (*command)(data != nullptr ? *data : nullptr);
    return 1;
}

long KELForm::onFocusDirection(FXObject*, FXSelector sel, void* ptr)
{
    const FXSelector type = FXSELTYPE(sel);
    const bool vertical = type == SEL_FOCUS_UP || type == SEL_FOCUS_DOWN;
    const bool backward = type == SEL_FOCUS_UP || type == SEL_FOCUS_LEFT;
    const FXSelector direction = FXSEL(type, 0);
    // A child may take the focus itself; if it declines, it gets the direction message, so that a
    // container can pass the focus to a child of its own.
    auto offer = [&](FXWindow* child) {
        return child->handle(this, FXSEL(SEL_FOCUS_SELF, 0), ptr) != 0 || child->handle(this, direction, ptr) != 0;
    };
    auto coordinate = [vertical](const FXWindow* child) { return vertical ? child->getY() : child->getX(); };

    if (FXWindow* focused = getFocus()) {
        // Row by row (column by column): only the one coordinate is compared.
        int p = coordinate(focused);
        for (;;) {
            FXWindow* next = nullptr;
            int best = backward ? -10000000 : 10000000;
            for (FXWindow* child = getFirst(); child != nullptr; child = child->getNext()) {
                if (!child->shown()) continue;
                const int q = coordinate(child);
                // Strict against p, so children level with the start are left out; strict against
                // best, so the first in child order wins a tie.
                if (backward ? (q < p && q > best) : (q > p && q < best)) {
                    best = q;
                    next = child;
                }
            }
            if (next == nullptr) return 0;
            if (offer(next)) return 1;
            // The child refused: search on from its coordinate. From y 10, a label at 40 that
            // declines leads on to a field at 70.
            p = best;
        }
    }
    // With no focused child, up and left start from the last child, down and right from the first.
    if (backward) {
        for (FXWindow* child = getLast(); child != nullptr; child = child->getPrev())
            if (child->shown() && offer(child)) return 1;
    } else {
        for (FXWindow* child = getFirst(); child != nullptr; child = child->getNext())
            if (child->shown() && offer(child)) return 1;
    }
    return 0;
}
