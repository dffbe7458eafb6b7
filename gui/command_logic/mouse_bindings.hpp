#pragma once
// The user's mouse bindings of the 3-D views and the flat views, without a window. A binding code
// is the button bits (1 left, 2 middle, 4 right, 8 wheel) plus 16 Shift, 32 Ctrl and 64 Alt; a
// stored binding may add 128 to run its action in reverse. The settings section
// "kel_3d_view_func" holds one code per action; the views read it once, when they are made, into
// a press table and a motion table from the event's code to the action it runs.
#include <array>
#include <utility>

#include "gui/command_logic/camera_motions.hpp"
#include "ktools/base/dict.hpp"

namespace KTools {
class Settings;
}

namespace KelMouse {

/// The toolkit's modifier bits in an event's state (the values of the GUI toolkit's SHIFTMASK,
/// CONTROLMASK and ALTMASK; the windows that pass states check they agree).
inline constexpr unsigned int kShiftMask = 0x01;
inline constexpr unsigned int kControlMask = 0x04;
inline constexpr unsigned int kAltMask = 0x08;

inline constexpr int kShift = 16;
inline constexpr int kCtrl = 32;
inline constexpr int kAlt = 64;
inline constexpr int kReverse = 128;

/// The code of an event: button | 16 Shift | 32 Ctrl | 64 Alt, from the toolkit's state.
int EventCode(int button, unsigned int state);

/// The section the bindings are stored in.
inline constexpr const char* kSection = "kel_3d_view_func";

/// The eight bound actions, in the order the bindings are read and inserted.
enum BindingSlot { kRotate, kPan, kZoom, kSpin, kSelect, kGroupSelect, kFrontClip, kBackClip, kSlotCount };
/// Their keys in the settings section.
inline constexpr std::array<const char*, kSlotCount> kBindingNames = {
    "Rotate", "Pan", "Zoom", "Spin", "Select", "Group Select", "Front Clip", "Back Clip"};
/// Their defaults: left drag rotates, middle drag pans, right drag zooms and spins, Shift + left
/// selects, Shift + Ctrl + left drag selects a group, Shift + middle and Shift + right drags move
/// the front and back clipping planes. The mouse settings page shows these as its defaults too.
inline constexpr std::array<int, kSlotCount> kDefaultBindings = {1, 2, 4, 4, 17, 49, 18, 20};
/// The press that picks the rotation centre: Ctrl + left.
inline constexpr int kPickCentreCode = kCtrl + 1;

using Bindings = std::array<int, kSlotCount>;

/// A stored code a view can use: at least one button bit, nothing above the reverse bit.
bool ValidBindingCode(int code);

/// The eight codes from the settings, each falling back to its default when missing or not a
/// valid code (a hand-edited file could otherwise bind an action to a code no event has, or
/// give a reverse bit to a code that is not one).
Bindings ReadBindings(const KTools::Settings& settings);

/// What a bound code runs.
enum class ViewAction {
    None,          ///< swallowed: the gesture does nothing in the view itself
    Rotate,        ///< Rotate(dx, dy)
    Pan,           ///< Pan(dx, dy)
    Zoom,          ///< Zoom(dy)
    ZoomReversed,  ///< Zoom(-dy)
    Spin,          ///< Spin(dx)
    ZoomSpin,      ///< |dy| < |dx| spins by dx, else zooms by dy
    ZoomSpinReversed,   ///< as ZoomSpin, zooming by -dy
    FrontClip,          ///< FrontClip(dy)
    FrontClipReversed,  ///< FrontClip(-dy)
    BackClip,           ///< BackClip(dy)
    BackClipReversed,   ///< BackClip(-dy)
    PickCentre,         ///< a press that picks the rotation centre
};

using BindingTable = KTools::Dict<int, ViewAction>;

struct BindingTables {
    BindingTable press;
    BindingTable motion;
};

/// The side panel's tables. Inserted in slot order, a later action overwriting an earlier one
/// on the same code: Rotate, Pan, Spin, Select and Group Select under the code as stored (a
/// reversed one thus binds no event); Zoom and the clips under the code without the reverse bit,
/// reversed when it is set; Zoom and Spin on one code (reverse bit aside) become one ZoomSpin
/// at Zoom's place. Select goes to the press table, the others to the motion table; last, Ctrl +
/// left press picks the rotation centre.
BindingTables PanelBindings(const Bindings& codes);

/// The flat views' motion table: Pan, Zoom, Front Clip and Back Clip only, by the same rules
/// (Zoom and Spin are not combined, Spin not being bound). The flat views have no press table.
BindingTable FlatBindings(const Bindings& codes);

/// The last code a view looked up and what it found (ViewAction::None with found false when
/// nothing): repeated events of one gesture skip the table.
class DispatchCache {
public:
    /// The action bound to `code` in `table`, or null when none.
    const ViewAction* Find(const BindingTable& table, int code);

private:
    int code_ = -1;
    bool found_ = false;
    ViewAction action_ = ViewAction::None;
};

/// Runs a camera action of a motion on the camera, with the view's gains and pan/dolly step.
/// False when the action is not a camera motion (None, PickCentre), the camera then unchanged.
bool RunMotion(ViewAction action, KELView::Camera& camera, const KelCameraMotion::MotionGains& gains, double step,
               int dx, int dy);

/// The mouse of one view: its binding tables, read once when the view is made, and the last code
/// each kind of event looked up. The side panel of the main view and of the previews, the pages
/// with a 3-D view of their own and the flat views each hold one, so that every view turns, pans
/// and zooms its camera by the same bindings and the same motions.
class ViewNavigator {
public:
    /// Binds nothing (a view made by the toolkit's class maker).
    ViewNavigator() = default;
    explicit ViewNavigator(BindingTables tables) : tables_(std::move(tables)) {}
    /// The 3-D views' navigator from the bindings stored in `settings`.
    static ViewNavigator ForPanel(const KTools::Settings& settings);
    /// The flat views' navigator from the bindings stored in `settings` (no press table).
    static ViewNavigator ForFlat(const KTools::Settings& settings);

    /// The action bound to a press of `button` with the toolkit state `state`; null when none.
    const ViewAction* Press(int button, unsigned int state);

    /// What a motion event came to.
    enum class Motion {
        Unbound,    ///< no action bound to its code
        Swallowed,  ///< bound to an action that moves no camera (None, PickCentre)
        Moved,      ///< the camera was run through its action
    };
    /// Runs the action bound to a motion of `buttons` with `state` on `camera`, with the view's
    /// gains and its pan and dolly step; dx to the right, dy upwards, in pixels.
    Motion Move(int buttons, unsigned int state, int dx, int dy, const KelCameraMotion::MotionGains& gains,
                double step, KELView::Camera& camera);

    const BindingTables& Tables() const { return tables_; }

private:
    BindingTables tables_;
    DispatchCache pressCache_;
    DispatchCache motionCache_;
};

}  // namespace KelMouse
