/*
 * Fills and checks the ANSYS connection page and builds new extra connections, with all lasting
 * state held in the caller's AnsysOptsData. RefillConnectPage starts from the stored labels and
 * flags, takes the global file's names through a GlobalLabelCache, writes the merged list back to
 * the model and returns the checks for the page to apply. ConnectPageValid then judges the flags
 * found in the model. An ExtraConnectionDraft works apart from that: InitFromOptions has to come
 * first to fill its lists, the user's choices follow, and AppendConnection copies the result into
 * the model's parallel lists.
 */
#include "gui/analysis_setup/models/ansys_connect_rules.hpp"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <system_error>

#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/analysis_setup/models/options/ansys_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/ansys_quick_scan.hpp"

namespace AnsysConnect {

using KTools::List;
using KTools::String;

namespace {

using ConnectLists::IsReserved;

// Compares names exactly and stops at the first match, so of duplicate names only the earliest is
// ever found; -1 means absent.
int FirstIndex(const List<String>& names, const String& name)
{
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] == name) return i;
    return -1;
}

bool Holds(const List<String>& names, const String& name) { return FirstIndex(names, name) >= 0; }

// The value of the automatic cut surface's retain flag: "yes" unless the set says otherwise.
String RetainAutoCutSurf(const KTools::FemModel::IdSet& set)
{
    // Stays null when the set has no values or no such entry, which leads to the "yes" below.
    const char* text = nullptr;
    if (set.values && set.values.FindString("retain_auto_cut_surf", text) && text != nullptr) return String(text);
    return String("yes");
}

// Only the constraint type gets its own prefix; every other value, 0 included, falls to
// "contact_".
const char* LabelPrefix(int type) { return type == AnalysisOptions::kConstraint ? "constraint_" : "contact_"; }

}  // namespace

bool IsCdbPath(const String& path) { return path.Extension().ToLower() == "cdb"; }

GlobalLabelCache::Result GlobalLabelCache::Scan(const String& path, GlobalFileScan& scan, String& error)
{
    // The reader the cache is given for a path. Both scans take the same open stream in turn, and
    // an exception from either makes the whole file malformed, even if names were already stored
    // in `fresh`; callers here therefore use a scan only on kRead.
    auto read = [&path](const std::string& file, GlobalFileScan& fresh, String& message) {
        std::ifstream in(file, std::ios::binary);
        if (!in.is_open()) return Result::kMissing;
        try {
            ListNodeComponentNames(in, fresh.componentNames);
            fresh.quadraticSolids = HasQuadraticElemTypes(in);
        } catch (const KTools::FileIterator::NumValuesExc& e) {
            // The exception's own text is generic: the line is what the user can look for.
            message = String::Format("%s (%d): %s", path.CStr(), e.LineNumber(), e.Line().CStr());
            return Result::kMalformed;
        } catch (const std::exception& e) {
            message = String(e.what());
            return Result::kMalformed;
        }
        return Result::kRead;
    };
    return cache_.Scan(path, read, scan, error);
}

