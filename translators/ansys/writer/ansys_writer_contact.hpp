#pragma once
// The small writers shared by the contact pairs of the ANSYS deck: friction material, real
// constant sets, the TARGE170/CONTA174 element types with their key options, and the surfaces
// generated on the selected nodes. Every line ends with a line feed; numbers are written in the
// "C" locale whatever the stream's own format, so the writers may run anywhere in the deck.
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// "MP,MU,<material>,<mu> " and "MAT,<material> ".
void WriteContactFriction(std::ostream& out, int material, double mu);

/// The real constant set `set` with empty values: R, REAL and three RMORE lines.
void WriteRealConstantSet(std::ostream& out, int set);

/// RMODIF lines of `set`: constant 3 = value3, constant 4 = value4, constants 7 and 8 cleared.
void WriteRealConstantMods(std::ostream& out, int set, double value3, double value4);

/// "ET,<target>,170 " and "ET,<contact>,174 ", then one KEYOP line per key option: those of
/// `targetKeyOpts` for the target type (key option 2 above 1 and key options above 6 left out,
/// TARGE170 has none such), then every one of `contactKeyOpts` for the contact type. Values are
/// written as integers (truncated).
void WriteContactElemTypes(std::ostream& out, int target, int contact,
                           const KTools::List<KTools::FemModel::IFPair>& targetKeyOpts,
                           const KTools::List<KTools::FemModel::IFPair>& contactKeyOpts);

/// Appends the CONTA174 key options 2, 5, 8, 9, 10 and 12 of `opts`, in that order, each only
/// when it is not 0.
void CollectContactKeyOpts(const AnsysContactOpts& opts, KTools::List<KTools::FemModel::IFPair>& keyOpts);

/// Surface elements of type `type` on the selected nodes; with a non-empty `name` they are also
/// kept as the element component "<name>_E".
void WriteContactSurface(std::ostream& out, int type, const KTools::String& name);
