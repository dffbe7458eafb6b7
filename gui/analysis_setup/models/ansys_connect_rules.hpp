#pragma once
// The rules of the ANSYS connection page and of its extra connection wizard, free of any toolkit:
// the scan of a global .cdb file for its node components (kept per path and modification time),
// the page's refill of its local and global lists from the option model, its validity, the labels
// of the extra connections, and the draft of one new extra connection with its append to the
// option model. Everything edits the AnsysOptsData it is given; nothing here owns a model.
#include <filesystem>
#include <string>
#include <vector>

#include "gui/analysis_setup/models/options/ansys_contact.hpp"
#include "gui/analysis_setup/models/connect_list_rules.hpp"
#include "gui/analysis_setup/models/file_scan_cache.hpp"
#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace KTools {
class FemModel;
}
class AnsysOptsData;

namespace AnsysConnect {

// The list rules shared by the connection pages.
using ConnectLists::CheckedCount;
using ConnectLists::kAutoCutSurf;
using ConnectLists::kGlobalConnectSurf;
using ConnectLists::kSortLimit;
using ConnectLists::SortShortNameList;

/// Whether `path` names an ANSYS input deck by its extension (".cdb" in any case).
bool IsCdbPath(const KTools::String& path);

/// What one read of a global .cdb file found.
struct GlobalFileScan {
    KTools::List<KTools::String> componentNames;  ///< upper-cased node component names, file order
    bool quadraticSolids = false;                 ///< an element type with mid-side nodes is defined
};

/// The scans of global model files, kept per path and modification time (FileScanCache).
class GlobalLabelCache {
public:
    using Result = FileScanResult;

    /// The scan of the file `path`; `error` is set for kMalformed only.
    Result Scan(const KTools::String& path, GlobalFileScan& scan, KTools::String& error);
    /// How many times a file was actually read.
    int ReadCount() const { return cache_.ReadCount(); }

private:
    FileScanCache<GlobalFileScan> cache_;
};

/// What one refill of the connection page decided, for the page to show.
struct ConnectRefill {
    /// The page's local list: one flag per name of `merge_surf_labels`, to be checked.
    KTools::List<bool> localChecks;
    /// The global .cdb file could not be opened: the page says so and stops; nothing of the
    /// global part below was decided and the option model's global lists were not touched.
    bool globalFileMissing = false;
    /// The global .cdb file was opened but could not be read: the page says so with this text
    /// and stops, as for a missing file.
    KTools::String globalFileError;
    /// This refill read the global .cdb file (the page's `global_file_read` is then set).
    bool globalFileRead = false;
    /// The file has no GLOBAL_CONNECT_SURF: "Show all labels" is to be switched on.
    bool switchShowAllOn = false;
    /// The global list: one flag per name of the new `global_surf_labels`, to be checked.
    KTools::List<bool> globalChecks;
    /// No quadratic element type was found: the midsides choice was set to "remove".
    bool linearGlobal = false;
};

/// The refill of the connection page, in the order the page shows it: the local checks (kept
/// and AUTO_CUT_SURF added), the automatic cut surface rule, the read of the global file (only
/// with the connect-to-global flag), the global names with the stored selection, and the labels
/// of the extra connections (numbered from 0). Sets `connection_type`, the constraint's UX, UY
/// and UZ, `connection_modify`, `global_file_labels` and `global_surf_labels` of `model` as the
/// rules ask; the flag lists are left to the page's toggle lists. `femModel` may be null (no
/// local sets). Logs the linear-global warning.
ConnectRefill RefillConnectPage(AnsysOptsData& model, const KTools::FemModel* femModel, bool showAllLabels,
                                GlobalLabelCache& cache, KTools::List<KTools::String>& connectionLabels);

/// Whether the connection page lets the wizard finish.
bool ConnectPageValid(const AnsysOptsData& model, bool globalFileRead);

/// The label of extra connection `number` of `type` as the page's refill makes it: "contact_"
/// (types 1, 2) or "constraint_" (3), the number, and "_" master "_" slave when both lists have a
/// first name.
KTools::String RefillConnectionLabel(int type, int number, const KTools::List<KTools::String>& masters,
                                     const KTools::List<KTools::String>& slaves);
/// The label made when a connection is added: the prefix, the number, "_", the first master and
/// "_" when there is one, the first slave when there is one.
KTools::String AddedConnectionLabel(int type, int number, const KTools::List<KTools::String>& masters,
                                    const KTools::List<KTools::String>& slaves);

/// Number of complete extra connections: the shortest of the five parallel lists.
int ExtraConnectionCount(const AnsysOptsData& model);

/// Removes extra connection `index` from the five lists and its label; false (nothing changed)
/// when the index is negative or not below the number of labels or connections.
bool DeleteExtraConnection(AnsysOptsData& model, KTools::List<KTools::String>& connectionLabels, int index);

/// The values of one extra connection while its wizard runs: type 0 none, 1 single contact,
/// 2 paired contact, 3 paired constraint; the global names (first list) and the local names
/// (second list) with one flag each; the contact and constraint records.
class ExtraConnectionDraft {
public:
    ObsInt connection_type{0};
    KTools::List<KTools::String> first_names;   ///< node components of the global model
    KTools::List<KTools::String> second_names;  ///< local node components
    ObsList<bool> first_flags;
    ObsList<bool> second_flags;
    AnsysContact contact;
    AnsysConstraint constraint;

    /// Starts from the last extra connection (type, contact, constraint) or from none; gives the
    /// contact the ids of connection n (911 + 2n, and 912 + 2n for the contact element type);
    /// reads the global file's names into `global_file_labels` when that is empty and the file
    /// is a .cdb (through `cache` when given; a file that cannot be read gives no names), sorts
    /// them when short, and offers them and the local names all unchecked.
    void InitFromOptions(AnsysOptsData& model, GlobalLabelCache* cache = nullptr);

    /// The second list takes part for every type that connects (a single contact too: the
    /// connection is sent with masters and slaves, so it needs a checked local name).
    bool SecondListEnabled() const;
    /// Type 1 to 3; for type 3 at least one of UX, UY, UZ; at least one checked entry in each
    /// list.
    bool IsValid() const;
    /// Appends the connection (checked names in list order, copies of the records) to the five
    /// lists of `model` and its label to `connectionLabels`, numbered by the count after the
    /// addition; false and nothing changed unless IsValid holds.
    bool AppendConnection(AnsysOptsData& model, KTools::List<KTools::String>& connectionLabels) const;

    /// The names whose flags are set, in list order.
    static KTools::List<KTools::String> CheckedNames(const KTools::List<KTools::String>& names,
                                                     const KTools::List<bool>& flags);
};

}  // namespace AnsysConnect
