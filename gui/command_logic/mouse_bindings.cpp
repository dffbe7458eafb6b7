/*
 * Turns stored binding codes into lookup tables and runs mouse events through them as camera
 * motions. ReadBindings yields a complete set of codes, PanelBindings or FlatBindings keys actions
 * by event code, and a ViewNavigator keeps the resulting tables. For an event, EventCode builds
 * the key and a DispatchCache finds the action, which Press hands back and Move passes to
 * RunMotion. EventCode adds no reverse bit, so reversible actions are stored under the plain code
 * with the direction held in the action itself.
 */
#include "gui/command_logic/mouse_bindings.hpp"

#include <cstdlib>

#include "ktools/base/string.hpp"
#include "ktools/io/settings.hpp"

namespace KelMouse {

namespace {

// Paired with WithoutReverse, this moves the reverse bit from key to action: a Zoom code of 132 is
// stored under 4 as ZoomReversed.
ViewAction Reversible(int code, ViewAction plain, ViewAction reversed)
{
    return (code & kReverse) != 0 ? reversed : plain;
}

int WithoutReverse(int code) { return code & ~kReverse; }

// Overwriting makes the order of calls decide conflicts: with Rotate and Pan both on 1, the single
// entry left is Pan.
void Put(BindingTable& table, int code, ViewAction action)
{
    if (ViewAction* present = table.Lookup(code)) {
        *present = action;
    } else {
        table.Insert(code, action);
    }
}

}  // namespace

int EventCode(int button, unsigned int state)
{
    // The toolkit's bits differ from the code's, so each is translated: button 1 with state 0x05
    // gives 1 + 16 + 32 = 49. Other state bits, such as caps lock, are ignored.
    int code = button;
    if ((state & kShiftMask) != 0) code += kShift;
    if ((state & kControlMask) != 0) code += kCtrl;
    if ((state & kAltMask) != 0) code += kAlt;
    return code;
}

// The range test is needed beside the mask: -4 & 15 is 12, so a negative code would otherwise
// pass. 16 fails for want of a button.
bool ValidBindingCode(int code) { return code >= 1 && code <= 255 && (code & 15) != 0; }

Bindings ReadBindings(const KTools::Settings& settings)
{
    Bindings codes = kDefaultBindings;
    for (int i = 0; i < kSlotCount; ++i) {
        const int read = settings.ReadInt(KTools::String(kSection), KTools::String(kBindingNames[i]), kDefaultBindings[i]);
        // Checked slot by slot, so one bad value leaves the other stored bindings in force.
        if (ValidBindingCode(read)) codes[i] = read;
    }
    return codes;
}

BindingTables PanelBindings(const Bindings& codes)
{
    BindingTables t;
    // Without this merge, Spin would overwrite Zoom on a shared code.
    const bool zoomSpin = WithoutReverse(codes[kZoom]) == WithoutReverse(codes[kSpin]);
    Put(t.motion, codes[kRotate], ViewAction::Rotate);
    Put(t.motion, codes[kPan], ViewAction::Pan);
    if (zoomSpin) {
        // Only Zoom's reverse bit counts here; Zoom 4 with Spin 132 gives plain ZoomSpin.
        Put(t.motion, WithoutReverse(codes[kZoom]),
            Reversible(codes[kZoom], ViewAction::ZoomSpin, ViewAction::ZoomSpinReversed));
    } else {
        Put(t.motion, WithoutReverse(codes[kZoom]), Reversible(codes[kZoom], ViewAction::Zoom, ViewAction::ZoomReversed));
        Put(t.motion, codes[kSpin], ViewAction::Spin);
    }
    Put(t.press, codes[kSelect], ViewAction::None);
    // A None entry differs from no entry: Move answers Swallowed, not Unbound.
    Put(t.motion, codes[kGroupSelect], ViewAction::None);
    Put(t.motion, WithoutReverse(codes[kFrontClip]),
        Reversible(codes[kFrontClip], ViewAction::FrontClip, ViewAction::FrontClipReversed));
    Put(t.motion, WithoutReverse(codes[kBackClip]),
        Reversible(codes[kBackClip], ViewAction::BackClip, ViewAction::BackClipReversed));
    // Put last, so it wins over a Select stored as 33.
    Put(t.press, kPickCentreCode, ViewAction::PickCentre);
    return t;
}

BindingTable FlatBindings(const Bindings& codes)
{
    BindingTable motion;
    Put(motion, codes[kPan], ViewAction::Pan);
    Put(motion, WithoutReverse(codes[kZoom]), Reversible(codes[kZoom], ViewAction::Zoom, ViewAction::ZoomReversed));
    Put(motion, WithoutReverse(codes[kFrontClip]),
        Reversible(codes[kFrontClip], ViewAction::FrontClip, ViewAction::FrontClipReversed));
    Put(motion, WithoutReverse(codes[kBackClip]),
        Reversible(codes[kBackClip], ViewAction::BackClip, ViewAction::BackClipReversed));
    return motion;
}

const ViewAction* DispatchCache::Find(const BindingTable& table, int code)
{
    // The key is the code alone, so one cache must serve one unchanging table. Misses are
    // remembered too.
    if (code != code_) {
        const ViewAction* found = table.Find(code);
        code_ = code;
        found_ = found != nullptr;
        action_ = found_ ? *found : ViewAction::None;
    }
    // Points into the cache, so a later lookup of another code changes the value behind it.
    return found_ ? &action_ : nullptr;
}

bool RunMotion(ViewAction action, KELView::Camera& camera, const KelCameraMotion::MotionGains& gains, double step,
               int dx, int dy)
{
    namespace M = KelCameraMotion;
    switch (action) {
    case ViewAction::Rotate: M::Rotate(camera, dx, dy, gains.rotate); return true;
    case ViewAction::Pan: M::Pan(camera, dx, dy, gains.pan, step); return true;
    case ViewAction::Zoom: M::Zoom(camera, dy, gains.zoom, step); return true;
    case ViewAction::ZoomReversed: M::Zoom(camera, -dy, gains.zoom, step); return true;
    case ViewAction::Spin: M::Spin(camera, dx, gains.spin); return true;
    case ViewAction::ZoomSpin:
    case ViewAction::ZoomSpinReversed:
        // Ties zoom: (3, 3) zooms, (-10, 9) spins. Reversal leaves the spin direction alone.
        if (std::abs(dy) < std::abs(dx)) {
            M::Spin(camera, dx, gains.spin);
        } else {
            M::Zoom(camera, action == ViewAction::ZoomSpin ? dy : -dy, gains.zoom, step);
        }
        return true;
    case ViewAction::FrontClip: M::FrontClip(camera, dy, gains.zoom, step); return true;
    case ViewAction::FrontClipReversed: M::FrontClip(camera, -dy, gains.zoom, step); return true;
    case ViewAction::BackClip: M::BackClip(camera, dy, gains.zoom, step); return true;
    case ViewAction::BackClipReversed: M::BackClip(camera, -dy, gains.zoom, step); return true;
    case ViewAction::None:
    case ViewAction::PickCentre: return false;
    }
    return false;
}

ViewNavigator ViewNavigator::ForPanel(const KTools::Settings& settings)
{
    return ViewNavigator(PanelBindings(ReadBindings(settings)));
}

ViewNavigator ViewNavigator::ForFlat(const KTools::Settings& settings)
{
    BindingTables tables;
    // The press table stays empty, so Press finds nothing in a flat view.
    tables.motion = FlatBindings(ReadBindings(settings));
    return ViewNavigator(std::move(tables));
}

const ViewAction* ViewNavigator::Press(int button, unsigned int state)
{
    // Presses and motions need separate caches, since one code can mean different things in the
    // two tables: by default 33 is PickCentre as a press and unbound as a motion.
    return pressCache_.Find(tables_.press, EventCode(button, state));
}

ViewNavigator::Motion ViewNavigator::Move(int buttons, unsigned int state, int dx, int dy,
                                          const KelCameraMotion::MotionGains& gains, double step,
                                          KELView::Camera& camera)
{
    const ViewAction* action = motionCache_.Find(tables_.motion, EventCode(buttons, state));
    if (action == nullptr) return Motion::Unbound;
    return RunMotion(*action, camera, gains, step, dx, dy) ? Motion::Moved : Motion::Swallowed;
}

}  // namespace KelMouse
