/*
 * Sorts a retained-elements stream by its first line and reads it as one of two forms. If the
 * first token is the keyword, the stream is rewound and IntList reads it as nodes; otherwise it is
 * rewound and read again as face codes, one from the first token of each line. Failures the
 * readers report by the exceptions caught here become kFormatError with the values cleared, so a
 * caller gets no partial list.
 */
#include "gui/bcs/models/retained_file.hpp"

#include <climits>
#include <cstring>

#include "ktools/io/file_iterator.hpp"
#include "records/base/int_list.hpp"
#include "records/base/section_text.hpp"

// Reads an optional sign and the digits after it, and ignores the rest: "12ab" gives 12, and "ab"
// gives 0 with success. False means out of int range, and `value` is then untouched.
bool RetainedFile::LeadingInt(const char* token, int& value)
{
    const char* p = token;
    bool negative = false;
    if (*p == '+' || *p == '-') {
        negative = *p == '-';
        ++p;
    }
    // Accumulated as a negative number, whose range includes INT_MIN.
    long long number = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        number = number * 10 - (*p - '0');
        // Checked after each digit, so `number` cannot overflow however long the token is.
        if (number < static_cast<long long>(INT_MIN)) return false;
    }
    if (!negative) {
        if (-number > static_cast<long long>(INT_MAX)) return false;
        number = -number;
    }
    value = static_cast<int>(number);
    return true;
}

RetainedFile::Result RetainedFile::Read(std::istream& in, const KTools::String& fileName)
{
    Result result;
    try {
        KTools::FileIterator it(in, 0);
        it.SetFileName(fileName);
        it.ReadLine();
        if (it.NumValues() > 0 && std::strcmp(it[0].CStr(), kKeyword) == 0) {
            it.Rewind();
            try {
                IntList::Read(result.values, it);
                result.kind = Kind::kNodes;
            } catch (const SectionText::SectionReadError&) {
                result.kind = Kind::kFormatError;
            } catch (const KTools::FileIterator::NumValuesExc&) {
                result.kind = Kind::kFormatError;
            }
            if (result.kind == Kind::kFormatError) result.values.Clear();
            return result;
        }
        it.Rewind();
    } catch (const KTools::FileIterator::LineTooLongExc&) {
        result.kind = Kind::kFormatError;
        result.values.Clear();
        return result;
    }

    result.kind = Kind::kFaceCodes;
    try {
        KTools::FileIterator raw(in, 1);
        raw.SetFileName(fileName);
        for (;;) {
            raw.ReadLine();
            // The input's end without a line of its own: every line before it was taken.
            if (raw.AtEndOfInput() && !raw.LineEndMissing()) break;
            int code = 0;
            // A blank line counts as code 0, while a number out of int range adds nothing.
            if (raw.NumValues() == 0 || LeadingInt(raw[0].CStr(), code)) result.values.Append(code);
            if (raw.AtEndOfInput()) break;
        }
    } catch (const KTools::FileIterator::LineTooLongExc&) {
        // A line too long to be a face code's: the file is no list of codes.
        result.kind = Kind::kFormatError;
        result.values.Clear();
    }
    return result;
}
