#pragma once
// The values of the mouse mapping and projection page without a window: per bound function of
// the 3-D view a button (0 left, 1 middle, 2 right, 3 wheel), the Shift, Ctrl and Alt flags and
// a reverse flag, packed into the stored code (button bit 1, 2, 4 or 8, plus 16 Shift, 32 Ctrl,
// 64 Alt, 128 reverse) of section "kel_3d_view_func", and the start-up projection.
#include <array>

#include "gui/command_logic/mouse_bindings.hpp"

namespace KTools {
class Settings;
}

namespace KelPrefs {

inline constexpr int kMouseFunctionCount = KelMouse::kSlotCount;

enum MouseButtonChoice { kLeftButton = 0, kMiddleButton = 1, kRightButton = 2, kWheel = 3 };
enum Projection { kPerspective = 0, kOrthographic = 1 };

struct MouseMapping {
    int button = kLeftButton;
    bool shift = false;
    bool ctrl = false;
    bool alt = false;
    bool reverse = false;
    bool operator==(const MouseMapping&) const = default;
};

/// True for the rows that offer "Reverse Sense": Zoom, Front Clip and Back Clip.
bool HasReverseControl(int function);

/// The row a stored code shows: the lowest button bit set wins (none: the left button); the
/// modifiers from bits 4 to 6; the reverse flag from bit 7 only when `withReverse`. Bits above
/// 7 are ignored.
MouseMapping DecodeMouseCode(int code, bool withReverse);
/// The stored code: exactly one button bit, plus the modifier and reverse bits.
int EncodeMouseCode(const MouseMapping& mapping);

struct MousePageValues {
    std::array<MouseMapping, kMouseFunctionCount> functions{};
    int projection = kPerspective;
};

/// The page as the stored codes (defaults for missing keys) and `ortho_view` fill it; the reverse
/// flag is read only for the rows that have the control.
MousePageValues ReadMousePage(const KTools::Settings& settings);
/// The defaults: the built-in codes decoded with all four flags, perspective.
MousePageValues DefaultMousePage();
/// Writes the eight codes and `ortho_view` ("true" for orthographic); the file is not saved.
void ApplyMousePage(const MousePageValues& values, KTools::Settings& settings);

}  // namespace KelPrefs
