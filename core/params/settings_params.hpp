#pragma once
// The parameter table of the settings commands the command language plays from a table:
// SetTrimRegions, whose one parameter is the list of region ids whose elements a flaw insertion
// keeps unchanged. The parser's descriptor and binding, the echo and the session recorder read
// the row (and through the command's descriptor, the scripting module and its type stub). The list is recorded when it is not empty: the language reads "[]" as a list of no
// type, which a number list refuses, and a statement without the list empties the regions, as
// the recorded call did.
#include "core/params/param_table.hpp"

namespace KParams {

/// The region ids one statement gives, in order; also the record the recorder reads. A
/// statement without the list gives an empty one.
struct TrimRegionsArgs {
    KTools::List<int> regions;
};

using TrimRegionsParam = TableParam<TrimRegionsArgs, TrimRegionsArgs>;

enum TrimRegionsRow : int { kTrimRegions, kTrimRegionsRowCount };

/// The one row, as the descriptors and the record hold it.
const TrimRegionsParam* TrimRegionsTable();

}  // namespace KParams
