#pragma once
// The kit's icons on top of the toolkit's: pictures from the program's run-length data or GIF
// data, plain colour swatches and PNG icons. With the "doublesize" setting (section SETTINGS,
// read once per class at its first construction) every icon is twice as wide and high, each
// source pixel a 2 x 2 block. The pixel buffers made here are owned by the toolkit image.
#include <cstddef>

#include <fx.h>
#include <FXPNGIcon.h>

/// An icon decoded from run-length data (byte 0 unused, width, height, then runs of count, red,
/// green, blue, alpha). The decoder reads only the bytes it is given.
class KELRleIcon : public FX::FXIcon {
    FXDECLARE(KELRleIcon)
protected:
    KELRleIcon() {}

public:
    KELRleIcon(FX::FXApp* app, const unsigned char* data, std::size_t length, FX::FXuint opts = 0);
    /// The program's pictures are arrays: their length comes with them.
    template <std::size_t N>
    KELRleIcon(FX::FXApp* app, const unsigned char (&data)[N], FX::FXuint opts = 0)
        : KELRleIcon(app, data, N, opts)
    {
    }
    /// Whether this class draws its icons doubled (the setting as read at its first use).
    static bool DoubleSize();
};

/// The program's one warning triangle (gui/kit/pictures/pick_warning.png), owned by the caller.
KELRleIcon* NewWarningIcon(FX::FXApp* app);

/// A toolkit GIF icon, doubled after decoding when "doublesize" is set.
class KELGIFIcon : public FX::FXGIFIcon {
    FXDECLARE(KELGIFIcon)
protected:
    KELGIFIcon() {}

public:
    KELGIFIcon(FX::FXApp* app, const void* gifData, FX::FXColor transparent = 0, FX::FXuint opts = 0,
               FX::FXint w = 1, FX::FXint h = 1);
    static bool DoubleSize();
};

/// An icon of one colour; the size doubles with "doublesize".
class KELSolidIcon : public FX::FXIcon {
    FXDECLARE(KELSolidIcon)
protected:
    KELSolidIcon() {}

public:
    KELSolidIcon(FX::FXApp* app, FX::FXColor colour, FX::FXuint opts, FX::FXint w, FX::FXint h);
    static bool DoubleSize();
};

/// The toolkit's PNG icon under the kit's name; made through its registered maker only.
class KELPNGIcon : public FX::FXPNGIcon {
    FXDECLARE(KELPNGIcon)
protected:
    KELPNGIcon() {}
};