ConnectRefill RefillConnectPage(AnsysOptsData& model, const KTools::FemModel* femModel, bool showAllLabels,
                                GlobalLabelCache& cache, List<String>& connectionLabels)
{
    ConnectRefill out;

    // 1. The local list keeps its checks; the automatic cut surface is always checked.
    bool localAutoCut = false;
    const List<String>& local = model.merge_surf_labels;
    for (int i = 0; i < local.Count(); ++i) {
        // The flag list may be shorter than the label list; a label without a flag counts as
        // unchecked.
        bool checked = i < model.merge_surf_flags.Count() && model.merge_surf_flags[i];
        if (IsReserved(local[i], kAutoCutSurf)) {
            checked = true;
            localAutoCut = true;
        }
        out.localChecks.Append(checked);
    }

    // 2. A cut surface that is not to be retained can only be tied by constraint equations.
    bool mergeForbidden = false;
    if (femModel != nullptr) {
        const KTools::FemModel::IdSet* cut = femModel->FindNodeSet(String(kAutoCutSurf));
        if (cut != nullptr && RetainAutoCutSurf(*cut) == "no") {
            // Type 1 is the one for which ConnectPageValid demands a direction, so all three are
            // switched on with it. `mergeForbidden` keeps the later step for the global file from
            // setting the type back to 0.
            model.connection_type.Set(1);
            model.locglob_constraint.dofx.Set(true);
            model.locglob_constraint.dofy.Set(true);
            model.locglob_constraint.dofz.Set(true);
            mergeForbidden = true;
        }
    }

    // 3. and 4. The global file.
    List<String> scratch;
    // A working copy, because switching "show all" on is only reported to the page through `out`,
    // while the rest of this refill must already act on it.
    bool showAll = showAllLabels;
    if (model.connect_to_global.Get()) {
        List<String> read;
        bool quadratic = false;
        bool globalConnect = false;
        if (IsCdbPath(model.global_model.Get())) {
            GlobalFileScan scan;
            String error;
            switch (cache.Scan(model.global_model.Get(), scan, error)) {
            case GlobalLabelCache::Result::kMissing:
                out.globalFileMissing = true;
                // Leaves with the local checks filled and any change from step 2 kept in the
                // model, but before `connectionLabels` is cleared, so the caller's labels stay as
                // they were. The malformed case does the same.
                return out;
            case GlobalLabelCache::Result::kMalformed:
                out.globalFileError = error;
                return out;
            case GlobalLabelCache::Result::kRead:
                break;
            }
            out.globalFileRead = true;
            read = scan.componentNames;
            if (!showAll) {
                for (const String& name : read)
                    if (IsReserved(name, kGlobalConnectSurf)) globalConnect = true;
                // With names A and B and no reserved one, the filter below would leave nothing to
                // choose from; showing all offers both.
                if (!globalConnect) {
                    out.switchShowAllOn = true;
                    showAll = true;
                }
            }
            quadratic = scan.quadraticSolids;
        }
        // A single name is offered whatever it is called. Otherwise only the reserved name passes,
        // once, even if the file repeats it.
        if (showAll || read.Count() == 1) {
            scratch = read;
        } else {
            for (const String& name : read)
                if (IsReserved(name, kGlobalConnectSurf) && !Holds(scratch, name)) scratch.Append(name);
        }
        // Needs the reserved surface on both sides. Type 0 is also the only type for which
        // ConnectPageValid accepts several checked global names.
        if (localAutoCut && globalConnect && !mergeForbidden) model.connection_type.Set(0);
        if (!quadratic) {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("global elements linear; remove local midsides"));
            model.connection_modify.Set(1);
            out.linearGlobal = true;
        }
        model.global_file_labels = read;
    }

    // 5. The selection the core had.
    const List<String>& stored = model.stored_global_labels;
    const List<bool>& storedFlags = model.stored_global_flags;
    auto storedFlag = [&](int i) { return i < storedFlags.Count() && storedFlags[i]; };
    for (int i = 0; i < stored.Count(); ++i) {
        // Names already offered are skipped, so merging the stored list adds no second entry. A
        // stored name that the file does not contain survives when it was checked, so the user's
        // selection is not lost.
        if (Holds(scratch, stored[i])) continue;
        if (showAll || stored.Count() == 1 || IsReserved(stored[i], kGlobalConnectSurf) || storedFlag(i))
            scratch.Append(stored[i]);
    }

    // 6. to 9. The global list and its checks.
    SortShortNameList(scratch);
    model.global_surf_labels = scratch;
    // Checks go by position, so they are built only now that the order of `scratch` is final. If
    // stored B (checked) and A (unchecked) end up as A, B, the checks become false, true.
    out.globalChecks = List<bool>();
    for (int i = 0; i < scratch.Count(); ++i) out.globalChecks.Append(false);
    if (localAutoCut) {
        for (int i = 0; i < scratch.Count(); ++i)
            if (IsReserved(scratch[i], kGlobalConnectSurf)) {
                out.globalChecks[i] = true;
                // Only the first reserved entry is checked; stored selections are added to it
                // below, not replaced by it.
                break;
            }
    }
    for (int i = 0; i < stored.Count(); ++i) {
        if (!storedFlag(i)) continue;
        const int at = FirstIndex(scratch, stored[i]);
        if (at >= 0) out.globalChecks[at] = true;
    }

    // 10. The labels of the extra connections, numbered from 0; one per connection always.
    connectionLabels.Clear();
    // The count is that of the shortest parallel list, which keeps every index in the loop in
    // range.
    const int extras = ExtraConnectionCount(model);
    for (int i = 0; i < extras; ++i)
        connectionLabels.Append(
            RefillConnectionLabel(model.extra_types[i], i, model.extra_masters[i], model.extra_slaves[i]));
    return out;
}

bool ConnectPageValid(const AnsysOptsData& model, bool globalFileRead)
{
    // Without a read global file the page is refused before any flag or type is looked at.
    if (!globalFileRead) return false;
    const int local = CheckedCount(model.merge_surf_flags, model.merge_surf_labels.Count());
    const int global = CheckedCount(model.global_surf_flags, model.global_surf_labels.Count());
    switch (model.connection_type.Get()) {
    // One local surface may be tied to several global ones here; the other two types need exactly
    // one on each side.
    case 0:
        return local == 1 && global >= 1;
    case 1: {
        const AnsysConstraint& c = model.locglob_constraint;
        if (!c.dofx.Get() && !c.dofy.Get() && !c.dofz.Get()) return false;
        return local == 1 && global == 1;
    }
    case 2:
        return local == 1 && global == 1;
    default:
        return false;
    }
}

