/*
 * Steps through a traction's block one line at a time and formats the values written to it. A line
 * that matches its key stays current, so the caller reads its values from the iterator next.
 */
#include "records/tractions/crack_traction_lines.hpp"

#include "records/tractions/crack_traction.hpp"
#include "records/base/section_text.hpp"

namespace CrackTractionLines {

void TakeKey(KTools::FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key)) throw CrackTraction::FormatException();
}

bool TakeOptionalKey(KTools::FileIterator& it, const char* key)
{
    it.NextLine();
    if (it[0] == key) return true;
    // Left for the next key, so an absent optional line costs nothing.
    it.PushBackLine();
    return false;
}

void TakeRow(KTools::FileIterator& it, int count)
{
    it.NextLine();
    if (it.NumValues() == 0) throw CrackTraction::FormatException();  // the end of the input
    const KTools::String& first = it[0];
    const int length = first.Length();
    // A word such as "COEFF:" starts another key, so a table short of rows fails here instead of
    // taking that line as data.
    if (first == ")" || (length > 0 && first.CharAt(length - 1) == ':')) throw CrackTraction::FormatException();
    (void)it[count - 1];  // NumValuesExc when the row is short
}

int CountValue(KTools::FileIterator& it)
{
    const int count = SectionText::ParseInt(it[1]);
    if (count < 0) throw CrackTraction::FormatException();
    return count;
}

KTools::String NameToken(const KTools::String& name, bool quoteEmpty)
{
    KTools::String line = name;
    // A line break inside a name would split its line, and the rest would be read as the next key.
    line.Replace('\n', ' ');
    line.Replace('\r', ' ');
    return SectionText::QuoteName(line, quoteEmpty);
}

KTools::String QuotedToken(KTools::FileIterator& it, int i)
{
    const KTools::List<KTools::String> tokens = SectionText::SplitQuoted(it.Line());
    return i < tokens.Count() ? tokens[i] : KTools::String();
}

std::string Real(double value) { return SectionText::RealText(value); }

}  // namespace CrackTractionLines
