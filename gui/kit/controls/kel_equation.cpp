/*
 * Turns math text into label pictures: EqnRenderer produces pixels, MakeEqnIcon copies them into a
 * KELEqnIcon, and ShowIcon swaps that icon onto the label and deletes the one before. KELEquation
 * and KELEqnTabItem take this path directly, while KELTextAndEqn first measures its runs, composes
 * them on an off-screen canvas and sends the result through the same two helpers. The toolkit
 * label only points at its icon, so the destructors here detach it before deleting it. Creating an
 * icon also fills its two one-bit masks in KELEqnIcon::render.
 */
#include "gui/kit/controls/kel_equation.hpp"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <cstring>

#include "display/math/eqn_renderer.hpp"
#include "ktools/io/settings.hpp"

FXIMPLEMENT(KELEqnIcon, FXIcon, nullptr, 0)
FXIMPLEMENT(KELEquation, FXLabel, nullptr, 0)
FXIMPLEMENT(KELEqnTabItem, FXTabItem, nullptr, 0)
FXIMPLEMENT(KELTextAndEqn, FXLabel, nullptr, 0)

namespace {

// Math pictures are opaque; white is named as their transparent colour as the toolkit expects.
constexpr FX::FXColor kEqnTransparent = 0xffffffff;

// A new icon over a copy of the pixels. The toolkit owns the copy and frees it once the icon is
// uploaded, so the icon keeps no pixels; a label built before the application is created
// uploads it when the label itself is created.
KELEqnIcon* MakeEqnIcon(FX::FXApp* app, const std::uint32_t* pixels, int width, int height)
{
    if (pixels == nullptr || width <= 0 || height <= 0) return nullptr;
    FX::FXColor* copy = nullptr;
    // The source pixels go away with the caller's local image or canvas, hence the copy. FXMEMDUP
    // counts elements, not bytes, and the factors are widened before they are multiplied.
    if (!FXMEMDUP(&copy, pixels, FX::FXColor, std::size_t(width) * std::size_t(height))) return nullptr;
    return new KELEqnIcon(app, copy, kEqnTransparent, FX::IMAGE_OPAQUE | FX::IMAGE_OWNED, width, height);
}

// Shows `fresh` (may be null: no picture) on the label and deletes the icon it replaces.
void ShowIcon(FX::FXLabel* label, KELEqnIcon*& held, KELEqnIcon* fresh)
{
    if (fresh != nullptr && label->getApp()->isInitialized()) fresh->create();
    label->setIcon(fresh);
    // Deleted only after setIcon has moved the label to the new icon, so the label never points at
    // a freed one. On the first call held is null.
    delete held;
    held = fresh;
}

KELEqnIcon* RenderEquation(FX::FXLabel* label, const KTools::String& text)
{
    MathImage image;
    EqnRenderer::Instance().RenderImage(text, label->getBackColor(), image);
    return MakeEqnIcon(label->getApp(), image.pixels.get(), image.width, image.height);
}

// Pops the renderer's size however the composition ends.
struct SizePushed {
    explicit SizePushed(int points) { EqnRenderer::Instance().PushSize(points); }
    ~SizePushed() { EqnRenderer::Instance().PopSize(); }
    SizePushed(const SizePushed&) = delete;
    SizePushed& operator=(const SizePushed&) = delete;
};

}  // namespace

// ---------------------------------------------------------------------------------------------

int KELEqnIcon::EtchThreshold(const FX::FXColor* pixels, int width, int height)
{
    // Needs a width and height of at least 1. In a 3 x 2 buffer the corners are indices 0, 2, 3
    // and 5; in a 1 x 1 buffer pixel 0 counts four times.
    const FX::FXColor corners[4] = {pixels[0], pixels[width - 1], pixels[std::size_t(height - 1) * std::size_t(width)],
                                    pixels[std::size_t(height) * std::size_t(width) - 1]};
    int red = 0, green = 0, blue = 0;
    for (const FX::FXColor c : corners) {
        red += FXREDVAL(c);
        green += FXGREENVAL(c);
        blue += FXBLUEVAL(c);
    }
    // Each channel is truncated on its own: sums of 46, 86 and 130 give 11 + 21 + 32 = 64, where
    // 262 / 4 would give 65. The result is never above the true mean, so a uniform background does
    // not count as ink.
    return red / 4 + green / 4 + blue / 4;
}

