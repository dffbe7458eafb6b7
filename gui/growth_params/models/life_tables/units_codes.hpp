#pragma once
// The units code of the unit widgets, free of any toolkit: the nine radio choices of a chooser
// and the packed code of Units they stand for (compose and decompose), when a code counts as
// complete, the code the "Units" dialog starts from, the one-line text of the display, and the
// observed code with its observers.
//
// Code fields (the bit layout of Units): length bits 0-3, stress 4-7, temperature 8-11, time
// 12-15, passes label 16-19. Bits above 19 are never made by a chooser.
#include <memory>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class Settings;
}

namespace UnitsCodes {

inline constexpr int kLengthMask = 0xf;
inline constexpr int kStressMask = 0xf0;
inline constexpr int kTemperatureMask = 0xf00;
inline constexpr int kTimeMask = 0xf000;
inline constexpr int kPassesMask = 0xf0000;

/// The choices of one chooser, each the value its radio buttons carry:
/// system 0 SI, 1 US customary; SI length 1 mm, 2 m, 0 other; SI stress 1 MPa, 2 Pa, 0 other;
/// SI temperature 1 C, 2 K, 0 other; US length 1 inch, 0 other; US stress 1 psi, 2 ksi,
/// 0 other; US temperature 1 F, 0 other; time 1 sec to 5 year, 0 other; passes 0 passes,
/// 1 missions, 2 flights, 3 duty cycles.
struct Choices {
    int system = 0;
    int siLength = 0;
    int siStress = 0;
    int siTemperature = 0;
    int usLength = 0;
    int usStress = 0;
    int usTemperature = 0;
    int time = 0;
    int passes = 0;
    bool operator==(const Choices&) const = default;
};

/// The code made from the choices. The "other" time choice leaves the time field unset (0);
/// without the passes label the passes field is 0.
int Compose(const Choices& choices, bool showPasses);

/// The choices that show `code`. Metric length or MPa selects SI; inch, psi or ksi selects US
/// customary; anything else SI with other for length, stress and temperature. A time field of
/// unset or other selects sec; without the passes label the passes choice is 0.
Choices Decompose(int code, bool showPasses);

/// Length, stress, temperature and time are all set ("other" counts as set); the passes label
/// does not count.
bool Complete(int code);

/// The code the "Units" dialog starts from: `code` itself, or, when its four unit fields are all
/// unset, the same code with m, MPa, C and sec (other bits kept).
int DialogStartCode(int code);

/// The keys of section `prog_defs` that hold the program's default unit systems: the units an
/// imported FE model is taken to be in, and the units results are shown in.
inline constexpr const char* kFemUnitsKey = "default_fem_units";
inline constexpr const char* kDisplayUnitsKey = "default_display_units";

/// The code of a unit-system setting of section `prog_defs` (`default_fem_units`,
/// `default_display_units`), stored in the keyword form of Units ("MM|MPA|C|SEC|PASSES"): the
/// words read as Units::FromString reads them. A missing or empty key, or a text whose words
/// name no unit, gives 0.
int StoredCode(const KTools::Settings& settings, const char* key);

/// Words of each field, as the read-only views show them ("unset " and "other " translated, the
/// unit words as they stand); a field value outside the table gives the empty word.
KTools::String LengthWord(int code);
KTools::String StressWord(int code);
KTools::String TemperatureWord(int code);
KTools::String TimeWord(int code);

/// "stress: " word "  length: " word "  temp: " word "  time: " word (the captions translated);
/// the passes label is not shown.
KTools::String DisplayText(int code);

}  // namespace UnitsCodes

/// An observer of an observed units code.
class UnitsObserver {
public:
    virtual ~UnitsObserver() = default;
    virtual void Update(int newCode, int tag, int oldCode) = 0;
};

/// An observed units code. Set stores the new code and tells every observer, in registration
/// order, the new code, its tag and the old one, also when the code did not change. The
/// observers are not owned.
class ObsUnits {
public:
    ObsUnits() = default;
    explicit ObsUnits(int initial) : code(initial) {}
    // A copy holds the code only: registrations belong to the value they were made with.
    ObsUnits(const ObsUnits& other) : code(other.code) {}
    ObsUnits& operator=(const ObsUnits& other)
    {
        code = other.code;
        return *this;
    }

    void Set(int newCode);
    int Get() const { return code; }
    void AddObserver(UnitsObserver* observer, int tag = -1);
    /// Removes the observer's first entry and its tag; an observer not registered is ignored.
    void RemoveObserver(const UnitsObserver* observer);
    /// Expires when this value is destroyed, so that an observer outliving it does not reach it.
    std::weak_ptr<const void> LifetimeToken() const { return lifetime_.Token(); }

    int code = 0;
    KTools::List<UnitsObserver*> observers;
    KTools::List<int> tags;  ///< parallel to observers

private:
    ObsLifetime lifetime_;
};
