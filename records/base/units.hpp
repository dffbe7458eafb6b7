#pragma once
// Units: a unit system packed into one 32-bit code (length, stress, temperature, time, what one
// pass of a load schedule is called, and the ZIDODI unit system), with its text forms (the "|"
// keyword form, the UNITS / FEM_UNITS / DISPLAY_UNITS sections and the one-line short form),
// the conversions between two systems, and the unit labels of tables and plot axes.
//
// A plain value. Conversions take "this" as the source system and the argument as the target;
// a value passes through unchanged when either side lacks the unit, or both agree.
#include <cstdint>
#include <iosfwd>

#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/base/word_table.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

class Units {
public:
    /// Field values; 0 is "not set" (UNKNOWN), except for the pass unit where 0 is PASSES.
    enum class Length : std::uint32_t { UNKNOWN = 0, INCH = 1, M = 2, MM = 3, OTHER = 4 };
    enum class Stress : std::uint32_t { UNKNOWN = 0, PSI = 1, KSI = 2, MPA = 3, PA = 4, OTHER = 5 };
    enum class Temperature : std::uint32_t { UNKNOWN = 0, F = 1, C = 2, K = 3, OTHER = 4 };
    enum class Time : std::uint32_t { UNKNOWN = 0, SEC = 1, MIN = 2, HOUR = 3, DAY = 4, YEAR = 5, OTHER = 6 };
    enum class Passes : std::uint32_t { PASSES = 0, MISSIONS = 1, FLIGHTS = 2, DUTY_CYCLES = 3 };
    enum class Zidodi : std::uint32_t { NONE = 0, US = 1, SI = 2 };

    /// First bit of each 4-bit field in the code.
    static constexpr int kLengthShift = 0;
    static constexpr int kStressShift = 4;
    static constexpr int kTemperatureShift = 8;
    static constexpr int kTimeShift = 12;
    static constexpr int kPassesShift = 16;
    static constexpr int kZidodiShift = 20;

    /// Index of the SIF and energy-release-rate unit system of a length/stress combination
    /// without one.
    static constexpr int kNoSystem = 6;

    /// A malformed section or short line (a SectionText::SectionReadError).
    class FormatException : public SectionText::SectionReadError {
    public:
        FormatException() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of another version than 1 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };

    Units() = default;
    explicit Units(std::uint32_t packed) : code(packed) {}
    Units(Length length, Stress stress, Temperature temperature, Time time, Passes passes = Passes::PASSES);

    Length LengthField() const { return static_cast<Length>(Field(kLengthShift)); }
    Stress StressField() const { return static_cast<Stress>(Field(kStressShift)); }
    Temperature TemperatureField() const { return static_cast<Temperature>(Field(kTemperatureShift)); }
    Time TimeField() const { return static_cast<Time>(Field(kTimeShift)); }
    Passes PassesField() const { return static_cast<Passes>(Field(kPassesShift)); }
    Zidodi ZidodiField() const { return static_cast<Zidodi>(Field(kZidodiShift)); }
    void SetZidodi(Zidodi system);

    bool operator==(const Units&) const = default;

    // Text forms.

    /// "LENGTH|STRESS|TEMPERATURE|TIME|PASSES" in keywords; the ZIDODI field is not part of it.
    KTools::String ToString() const;
    /// Parses the keyword form into this code (an empty text changes nothing). Words that match
    /// no keyword give 0 for their field; the ZIDODI field becomes 0. Never fails.
    void FromString(const KTools::String& text);
    /// Writes the section under the caller's keyword.
    void Write(std::ostream& out, const KTools::String& keyword) const;
    /// Reads a section whose keyword line is the iterator's next line; returns with ")" current.
    /// Throws FormatException, VersionException or KTools::FileIterator::NumValuesExc; the code
    /// is changed only when the whole section was read.
    void Read(KTools::FileIterator& it);
    /// Writes "LEN: .. STR: .. TEMP: .. TIME: .. PASSES: .." and ends the line.
    void WriteShort(std::ostream& out) const;
    /// Reads the short form from token `first` of the current line to its end; the iterator
    /// stays on the line. Throws FormatException; the code is changed only on success.
    void ReadShort(KTools::FileIterator& it, int first);

