/*
 * Computes positions and sizes for the contour legends, the crack callouts and dragged windows as
 * plain integer arithmetic, without drawing anything. Label sizes are inputs, so labels must be
 * measured before a layout function is called. The legend layouts first find the total size from
 * the widest and tallest labels, and then write positions back into the caller's boxes. The
 * callout functions hand on the next free row through a reference, which makes their call order
 * matter.
 */
#include "viewer/models/contours/legend_layout.hpp"

#include <algorithm>

namespace Viewer {

LabelScale ReadLabelScale(const KTools::Settings& settings)
{
    LabelScale s;
    s.doubleSize = settings.ReadBool("SETTINGS", "doublesize");
    s.scaleFactor = settings.ReadInt("SETTINGS", "eqn_scale_fact");
    return s;
}

// The factor is a percentage and the result is cut to a whole number: 15 at 150 gives 22.
int RenderedLabelSize(int size, const LabelScale& scale)
{
    return static_cast<int>(static_cast<double>(size) * scale.scaleFactor / 100.0);
}

// Starts from the default sizes and doubles them as a set, so the proportions stay the same.
ConValuesMetrics ConValuesMetricsFor(const LabelScale& scale)
{
    ConValuesMetrics m;
    if (scale.doubleSize) {
        m.pad *= 2;
        m.titleSize *= 2;
        m.valueSize *= 2;
        m.boxWidth *= 2;
        m.boxHeight *= 2;
    }
    return m;
}

DamagingValuesMetrics DamagingValuesMetricsFor(const LabelScale& scale)
{
    DamagingValuesMetrics m;
    if (scale.doubleSize) {
        m.pad *= 2;
        m.titleSize *= 2;
        m.itemSize *= 2;
        m.sampleLength *= 2;
    }
    return m;
}

namespace {

// Titles centred and stacked from `pad`; the sum of (height + pad).
int PlaceTitles(KTools::List<LabelBox>& titles, int width, int pad)
{
    int y = pad;
    int total = 0;
    for (LabelBox& t : titles) {
        // Half the spare width goes to the left. The total width must therefore be final before
        // titles are placed, which is why the callers add up the title heights on their own first.
        t.x = (width - t.width) / 2;
        t.y = y;
        y += t.height + pad;
        total += t.height + pad;
    }
    return total;
}

int Widest(const KTools::List<LabelBox>& labels)
{
    // Starting from 0 makes an empty list count as width 0, so a legend without titles or values
    // still gets a valid size.
    int w = 0;
    for (const LabelBox& l : labels) w = std::max(w, l.width);
    return w;
}

}  // namespace

ConValuesLayout LayOutConValues(const ConValuesMetrics& m, KTools::List<LabelBox>& titles,
                                KTools::List<LabelBox>& values, int colours, bool lines)
{
    ConValuesLayout out;
    const int wt = Widest(titles);
    const int wv = Widest(values);
    int ht = 0;
    for (const LabelBox& t : titles) ht += t.height + m.pad;
    const int tick = lines ? 4 : 0;
    const int h0 = values.Count() > 0 ? values[0].height : 0;
    out.width = std::max(wt + 2 * m.pad + tick, wv + 3 * m.pad + m.boxWidth);
    // The last half label height leaves room for the lowest value, whose text is centred on its
    // row line and reaches below it.
    out.height = 3 * m.pad + ht + colours * m.boxHeight + h0 / 2;
    PlaceTitles(titles, out.width, m.pad);
    out.columnX = (out.width - m.pad - m.boxWidth - wv) / 2;
    out.columnTop = 2 * m.pad + ht;
    const int k = values.Count();
    // Values are aligned at their right edge, so numbers of different length end in one line.
    const int right = out.columnX + m.pad + m.boxWidth + wv + tick;
    for (int j = 0; j < k; ++j) {
        values[j].x = right - values[j].width;
        // The first value goes to the bottom and the last to the top of the column. With a column
        // top of 50, a box height of 20 and three labels 10 high, the first gets y = 50 + 40 - 5 =
        // 85 and the last 45.
        values[j].y = out.columnTop + (k - 1 - j) * m.boxHeight - values[j].height / 2;
    }
    return out;
}

DamagingValuesLayout LayOutDamagingValues(const DamagingValuesMetrics& m, KTools::List<LabelBox>& titles,
                                          KTools::List<LabelBox>& items, bool samples)
{
    DamagingValuesLayout out;
    const int wt = Widest(titles);
    int ht = 0;
    for (const LabelBox& t : titles) ht += t.height + m.pad;
    const int wi = Widest(items);
    int hi = 0;
    for (const LabelBox& l : items) hi = std::max(hi, l.height);
    // The room before a row's words: its sample and the gap after it.
    const int sample = samples ? m.sampleLength + m.pad : 0;
    out.width = std::max(wi + 2 * m.pad + sample, wt + 2 * m.pad);
    out.height = 2 * m.pad + ht + items.Count() * (m.pad + hi);
    PlaceTitles(titles, out.width, m.pad);
    const int x = out.width / 2 - (sample + 2 * m.pad + wi) / 2 + m.pad + (samples ? m.sampleLength : 0);
    int row = 2 * m.pad + ht;
    for (LabelBox& l : items) {
        l.x = x;
        // Each row is as high as the tallest item, and lower items are centred in it.
        l.y = row + (hi - l.height) / 2;
        row += hi + m.pad;
    }
    return out;
}

void DragTarget(int shiftX, int shiftY, int screenX, int screenY, int grabX, int grabY, int parentWidth,
                int parentHeight, int& x, int& y)
{
    // It is the pointer that is held inside the parent, not the window: grabbed 10 from its left
    // edge, a window can go to x = -10. The inner max keeps the upper bound from falling below 0
    // for an empty parent, as std::clamp needs ordered bounds.
    const int px = std::clamp(shiftX + screenX, 0, std::max(0, parentWidth - 1));
    const int py = std::clamp(shiftY + screenY, 0, std::max(0, parentHeight - 1));
    x = px - grabX;
    y = py - grabY;
}

KTools::String MakeCrackNameLabel(const KTools::String& name)
{
    KTools::String out("${\\rm ");
    for (const char* p = name.CStr(); *p != '\0'; ++p) {
        if (*p == '_')
            out += "\\ ";
        else
            out += *p;
    }
    out += "}$";
    return out;
}

// Stacks the callouts from the top, all as wide as the widest label and ending 2 short of the
// frame's right edge. A label 10 high takes rows 2 to 15, and the next starts at 17, one row
// clear. On return nextRow is the first free row, also for an empty list.
KTools::List<CalloutPlace> PlaceCallouts(const KTools::List<LabelBox>& labels, int frameWidth, int& nextRow)
{
    KTools::List<CalloutPlace> out;
    const int w = Widest(labels);
    nextRow = 2;
    for (const LabelBox& l : labels) {
        CalloutPlace c;
        c.x = frameWidth - w - 6;
        c.y = nextRow;
        c.width = w + 4;
        c.height = l.height + 4;
        out.Append(c);
        nextRow += l.height + 5;
    }
    return out;
}

// Continues from the nextRow left by PlaceCallouts or an earlier call. The box takes its own
// label's width, so its right edge lines up with the stack but its left edge may not.
CalloutPlace PlaceAddedCallout(const LabelBox& label, int frameWidth, int& nextRow)
{
    CalloutPlace c;
    c.x = frameWidth - label.width - 6;
    c.y = nextRow;
    c.width = label.width + 4;
    c.height = label.height + 4;
    nextRow += label.height + 5;
    return c;
}

void CalloutStart(int windowX, int windowY, int windowHeight, int parentHeight, int& x, int& y)
{
    x = windowX;
    // Takes the middle of the window's left edge and flips y to count from the parent's bottom: in
    // a parent 100 high, a window at 20 with height 14 gives 100 - 20 - 7 = 73.
    y = parentHeight - windowY - windowHeight / 2;
}

}  // namespace Viewer