void KELEqnIcon::render()
{
    // Calls FXImage::render and passes over FXIcon::render, because the base icon would fill shape
    // and etch by its own rule.
    FX::FXImage::render();
    if (xid == 0 || shape == 0 || etch == 0 || data == nullptr || width < 1 || height < 1) return;
    Display* display = static_cast<Display*>(getApp()->getDisplay());
    Visual* visual = DefaultVisual(display, DefaultScreen(display));
    // Depth 1 matches the shape and etch bitmaps. The data pointer starts null because the buffer
    // size depends on bytes_per_line, which XCreateImage works out when given a stride of 0.
    XImage* xshape = XCreateImage(display, visual, 1, ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 8, 0);
    XImage* xetch = XCreateImage(display, visual, 1, ZPixmap, 0, nullptr, unsigned(width), unsigned(height), 8, 0);
    // The buffers come from calloc because XDestroyImage frees them along with the image
    // structure; no separate free may follow.
    if (xshape != nullptr) xshape->data = static_cast<char*>(std::calloc(std::size_t(xshape->bytes_per_line), std::size_t(height)));
    if (xetch != nullptr) xetch->data = static_cast<char*>(std::calloc(std::size_t(xetch->bytes_per_line), std::size_t(height)));
    if (xshape == nullptr || xetch == nullptr || xshape->data == nullptr || xetch->data == nullptr) {
        if (xshape != nullptr) XDestroyImage(xshape);
        if (xetch != nullptr) XDestroyImage(xetch);
        FX::fxerror("%s::render: unable to render pixels\n", getClassName());
        return;
    }
    const int threshold = EtchThreshold(data, width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const FX::FXColor c = data[std::size_t(y) * std::size_t(width) + std::size_t(x)];
            XPutPixel(xshape, x, y, 1);  // opaque everywhere
            // Background (light) pixels stay clear; the darker ink is what a disabled label etches.
            XPutPixel(xetch, x, y, int(FXREDVAL(c) + FXGREENVAL(c) + FXBLUEVAL(c)) < threshold ? 1 : 0);
        }
    }
    GC gc = XCreateGC(display, Pixmap(shape), 0, nullptr);
    XPutImage(display, Pixmap(shape), gc, xshape, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XPutImage(display, Pixmap(etch), gc, xetch, 0, 0, 0, 0, unsigned(width), unsigned(height));
    XFreeGC(display, gc);
    XDestroyImage(xshape);
    XDestroyImage(xetch);
}

// ---------------------------------------------------------------------------------------------

