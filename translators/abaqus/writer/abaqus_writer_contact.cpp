// Contact in the written file: general contact and contact pairs of the input, generated
// global/local pairs with their interaction, the crack-face contact of a cracked model with its
// sets and surfaces, the extra connections of the run options, and the contour-integral
// requests of each step. Reals go out in the stream's format (%.11e after the node writer).
#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/reader/abaqus_faces.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// The translated text is passed as an argument to "%s", so a percent sign in it is not read as a
// format.
void Warn(const char* text) { KTools::Logger::Instance().Warning("%s", KTools::Translate(text)); }

// A null dictionary counts as lacking every name, so callers can test pairs without values.
bool Has(const FemModel::ValueDictPtr& values, const char* name) { return values && values->Contains(name); }

// A missing value and an empty one both come back as an empty string. Callers that must tell them
// apart test with Contains or Has first.
String Text(const FemModel::ValueDict& values, const char* name)
{
    String text;
    if (values.Contains(name)) FemModel::GetStringValue(values, text, name);
    return text;
}

String Text(const FemModel::ValueDictPtr& values, const char* name) { return values ? Text(*values, name) : String(); }

// The loop runs over the mate list and indexes the main list with the same j, so callers must
// check that the lists are equally long.
void WritePairLines(std::ostream& out, const FemModel::ContactPair& pair)
{
    for (int j = 0; j < pair.mateSurfaces.Count(); ++j)
        out << pair.mateSurfaces[j].CStr() << ", " << pair.mainSurfaces[j].CStr() << '\n';
}

// The node ids of the model's node set `name` (none when it is missing).
List<int> NodeSetIds(const FemModel& model, const char* name)
{
    List<int> ids;
    if (const FemModel::IdSet* set = model.FindNodeSet(name)) set->GetNodeIds(ids, true);
    return ids;
}

// Looks in the main element table first and then in the other one; the result is null if neither
// has the id, so ids from outside need a check.
const FemModel::Elem* AnyElem(const FemModel& model, int id)
{
    if (const FemModel::Elem* elem = model.elems.Lookup(id)) return elem;
    return model.otherElems.Lookup(id);
}

// The text of a real in the contour-integral lines: fixed with six decimals, exponent form for
// magnitudes outside 1e-5 .. 1e6.
String RealText(double value) { return String(value); }

}  // namespace

// ----- Interactions -----

void AbaqusModelWriter::RegisterSurfaceInteractions()
{
    // Must run before contact pairs are written: the names entered here are those the input
    // already defines, and WriteSurfaceInteraction skips them. Clearing first drops names left
    // from an earlier run.
    interactions.Clear();
    if (!model.modelValues.Contains("surface interactions")) return;
    for (const String& name : *FemModel::GetStringListValue(model.modelValues, "surface interactions"))
        interactions.Insert(name, 0);
}

// Writes each interaction once. The name is entered in the shared table, so the friction and
// behavior of the first call stand and later calls with the same name write nothing.
void AbaqusModelWriter::WriteSurfaceInteraction(const String& name, double friction, int behavior)
{
    if (interactions.Contains(name)) return;
    interactions.Insert(name, 0);
    out << "*surface interaction, name=" << AbaqusQuotedName(name).CStr() << "\n1.\n";
    out << "*Friction, slip tolerance=0.005\n" << friction << '\n';
    out << (behavior != 0 ? "*surface behavior, pressure-overclosure=hard\n" : "*surface behavior, penalty=linear\n");
}

// ----- General contact and contact pairs -----

