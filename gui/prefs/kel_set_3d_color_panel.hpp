#pragma once
// The lower half of the preference page "3D View": the eight colours of the 3-D view and the
// width of drawn lines. The page holds the edits; Apply, called after "Accept", writes them into
// the settings registry (the caller saves the file). A display reads them when it is next built.
#include <array>

#include <fx.h>

#include "gui/prefs/models/colour3d_page_rules.hpp"

class KELColorSwatch;

class KELSet3DColorPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSet3DColorPanel)

protected:
    KELSet3DColorPanel() = default;

public:
    enum { ID_DEFAULTS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    /// `flags` has no effect (the dialog passes 0).
    KELSet3DColorPanel(FX::FXComposite* parent, int flags);

    KELSet3DColorPanel(const KELSet3DColorPanel&) = delete;
    KELSet3DColorPanel& operator=(const KELSet3DColorPanel&) = delete;

    /// Writes the eight colours and the line width; the file is not saved.
    void Apply();
    /// What the page holds now.
    KelPrefs::Colour3DPageValues Values() const;

    long onCmdDefaults(FX::FXObject*, FX::FXSelector, void*);
    long onChgColor(FX::FXObject*, FX::FXSelector, void*);

    KELColorSwatch* Swatch(int index) const { return swatches_[static_cast<std::size_t>(index)]; }
    FX::FXTextField* LineWidthField() const { return lineWidthField_; }

private:
    std::array<FX::FXColor, KelPrefs::kViewColourCount> colours_{};
    std::array<KELColorSwatch*, KelPrefs::kViewColourCount> swatches_{};
    FX::FXTextField* lineWidthField_ = nullptr;
    FX::FXDataTarget lineWidthTarget_;
    FX::FXfloat lineWidth_ = 1.0f;
};
