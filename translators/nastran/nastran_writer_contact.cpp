// The NX connection cards of the NASTRAN writer: the model's contact pairs (BCTSET, BCTPARM),
// ties (BGSET, BGPARM) and cyclic ties (CYCSET) with their BSURFS surfaces and BCRPARA
// parameters, the contact of the crack faces, the global/local coupling and the extra
// connections of the run options. Computed reals are written with four decimals.
#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <string>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

using KTools::FemModel;
using KTools::List;
using KTools::String;

namespace {

// Writes the connection cards in two streams that share their surface bookkeeping. Connections of
// the model keep the surface ids of their stored card fields; connections of the run get ids from
// NewSurfaceIds. The first stream raises highestBsurfsId and marks writtenBsurfs, and the second
// numbers above that, so the model's connections have to go out first: a run surface on an id that
// a model pair uses later would make FirstWrite skip the pair's own surface. A pair or tie whose
// name begins with one of these two prefixes is passed over by WriteContacts and WriteTies and
// left to WriteCouplingContact.
constexpr const char* kCouplingPairPrefix = "KEL_LG_CONTACT_PAIR";
constexpr const char* kCouplingTiePrefix = "KEL_LG_TIE_SURFACE";

// Pads on the left and does not cut: 42 in width 8 becomes six blanks and 42, while text of 8 or
// more characters comes back whole.
std::string Right(const std::string& text, std::size_t width)
{
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string Int8(int value) { return Right(std::to_string(value), 8); }
std::string Text8(const String& text) { return Right(text.CStr(), 8); }
const std::string kEmpty8(8, ' ');

// A computed real: fixed notation, four decimals, right-aligned in 8.
std::string Fixed8(double value, const char* card)
{
    return NastranModelWriter::RealField(value, std::chars_format::fixed, 4, 8, card);
}

// A distance that is not above 0 leaves its field empty.
std::string PositiveOrEmpty(double value, const char* card) { return value > 0.0 ? Fixed8(value, card) : kEmpty8; }

// Only the name is raised to upper case, so the prefix has to be given in upper case to match.
bool BeginsWithUpper(const String& name, const char* prefix)
{
    const String head(prefix);
    return name.Substring(0, head.Length()).ToUpper() == head;
}

// Null stands alike for no dictionary, no entry and an entry of another type. Otherwise the
// pointer leads into the dictionary's own list, so it holds only as long as that entry does.
const List<String>* StringList(const FemModel::ValueDictPtr& values, const char* name)
{
    // A pair or tie of another code keeps its card under the same name as one text (an ABAQUS
    // *CONTACT PAIR line): it is no NASTRAN card.
    const auto* stored = values ? values->Lookup(name) : nullptr;
    const auto* list = stored != nullptr ? dynamic_cast<const FemModel::ValueStringList*>(stored->get()) : nullptr;
    return list != nullptr ? &list->value : nullptr;
}

// A card stored with fewer fields reads as 0 at the places it lacks. Index 0 is the first field
// after the keyword.
int IntAt(const List<String>& list, int i) { return i < list.Count() ? ParseNastranInt(list[i]) : 0; }

}  // namespace

// ----- Surfaces -----

FemModel::IdSet* NastranModelWriter::SurfaceSetNamed(const String& name)
{
    return NastranSurfaceSet(model, name, surfSetCounter, false);
}

// Only the first name of each side counts. Both sides are looked up before the answer, and
// `missing` gets the main side's name if both fail, or an empty text if the failing side has no
// name at all; on success it is left as it was.
bool NastranModelWriter::ConnectionSets(const List<String>& main, const List<String>& mate, FemModel::IdSet*& mainSet,
                                        FemModel::IdSet*& mateSet, String& missing)
{
    mainSet = main.Count() > 0 ? SurfaceSetNamed(main[0]) : nullptr;
    mateSet = mate.Count() > 0 ? SurfaceSetNamed(mate[0]) : nullptr;
    if (mainSet == nullptr) missing = main.Count() > 0 ? main[0] : String();
    else if (mateSet == nullptr) missing = mate.Count() > 0 ? mate[0] : String();
    return mainSet != nullptr && mateSet != nullptr;
}

void NastranModelWriter::WarnDropped(const String& surface)
{
    KTools::Logger& log = KTools::Logger::Instance();
    // One sentence logged as two warnings: the first translated text is itself the format that
    // takes the surface name.
    log.Warning(KTools::Translate("Contact was defined, but a surface (%s) is not found, "), surface.CStr());
    log.Warning("%s", KTools::Translate("so contact is dropped."));
}

// Decides without writing a card, so it can also be asked quietly with `warn` off. Only a surface
// that is not found is logged; another version, a coupling pair or a pair without NASTRAN card
// fields is refused silently. A true answer guarantees WriteContacts a "contact_data" list and
// both sets.
bool NastranModelWriter::PairWritten(const FemModel::ContactPair& pair, bool warn)
{
    if (version != "NX" || BeginsWithUpper(pair.name, kCouplingPairPrefix)) return false;
    if (StringList(pair.values, "contact_data") == nullptr) return false;
    FemModel::IdSet* mainSet = nullptr;
    FemModel::IdSet* mateSet = nullptr;
    String missing;
    if (ConnectionSets(pair.mainSurfaces, pair.mateSurfaces, mainSet, mateSet, missing)) return true;
    if (warn) WarnDropped(missing);
    return false;
}

// `data` names the entry holding the card's fields and so picks the kind of tie: "tie_data" or
// "cyclic_symmetry". The coupling prefix bars a tie from the first kind only. A side without
// surface names is refused silently, before the lookup that can warn.
bool NastranModelWriter::TieWritten(const FemModel::Tie& tie, const char* data, bool warn)
{
    if (version != "NX") return false;
    if (std::string(data) == "tie_data" && BeginsWithUpper(tie.name, kCouplingTiePrefix)) return false;
    const List<String>* list = StringList(tie.values, data);
    // WriteCyclicSymmetry reads the surface ids at indexes 8 and 9, so ten fields are the least it
    // can work with.
    if (list == nullptr || tie.mainSurfaces.Count() == 0 || tie.mateSurfaces.Count() == 0) return false;
    // The cyclic card's surfaces stand on its continuation line.
    if (std::string(data) == "cyclic_symmetry" && list->Count() < 10) return false;
    FemModel::IdSet* mainSet = nullptr;
    FemModel::IdSet* mateSet = nullptr;
    String missing;
    if (ConnectionSets(tie.mainSurfaces, tie.mateSurfaces, mainSet, mateSet, missing)) return true;
    if (warn)
        KTools::Logger::Instance().Warning(KTools::Translate("Tie %s skipped: its surface %s is not found"), tie.name.CStr(),
                                           missing.CStr());
    return false;
}

// Both sides must exist under their fixed names. If both are missing, the warning names the main
// side only.
bool NastranModelWriter::CrackFaceContactWritten(bool warn)
{
    if (version != "NX" || !options.crack_face_contact) return false;
    const bool main = SurfaceSetNamed(FemModel::kAllMainSideNodesName) != nullptr;
    const bool mate = SurfaceSetNamed(FemModel::kAllMateSideNodesName) != nullptr;
    if (main && mate) return true;
    if (warn)
        KTools::Logger::Instance().Warning(KTools::Translate("Crack face contact skipped: surface %s is not found"),
                                           main ? FemModel::kAllMateSideNodesName : FemModel::kAllMainSideNodesName);
    return false;
}

// ----- Card pieces -----

void NastranModelWriter::WriteSurface(int id, const FemModel::IdSet* set)
{
    // Keyword, id and 24 blanks fill 40 columns, so the grids begin in the sixth field of 8. The
    // line is left open for WriteFaceGrids to go on with.
    out << "BSURFS  " << Int8(id) << std::string(24, ' ');
    List<int> keys;
    // A null set leaves the list empty, so the card goes out with its id and no grids;
    // WriteExtraConnections relies on this for a side that is not found.
    if (set != nullptr) set->GetIds(keys, true);
    std::sort(keys.begin(), keys.end());
    WriteFaceGrids(keys);
}

// Field 0 of the stored list is replaced by `id` and the rest is copied as text, without a pass
// through a number. With id 12 the list {7, A, 0.1} gives 12, A, 0.1. A null list writes nothing,
// so optional cards need no test at the call.
void NastranModelWriter::WriteFieldsCard(const char* keyword, int id, const List<String>* fields)
{
    if (fields == nullptr) return;
    List<String> texts;
    texts.Append(Int8(id).c_str());
    for (int i = 1; i < fields->Count(); ++i) texts.Append(Text8((*fields)[i]).c_str());
    WriteSmallCard(out, keyword, texts);
}

// Tests and marks in one step: a true answer obliges the caller to write the surface, as the next
// call with this id answers false. Only the key matters here; the 0 stored with it is a filler.
bool NastranModelWriter::FirstWrite(int id)
{
    if (writtenBsurfs.Contains(id)) return false;
    writtenBsurfs.Insert(id, 0);
    return true;
}

// The first connection to use an id settles both its grids and its BCRPARA. A later one with the
// same id adds neither, even if its own parameters differ, and simply refers to the surface
// already written.
void NastranModelWriter::WriteSurfaceOnce(int id, const FemModel::IdSet* set, const List<String>* parameters)
{
    if (!FirstWrite(id)) return;
    WriteSurface(id, set);
    WriteFieldsCard("BCRPARA", id, parameters);
}

// Keeps a set's own id only if it is above the ids used so far, and puts the mate above the main.
// With highestBsurfsId at 10, sets 5 and 12 get 11 and 12; sets 20 and 15 get 20 and 21. An id of
// 0 or -1 asks for a new number. The sets themselves keep their ids; only the cards carry the new
// ones.
void NastranModelWriter::NewSurfaceIds(int mainSetId, int mateSetId, int& mainId, int& mateId)
{
    // Ids stop at the largest int rather than wrap (a deck with such ids clashes there).
    auto next = [](int id) { return id < INT_MAX ? id + 1 : id; };
    mainId = mainSetId;
    if (mainId == 0 || mainId <= highestBsurfsId) mainId = next(highestBsurfsId);
    highestBsurfsId = mainId;
    mateId = mateSetId;
    if (mateId == 0 || mateId <= mainId) mateId = next(mainId);
    highestBsurfsId = mateId;
}

// ----- Connections of the model -----

void NastranModelWriter::WriteContacts()
{
    for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
        FemModel::ContactPair& pair = it.Value();
        if (BeginsWithUpper(pair.name, kCouplingPairPrefix)) continue;
        if (!PairWritten(pair, true)) continue;
        FemModel::IdSet* mainSet = nullptr;
        FemModel::IdSet* mateSet = nullptr;
        String missing;
        // The result can be ignored: PairWritten has just found both sets by the same lookup.
        ConnectionSets(pair.mainSurfaces, pair.mateSurfaces, mainSet, mateSet, missing);
        const List<String>& data = *StringList(pair.values, "contact_data");
        const int id = IntAt(data, 0);
        const int s = IntAt(data, 1);
        const int t = IntAt(data, 2);
        out << "BCTSET  " << Int8(id) << Int8(s) << Int8(t);
        // The next three fields are copied as they were read, and the card ends early if the list
        // does.
        for (int i = 3; i < 6 && i < data.Count(); ++i) out << Text8(data[i]);
        out << "\n";
        WriteFieldsCard("BCTPARM", id, StringList(pair.values, "contact_bctparm"));
        // Raised even if the surfaces themselves were written before, so that NewSurfaceIds starts
        // above the ids named on this card.
        highestBsurfsId = std::max({highestBsurfsId, s, t});
        WriteSurfaceOnce(s, mainSet, StringList(pair.values, "contact_main_bcparams"));
        WriteSurfaceOnce(t, mateSet, StringList(pair.values, "contact_mate_bcparams"));
    }
}

