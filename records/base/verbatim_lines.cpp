#include "records/base/verbatim_lines.hpp"

#include <cstring>
#include <ostream>

KTools::String LeadingIndent(const KTools::String& line)
{
    const char* text = line.CStr();
    int n = 0;
    while (text[n] == ' ' || text[n] == '\t') ++n;
    return KTools::String(text, n);
}

VerbatimLine RelativeLine(const KTools::String& line, const KTools::String& indent)
{
    // Lines inside a section are indented beyond its keyword line; one without indentation of
    // its own was written so on purpose (free text) and keeps its place.
    if (LeadingIndent(line).IsEmpty()) return {line, false};
    const int n = indent.Length();
    if (std::strncmp(line.CStr(), indent.CStr(), static_cast<std::size_t>(n)) == 0)
        return {KTools::String(line.CStr() + n), true};
    return {line, false};
}

void WriteVerbatimLines(std::ostream& out, const KTools::List<VerbatimLine>& lines, const KTools::String& prefix)
{
    for (const VerbatimLine& line : lines) {
        if (line.relative) out << prefix.CStr();
        out << line.text.CStr() << '\n';
    }
}