void AbaqusModelWriter::WriteGeneralContact()
{
    const FemModel::ValueDict& values = model.modelValues;
    // The presence of the key switches general contact on; its text is just the OP value, and an
    // empty one gives a plain *Contact line.
    if (!values.Contains("general_contact")) return;
    const String op = Text(values, "general_contact");
    out << "*Contact";
    if (!op.IsEmpty()) out << ", OP=" << op.CStr();
    out << '\n';
    if (values.Contains("general_contact_inclusions")) {
        const String inclusions = Text(values, "general_contact_inclusions");
        out << "*Contact Inclusions";
        if (!inclusions.IsEmpty()) out << ", " << inclusions.CStr();
        out << '\n';
    }
    // The pair is found by the name stored in the model values. Its surfaces are added under an
    // inclusions line of their own, and an unknown name adds nothing.
    if (values.Contains("general_contact_pair")) {
        if (const FemModel::ContactPair* pair = model.contactPairs.Lookup(Text(values, "general_contact_pair"))) {
            out << "*Contact Inclusions\n";
            for (int j = 0; j < pair->mateSurfaces.Count() && j < pair->mainSurfaces.Count(); ++j)
                out << pair->mateSurfaces[j].CStr() << ", " << pair->mainSurfaces[j].CStr() << '\n';
        }
    }
    // The first two fields stay blank, which Abaqus takes as the whole general contact domain; the
    // property name is the third.
    if (values.Contains("general_contact_property"))
        out << "*Contact Property Assignment\n , , " << Text(values, "general_contact_property").CStr() << '\n';
    // This text and the list after it go out unchanged, so they must hold their own keyword lines.
    if (values.Contains("general_contact_formulation")) out << Text(values, "general_contact_formulation").CStr() << '\n';
    if (values.Contains("general_contact_surface_property"))
        for (const String& line : *FemModel::GetStringListValue(values, "general_contact_surface_property"))
            out << line.CStr() << '\n';
}

void AbaqusModelWriter::WriteContactPairs()
{
    for (const String& name : NaturalOrder(model.contactPairs)) {
        const FemModel::ContactPair& pair = *model.contactPairs.Lookup(name);
        // Pairs that belong to a load step are left to WriteStepContactPairs; writing them here
        // too would define them twice.
        if (!pair.values || pair.values->Contains("contact_pair_loadstep")) continue;
        const bool sameLength = pair.mainSurfaces.Count() == pair.mateSurfaces.Count();
        // The split case is tested first because such a pair may also have contact data or an
        // interaction. Each line starts with "**", so Abaqus reads it all as comments and the pair
        // is not active.
        if (Has(pair.values, "split_contact_surface")) {
            out << "** this contact surface might be incorrect after local / global split\n";
            if (Has(pair.values, "contact_data"))
                out << "** " << Text(pair.values, "contact_data").CStr() << '\n';
            else if (Has(pair.values, "cs_interaction"))
                out << "**Contact Pair, interaction=" << AbaqusQuotedName(Text(pair.values, "cs_interaction")).CStr() << '\n';
            out << "** surface_pair: " << Text(pair.values, "split_contact_surface").CStr() << '\n';
        } else if (Has(pair.values, "contact_data")) {
            // Checked before the keyword line goes out, so a pair with unequal lists leaves
            // nothing behind.
            if (!sameLength) continue;
            out << Text(pair.values, "contact_data").CStr() << '\n';
            WritePairLines(out, pair);
        } else if (Has(pair.values, "cs_interaction")) {
            const String interaction = Text(pair.values, "cs_interaction");
            if (interaction.IsEmpty()) Warn("Contact pair interaction undefined");
            // The interaction must be defined before the pair that uses it. Friction and behavior
            // come from the crack contact options, and a name already registered is not written
            // again.
            WriteSurfaceInteraction(interaction, options.crack_contact.friction, options.crack_contact.surf_behavior);
            out << "*Contact Pair, interaction=" << AbaqusQuotedName(interaction).CStr() << ", type=SURFACE TO SURFACE";
            if (Has(pair.values, "cs_tied")) out << ", tied";
            if (Has(pair.values, "cs_adjust_tol"))
                out << ", adjust=" << FemModel::GetFloatValue(*pair.values, "cs_adjust_tol");
            if (Has(pair.values, "cs_small_sliding")) out << ", small sliding";
            out << '\n';
            if (sameLength) WritePairLines(out, pair);
        }
    }
}

void AbaqusModelWriter::WriteStepContactPairs(int stepIndex)
{
    for (const String& name : NaturalOrder(model.contactPairs)) {
        const FemModel::ContactPair& pair = *model.contactPairs.Lookup(name);
        // In a step a pair needs its stored contact data; one with just an interaction name is not
        // generated here as it is at model level.
        if (!Has(pair.values, "contact_pair_loadstep") || !Has(pair.values, "contact_data")) continue;
        // The stored step number is compared with stepIndex as it is, so both must count from the
        // same start.
        if (FemModel::GetIntValue(*pair.values, "contact_pair_loadstep") != stepIndex) continue;
        if (pair.mainSurfaces.Count() != pair.mateSurfaces.Count()) continue;
        out << Text(pair.values, "contact_data").CStr() << '\n';
        WritePairLines(out, pair);
    }
}

