// Contact pairs and constraint-equation ties of the ANSYS deck: between the two crack faces,
// between the local model and the global model it was cut from, and between the components the
// user paired in the run options. Each contact pair is built from node components: TARGE170
// elements on one side, CONTA174 elements on the other, generated on the selected nodes.
//
// Material, real constant set and element type numbers are defined once per deck (the writer's
// defined* sets remember them), so several pairs may share one definition.
#include "translators/ansys/writer/ansys_writer_contact.hpp"

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::List;
using KTools::String;
using KeyOptList = List<FemModel::IFPair>;

// Numbers go through String::Format, which formats in the "C" locale: the stream's own
// notation (scientific from the node block on) must not leak into these lines.
void Line(std::ostream& out, const String& text) { out << text.CStr() << "\n"; }

void Warn(const char* format, int number)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), number);
}

// The first component replaces the selection, every further one is added to it.
void SelectComponents(std::ostream& out, const List<String>& comps)
{
    for (int i = 0; i < comps.Count(); ++i) out << (i == 0 ? "cmsel,," : "cmsel,a,") << comps[i].CStr() << "\n";
}

// The names whose use flag is true; a name without a flag is not used.
List<String> UsedComponents(const List<String>& names, const List<bool>& used)
{
    List<String> result;
    for (int i = 0; i < names.Count() && i < used.Count(); ++i)
        if (used[i]) result.Append(names[i]);
    return result;
}

// Nodes of the first components tied by constraint equations to the elements of the second.
void WriteConstraintBlock(std::ostream& out, const List<String>& nodeComps, const List<String>& elemComps, bool dofX,
                          bool dofY, bool dofZ, double tolerance, double movingTolerance)
{
    out << "! select nodes on one surface and elements on other surface \n";
    SelectComponents(out, nodeComps);
    out << "! collect elements tied to nodes  \n" << "esln\n";
    for (const String& name : elemComps) out << "cmsel,a," << name.CStr() << "\n";
    Line(out, String::Format("CEINTF,%f,%s,%s,%s,,,,%f", tolerance, dofX ? "UX" : "", dofY ? "UY" : "",
                             dofZ ? "UZ" : "", movingTolerance));
    out << "allsel,all,all\n";
}

// The friction material, the real set and the element types of a pair, each only when the deck
// does not define that number yet.
void DefinePairBasics(AnsysModelWriter& writer, const AnsysContactOpts& opts, const KeyOptList& targetKeyOpts,
                      const KeyOptList& contactKeyOpts)
{
    if (!writer.definedMaterials.Contains(opts.MatId)) {
        WriteContactFriction(writer.out, opts.MatId, opts.Mu);
        writer.definedMaterials.Insert(opts.MatId);
    }
    if (!writer.definedRealSets.Contains(opts.RealId)) {
        WriteRealConstantSet(writer.out, opts.RealId);
        writer.definedRealSets.Insert(opts.RealId);
    }
    if (!writer.definedElemTypes.Contains(opts.Et170Id)) {
        WriteContactElemTypes(writer.out, opts.Et170Id, opts.Et174Id, targetKeyOpts, contactKeyOpts);
        writer.definedElemTypes.Insert(opts.Et170Id);
        writer.definedElemTypes.Insert(opts.Et174Id);
    }
}

// The companion pair's real set and element types, written whether or not they exist already.
void DefineCompanion(AnsysModelWriter& writer, const AnsysContactOpts& opts, const KeyOptList& targetKeyOpts,
                     const KeyOptList& contactKeyOpts)
{
    WriteRealConstantSet(writer.out, opts.RealId + 1);
    writer.definedRealSets.Insert(opts.RealId + 1);
    WriteContactElemTypes(writer.out, opts.Et170Id + 2, opts.Et174Id + 2, targetKeyOpts, contactKeyOpts);
    writer.definedElemTypes.Insert(opts.Et170Id + 2);
    writer.definedElemTypes.Insert(opts.Et174Id + 2);
}

// One side of a pair: the comment, the selection, the node component and its surface.
void WriteSide(std::ostream& out, const char* comment, const List<String>& comps, const char* name, int type)
{
    out << comment << "\n";
    SelectComponents(out, comps);
    out << "CM," << name << ",NODE \n";
    WriteContactSurface(out, type, String(name));
}

const char* const kTargetComment = "! Generate the target surface   ";
const char* const kContactComment = "! Generate the contact surface  ";

}  // namespace

void WriteContactFriction(std::ostream& out, int material, double mu)
{
    Line(out, String::Format("MP,MU,%d,%f ", material, mu));
    Line(out, String::Format("MAT,%d ", material));
}

void WriteRealConstantSet(std::ostream& out, int set)
{
    Line(out, String::Format("R,%d ", set));
    Line(out, String::Format("REAL,%d ", set));
    out << "RMORE, \n" << "RMORE,,0 \n" << "RMORE,0 \n";
}