void NastranModelWriter::WriteTies()
{
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        FemModel::Tie& tie = it.Value();
        if (StringList(tie.values, "tie_data") == nullptr || !TieWritten(tie, "tie_data", true)) continue;
        FemModel::IdSet* mainSet = nullptr;
        FemModel::IdSet* mateSet = nullptr;
        String missing;
        ConnectionSets(tie.mainSurfaces, tie.mateSurfaces, mainSet, mateSet, missing);
        const List<String>& data = *StringList(tie.values, "tie_data");
        const int gsid = IntAt(data, 0);
        const int s = IntAt(data, 1);
        const int t = IntAt(data, 2);
        // A short card gets 1.0 as search distance and 0.01 as extension. The list {1, 10, 20,
        // 0.5} is written as 1, 10, 20, 0.5000, a blank field and 0.0100. The blank holds the
        // place of index 4, so that the extension stays in its column.
        const double searchDist = data.Count() < 4 ? 1.0 : ParseNastranReal(data[3]);
        const double extension = data.Count() < 6 ? 0.01 : ParseNastranReal(data[5]);
        out << "BGSET   " << Int8(gsid) << Int8(s) << Int8(t) << Fixed8(searchDist, "BGSET") << kEmpty8
            << Fixed8(extension, "BGSET") << "\n";
        WriteFieldsCard("BGPARM", gsid, StringList(tie.values, "tie_bgparm"));
        WriteSurfaceOnce(s, mainSet, StringList(tie.values, "tie_main_bcparams"));
        WriteSurfaceOnce(t, mateSet, StringList(tie.values, "tie_mate_bcparams"));
        highestBsurfsId = std::max({highestBsurfsId, s, t});
    }
}

