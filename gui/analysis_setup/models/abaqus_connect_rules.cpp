/*
 * Decides what the ABAQUS connection page offers, checks and accepts, working on an AbaqusOptsData
 * and plain lists. RefillConnectPage scans the global deck through a GlobalDeckCache, writes the
 * connection type and global names to the model and returns the checks for the page to apply;
 * ConnectPageValid later judges the flags stored in that model. Further connections go through an
 * ExtraConnectionDraft: InitFromOptions loads it from the model, the user edits it, and
 * AppendConnection writes it back once IsValid holds. Name lists and flag lists are matched by
 * position throughout, so a list has to be sorted before its flags are made.
 */
#include "gui/analysis_setup/models/abaqus_connect_rules.hpp"

#include <algorithm>
#include <exception>
#include <sstream>

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/analysis_setup/models/options/abaqus_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/file_iterator.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/reader/abaqus_reserved_map.hpp"

namespace AbaqusConnect {

using ConnectLists::CheckedCount;
using ConnectLists::CheckedNames;
using ConnectLists::IsReserved;
using ConnectLists::kAutoCutSurf;
using ConnectLists::kGlobalConnectSurf;
using ConnectLists::SortShortNameList;
using KTools::List;
using KTools::String;

namespace {

int FirstIndex(const List<String>& names, const String& name)
{
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] == name) return i;
    return -1;
}

bool Holds(const List<String>& names, const String& name) { return FirstIndex(names, name) >= 0; }

// Compares against the growing target, so repeats inside `from` are dropped too: {A} with {B, A,
// B} becomes {A, B}. The order already in `to` is kept.
void AppendMissing(List<String>& to, const List<String>& from)
{
    for (const String& name : from)
        if (!Holds(to, name)) to.Append(name);
}

// The automatic cut surface's retain flag: "yes" unless the set says otherwise.
String RetainAutoCutSurf(const KTools::FemModel::IdSet& set)
{
    const char* text = nullptr;
    if (set.values && set.values.FindString("retain_auto_cut_surf", text) && text != nullptr) return String(text);
    return String("yes");
}

// Both makers of labels, the refill and the draft's append, take their prefix from here, so a new
// kind needs its word only once. Kind 0 gives an empty prefix.
String Prefix(int type)
{
    if (type == kAbaqusSelfContact || type == kAbaqusContactPair) return String("contact_");
    if (type == kAbaqusTie) return String("constraint_");
    return String();
}

}  // namespace

// Gates both places that scan a deck: a path with another extension is never opened, and the
// refill then ends with globalFileRead false and no deck names.
bool IsInpPath(const String& path) { return path.Extension().ToLower() == "inp"; }

FileScanResult GlobalDeckCache::Scan(const String& path, GlobalDeckScan& scan, String& error)
{
    // Turns every exception of the scan into kMalformed with a message, so none passes through the
    // cache to the page. It never returns kMissing; that result comes from the cache itself.
    auto read = [](const std::string& file, GlobalDeckScan& fresh, String& message) {
        // The scan opens the deck (and its include files) by name; the stream is not read.
        std::istringstream unused;
        try {
            fresh.elementOrder = ScanAbaqusGlobalModel(unused, 0, fresh.names, fresh.interactions, String(file.c_str()));
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            // Gives the user the place to look, as in "global.inp (12): " followed by the
            // offending line.
            message = String::Format("%s (%d): %s", file.c_str(), e.LineNumber(), e.Line().CStr());
            return FileScanResult::kMalformed;
        } catch (const ReservedMap::Ambiguous& e) {
            // An abbreviated keyword or parameter that names more than one: the scan lets it
            // out, and the deck cannot be read as meant.
            message = String::Format("%s: Ambiguous Keyword %s", file.c_str(), e.text.CStr());
            return FileScanResult::kMalformed;
        } catch (const std::exception& e) {
            // Handlers are tried in order, so this general one has to stay below the two that
            // build a more precise message.
            message = String(e.what());
            return FileScanResult::kMalformed;
        } catch (...) {  // foreign code's exception: the deck unreadable
            message = String::Format("%s: the deck could not be read", file.c_str());
            return FileScanResult::kMalformed;
        }
        return FileScanResult::kRead;
    };
    return cache_.Scan(path, read, scan, error);
}

