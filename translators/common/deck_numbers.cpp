#include "translators/common/deck_numbers.hpp"

#include <cmath>

#include "ktools/base/c_numbers.hpp"

namespace DeckNumbers {

KTools::String NonFiniteField::Reason() const
{
    return KTools::String::Format("field \"%s\" is not a finite number (nan, inf or beyond the range of a double)",
                                  text.CStr());
}

double Finite(double value, const KTools::String& text)
{
    if (std::isfinite(value)) return value;
    throw NonFiniteField{KTools::TrimBlanks(text)};
}

double FiniteReal(const KTools::String& text) { return Finite(KTools::AtofC(text.CStr()), text); }

}  // namespace DeckNumbers