    /// The SIF / energy-release-rate unit system of the length and stress fields: 0 (in, ksi),
    /// 1 (in, psi), 2 (m, MPa), 3 (m, Pa), 4 (mm, MPa), 5 (mm, Pa), or kNoSystem.
    int SystemIndex() const;
    /// Sets length and stress from a unit-system index (and temperature F for the inch systems,
    /// C for the metric ones unless it is K); any other index gives OTHER length and stress.
    void SetSystem(int index);

    // Conversions from this system to `to`.

    double ConvertLength(double value, const Units& to) const;
    KTools::Vec3D ConvertLength(const KTools::Vec3D& point, const Units& to) const;
    double ConvertArea(double value, const Units& to) const;
    double ConvertStress(double value, const Units& to) const;
    double ConvertTemperature(double value, const Units& to) const;
    /// A quantity per unit time (a rate).
    double ConvertPerTime(double value, const Units& to) const;
    double ConvertSif(double value, const Units& to) const;
    KTools::Vec3D ConvertSif(const KTools::Vec3D& sifs, const Units& to) const;
    /// A growth-law coefficient in powers of the SIF: value / factor^exponent.
    double ConvertSifCoefficient(double value, const Units& to, double exponent) const;
    double ConvertEnergyRelease(double value, const Units& to) const;

    // Labels of this code's units; empty for a field without a unit.

    KTools::String LengthStr() const;
    KTools::String AreaStr() const;
    KTools::String StressStr() const;
    KTools::String TemperatureStr() const;
    KTools::String TimeStr() const;
    KTools::String SifStr() const;
    KTools::String EnergyReleaseStr() const;
    KTools::String LengthTexStr() const;
    KTools::String AreaTexStr() const;
    KTools::String StressTexStr() const;
    KTools::String TemperatureTexStr() const;
    KTools::String TimeTexStr() const;
    KTools::String SifTexStr() const;
    KTools::String EnergyReleaseTexStr() const;
    /// "Passes", "Missions", "Flights" or "Duty Cycles".
    KTools::String PassesStr() const;

    // Labels of values converted from this code to `to` (empty when this code lacks the unit).

    KTools::String LengthLabel(const Units& to) const;
    KTools::String AreaLabel(const Units& to) const;
    KTools::String StressLabel(const Units& to) const;
    KTools::String SifLabel(const Units& to) const;
    KTools::String EnergyReleaseLabel(const Units& to) const;
    KTools::String TemperatureLabel(const Units& to) const;
    KTools::String TimeLabel(const Units& to) const;

    std::uint32_t code = 0;  ///< the packed fields; bits 24-31 are 0

private:
    std::uint32_t Field(int shift) const { return (code >> shift) & 0xFu; }
};

/// The unit words of the script parameters' unit fields, each with its bits of the packed code
/// (a code with two words is written as the first): length "UNKNOWN" 0, "INCH" and "IN" 1, "M" 2,
/// "MM" 3, "OTHER" 4; stress "UNKNOWN" 0, "PSI" 16, "KSI" 32, "MPA" 48, "PA" 64, "OTHER" 80;
/// temperature "UNKNOWN" 0, "F" 256, "C" 512, "K" 768, "OTHER" 1024; growth-rate tables
/// "UNKNOWN" 0, "US" 1048576, "SI" 2097152.
extern const KTools::WordTable kLengthUnitWords;
extern const KTools::WordTable kStressUnitWords;
extern const KTools::WordTable kTemperatureUnitWords;
extern const KTools::WordTable kZidodiUnitWords;

/// The length code of a unit word of the script parameters (kLengthUnitWords); any other word
/// throws KTools::ExceptBase with code 136 and the word.
int LengthUnitCode(const KTools::String& word);
/// The stress code of a unit word (kStressUnitWords); any other word throws KTools::ExceptBase
/// with code 137 and the word.
int StressUnitCode(const KTools::String& word);
