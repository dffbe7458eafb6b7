/*
 * Carries the list of region ids to be left untrimmed from a statement to the command that uses
 * it. Registering, binding, clearing and echoing all go through the one settings table, so a row
 * added there reaches all four without a change here.
 */
#include "kcl/params/trim_regions_mixin.hpp"

namespace {

namespace P = KParams;

}  // namespace

void TrimRegionsMixin::AddParams(KclDirective& c)
{
    KclAddTableParams(c, P::TrimRegionsTable(), P::kTrimRegionsRowCount, static_cast<P::TrimRegionsArgs&>(*this));
}

void TrimRegionsMixin::BindParams(KclCommand& c)
{
    KclBindTableParams(c, P::TrimRegionsTable(), P::kTrimRegionsRowCount, static_cast<P::TrimRegionsArgs&>(*this));
}

void TrimRegionsMixin::Clear()
{
    KclClearTableLists(P::TrimRegionsTable(), P::kTrimRegionsRowCount, static_cast<P::TrimRegionsArgs&>(*this));
}

void TrimRegionsMixin::Echo(std::ostream& out) const
{
    const P::TrimRegionsArgs& args = *this;
    for (int i = 0; i < P::kTrimRegionsRowCount; ++i) {
        const P::TrimRegionsParam& row = P::TrimRegionsTable()[i];
        KclEchoTableField(out, row.echoLabel, row.field, args);
    }
}
