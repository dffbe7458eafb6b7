/*
 * Supplies a classic locale whose number facet starts at the stream's precision and adds digits
 * until the text of a double reads back as the same value.
 */
#include "records/base/round_trip_numbers.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <ios>
#include <system_error>

namespace SectionText {

namespace {

class RoundTripNumPut : public std::num_put<char> {
protected:
    iter_type do_put(iter_type out, std::ios_base& stream, char fill, double value) const override
    {
        char text[64];
        int length = 0;
        const int least = std::clamp(static_cast<int>(stream.precision()), 1, 17);
        // From precision 6, 0.1 stops at once as "0.1", while 1.0/3.0 goes on to 16 digits. The
        // 17th is the last needed, as 17 significant digits identify any double.
        for (int digits = least; digits <= 17; ++digits) {
            const std::to_chars_result r =
                std::to_chars(text, text + sizeof text, value, std::chars_format::general, digits);
            length = static_cast<int>(r.ptr - text);
            double back = 0.0;
            const std::from_chars_result p = std::from_chars(text, text + length, back);
            if (!std::isfinite(value) || (p.ec == std::errc() && back == value)) break;
        }
        for (std::streamsize pad = stream.width() - length; pad > 0; --pad) *out++ = fill;
        stream.width(0);
        return std::copy(text, text + length, out);
    }
    iter_type do_put(iter_type out, std::ios_base& stream, char fill, long double value) const override
    {
        return do_put(out, stream, fill, static_cast<double>(value));
    }
};

}  // namespace

std::locale RoundTripLocale()
{
    // The facet declares no id of its own, so it replaces std::num_put<char> in the locale, which
    // owns and deletes it.
    static const std::locale locale(std::locale::classic(), new RoundTripNumPut);
    return locale;
}

}  // namespace SectionText
