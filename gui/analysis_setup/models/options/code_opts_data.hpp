#pragma once
// What the option models of the analysis options wizard share: the job file name of a run, the
// lenient reads of a record's per-connection lists, the ticking and storing of the labels the
// connection pages offer, the loading, storing, counting and removal of the extra connections,
// and the command
// built from a fresh record of the model's values.
#include <algorithm>
#include <functional>
#include <type_traits>

#include "gui/base/obs_values.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"

/// The job file name of a run: `base_name` when `step` is below 0, else numbered with the step
/// ("_STEP_" and at least three digits before the extension).
KTools::String JobFileName(const KTools::String& base_name, int step);

namespace CodeOpts {

/// The run options every code's model holds; LoadShared and StoreShared below move them, and the
/// parts of JoinOpts and DeckOpts a model also has, between the model and its record.
class RunOpts {
public:
    ObsInt front_elem_type;           ///< 0 wedge, 1 brick, 2 tetrahedron
    ObsBool quarter_point;
    ObsBool constrained;
    ObsString executable;
    ObsBool connect_to_global;        ///< the record's has_global_model
    ObsString global_model;
    ObsBool crack_face_tractions;
    ObsBool crack_face_contact;
    ObsBool file_only;
};

/// The join of a local model to its global one, for the codes that take "connection_type",
/// "merge_tol" and "global_is_master" (ABAQUS, ANSYS, NASTRAN, OxBOLT).
class JoinOpts {
public:
    ObsInt connection_type;           ///< 0 merge, 1 constrain, 2 contact, 3 shell to solid, 4 none
    ObsDouble merge_tol;
    ObsBool global_is_master;
};

/// What the codes that write a deck of their own with contour integrals, Python pre-processing
/// and labelled connection surfaces share (ABAQUS, ANSYS, NASTRAN). The global labels of the
/// record wait in `stored_*` until the global file is read.
class DeckOpts {
public:
    ObsBool contour_integral;
    ObsInt num_contours;              ///< template ring count
    ObsString python_exe;
    ObsString python_script;
    KTools::List<KTools::String> merge_surf_labels;
    ObsList<bool> merge_surf_flags;   ///< parallel to merge_surf_labels
    KTools::List<KTools::String> global_surf_labels;
    ObsList<bool> global_surf_flags;  ///< parallel to global_surf_labels
    KTools::List<bool> stored_global_flags;             ///< the core's global flags (load only)
    KTools::List<KTools::String> stored_global_labels;  ///< the core's global labels (load only)
};

/// The record's entry `i` of a list that should hold one entry per extra connection; a list cut
/// short (a record built in code, an old session) gives the default entry instead of a read past
/// its end, so every connection still has all its parts.
template <class T>
T EntryOr(const KTools::List<T>& list, int i)
{
    return i < list.Count() ? list[i] : T();
}

/// A flag of a label list whose flag list may be shorter than the labels: a missing flag is off.
bool FlagAt(const KTools::List<bool>& flags, int i);

/// Ticks the offered `labels` that the record names with its flag on (`recordUsed`, parallel to
/// `recordLabels`), each at its first occurrence; labels the record does not name keep their
/// flags, and names the page does not offer are passed over.
void TickStoredLabels(const KTools::List<KTools::String>& recordLabels, const KTools::List<bool>& recordUsed,
                      const KTools::List<KTools::String>& labels, ObsList<bool>& flags);

/// Writes every label with its flag (a missing flag is off) into the record's lists, replacing
/// what they held, so the ones left unticked come back off.
void StoreLabelFlags(const KTools::List<KTools::String>& labels, const KTools::List<bool>& flags,
                     KTools::List<KTools::String>& recordLabels, KTools::List<bool>& recordUsed);

/// The model's extra connections (`extra_types`, `extra_masters`, `extra_slaves`,
/// `extra_contacts`, `extra_constraints`) replaced by the record's: one per entry of `kinds`, the
/// other lists read with EntryOr so that a list cut short gives default parts.
template <class Model, class Kind, class ContactOpts, class ConstraintOpts>
void LoadExtraConnections(Model& model, const KTools::List<Kind>& kinds,
                          const KTools::List<KTools::List<KTools::String>>& masters,
                          const KTools::List<KTools::List<KTools::String>>& slaves,
                          const KTools::List<ContactOpts>& contacts, const KTools::List<ConstraintOpts>& constraints)
{
    using Contact = std::decay_t<decltype(model.extra_contacts[0])>;
    using Constraint = std::decay_t<decltype(model.extra_constraints[0])>;
    model.extra_types.Clear();
    model.extra_masters.Clear();
    model.extra_slaves.Clear();
    model.extra_contacts.Clear();
    model.extra_constraints.Clear();
    for (int i = 0; i < kinds.Count(); ++i) {
        model.extra_types.Append(static_cast<int>(kinds[i]));
        model.extra_masters.Append(EntryOr(masters, i));
        model.extra_slaves.Append(EntryOr(slaves, i));
        Contact contact;
        contact.LoadFromOpts(EntryOr(contacts, i));
        model.extra_contacts.Append(contact);
        Constraint constraint;
        constraint.LoadFromOpts(EntryOr(constraints, i));
        model.extra_constraints.Append(constraint);
    }
}

/// The record's lists replaced by the model's extra connections, one entry per extra type; a
/// connection whose parts are missing is written with default ones. `finish(contact, constraint)`
/// sets what every stored connection carries whatever its parts (a code's fixed surface ids).
template <class Model, class Kind, class ContactOpts, class ConstraintOpts, class Finish>
void StoreExtraConnections(const Model& model, KTools::List<Kind>& kinds, KTools::List<KTools::List<KTools::String>>& masters,
                           KTools::List<KTools::List<KTools::String>>& slaves, KTools::List<ContactOpts>& contacts,
                           KTools::List<ConstraintOpts>& constraints, Finish finish)
{
    kinds.Clear();
    masters.Clear();
    slaves.Clear();
    contacts.Clear();
    constraints.Clear();
    for (int i = 0; i < model.extra_types.Count(); ++i) {
        kinds.Append(static_cast<Kind>(model.extra_types[i]));
        masters.Append(EntryOr(model.extra_masters, i));
        slaves.Append(EntryOr(model.extra_slaves, i));
        ContactOpts contact;
        if (i < model.extra_contacts.Count()) model.extra_contacts[i].StoreToOpts(contact);
        ConstraintOpts constraint;
        if (i < model.extra_constraints.Count()) model.extra_constraints[i].StoreToOpts(constraint);
        finish(contact, constraint);
        contacts.Append(contact);
        constraints.Append(constraint);
    }
}

/// StoreExtraConnections with nothing more to set.
template <class Model, class Kind, class ContactOpts, class ConstraintOpts>
void StoreExtraConnections(const Model& model, KTools::List<Kind>& kinds, KTools::List<KTools::List<KTools::String>>& masters,
                           KTools::List<KTools::List<KTools::String>>& slaves, KTools::List<ContactOpts>& contacts,
                           KTools::List<ConstraintOpts>& constraints)
{
    StoreExtraConnections(model, kinds, masters, slaves, contacts, constraints, [](ContactOpts&, ConstraintOpts&) {});
}

/// The number of the model's complete extra connections: the shortest of its five lists.
template <class Model>
int ExtraConnectionCount(const Model& model)
{
    return std::min({model.extra_types.Count(), model.extra_masters.Count(), model.extra_slaves.Count(),
                     model.extra_contacts.Count(), model.extra_constraints.Count()});
}

/// Removes extra connection `index` from the model's lists and its label; false, with nothing
/// changed, for an index that names no complete connection or no label.
template <class Model>
bool DeleteExtraConnection(Model& model, KTools::List<KTools::String>& connectionLabels, int index)
{
    if (index < 0 || index >= connectionLabels.Count() || index >= ExtraConnectionCount(model)) return false;
    model.extra_types.Remove(index);
    model.extra_masters.Remove(index);
    model.extra_slaves.Remove(index);
    model.extra_contacts.Remove(index);
    model.extra_constraints.Remove(index);
    connectionLabels.Remove(index);
    return true;
}

/// The command line of `model` for a job's base name and step, with its words in `args`: `Record`
/// filled by the model's Store, then `write(global, jobFile, record)` (the global model only while
/// connected) sets the record's `command` and `command_args`. Empty, with no words, while the
/// model loads or without a base name (the step's number alone names no file).
template <class Record, class Model, class Writer>
KTools::String BuildJobCommand(const Model& model, const KTools::String& base_name, int step,
                               KTools::List<KTools::String>& args, Writer write)
{
    args.Clear();
    if (model.loading || base_name.IsEmpty()) return KTools::String();
    const KTools::String global = model.connect_to_global.Get() ? model.global_model.Get() : KTools::String();
    // A default record keeps no directories, so the command names the files of the working folder.
    Record fresh;
    model.Store(fresh);
    write(global, JobFileName(base_name, step), fresh);
    args = fresh.command_args;
    return fresh.command;
}

/// A code's own observed values that LoadShared sets between the shared ones, so that the
/// observers hear the code's fixed order; an empty step sets nothing.
struct LoadSteps {
    std::function<void()> afterExecutable;  ///< after "executable"
    std::function<void()> afterGlobalModel; ///< after the global model switch and name
    std::function<void()> afterCrackFace;   ///< after the crack-face tractions and contact
};

/// Sets the model's shared observed values (RunOpts and, where the model has them, DeckOpts and
/// JoinOpts) from the record, observers told in this order: element shape, quarter-point nodes,
/// constrained front, contour integral and ring count, Python program and script, executable,
/// global model switch and name, crack-face tractions and contact, file only, connection type,
/// merge tolerance, global master.
template <class Model>
void LoadShared(Model& model, const AnalysisOptions& record, const LoadSteps& steps = {})
{
    constexpr bool deck = std::is_base_of_v<DeckOpts, Model>;
    const auto step = [](const std::function<void()>& f) {
        if (f) f();
    };
    model.front_elem_type.Set(record.front_elem_type);
    model.quarter_point.Set(record.quarter_point);
    model.constrained.Set(record.constrained);
    if constexpr (deck) {
        model.contour_integral.Set(record.contour_integral);
        model.num_contours.Set(record.num_contours);
        model.python_exe.Set(record.python_exe);
        model.python_script.Set(record.python_script);
    }
    model.executable.Set(record.executable);
    step(steps.afterExecutable);
    model.connect_to_global.Set(record.has_global_model);
    model.global_model.Set(record.global_model);
    step(steps.afterGlobalModel);
    model.crack_face_tractions.Set(record.crack_face_tractions);
    model.crack_face_contact.Set(record.crack_face_contact);
    step(steps.afterCrackFace);
    model.file_only.Set(record.file_only);
    if constexpr (std::is_base_of_v<JoinOpts, Model>) {
        model.connection_type.Set(record.connection_type);
        model.merge_tol.Set(record.merge_tol);
        model.global_is_master.Set(record.global_is_master);
    }
}

/// The record's connection labels into a DeckOpts model: the merge (local) labels only tick the
/// ones the connection page offers, each at its first occurrence; the global ones are kept.
void LoadLabels(DeckOpts& model, const AnalysisOptions& record);

/// Writes the model's shared values into the record; a DeckOpts model writes every label with
/// its flag, so the ones left unticked come back off.
template <class Model>
void StoreShared(const Model& model, AnalysisOptions& record)
{
    record.front_elem_type = model.front_elem_type.Get();
    record.quarter_point = model.quarter_point.Get();
    record.constrained = model.constrained.Get();
    record.executable = model.executable.Get();
    record.has_global_model = model.connect_to_global.Get();
    record.global_model = model.global_model.Get();
    record.crack_face_tractions = model.crack_face_tractions.Get();
    record.crack_face_contact = model.crack_face_contact.Get();
    record.file_only = model.file_only.Get();
    if constexpr (std::is_base_of_v<JoinOpts, Model>) {
        record.connection_type = model.connection_type.Get();
        record.merge_tol = model.merge_tol.Get();
        record.global_is_master = model.global_is_master.Get();
    }
    if constexpr (std::is_base_of_v<DeckOpts, Model>) {
        record.contour_integral = model.contour_integral.Get();
        record.num_contours = model.num_contours.Get();
        record.python_exe = model.python_exe.Get();
        record.python_script = model.python_script.Get();
        StoreLabelFlags(model.merge_surf_labels, model.merge_surf_flags, record.merge_surf_labels,
                        record.merge_surf_used);
        StoreLabelFlags(model.global_surf_labels, model.global_surf_flags, record.global_surf_labels,
                        record.global_surf_used);
    }
}

}  // namespace CodeOpts