ConnectRefill RefillConnectPage(AbaqusOptsData& model, const KTools::FemModel* femModel, bool showAllLabels,
                                GlobalDeckCache& cache, List<String>& interactionNames, List<String>& connectionLabels)
{
    ConnectRefill out;

    // 1. The local list keeps its checks; the automatic cut surface is always checked.
    bool localAutoCut = false;
    const List<String>& local = model.merge_surf_labels;
    for (int i = 0; i < local.Count(); ++i) {
        // The flag list may be shorter than the labels; a label without a flag counts as
        // unchecked. With three labels, flags {true} and the cut surface third, the checks come
        // out as true, false, true.
        bool checked = i < model.merge_surf_flags.Count() && model.merge_surf_flags[i];
        if (IsReserved(local[i], kAutoCutSurf)) {
            checked = true;
            localAutoCut = true;
        }
        out.localChecks.Append(checked);
    }

    // 2. A cut surface that is not retained cannot share nodes: it is tied.
    bool retained = true;
    if (femModel != nullptr) {
        const KTools::FemModel::IdSet* cut = femModel->FindNodeSet(String(kAutoCutSurf));
        if (cut != nullptr && RetainAutoCutSurf(*cut) == "no") {
            // Remembered beyond setting the type, because the deck rule further down would
            // otherwise switch it back to 0, shared nodes.
            retained = false;
            model.connection_type.Set(1);
        }
    }

    // 3. and 4. The global deck.
    List<String> shown;
    // A copy, because the page switches its own "Show all labels" only after this returns, while
    // the filtering below must already follow the new state.
    bool showAll = showAllLabels;
    if (model.connect_to_global.Get()) {
        GlobalDeckScan scan;
        bool globalConnect = false;
        if (IsInpPath(model.global_model.Get())) {
            String error;
            switch (cache.Scan(model.global_model.Get(), scan, error)) {
            case FileScanResult::kMissing:
                out.globalFileMissing = true;
                return out;
            case FileScanResult::kMalformed:
                out.globalFileError = error;
                return out;
            case FileScanResult::kRead:
                break;
            }
            out.globalFileRead = true;
            if (!showAll) {
                for (const String& name : scan.names)
                    if (IsReserved(name, kGlobalConnectSurf)) globalConnect = true;
                if (!globalConnect) {
                    out.switchShowAllOn = true;
                    showAll = true;
                }
            }
            // Adds to the names already there, so repeated refills from the same deck do not
            // double them.
            AppendMissing(interactionNames, scan.interactions);
        }
        if (showAll || scan.names.Count() == 1) {
            shown = scan.names;
        } else {
            for (const String& name : scan.names)
                if (IsReserved(name, kGlobalConnectSurf) && !Holds(shown, name)) shown.Append(name);
        }
        // globalConnect is looked for only while the labels are filtered. With all labels shown it
        // stays false, and the type chosen before is left alone here. The linear-element test must
        // come after this one, since it has the last word.
        if (localAutoCut && globalConnect && retained) model.connection_type.Set(0);
        // Linear global elements cannot take the local model's mid-side nodes: tie, whatever else.
        if (scan.elementOrder == 1) model.connection_type.Set(1);
        model.global_file_labels = scan.names;
    }

    // 5. The selection the core had.
    const List<String>& stored = model.stored_global_labels;
    const List<bool>& storedFlags = model.stored_global_flags;
    auto storedFlag = [&](int i) { return i < storedFlags.Count() && storedFlags[i]; };
    for (int i = 0; i < stored.Count(); ++i) {
        // Stored names the deck did not supply can still be offered. With the labels filtered,
        // stored {A, B} and flags {true, false}, A is added and B is not; a single stored name is
        // added whatever its flag.
        if (Holds(shown, stored[i])) continue;
        if (showAll || stored.Count() == 1 || storedFlag(i) || IsReserved(stored[i], kGlobalConnectSurf))
            shown.Append(stored[i]);
    }

    // 6. to 8. The global list and its checks.
    SortShortNameList(shown);
    // Sorted first, because globalChecks is indexed by the final positions in this list.
    model.global_surf_labels = shown;
    for (int i = 0; i < shown.Count(); ++i) out.globalChecks.Append(false);
    if (localAutoCut) {
        for (int i = 0; i < shown.Count(); ++i)
            if (IsReserved(shown[i], kGlobalConnectSurf)) {
                out.globalChecks[i] = true;
                break;
            }
    }
    for (int i = 0; i < stored.Count(); ++i) {
        if (!storedFlag(i)) continue;
        // Looked up by name, since the stored order and the sorted one differ; a stored name that
        // is not shown is passed over.
        const int at = FirstIndex(shown, stored[i]);
        if (at >= 0) out.globalChecks[at] = true;
    }

    // 9. The labels of the extra connections, numbered from 0.
    const int extras = ExtraConnectionCount(model);
    if (extras > 0) {
        connectionLabels.Clear();
        for (int i = 0; i < extras; ++i)
            connectionLabels.Append(
                RefillConnectionLabel(model.extra_types[i], i, model.extra_masters[i], model.extra_slaves[i]));
    }
    return out;
}