void NastranModelWriter::WriteCyclicSymmetry()
{
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        FemModel::Tie& tie = it.Value();
        if (StringList(tie.values, "cyclic_symmetry") == nullptr || !TieWritten(tie, "cyclic_symmetry", true)) continue;
        FemModel::IdSet* mainSet = nullptr;
        FemModel::IdSet* mateSet = nullptr;
        String missing;
        ConnectionSets(tie.mainSurfaces, tie.mateSurfaces, mainSet, mateSet, missing);
        const List<String>& fields = *StringList(tie.values, "cyclic_symmetry");
        // A line holds eight data fields, so indexes 8 and 9 are the first two of the continuation
        // line.
        const int s = IntAt(fields, 8);
        const int t = IntAt(fields, 9);
        out << "CYCSET  " << Int8(IntAt(fields, 0)) << Text8(fields[1]) << Text8(fields[2]);
        // Five blanks after the three fields fill the line up to column 72, which puts the "+" in
        // the continuation field.
        for (int i = 0; i < 5; ++i) out << kEmpty8;
        out << "+\n+       " << Int8(s) << Int8(t) << "\n";
        WriteSurfaceOnce(s, mainSet, StringList(tie.values, "tie_main_bcparams"));
        WriteSurfaceOnce(t, mateSet, StringList(tie.values, "tie_mate_bcparams"));
        highestBsurfsId = std::max({highestBsurfsId, s, t});
    }
    WritePassThrough("CYCSYM", 0);
}

