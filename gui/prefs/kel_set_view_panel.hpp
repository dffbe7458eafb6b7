#pragma once
// The mouse mapping and projection page of "3D View": per bound function of the 3-D view a
// button (left, middle, right, wheel), the Shift, Ctrl and Alt keys, "Reverse Sense" for Zoom and
// the two clips, and the projection the main view starts with. Apply, called by its dialog after
// "Accept", stores one code per function in "kel_3d_view_func" (the file is saved by the caller);
// the views read them when they are built, so a new mapping shows at the next start. Shared by
// the main program's and the viewer's dialogs.
#include <array>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/mouse_page_rules.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELSetViewPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELSetViewPanel)

protected:
    KELSetViewPanel();

public:
    enum { ID_DEFAULTS = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    explicit KELSetViewPanel(FX::FXComposite* parent);

    KELSetViewPanel(const KELSetViewPanel&) = delete;
    KELSetViewPanel& operator=(const KELSetViewPanel&) = delete;

    /// Writes the eight codes and "ortho_view" into the settings registry; does not save the file.
    void Apply();

    /// What the page shows now.
    KelPrefs::MousePageValues Values() const;

    long onCmdDefaults(FX::FXObject*, FX::FXSelector, void*);

    static constexpr int kCount = KelPrefs::kMouseFunctionCount;
    std::array<ObsInt, kCount> buttons;
    std::array<ObsBool, kCount> shift;
    std::array<ObsBool, kCount> ctrl;
    std::array<ObsBool, kCount> alt;
    std::array<ObsBool, kCount> reverse;
    KTools::List<KTools::String> functionNames;
    ObsInt projection;

private:
    void Show(const KelPrefs::MousePageValues& values);
};
