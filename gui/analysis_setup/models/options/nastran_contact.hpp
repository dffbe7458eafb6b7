#pragma once
// The contact and constraint records of the NASTRAN option model: observed twins of the core's
// NastranContactOpts and NastranConstraintOpts without their surface ids, which the core keeps.
// Copying a record copies the values and tells no observer; LoadFromOpts and SetFrom go through
// the setters, so bound controls and observers follow.
#include "gui/base/obs_values.hpp"
#include "translators/nastran/nastran_out_options.hpp"

/// Kinds of an extra NASTRAN connection (the record's list of connection kinds).
enum NastranExtraKind : int {
    kNastranPairedContact = 2,
    kNastranConstrainedSurfaces = 3,
};

class NastranContact {
public:
    ObsInt bctset_id{601};     ///< contact set id
    ObsDouble friction{0.0};   ///< friction coefficient
    ObsDouble min_dist{0.0};   ///< minimum search distance
    ObsDouble max_dist{0.01};  ///< maximum search distance
    ObsDouble offset{0.0};     ///< offset distance

    /// The five values from the core's record, in field order, through the setters.
    void LoadFromOpts(const NastranContactOpts& opts);
    /// The five values into the core's record; its surface ids stay.
    void StoreToOpts(NastranContactOpts& opts) const;
    /// The five values of `other`, in field order, through the setters.
    void SetFrom(const NastranContact& other);
};

class NastranConstraint {
public:
    ObsInt bgset_id{701};        ///< constraint set id
    ObsDouble search_dist{1.0};  ///< search distance
    ObsDouble ext_factor{0.01};  ///< extension factor

    /// The three values from the core's record, through the setters.
    void LoadFromOpts(const NastranConstraintOpts& opts);
    /// The three values into the core's record; its surface ids stay.
    void StoreToOpts(NastranConstraintOpts& opts) const;
    /// The three values of `other`, through the setters.
    void SetFrom(const NastranConstraint& other);
};
