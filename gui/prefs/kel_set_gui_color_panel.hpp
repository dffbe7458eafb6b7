#pragma once
// The preferences page "Window": the six toolkit colours, the GUI font, the equation scale and
// gamma correction, the start-up window size and the OpenGL 1.1 switch. The page holds what the
// user edits; Apply, called by its dialog after "Accept", stores it into the settings registry
// and the toolkit registry's "SETTINGS" (the settings file is saved by the caller). Most of these
// are read only when the program starts. Shared by the main program's and the viewer's dialogs.
#include <array>

#include <fx.h>

#include "gui/prefs/models/window_page_rules.hpp"

class KELColorSwatch;

class KELSetGuiColorPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSetGuiColorPanel)

protected:
    KELSetGuiColorPanel() = default;

public:
    enum {
        ID_DEFAULTS = FX::FXHorizontalFrame::ID_LAST,
        ID_SELECT_FONT,
        ID_CURRENT_SIZE,
        ID_DEFAULT_SIZE,
        ID_LAST
    };

    /// `ownerWidth` and `ownerHeight`: the main window's size now, for the "Current" button.
    KELSetGuiColorPanel(FX::FXComposite* parent, int ownerWidth, int ownerHeight);

    KELSetGuiColorPanel(const KELSetGuiColorPanel&) = delete;
    KELSetGuiColorPanel& operator=(const KELSetGuiColorPanel&) = delete;

    /// Stores the page into both registries; does not save the settings file.
    void Apply();

    /// What the page holds now, the fields' texts as typed.
    KelPrefs::WindowPageValues Values() const;

    long onCmdDefaults(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelectFont(FX::FXObject*, FX::FXSelector, void*);
    long onCmdCurrentSize(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDefaultSize(FX::FXObject*, FX::FXSelector, void*);
    long onChgColor(FX::FXObject*, FX::FXSelector, void*);

    // The controls, for the dialog's window tests.
    KELColorSwatch* Swatch(int index) const { return swatches_[static_cast<std::size_t>(index)]; }
    FX::FXTextField* ScaleField() const { return scaleField_; }
    FX::FXTextField* WidthField() const { return widthField_; }
    FX::FXTextField* HeightField() const { return heightField_; }
    FX::FXCheckButton* GammaCheck() const { return gammaCheck_; }
    FX::FXCheckButton* OpenGlCheck() const { return openGlCheck_; }
    const FX::FXString& FontDescription() const { return font_; }

private:
    void SetSizeFields(int width, int height);

    FX::FXString font_;
    std::array<FX::FXColor, KelPrefs::kGuiColourCount> colours_{};
    std::array<KELColorSwatch*, KelPrefs::kGuiColourCount> swatches_{};
    FX::FXTextField* scaleField_ = nullptr;
    FX::FXTextField* widthField_ = nullptr;
    FX::FXTextField* heightField_ = nullptr;
    FX::FXCheckButton* gammaCheck_ = nullptr;
    FX::FXCheckButton* openGlCheck_ = nullptr;
    int ownerWidth_ = 0;
    int ownerHeight_ = 0;
    int defaultWidth_ = KelPrefs::kDefaultStartupWidth;
    int defaultHeight_ = KelPrefs::kDefaultStartupHeight;
};
