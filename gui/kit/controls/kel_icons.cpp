#include "gui/kit/controls/kel_icons.hpp"

#include <algorithm>
#include <cstring>
#include <vector>

#include "gui/base/rle_decoder.hpp"
#include "kel_pick_warning.hpp"  // made at build time from gui/kit/pictures
#include "ktools/io/settings.hpp"

FXIMPLEMENT(KELRleIcon, FXIcon, nullptr, 0)
FXIMPLEMENT(KELGIFIcon, FXGIFIcon, nullptr, 0)
FXIMPLEMENT(KELSolidIcon, FXIcon, nullptr, 0)
FXIMPLEMENT(KELPNGIcon, FXPNGIcon, nullptr, 0)

namespace {

bool ReadDoubleSize() { return KTools::Settings::Instance().ReadBool("SETTINGS", "doublesize"); }

// A buffer the toolkit may free as its own (IMAGE_OWNED): allocated with its allocator.
FX::FXColor* ToolkitBuffer(const std::uint32_t* pixels, std::size_t count)
{
    FX::FXColor* buffer = nullptr;
    if (!FXMALLOC(&buffer, FX::FXColor, std::max<std::size_t>(count, 1))) return nullptr;
    if (count > 0) std::memcpy(buffer, pixels, count * sizeof(FX::FXColor));
    return buffer;
}

}  // namespace

bool KELRleIcon::DoubleSize()
{
    static const bool doubled = ReadDoubleSize();
    return doubled;
}

KELRleIcon::KELRleIcon(FX::FXApp* app, const unsigned char* data, std::size_t length, FX::FXuint opts)
    : FX::FXIcon(app, nullptr, FXRGB(192, 192, 192), opts, 1, 1)
{
    const KelGui::RlePicture picture = KelGui::DecodeRle(data, length, DoubleSize());
    if (picture.width <= 0 || picture.height <= 0) return;  // nothing to show: the 1 x 1 icon stays
    setData(ToolkitBuffer(picture.pixels.data(), picture.pixels.size()), FX::IMAGE_OWNED, picture.width,
            picture.height);
}

bool KELGIFIcon::DoubleSize()
{
    static const bool doubled = ReadDoubleSize();
    return doubled;
}

KELGIFIcon::KELGIFIcon(FX::FXApp* app, const void* gifData, FX::FXColor transparent, FX::FXuint opts, FX::FXint w,
                       FX::FXint h)
    : FX::FXGIFIcon(app, gifData, transparent, opts, w, h)
{
    if (!DoubleSize() || getData() == nullptr) return;
    const std::vector<std::uint32_t> doubled = KelGui::DoublePixels(getData(), getWidth(), getHeight());
    setData(ToolkitBuffer(doubled.data(), doubled.size()), FX::IMAGE_OWNED, 2 * getWidth(), 2 * getHeight());
}

bool KELSolidIcon::DoubleSize()
{
    static const bool doubled = ReadDoubleSize();
    return doubled;
}

KELSolidIcon::KELSolidIcon(FX::FXApp* app, FX::FXColor colour, FX::FXuint opts, FX::FXint w, FX::FXint h)
    : FX::FXIcon(app, nullptr, 0, opts, DoubleSize() ? 2 * w : w, DoubleSize() ? 2 * h : h)
{
    const FX::FXint width = getWidth(), height = getHeight();
    const std::vector<std::uint32_t> pixels(std::size_t(std::max(width, 0)) * std::size_t(std::max(height, 0)), colour);
    setData(ToolkitBuffer(pixels.data(), pixels.size()), FX::IMAGE_OWNED, width, height);
}

KELRleIcon* NewWarningIcon(FX::FXApp* app)
{
    return new KELRleIcon(app, kPickWarning);
}
