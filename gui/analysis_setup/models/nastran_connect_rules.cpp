#include "gui/analysis_setup/models/nastran_connect_rules.hpp"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <system_error>

#include "gui/analysis_setup/models/ansys_connect_rules.hpp"
#include "gui/analysis_setup/models/options/code_opts_data.hpp"
#include "gui/analysis_setup/models/options/nastran_opts_data.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace NastranConnect {

using AnsysConnect::CheckedCount;
using AnsysConnect::kAutoCutSurf;
using AnsysConnect::kGlobalConnectSurf;
using AnsysConnect::SortShortNameList;
using KTools::List;
using KTools::String;

namespace {

bool IsReserved(const String& name, const char* reserved) { return name.ToUpper() == reserved; }

int FirstIndex(const List<String>& names, const String& name)
{
    for (int i = 0; i < names.Count(); ++i)
        if (names[i] == name) return i;
    return -1;
}

// The automatic cut surface's retain flag: "yes" unless the set says otherwise.
String RetainAutoCutSurf(const KTools::FemModel::IdSet& set)
{
    const char* text = nullptr;
    if (set.values && set.values.FindString("retain_auto_cut_surf", text) && text != nullptr) return String(text);
    return String("yes");
}

List<String> CheckedNames(const List<String>& names, const List<bool>& flags)
{
    List<String> checked;
    for (int i = 0; i < names.Count() && i < flags.Count(); ++i)
        if (flags[i]) checked.Append(names[i]);
    return checked;
}

constexpr int kFirstExtraContactSet = 603;
constexpr int kFirstExtraConstraintSet = 703;

}  // namespace

bool IsBulkDataPath(const String& path)
{
    const String extension = path.Extension().ToLower();
    return extension == "bdf" || extension == "nas" || extension == "dat";
}

SetNamesRead ReadGlobalSetNames(const String& path, List<String>& names)
{
    if (!IsBulkDataPath(path)) return SetNamesRead::kSkipped;
    std::error_code ec;
    // A directory opens as a stream here but holds no cards: it is no global model.
    if (!std::filesystem::is_regular_file(path.CStr(), ec)) return SetNamesRead::kMissing;
    List<String> read;
    try {
        NastranSetNames(path, read);
    } catch (const std::exception&) {
        // An include that cannot be opened, or a file that cannot be read to its end: the names
        // would be partial, and a partial list would silently drop the user's sets.
        return SetNamesRead::kMissing;
    }
    for (const String& name : read) names.Append(name);
    return SetNamesRead::kRead;
}

ConnectRefill RefillConnectPage(NastranOptsData& model, const KTools::FemModel* femModel, List<String>& connectionLabels)
{
    ConnectRefill out;

    // 1. The local list keeps its checks; a local entry named like the cut surface is checked.
    bool localAutoCut = false;
    const List<String>& local = model.merge_surf_labels;
    for (int i = 0; i < local.Count(); ++i) {
        bool checked = i < model.merge_surf_flags.Count() && model.merge_surf_flags[i];
        if (IsReserved(local[i], kAutoCutSurf)) {
            checked = true;
            localAutoCut = true;
        }
        out.localChecks.Append(checked);
    }

    // 2. A cut surface that is not retained can only be tied by constraint equations.
    if (femModel != nullptr) {
        const KTools::FemModel::IdSet* cut = femModel->FindNodeSet(String(kAutoCutSurf));
        if (cut != nullptr && RetainAutoCutSurf(*cut) == "no") model.connection_type.Set(1);
    }

    // 3. and 4. The global file.
    List<String> shown;
    if (model.connect_to_global.Get()) {
        switch (ReadGlobalSetNames(model.global_model.Get(), shown)) {
        case SetNamesRead::kMissing:
            out.globalFileMissing = true;
            return out;
        case SetNamesRead::kRead:
            out.globalFileRead = true;
            break;
        case SetNamesRead::kSkipped:
            break;
        }
    }

    // 5. The labels the core had, the ones the file no longer defines too.
    const List<String>& stored = model.stored_global_labels;
    for (const String& name : stored)
        if (FirstIndex(shown, name) < 0) shown.Append(name);

    // 6. to 8. The global list and its checks.
    SortShortNameList(shown);
    model.global_surf_labels = shown;
    for (int i = 0; i < shown.Count(); ++i) out.globalChecks.Append(false);
    if (localAutoCut) {
        for (int i = 0; i < shown.Count(); ++i)
            if (IsReserved(shown[i], kGlobalConnectSurf)) {
                out.globalChecks[i] = true;
                break;
            }
    }
    const List<bool>& storedFlags = model.stored_global_flags;
    for (int i = 0; i < stored.Count() && i < storedFlags.Count(); ++i) {
        if (!storedFlags[i]) continue;
        const int at = FirstIndex(shown, stored[i]);
        if (at >= 0) out.globalChecks[at] = true;
    }

    // 9. The labels of the extra connections, numbered from 0; untouched when there are none.
    const int extras = ExtraConnectionCount(model);
    if (extras > 0) {
        connectionLabels.Clear();
        for (int i = 0; i < extras; ++i)
            connectionLabels.Append(ConnectionLabel(model.extra_types[i], i, model.extra_masters[i], model.extra_slaves[i]));
        out.labelsRebuilt = true;
    }
    return out;
}

