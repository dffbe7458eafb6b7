#pragma once
// Numbers read from text the way the C library's atoi and atof read them (leading blanks
// skipped, optional sign, the longest number at the start taken, no number reads 0) but in the
// "C" locale whatever the process's locale is, and without atoi's undefined overflow: a GUI
// toolkit may have switched the locale to one with a decimal comma, and outside files may hold
// garbled digit strings. Every reader of decks, sections and settings uses these two.
//
// The one rule for real numbers, whatever the reader: leading blanks and one sign are skipped;
// then the longest decimal number (digits, an optional point and digits, an optional exponent
// "e" or "E" with an optional sign and at least one digit) is taken and the rest ignored; an
// exponent without digits is no exponent ("1e" reads 1); there is no hexadecimal form ("0x10"
// reads 0) and no Fortran D exponent ("2.5D3" reads 2.5); "inf", "infinity" and "nan" in any
// case read as infinity and NaN; overflow reads a signed infinity, underflow a signed zero; no
// number at all reads 0. Readers that must refuse such texts check them before parsing, as the
// deck readers do for their real fields.
#include <string_view>

namespace KTools {

/// atoi rules; values beyond the int range clamp to INT_MAX / INT_MIN.
int AtoiC(std::string_view text);
/// The same; `inRange` tells whether the number read lies within the int range (no clamping).
int AtoiC(std::string_view text, bool& inRange);

/// atof rules in the "C" locale ("1,5" reads 1); overflow gives a signed infinity, underflow a
/// signed zero.
double AtofC(std::string_view text);

}  // namespace KTools
