#include "records/base/int_list.hpp"

#include <ostream>

#include "records/base/section_text.hpp"

void IntList::Write(const KTools::List<int>& list, const KTools::String& keyword, std::ostream& out)
{
    const SectionText::StreamScope scope(out);
    out << keyword.CStr() << "\n(\nVERSION: " << kVersion << "\nLEN: " << list.Count();
    for (int i = 0; i < list.Count(); ++i) {
        if (i % kPerLine == 0) out << '\n';
        out << ' ' << list[i];
    }
    out << "\n)\n";
}

void IntList::Read(KTools::List<int>& list, KTools::FileIterator& it)
try {
    list.Clear();
    it.NextLine();  // the keyword line and the bracket line are not examined
    it.NextLine();
    it.NextLine();
    if (!(it[0] == "VERSION:")) throw FormatException();
    if (SectionText::ParseInt(it[1]) > kVersion) throw VersionException();

    it.NextLine();
    if (!(it[0] == "LEN:")) throw FormatException();
    if (!SectionText::IsIntText(it[1])) throw FormatException();
    const int n = SectionText::ParseInt(it[1]);
    if (n < 0) throw FormatException();

    // Each value line must hold numbers only, so that a length larger than the values present
    // cannot take the closing line or the next section's lines for values.
    const int fullLines = n / kPerLine;
    const int rest = n % kPerLine;
    for (int line = 0; line < fullLines + (rest > 0 ? 1 : 0); ++line) {
        it.NextLine();
        const int count = line < fullLines ? kPerLine : rest;
        for (int j = 0; j < count; ++j) {
            const KTools::String& token = it[j];
            if (!SectionText::IsIntText(token)) throw FormatException();
            list.Append(SectionText::ParseInt(token));
        }
    }

    it.NextLine();
    if (it.NumValues() != 1 || !(it[0] == ")")) throw FormatException();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}
