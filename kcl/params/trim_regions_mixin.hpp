#pragma once
// The parameter group of SetTrimRegions: the ids of the regions whose elements a flaw insertion
// keeps unchanged, as the settings table gives them. A statement without the list gives none.
#include <ostream>

#include "core/params/settings_params.hpp"
#include "kcl/language/kcl_command.hpp"

class TrimRegionsMixin : public KParams::TrimRegionsArgs {
public:
    /// Appends the descriptor of the table's row; the list starts empty.
    void AddParams(KclDirective& command);
    void BindParams(KclCommand& command);
    /// The list back to empty, so that the next statement starts from none.
    void Clear();
    void Echo(std::ostream& out) const;
};
