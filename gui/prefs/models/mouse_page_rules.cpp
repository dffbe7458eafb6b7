#include "gui/prefs/models/mouse_page_rules.hpp"

#include "ktools/io/settings.hpp"

namespace KelPrefs {

using KTools::String;

bool HasReverseControl(int function)
{
    return function == KelMouse::kZoom || function == KelMouse::kFrontClip || function == KelMouse::kBackClip;
}

MouseMapping DecodeMouseCode(int code, bool withReverse)
{
    MouseMapping m;
    if ((code & 1) != 0) {
        m.button = kLeftButton;
    } else if ((code & 2) != 0) {
        m.button = kMiddleButton;
    } else if ((code & 4) != 0) {
        m.button = kRightButton;
    } else if ((code & 8) != 0) {
        m.button = kWheel;
    }
    m.shift = (code & KelMouse::kShift) != 0;
    m.ctrl = (code & KelMouse::kCtrl) != 0;
    m.alt = (code & KelMouse::kAlt) != 0;
    m.reverse = withReverse && (code & KelMouse::kReverse) != 0;
    return m;
}

int EncodeMouseCode(const MouseMapping& m)
{
    return (1 << m.button) + (m.shift ? KelMouse::kShift : 0) + (m.ctrl ? KelMouse::kCtrl : 0) +
           (m.alt ? KelMouse::kAlt : 0) + (m.reverse ? KelMouse::kReverse : 0);
}

MousePageValues ReadMousePage(const KTools::Settings& settings)
{
    MousePageValues v;
    for (int i = 0; i < kMouseFunctionCount; ++i) {
        const auto at = static_cast<std::size_t>(i);
        const int code = settings.ReadInt(KelMouse::kSection, KelMouse::kBindingNames[at], KelMouse::kDefaultBindings[at]);
        v.functions[at] = DecodeMouseCode(code, HasReverseControl(i));
    }
    v.projection = settings.ReadBool(KelMouse::kSection, "ortho_view", false) ? kOrthographic : kPerspective;
    return v;
}

MousePageValues DefaultMousePage()
{
    MousePageValues v;
    for (std::size_t i = 0; i < v.functions.size(); ++i) v.functions[i] = DecodeMouseCode(KelMouse::kDefaultBindings[i], true);
    v.projection = kPerspective;
    return v;
}

void ApplyMousePage(const MousePageValues& values, KTools::Settings& settings)
{
    for (std::size_t i = 0; i < values.functions.size(); ++i) {
        const MouseMapping& m = values.functions[i];
        // A button outside 0..3 cannot come from the page's radio buttons; kept to a real button.
        MouseMapping safe = m;
        if (safe.button < kLeftButton || safe.button > kWheel) safe.button = kLeftButton;
        settings.WriteString(KelMouse::kSection, KelMouse::kBindingNames[i], String::Format("%d", EncodeMouseCode(safe)));
    }
    settings.WriteString(KelMouse::kSection, "ortho_view", values.projection == kOrthographic ? "true" : "false");
}

}  // namespace KelPrefs
