#pragma once
// The contents of a 3-D view's "View Options" pop-up. ViewGainPanel: four speed sliders
// (rotation, translation, zoom, spin) from -1 (factor 0.1) to 1 (factor 3), each with a button
// back to 0 (factor 1); a move is written through its gain pointer at once and shows at the next
// drag. ViewExtraOptionsPanel: "Options" (the axes triad, distinct front and back face colours),
// "Set Speed" (a ViewGainPanel) and "Cutting Planes" (a ViewCutsPanel); every change reaches the
// display at once. The values edited belong to the view's side panel and outlive the panels.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/view_cut_record.hpp"

class DisplayObject;

class ViewGainPanel : public FX::FXVerticalFrame, public DoubleObserver {
    FXDECLARE(ViewGainPanel)

public:
    enum {
        ID_RESET_ROTATION = FX::FXVerticalFrame::ID_LAST,
        ID_RESET_TRANSLATION,
        ID_RESET_ZOOM,
        ID_RESET_SPIN,
        ID_LAST
    };

    /// The gains are not owned and must outlive the panel.
    ViewGainPanel(FX::FXComposite* parent, double* rotation, double* translation, double* zoom, double* spin,
                  FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                  FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0, FX::FXint hs = 4,
                  FX::FXint vs = 4);
    ~ViewGainPanel() override;

    ViewGainPanel(const ViewGainPanel&) = delete;
    ViewGainPanel& operator=(const ViewGainPanel&) = delete;

    /// The tag is the row: 0 rotation, 1 translation, 2 zoom, 3 spin.
    void Update(double value, int tag) override;
    long onCmdReset(FX::FXObject*, FX::FXSelector, void*);

    ObsDouble gains[4];

protected:
    ViewGainPanel() = default;

private:
    double* targets_[4] = {nullptr, nullptr, nullptr, nullptr};
    std::unique_ptr<FX::FXIcon> resetIcon_;
};

class ViewExtraOptionsPanel : public FX::FXVerticalFrame, public BoolObserver {
    FXDECLARE(ViewExtraOptionsPanel)

public:
    /// No pointer may be null; the display is not owned.
    ViewExtraOptionsPanel(FX::FXComposite* parent, DisplayObject* display, bool* showAxes, bool* frontBackColours,
                          ViewCutRecord* cuts, double* rotation, double* translation, double* zoom, double* spin,
                          FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y, FX::FXint x = 0, FX::FXint y = 0,
                          FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 4, FX::FXint pr = 4, FX::FXint pt = 4,
                          FX::FXint pb = 4, FX::FXint hs = 4, FX::FXint vs = 4);
    ~ViewExtraOptionsPanel() override;

    ViewExtraOptionsPanel(const ViewExtraOptionsPanel&) = delete;
    ViewExtraOptionsPanel& operator=(const ViewExtraOptionsPanel&) = delete;

    /// Tag 0 the axes, 1 the face colours; any other tag only renders.
    void Update(bool value, int tag) override;

    ObsBool showAxesValue;
    ObsBool frontBackValue;

protected:
    ViewExtraOptionsPanel() = default;

private:
    DisplayObject* display_ = nullptr;
    bool* showAxes_ = nullptr;
    bool* frontBack_ = nullptr;
};