// ----- Connections of the run -----

void NastranModelWriter::WriteCrackFaceContact()
{
    // Beyond deciding, this check makes sure that both lookups below give a set, since their ids
    // are read without a null test.
    if (!CrackFaceContactWritten(true)) return;
    const FemModel::IdSet* mainSet = SurfaceSetNamed(FemModel::kAllMainSideNodesName);
    const FemModel::IdSet* mateSet = SurfaceSetNamed(FemModel::kAllMateSideNodesName);
    const NastranContactOpts& opts = options.crack_contact;
    int e = 0;
    int h = 0;
    // These two ids do not pass through FirstWrite; it is highestBsurfsId, raised here, that keeps
    // later surfaces of the run off them.
    NewSurfaceIds(mainSet->id, mateSet->id, e, h);
    out << "$ Crack Face Contact: main side\n";
    out << "BCRPARA " << Int8(e) << kEmpty8 << Fixed8(opts.offset, "BCRPARA") << "\n";
    WriteSurface(e, mainSet);
    out << "$ Crack Face Contact: mate side\n";
    out << "BCRPARA " << Int8(h) << kEmpty8 << Fixed8(opts.offset, "BCRPARA") << "\n";
    WriteSurface(h, mateSet);
    WriteContactSet(opts, e, h);
}