KELEquation::KELEquation(FX::FXComposite* parent, const KTools::String& text, FX::FXObject* target,
                         FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h,
                         FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXLabel(parent, FX::FXString(), nullptr, opts, x, y, w, h, pl, pr, pt, pb)
{
    setTarget(target);
    setSelector(sel);
    SetEquation(text);
}

KELEquation::~KELEquation()
{
    setIcon(nullptr);
    delete eqnIcon;
}

void KELEquation::SetEquation(const KTools::String& text) { ShowIcon(this, eqnIcon, RenderEquation(this, text)); }

KELEqnTabItem::KELEqnTabItem(FX::FXTabBar* parent, const KTools::String& text, FX::FXuint opts, FX::FXint x,
                             FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt,
                             FX::FXint pb)
    : FX::FXTabItem(parent, FX::FXString(), nullptr, opts, x, y, w, h, pl, pr, pt, pb)
{
    ShowIcon(this, eqnIcon, RenderEquation(this, text));
}

KELEqnTabItem::~KELEqnTabItem()
{
    setIcon(nullptr);
    delete eqnIcon;
}

// ---------------------------------------------------------------------------------------------

std::vector<KELTextAndEqn::Run> KELTextAndEqn::SplitRuns(const std::string& text)
{
    std::vector<Run> runs;
    const int n = int(text.size());
    int start = 0;
    // The first character alone decides how the text starts, which is why the scan begins at index
    // 1. Empty text skips the loop and ends as the single run {0, 0, false}.
    bool math = n > 0 && text[0] == '$';
    bool open = true;  // a run is in progress
    for (int i = 1; i < n; ++i) {
        if (text[std::size_t(i)] != '$') continue;
        if (!math) {
            // This plain run may be empty: in "$a$$b$" the first math run closes at index 2, start
            // becomes 3, and the "$" at index 3 pushes {3, 0, false}.
            runs.push_back({start, i - start, false});
            start = i;
            math = true;
        } else {
            runs.push_back({start, i + 1 - start, true});
            if (i == n - 1) {
                // A math run that closes on the last character leaves nothing after it; without
                // this an empty plain run would be added at the end.
                open = false;
            } else {
                start = i + 1;
                math = false;
            }
        }
    }
    if (open) runs.push_back({start, n - start, math});
    return runs;
}

// Tenths times percent is 1000 times the size in points: 95 tenths at 120 percent is 11400 / 1000
// = 11. The product is formed in long long so that it cannot overflow int.
int KELTextAndEqn::MathSize(int fontTenths, int percent)
{
    // Integer arithmetic truncates exactly; a size below 1 point would render nothing.
    return std::max(1, int((long long)fontTenths * percent / 1000));
}

KELTextAndEqn::KELTextAndEqn(FX::FXComposite* parent, const KTools::String& text, FX::FXObject* target,
                             FX::FXSelector sel, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w, FX::FXint h,
                             FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb)
    : FX::FXLabel(parent, FX::FXString(), nullptr, opts, x, y, w, h, pl, pr, pt, pb)
{
    setTarget(target);
    setSelector(sel);
    Render(text);
}

KELTextAndEqn::~KELTextAndEqn()
{
    setIcon(nullptr);
    delete eqnIcon;
}

void KELTextAndEqn::Render(const KTools::String& text)
{
    // Plain text is measured and drawn with the label's font on the display: without a created
    // application there is nothing to compose with.
    if (!getApp()->isInitialized()) return;
    FX::FXFont* labelFont = getFont();
    labelFont->create();

    struct Measured {
        Run run;
        int width = 0, ascent = 0, descent = 0;
        MathImage image;
    };
    const std::string s(text.CStr());
    const FX::FXColor back = getBackColor();
    std::vector<Measured> parts;
    int total = 0, ascent = 0, descent = 0;
    {
        // Read on each call, so a changed scale applies from the next Render. The pushed size
        // lasts only for this measuring block, and the renderer is back at its former size before
        // the drawing starts.
        const int percent = KTools::Settings::Instance().ReadInt("SETTINGS", "eqn_scale_fact");
        SizePushed size(MathSize(int(labelFont->getActualSize()), percent));
        for (const Run& run : SplitRuns(s)) {
            Measured m;
            m.run = run;
            if (run.math) {
                EqnRenderer::Instance().RenderImage(KTools::String(s.substr(std::size_t(run.start), std::size_t(run.length)).c_str()),
                                                    back, m.image);
                m.width = m.image.pixels ? m.image.width : 0;
                m.ascent = m.image.baseline;
                m.descent = m.image.height - m.image.baseline;
            } else {
                m.width = labelFont->getTextWidth(s.data() + run.start, FX::FXuint(run.length));
                m.ascent = labelFont->getFontAscent();
                m.descent = labelFont->getFontDescent();
            }
            total += m.width;
            ascent = std::max(ascent, m.ascent);
            descent = std::max(descent, m.descent);
            parts.push_back(std::move(m));
        }
    }
    baseline = ascent;
    const int height = ascent + descent;
    // Empty text arrives here with total 0, although its one empty run took a height from the
    // font, and the label then shows no picture.
    if (total <= 0 || height <= 0) {
        ShowIcon(this, eqnIcon, nullptr);
        return;
    }

    // The background and the math pictures are laid down in memory, the plain runs drawn over
    // them with the font, and the result read back.
    FX::FXColor* pixels = nullptr;
    if (!FXMALLOC(&pixels, FX::FXColor, std::size_t(total) * std::size_t(height))) return;
    std::fill_n(pixels, std::size_t(total) * std::size_t(height), back);
    int x = 0;
    for (const Measured& m : parts) {
        if (m.run.math && m.width > 0) {
            // Lines up the baselines: with a common ascent of 20 and a picture baseline of 12, the
            // picture's first row lands on row 8.
            const int top = ascent - m.ascent;
            for (int row = 0; row < m.image.height; ++row) {
                const int y = top + row;
                if (y < 0 || y >= height) continue;
                std::memcpy(pixels + std::size_t(y) * std::size_t(total) + std::size_t(x),
                            m.image.pixels.get() + std::size_t(row) * std::size_t(m.image.width),
                            std::size_t(m.width) * sizeof(FX::FXColor));
            }
        }
        x += m.width;
    }
    // IMAGE_OWNED makes the canvas free the buffer; IMAGE_KEEP holds on to it after create has
    // uploaded it, so the pixels can be read back into it.
    FX::FXImage canvas(getApp(), pixels, FX::IMAGE_OWNED | FX::IMAGE_KEEP, total, height);
    canvas.create();
    {
        // The scope ends the device context before the canvas is read back. drawText takes the
        // baseline as y, hence ascent for the plain runs.
        FX::FXDCWindow dc(&canvas);
        dc.setFont(labelFont);
        dc.setForeground(FXRGBA(0, 0, 0, 255));
        x = 0;
        for (const Measured& m : parts) {
            if (!m.run.math && m.run.length > 0) dc.drawText(x, ascent, s.data() + m.run.start, FX::FXuint(m.run.length));
            x += m.width;
        }
    }
    // drawText changed only the pixmap on the display; restore brings it back into the canvas's
    // buffer, which the icon must copy before the canvas goes out of scope.
    canvas.restore();
    ShowIcon(this, eqnIcon, MakeEqnIcon(getApp(), canvas.getData(), total, height));
}
