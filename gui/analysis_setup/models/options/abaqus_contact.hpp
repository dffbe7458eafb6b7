#pragma once
// The contact and tie records of the ABAQUS option model: observed twins of the core's
// AbaqusContactOpts and AbaqusConstraintOpts, one for one in field order. Copying a record copies
// the values and tells no observer; Reset, LoadFromOpts and SetFrom go through the setters, so
// bound controls and observers follow.
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"

class AbaqusContact {
public:
    AbaqusContact() { Reset(); }

    ObsInt type;                ///< 0 general contact, 1 surface to surface, 2 node to surface, 3 self
    ObsString surf_interact;    ///< surface interaction to use or to create
    ObsInt surf_behavior;       ///< 0 "penalty=linear", 1 "pressure-overclosure=hard"
    ObsDouble friction;
    ObsBool small_sliding;
    ObsBool tied;
    ObsDouble adjust;
    ObsBool nlgeom;
    ObsBool include_front;
    ObsBool include_normals;

    /// The starting values: 1, "---", 1, 0.0, false, false, 0.1, false, false, false.
    void Reset();
    /// The ten values from the core's record, in field order, through the setters.
    void LoadFromOpts(const AbaqusContactOpts& opts);
    /// The ten values into the core's record.
    void StoreToOpts(AbaqusContactOpts& opts) const;
    /// The ten values of `other`, in field order, through the setters.
    void SetFrom(const AbaqusContact& other);
};

class AbaqusConstraint {
public:
    ObsBool adjust{false};
    ObsDouble pos_tol{0.001};

    /// The two values from the core's record, through the setters.
    void LoadFromOpts(const AbaqusConstraintOpts& opts);
    /// The two values into the core's record.
    void StoreToOpts(AbaqusConstraintOpts& opts) const;
    /// The two values of `other`, through the setters.
    void SetFrom(const AbaqusConstraint& other);
};

/// The contact dialog's name rule, which enables Accept: the name is not empty, begins with a
/// letter and, when a new interaction is defined (`newMode`), is not one of `existing`.
bool AbaqusInteractionNameValid(const KTools::String& name, bool newMode, const KTools::List<KTools::String>& existing);

/// The name the dialog shows after its "Surface interaction:" choice changed to `mode` (0
/// "Existing", 1 "New"): the first existing name in Existing mode, else the empty text.
KTools::String AbaqusInteractionNameForMode(int mode, const KTools::List<KTools::String>& existing);
