#pragma once
// The contact and constraint records of the ANSYS option model: observed twins of the core's
// AnsysContactOpts and AnsysConstraintOpts, one for one in field order. Copying a record (copy
// construction or assignment) copies the values and tells no observer; LoadFromOpts and SetFrom
// go through the setters, so bound controls and observers follow.
#include "gui/base/obs_values.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

class AnsysContact {
public:
    ObsBool symmetric_pair{true};
    ObsInt as_target{0};
    ObsBool add_front_nodes{true};
    ObsInt mat_id{811};
    ObsDouble mu{0.0};
    ObsInt real_id{811};
    ObsDouble real_mod_3{1.0};
    ObsDouble real_mod_4{0.01};
    ObsInt et170_id{811};
    ObsInt et174_id{812};
    ObsInt keyopt_2{0};
    ObsInt keyopt_5{4};
    ObsInt keyopt_8{0};
    ObsInt keyopt_9{0};
    ObsInt keyopt_10{0};
    ObsInt keyopt_12{0};
    ObsInt num_substeps{4};
    ObsInt max_substeps{10};
    ObsInt min_substeps{1};

    /// The nineteen values from the core's record, in field order, through the setters.
    void LoadFromOpts(const AnsysContactOpts& opts);
    /// The nineteen values into the core's record.
    void StoreToOpts(AnsysContactOpts& opts) const;
    /// The nineteen values of `other`, in field order, through the setters.
    void SetFrom(const AnsysContact& other);
};

class AnsysConstraint {
public:
    ObsBool dofx{false};
    ObsBool dofy{false};
    ObsBool dofz{false};
    ObsDouble tol{0.25};
    ObsDouble mov_tol{0.0};

    /// The five values from the core's record, in field order, through the setters.
    void LoadFromOpts(const AnsysConstraintOpts& opts);
    /// The five values into the core's record.
    void StoreToOpts(AnsysConstraintOpts& opts) const;
    /// The five values of `other`, in field order, through the setters.
    void SetFrom(const AnsysConstraint& other);
};
