// Surface-to-surface connections of an NX deck: contact (BCTSET, BCTADD, BCTPARM, BCRPARA and the
// case-control BCSET), glue (BGSET, BGADD, BGPARM) and cyclic symmetry (CYCSET, CYCADD, CYCAXIS),
// with their BSURFS surfaces. The cards are collected while reading; once the file is read the
// sets the case control selects become contact pairs and ties of the model.
#include <algorithm>
#include <string>
#include <string_view>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// The NX-only cards mark the model as an NX deck, so that it is written back as one.
void MarkNx(FemModel& model)
{
    // A version that is already recorded is left as it is.
    if (!model.modelValues.Contains("NastranVersion")) FemModel::SetStringValue(model.modelValues, "NastranVersion", "NX");
}

// ReadContactSurface stores a surface under this name and the connection builders find it by the
// same name, so surface 7 is "bsurfs_7" to both.
String BsurfsName(int id) { return String::Format("bsurfs_%d", id); }

// The last index is included, so 3 and 5 ask for three fields. Where the list is shorter, the
// result is shorter too.
List<String> Fields(const List<String>& fields, int first, int last)
{
    List<String> out;
    for (int i = first; i <= last && i < fields.Count(); ++i) out.Append(fields[i]);
    return out;
}

const List<String>* Lookup(const KTools::Dict<int, List<String>>& table, int key) { return table.Lookup(key); }

}  // namespace

// Finds the surface set of that name or derives it from the node set of the same name. The result
// is null when there is no such node set or when no element face belongs to it. A repeated call
// returns the set made before.
FemModel::IdSet* NastranSurfaceSet(FemModel& model, const String& name, int& surfSetCounter, bool makeSurface)
{
    // A name whose id no longer leads to a set falls through, and the set is built anew.
    if (const int* id = model.surfSetNames.Lookup(name))
        if (FemModel::IdSet* set = model.FindSurfSet(*id)) return set;
    const FemModel::IdSet* nodes = model.FindNodeSet(name);
    if (nodes == nullptr) return nullptr;
    const KTools::Dict<int, int> faces = model.FindFacesOfNodeSet(*nodes);
    if (faces.Count() == 0) return nullptr;
    // The caller's counter advances only when a set is really made. Starting from 4, the new set
    // is number 5 and the caller's next one 6.
    const int id = ++surfSetCounter;
    FemModel::IdSet* set = model.AddSurfSet(id, name);
    set->AddKeys(faces);
    if (makeSurface) {
        // The surface has the same name as the set, the name that contact pairs and ties list for
        // their sides.
        FemModel::Surface* surface = model.NewSurface(name, FemModel::Surface::kElementBased);
        surface->AddSetId(id);
    }
    return set;
}

// ----- Card handlers -----

void NastranModelReader::StoreContactCard(KTools::Dict<int, List<String>>& table)
{
    // The shared store of the contact, glue and cyclic cards. It also names the section, so a
    // caller that wants another name must set it afterwards.
    sectionName = "CONTACT";
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() < 1) return;
    const int key = ParseNastranInt(fields[0]);
    // A later card with the same id replaces the earlier one. The whole field list is stored, id
    // included, so the builders find the id in field 0.
    table.Remove(key);
    table.Insert(key, fields);
}

void NastranModelReader::ReadContactSet() { StoreContactCard(contactSetCards); }
void NastranModelReader::ReadContactSetCombination() { StoreContactCard(contactSetCombinations); }
void NastranModelReader::ReadContactParameters() { StoreContactCard(contactParameters); }

// These parameters are keyed by surface id, not by connection id. The builders look them up for
// each side, whether of a contact pair, a glue tie or a cyclic tie.
void NastranModelReader::ReadSurfaceParameters()
{
    MarkNx(model);
    StoreContactCard(surfaceParameters);
}

void NastranModelReader::ReadGlueSetCombination() { StoreContactCard(glueSetCombinations); }

void NastranModelReader::ReadGlueParameters()
{
    MarkNx(model);
    StoreContactCard(glueParameters);
}

// The id is appended, so the selections of several subcases add up in one list. False means that
// the line had no "=" with a value after it, and the list is then unchanged.
bool NastranModelReader::ReadSelection(List<int>& selected)
{
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() >= 2 && fields[0] == "=") {
        selected.Append(ParseNastranInt(fields[1]));
        return true;
    }
    return false;
}

void NastranModelReader::ReadContactSelection()
{
    // A case-control command only; its line is not kept (the writer makes a new one).
    ReadSelection(selectedContactSets);
    sectionName = inBulkData ? String("BULKDATA") : String("SUBCASE");
}

