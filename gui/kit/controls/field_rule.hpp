#pragma once
// The range rules of the bound numeric fields and the background colour they give a value:
// an error rule (none, > low, <= high, >= low, low <= v <= high) checked first, then, when the
// value passes it, a warning rule (none or <= bound). Free of the toolkit; colours are the
// toolkit's 32-bit values (alpha, blue, green, red from the top byte down).
#include <cstdint>

namespace KelKit {

inline constexpr std::uint32_t kFieldNormalColour = 0xffffffffu;   // white
inline constexpr std::uint32_t kFieldErrorColour = 0xff0032ffu;    // red 255, green 50
inline constexpr std::uint32_t kFieldWarningColour = 0xff00e6ffu;  // red 255, green 230

struct FieldRule {
    enum Mode : int { kNone = 0, kAbove = 2, kAtMost = 3, kAtLeast = 4, kBetween = 5 };

    int errorMode = kNone;
    double low = 0.0;
    double high = 0.0;
    int warningMode = kNone;
    double warningBound = 0.0;

    bool Active() const { return errorMode != kNone || warningMode != kNone; }

    /// True when the value meets the error rule, or there is none. NaN meets no rule.
    bool Valid(double v) const
    {
        switch (errorMode) {
        case kAbove: return v > low;
        case kAtMost: return v <= high;
        case kAtLeast: return v >= low;
        case kBetween: return low <= v && v <= high;
        default: return true;
        }
    }

    std::uint32_t Colour(double v) const
    {
        if (!Valid(v)) return kFieldErrorColour;
        if (warningMode == kAtMost && v <= warningBound) return kFieldWarningColour;
        return kFieldNormalColour;
    }
};

}  // namespace KelKit
