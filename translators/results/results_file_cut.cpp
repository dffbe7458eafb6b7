/*
 * Refuses a text results file whose last line has no line end, as happens when its writer stopped
 * early. The check looks at the last byte alone and counts lines only to name the place in the
 * exception. Position and state of the stream are put back on every way out.
 */
#include "translators/results/results_file_cut.hpp"

#include <algorithm>
#include <iterator>

#include "ktools/io/message_catalog.hpp"

ResultsFileCut::ResultsFileCut(const KTools::String& place, const KTools::String& lacking)
    : KTools::ExceptBase(kCode, KTools::String::Format(KTools::Translate("%s: the file ends inside its last record (%s): "
                                                                         "it was cut short, as by an analysis code that "
                                                                         "stopped while writing it or a full disk; run "
                                                                         "the analysis again"),
                                                       place.CStr(), lacking.CStr()))
{
}

void RefuseTextCutInLastLine(std::istream& stream, const KTools::String& fileName)
{
    const std::ios::iostate state = stream.rdstate();
    stream.clear();
    const std::streampos position = stream.tellg();
    // The state is cleared before seeking, since a seek on a failed stream does nothing, and the
    // state found at entry is set last.
    const auto restore = [&] {
        stream.clear();
        if (position != std::streampos(-1)) stream.seekg(position);
        stream.clear(state);
    };
    if (position == std::streampos(-1) || !stream.seekg(0, std::ios::end)) {
        restore();
        return;
    }
    const std::streamoff size = stream.tellg();
    // Starts as a line end, so an empty stream passes.
    char last = '\n';
    if (size > 0 && stream.seekg(size - 1)) stream.get(last);
    if (!stream || last == '\n' || last == '\r') {
        restore();
        return;
    }
    // Only a cut file pays for the count of its lines.
    stream.seekg(0);
    const std::streamoff ends = std::count(std::istreambuf_iterator<char>(stream), std::istreambuf_iterator<char>(), '\n');
    restore();
    const KTools::String line = KTools::String::Format("line %lld", static_cast<long long>(ends + 1));
    throw ResultsFileCut(fileName.IsEmpty() ? line : fileName + ", " + line, KTools::Translate("it has no line end"));
}