// ----- Crack-face contact -----

void AbaqusModelWriter::WriteCrackFaceContact()
{
    if (!options.crack_face_contact) return;
    const AbaqusContactOpts& cfc = options.crack_contact;
    List<int> mainElems, mainFaces, mateElems, mateFaces;
    const int* facesId = model.surfSetNames.Lookup(FemModel::kAllCrackFacesName);
    // The set maps each main face to its mate face. If the name or the set is missing, the four
    // lists stay empty and the rest still runs.
    if (const FemModel::IdSet* faces = facesId != nullptr ? model.FindSurfSet(*facesId) : nullptr) {
        Dict<int, int> pairs;
        faces->FillIdMap(pairs, true);
        for (auto it = pairs.Begin(); it.Valid(); it.Next()) {
            // A face without a mate (value -1) has no facing face to touch.
            if (it.Value() < 0) continue;
            // A face is packed as element id times 10 plus face index: 1235 is face 5 of element
            // 123.
            mainElems.Append(it.Key() / 10);
            mainFaces.Append(it.Key() % 10);
            mateElems.Append(it.Value() / 10);
            mateFaces.Append(it.Value() % 10);
        }
    }
    for (const char* name : {FemModel::kAllMainSideNodesName, FemModel::kAllMateSideNodesName}) {
        // The ids are collected as dictionary keys, so an id that occurs twice is kept once.
        Dict<int, int> keys;
        for (int id : NodeSetIds(model, name)) keys.Insert(id, 0);
        WriteNodeSetFromKeys(name, keys, false);
    }
    List<int> front = NodeSetIds(model, FemModel::kAllFrontNodesName);
    if (front.Count() > 0) WriteNodeSet(FemModel::kAllFrontNodesName, front, false);
    // This node-based surface is what contact type 2 refers to below.
    out << "*SURFACE, TYPE=NODE, NAME=all_main_side_nodes\nall_main_side_nodes\n";

    List<String> mainSets, mainLabels, mateSets, mateLabels;
    // The main side leaves out faces that touch the crack front, while the mate side keeps them if
    // include_front is set. Each call also cuts its element and face lists down to the faces kept,
    // so the normals below cover just those faces.
    WriteCrackSideSurface("all_main_side", mainElems, mainFaces, false, mainSets, mainLabels);
    WriteCrackSideSurface("all_mate_side", mateElems, mateFaces, cfc.include_front, mateSets, mateLabels);
    if (cfc.include_normals) WriteContactNormals("all_mate_side", mateElems, mateFaces);
    // Joins both sides from the element sets written just above, using the names and labels the
    // two calls collected. Contact type 3 needs it.
    out << "*SURFACE, TYPE=ELEMENT, NAME=crack_both_sides\n";
    for (int i = 0; i < mainSets.Count(); ++i) out << mainSets[i].CStr() << ", " << mainLabels[i].CStr() << '\n';
    for (int i = 0; i < mateSets.Count(); ++i) out << mateSets[i].CStr() << ", " << mateLabels[i].CStr() << '\n';

    out << "** crack face contact\n";
    const String& name = cfc.surf_interact;
    if (name.IsEmpty())
        Warn("Crack face contact pair interaction undefined");
    else
        WriteSurfaceInteraction(name, cfc.friction, cfc.surf_behavior);
    // Ends the keyword line for the three pair types. A tied pair states its adjust value even at
    // 0, an untied one only when it is not 0.
    auto suffix = [&]() {
        if (cfc.tied)
            out << ", tied, adjust=" << cfc.adjust;
        else if (cfc.adjust != 0)
            out << ", adjust=" << cfc.adjust;
        if (cfc.small_sliding) out << ", small sliding";
        out << '\n';
    };
    // The type picks the form: 1 is surface to surface, 2 node to surface, 3 self contact and 0
    // general contact. Any other value adds no contact, though the sets and surfaces above are
    // already written.
    switch (cfc.type) {
    case 1:
        out << "** crack face contact\n*Contact Pair, interaction=" << name.CStr() << ", type=SURFACE TO SURFACE";
        suffix();
        // Abaqus takes the first surface of the line as the slave, so here the main side is the
        // slave and the mate side the master.
        out << "all_main_side, all_mate_side\n";
        break;
    case 2:
        out << "** crack face contact\n*Contact Pair, interaction=" << name.CStr() << ", type=NODE TO SURFACE";
        suffix();
        out << "all_main_side_nodes, all_mate_side\n";
        break;
    case 3:
        out << "** crack face self contact\n*Contact Pair, interaction=" << name.CStr() << ", type=SURFACE TO SURFACE";
        suffix();
        // Naming the same surface twice is how Abaqus is asked for self contact.
        out << "crack_both_sides, crack_both_sides\n";
        break;
    case 0:
        // General contact does not call suffix, so the tied, adjust and small sliding options have
        // no effect on this type.
        out << "** Interaction: GenCont\n*Contact\n*Contact Inclusions, ALL EXTERIOR\n*Contact Property Assignment\n"
               " ,  , "
            << name.CStr() << '\n';
        break;
    default:
        break;
    }
}

