#pragma once
// The fretting model parameter files, free of any toolkit: one block per model, keyword, "{",
// "VERSION: 1", "SetTerms: ", the life-curve coefficients "a: " to "d: ", the model's own
// constants, "}"; and the numbers behind the model pages' buttons: the life plot points and
// the Smith-Watson-Topper coefficients from the material constants.
#include <functional>
#include <istream>
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace FretGui {

/// The five models, in the order of their model codes' pages.
enum class FretParamModel { kCriticalShear, kEquivalentStress, kSwt, kModifiedSwt, kRuizChen };

/// One model's file: its block keyword, the save dialog's description and its own keys (with
/// the colon, without the blank), in file order.
struct FretParamFormat {
    const char* keyword;
    const char* description;
    KTools::List<KTools::String> keys;
};
const FretParamFormat& ParamFormat(FretParamModel model);

/// The values a model page keeps: the "Terms:" choice, a to d and the model's constants in the
/// order of its keys.
struct FretParamValues {
    int terms = 0;
    double a = 0.0, b = 0.0, c = 0.0, d = 0.0;
    KTools::List<double> constants;
};

/// The shortest text that reads back as exactly `value`; six significant digits or fewer give
/// the "%g" text.
KTools::String ShortestDouble(double value);

/// Writes the block of `model` with `values` (constants beyond the model's keys are not
/// written; missing ones write 0).
void WriteParamFile(std::ostream& out, FretParamModel model, const FretParamValues& values);

/// Value slots a read reports: the "Terms:" choice, a to d, then constant i as kConstant + i.
enum ParamSlot { kTerms = -1, kA = 0, kB = 1, kC = 2, kD = 3, kConstant = 4 };

/// What reading a file came to.
struct ParamFileRead {
    enum Status { kRead, kIgnored, kFormatError };
    Status status = kIgnored;
    int values = 0;      ///< values reported
    int errorLine = 0;   ///< the line of a format error
};

/// Reads the block of `model` from `in` and reports every value line to `set` (slot, value) in
/// file order, the block ending at the first line that is not one of its keys. A file of another
/// model, or without a positive "VERSION:", is ignored. A key without its value is a format
/// error: then nothing at all is reported, so the page keeps every value it had.
ParamFileRead ReadParamFile(std::istream& in, FretParamModel model, const std::function<void(int, double)>& set);

/// The life relation a N^b + c N^d for N = 1, 2, 4, ...: after each point the plot stops when
/// the doubled N has reached 1e9 or the point's value is not positive.
KTools::List<KTools::UPair<double>> LifePlotPoints(double a, double b, double c, double d);

/// a = sigma_f^2 / E, b = 2 B, c = epsilon_f sigma_f, d = B + C. False, nothing set, when E is
/// zero (or the result not finite): a would be no number.
bool SwtTerms(double e, double sigmaF, double epsilonF, double bPrime, double cPrime, double& a, double& b, double& c,
              double& d);

}  // namespace FretGui
