#pragma once
// ViewCutsPanel: the three axis-aligned cut planes of a 3-D view, each switched on or off, with
// the side that stays visible and its position along the axis; every change is written to the
// view's cut record and reaches the display at once. The display and the record are not owned;
// the record belongs to the view's side panel and outlives the panel. A panel shows the record
// as it was when the panel was built.
#include <memory>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/view_cut_record.hpp"

class DisplayObject;

class ViewCutsPanel : public FX::FXVerticalFrame, public BoolObserver, public IntObserver, public DoubleObserver {
    FXDECLARE(ViewCutsPanel)

public:
    ViewCutsPanel(FX::FXComposite* parent, DisplayObject* display, ViewCutRecord* record,
                  FX::FXuint opts = FX::LAYOUT_FILL_X, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                  FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0,
                  FX::FXint hs = 4, FX::FXint vs = 4);
    ~ViewCutsPanel() override;

    ViewCutsPanel(const ViewCutsPanel&) = delete;
    ViewCutsPanel& operator=(const ViewCutsPanel&) = delete;

    /// The tag is the axis (0 X, 1 Y, 2 Z).
    void Update(bool value, int tag) override;
    void Update(int value, int tag) override;
    void Update(double value, int tag) override;

    ObsBool on[3];
    ObsInt side[3];
    ObsDouble position[3];

protected:
    ViewCutsPanel() = default;

private:
    /// Puts plane `axis` of the record into the display (when it is on) and renders.
    void Apply(int axis, bool planeChanged);

    std::unique_ptr<FX::FXIcon> lowIcon_;
    std::unique_ptr<FX::FXIcon> highIcon_;
    DisplayObject* display_ = nullptr;
    ViewCutRecord* record_ = nullptr;
};