// A distance not above 0 still takes up its blank field, so the next one keeps its column; the
// offset comes last and is left off instead. Friction 0.2, distances 0 and 1.5 and offset 0 give
// 0.2000, a blank, 1.5000 and the end of the line.
void NastranModelWriter::WriteContactSet(const NastranContactOpts& opts, int mainId, int mateId)
{
    out << "BCTSET  " << Int8(opts.contact_set_id) << Int8(mainId) << Int8(mateId) << Fixed8(opts.friction, "BCTSET")
        << PositiveOrEmpty(opts.min_dist, "BCTSET") << PositiveOrEmpty(opts.max_dist, "BCTSET");
    if (opts.offset > 0.0) out << Fixed8(opts.offset, "BCTSET");
    out << "\n";
}

void NastranModelWriter::WriteFlexSurface(int id, const FemModel::IdSet* set)
{
    if (!FirstWrite(id)) return;
    WriteSurface(id, set);
    out << "BCRPARA " << Int8(id) << kEmpty8 << "  0.0000" << "    FLEX\n";
}

// Both label lists must be filled for either connection type. WriteCouplingContact takes element 0
// of each without a further test when the type is 2.
bool NastranModelWriter::CouplingContactWritten() const
{
    return couplingMode == 1 && writeMode == 1 && (options.connection_type == 1 || options.connection_type == 2) &&
           options.merge_surf_labels.Count() > 0 && options.global_surf_labels.Count() > 0;
}

void NastranModelWriter::WriteCouplingContact()
{
    if (!CouplingContactWritten()) return;
    if (options.connection_type == 2) {
        // The pair serves only as a trigger: its own surface lists are not read, the surfaces come
        // from the first label of each option list. A second such pair would write the same sets
        // again under new ids.
        for (auto it = model.contactPairs.Begin(); it.Valid(); it.Next()) {
            if (!BeginsWithUpper(it.Value().name, kCouplingPairPrefix)) continue;
            const FemModel::IdSet* mainSet = SurfaceSetNamed(options.merge_surf_labels[0]);
            const FemModel::IdSet* mateSet = SurfaceSetNamed(options.global_surf_labels[0]);
            if (mainSet == nullptr || mateSet == nullptr) {
                WarnDropped(mainSet == nullptr ? options.merge_surf_labels[0] : options.global_surf_labels[0]);
                continue;
            }
            const NastranContactOpts& opts = options.locglob_contact;
            int f = 0;
            int g = 0;
            NewSurfaceIds(mainSet->id, mateSet->id, f, g);
            for (const auto& [id, set] : {std::pair{f, mainSet}, std::pair{g, mateSet}}) {
                if (!FirstWrite(id)) continue;
                out << "BCRPARA " << Int8(id) << kEmpty8 << Fixed8(opts.offset, "BCRPARA") << "\n";
                WriteSurface(id, set);
            }
            WriteContactSet(opts, f, g);
        }
        return;
    }
    for (auto it = model.ties.Begin(); it.Valid(); it.Next()) {
        const FemModel::Tie& tie = it.Value();
        if (!BeginsWithUpper(tie.name, kCouplingTiePrefix)) continue;
        // Sides of unequal length or without surfaces are passed over without a warning. Where
        // they match, only the first surface of each side is written.
        if (tie.mainSurfaces.Count() != tie.mateSurfaces.Count() || tie.mainSurfaces.Count() == 0) continue;
        FemModel::IdSet* mainSet = nullptr;
        FemModel::IdSet* mateSet = nullptr;
        String missing;
        if (!ConnectionSets(tie.mainSurfaces, tie.mateSurfaces, mainSet, mateSet, missing)) {
            WarnDropped(missing);
            continue;
        }
        int u = 0;
        int t = 0;
        NewSurfaceIds(mainSet->id, mateSet->id, u, t);
        WriteFlexSurface(u, mainSet);
        WriteFlexSurface(t, mateSet);
        out << "BGSET   " << Int8(options.locglob_constraint_bgset_id) << Int8(u) << Int8(t)
            << Fixed8(options.locglob_constraint_search_dist, "BGSET") << kEmpty8
            << Fixed8(options.locglob_constraint_ext_factor, "BGSET") << "\n";
    }
}

