#pragma once
// The contact and constraint definitions that the analysis option step builds for ABAQUS, ANSYS
// and NASTRAN from the analysis option parameters: the global-local and crack-face records from
// the single values, and the user's contact and constraint pairs as the five parallel pair lists
// of the code's option record (kinds, masters, slaves, contact records, constraint records), a
// contact pair carrying a filler constraint record and a constraint pair a filler contact
// record, so that index i is pair i in every list.
#include "kcl/params/analysis_options_mixin.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_out_options.hpp"

/// ABAQUS contact from one family's values; nlgeom, include front and include normals only for
/// the crack face (`crackFace`), false for the global-local record.
AbaqusContactOpts AbaqusContactFrom(const AnOptContactValues& values, bool crackFace);
/// ANSYS contact: the global-local record has add front nodes false, the crack-face record
/// as target 0; the three substep counts stay 4, 10 and 1.
AnsysContactOpts AnsysContactFrom(const AnOptContactValues& values, bool crackFace);
/// NASTRAN contact; the main and mate surface ids stay 1 and 2.
NastranContactOpts NastranContactFrom(const AnOptContactValues& values);

/// Checks the pair lists that analysis code `code` reads against the masters lists: the slaves
/// must match their masters in number, and every other per-pair list must be empty (its pairs
/// take the filler values) or hold an entry for each pair; the NASTRAN "contact_min_dist",
/// "contact_max_dist" and "contact_offset" may be shorter (the rest take the filler). A list
/// that does not fit throws SectionText::SectionReadError whose reason names it. Codes without
/// pairs pass.
void CheckPairLists(const AnOptParamMixin& params, int code);

/// Empties the five pair lists of the record, then appends the contact pairs in order and after
/// them the constraint pairs. Call CheckPairLists first: a list too short is read as empty.
void BuildAbaqusPairs(const AnOptParamMixin& params, AbaqusOutOptions& options);
void BuildAnsysPairs(const AnOptParamMixin& params, AnsysOutOptions& options);
void BuildNastranPairs(const AnOptParamMixin& params, NastranOutOptions& options);
