#pragma once
// Labels that show math text: the text is drawn by the process-wide EqnRenderer into pixels,
// which become the icon of an ordinary toolkit label (its own text stays empty). KELEquation and
// KELEqnTabItem show one math text at the renderer's current size; KELTextAndEqn mixes plain
// text with math runs between "$" signs, the math scaled by the setting eqn_scale_fact. A label
// renders once when built (and on SetEquation) and owns the icon it shows. GUI thread only.
#include <string>
#include <vector>

#include <fx.h>

#include "ktools/base/string.hpp"

/// An icon of math pixels. Its etch mask (how a disabled label draws it) takes as ink every
/// pixel darker than the mean colour of the four corners; its shape is fully opaque.
class KELEqnIcon : public FX::FXIcon {
    FXDECLARE(KELEqnIcon)
public:
    KELEqnIcon(FX::FXApp* app, const FX::FXColor* pixels = nullptr, FX::FXColor transparent = 0,
               FX::FXuint opts = 0, FX::FXint w = 1, FX::FXint h = 1)
        : FX::FXIcon(app, pixels, transparent, opts, w, h)
    {
    }
    void render() override;

    /// The etch threshold of a width x height buffer: the mean red + mean green + mean blue of
    /// its four corner pixels (each mean an integer division by 4).
    static int EtchThreshold(const FX::FXColor* pixels, int width, int height);

protected:
    KELEqnIcon() {}
};

class KELEquation : public FX::FXLabel {
    FXDECLARE(KELEquation)
public:
    KELEquation(FX::FXComposite* parent, const KTools::String& text, FX::FXObject* target = nullptr,
                FX::FXSelector sel = 0, FX::FXuint opts = FX::LABEL_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_PAD, FX::FXint pr = DEFAULT_PAD,
                FX::FXint pt = DEFAULT_PAD, FX::FXint pb = DEFAULT_PAD);
    ~KELEquation() override;
    /// Renders `text` and shows it in place of the current picture.
    void SetEquation(const KTools::String& text);
    KELEqnIcon* EquationIcon() const { return eqnIcon; }

protected:
    KELEquation() {}
    KELEqnIcon* eqnIcon = nullptr;
};

class KELEqnTabItem : public FX::FXTabItem {
    FXDECLARE(KELEqnTabItem)
public:
    KELEqnTabItem(FX::FXTabBar* parent, const KTools::String& text, FX::FXuint opts = FX::TAB_TOP_NORMAL,
                  FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                  FX::FXint pl = DEFAULT_PAD, FX::FXint pr = DEFAULT_PAD, FX::FXint pt = DEFAULT_PAD,
                  FX::FXint pb = DEFAULT_PAD);
    ~KELEqnTabItem() override;
    KELEqnIcon* EquationIcon() const { return eqnIcon; }

protected:
    KELEqnTabItem() {}
    KELEqnIcon* eqnIcon = nullptr;
};

class KELTextAndEqn : public FX::FXLabel {
    FXDECLARE(KELTextAndEqn)
public:
    /// One run of a mixed text: [start, start + length), math when it is delimited by "$".
    struct Run {
        int start;
        int length;
        bool math;
        bool operator==(const Run&) const = default;
    };
    /// Splits a mixed text into plain and math runs; math runs keep their "$" delimiters and an
    /// unclosed math run ends at the end of the text.
    static std::vector<Run> SplitRuns(const std::string& text);
    /// The math point size for a label font of `fontTenths` tenths of a point and a scale of
    /// `percent`: truncate(points x percent / 100).
    static int MathSize(int fontTenths, int percent);

    KELTextAndEqn(FX::FXComposite* parent, const KTools::String& text, FX::FXObject* target = nullptr,
                  FX::FXSelector sel = 0, FX::FXuint opts = FX::LABEL_NORMAL, FX::FXint x = 0, FX::FXint y = 0,
                  FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = DEFAULT_PAD, FX::FXint pr = DEFAULT_PAD,
                  FX::FXint pt = DEFAULT_PAD, FX::FXint pb = DEFAULT_PAD);
    ~KELTextAndEqn() override;
    /// Composes the runs of `text` on one baseline and shows them as the label's picture.
    void Render(const KTools::String& text);
    KELEqnIcon* EquationIcon() const { return eqnIcon; }
    /// The baseline of the last composition, in rows from the top of the picture.
    int Baseline() const { return baseline; }

protected:
    KELTextAndEqn() {}
    KELEqnIcon* eqnIcon = nullptr;
    int baseline = 0;
};
