// The status check at the end of the main pass: mesh check, materials, contact surfaces,
// pilot and bolt nodes, element type numbers for the writer, load steps, kept tables and
// SURF154 surfaces.
#include <algorithm>
#include <climits>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "mesh_common/check_mesh.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"

using KTools::Dict;
using KTools::List;
using KTools::String;
using Elem = KTools::FemModel::Elem;

namespace {

// The int value `name` of an element, or `fallback` when it has none of that kind.
int ElemInt(const Elem& elem, const char* name, int fallback)
{
    // A value stored under the name but of another kind counts as absent, so GetIntValue is
    // reached only for an entry known to be an int.
    if (!elem.values) return fallback;
    const auto* value = elem.values->Lookup(name);
    if (value == nullptr || (*value)->TypeCode() != KTools::FemModel::kValueInt) return fallback;
    return KTools::FemModel::GetIntValue(*elem.values, name);
}

// Material and coordinate system of an element from its section, when the model has it.
void ElemMaterial(const KTools::FemModel& model, const Elem& elem, int& mat, int& cs)
{
    // Without a section of that id, the section number itself serves as the material and cs keeps
    // what the caller passed in. Callers that loop over elements thus carry the last known
    // coordinate system forward.
    mat = elem.section;
    if (const KTools::FemModel::Section* section = model.FindSectionById(elem.section)) {
        mat = section->material;
        cs = section->coordSys;
    }
}

// Replaces the named values of a surface node set by the element attributes of its surface.
void StoreSurfaceValues(KTools::FemModel::IdSet& set, int mat, int cs, int eset, int et, int rc, int secid, int eshp)
{
    // Cleared first because the set may be one that GetOrAddNodeSet found rather than made, and
    // old values must not mix with the new ones.
    set.values.Reset();
    KTools::FemModel::ValueDict& values = set.values.Ensure();
    const struct {
        const char* name;
        int value;
    } items[] = {{AnsysValueNames::kNativeMat, mat}, {AnsysValueNames::kNativeCs, cs},       {AnsysValueNames::kNativeEset, eset},
                 {AnsysValueNames::kNativeEt, et},   {AnsysValueNames::kNativeRc, rc},       {AnsysValueNames::kNativeSecid, secid},
                 {AnsysValueNames::kNativeEshp, eshp}};
    // A negative number, such as the -1 the callers start from for "not found", is stored as 0.
    for (const auto& item : items) KTools::FemModel::SetIntValue(values, item.name, item.value < 0 ? 0 : item.value);
}

}  // namespace

// Runs the final steps in a fixed order. The mesh check depends only on its flags. Materials,
// pilot and bolt nodes and element type numbers are for the modes below
// kAnsysReadExtraAfterOrdinary, so that test relies on the order of the enum values. Contact
// surfaces come before the pilot and bolt step, which takes nodes out of model->nodes while
// contact surfaces accept only nodes the model has.
void AnsysModelReader::CheckModelStatus(AnsysReadMode readMode)
{
    if (meshCheckFlags != 0) {
        // The lookup of elements around bad nodes further down reads this map, so it has to be
        // built before that.
        model->BuildNodeElemMap();
        List<int> badElems;
        List<int> badNodes;
        int result = 0;
        {
            CheckMesh checker(*model);
            // The same findings as testing every exterior node against every exterior triangle,
            // which takes minutes on a model of a few hundred thousand elements.
            checker.nearFacesByTree = true;
            result = checker.Run(meshCheckFlags, badElems, badNodes);
        }
        // Result 1 is recorded as "yes" and 2 as "maybe"; for other results the status value is
        // not touched.
        if (result == 1) KTools::FemModel::SetStringValue(model->modelValues, AnsysValueNames::kStatusCheckFail, "yes");
        if (result == 2) KTools::FemModel::SetStringValue(model->modelValues, AnsysValueNames::kStatusCheckFail, "maybe");
        if (badElems.Count() > 0) model->NewElemSet(AnsysValueNames::kCheckElems)->AddIds(badElems, false);
        if (badNodes.Count() > 0) {
            // Bad nodes are reported through the elements that use them. An element with two bad
            // nodes is listed twice here before it goes into the set.
            List<int> slivers;
            for (int node : badNodes)
                for (const int elem : model->nodeElemMap.Lookup(node)) slivers.Append(elem);
            model->NewElemSet(AnsysValueNames::kSliverElems)->AddIds(slivers, false);
        }
    }

    if (readMode < kAnsysReadExtraAfterOrdinary) {
        CheckMaterials();
        if (readMode == kAnsysReadOrdinary || readMode == kAnsysReadLocal) BuildContactPairs();
        ConvertPilotAndBoltNodes();
        // Counted in 64 bits: a deck may number a type INT_MAX, after which no number is left.
        long long next = 1;
        // Gives one more than the highest number in use, and at least 1: keys 2 and 5 give 6, an
        // empty table gives 1.
        for (auto it = etTable.Begin(); it.Valid(); it.Next()) next = std::max(next, static_cast<long long>(it.Key()) + 1);
        // The writer needs a number for each of these types. The search goes by value, since the
        // key is the deck's own number. With 185 present and 5 as the highest key, 186 becomes 6
        // and 187 becomes 7.
        for (const int type : {185, 186, 187}) {
            bool present = false;
            for (auto it = etTable.Begin(); it.Valid() && !present; it.Next()) present = it.Value() == type;
            if (present) continue;
            if (next > INT_MAX) {
                KTools::Logger::Instance().Warning(KTools::Translate("No element type number left above %d for element type %d"),
                                                   INT_MAX, type);
                continue;
            }
            etTable.Insert(static_cast<int>(next++), type);
        }
        // Assigned after the loop above, so that the type numbers just added are in the map the
        // sections receive.
        for (auto it = model->sections.Begin(); it.Valid(); it.Next()) {
            it.Value().idMap = etTable;
            it.Value().pairLists = keyoptTable;
        }
    }

    // Done in every mode and before the table steps, which walk the load steps of the model.
    EnsureLoadStep(currentLoadStep);

    if (readMode == kAnsysReadOrdinary || readMode == kAnsysReadLocal) {
        CheckAnsysTables();
        ConvertSurf154Elements();
    } else if (readMode == kAnsysReadGlobal) {
        RemoveUnusedTables();
    }
}