void AbaqusModelWriter::WriteCrackSideSurface(const String& side, List<int>& elemIds, List<int>& faceIndices,
                                              bool includeFront, List<String>& setNames, List<String>& faceLabels)
{
    // The arguments serve as input and output: they are copied here, then cleared and refilled
    // with the faces that are kept.
    const List<int> elems = elemIds;
    const List<int> faces = faceIndices;
    elemIds.Clear();
    faceIndices.Clear();
    Dict<int, int> frontNodes;
    for (int id : NodeSetIds(model, FemModel::kAllFrontNodesName)) frontNodes.Insert(id, 0);
    List<int> groups[6];
    for (int i = 0; i < elems.Count() && i < faces.Count(); ++i) {
        const FemModel::Elem* elem = AnyElem(model, elems[i]);
        const int face = faces[i];
        // The face index selects one of the six groups, so it must lie in 0 to 5. Elements found
        // in neither table are dropped too, which lets the later lookups go without a null check.
        if (elem == nullptr || face < 0 || face > 5) continue;
        // One node shared with the crack front is enough to leave a face out.
        if (!includeFront) {
            Dict<int, int> nodes;
            FemModel::AddElemFaceNodes(*elem, face, nodes);
            bool touches = false;
            for (auto it = nodes.Begin(); it.Valid() && !touches; it.Next()) touches = frontNodes.Contains(it.Key());
            if (touches) continue;
        }
        elemIds.Append(elems[i]);
        faceIndices.Append(face);
        groups[face].Append(elems[i]);
    }
    // The lists may already hold names from an earlier call; the surface at the end names only the
    // entries added from here on.
    const int first = setNames.Count();
    for (int face = 0; face < 6; ++face) {
        // Elements are split by type as well as by face, because the written face number depends
        // on both and one set can carry just one label.
        List<int> types;
        for (int id : groups[face]) {
            const int type = AnyElem(model, id)->type;
            bool seen = false;
            for (int t : types) seen = seen || t == type;
            if (!seen) types.Append(type);
        }
        for (int type : types) {
            const int number = AbaqusWrittenFaceNumber(type, face);
            const String label = String::Format("S%d", number);
            // For side "all_main_side", type 10 and written face 3 the set is named
            // "all_main_side_10_S3".
            const String name = String::Format("%s_%d_%s", side.CStr(), type, label.CStr());
            // Abaqus does not distinguish case in labels, so the check uses the lower-case name. A
            // set that was already written is not repeated but is still listed in the surface.
            const String lower = name.ToLower();
            if (!writtenElemSets.Contains(lower)) {
                out << "*Elset, elset=" << name.CStr() << '\n';
                int count = 0;
                for (int id : groups[face]) {
                    if (AnyElem(model, id)->type != type) continue;
                    out << id << ',';
                    // Abaqus takes at most 16 entries on a data line. With 20 elements the break
                    // comes after 16 and the line below closes the other 4; with 32 the last break
                    // has already closed the line, so no blank line follows.
                    if (++count % 16 == 0) out << '\n';
                }
                if (count % 16 != 0) out << '\n';
                writtenElemSets.Insert(lower, 0);
            }
            setNames.Append(name);
            faceLabels.Append(label);
        }
    }
    out << "*SURFACE, TYPE=ELEMENT, NAME=" << side.CStr() << '\n';
    for (int i = first; i < setNames.Count(); ++i) out << setNames[i].CStr() << ", " << faceLabels[i].CStr() << '\n';
}

