#pragma once
// The NASTRAN section of the analysis database file: the crack-face contact parameters
// ("NASTRAN_CFC_PARAMS"). The database file's frame owns the stream and the record; these write
// and read one section.
#include <ostream>

#include "ktools/io/file_iterator.hpp"
#include "translators/nastran/nastran_out_options.hpp"

/// Writes the "NASTRAN_CFC_PARAMS" section; reals in the stream's general form at its precision.
void WriteNastranCfcParams(const NastranContactOpts& record, std::ostream& out);

/// Reads a "NASTRAN_CFC_PARAMS" section, from just before or just after its keyword line, into
/// `record` (which the caller has set to the section's defaults). A missing or wrong version or
/// an unknown key logs "Error in NASTRAN_CFC_PARAMS" and ends the reading there, the values read
/// so far kept; a key line without a value raises KTools::FileIterator::NumValuesExc.
void ReadNastranCfcParams(NastranContactOpts& record, KTools::FileIterator& it);