void WriteRealConstantMods(std::ostream& out, int set, double value3, double value4)
{
    Line(out, String::Format("RMODIF,%d,3,%f ", set, value3));
    Line(out, String::Format("RMODIF,%d,4,%f ", set, value4));
    Line(out, String::Format("RMODIF,%d,7, ", set));
    Line(out, String::Format("RMODIF,%d,8, ", set));
}

void WriteContactElemTypes(std::ostream& out, int target, int contact, const KeyOptList& targetKeyOpts,
                           const KeyOptList& contactKeyOpts)
{
    Line(out, String::Format("ET,%d,170 ", target));
    Line(out, String::Format("ET,%d,174 ", contact));
    for (const FemModel::IFPair& k : targetKeyOpts) {
        if ((k.first == 2 && k.second > 1.0) || k.first > 6) continue;  // not key options of TARGE170
        Line(out, String::Format("KEYOP,%d,%d,%d ", target, k.first, static_cast<int>(k.second)));
    }
    for (const FemModel::IFPair& k : contactKeyOpts)
        Line(out, String::Format("KEYOP,%d,%d,%d ", contact, k.first, static_cast<int>(k.second)));
}

void CollectContactKeyOpts(const AnsysContactOpts& opts, KeyOptList& keyOpts)
{
    const FemModel::IFPair all[] = {{2, static_cast<double>(opts.KeyOpt_2)},  {5, static_cast<double>(opts.KeyOpt_5)},
                                    {8, static_cast<double>(opts.KeyOpt_8)},  {9, static_cast<double>(opts.KeyOpt_9)},
                                    {10, static_cast<double>(opts.KeyOpt_10)}, {12, static_cast<double>(opts.KeyOpt_12)}};
    for (const FemModel::IFPair& k : all)
        if (k.second != 0.0) keyOpts.Append(k);
}

void WriteContactSurface(std::ostream& out, int type, const String& name)
{
    Line(out, String::Format("TYPE,%d ", type));
    out << "ESLN,S,0 \n" << "ESURF \n";
    if (!name.IsEmpty()) {
        Line(out, String::Format("ESEL,S,TYPE,,%d ", type));
        out << "CM," << name.CStr() << "_E,ELEM \n";
    }
}

void AnsysModelWriter::WriteGlobalLocalConnection()
{
    if (!options->has_global_model) return;
    const List<String>& global = options->global_surf_labels;
    const List<String>& local = options->merge_surf_labels;
    if (global.Count() == 0 || local.Count() == 0) return;

    if (options->connection_type == 1) {
        WriteConstraintBlock(out, global, local, options->locglob_constraint_dofx, options->locglob_constraint_dofy,
                             options->locglob_constraint_dofz, options->locglob_constraint_tol,
                             options->locglob_constraint_mov_tol);
        return;
    }
    if (options->connection_type != 2) return;

    const List<String> usedGlobal = UsedComponents(global, options->global_surf_used);
    const List<String> usedLocal = UsedComponents(local, options->merge_surf_used);
    if (usedGlobal.Count() == 0 || usedLocal.Count() == 0) {
        // Without a selection on both sides the surfaces would be built on whatever happens to
        // be selected; leave the contact out instead.
        KTools::Logger::Instance().Warning(KTools::Translate("Global-local contact not written: no %s component is selected"),
                                           usedGlobal.Count() == 0 ? "global" : "local");
        return;
    }
    const AnsysContactOpts& opts = options->locglob_contact;
    contactDefined = true;
    KeyOptList keyOpts;
    CollectContactKeyOpts(opts, keyOpts);
    DefinePairBasics(*this, opts, keyOpts, keyOpts);
    WriteRealConstantMods(out, opts.RealId, opts.RealMod_3, opts.RealMod_4);
    if (opts.SymmetricPair || opts.AsTarget != 0) {
        WriteSide(out, kTargetComment, usedGlobal, "_GLOBAL", opts.Et170Id);
        WriteSide(out, kContactComment, usedLocal, "_LOCAL", opts.Et174Id);
    } else {
        WriteSide(out, kTargetComment, usedLocal, "_LOCAL", opts.Et170Id);
        WriteSide(out, kContactComment, usedGlobal, "_GLOBAL", opts.Et174Id);
    }
    out << "allsel,all,all\n";
}