// Gives a material entry to each section that names a material id the model lacks, then merges
// duplicates. The merge comes last so that the entries added here take part in it.
void AnsysModelReader::CheckMaterials()
{
    if (model->materials.Count() == 0)
        KTools::Logger::Instance().Warning("%s", KTools::Translate("No material data found"));
    // Collected first and added afterwards; AppendUnique makes sections that share a missing id
    // lead to a single entry.
    List<int> missing;
    for (auto it = model->sections.Begin(); it.Valid(); it.Next()) {
        const int id = it.Value().material;
        // Material ids start at 1; a section without one has nothing to complete.
        if (id >= 1 && !model->HasMatProps(id)) missing.AppendUnique(id);
    }
    for (int id : missing) model->AddMatProps(id);
    if (model->materials.Count() > 1) model->MergeDuplicateProperties();
}

// Groups the other elements by real constant set and then by ET number, and makes one node set per
// group with usable nodes. If set 3 has ET 7 of type 170 and ET 8 of type 174, the results are
// contact_surface_3_7, contact_surface_3_8 and contact_pair_3.
void AnsysModelReader::BuildContactPairs()
{
    // rc -> ET numbers of the other elements of that real constant set, in order of meeting.
    Dict<int, List<int>> etsOf;
    List<int> rcOrder;
    for (auto it = model->otherElems.Begin(); it.Valid(); it.Next()) {
        const int rc = ElemInt(it.Value(), AnsysValueNames::kNativeRc, -1);
        // A result of -1 may be a stored -1 or no value at all, and only the second is skipped.
        // Past this line the element is known to have values, which the Contains call below relies
        // on.
        if (rc == -1 && !(it.Value().values && it.Value().values->Contains(AnsysValueNames::kNativeRc))) continue;
        if (!etsOf.Contains(rc)) {
            etsOf.Insert(rc, List<int>());
            rcOrder.Append(rc);
        }
        const int eset = ElemInt(it.Value(), AnsysValueNames::kNativeEset, -1);
        if (it.Value().values->Contains(AnsysValueNames::kNativeEset)) etsOf.Lookup(rc)->AppendUnique(eset);
    }
    List<int> removed;
    for (int rc : rcOrder) {
        List<String> targets;
        List<String> contacts;
        for (int eset : *etsOf.Lookup(rc)) {
            Dict<int, int> nodes;
            List<int> nodeOrder;
            // These carry over from one matching element to the next as fallbacks, so the set ends
            // up with the latest value found for each.
            int et = -1, mat = 0, cs = 0, secid = 0, eshp = 0;
            for (auto it = model->otherElems.Begin(); it.Valid(); it.Next()) {
                const Elem& elem = it.Value();
                const int type = ElemInt(elem, AnsysValueNames::kNativeEt, -1);
                if (ElemInt(elem, AnsysValueNames::kNativeRc, -1) != rc || ElemInt(elem, AnsysValueNames::kNativeEset, -1) != eset ||
                    (type != 170 && type != 174))
                    continue;
                et = type;
                secid = ElemInt(elem, AnsysValueNames::kNativeSecid, secid);
                eshp = ElemInt(elem, AnsysValueNames::kNativeEshp, eshp);
                ElemMaterial(*model, elem, mat, cs);
                List<int> distinct;
                DistinctElemNodes(elem, distinct);
                if (distinct.Count() == 0) continue;
                bool allExist = true;
                for (int node : distinct) {
                    if (!model->HasNode(node)) {
                        allExist = false;
                        break;
                    }
                    // Insert tells whether the node is new to this surface, which keeps nodeOrder
                    // free of repeats and in order of meeting.
                    if (nodes.Insert(node, 0)) nodeOrder.Append(node);
                }
                // Only an element whose nodes all exist and for which FindElemWithNodes reports a
                // match is dropped; others stay in otherElems.
                if (allExist && model->FindElemWithNodes(distinct) != -1) removed.AppendUnique(elem.id);
            }
            if (nodeOrder.Count() == 0) continue;
            const String name = String::Format("contact_surface_%d_%d", rc, eset);
            KTools::FemModel::IdSet* set = model->GetOrAddNodeSet(name);
            set->AddIds(nodeOrder, false);
            if (et == 170) targets.Append(name);
            if (et == 174) contacts.Append(name);
            StoreSurfaceValues(*set, mat, cs, eset, et, rc, secid, eshp);
        }
        // A pair needs exactly one surface on each side. With two targets or no contact, the node
        // sets remain but no pair is made.
        if (targets.Count() == 1 && contacts.Count() == 1) {
            KTools::FemModel::ContactPair* pair =
                model->SetContactPair(String::Format("contact_pair_%d", rc), targets, contacts);
            KTools::FemModel::SetStringValue(pair->values.Ensure(), AnsysValueNames::kContactPairName, pair->name);
        }
    }
    // Removal waits until here because the loops above iterate over otherElems, once for each
    // group.
    for (int id : removed) model->otherElems.Remove(id);
    if (removed.Count() > 0) model->derivedTablesCurrent = false;
}

