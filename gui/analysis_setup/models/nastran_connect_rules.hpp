#pragma once
// The rules of the NASTRAN connection page and of its extra connection wizard, free of any
// toolkit: the page's refill of its local and global lists from the option model, the local
// model and the global bulk data file, its validity, the labels of the extra connections, their
// removal, and the draft of one new extra connection with its append to the option model. The
// name-list rules (reserved names, the short-list sort, counting checks) are the ones the other
// connection pages use. Everything edits the NastranOptsData it is given; nothing here owns a
// model.
#include "gui/analysis_setup/models/options/nastran_contact.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class NastranOptsData;

namespace NastranConnect {

/// Whether `path` names a NASTRAN bulk data file by its extension ("bdf", "nas" or "dat" in any
/// case); only such a file is read for its set names.
bool IsBulkDataPath(const KTools::String& path);

/// How a read of the global file's set names went.
enum class SetNamesRead {
    kRead,     ///< the names were read
    kSkipped,  ///< the path is not a bulk data file: nothing was read
    kMissing,  ///< the file (or a file it includes) could not be opened or read
};

/// Appends the SET1 names of the global file `path` to `names` (nothing on failure: a read that
/// fails half-way leaves `names` as it was).
SetNamesRead ReadGlobalSetNames(const KTools::String& path, KTools::List<KTools::String>& names);

/// What one refill of the connection page decided, for the page to show.
struct ConnectRefill {
    /// One flag per name of `merge_surf_labels`: the kept checks and the automatic cut surface.
    KTools::List<bool> localChecks;
    /// The global file could not be opened: the page says so and stops; the option model's
    /// global lists and the connection labels were not touched.
    bool globalFileMissing = false;
    /// This refill opened the global file (the page's `global_file_read` is then set).
    bool globalFileRead = false;
    /// One flag per name of the new `global_surf_labels`, to be checked.
    KTools::List<bool> globalChecks;
    /// The option model holds extra connections: their labels were rebuilt (numbered from 0),
    /// and the page refreshes its list and enables Delete Connection.
    bool labelsRebuilt = false;
};

/// The refill of the connection page in the order the page shows it: the local checks (kept,
/// AUTO_CUT_SURF added), the rule of a cut surface that is not retained (constraint equations),
/// the read of the global file (only with the connect-to-global flag), the global names with the
/// stored labels added and the stored selection, and the labels of the extra connections.
/// Sets `connection_type` and `global_surf_labels` of `model` as the rules ask; the flag lists
/// are left to the page's toggle lists. `femModel` may be null (no local sets).
ConnectRefill RefillConnectPage(NastranOptsData& model, const KTools::FemModel* femModel,
                                KTools::List<KTools::String>& connectionLabels);

/// Whether the connection page lets the wizard finish.
bool ConnectPageValid(const NastranOptsData& model, bool globalFileRead);

/// The label of an extra connection: "contact_" (paired contact) or "constraint_" (constrained
/// surfaces) or nothing (any other kind), the number, and "_" master "_" slave when both lists
/// have a first name.
KTools::String ConnectionLabel(int type, int number, const KTools::List<KTools::String>& masters,
                               const KTools::List<KTools::String>& slaves);

/// Number of complete extra connections: the shortest of the five parallel lists.
int ExtraConnectionCount(const NastranOptsData& model);

/// Removes extra connection `index` from the five lists and its label; false (nothing changed)
/// when the index is negative or not below the number of labels or connections.
bool DeleteExtraConnection(NastranOptsData& model, KTools::List<KTools::String>& connectionLabels, int index);

/// The values of one extra connection while its wizard runs: the kind (0 none, 2 paired contact,
/// 3 constrained surfaces), the global and local names with one flag each, and the contact and
/// constraint records.
class ExtraConnectionDraft {
public:
    ObsInt connection_type{0};
    KTools::List<KTools::String> global_names;
    KTools::List<KTools::String> local_names;
    ObsList<bool> global_flags;
    ObsList<bool> local_flags;
    NastranContact contact;
    NastranConstraint constraint;

    /// Starts from the last extra connection (its kind, its records with the next set ids) or,
    /// with none, from kind 0, contact set 603 and constraint set 703. Reads the global file's
    /// set names into `global_file_labels` when that is empty; false (the names lists left as
    /// they are) when the file could not be opened. Otherwise sorts `global_file_labels` when
    /// short and offers it and `merge_surf_labels`, all unchecked.
    bool InitFromOptions(NastranOptsData& model);

    /// A kind, and at least one checked entry in each list.
    bool IsValid() const;
    /// Appends the connection (checked names in list order, copies of both records) to the five
    /// lists of `model` and its label, numbered by the count after the addition, to
    /// `connectionLabels`; false and nothing changed unless IsValid holds.
    bool AppendConnection(NastranOptsData& model, KTools::List<KTools::String>& connectionLabels) const;
};

}  // namespace NastranConnect