// The same keyword is a card in the bulk data and a selection in the case control, and inBulkData
// alone decides between them.
void NastranModelReader::ReadGlueSet()
{
    if (inBulkData) {
        StoreContactCard(glueSetCards);
        return;
    }
    ReadSelection(selectedGlueSets);
    sectionName = "SUBCASE";
}

void NastranModelReader::ReadCyclicSet()
{
    if (inBulkData) {
        StoreContactCard(cyclicSetCards);
        // This has to follow StoreContactCard, which sets the section to "CONTACT".
        sectionName = "CYCSYM";
        return;
    }
    ReadSelection(selectedCyclicSets);
    sectionName = "SUBCASE";
}

// Unlike the contact and glue combinations, which stay text until ExpandSelected, the members are
// parsed here. The stored list holds positive ids without the combination's own, so
// BuildContactsAndTies can walk it from the start.
void NastranModelReader::ReadCyclicSetCombination()
{
    if (!inBulkData) return;
    sectionName = "CYCSYM";
    const List<String>& fields = stack->Top().ReadFields(-1);
    if (fields.Count() < 1) return;
    const int key = ParseNastranInt(fields[0]);
    List<int> members;
    for (int i = 1; i < fields.Count(); ++i) {
        const int member = ParseNastranInt(fields[i]);
        if (member > 0) members.Append(member);
    }
    cyclicSetCombinations.Remove(key);
    cyclicSetCombinations.Insert(key, members);
}

void NastranModelReader::KeepCyclicAxis()
{
    if (!inBulkData) return;
    sectionName = "CYCSYM";
    keepCard = 1;
}

// Turns a BSURFS card into a node set of the nodes on its element faces. BSURF is flagged through
// keepCard instead, and any other spelling is skipped with a warning.
void NastranModelReader::ReadContactSurface()
{
    NastranFileIterator& card = stack->Top();
    // The name as written decides: a lower-case or misspelt one is not ours to guess at.
    std::string_view line = card.LineView();
    // One leading blank is allowed before the name.
    if (!line.empty() && line[0] == ' ') line.remove_prefix(1);
    // The length is limited to the line itself, so a short line gives a short name that matches
    // neither keyword.
    const std::size_t length = std::min<std::size_t>(line.size(), static_cast<std::size_t>(card.BaseKeyword().Length()));
    const String written(std::string(line.substr(0, length)).c_str());
    if (written == "BSURF") {
        sectionName = "CONTACT";
        keepCard = 1;
        return;
    }
    if (written != "BSURFS") {
        KTools::Logger::Instance().Warning(KTools::Translate("Not processing %s data yet"), written.CStr());
        card.SkipCard();
        return;
    }
    const List<String> fields = card.ReadFields(-1);
    MarkNx(model);
    sectionName = "CONTACT";
    if (fields.Count() < 1) return;
    const int id = ParseNastranInt(fields[0]);
    // The dictionary answers whether a node is already in, and the list keeps the order of first
    // appearance. Neighbouring faces share nodes, which would otherwise be listed more than once.
    KTools::Dict<int, int> seen;
    List<int> nodes;
    // Groups of four start at field 4: an element and up to three grids on its face. Fields 4 to 7
    // holding 20, 1, 2, 3 name the face of element 20 with grids 1, 2 and 3, and the next group
    // starts at 8. An empty element field ends the card.
    for (int g = 4; g < fields.Count(); g += 4) {
        if (fields[g].IsEmpty()) break;
        int elemId = ParseNastranInt(fields[g]);
        List<int> grids;
        // A short last group names its face by the grids it has; nothing past the card is read.
        for (int k = g + 1; k < g + 4 && k < fields.Count(); ++k)
            if (!fields[k].IsEmpty()) grids.Append(ParseNastranInt(fields[k]));
        int faceNumber = -1;
        List<int> faceNodes;
        KTools::Vec3D normal;
        if (elemId < 1 || grids.Count() == 0) {
            WarnAtCard("BSURFS face not found:", String::Format("%d %s", id, fields[g].CStr()));
            continue;
        }
        // An empty node list is the sign that no face was found. The face number and the normal
        // are not used further, because the surface is stored as nodes and its faces are derived
        // from them in NastranSurfaceSet.
        FindElementFace(elemId, grids, faceNumber, faceNodes, normal);
        if (faceNodes.Count() == 0) {
            WarnAtCard("BSURFS face not found:", String::Format("%d %s", id, fields[g].CStr()));
            continue;
        }
        for (const int node : faceNodes)
            if (seen.Lookup(node) == nullptr) {
                seen.Insert(node, 0);
                nodes.Append(node);
            }
    }
    // Cards with the same id work on the same set. The set is made even if none of the card's
    // faces was found, and a connection then still finds the name.
    FemModel::IdSet* set = model.GetOrAddNodeSet(BsurfsName(id));
    set->AddIds(nodes, false);
    set->values.Ensure();
}

