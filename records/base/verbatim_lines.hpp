#pragma once
// Lines of a nested section kept as they were read, so that a section whose full reader is not
// at hand is still written back unchanged. A line that begins with the indentation of the
// section's keyword line is kept without it and written after the writer's prefix, so the
// section moves with the prefix it is written under; any other line, and a line without any
// indentation (free text written so on purpose), is written as it stands.
#include <iosfwd>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

struct VerbatimLine {
    KTools::String text;   ///< the line, without the section indentation when `relative`
    bool relative = true;  ///< written after the writer's prefix; else written as it stands
};

/// The leading blanks and tabs of a line.
KTools::String LeadingIndent(const KTools::String& line);

/// The line relative to `indent` when it is indented and begins with it, else as it stands.
VerbatimLine RelativeLine(const KTools::String& line, const KTools::String& indent);

/// Each line as prefix and text (relative lines) or text alone, then a newline.
void WriteVerbatimLines(std::ostream& out, const KTools::List<VerbatimLine>& lines, const KTools::String& prefix);