void AbaqusModelWriter::WriteContactNormals(const String& side, const List<int>& elemIds, const List<int>& faceIndices)
{
    out << "*NORMAL, TYPE=CONTACT SURFACE\n";
    Dict<int, List<Vec3D>> normals;
    // Keeps the nodes in the order they are first met, so the output does not follow the order of
    // the dictionary.
    List<int> order;
    for (int i = 0; i < elemIds.Count() && i < faceIndices.Count(); ++i) {
        const FemModel::Elem* elem = AnyElem(model, elemIds[i]);
        if (elem == nullptr) continue;
        const Vec3D normal = model.ElemFaceNormal(*elem, faceIndices[i]);
        Dict<int, int> nodes;
        FemModel::AddElemFaceNodes(*elem, faceIndices[i], nodes);
        for (auto it = nodes.Begin(); it.Valid(); it.Next()) {
            List<Vec3D>* list = normals.Lookup(it.Key());
            // On the first visit of a node its list is created and looked up again, since the
            // earlier lookup gave null. Every list gets a normal right away and is never empty.
            if (list == nullptr) {
                normals.Insert(it.Key(), List<Vec3D>());
                list = normals.Lookup(it.Key());
                order.Append(it.Key());
            }
            list->Append(normal);
        }
    }
    for (int id : order) {
        const List<Vec3D>& list = *normals.Lookup(id);
        Vec3D mean{0, 0, 0};
        for (const Vec3D& n : list) {
            mean.x += n.x;
            mean.y += n.y;
            mean.z += n.z;
        }
        // The division cannot be by zero, as each list has at least one entry. The result is the
        // plain mean, not scaled to unit length: normals (1,0,0) and (0,1,0) give (0.5,0.5,0).
        const double count = list.Count();
        out << side.CStr() << ", " << id << ", " << mean.x / count << ", " << mean.y / count << ", " << mean.z / count
            << '\n';
    }
}

// ----- Extra connections of the run options -----

void AbaqusModelWriter::WriteExtraConnection(AnalysisOptions::ContactOptType kind, const List<String>& masters,
                                             const List<String>& slaves, const AbaqusContactOpts& contact,
                                             const AbaqusConstraintOpts& constraint, int index)
{
    // The connection is written whole or not at all: an empty side, or one name that is neither a
    // surface nor a node set, ends the call before any output.
    if (masters.Count() == 0 || slaves.Count() == 0) return;
    auto known = [this](const String& name) {
        return model.surfaceNames.Contains(name) || model.nodeSetNames.Contains(name);
    };
    for (const String& name : masters)
        if (!known(name)) return;
    for (const String& name : slaves)
        if (!known(name)) return;
    // Interactions that come with the input count as defined, so no second definition is written
    // for them below.
    Dict<String, int> local;
    if (model.modelValues.Contains("surface interactions"))
        for (const String& name : *FemModel::GetStringListValue(model.modelValues, "surface interactions"))
            local.Insert(name, 0);
    // A tie uses the first slave and the first master; further names are ignored. The index keeps
    // the names of several extra ties apart.
    if (kind == AnalysisOptions::kConstraint) {
        out << "** extra tie constraint\n*TIE, NAME=extra_tie_" << index;
        if (constraint.adjust) {
            out << ", adjust=yes";
            // The position tolerance is written only together with adjust=yes and only if it is
            // above zero.
            if (constraint.pos_tol > 0) out << ", position tolerance=" << constraint.pos_tol;
        } else {
            out << ", adjust=no";
        }
        out << '\n' << slaves[0].CStr() << ", " << masters[0].CStr() << '\n';
        return;
    }
    if (kind != AnalysisOptions::kContactPaired) return;
    const String& name = contact.surf_interact;
    if (!name.IsEmpty() && !local.Contains(name)) {
        local.Insert(name, 0);
        out << "*surface interaction, name=" << AbaqusQuotedName(name).CStr() << "\n1.\n";
        // With zero friction the *Friction block is left out altogether.
        if (contact.friction != 0) out << "*Friction\n" << contact.friction << '\n';
        out << (contact.surf_behavior == 0 ? "*Surface behavior, penalty=linear\n"
                                           : "*Surface behavior, pressure-overclosure=hard\n");
    }
    // A slave without a master of its own is not paired with one that does not exist.
    if (masters.Count() < slaves.Count())
        KTools::Logger::Instance().Warning(
            KTools::Translate("Extra contact connection %d: %d slave surfaces but %d master surfaces; the slaves "
                              "without a master are left out"),
            index, slaves.Count(), masters.Count());
    // Stops at the shorter list: with three slaves and two masters, two pairs follow the warning.
    // Surplus masters are left unused.
    for (int j = 0; j < slaves.Count() && j < masters.Count(); ++j) {
        out << "*Contact Pair, interaction=" << AbaqusQuotedName(name).CStr();
        if (contact.tied)
            out << ", tied, adjust=" << contact.adjust;
        else
            out << ", small sliding";
        // Type 1 is named outright; any other value leaves the choice to the Abaqus default.
        if (contact.type == 1) out << ", type=SURFACE TO SURFACE";
        out << ", sliding transition=linear\n" << slaves[j].CStr() << ", " << masters[j].CStr() << '\n';
    }
}

