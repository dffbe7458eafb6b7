#pragma once
// The two ANSYS option sections of the analysis database file: the crack-face contact
// parameters ("ANSYS_CFC_PARAMS") and the initial-strain input files ("ANSYS_INITIAL_STRAIN").
// The database file's frame owns the stream and the records; these write and read one section.
#include <ostream>

#include "ktools/io/file_iterator.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// Writes the "ANSYS_CFC_PARAMS" section; reals at the stream's precision, general form.
void WriteAnsysCfcParams(const AnsysContactOpts& options, std::ostream& out);

/// Writes the "ANSYS_INITIAL_STRAIN" section; the files by name and extension only.
void WriteAnsysInitialStrain(const AnsysInitialStrainFiles& files, std::ostream& out);

/// Reads a "ANSYS_CFC_PARAMS" section, from just before or just after its keyword line, into
/// options. A wrong version or an unknown key logs "Error in ANSYS_CFC_PARAMS" and ends the
/// reading there; a version line without its number or a key line without value raises
/// KTools::FileIterator::NumValuesExc.
void ReadAnsysCfcParams(AnsysContactOpts& options, KTools::FileIterator& it);

/// Reads a "ANSYS_INITIAL_STRAIN" section the same way; its warning is
/// "Error in ANSYS_INITIAL_STRAIN", a version line without its number raises
/// KTools::FileIterator::NumValuesExc, and a key line without value is passed over.
void ReadAnsysInitialStrain(AnsysInitialStrainFiles& files, KTools::FileIterator& it);