bool ConnectPageValid(const NastranOptsData& model, bool globalFileRead)
{
    if (!globalFileRead) return false;
    const int local = CheckedCount(model.merge_surf_flags, model.merge_surf_labels.Count());
    const int global = CheckedCount(model.global_surf_flags, model.global_surf_labels.Count());
    switch (model.connection_type.Get()) {
    case 0:
        return local == 1 && global >= 1;
    case 1:
    case 2:
        return local == 1 && global == 1;
    default:
        return false;
    }
}

String ConnectionLabel(int type, int number, const List<String>& masters, const List<String>& slaves)
{
    const char* prefix = type == kNastranPairedContact         ? "contact_"
                         : type == kNastranConstrainedSurfaces ? "constraint_"
                                                               : "";
    String label = String(prefix) + String(number);
    if (masters.Count() > 0 && slaves.Count() > 0) label = label + "_" + masters[0] + "_" + slaves[0];
    return label;
}

int ExtraConnectionCount(const NastranOptsData& model) { return CodeOpts::ExtraConnectionCount(model); }

bool DeleteExtraConnection(NastranOptsData& model, List<String>& connectionLabels, int index)
{
    return CodeOpts::DeleteExtraConnection(model, connectionLabels, index);
}

// ----- The extra connection draft -----

bool ExtraConnectionDraft::InitFromOptions(NastranOptsData& model)
{
    const int n = ExtraConnectionCount(model);
    if (n > 0) {
        connection_type.Set(model.extra_types[n - 1]);
        contact.SetFrom(model.extra_contacts[n - 1]);
        contact.bctset_id.Set(contact.bctset_id.Get() + 1);
        constraint.SetFrom(model.extra_constraints[n - 1]);
        constraint.bgset_id.Set(constraint.bgset_id.Get() + 1);
    } else {
        connection_type.Set(0);
        contact.SetFrom(NastranContact());
        contact.bctset_id.Set(kFirstExtraContactSet);
        constraint.SetFrom(NastranConstraint());
        constraint.bgset_id.Set(kFirstExtraConstraintSet);
    }

    // Read once per wizard of the analysis options: a global model chosen later keeps these names.
    if (model.global_file_labels.Count() == 0 &&
        ReadGlobalSetNames(model.global_model.Get(), model.global_file_labels) == SetNamesRead::kMissing)
        return false;
    SortShortNameList(model.global_file_labels);

    global_names = model.global_file_labels;
    local_names = model.merge_surf_labels;
    const bool off = false;
    global_flags.Clear();
    for (int i = 0; i < global_names.Count(); ++i) global_flags.Append(&off);
    local_flags.Clear();
    for (int i = 0; i < local_names.Count(); ++i) local_flags.Append(&off);
    return true;
}

bool ExtraConnectionDraft::IsValid() const
{
    return connection_type.Get() > 0 && CheckedCount(global_flags, global_names.Count()) > 0 &&
           CheckedCount(local_flags, local_names.Count()) > 0;
}

bool ExtraConnectionDraft::AppendConnection(NastranOptsData& model, List<String>& connectionLabels) const
{
    if (!IsValid()) return false;
    const int type = connection_type.Get();
    const List<String> masters = CheckedNames(global_names, global_flags);
    const List<String> slaves = CheckedNames(local_names, local_flags);
    // Both records for either kind, so that the five lists stay parallel.
    model.extra_types.Append(type);
    model.extra_masters.Append(masters);
    model.extra_slaves.Append(slaves);
    model.extra_contacts.Append(contact);
    model.extra_constraints.Append(constraint);
    connectionLabels.Append(ConnectionLabel(type, ExtraConnectionCount(model), masters, slaves));
    return true;
}

}  // namespace NastranConnect