// ----- Contour integrals -----

void AbaqusModelWriter::WriteContourIntegrals()
{
    if (!options.contour_integral || !model.modelValues.Contains("ct_qvec")) return;
    List<String> nodes;
    if (model.modelValues.Contains("ct_nodes")) nodes = *FemModel::GetStringListValue(model.modelValues, "ct_nodes");
    List<Vec3D> directions;
    // If the value is not a vector list, directions stays empty; the length check below then
    // brings count down to 0 when there are nodes.
    if (const auto* stored = dynamic_cast<const FemModel::ValueVec3DList*>(model.modelValues.Lookup("ct_qvec")->get()))
        directions = stored->value;
    int count = nodes.Count();
    if (directions.Count() != nodes.Count()) {
        // Written together by the analysis wrapper; a mismatch must not index past a list.
        KTools::Logger::Instance().Warning(
            KTools::Translate("Crack-tip lists differ in length (%d nodes, %d directions): the contour integrals "
                              "stop at the shorter"),
            nodes.Count(), directions.Count());
        if (directions.Count() < count) count = directions.Count();
    }
    // 1 asks for output at every increment. Any other setting gives an interval so large that in
    // practice output comes at the end of the step.
    const char* frequency = options.output_frequency == 1 ? "1" : "99999";
    const int types = options.contour_integral_types;
    struct Row {
        int bit;
        const char* type;
    };
    static const Row rows[] = {{2, "J"}, {4, "C"}, {8, "K FACTORS"}, {16, "T-STRESS"}};
    for (const Row& row : rows) {
        // The mask 30 is 2 + 4 + 8 + 16, all the bits in the table. If none of them is set, J is
        // written as the default; a value of 12 gives C and K FACTORS without J.
        const bool wanted = (types & row.bit) != 0 || (row.bit == 2 && (types & 30) == 0);
        if (!wanted) continue;
        // Each wanted type gets its own keyword line, followed by the complete list of crack tips.
        out << "*contour integral,contours=" << options.num_contours;
        if (options.cint_symmetry) out << ",symm";
        out << ",output=both,crack tip nodes,frequency=" << frequency << ",type=" << row.type << '\n';
        for (int i = 0; i < count; ++i) {
            // The node set "CT_" plus the stored name must exist under exactly that name in the
            // written file. It fills both name fields of the line, and the direction follows.
            const String set = String("CT_") + nodes[i];
            out << set.CStr() << ',' << set.CStr() << ',' << RealText(directions[i].x).CStr() << ','
                << RealText(directions[i].y).CStr() << ',' << RealText(directions[i].z).CStr() << '\n';
        }
    }
}