// Turns the nodes recorded by OnSet into reference nodes with the same id and position, and stores
// the name suffix as a value on them. Entries whose node is not in the model are passed over.
void AnsysModelReader::ConvertPilotAndBoltNodes()
{
    const struct {
        Dict<int, String>* names;
        const char* valueName;
    } kinds[] = {{&pilotNames, AnsysValueNames::kPilotNum}, {&boltNames, AnsysValueNames::kPretensionNum}};
    for (const auto& kind : kinds) {
        for (auto it = kind.names->Begin(); it.Valid(); it.Next()) {
            const KTools::FemModel::Node* node = model->FindNode(it.Key());
            if (node == nullptr) continue;
            // Taken as a copy, so that nothing below depends on the pointer into the nodes once
            // the node is removed.
            const KTools::Vec3D position = node->position;
            KTools::FemModel::Node* ref = model->AddRefNode(it.Key(), position);
            model->nodes.Remove(it.Key());
            model->derivedTablesCurrent = false;
            KTools::FemModel::SetStringValue(ref->values.Ensure(), kind.valueName, it.Value());
        }
    }
}

void AnsysModelReader::ConvertSurf154Elements()
{
    Dict<int, int> surfNodes;
    // An element lacking one of these values inherits it from the elements visited before it.
    int eset = -1, et = -1, rc = -1, secid = 0, eshp = 0, cs = 0, mat = 0;
    List<int> removed;
    for (auto it = model->otherElems.Begin(); it.Valid(); it.Next()) {
        const Elem& elem = it.Value();
        ElemMaterial(*model, elem, mat, cs);
        eset = ElemInt(elem, AnsysValueNames::kNativeEset, eset);
        rc = ElemInt(elem, AnsysValueNames::kNativeRc, rc);
        // Read after ElemMaterial, so a material or coordinate system stored on the element itself
        // takes precedence over the one from its section.
        mat = ElemInt(elem, AnsysValueNames::kNativeMat, mat);
        cs = ElemInt(elem, AnsysValueNames::kNativeCs, cs);
        secid = ElemInt(elem, AnsysValueNames::kNativeSecid, secid);
        eshp = ElemInt(elem, AnsysValueNames::kNativeEshp, eshp);
        // Here the type comes from the ET table by number, not from the element's own type value
        // as in BuildContactPairs.
        if (const int* type = etTable.Lookup(eset)) et = *type;
        if (et != 154) continue;
        List<int> distinct;
        DistinctElemNodes(elem, distinct);
        if (distinct.Count() == 0) continue;
        // AddExistingNodes stands first so that it runs for each element that gets here; the
        // search for a matching element follows only if it returns false.
        if (!AddExistingNodes(distinct, surfNodes) && model->FindElemWithNodes(distinct) != -1)
            removed.AppendUnique(elem.id);
    }
    if (surfNodes.Count() > 0) {
        KTools::FemModel::IdSet* set = model->GetOrAddNodeSet(AnsysValueNames::kSurf154Nodes);
        set->AddKeys(surfNodes);
        set->values.Reset();
        if (eset != -1) StoreSurfaceValues(*set, mat, cs, eset, et, rc, secid, eshp);
    }
    // The node set is made in either case, but with extra load step files the elements themselves
    // stay in the model.
    if (hasExtraLoadStepFiles) return;
    for (int id : removed) model->otherElems.Remove(id);
    if (removed.Count() > 0) model->derivedTablesCurrent = false;
}
