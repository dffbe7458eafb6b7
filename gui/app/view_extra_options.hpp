#pragma once
// ViewExtraOptionsPanel: the contents of the side panel's "View Options" pop-up. "Options" turns
// the axes and the distinct front and back face colours on and off, "Set Speed" sets the four
// mouse gains, "Cutting Planes" cuts the model at a coordinate along x, y or z. Every change is
// written through the pointers it is given (the side panel's own state, which outlives the
// pop-up) and applied to the display at once. A least form: the view settings pages bring the
// rest.
#include <fx.h>

class DisplayObject;

/// One cutting plane per axis: whether it cuts, which side stays (0 the low side) and where.
struct CuttingPlanes {
    bool enabled[3] = {false, false, false};
    int direction[3] = {0, 0, 0};
    double value[3] = {0.0, 0.0, 0.0};
};

class ViewExtraOptionsPanel : public FX::FXVerticalFrame {
    FXDECLARE(ViewExtraOptionsPanel)

public:
    enum {
        ID_AXES = FX::FXVerticalFrame::ID_LAST,
        ID_TWO_SIDED,
        ID_GAIN_FIRST,  ///< rotate, pan, zoom, spin
        ID_GAIN_LAST = ID_GAIN_FIRST + 3,
        ID_PLANE_FIRST,  ///< per axis: enabled, side, value
        ID_PLANE_LAST = ID_PLANE_FIRST + 8,
        ID_LAST
    };

    /// The display may be null (changes are then only stored); no pointer may be null.
    ViewExtraOptionsPanel(FX::FXComposite* parent, DisplayObject* display, bool* axes, bool* frontBackColours,
                          CuttingPlanes* planes, double* rotateGain, double* panGain, double* zoomGain,
                          double* spinGain, FX::FXuint opts = FX::LAYOUT_FILL_X | FX::LAYOUT_FILL_Y);

    long onCmdAxes(FX::FXObject*, FX::FXSelector, void*);
    long onCmdTwoSided(FX::FXObject*, FX::FXSelector, void*);
    long onCmdGain(FX::FXObject*, FX::FXSelector, void*);
    long onCmdPlane(FX::FXObject*, FX::FXSelector, void*);

protected:
    ViewExtraOptionsPanel() = default;

private:
    void ApplyPlane(int axis);

    DisplayObject* display_ = nullptr;
    bool* axes_ = nullptr;
    bool* twoSided_ = nullptr;
    CuttingPlanes* planes_ = nullptr;
    double* gains_[4] = {nullptr, nullptr, nullptr, nullptr};
};