void AnsysModelWriter::WriteCrackFaceContact()
{
    if (!options->crack_face_contact) return;
    const AnsysContactOpts& opts = options->crack_contact;
    contactDefined = true;
    out << "/COM, CRACK FACE CONTACT PAIR CREATION - START\n";
    KeyOptList keyOpts;
    CollectContactKeyOpts(opts, keyOpts);
    const KeyOptList none;  // TARGE170 of the crack faces takes no key options
    DefinePairBasics(*this, opts, none, keyOpts);
    WriteRealConstantMods(out, opts.RealId, opts.RealMod_3, opts.RealMod_4);

    out << "! Generate the target surface \n" << "CMSEL,,all_mate_side_nodes \n";
    if (opts.AddFrontNodes) out << "CMSEL,a,all_front_nodes \n";
    out << "CM,_TARGET_N,NODE \n";
    WriteContactSurface(out, opts.Et170Id, String("_TARGET"));

    out << "! Generate the contact surface \n" << "CMSEL,,all_main_side_nodes \n";
    if (opts.AddFrontNodes) out << "! CMSEL,a,all_front_nodes \n";
    out << "CM,_CONTACT_N,NODE\n";
    WriteContactSurface(out, opts.Et174Id, String("_CONTACT"));

    if (opts.SymmetricPair) {
        // The same faces with the roles swapped: contact elements on the mate side, target
        // elements on the main side.
        out << "! Create Companion Pair \n";
        DefineCompanion(*this, opts, none, keyOpts);
        WriteRealConstantMods(out, opts.RealId + 1, opts.RealMod_3, opts.RealMod_4);
        out << "CMSEL,,_TARGET_N\n";
        WriteContactSurface(out, opts.Et174Id + 2, String("_TARGET"));
        out << "CMSEL,,_CONTACT_N\n";
        WriteContactSurface(out, opts.Et170Id + 2, String("_CONTACT"));
    }
    out << "ALLSEL \n" << "CMDEL,_TARGET_N \n" << "CMDEL,_CONTACT_N \n"
        << "/COM, CRACK FACE CONTACT PAIR CREATION - END\n" << "allsel,all,all\n";
}

void AnsysModelWriter::WriteContactDefinitions()
{
    if (!options->has_global_model) return;
    const List<String> none;
    const int n = options->contact_kinds.Count();
    for (int i = 0; i < n; ++i) {
        const int kind = options->contact_kinds[i];
        const List<String>& first = i < options->contact_masters.Count() ? options->contact_masters[i] : none;
        const List<String>& second = i < options->contact_slaves.Count() ? options->contact_slaves[i] : none;
        const int number = i + 1;  // as the user counts them

        if (kind == AnalysisOptions::kContactSingle || kind == AnalysisOptions::kContactPaired) {
            if (i >= options->contact_options.Count()) {
                Warn("Contact definition %d has no contact options; it is not written", number);
                continue;
            }
            if (first.Count() == 0 || second.Count() == 0) {
                Warn("Contact definition %d names no component on one of its sides; it is not written", number);
                continue;
            }
            const AnsysContactOpts& opts = options->contact_options[i];
            contactDefined = true;
            KeyOptList keyOpts;
            CollectContactKeyOpts(opts, keyOpts);
            DefinePairBasics(*this, opts, keyOpts, keyOpts);
            if (opts.SymmetricPair || opts.AsTarget == -1) {
                WriteContactPair(first, opts.Et170Id, second, opts.Et174Id);
                DefineCompanion(*this, opts, keyOpts, keyOpts);
                WriteContactPair(second, opts.Et170Id + 2, first, opts.Et174Id + 2);
            } else if (opts.AsTarget == 0) {
                WriteContactPair(first, opts.Et170Id, second, opts.Et174Id);
            } else if (opts.AsTarget == 1) {
                WriteContactPair(second, opts.Et170Id, first, opts.Et174Id);
            }
            out << "allsel,all,all\n";
        } else if (kind == AnalysisOptions::kConstraint) {
            if (i >= options->constraint_options.Count()) {
                Warn("Constraint definition %d has no constraint options; it is not written", number);
                continue;
            }
            if (first.Count() == 0 || second.Count() == 0) {
                Warn("Constraint definition %d names no component on one of its sides; it is not written", number);
                continue;
            }
            const AnsysConstraintOpts& c = options->constraint_options[i];
            WriteConstraintBlock(out, first, second, c.DofX, c.DofY, c.DofZ, c.Tolerance, c.MovingTolerance);
        }
        // Any other kind is no connection of this deck and is passed over silently.
    }
}

void AnsysModelWriter::WriteContactPair(const List<String>& targetComps, int targetType, const List<String>& contactComps,
                                        int contactType)
{
    if (targetComps.Count() == 0 || contactComps.Count() == 0) {
        // Nothing to select first: the surfaces would land on whatever is selected.
        KTools::Logger::Instance().Warning("%s", KTools::Translate("Contact pair without components not written"));
        return;
    }
    WriteSide(out, kTargetComment, targetComps, "_TARGET", targetType);
    WriteSide(out, kContactComment, contactComps, "_CONTACT", contactType);
}
