#pragma once
// The section "ABAQUS_CFC_PARAMS" of the analysis database file: the crack-face contact
// settings of an ABAQUS analysis, one "Key: value" line per field between "(" and ")", after a
// version line. The database file's frame owns the stream and the record; these write and read
// one section.
#include <ostream>

#include "ktools/io/file_iterator.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

/// The stored crack-face contact settings: the layout of the run options' crack-face contact.
using AbaqusCfcParams = AbaqusContactOpts;

/// Writes the section; reals at the stream's current formatting, in the "C" locale.
void WriteAbaqusCfcParams(const AbaqusCfcParams& params, std::ostream& out);

/// Reads a section, from just before or just after its keyword line, into `params`. A section
/// that does not start with "VERSION: 1", or a line with an unknown key, logs
/// "Error in ABAQUS_CFC_PARAMS" and ends the reading there (fields read before stay set).
/// A key without value takes its default; "SurfInteract:" takes the rest of its line.
void ReadAbaqusCfcParams(AbaqusCfcParams& params, KTools::FileIterator& it);
