#pragma once
// The arithmetic of the viewer's floating windows, free of any toolkit: the label scale read
// from the settings, where the contour legend and the load-pair legend put their labels and
// colour boxes and how large they are, where a dragged window goes, and the column of crack-name
// callouts at the right edge of the 3-D view.
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

namespace Viewer {

/// `SETTINGS` "doublesize" (default false) and "eqn_scale_fact" (default 110, per cent).
struct LabelScale {
    bool doubleSize = false;
    int scaleFactor = 110;
};
LabelScale ReadLabelScale(const KTools::Settings& settings);
/// The point size a label is rendered at: trunc(size x factor / 100).
int RenderedLabelSize(int size, const LabelScale& scale);

/// A rendered label's size and where it is placed (window coordinates, top-left corner).
struct LabelBox {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

/// The contour legend's constants, doubled with `doublesize`.
struct ConValuesMetrics {
    int pad = 5;
    int titleSize = 12;
    int valueSize = 10;
    int boxWidth = 20;
    int boxHeight = 20;
};
ConValuesMetrics ConValuesMetricsFor(const LabelScale& scale);

struct ConValuesLayout {
    int width = 0;
    int height = 0;
    int columnX = 0;
    int columnTop = 0;
};
/// Sizes the legend from its rendered labels (only width and height of each are read) and
/// places them: titles centred and stacked from the top, value j (0 the lowest) right-aligned
/// beside the colour column and centred on the boundary of band j from the bottom.
ConValuesLayout LayOutConValues(const ConValuesMetrics& m, KTools::List<LabelBox>& titles,
                                KTools::List<LabelBox>& values, int colours, bool lines);

/// The load-pair legend's constants, doubled with `doublesize`.
struct DamagingValuesMetrics {
    int pad = 5;
    int titleSize = 12;
    int itemSize = 10;
    int sampleLength = 20;
};
DamagingValuesMetrics DamagingValuesMetricsFor(const LabelScale& scale);

struct DamagingValuesLayout {
    int width = 0;
    int height = 0;
};
/// Sizes the legend and places its titles and one item row per item label, each after room for
/// its colour sample; without `samples` the rows are words alone, centred under the titles.
DamagingValuesLayout LayOutDamagingValues(const DamagingValuesMetrics& m, KTools::List<LabelBox>& titles,
                                          KTools::List<LabelBox>& items, bool samples = true);

/// Where a dragged window goes: the pointer in parent coordinates (pointer shift + screen
/// position), kept on the parent's pixels 0 .. size - 1, less the grab position.
void DragTarget(int shiftX, int shiftY, int screenX, int screenY, int grabX, int grabY, int parentWidth,
                int parentHeight, int& x, int& y);

/// "${\rm " + the name with every underscore made a backslash and a blank + "}$".
KTools::String MakeCrackNameLabel(const KTools::String& name);

/// One crack-name callout window: position, size, and the start of its callout line in the
/// view's bottom-up pixel coordinates.
struct CalloutPlace {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};
/// The callouts made together: one column right-aligned on the widest label, the first row at
/// 2 and each next one its predecessor's label height + 5 lower. `nextRow` ends below the last.
KTools::List<CalloutPlace> PlaceCallouts(const KTools::List<LabelBox>& labels, int frameWidth, int& nextRow);
/// A callout added later, right-aligned on its own label width at `nextRow`, which advances.
CalloutPlace PlaceAddedCallout(const LabelBox& label, int frameWidth, int& nextRow);
/// The view point the callout line starts from: the left end of the window's middle line.
void CalloutStart(int windowX, int windowY, int windowHeight, int parentHeight, int& x, int& y);

}  // namespace Viewer
