/*
 * Draws small windows that float over a parent window: two kinds of legend and the name labels of
 * cracks. Texts become images through the shared EqnRenderer, and for the legends the image sizes
 * go to a layout function whose positions are copied back before the window takes the layout's
 * size. Draw then paints from that stored state, both for paint events and for DrawInto, so a
 * legend must have been laid out before it is drawn. Dragging is handled once in the base class,
 * which calls Moved after each step. LegendWindows owns the legends, while CrackCallouts owns the
 * crack labels and keeps each in step with a group of the same name in the display.
 */
#include "viewer/floating_labels.hpp"

#include <algorithm>
#include <cstring>
#include <memory>

#include "display/math/eqn_renderer.hpp"
#include "ktools/io/settings.hpp"
#include "viewer/kel_pixbuf_dc.hpp"
#include "viewer/models/contours/legend_format.hpp"

using namespace FX;

namespace Viewer {

namespace {

// An image made from pixels that are used once: uploaded at create(), then released.
FXImage* ImageOf(FXApp* app, const FXColor* pixels, int width, int height)
{
    // Missing or empty pixels give a null image, which callers take as "nothing to draw" rather
    // than as an error.
    if (pixels == nullptr || width < 1 || height < 1) return nullptr;
    FXColor* copy = nullptr;
    // IMAGE_OWNED hands the buffer to the image, which releases it with FOX's own allocator. It
    // must therefore come from FXMALLOC, and the caller's pixels are copied and stay the caller's.
    FXMALLOC(&copy, FXColor, static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    std::memcpy(copy, pixels, sizeof(FXColor) * static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    auto* image = new FXImage(app, copy, IMAGE_OWNED, width, height);
    // An image can be created only once the application is initialized. Before that it keeps its
    // pixels and waits for a later create(), as CrackName::create gives it.
    if (app->isInitialized()) image->create();
    return image;
}

FXColor ToFx(const Rgba& c)
{
    // Truncates and then clamps: 0.5 becomes 127 (from 127.5), 1.2 becomes 306 and is held at 255,
    // and a negative value becomes 0.
    auto channel = [](float v) { return std::clamp(static_cast<int>(v * 255.0f), 0, 255); };
    return FXRGB(channel(c[0]), channel(c[1]), channel(c[2]));
}

// Takes only the sizes, in label order, so that box k still belongs to label k when TakePlaces
// copies the positions back.
KTools::List<LabelBox> Boxes(const KTools::List<FloatingLabel>& labels)
{
    KTools::List<LabelBox> out;
    for (const FloatingLabel& l : labels) {
        LabelBox b;
        b.width = l.width;
        b.height = l.height;
        out.Append(b);
    }
    return out;
}

void TakePlaces(KTools::List<FloatingLabel>& labels, const KTools::List<LabelBox>& boxes)
{
    for (int k = 0; k < labels.Count() && k < boxes.Count(); ++k) {
        labels[k].x = boxes[k].x;
        labels[k].y = boxes[k].y;
    }
}

// A label with empty text has no image and is passed over, though it still had a box in the
// layout.
void DrawLabels(FXDC& dc, const KTools::List<FloatingLabel>& labels)
{
    for (const FloatingLabel& l : labels)
        if (l.image != nullptr) dc.drawImage(l.image, l.x, l.y);
}

void Frame(FXDC& dc, int width, int height, FXColor fore, FXColor back)
{
    dc.setForeground(back);
    dc.fillRectangle(0, 0, width, height);
    dc.setForeground(fore);
    // FOX draws an outline one pixel wider and higher than the size it is given, so the size is
    // reduced by one to keep the right and bottom edges inside the window.
    dc.drawRectangle(0, 0, width - 1, height - 1);
}

}  // namespace

// ---------------------------------------------------------------------------------------------

FXDEFMAP(Floating) FloatingMap[] = {
    FXMAPFUNC(SEL_PAINT, 0, Floating::onPaint),
    FXMAPFUNC(SEL_MOTION, 0, Floating::onMotion),
    FXMAPFUNC(SEL_LEFTBUTTONPRESS, 0, Floating::onLeftBtnPress),
    FXMAPFUNC(SEL_LEFTBUTTONRELEASE, 0, Floating::onLeftBtnRelease),
};
// The subclasses here register without a map of their own, so these four handlers serve them too;
// they differ through the virtual Draw and Moved.
FXIMPLEMENT(Floating, FXCanvas, FloatingMap, ARRAYNUMBER(FloatingMap))

Floating::Floating(FXComposite* parent, FXint x, FXint y, FXint w, FXint h)
    : FXCanvas(parent, nullptr, 0, FXuint(LAYOUT_EXPLICIT), x, y, w, h)
{
}

void Floating::Draw(FXDC&) {}

void Floating::Moved() {}

// Runs the same Draw on a pixel buffer instead of the window, so what a subclass paints on screen
// is also what goes into the image.
void Floating::DrawInto(Array2D<unsigned>& image, int x, int y)
{
    KELPixBufDC dc(getApp(), x, y, &image);
    Draw(dc);
}

long Floating::onPaint(FXObject*, FXSelector, void* ptr)
{
    FXDCWindow dc(this, static_cast<FXEvent*>(ptr));
    Draw(dc);
    return 1;
}

// Only a single click starts a drag. The shift turns root coordinates into the parent's: with the
// window at 100, the pointer at 10 inside it and at 510 on the root, shiftX is -400, so a later
// root x of 530 means 130 in the parent. Root coordinates are used because the window moves under
// the pointer, which makes window coordinates useless as a fixed reference.
long Floating::onLeftBtnPress(FXObject*, FXSelector, void* ptr)
{
    const auto* ev = static_cast<const FXEvent*>(ptr);
    if (ev == nullptr || ev->click_count != 1) return 0;
    grabbed = true;
    grabX = ev->win_x;
    grabY = ev->win_y;
    shiftX = getX() + ev->win_x - ev->root_x;
    shiftY = getY() + ev->win_y - ev->root_y;
    dragX = getX();
    dragY = getY();
    // With the mouse grabbed, motion and release keep arriving here even when the pointer runs
    // ahead of the window.
    grab();
    return 1;
}

long Floating::onMotion(FXObject*, FXSelector, void* ptr)
{
    const auto* ev = static_cast<const FXEvent*>(ptr);
    // FOX sets moved only after the pointer has left a small zone around the press, so a slightly
    // shaky click does not shift the window.
    if (!grabbed || ev == nullptr || !ev->moved) return 0;
    DragTarget(shiftX, shiftY, ev->root_x, ev->root_y, grabX, grabY, getParent()->getWidth(),
               getParent()->getHeight(), dragX, dragY);
    setDragCursor(getApp()->getDefaultCursor(DEF_MOVE_CURSOR));
    move(dragX, dragY);
    // Must follow move(): CrackName::Moved reads the new position from getX() and getY().
    Moved();
    return 1;
}

long Floating::onLeftBtnRelease(FXObject*, FXSelector, void* ptr)
{
    const auto* ev = static_cast<const FXEvent*>(ptr);
    // The drag state and the grab are dropped whatever the event holds; a grab left in place would
    // keep the mouse from the other windows.
    grabbed = false;
    ungrab();
    if (ev != nullptr && ev->click_count == 1) recalc();
    return 1;
}

// ---------------------------------------------------------------------------------------------

FloatingLabel::FloatingLabel(FloatingLabel&& o) noexcept
    : x(o.x), y(o.y), width(o.width), height(o.height), text(std::move(o.text)), image(o.image)
{
    // Ownership has passed on; without this the source's destructor would delete the image now
    // held here.
    o.image = nullptr;
}

FloatingLabel& FloatingLabel::operator=(FloatingLabel&& o) noexcept
{
    // On self-assignment the delete below would destroy the very image that is to be kept.
    if (this != &o) {
        delete image;
        x = o.x;
        y = o.y;
        width = o.width;
        height = o.height;
        text = std::move(o.text);
        image = o.image;
        o.image = nullptr;
    }
    return *this;
}

FloatingLabel::~FloatingLabel() { delete image; }

void FloatingLabel::Reset()
{
    x = y = width = height = 0;
    text = KTools::String();
    delete image;
    image = nullptr;
}

// Fills the label afresh. Empty text, or a rendering without pixels, leaves it with zero size and
// no image, which the layout and drawing code accept.
void MakeFloatingLabel(FXApp* app, const KTools::String& text, int size, const LabelScale& scale, FXColor background,
                       FloatingLabel& label)
{
    label.Reset();
    label.text = text;
    if (text.IsEmpty()) return;
    EqnRenderer& renderer = EqnRenderer::Instance();
    // The renderer is shared by everything that draws text, so the size pushed here must be popped
    // again before returning.
    renderer.PushSize(RenderedLabelSize(size, scale));
    MathImage rendered;
    renderer.RenderImage(text, background, rendered);
    renderer.PopSize();
    // ImageOf copies the pixels, so the rendered image may be freed when this function ends.
    label.image = ImageOf(app, reinterpret_cast<const FXColor*>(rendered.pixels.get()), rendered.width,
                          rendered.height);
    if (label.image != nullptr) {
        label.width = rendered.width;
        label.height = rendered.height;
    }
}

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(ConValues, Floating, nullptr, 0)

ConValues::ConValues() : metrics(ConValuesMetricsFor(Scale())) {}

ConValues::ConValues(FXComposite* parent, FXint x, FXint y, FXint w, FXint h)
    : Floating(parent, x, y, w, h), metrics(ConValuesMetricsFor(Scale()))
{
}

// The scale is read from the settings at the first call and kept for the life of the process; a
// setting changed later has no effect on it.
const LabelScale& ConValues::Scale()
{
    static const LabelScale scale = ReadLabelScale(KTools::Settings::Instance());
    return scale;
}

void ConValues::SetValues(const KTools::List<KTools::String>& t, const KTools::List<double>& v,
                          const KTools::List<FXColor>& c, bool withLines)
{
    titles = t;
    values = v;
    colours = c;
    lines = withLines;
    ComputeLayout();
}

// Rebuilds all label images from the stored texts, then places them. Each label is appended blank
// and filled in place, index -1 being the last element.
void ConValues::ComputeLayout()
{
    titleLabels.Clear();
    for (const KTools::String& t : titles) {
        titleLabels.AppendDefault();
        MakeFloatingLabel(getApp(), t, metrics.titleSize, Scale(), background, titleLabels[-1]);
    }
    valueLabels.Clear();
    const KTools::List<KTools::String> texts = FormatLegendValues(values, 3, '.', ',');
    for (const KTools::String& t : texts) {
        valueLabels.AppendDefault();
        MakeFloatingLabel(getApp(), t, metrics.valueSize, Scale(), background, valueLabels[-1]);
    }
    PlaceLabels();
}

void ConValues::PlaceLabels()
{
    KTools::List<LabelBox> t = Boxes(titleLabels);
    KTools::List<LabelBox> v = Boxes(valueLabels);
    // The layout function writes the positions into the two box lists, which are then copied back
    // to the labels they were made from.
    layout = LayOutConValues(metrics, t, v, colours.Count(), lines);
    TakePlaces(titleLabels, t);
    TakePlaces(valueLabels, v);
    resize(layout.width, layout.height);
}

FXint ConValues::getDefaultWidth()
{
    // Zero width marks a legend not yet laid out, so asking for the size before SetValues still
    // gives a computed one.
    if (layout.width == 0) ComputeLayout();
    return layout.width + 1;
}

FXint ConValues::getDefaultHeight()
{
    if (layout.width == 0) ComputeLayout();
    return layout.height;
}

void ConValues::Draw(FXDC& dc)
{
    Frame(dc, layout.width, layout.height, foreground, background);
    DrawLabels(dc, titleLabels);
    DrawLabels(dc, valueLabels);
    const int n = colours.Count();
    for (int i = 0; i < n; ++i) {
        // Colours are drawn in reverse, the last one at the top: with three colours, row 0 takes
        // colours[2] and row 2 takes colours[0].
        dc.setForeground(colours[n - 1 - i]);
        dc.fillRectangle(layout.columnX, layout.columnTop + i * metrics.boxHeight, metrics.boxWidth, metrics.boxHeight);
    }
    if (!lines) return;
    dc.setForeground(FXRGB(0, 0, 0));
    const int bottom = layout.columnTop + n * metrics.boxHeight;
    dc.drawLine(layout.columnX, layout.columnTop, layout.columnX, bottom);
    dc.drawLine(layout.columnX + metrics.boxWidth, layout.columnTop, layout.columnX + metrics.boxWidth, bottom);
    // One line more than there are boxes, to close the column at both ends: with columnTop 20,
    // boxHeight 10 and three boxes the lines lie at 20, 30, 40 and 50. Each runs 4 pixels past the
    // column's right edge as a tick.
    for (int i = 0; i <= n; ++i) {
        const int y = layout.columnTop + i * metrics.boxHeight;
        dc.drawLine(layout.columnX, y, layout.columnX + metrics.boxWidth + 4, y);
    }
}

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(DamagingValues, Floating, nullptr, 0)

DamagingValues::DamagingValues() : metrics(DamagingValuesMetricsFor(Scale())) {}

DamagingValues::DamagingValues(FXComposite* parent, FXint x, FXint y, FXint w, FXint h)
    : Floating(parent, x, y, w, h), metrics(DamagingValuesMetricsFor(Scale()))
{
}

// Kept apart from the scale in ConValues: each class reads the settings once, at its own first
// use.
const LabelScale& DamagingValues::Scale()
{
    static const LabelScale scale = ReadLabelScale(KTools::Settings::Instance());
    return scale;
}

void DamagingValues::SetValues(const KTools::List<KTools::String>& t, const KTools::List<KTools::String>& i,
                               const KTools::List<FXColor>& c)
{
    titles = t;
    items = i;
    colours = c;
    ComputeLayout();
}

void DamagingValues::ComputeLayout()
{
    titleLabels.Clear();
    for (const KTools::String& t : titles) {
        titleLabels.AppendDefault();
        MakeFloatingLabel(getApp(), t, metrics.titleSize, Scale(), background, titleLabels[-1]);
    }
    itemLabels.Clear();
    for (const KTools::String& t : items) {
        itemLabels.AppendDefault();
        MakeFloatingLabel(getApp(), t, metrics.itemSize, Scale(), background, itemLabels[-1]);
    }
    PlaceLabels();
}

void DamagingValues::PlaceLabels()
{
    KTools::List<LabelBox> t = Boxes(titleLabels);
    KTools::List<LabelBox> i = Boxes(itemLabels);
    // The layout is told only whether there are colours, not how many, since each sample line
    // takes its height from its item's label.
    layout = LayOutDamagingValues(metrics, t, i, colours.Count() > 0);
    TakePlaces(titleLabels, t);
    TakePlaces(itemLabels, i);
    resize(layout.width, layout.height);
}

FXint DamagingValues::getDefaultWidth()
{
    if (layout.width == 0) ComputeLayout();
    return layout.width + 1;
}

FXint DamagingValues::getDefaultHeight()
{
    if (layout.width == 0) ComputeLayout();
    return layout.height + 2;
}

void DamagingValues::Draw(FXDC& dc)
{
    Frame(dc, layout.width, layout.height, foreground, background);
    DrawLabels(dc, titleLabels);
    DrawLabels(dc, itemLabels);
    if (itemLabels.Count() == 0) return;
    dc.setLineWidth(2);
    // Colour j belongs to item j, and the shorter list ends the loop. The sample is drawn at the
    // text's mid-height, ending pad pixels to its left: with l.x 40, pad 5 and sampleLength 20 it
    // runs from 15 to 35.
    for (int j = 0; j < colours.Count() && j < itemLabels.Count(); ++j) {
        const FloatingLabel& l = itemLabels[j];
        const int y = l.y + l.height / 2;
        dc.setForeground(colours[j]);
        dc.drawLine(l.x - metrics.pad - metrics.sampleLength, y, l.x - metrics.pad, y);
    }
    // Sets the width back so that later drawing on the same device context does not come out
    // thick.
    dc.setLineWidth(1);
}

// ---------------------------------------------------------------------------------------------

FXIMPLEMENT(CrackName, Floating, nullptr, 0)

CrackName::CrackName(FXComposite* parent, const KTools::String& crackName, const FXColor* pixels, int w0, int h0,
                     FXint x, FXint y, FXint w, FXint h, const KTools::Vec3D& point, DisplayObject* target)
    : Floating(parent, x, y, w, h), name(crackName), display(target), anchor(point)
{
    image = ImageOf(getApp(), pixels, w0, h0);
    if (image != nullptr) {
        imageWidth = w0;
        imageHeight = h0;
    }
    // The callout lives in a display group named after the crack, and that name is how show, hide
    // and MakeCallout find it again.
    if (display != nullptr) {
        display->BeginGroup(name);
        // Window y runs downwards and callout y upwards, so it is flipped. The line starts at the
        // middle of the label's left edge: in a parent 600 high, a label at y 100 with height 20
        // gives 490.
        display->AddCallout(KTools::Vec2D(x, parent->getHeight() - y - h / 2), anchor);
        display->EndGroup();
    }
}

// Leaves the display untouched, as it may be gone already. While the display lives, call hide()
// before deleting a label, as CrackCallouts::Clear does, or its callout stays visible.
CrackName::~CrackName() { delete image; }

void CrackName::create()
{
    Floating::create();
    // Completes an image built before the application was initialized; for one that already exists
    // on the display the call does nothing.
    if (image != nullptr) image->create();
}

// The label window and its callout are switched together, then the display is redrawn; hide()
// mirrors this.
void CrackName::show()
{
    Floating::show();
    if (display != nullptr) {
        display->SetGroupVisible(name, true);
        display->Render();
    }
}

void CrackName::hide()
{
    Floating::hide();
    if (display != nullptr) {
        display->SetGroupVisible(name, false);
        display->Render();
    }
}

void CrackName::Draw(FXDC& dc)
{
    Frame(dc, getWidth(), getHeight(), foreground, background);
    // Centres the image: a window 100 wide with an image 60 wide puts it at x 20.
    if (image != nullptr) dc.drawImage(image, getWidth() / 2 - imageWidth / 2, getHeight() / 2 - imageHeight / 2);
}

void CrackName::MakeCallout(int x, int y)
{
    if (display == nullptr) return;
    // The old callout must go first, or every drag step would add another one to the group.
    display->ClearGroup(name);
    display->BeginGroup(name);
    display->AddCallout(KTools::Vec2D(x, y), anchor);
    display->EndGroup();
}

// Runs at every drag step, so the callout follows the label while the mouse is still down.
void CrackName::Moved()
{
    int x = 0, y = 0;
    CalloutStart(getX(), getY(), getHeight(), getParent()->getHeight(), x, y);
    MakeCallout(x, y);
    if (display != nullptr) display->Render();
}

// ---------------------------------------------------------------------------------------------

LegendWindows::LegendWindows(FXComposite* p, FXWindow* c, KELView::DisplayManager* d) : parent(p), canvas(c), display(d) {}

LegendWindows::~LegendWindows() { DeleteLegends(); }

void LegendWindows::DeleteLegends()
{
    for (FXWindow* w : {static_cast<FXWindow*>(contourLegend), static_cast<FXWindow*>(pairLegend)}) {
        if (w == nullptr) continue;
        w->hide();
        delete w;
    }
    // The loop worked on copies of the pointers, so the members are cleared here; otherwise a
    // second call, or the destructor, would delete the windows again.
    contourLegend = nullptr;
    pairLegend = nullptr;
    if (parent != nullptr) parent->getApp()->flush();
}

// Replaces only the contour legend. A pair legend stays until DeleteLegends is called, which
// matters because ShowsNoData and ExportedLegend look at both pointers.
void LegendWindows::ShowContourLegend(const KTools::String& title, const KTools::List<double>& labels,
                                      const KTools::List<Rgba>& colours, bool lines)
{
    delete contourLegend;
    const int x = canvas != nullptr ? canvas->getX() + 2 : 2;
    const int y = canvas != nullptr ? canvas->getY() + 2 : 2;
    // Starts with no size; SetValues computes the layout and resizes the window.
    contourLegend = new ConValues(parent, x, y, 0, 0);
    contourLegend->create();
    KTools::List<KTools::String> titles;
    titles.Append(title);
    KTools::List<FXColor> packed;
    for (const Rgba& c : colours) packed.Append(ToFx(c));
    contourLegend->SetValues(titles, labels, packed, lines);
    contourLegend->raise();
    contourLegend->show();
    parent->recalc();
}

// The counterpart of ShowContourLegend: it leaves the contour legend alone. An empty colour list
// makes a text-only legend, which is what ShowsNoData looks for.
void LegendWindows::ShowPairLegend(const KTools::List<KTools::String>& titles, const KTools::List<KTools::String>& items,
                                   const KTools::List<Rgba>& colours)
{
    delete pairLegend;
    const int x = canvas != nullptr ? canvas->getX() + 2 : 2;
    const int y = canvas != nullptr ? canvas->getY() + 2 : 2;
    pairLegend = new DamagingValues(parent, x, y, 0, 0);
    pairLegend->create();
    KTools::List<FXColor> packed;
    for (const Rgba& c : colours) packed.Append(ToFx(c));
    pairLegend->SetValues(titles, items, packed);
    pairLegend->raise();
    pairLegend->show();
    parent->recalc();
}

bool LegendWindows::ShowsNoData() const
{
    return contourLegend == nullptr && pairLegend != nullptr && pairLegend->colours.Count() == 0;
}

// For quantities 13 and 14 the pair legend is taken even when a contour legend exists. The result
// is null when the chosen legend is not there, so callers must check it.
Floating* LegendWindows::ExportedLegend(int quantity) const
{
    // A contour plot with nothing to show has the "no data" list in place of its scale.
    if (quantity == 13 || quantity == 14 || contourLegend == nullptr) return pairLegend;
    return contourLegend;
}

// Gives the first shown legend's box relative to the canvas, trying the contour legend first. With
// the canvas at x 10 and a legend at 12 that is 80 wide, the box runs from 2 to 82. With no legend
// shown it is a default ViewRect.
ViewRect LegendWindows::ShownLegendBox() const
{
    for (FXWindow* w : {static_cast<FXWindow*>(contourLegend), static_cast<FXWindow*>(pairLegend)}) {
        if (w == nullptr || !w->shown()) continue;
        // The size the legend's layout asks for: the window may not have been laid out yet.
        const int x = w->getX() - (canvas != nullptr ? canvas->getX() : 0);
        const int y = w->getY() - (canvas != nullptr ? canvas->getY() : 0);
        const int width = std::max(w->getWidth(), w->getDefaultWidth());
        const int height = std::max(w->getHeight(), w->getDefaultHeight());
        return ViewRect{double(x), double(y), double(x + width), double(y + height)};
    }
    return ViewRect{};
}

void LegendWindows::Render()
{
    if (display != nullptr) display->Render();
}

}  // namespace Viewer

namespace Viewer {

namespace {

// Pushes no size, unlike MakeFloatingLabel, so the name is rendered at whatever size the renderer
// has at that moment.
MathImage RenderName(const CrackPost& crack)
{
    MathImage image;
    EqnRenderer::Instance().RenderImage(MakeCrackNameLabel(crack.name), FXRGB(255, 255, 255), image);
    return image;
}

// The middle point of the crack's first growth step; the origin for a crack without one.
KTools::Vec3D AnchorOf(const CrackPost& crack)
{
    if (crack.frontPts.Count() == 0 || crack.frontPts[0].Count() == 0) return KTools::Vec3D(0.0, 0.0, 0.0);
    // Of five points this takes index 2, the centre; of four it also takes index 2, the later of
    // the two middle ones.
    return crack.frontPts[0][crack.frontPts[0].Count() / 2].pos;
}

}  // namespace

CrackCallouts::CrackCallouts(FXComposite* f, DisplayObject* d) : frame(f), display(d) {}

// The display may be gone already: the labels are deleted without touching it.
CrackCallouts::~CrackCallouts()
{
    for (CrackName* l : labels) delete l;
}

// Builds a label and leaves it showing, so callers that want it hidden must hide it afterwards.
// Labels are appended in the order of the cracks, because Withhold matches the two by index.
CrackName* CrackCallouts::Make(const CrackPost& crack, const MathImage& image, const CalloutPlace& place)
{
    auto* label = new CrackName(frame, crack.name, reinterpret_cast<const FXColor*>(image.pixels.get()), image.width,
                                image.height, place.x, place.y, place.width, place.height, AnchorOf(crack), display);
    label->create();
    label->raise();
    labels.Append(label);
    label->show();
    return label;
}

void CrackCallouts::Toggle(const KTools::List<CrackPost>& cracks)
{
    // Only the first call after construction or Clear builds labels; later calls flip the existing
    // ones and ignore the list passed in.
    if (exist) {
        // Withheld, the switch turns without a label showing.
        if (!withheld)
            for (CrackName* l : labels) shown ? l->hide() : l->show();
        // Flipped after the loop, which reads the old value to decide between hiding and showing.
        shown = !shown;
        if (shown && display != nullptr) display->Render();
        return;
    }
    exist = true;
    shown = true;
    KTools::List<MathImage> images;
    KTools::List<LabelBox> boxes;
    // All names are rendered before any label is made, because the placement needs every size at
    // once.
    for (const CrackPost& crack : cracks) {
        images.Append(RenderName(crack));
        LabelBox b;
        b.width = images[-1].width;
        b.height = images[-1].height;
        boxes.Append(b);
    }
    const KTools::List<CalloutPlace> places = PlaceCallouts(boxes, frame->getWidth(), nextRow);
    for (int k = 0; k < cracks.Count(); ++k) {
        CrackName* label = Make(cracks[k], images[k], places[k]);
        if (withheld) label->hide();
    }
    frame->recalc();
    if (display != nullptr) display->Render();
}

void CrackCallouts::AddLast(const KTools::List<CrackPost>& cracks)
{
    // Before the first Toggle there is nothing to add to: that call will build a label for every
    // crack it is given, this one included.
    if (!exist || cracks.Count() == 0) return;
    const MathImage image = RenderName(cracks[-1]);
    LabelBox b;
    b.width = image.width;
    b.height = image.height;
    CrackName* label = Make(cracks[-1], image, PlaceAddedCallout(b, frame->getWidth(), nextRow));
    // Callouts switched off (or withheld) stay off for the newcomer too.
    if (!shown || withheld) label->hide();
    frame->recalc();
    if (display != nullptr) display->Render();
}

// Hides the labels for a while without changing the user's switch. If none exist or they are
// switched off, only the flag is stored, and Toggle and AddLast obey it later.
void CrackCallouts::Withhold(bool on, const KTools::List<CrackPost>& cracks)
{
    if (on == withheld) return;
    withheld = on;
    if (!exist || !shown) return;
    for (int k = 0; k < labels.Count(); ++k) {
        // When the hold is lifted, only labels whose crack is on come back. A label past the end
        // of the list stays hidden: with three labels and two cracks, the third.
        if (on || k >= cracks.Count() || !cracks[k].on)
            labels[k]->hide();
        else
            labels[k]->show();
    }
    if (display != nullptr) display->Render();
}

// Needs a live display, unlike the destructor: hide() also switches off the callout that deleting
// the label would leave behind.
void CrackCallouts::Clear()
{
    for (CrackName* l : labels) {
        l->hide();
        delete l;
    }
    labels.Clear();
    exist = false;
    shown = false;
    withheld = false;
    // Placement state goes back along with the labels, so the next Toggle does not continue from
    // the deleted set.
    nextRow = 2;
}

}  // namespace Viewer