// ----- Post-processing -----

void NastranModelReader::ExpandSelected(const List<int>& selected, const KTools::Dict<int, List<String>>& combinations,
                                        const KTools::Dict<int, List<String>>& cards,
                                        const KTools::Dict<int, List<String>>* parameters, bool contact)
{
    // Static, because paramsOf returns references to it that must outlive the call.
    static const List<String> kNone;
    // One card line per connection: a card of more than one line is cut into lines of eight
    // fields, and a short trailing line is not used.
    auto expand = [&](const List<String>& fields, const List<String>& params) {
        if (fields.Count() <= 8) {
            if (contact)
                BuildContactPair(fields, params);
            else
                BuildTie(fields, params);
            return;
        }
        // Twenty fields give groups starting at 0 and 8. A third would need 24, so the last four
        // fields are left out.
        for (int start = 0; start + 8 <= fields.Count(); start += 8) {
            const List<String> group = Fields(fields, start, start + 7);
            if (contact)
                BuildContactPair(group, params);
            else
                BuildTie(group, params);
        }
    };
    // An absent table and an absent card both give the empty list, so callers need only look at
    // its count.
    auto paramsOf = [&](int key) -> const List<String>& {
        if (parameters == nullptr) return kNone;
        const List<String>* found = Lookup(*parameters, key);
        return found != nullptr ? *found : kNone;
    };
    for (const int b : selected) {
        // A combination takes precedence over a single card with the same id. If combination 10
        // lists 1 and 2, cards 1 and 2 are expanded and a card 10 is not. Counting starts at 1
        // because field 0 is the combination's own id, and members without a card are passed over.
        if (const List<String>* members = Lookup(combinations, b)) {
            for (int i = 1; i < members->Count(); ++i) {
                const int m = ParseNastranInt((*members)[i]);
                if (m <= 0) continue;
                const List<String>* card = Lookup(cards, m);
                if (card == nullptr) continue;
                // A member's own parameter card comes first: the writer writes the parameters
                // under each connection's own id.
                const List<String>& own = paramsOf(m);
                expand(*card, own.Count() > 0 ? own : paramsOf(b));
            }
        } else if (const List<String>* card = Lookup(cards, b)) {
            expand(*card, paramsOf(b));
        }
    }
}

// Runs once the deck is read, since a selection may come long before the cards and surfaces it
// refers to. Cyclic sets do not go through ExpandSelected: their card spans more than eight fields
// but describes one connection, so it must not be cut up.
void NastranModelReader::BuildContactsAndTies()
{
    ExpandSelected(selectedContactSets, contactSetCombinations, contactSetCards, &contactParameters, true);
    ExpandSelected(selectedGlueSets, glueSetCombinations, glueSetCards, &glueParameters, false);
    for (const int c : selectedCyclicSets) {
        if (const List<int>* members = cyclicSetCombinations.Lookup(c)) {
            for (const int m : *members)
                if (const List<String>* card = cyclicSetCards.Lookup(m)) BuildCyclicTie(*card);
        } else if (const List<String>* card = cyclicSetCards.Lookup(c)) {
            BuildCyclicTie(*card);
        }
    }
}

// Checks that both sides were read as node sets and makes their surface sets and surfaces. On
// false nothing has been created, and the warning names the missing surface, the main one if both
// are missing.
bool NastranModelReader::ConnectionSurfaces(const char* kind, int id, int mainId, int mateId)
{
    const String main = BsurfsName(mainId);
    const String mate = BsurfsName(mateId);
    const bool hasMain = model.HasNodeSet(main);
    if (hasMain && model.HasNodeSet(mate)) {
        // Both calls share the counter, so two new sets get consecutive ids above the highest one
        // in use.
        int counter = model.highestIds.surfSet;
        NastranSurfaceSet(model, main, counter, true);
        NastranSurfaceSet(model, mate, counter, true);
        return true;
    }
    KTools::Logger::Instance().Warning(KTools::Translate("%s %d skipped: no BSURFS %d"), kind, id,
                                       hasMain ? mateId : mainId);
    return false;
}

