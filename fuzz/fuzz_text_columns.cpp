// libFuzzer target of the text data column import: a file that reads is written again one
// line a line and read back; the two line lists must be equal. Every read is split under each
// delimiter with and without markers and the missing-value flag, and handed to Columns.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/load_schedule/models/text_column_splitter.hpp"

namespace {

using KelLoad::TextColumnSplitter;

std::string Joined(const KelLoad::TextLines& lines)
{
    std::string text;
    for (const KTools::String& line : lines) {
        text += line.CStr();
        text += '\n';
    }
    return text;
}

void Split(const KelLoad::TextLines& lines)
{
    for (int delimiter : {0, 1})
        for (const char* marker : {"", "-", "--", "END"}) {
            KelLoad::TextSplitSettings settings;
            settings.delimiter = delimiter;
            settings.startMarker = marker;
            settings.endMarker = marker;
            settings.missingFlag = "-999";
            KelLoad::TextRows rows;
            TextColumnSplitter::ParseWithMarkerReset(lines, settings, rows);
            if (rows.Count() > lines.Count()) std::abort();
            const KelLoad::TextRows cells = TextColumnSplitter::Columns(rows, KTools::List<int>{0, 2, -1, 7});
            if (cells.Count() != rows.Count()) std::abort();
            for (const auto& row : cells)
                if (row.Count() != 4) std::abort();
        }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string path = KelFuzz::WriteScratch("columns.csv", data, size);
    KelLoad::TextLines lines;
    try {
        lines = TextColumnSplitter::ReadFile(path.c_str());
    } catch (const TextColumnSplitter::ReadError&) {
        return 0;  // a read error naming the file is the reader's answer
    }
    for (const KTools::String& line : lines)
        if (TextColumnSplitter::BlankSplit(line).Count() == 0) std::abort();  // blank lines are dropped
    Split(lines);
    const std::string first = Joined(lines);
    const std::string again = KelFuzz::WriteScratch("again.csv", first.data(), first.size());
    const std::string second = Joined(TextColumnSplitter::ReadFile(again.c_str()));
    if (first != second) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