bool ConnectPageValid(const AbaqusOptsData& model, bool globalFileRead)
{
    if (!globalFileRead) return false;
    const int local = CheckedCount(model.merge_surf_flags, model.merge_surf_labels.Count());
    const int global = CheckedCount(model.global_surf_flags, model.global_surf_labels.Count());
    // Shared nodes (0) may join one local set to several global ones, while a tie (1) or contact
    // (2) needs exactly one on each side. Contact also needs its surface interaction; an unknown
    // type never validates.
    switch (model.connection_type.Get()) {
    case 0:
        return local == 1 && global >= 1;
    case 1:
        return local == 1 && global == 1;
    case 2:
        return local == 1 && global == 1 && !model.locglob_contact.surf_interact.Get().IsEmpty();
    default:
        return false;
    }
}

String RefillConnectionLabel(int type, int number, const List<String>& masters, const List<String>& slaves)
{
    // Type 3, number 0, masters {M, N} and slaves {S} give "constraint_0_M_S"; with either list
    // empty it is just "constraint_0".
    String label = Prefix(type) + String(number);
    if (masters.Count() > 0 && slaves.Count() > 0) label = label + "_" + masters[0] + "_" + slaves[0];
    return label;
}

int ExtraConnectionCount(const AbaqusOptsData& model) { return CodeOpts::ExtraConnectionCount(model); }

bool DeleteExtraConnection(AbaqusOptsData& model, List<String>& connectionLabels, int index)
{
    return CodeOpts::DeleteExtraConnection(model, connectionLabels, index);
}

// ----- The extra connection draft -----

void ExtraConnectionDraft::InitFromOptions(AbaqusOptsData& model, GlobalDeckCache* cache)
{
    const int n = ExtraConnectionCount(model);
    if (n > 0) {
        // The count is that of the shortest parallel list, so n - 1 is a valid index in each of
        // them.
        kind.Set(model.extra_types[n - 1]);
        contact.SetFrom(model.extra_contacts[n - 1]);
        constraint.SetFrom(model.extra_constraints[n - 1]);
    } else {
        kind.Set(0);
    }

    // Labels left by the page's refill are reused without a scan, and the deck's interactions are
    // then not added here. After a failed read the list stays empty, so the next start tries
    // again.
    if (model.global_file_labels.Count() == 0) {
        List<String> names;
        if (IsInpPath(model.global_model.Get())) {
            GlobalDeckCache own;
            GlobalDeckScan scan;
            String error;
            if ((cache != nullptr ? *cache : own).Scan(model.global_model.Get(), scan, error) == FileScanResult::kRead) {
                AppendMissing(interaction_names, scan.interactions);
                names = scan.names;
            }
        }
        model.global_file_labels = names;
    }
    // Sorts the model's own list in place, before the copy, so the draft and the model show the
    // same order.
    SortShortNameList(model.global_file_labels);

    global_names = model.global_file_labels;
    local_names = model.merge_surf_labels;
    global_flags.Clear();
    local_flags.Clear();
    const bool off = false;
    for (int i = 0; i < global_names.Count(); ++i) global_flags.Append(&off);
    for (int i = 0; i < local_names.Count(); ++i) local_flags.Append(&off);
}

bool ExtraConnectionDraft::LocalListEnabled() const
{
    // Relies on the connecting kinds being consecutive, from self contact to tie; IsValid uses the
    // same range.
    const int k = kind.Get();
    return k >= kAbaqusSelfContact && k <= kAbaqusTie;
}

bool ExtraConnectionDraft::IsValid() const
{
    const int k = kind.Get();
    if (k < kAbaqusSelfContact || k > kAbaqusTie) return false;
    if (k != kAbaqusTie && contact.surf_interact.Get().IsEmpty()) return false;
    return CheckedCount(global_flags, global_names.Count()) > 0 && CheckedCount(local_flags, local_names.Count()) > 0;
}

bool ExtraConnectionDraft::AppendConnection(AbaqusOptsData& model, List<String>& connectionLabels) const
{
    // Also guarantees that g and l below are not empty, which the label needs for g[0] and l[0].
    if (!IsValid()) return false;
    const int k = kind.Get();
    const List<String> g = CheckedNames(global_names, global_flags);
    const List<String> l = CheckedNames(local_names, local_flags);
    // The five lists are parallel and must grow together; one left out would keep the new
    // connection from being counted.
    model.extra_types.Append(k);
    model.extra_masters.Append(global_is_master.Get() ? g : l);
    model.extra_slaves.Append(global_is_master.Get() ? l : g);
    model.extra_contacts.Append(contact);
    model.extra_constraints.Append(constraint);
    // Must follow the appends, as the number is the new count: a tie added after two complete
    // connections, with G and L checked, becomes "constraint_3_G_L".
    connectionLabels.Append(Prefix(k) + String(ExtraConnectionCount(model)) + "_" + g[0] + "_" + l[0]);
    return true;
}

}  // namespace AbaqusConnect
