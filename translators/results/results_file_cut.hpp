#pragma once
// ResultsFileCut: a results file that ends inside its last record, as a file does that an
// analysis code was writing when it stopped, that filled the disk, or whose copy was cut off.
// Read as whole, the cut record would give its values in part or wrong (a number cut after some
// of its digits reads as another number), and the records after it would be missing without a
// word; the readers refuse such a file instead, leaving the caller's container as it was.
//
// Where the file's records are lines (listings, punch files, reports, DTP files) the rule is the
// line end: a code ends every line it writes, so a last line without one was cut. The ABAQUS
// results file, whose line ends carry no meaning, is checked against its last record's length.
#include <istream>

#include "ktools/base/except.hpp"
#include "ktools/base/string.hpp"

class ResultsFileCut : public KTools::ExceptBase {
public:
    /// The code of "Error reading file (%s)" in the core's exception message table: the
    /// wrappers raise that error naming the file, and log this one's message.
    static constexpr int kCode = 140;

    /// `place`: where the input ends ("line 12", "record 57 (key 101)", with the file's name
    /// where the reader knows it); `lacking`: what the last record lacks.
    ResultsFileCut(const KTools::String& place, const KTools::String& lacking);
};

/// Throws ResultsFileCut when the stream's last byte is not a line end (LF or CR), naming the
/// last line ("<fileName>, line <n>", or "line <n>" for an empty name). An empty stream, or one
/// that cannot seek, passes. The stream's read position and state are kept.
void RefuseTextCutInLastLine(std::istream& stream, const KTools::String& fileName);
