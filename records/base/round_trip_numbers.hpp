#pragma once
// Doubles of a database section that read back as the same double: the "C" locale whose number
// output prints a double as "%.<precision>g" does when that text reads back unchanged, and with
// as many more digits as it takes (at most 17) when it does not. Values that the stream's precision
// always held print as they always did; the others are no longer rounded, so that a run resumed
// from its database takes up the values the saving run had.
#include <locale>

namespace SectionText {

/// The classic locale with the round-trip double output described above.
std::locale RoundTripLocale();

}  // namespace SectionText