// Fields 0 to 2 are the connection id, the main surface and the mate surface; without all three
// there is nothing to build. A pair that already has this name is reused: its stored data is
// overwritten and the surfaces are added to its lists.
void NastranModelReader::BuildContactPair(const List<String>& fields, const List<String>& parameters)
{
    if (fields.Count() <= 2) return;
    int id = ParseNastranInt(fields[0]);
    // A missing id is replaced by the number of pairs plus one, so with two pairs present it
    // becomes 3.
    if (id < 1) id = model.contactPairs.Count() + 1;
    const int s = ParseNastranInt(fields[1]);
    const int t = ParseNastranInt(fields[2]);
    // Tested before the pair is looked up or made, so that a skipped connection leaves no empty
    // pair in the model.
    if (!ConnectionSurfaces("BCTSET", id, s, t)) return;
    const String name = String::Format("bcsid_%d", id);
    FemModel::ContactPair* pair = model.contactPairs.Lookup(name);
    if (pair == nullptr) pair = model.SetContactPair(name, List<String>(), List<String>());
    FemModel::ValueDict& values = pair->values.Ensure();
    List<String> data;
    // The id as settled above, which differs from field 0 when that field held no valid one.
    data.Append(String(id));
    data.Append(fields[1]);
    data.Append(fields[2]);
    // Fields 3 to 5 are added together or not at all, so the stored list has either three entries
    // or six.
    if (fields.Count() > 5) data.AppendList(Fields(fields, 3, 5));
    FemModel::SetStringListValue(values, "contact_data", data);
    if (parameters.Count() > 0) FemModel::SetStringListValue(values, "contact_bctparm", parameters);
    if (const List<String>* main = surfaceParameters.Lookup(s)) FemModel::SetStringListValue(values, "contact_main_bcparams", *main);
    if (const List<String>* mate = surfaceParameters.Lookup(t)) FemModel::SetStringListValue(values, "contact_mate_bcparams", *mate);
    pair->mainSurfaces.Append(BsurfsName(s));
    pair->mateSurfaces.Append(BsurfsName(t));
}

// Cards that resolve to the same name share one tie.
FemModel::Tie* NastranModelReader::TieNamed(const String& name)
{
    if (FemModel::Tie* tie = model.ties.Lookup(name)) return tie;
    return model.NewTie(name);
}

// Works as BuildContactPair does, but the result is a tie and the parameters are stored under the
// tie's own value names.
void NastranModelReader::BuildTie(const List<String>& fields, const List<String>& parameters)
{
    if (fields.Count() <= 2) return;
    int id = ParseNastranInt(fields[0]);
    // The count covers glue and cyclic ties alike, since both are kept in model.ties.
    if (id < 1) id = model.ties.Count() + 1;
    const int s = ParseNastranInt(fields[1]);
    const int t = ParseNastranInt(fields[2]);
    if (!ConnectionSurfaces("BGSET", id, s, t)) return;
    FemModel::Tie* tie = TieNamed(String::Format("bgsid_%d", id));
    FemModel::ValueDict& values = tie->values.Ensure();
    List<String> data;
    data.Append(String(id));
    data.Append(fields[1]);
    data.Append(fields[2]);
    if (fields.Count() > 5) data.AppendList(Fields(fields, 3, 5));
    FemModel::SetStringListValue(values, "tie_data", data);
    // The glue parameters travel with the tie, as the contact parameters do with their pair.
    if (parameters.Count() > 0) FemModel::SetStringListValue(values, "tie_bgparm", parameters);
    if (const List<String>* main = surfaceParameters.Lookup(s)) FemModel::SetStringListValue(values, "tie_main_bcparams", *main);
    if (const List<String>* mate = surfaceParameters.Lookup(t)) FemModel::SetStringListValue(values, "tie_mate_bcparams", *mate);
    tie->mainSurfaces.Append(BsurfsName(s));
    tie->mateSurfaces.Append(BsurfsName(t));
}

// The two surface ids are fields 8 and 9, behind the first eight fields, so at least ten are
// needed.
void NastranModelReader::BuildCyclicTie(const List<String>& fields)
{
    if (fields.Count() <= 9) return;
    int id = ParseNastranInt(fields[0]);
    if (id <= 0) id = model.ties.Count() + 1;
    const int s = ParseNastranInt(fields[8]);
    const int t = ParseNastranInt(fields[9]);
    if (!ConnectionSurfaces("CYCSET", id, s, t)) return;
    // The prefix differs from that of the glue ties, so glue set 4 and cyclic set 4 do not end up
    // in the same tie.
    FemModel::Tie* tie = TieNamed(String::Format("cycsid_%d", id));
    FemModel::ValueDict& values = tie->values.Ensure();
    // The card is stored whole, whereas the glue and contact builders pick out selected fields.
    FemModel::SetStringListValue(values, "cyclic_symmetry", fields);
    if (const List<String>* main = surfaceParameters.Lookup(s)) FemModel::SetStringListValue(values, "tie_main_bcparams", *main);
    if (const List<String>* mate = surfaceParameters.Lookup(t)) FemModel::SetStringListValue(values, "tie_mate_bcparams", *mate);
    tie->mainSurfaces.Append(BsurfsName(s));
    tie->mateSurfaces.Append(BsurfsName(t));
}
