#pragma once
// The NASGRO crack growth equation in two generations: parameter sets whose methods are the
// crack-opening function, the threshold stress intensity range, the fracture toughness with its
// thickness dependence, and da/dN. A crack length below 0 means that none is known.
#include <exception>
#include <iosfwd>

#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FileIterator;
}

class Nasgro3 {
public:
    class InvalidParameters : public KTools::TextError {};
    class InvalidInput : public KTools::TextError {};
    class UnstableGrowth : public KTools::TextError {};

    Nasgro3() = default;
    /// From the 17 values of the NASGRO v3 parameter row.
    explicit Nasgro3(const KTools::List<double>& row);

    /// U = (1 − f)/(1 − R), with f and A0 returned.
    double ClosureTerm(double R, double& f, double& A0) const;
    double Threshold(double R, double crackLength) const;
    double FractureToughness() const;
    /// Throws InvalidParameters (n < 0), InvalidInput (R ≥ 1) or UnstableGrowth (Kmax ≥ Kc).
    double dadN(double dK, double R, double crackLength) const;

    double UTS = 0, YS = 0, K1e = 0, K1c = 0, Ak = 0, Bk = 0, a0 = 0, C = 0, n = 0, p = 0, q = 0;
    double DK0 = 0, Cth = 0, alpha = 0, ratio = 0;
    int kcOption = 0;
    double thickness = 0;
    KTools::String label;
};

class Nasgro4 {
public:
    class InvalidParameters : public KTools::TextError {};
    class InvalidInput : public KTools::TextError {};
    class UnstableGrowth : public KTools::TextError {};
    /// A NASGRO4_PARAMS block that is not as written: no version line, a key line without a
    /// value, or no closing brace after the body.
    class FormatException : public KTools::TextError {};
    /// A NASGRO4_PARAMS block of a version above 2.
    class VersionException : public KTools::TextError {};

    static constexpr int kRowLength = 29;

    Nasgro4() = default;
    /// From the 29 values of the NASGRO v4 parameter row.
    explicit Nasgro4(const KTools::List<double>& row);

    double ClosureTerm(double R, double alphaValue, double ratioValue, double& f, double& A0) const;
    double DKThreshold(double R, double crackLength, double f, double A0) const;
    double Threshold(double R, double crackLength) const;
    double FractureToughness() const;
    /// FractureToughness lowered to Kcut when Kcut is positive and smaller.
    double EffectiveKc() const;
    /// Throws InvalidParameters (n < 0), InvalidInput (R > 0.99) or UnstableGrowth (Kmax at or
    /// above the effective Kc). Keeps the previous point for the tearing latch.
    double dadN(double dK, double R, double crackLength);
    void ConvertUnits(int fromUnits, int toUnits);
    KTools::List<double> ToParamRow() const;

    // The NASGRO4_PARAMS block (fracture/nasgro_params_block.cpp). Values are written so that
    // they read back exactly.

    /// "NASGRO4_PARAMS", "{", "VERSION: 2", the body, "}".
    void Write(std::ostream& out) const;
    /// The key lines and "NasgroEnd".
    void WriteBody(std::ostream& out) const;
    /// Reads a block (or, when the keyword was consumed, the rest of one). Throws
    /// FormatException, VersionException or KTools::FileIterator::NumValuesExc; the set then
    /// keeps what was read.
    void Read(std::istream& in);
    /// The key lines up to "NasgroEnd"; a line of an unknown key is pushed back and ends them.
    void ReadBody(KTools::FileIterator& it);

    double UTS = 0, YS = 0, K1e = 0, K1c = 0, Ak = 0, Bk = 0, a0 = 0, KthRatio = 0;
    double C = 0, n = 0, p = 0, q = 0, DK1 = 0, Cth = 0, alpha = 0, ratio = 0;
    int kcOption = 0, cthOption = 0;
    double thickness = 0, C2 = 1.0, Cthm = 0, alphath = 0, ratioth = 0;
    int fanOption = 0;
    double Fthp = 0, Fthm = 0, DK1f = 0;
    bool suppressClosure = false;
    double Kcut = -1.0;
    double effectiveKc = 0;
    KTools::String texts[4];
    bool tearingLatch = false;
    bool previousStored = false;
    double previousKmax = 0, previousLength = 0;
};
