#pragma once
// The rules of the ABAQUS connection page and of its extra connection wizard, free of any
// toolkit: the scan of a global .inp deck for its node sets, surfaces, surface interactions and
// element order (kept per path and modification time), the page's refill of its local and global
// lists from the option model, its validity, the labels of the extra connections, and the draft
// of one new extra connection with its append to the option model. Everything edits the
// AbaqusOptsData it is given; nothing here owns a model. The list rules shared with the other
// codes' pages (reserved names, sorting of short lists, counting checks) are ConnectLists'.
#include "gui/analysis_setup/models/options/abaqus_contact.hpp"
#include "gui/analysis_setup/models/connect_list_rules.hpp"
#include "gui/analysis_setup/models/file_scan_cache.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AbaqusOptsData;

namespace AbaqusConnect {

/// Whether `path` names an ABAQUS input deck by its extension ("inp" in any case).
bool IsInpPath(const KTools::String& path);

/// What one read of a global .inp deck (with its include files) found.
struct GlobalDeckScan {
    KTools::List<KTools::String> names;         ///< node set names, then surface names not listed yet
    KTools::List<KTools::String> interactions;  ///< surface interactions defined in the deck
    int elementOrder = 0;                       ///< first recognised solid type: 0 none, 1 linear, 2 quadratic
};

/// The scans of global decks, kept per path and modification time of the deck itself (an include
/// file changed alone is not noticed until the deck's time changes).
class GlobalDeckCache {
public:
    FileScanResult Scan(const KTools::String& path, GlobalDeckScan& scan, KTools::String& error);
    int ReadCount() const { return cache_.ReadCount(); }

private:
    FileScanCache<GlobalDeckScan> cache_;
};

/// What one refill of the connection page decided, for the page to show.
struct ConnectRefill {
    /// The page's local list: one flag per name of `merge_surf_labels`, to be checked.
    KTools::List<bool> localChecks;
    /// The global deck could not be opened: the page says so and stops; nothing after the local
    /// list and the cut surface rule was decided and the option model's global lists, the
    /// interaction names and the connection labels were not touched.
    bool globalFileMissing = false;
    /// The deck was opened but could not be read (a bad line, an include file that does not
    /// open): the page says so with this text and stops, as for a missing deck.
    KTools::String globalFileError;
    /// This refill read the global deck (the page's `global_file_read` is then set).
    bool globalFileRead = false;
    /// The deck has no GLOBAL_CONNECT_SURF: "Show all labels" is to be switched on.
    bool switchShowAllOn = false;
    /// The global list: one flag per name of the new `global_surf_labels`, to be checked.
    KTools::List<bool> globalChecks;
};

/// The refill of the connection page in the order the page shows it: the local checks (kept and
/// AUTO_CUT_SURF added), the cut surface rule (a surface not retained is tied), the read of the
/// global deck (only with the connect-to-global flag) with the merge and linear-element rules,
/// the global names with the stored selection, and the labels of the extra connections (numbered
/// from 0, rebuilt only while there is one). Sets `connection_type`, `global_file_labels` and
/// `global_surf_labels` of `model` and adds the deck's interactions to `interactionNames`; the
/// flag lists are left to the page's check lists. `femModel` may be null (no local sets).
ConnectRefill RefillConnectPage(AbaqusOptsData& model, const KTools::FemModel* femModel, bool showAllLabels,
                                GlobalDeckCache& cache, KTools::List<KTools::String>& interactionNames,
                                KTools::List<KTools::String>& connectionLabels);

/// Whether the connection page lets the wizard finish.
bool ConnectPageValid(const AbaqusOptsData& model, bool globalFileRead);

/// The label of extra connection `number` of `type` as the page's refill makes it: "contact_"
/// (types 1, 2), "constraint_" (3) or nothing (any other), the number, and "_" master "_" slave
/// when both lists have a first name.
KTools::String RefillConnectionLabel(int type, int number, const KTools::List<KTools::String>& masters,
                                     const KTools::List<KTools::String>& slaves);

/// Number of complete extra connections: the shortest of the five parallel lists.
int ExtraConnectionCount(const AbaqusOptsData& model);

/// Removes extra connection `index` from the five lists and its label; false (nothing changed)
/// when the index is negative or not below the number of labels or connections.
bool DeleteExtraConnection(AbaqusOptsData& model, KTools::List<KTools::String>& connectionLabels, int index);

/// The values of one extra connection while its wizard runs.
class ExtraConnectionDraft {
public:
    ObsInt kind{0};  ///< 0 none, else an AbaqusExtraKind
    ObsBool global_is_master{true};
    KTools::List<KTools::String> global_names;
    KTools::List<KTools::String> local_names;
    ObsList<bool> global_flags;
    ObsList<bool> local_flags;
    KTools::List<KTools::String> interaction_names;  ///< given to the contact dialog
    AbaqusContact contact;
    AbaqusConstraint constraint;

    /// Starts from the last extra connection (kind, contact, constraint) or from none; reads the
    /// global deck into `global_file_labels` when that is empty and the file is an .inp (through
    /// `cache` when given; a deck that cannot be read gives no names), adding its interactions;
    /// sorts the labels when short and offers them and the local names all unchecked.
    void InitFromOptions(AbaqusOptsData& model, GlobalDeckCache* cache = nullptr);

    /// Every connecting kind takes a local entry, a self contact too: it is stored with masters
    /// and slaves like the others, so its local list must let the user give one.
    bool LocalListEnabled() const;
    /// Kinds 1 to 3; for a contact a surface interaction name; at least one checked entry in each
    /// list.
    bool IsValid() const;
    /// Appends the connection (checked names in list order, masters and slaves as "Global =
    /// Master" says, copies of both records) to the five lists of `model` and its label
    /// (global name first) to `connectionLabels`, numbered by the count after the addition;
    /// false and nothing changed unless IsValid holds.
    bool AppendConnection(AbaqusOptsData& model, KTools::List<KTools::String>& connectionLabels) const;
};

}  // namespace AbaqusConnect
