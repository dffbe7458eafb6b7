/*
 * Writes and reads the parameter block of a fretting model, and computes the life plot points and
 * Smith-Watson-Topper coefficients. One format table serves both directions: WriteParamFile prints
 * its keys in order, and ReadParamFile looks tokens up in it through SlotOf, so a changed key
 * changes both together. Numbers go out through ShortestDouble so that they read back unchanged.
 * The reader gathers the whole block before it calls set, which keeps a broken file from changing
 * half a page.
 */
#include "gui/fretting/models/fret_param_files.hpp"

#include <cmath>
#include <cstdio>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"

namespace FretGui {

using KTools::List;
using KTools::String;

const FretParamFormat& ParamFormat(FretParamModel model)
{
    // Rows are picked by the enumerator's value, so they must stand in the order of
    // FretParamModel: kSwt is 2 and takes the third row. Built on the first call and kept until
    // the program ends, so the returned reference stays valid.
    static const FretParamFormat formats[5] = {
        {"FRETTING_TCRIT_PARAMS", "Tcrit data", {"shear_modulus:", "m_exponent:"}},
        {"FRETTING_SEQ_PARAMS", "SEQ data", {"w_exponent:", "alpha:", "fs1:"}},
        {"FRETTING_SWT_PARAMS",
         "SWT data",
         {"elastic_modulus:", "sigma_f_prime:", "epsilon_f_prime:", "b_prime:", "c_prime:"}},
        {"FRETTING_MSWT_PARAMS",
         "SWT data",
         {"elastic_modulus:", "sigma_f_prime:", "epsilon_f_prime:", "b_prime:", "c_prime:", "tau_delta_thresh:",
          "tau_delta_C:", "tau_delta_m:", "tau_delta_n:"}},
        {"FRETTING_RUIZ_CHEN_PARAMS", "Ruiz-Chen data", {}},
    };
    return formats[static_cast<int>(model)];
}

String ShortestDouble(double value)
{
    // NaN compares unequal even to itself, so the read-back test below could never succeed for it.
    if (!std::isfinite(value)) return String::Format("%g", value);
    // "%g" drops trailing zeros, so 0.1 comes out as "0.1" at six digits, while 1.0 / 3.0 first
    // reads back equal at sixteen. Seventeen significant digits are enough to identify any IEEE
    // double.
    for (int digits = 6; digits <= 17; ++digits) {
        char text[40];
        std::snprintf(text, sizeof text, "%.*g", digits, value);
        if (KTools::AtofC(text) == value) return String(text);
    }
    return String::Format("%.17g", value);
}

void WriteParamFile(std::ostream& out, FretParamModel model, const FretParamValues& values)
{
    const FretParamFormat& format = ParamFormat(model);
    out << format.keyword << '\n' << "{\n" << "VERSION: 1\n";
    out << "SetTerms: " << values.terms << '\n';
    out << "a: " << ShortestDouble(values.a).CStr() << '\n';
    out << "b: " << ShortestDouble(values.b).CStr() << '\n';
    out << "c: " << ShortestDouble(values.c).CStr() << '\n';
    out << "d: " << ShortestDouble(values.d).CStr() << '\n';
    for (int i = 0; i < format.keys.Count(); ++i) {
        const double value = i < values.constants.Count() ? values.constants[i] : 0.0;
        // The keys already carry their colon, so only the blank is added.
        out << format.keys[i].CStr() << ' ' << ShortestDouble(value).CStr() << '\n';
    }
    out << "}\n";
}

namespace {

// The slot of a value key of `format`; false for any other first token.
bool SlotOf(const FretParamFormat& format, const String& token, int& slot)
{
    static const char* const coefficients[4] = {"a:", "b:", "c:", "d:"};
    if (token == "SetTerms:") {
        slot = kTerms;
        return true;
    }
    // The position in the list is the slot itself, so the order must follow kA to kD.
    for (int i = 0; i < 4; ++i) {
        if (token == coefficients[i]) {
            slot = i;
            return true;
        }
    }
    for (int i = 0; i < format.keys.Count(); ++i) {
        if (token == format.keys[i]) {
            // Constants follow the four coefficients: "alpha:" is key 1 of the equivalent stress
            // model and gets slot 4 + 1 = 5.
            slot = kConstant + i;
            return true;
        }
    }
    return false;
}

}  // namespace

ParamFileRead ReadParamFile(std::istream& in, FretParamModel model, const std::function<void(int, double)>& set)
{
    const FretParamFormat& format = ParamFormat(model);
    ParamFileRead result;
    List<KTools::UPair<double>> pending;  // (slot, value), applied once the whole block is read
    KTools::FileIterator it(in, 0);
    try {
        it.ReadLine();
        // After the page's own keyword comes the "{", not examined; the line after the first
        // (or after the "{") must be the version.
        if (it[0] == format.keyword) it.ReadLine();
        // For another model's file the first line is its keyword, so this reads the "{" where the
        // version should be, and the file is ignored.
        it.ReadLine();
        if (it[0] != "VERSION:") return result;
        if (KTools::AtoiC(it[1].CStr()) <= 0) return result;  // it[1] throws without a value
        for (;;) {
            it.ReadLine();
            int slot = 0;
            // The closing "}" ends the block here like any other unknown token.
            if (it.NumValues() == 0 || !SlotOf(format, it[0], slot)) break;
            const String& text = it[1];  // throws for a key without its value
            const double value = slot == kTerms ? static_cast<double>(KTools::AtoiC(text.CStr())) : KTools::AtofC(text.CStr());
            // The pair holds two doubles, so the slot is stored as one; such small integers
            // convert back exactly.
            pending.Append(KTools::UPair<double>{static_cast<double>(slot), value});
            // A block that ends without "}" still counts as read, with the values found so far.
            if (it.AtEndOfInput()) break;
        }
    } catch (const KTools::FileIterator::NumValuesExc&) {
        result.status = ParamFileRead::kFormatError;
        result.errorLine = it.LineNumber();
        return result;
    } catch (const KTools::FileIterator::LineTooLongExc& error) {
        result.status = ParamFileRead::kFormatError;
        result.errorLine = error.LineNumber();
        return result;
    }
    result.status = ParamFileRead::kRead;
    // A repeated key is reported each time, so with plain assignment in set the last one wins.
    for (int i = 0; i < pending.Count(); ++i) {
        set(static_cast<int>(pending[i].first), pending[i].second);
        ++result.values;
    }
    return result;
}

List<KTools::UPair<double>> LifePlotPoints(double a, double b, double c, double d)
{
    List<KTools::UPair<double>> points;
    for (double n = 1.0;; n *= 2.0) {
        const double value = a * std::pow(n, b) + c * std::pow(n, d);
        points.Append(KTools::UPair<double>{n, value});
        // The test comes after the append, so the stopping point is part of the plot. The negated
        // comparison also stops on NaN. If the values stay positive, the last N is 2^29, as 2^30
        // exceeds 1e9: 30 points.
        if (2.0 * n >= 1e9 || !(value > 0.0)) break;
    }
    return points;
}

bool SwtTerms(double e, double sigmaF, double epsilonF, double bPrime, double cPrime, double& a, double& b, double& c,
              double& d)
{
    if (e == 0.0) return false;
    // Results go to locals first, so a failed check leaves the caller's four values untouched. A
    // very small e passes the zero test but can still overflow the quotient.
    const double newA = sigmaF * sigmaF / e;
    const double newB = 2.0 * bPrime;
    const double newC = epsilonF * sigmaF;
    const double newD = bPrime + cPrime;
    if (!std::isfinite(newA) || !std::isfinite(newB) || !std::isfinite(newC) || !std::isfinite(newD)) return false;
    a = newA;
    b = newB;
    c = newC;
    d = newD;
    return true;
}

}  // namespace FretGui