// True does not promise a card: entries of another kind, without options or without surfaces are
// still passed over one by one.
bool NastranModelWriter::ExtraConnectionsWritten() const
{
    return couplingMode == 1 && writeMode == 1 && options.contact_kinds.Count() > 0;
}

void NastranModelWriter::WriteExtraConnections()
{
    if (!ExtraConnectionsWritten()) return;
    // Surface names are indexed by the entry's place in contact_kinds, options by a separate count
    // for each kind. For contact, constraint, contact the third entry takes its names at index 2
    // but contact_options[1].
    int contacts = 0;
    int constraints = 0;
    for (int i = 0; i < options.contact_kinds.Count(); ++i) {
        const auto kind = options.contact_kinds[i];
        const bool contact = kind == AnalysisOptions::kContactPaired;
        if (!contact && kind != AnalysisOptions::kConstraint) continue;
        if (contact && contacts >= options.contact_options.Count()) continue;
        if (!contact && constraints >= options.constraint_options.Count()) continue;
        const String mainName = i < options.contact_masters.Count() && options.contact_masters[i].Count() > 0
                                    ? options.contact_masters[i][0]
                                    : String();
        const String mateName = i < options.contact_slaves.Count() && options.contact_slaves[i].Count() > 0
                                    ? options.contact_slaves[i][0]
                                    : String();
        const FemModel::IdSet* mainSet = mainName.IsEmpty() ? nullptr : SurfaceSetNamed(mainName);
        const FemModel::IdSet* mateSet = mateName.IsEmpty() ? nullptr : SurfaceSetNamed(mateName);
        // One side found is enough to go on; the other then goes out as a surface without grids.
        if (mainSet == nullptr && mateSet == nullptr) {
            WarnDropped(mainName);
            // The dropped entry still uses up its options, or the next one of its kind would be
            // written with them.
            contact ? ++contacts : ++constraints;
            continue;
        }
        int a = 0;
        int g = 0;
        // -1 stands for a side without a set and makes NewSurfaceIds number it afresh: with
        // highestBsurfsId at 30, a missing main and a mate set 25 get 31 and 32.
        NewSurfaceIds(mainSet != nullptr ? mainSet->id : -1, mateSet != nullptr ? mateSet->id : -1, a, g);
        if (contact) {
            const NastranContactOpts& opts = options.contact_options[contacts++];
            for (const auto& [id, set] : {std::pair{a, mainSet}, std::pair{g, mateSet}}) {
                if (!FirstWrite(id)) continue;
                WriteSurface(id, set);
                out << "BCRPARA " << Int8(id) << kEmpty8 << "  0.0000\n";
            }
            WriteContactSet(opts, a, g);
        } else {
            const NastranConstraintOpts& opts = options.constraint_options[constraints++];
            WriteFlexSurface(a, mainSet);
            WriteFlexSurface(g, mateSet);
            out << "BGSET   " << Int8(opts.set_id) << Int8(a) << Int8(g) << Fixed8(opts.search_dist, "BGSET") << kEmpty8
                << Fixed8(opts.ext_factor, "BGSET") << "\n";
        }
    }
}