String RefillConnectionLabel(int type, int number, const List<String>& masters, const List<String>& slaves)
{
    // Type 3, number 0, masters M and slaves S give "constraint_0_M_S"; if either list is empty
    // the label ends after the number.
    String label = String(LabelPrefix(type)) + String(number);
    if (masters.Count() > 0 && slaves.Count() > 0) label = label + "_" + masters[0] + "_" + slaves[0];
    return label;
}

String AddedConnectionLabel(int type, int number, const List<String>& masters, const List<String>& slaves)
{
    // Unlike the refill's label, the underscore after the number is always there: type 1, number 2
    // and two empty lists give "contact_2_".
    String label = String(LabelPrefix(type)) + String(number) + "_";
    if (masters.Count() > 0) label = label + masters[0] + "_";
    if (slaves.Count() > 0) label = label + slaves[0];
    return label;
}

int ExtraConnectionCount(const AnsysOptsData& model) { return CodeOpts::ExtraConnectionCount(model); }

bool DeleteExtraConnection(AnsysOptsData& model, List<String>& connectionLabels, int index)
{
    return CodeOpts::DeleteExtraConnection(model, connectionLabels, index);
}

// ----- The extra connection draft -----

void ExtraConnectionDraft::InitFromOptions(AnsysOptsData& model, GlobalLabelCache* cache)
{
    // `n` is both the count so far and the index the new connection will get, so n - 1 is the last
    // existing one. With none, only the type is reset here; the constraint record stays as the
    // draft had it.
    const int n = ExtraConnectionCount(model);
    if (n > 0) {
        connection_type.Set(model.extra_types[n - 1]);
        contact.SetFrom(model.extra_contacts[n - 1]);
        constraint.SetFrom(model.extra_constraints[n - 1]);
    } else {
        connection_type.Set(0);
    }
    // Must follow the copy above, which would otherwise bring in the previous connection's ids.
    // The first connection gets 911 and 912, the second 913 and 914.
    contact.mat_id.Set(911 + 2 * n);
    contact.real_id.Set(911 + 2 * n);
    contact.et170_id.Set(911 + 2 * n);
    contact.et174_id.Set(912 + 2 * n);

    if (model.global_file_labels.Count() == 0 && IsCdbPath(model.global_model.Get())) {
        // Used only when no cache is passed; it lives for this call, so nothing it read is kept
        // for the next one. A failed scan leaves the label list empty and its error text is
        // dropped.
        GlobalLabelCache own;
        GlobalFileScan scan;
        String error;
        if ((cache != nullptr ? *cache : own).Scan(model.global_model.Get(), scan, error) ==
            GlobalLabelCache::Result::kRead)
            model.global_file_labels = scan.componentNames;
    }
    // Sorts the model's own list in place, so the new order remains even if the draft is never
    // appended.
    SortShortNameList(model.global_file_labels);

    first_names = model.global_file_labels;
    second_names = model.merge_surf_labels;
    // Rebuilt together with the names so that each flag list matches its name list in length and
    // position.
    first_flags.Clear();
    second_flags.Clear();
    const bool off = false;
    for (int i = 0; i < first_names.Count(); ++i) first_flags.Append(&off);
    for (int i = 0; i < second_names.Count(); ++i) second_flags.Append(&off);
}

bool ExtraConnectionDraft::SecondListEnabled() const
{
    const int type = connection_type.Get();
    return type >= 1 && type <= 3;
}

bool ExtraConnectionDraft::IsValid() const
{
    const int type = connection_type.Get();
    if (type < 1 || type > 3) return false;
    // The directions matter for the constraint type alone; contacts pass with all three off.
    if (type == AnalysisOptions::kConstraint && !constraint.dofx.Get() && !constraint.dofy.Get() &&
        !constraint.dofz.Get())
        return false;
    return CheckedCount(first_flags, first_names.Count()) > 0 && CheckedCount(second_flags, second_names.Count()) > 0;
}

List<String> ExtraConnectionDraft::CheckedNames(const List<String>& names, const List<bool>& flags)
{
    return ConnectLists::CheckedNames(names, flags);
}

bool ExtraConnectionDraft::AppendConnection(AnsysOptsData& model, List<String>& connectionLabels) const
{
    // Checked before the first append, because the five lists must grow together: an entry missing
    // from one would keep the connection out of the count.
    if (!IsValid()) return false;
    const int type = connection_type.Get();
    const List<String> masters = CheckedNames(first_names, first_flags);
    const List<String> slaves = CheckedNames(second_names, second_flags);
    model.extra_types.Append(type);
    model.extra_masters.Append(masters);
    model.extra_slaves.Append(slaves);
    model.extra_contacts.Append(contact);
    model.extra_constraints.Append(constraint);
    // The count is taken after the appends, so the first connection is labelled with 1, whereas a
    // refill numbers it 0. The label text is therefore no lasting key; position is what links a
    // label to its connection.
    connectionLabels.Append(AddedConnectionLabel(type, ExtraConnectionCount(model), masters, slaves));
    return true;
}

}  // namespace AnsysConnect
