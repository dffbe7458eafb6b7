// Carrying the engineer's supports and loads from the uncracked model onto a newly cracked one.
// The matching by location is the mapper's; the core gathers what only it knows: whether the
// flaw lies on a symmetry plane, and then which nodes are crack-face nodes and which way the
// crack plane faces, so that the symmetry conditions are not put back on the crack faces. And
// the balance of the two models after the mapping: a load or support the cracked model does not
// carry whole, or a surface a tie, contact pair or coupling names that does not keep its area,
// stops the insertion, unless the settings ask for a warning only.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstring>
#include <string>
#include <vector>

#include "core/app/insert/bc_mapping.hpp"
#include "core/app/insert/deck_words.hpp"
#include "core/app/insert/flaw_insertion.hpp"
#include "core/app/kel_core.hpp"
#include "core/app/wrapper_support.hpp"
#include "core/app/code_wrapper.hpp"
#include "coupling/map_bc/load_balance.hpp"
#include "coupling/map_bc/map_bc.hpp"
#include "coupling/map_bc/mesh_tools.hpp"
#include "flaws/shapes/flaw_geometry.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/crack_face.hpp"
#include "ktools/fem/elements/surf_elem_class.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/settings.hpp"
#include "ktools/fem/model_value_names.hpp"

namespace KCore {

bool LoadBalanceWarnOnly()
{
    return KTools::Settings::Instance().ReadBool(kLoadBalanceSection, kLoadBalanceWarnOnlyKey, false);
}

namespace {

// The end of a refusal's line: the setting that lets the insertion go on, or, where it is given,
// that the insertion goes on.
KTools::String GoOnWords(bool warnOnly)
{
    const KTools::String setting = KTools::String(kLoadBalanceWarnOnlyKey) + "=1 in section " + kLoadBalanceSection;
    return warnOnly ? "going on with a warning, as " + setting + " asks" : "set " + setting + " to go on with a warning";
}

// Whether the box lo..hi meets the flaw's box; a box not known (lo above hi) or no flaw box
// meets it.
bool MeetsFlawBox(const KTools::Vec3D& lo, const KTools::Vec3D& hi, const FlawBox* flawBox)
{
    if (flawBox == nullptr || lo.x > hi.x) return true;
    return lo.x <= flawBox->hi.x && hi.x >= flawBox->lo.x && lo.y <= flawBox->hi.y && hi.y >= flawBox->lo.y &&
           lo.z <= flawBox->hi.z && hi.z >= flawBox->lo.z;
}

KTools::String WaysOn(const KTools::LoadBalance::Finding& finding, const FlawBox* flawBox)
{
    const bool warnOnly = LoadBalanceWarnOnly();
    KTools::String waysOn;
    if (finding.kind == KTools::LoadBalance::kTemperature) {
        waysOn = "; ways on: move the flaw box so that the remeshed region keeps the temperatures' places";
    } else if (finding.kind == KTools::LoadBalance::kBody) {
        // A body load acts on the whole of its elements: no retained node or box away from it
        // keeps it; what changed is the body it weighs (or its axis).
        return (warnOnly ? "; " : "; ways on: ") + GoOnWords(warnOnly);
    } else {
        // Moving the flaw's box helps only a load it reaches: the remesh keeps every border as a
        // line, and a load away from the flaw lost nothing to the box.
        waysOn = "; ways on: keep the loaded or held nodes with a retained-nodes file";
        if (MeetsFlawBox(finding.placesLo, finding.placesHi, flawBox)) waysOn += ", move the flaw box off the load";
    }
    return waysOn + (warnOnly ? "; " : ", or ") + GoOnWords(warnOnly);
}

}  // namespace

KTools::String LoadBalanceErrorLine(const KTools::LoadBalance::Finding& finding, const FlawBox* flawBox)
{
    return finding.Message() + WaysOn(finding, flawBox);
}

KTools::List<KTools::String> LoadBalanceErrorLines(const KTools::List<KTools::LoadBalance::Finding>& findings,
                                                   const FlawBox* flawBox)
{
    using KTools::LoadBalance;
    KTools::List<KTools::String> lines;
    // The loads on single places of one step and kind: a deck's load lines on element faces or
    // nodes one by one, each read as a target of its own.
    std::vector<bool> folded(static_cast<std::size_t>(findings.Count()), false);
    auto single = [](const LoadBalance::Finding& f) {
        return f.kind >= 0 && f.kind != LoadBalance::kTemperature && f.places == 1;
    };
    for (int i = 0; i < findings.Count(); ++i) {
        if (folded[static_cast<std::size_t>(i)]) continue;
        const LoadBalance::Finding& first = findings[i];
        std::vector<int> group{i};
        if (single(first))
            for (int j = i + 1; j < findings.Count(); ++j)
                if (single(findings[j]) && findings[j].step == first.step && findings[j].kind == first.kind)
                    group.push_back(j);
        if (group.size() == 1) {
            lines.Append(LoadBalanceErrorLine(first, flawBox));
            continue;
        }
        KTools::Vec3D fb, fa, mb, ma;
        double forceScale = 0.0;
        double momentScale = 0.0;
        KTools::String names;
        for (std::size_t k = 0; k < group.size(); ++k) {
            const LoadBalance::Finding& f = findings[group[k]];
            folded[static_cast<std::size_t>(group[k])] = true;
            fb += f.forceBefore;
            fa += f.forceAfter;
            mb += f.momentBefore;
            ma += f.momentAfter;
            forceScale = std::max(forceScale, f.forceScale);
            momentScale = std::max(momentScale, f.momentScale);
            if (k < 3) names += KTools::String(k > 0 ? ", " : "") + f.target;
        }
        if (group.size() > 3) names += KTools::String::Format(" and %d more", static_cast<int>(group.size()) - 3);
        const double fz = LoadBalance::kRounding * forceScale;
        const double mz = LoadBalance::kRounding * momentScale;
        const char* place = first.kind == LoadBalance::kConcentrated ? "node" : "face";
        KTools::String line =
            LoadBalance::StepLabel(first.step) +
            KTools::String::Format(": %s load on %d single %ss (%s): force ", LoadBalance::KindName(first.kind),
                                   static_cast<int>(group.size()), place, names.CStr()) +
            LoadBalance::VectorText(fb, fz) + " -> " + LoadBalance::VectorText(fa, fz) + ", moment " +
            LoadBalance::VectorText(mb, mz) + " -> " + LoadBalance::VectorText(ma, mz) + "; the first, " +
            first.Message();
        lines.Append(line + WaysOn(first, flawBox));
    }
    return lines;
}

void FlawClearBox(const FlawGeometry& flaw, KTools::Vec3D& lo, KTools::Vec3D& hi)
{
    constexpr double kHuge = 1e300;
    lo = KTools::Vec3D(-kHuge, -kHuge, -kHuge);
    hi = KTools::Vec3D(kHuge, kHuge, kHuge);
    if (flaw.vertices.Count() == 0) return;
    lo = hi = flaw.vertices.Begin().Value();
    for (auto it = flaw.vertices.Begin(); it.Valid(); it.Next()) {
        const KTools::Vec3D& p = it.Value();
        lo = KTools::Vec3D(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = KTools::Vec3D(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    // A margin for the patches bulging past their corners.
    const double margin = 0.1 * (hi - lo).Length();
    lo = lo - KTools::Vec3D(margin, margin, margin);
    hi = hi + KTools::Vec3D(margin, margin, margin);
}

namespace {

// The node ids of a temperature block kept as text: each data line's first field, a node by
// number or a node set of the model by name. False when a line names neither.
bool BlockNodeIds(const KTools::FemModel& model, const KTools::List<KTools::String>& lines, KTools::List<int>& ids)
{
    for (int i = 1; i < lines.Count(); ++i) {
        const KTools::String line = KTools::TrimBlanks(lines[i]);
        if (line.IsEmpty() || line.Substring(0, 2) == "**") continue;
        const int comma = line.Find(',');
        const KTools::String first = KTools::TrimBlanks(comma >= 0 ? line.Substring(0, comma) : line);
        if (!first.IsEmpty() && std::isdigit(static_cast<unsigned char>(first.CharAt(0))) != 0) {
            ids.Append(KTools::AtoiC(first.CStr()));
            continue;
        }
        const KTools::FemModel::IdSet* set = model.FindNodeSet(first);
        if (set == nullptr) set = model.FindNodeSet(first.ToUpper());
        if (set == nullptr) return false;
        KTools::List<int> members;
        set->GetNodeIds(members, true);
        for (const int id : members) ids.Append(id);
    }
    return true;
}

// The fields of one line of a NASTRAN card as written: comma-separated in free field, else of
// eight characters (sixteen after the first in large field, a keyword or continuation ending
// in '*'), the trailing continuation field of a fixed-field line left out.
KTools::List<KTools::String> CardFields(const KTools::String& line)
{
    KTools::List<KTools::String> fields;
    std::string text = line.CStr();
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n')) text.pop_back();
    const size_t dollar = text.find('$');
    if (dollar != std::string::npos) text.erase(dollar);
    if (text.find(',') != std::string::npos) {
        size_t at = 0;
        while (true) {
            const size_t comma = text.find(',', at);
            fields.Append(KTools::TrimBlanks(KTools::String(text.substr(at, comma == std::string::npos ? std::string::npos : comma - at).c_str())));
            if (comma == std::string::npos) break;
            at = comma + 1;
        }
        return fields;
    }
    const std::string first = text.substr(0, std::min<size_t>(8, text.size()));
    const bool large = first.find('*') != std::string::npos;
    const size_t width = large ? 16 : 8, count = large ? 4 : 8;
    fields.Append(KTools::TrimBlanks(KTools::String(first.c_str())));
    for (size_t k = 0; k < count; ++k) {
        const size_t at = 8 + k * width;
        if (at >= text.size()) break;
        fields.Append(KTools::TrimBlanks(KTools::String(text.substr(at, width).c_str())));
    }
    return fields;
}

bool IsInteger(const KTools::String& field)
{
    if (field.IsEmpty()) return false;
    for (int i = 0; i < field.Length(); ++i)
        if (std::isdigit(static_cast<unsigned char>(field.CharAt(i))) == 0) return false;
    return true;
}

// The temperature cards of the bulk data the model keeps only as text (TEMPP1, TEMPP3, TEMPRB,
// TEMPB3, TEMPAX, ...: every TEMP card but TEMP and TEMPD, which the model holds as a field),
// each with its first line and the element ids it names: the third field, and every integer on
// its continuation lines (THRU between two making a range). `known` is false for a card of
// another form, whose ids cannot be read.
struct TextTemperatureCard {
    KTools::String first;
    KTools::List<int> elems;
    bool known = true;
};

bool IsTextTemperatureKeyword(const KTools::String& keyword);
void AppendTextTemperatureCards(const KTools::List<KTools::String>& lines, KTools::List<TextTemperatureCard>& cards);

KTools::List<TextTemperatureCard> TextTemperatureCards(const KTools::FemModel& model)
{
    KTools::List<TextTemperatureCard> cards;
    // An unhandled card joins the kept section the card before it left open: every bulk-data
    // section (an upper-case name) is looked through.
    for (auto it = model.modelValues.Begin(); it.Valid(); it.Next()) {
        const KTools::String& key = it.Key();
        if (key.IsEmpty() || !(key.ToUpper() == key) || key == "SUBCASE" || key == "NAS_TITLE") continue;
        const KTools::List<KTools::String>* lines = KTools::FemModel::GetStringListValue(model.modelValues, key);
        if (lines != nullptr) AppendTextTemperatureCards(*lines, cards);
    }
    return cards;
}

// Whether a card's keyword is of the bulk-data temperature cards kept as text (not a case
// control selection such as TEMP(LOAD) or TEMPERATURE).
bool IsTextTemperatureKeyword(const KTools::String& keyword)
{
    if (keyword.Length() > 8 || keyword.Substring(0, 4) != "TEMP" || keyword == "TEMP" || keyword == "TEMPD" ||
        keyword.Substring(0, 7) == "TEMPERA")
        return false;
    for (int i = 0; i < keyword.Length(); ++i)
        if (std::isalnum(static_cast<unsigned char>(keyword.CharAt(i))) == 0) return false;
    return true;
}

void AppendTextTemperatureCards(const KTools::List<KTools::String>& lines, KTools::List<TextTemperatureCard>& cards)
{
    bool open = false;
    for (const KTools::String& line : lines) {
        const KTools::List<KTools::String> fields = CardFields(line);
        if (fields.Count() == 0) continue;
        KTools::String keyword = fields[0].ToUpper();
        const bool continuation = keyword.IsEmpty() || keyword.CharAt(0) == '+' || keyword.CharAt(0) == '*';
        if (!continuation) {
            if (keyword.Length() > 0 && keyword.CharAt(keyword.Length() - 1) == '*')
                keyword = keyword.Substring(0, keyword.Length() - 1);
            open = IsTextTemperatureKeyword(keyword);
            if (!open) continue;
            TextTemperatureCard card;
            card.first = KTools::TrimBlanks(line);
            card.known = keyword == "TEMPP1" || keyword == "TEMPP3" || keyword == "TEMPRB" || keyword == "TEMPB3";
            if (card.known && fields.Count() > 2 && IsInteger(fields[2])) card.elems.Append(KTools::AtoiC(fields[2].CStr()));
            else card.known = false;
            cards.Append(card);
            continue;
        }
        if (!open || !cards[cards.Count() - 1].known) continue;
        TextTemperatureCard& card = cards[cards.Count() - 1];
        for (int i = 1; i < fields.Count(); ++i) {
            if (IsInteger(fields[i])) {
                card.elems.Append(KTools::AtoiC(fields[i].CStr()));
            } else if (fields[i].ToUpper() == "THRU" && i + 1 < fields.Count() && IsInteger(fields[i + 1]) &&
                       card.elems.Count() > 0) {
                const int from = card.elems[card.elems.Count() - 1], to = KTools::AtoiC(fields[i + 1].CStr());
                if (to < from || to - from > 10000000) {
                    card.known = false;
                    break;
                }
                for (int id = from + 1; id <= to; ++id) card.elems.Append(id);
                ++i;
            }
        }
    }
}

// Whether the cracked model has the element of `id` as the uncracked one has it: the same nodes,
// each at its place (an element the uncracked model lacks names nothing that can be lost).
bool ElementStays(const KTools::FemModel& uncracked, const KTools::FemModel& cracked, int id, double place)
{
    const KTools::FemModel::Elem* was = uncracked.FindElem(id);
    if (was == nullptr) was = uncracked.otherElems.Lookup(id);
    if (was == nullptr) return true;
    const KTools::FemModel::Elem* is = cracked.FindElem(id);
    if (is == nullptr) is = cracked.otherElems.Lookup(id);
    if (is == nullptr || is->nodes.Count() != was->nodes.Count()) return false;
    for (int k = 0; k < was->nodes.Count(); ++k)
        if (is->nodes[k] != was->nodes[k]) return false;
    for (const int n : was->nodes) {
        const KTools::FemModel::Node* a = uncracked.nodes.Lookup(n);
        const KTools::FemModel::Node* b = cracked.nodes.Lookup(n);
        if (a != nullptr && (b == nullptr || (b->position - a->position).Length() > place)) return false;
    }
    return true;
}

// An element of the model as its deck names it ("CQUAD4 2"); "element 7" for an id it lacks.
KTools::String ElementWord(const KTools::FemModel& model, int id)
{
    const KTools::FemModel::Elem* elem = model.elems.Lookup(id);
    if (elem == nullptr) elem = model.otherElems.Lookup(id);
    return elem != nullptr ? ElementDeckWord(*elem) : KTools::String::Format("element %d", id);
}

}  // namespace

KTools::List<KTools::String> TextTemperatureLosses(const KTools::FemModel& uncracked, const KTools::FemModel& cracked)
{
    using KTools::LoadBalance;
    KTools::List<KTools::String> lines;
    const double place = 1e-9 * std::max(LoadBalance::ModelSize(uncracked), 1e-300);
    const KTools::String waysOn =
        "; ways on: keep its nodes with a retained-nodes file, give the temperatures in the deck by value, or move "
        "the flaw box off its nodes";
    for (int s = 0; s < uncracked.loadSteps.Count(); ++s) {
        const KTools::FemModel::LoadStep& step = uncracked.loadSteps[s];
        const KTools::String label = LoadBalance::StepLabel(s + 1);
        // A field read from a results file by node number: the new nodes have none there.
        KTools::List<KTools::String> files;
        for (int i = 0; i < step.conditionIds.Count(); ++i) {
            const KTools::FemModel::BoundCond* bc = uncracked.boundConds.Lookup(step.conditionIds[i]);
            KTools::String text;
            if (bc != nullptr && bc->values && bc->values->Contains("temperature_from_file")) {
                KTools::FemModel::GetStringValue(*bc->values, text, "temperature_from_file");
                files.Append(text);
            }
        }
        if (step.values && step.values->Contains("initial_conditions_temperature_file")) {
            KTools::String text;
            KTools::FemModel::GetStringValue(*step.values, text, "initial_conditions_temperature_file");
            files.Append(text);
        }
        for (const KTools::String& text : files)
            lines.Append(label + ": temperature \"" + text +
                         "\" is read by node number from a results file, which has no temperature for the "
                         "cracked model's new nodes" + waysOn);
        // Blocks kept as text name nodes by number: each must stay, at its place.
        if (!step.values || !step.values->Contains(ModelValueNames::kPassThroughBlocks)) continue;
        const KTools::List<KTools::String>* keys =
            KTools::FemModel::GetStringListValue(*step.values, ModelValueNames::kPassThroughBlocks);
        if (keys == nullptr) continue;
        for (const KTools::String& key : *keys) {
            if (key.ToLower().Find("temperature") < 0 || !step.values->Contains(key.CStr())) continue;
            const KTools::List<KTools::String>* block = KTools::FemModel::GetStringListValue(*step.values, key);
            if (block == nullptr || block->Count() == 0) continue;
            KTools::List<int> ids;
            const bool known = BlockNodeIds(uncracked, *block, ids);
            int lost = known ? -1 : 0;
            for (int i = 0; i < ids.Count() && lost < 0; ++i) {
                const KTools::FemModel::Node* was = uncracked.nodes.Lookup(ids[i]);
                const KTools::FemModel::Node* is = cracked.nodes.Lookup(ids[i]);
                if (was != nullptr && (is == nullptr || (is->position - was->position).Length() > place)) lost = ids[i];
            }
            if (lost < 0) continue;
            KTools::String what = known ? KTools::String::Format("its node %d is not in the cracked model at its place", lost)
                                        : KTools::String("it names nodes the model does not know");
            lines.Append(label + ": temperature block \"" + (*block)[0] + "\" is kept as text and " + what + waysOn);
        }
    }
    // Bulk-data temperature cards kept as text name elements by id: each must stay as it was.
    for (const TextTemperatureCard& card : TextTemperatureCards(uncracked)) {
        int lost = card.known ? -1 : 0;
        for (int i = 0; i < card.elems.Count() && lost < 0; ++i)
            if (!ElementStays(uncracked, cracked, card.elems[i], place)) lost = card.elems[i];
        if (lost < 0) continue;
        const KTools::String what =
            card.known ? "its " + ElementWord(uncracked, lost) + " is not in the cracked model as it was"
                       : KTools::String("the elements or points it names cannot be read from it");
        lines.Append("bulk data: temperature card \"" + card.first + "\" is kept as text and " + what +
                     "; ways on: keep its elements' nodes with a retained-nodes file, give the temperatures by TEMP "
                     "and TEMPD, or move the flaw box off its elements");
    }
    return lines;
}

void PointKeptBox(const FlawGeometry& flaw, KTools::Vec3D& lo, KTools::Vec3D& hi)
{
    FlawClearBox(flaw, lo, hi);
    if (flaw.vertices.Count() == 0) return;
    const double reach = (hi - lo).Length();
    lo = lo - KTools::Vec3D(reach, reach, reach);
    hi = hi + KTools::Vec3D(reach, reach, reach);
}

int LoadsStanding(int modelType)
{
    if (modelType == kModelAbaqus) return KTools::LoadBalance::kLoadsStandAbaqus;
    if (modelType == kModelAnsys) return KTools::LoadBalance::kLoadsStandAnsys;
    return KTools::LoadBalance::kLoadsOfTheStepAlone;
}

void CheckLoadBalance(KTools::FemModel& uncracked, KTools::FemModel& cracked, KELCoreStatusHandler* status,
                      double releasedArea, const KTools::Dict<int, double>* rounding, double roundingVolume,
                      int standing, const FlawBox* flawBox)
{
    using KTools::LoadBalance;
    WrapperSupport::TimerScope timer("Check the load balance", 4);
    // One point for both models: the cracked model's centroid moves with the crack's void. It
    // takes every element's volume, so it is measured only where a load has a moment about it.
    const bool moments = LoadBalance::TakesMoments(uncracked) || LoadBalance::TakesMoments(cracked);
    const KTools::Vec3D centre = moments ? LoadBalance::Centroid(uncracked) : KTools::Vec3D();
    const LoadBalance::Balance before = LoadBalance::Compute(uncracked, centre, nullptr, standing);
    const LoadBalance::Balance after = LoadBalance::Compute(cracked, centre, nullptr, standing);
    KTools::Logger& log = KTools::Logger::Instance();
    const double size = LoadBalance::ModelSize(uncracked);
    auto note = [&](const KTools::String& line) {
        log.Info("%s", line.CStr());
        if (status != nullptr) status->Note(line);
    };
    for (const KTools::String& line : LoadBalance::StepLines(before, after, size)) note(line);
    KTools::List<KTools::String> refaceted;
    KTools::List<LoadBalance::Finding> findings = LoadBalance::Compare(before, after, size, releasedArea, &refaceted, rounding, roundingVolume);
    for (const KTools::String& line : refaceted) note(line);
    for (const LoadBalance::Finding& f : LoadBalance::CompareTemperatures(uncracked, cracked)) findings.Append(f);
    KTools::List<KTools::String> lines = TextTemperatureLosses(uncracked, cracked);
    if (findings.Count() == 0 && lines.Count() == 0) return;
    const bool warnOnly = LoadBalanceWarnOnly();
    // One line per load, with its cause and the ways on.
    for (const KTools::String& line : LoadBalanceErrorLines(findings, flawBox)) lines.Append(line);
    for (const KTools::String& line : lines) {
        if (!warnOnly) {
            log.Error("%s", line.CStr());
            continue;
        }
        log.Warning("%s", line.CStr());
        if (status != nullptr) status->Note(KTools::String("WARNING: ") + line);
    }
    if (warnOnly) return;
    KTools::String message = lines[0];
    if (lines.Count() > 1) message += KTools::String::Format(" (and %d more loads, each in the log)", lines.Count() - 1);
    throw ExceptionBase(kLoadBalance, message);
}

namespace {

// The crack-face and front nodes of a model, by the set names the readers know them by.
void AddCrackNodes(const KTools::FemModel& model, KTools::Set<int>& crackNodes)
{
    for (const char* name : {ModelValueNames::kAllMainSideNodes, ModelValueNames::kAllMateSideNodes, ModelValueNames::kAllFrontNodes}) {
        for (const KTools::String& spelt : {KTools::String(name), KTools::String(name).ToUpper()}) {
            const KTools::FemModel::IdSet* set = model.FindNodeSet(spelt);
            if (set == nullptr) continue;
            KTools::List<int> ids;
            set->GetNodeIds(ids, true);
            for (const int id : ids) crackNodes.Insert(id);
        }
    }
}

}  // namespace

WrittenLoads LoadsAsWritten(KTools::FemModel& written, int standing)
{
    using KTools::LoadBalance;
    WrapperSupport::TimerScope timer("Check the loads of the deck as written", 4);
    WrittenLoads loads;
    AddCrackNodes(written, loads.crackNodes);
    // A model without a load that has a moment has none about any point.
    loads.takesMoments = LoadBalance::TakesMoments(written);
    if (loads.takesMoments) loads.centre = LoadBalance::Centroid(written);
    loads.standing = standing;
    loads.balance = LoadBalance::Compute(written, loads.centre, &loads.crackNodes, standing);
    loads.size = LoadBalance::ModelSize(written);
    loads.temperatures = LoadBalance::GivesTemperatures(written);
    return loads;
}

void CheckDeckAsWritten(const WrittenLoads& written, KTools::FemModel* writtenModel, KTools::FemModel& deck,
                        const KTools::String& file)
{
    using KTools::LoadBalance;
    WrapperSupport::TimerScope timer("Check the loads of the deck as written", 4);
    KEL_ASSERT(writtenModel != nullptr || !written.temperatures);
    KTools::Set<int> crackNodes = written.crackNodes;
    AddCrackNodes(deck, crackNodes);
    const KTools::Vec3D centre =
        written.takesMoments || !LoadBalance::TakesMoments(deck) ? written.centre : LoadBalance::Centroid(deck);
    const LoadBalance::Balance& before = written.balance;
    const LoadBalance::Balance after = LoadBalance::Compute(deck, centre, &crackNodes, written.standing);
    const double size = written.size;
    KTools::Logger& log = KTools::Logger::Instance();
    const KTools::String label = file + " as written: ";
    for (const KTools::String& line : LoadBalance::StepLines(before, after, size)) log.Info("%s", (label + line).CStr());
    KTools::List<LoadBalance::Finding> findings = LoadBalance::CompareSums(before, after, size);
    // Every node's temperature in every load step as the deck gives it read back, the deck's
    // defaults and the temperatures that stand from earlier steps included: a writer that
    // deletes or leaves out a temperature changes no resultant.
    if (written.temperatures)
        for (const LoadBalance::Finding& f : LoadBalance::CompareTemperatures(*writtenModel, deck)) findings.Append(f);
    if (findings.Count() == 0) return;
    const bool warnOnly = LoadBalanceWarnOnly();
    KTools::List<KTools::String> lines;
    for (const LoadBalance::Finding& f : findings) {
        lines.Append(label + f.Message() + "; the deck would be solved with other loads than the model's; " +
                     GoOnWords(warnOnly));
        if (warnOnly) log.Warning("%s", lines[lines.Count() - 1].CStr());
        else log.Error("%s", lines[lines.Count() - 1].CStr());
    }
    if (warnOnly) return;
    KTools::String message = lines[0];
    if (lines.Count() > 1) message += KTools::String::Format(" (and %d more, each in the log)", lines.Count() - 1);
    throw ExceptionBase(kLoadBalance, message);
}

// The unit normal of the first crack face whose first three nodes span a triangle, (0, 0, 0)
// when none does. The test is relative to the two edge lengths, so that neither the face's size
// nor where it lies (a coordinate sum below zero) lets a degenerate face through.
KTools::Vec3D CrackPlaneNormal(const KTools::FemModel& model)
{
    for (auto it = model.crackFaces.Begin(); it.Valid(); it.Next()) {
        const KTools::List<int>& ids = it.Value().nodeIds;
        if (ids.Count() < 3) continue;
        const KTools::FemModel::Node* p1 = model.nodes.Lookup(ids[0]);
        const KTools::FemModel::Node* p2 = model.nodes.Lookup(ids[1]);
        const KTools::FemModel::Node* p3 = model.nodes.Lookup(ids[2]);
        if (!p1 || !p2 || !p3) continue;
        const KTools::Vec3D a = p3->position - p2->position;
        const KTools::Vec3D b = p1->position - p2->position;
        const KTools::Vec3D n = a.Cross(b);
        const double length = n.Length();
        if (length > 1e-12 * a.Length() * b.Length()) return n * (1.0 / length);
    }
    return KTools::Vec3D(0.0, 0.0, 0.0);
}

namespace {

// What a curved face's area may move by when its surface is divided anew: a face whose shape
// bulges from its corner facet by the part d of its area (d = 1 - facet / shape) is off the
// smooth surface it stands for by about 0.6 d^2 of its area (a quadratic arc through the ends
// and middle of a circular one: 0.56 d^2 at every angle up to 70 degrees), so a division of the
// same surface into other faces of the kind moves by no more than A d^2 from each side. A flat
// face, with d = 0, allows nothing, and a lost face (all of its area) is far above it while d is
// small.
double RedivisionAllowance(const KTools::FemModelTools::FaceInfo& face, double shapeArea)
{
    if (face.numCorners < 3 || face.numNodes <= face.numCorners || shapeArea <= 0.0) return 0.0;
    const auto triangle = [&](int a, int b, int c) {
        return 0.5 * (face.coords[b] - face.coords[a]).Cross(face.coords[c] - face.coords[a]).Length();
    };
    // A four-cornered facet by both of its diagonals, which agree for a plane one.
    const double facet = face.numCorners == 3
                             ? triangle(0, 1, 2)
                             : 0.5 * (triangle(0, 1, 2) + triangle(0, 2, 3) + triangle(0, 1, 3) + triangle(1, 2, 3));
    const double d = 1.0 - facet / shapeArea;
    return shapeArea * d * d;
}

// The area of the faces of solid elements of the model's element surface `name`; -1 when the
// model has no such surface or it has no face to measure. rounding (when not null): by face
// key, what each face gains rounded; their sum (as sizes) goes to roundingSum. redivision (when
// not null): the sum of the faces' RedivisionAllowance.
double ElementSurfaceArea(KTools::FemModel& model, const KTools::String& name,
                          const KTools::Dict<int, double>* rounding = nullptr, double* roundingSum = nullptr,
                          double* redivision = nullptr)
{
    const int* id = model.surfaceNames.Lookup(name);
    const KTools::FemModel::Surface* surface = id != nullptr ? model.surfaces.Lookup(*id) : nullptr;
    if (surface == nullptr || surface->type != KTools::FemModel::Surface::kElementBased) return -1.0;
    KTools::FemModelTools tools(&model);
    KTools::Set<int> faces;
    double area = 0.0;
    bool measured = false;
    for (const int setId : surface->setIds) {
        const KTools::FemModel::IdSet* set = model.surfSets.Lookup(setId);
        if (set == nullptr) continue;
        KTools::List<int> keys;
        set->GetIds(keys, true);
        for (const int key : keys) {
            if (!faces.Insert(key)) continue;
            const KTools::FemModelTools::FaceInfo face = tools.GetFacePoints(key);
            if (face.surfClass == nullptr || face.coords.Count() < face.numNodes) continue;
            const double shapeArea = face.surfClass->Area(face.coords.begin());
            area += shapeArea;
            measured = true;
            if (redivision != nullptr) *redivision += RedivisionAllowance(face, shapeArea);
            const double* gain = rounding != nullptr ? rounding->Lookup(key) : nullptr;
            if (gain != nullptr && roundingSum != nullptr) *roundingSum += std::abs(*gain);
        }
    }
    return measured ? area : -1.0;
}

KTools::String AreaNumber(double v)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, v, std::chars_format::general, 7);
    return KTools::String(std::string(buffer, result.ptr).c_str());
}

}  // namespace

KTools::List<KTools::String> ConstraintSurfaceAreaChanges(KTools::FemModel& uncracked, KTools::FemModel& cracked,
                                                          const KTools::Dict<int, double>* rounding)
{
    // What names each surface, in the model's words, in a fixed order: ties, contact pairs,
    // couplings, each by name.
    std::vector<std::pair<KTools::String, KTools::String>> named;   // (who, surface)
    std::vector<KTools::String> ties, pairs;
    for (auto it = uncracked.ties.Begin(); it.Valid(); it.Next()) ties.push_back(it.Key());
    for (auto it = uncracked.contactPairs.Begin(); it.Valid(); it.Next()) pairs.push_back(it.Key());
    const auto byText = [](const KTools::String& a, const KTools::String& b) {
        return std::strcmp(a.CStr(), b.CStr()) < 0;
    };
    std::sort(ties.begin(), ties.end(), byText);
    std::sort(pairs.begin(), pairs.end(), byText);
    for (const KTools::String& name : ties) {
        const KTools::FemModel::Tie& tie = *uncracked.ties.Lookup(name);
        for (const KTools::String& s : tie.mainSurfaces) named.emplace_back("tie " + tie.name + " (main side)", s);
        for (const KTools::String& s : tie.mateSurfaces) named.emplace_back("tie " + tie.name + " (secondary side)", s);
    }
    for (const KTools::String& name : pairs) {
        // A contact pair has no name of its own in every deck: it goes by its surfaces, in the
        // order of a deck's pair line (the secondary first).
        const KTools::FemModel::ContactPair& pair = *uncracked.contactPairs.Lookup(name);
        KTools::String sides;
        for (int k = 0; k < pair.mateSurfaces.Count() && k < pair.mainSurfaces.Count(); ++k)
            sides += (k > 0 ? "; " : "") + pair.mateSurfaces[k] + ", " + pair.mainSurfaces[k];
        for (const KTools::String& s : pair.mainSurfaces)
            named.emplace_back("contact pair " + sides + " (main side)", s);
        for (const KTools::String& s : pair.mateSurfaces)
            named.emplace_back("contact pair " + sides + " (secondary side)", s);
    }
    std::vector<int> couplings;
    for (auto it = uncracked.couplings.Begin(); it.Valid(); it.Next()) couplings.push_back(it.Key());
    std::sort(couplings.begin(), couplings.end());
    for (const int id : couplings) {
        const KTools::FemModel::Coupling& coupling = *uncracked.couplings.Lookup(id);
        if (!coupling.surface.IsEmpty()) named.emplace_back("coupling " + coupling.name, coupling.surface);
    }
    // A pre-tension section cuts its bolt across the surface: the part of the cut it lost is
    // bolt no longer loaded.
    std::vector<int> sections;
    for (auto it = uncracked.preTensionSections.Begin(); it.Valid(); it.Next()) sections.push_back(it.Key());
    std::sort(sections.begin(), sections.end());
    for (const int id : sections) {
        const KTools::FemModel::PreTensionSection& section = *uncracked.preTensionSections.Lookup(id);
        if (!section.surface.IsEmpty())
            named.emplace_back("pre-tension section on node " + section.node, section.surface);
    }
    const bool warnOnly = LoadBalanceWarnOnly();
    KTools::List<KTools::String> lines;
    // Each surface once, in the order first named, with everything that names it.
    std::vector<KTools::String> surfaces;
    KTools::Dict<KTools::String, KTools::String> namers;
    for (const auto& [who, surface] : named) {
        if (KTools::String* held = namers.Lookup(surface)) {
            *held += ", " + who;
            continue;
        }
        namers.Insert(surface, who);
        surfaces.push_back(surface);
    }
    for (const KTools::String& surface : surfaces) {
        double rounded = 0.0;
        double redivided = 0.0;
        const double before = ElementSurfaceArea(uncracked, surface, rounding, &rounded, &redivided);
        if (before <= 0.0) continue;
        const double after = std::max(ElementSurfaceArea(cracked, surface, nullptr, nullptr, &redivided), 0.0);
        const double change = after - before;
        if (std::abs(change) <= 1e-4 * before + rounded + redivided) continue;
        KTools::String line = *namers.Lookup(surface) + ": surface " + surface + " covers " + AreaNumber(after) +
                              " in the cracked model against " + AreaNumber(before) +
                              " in the uncracked one (" + (change > 0.0 ? "+" : "") + AreaNumber(change) + ", " +
                              (change > 0.0 ? "+" : "") + AreaNumber(100.0 * change / before) + " %)";
        if (rounded > 0.0) line += ", more than rounding its faces read linear allows (" + AreaNumber(rounded) + ")";
        if (redivided > 0.0)
            line += ", more than dividing its curved faces anew allows (" + AreaNumber(redivided) + ")";
        line += change < 0.0 ? ": the remesh divided its faces anew across its border, and part of it is lost"
                             : ": the remesh divided its faces anew across its border, and it reaches past it";
        line += (warnOnly ? "; " : "; ways on: keep its border's nodes with a retained-nodes file, move the flaw box "
                                   "off its border, or ") +
                GoOnWords(warnOnly);
        lines.Append(line);
    }
    return lines;
}

void CheckConstraintSurfaceAreas(KTools::FemModel& uncracked, KTools::FemModel& cracked,
                                 const KTools::Dict<int, double>* rounding)
{
    const KTools::List<KTools::String> lines = ConstraintSurfaceAreaChanges(uncracked, cracked, rounding);
    if (lines.Count() == 0) return;
    const bool warnOnly = LoadBalanceWarnOnly();
    KTools::Logger& log = KTools::Logger::Instance();
    for (const KTools::String& line : lines) {
        if (warnOnly) log.Warning("%s", line.CStr());
        else log.Error("%s", line.CStr());
    }
    if (warnOnly) return;
    KTools::String message = lines[0];
    if (lines.Count() > 1) message += KTools::String::Format(" (and %d more surfaces, each in the log)", lines.Count() - 1);
    throw ExceptionBase(kLoadBalance, message);
}

void KELCore::MapBoundaryConditions(bool /*symmetryCrack*/)
{
    if (!origModel || !origModelQueries || !model) return;
    WrapperSupport::TimerScope timer("Map boundary conditions", 4);
    // No crack face lay on the old model's surface, so none takes a condition of that surface,
    // whether the flaw lies on a symmetry plane (its supports) or not (a pressure on a face just
    // above the crack would push it open). The front nodes keep what they take: they belong to
    // both faces and, on a symmetry plane, to the plane.
    KTools::Dict<int, int> crackFaceNodes;
    model->BuildCrackFaceTable();
    for (auto it = model->crackFaces.Begin(); it.Valid(); it.Next())
        for (const int id : it.Value().nodeIds) crackFaceNodes.Insert(id, 0);
    const KTools::Vec3D normal = CrackPlaneNormal(*model);
    KTools::List<int> ids;
    for (auto it = model->nodeSets.Begin(); it.Valid(); it.Next()) {
        const char* prefix = KTools::FemModel::kFrontNodesPrefix;
        if (std::strncmp(it.Value().name.CStr(), prefix, std::strlen(prefix)) != 0) continue;
        it.Value().GetIds(ids, true);
        for (const int id : ids) crackFaceNodes.Remove(id);
    }
    if (model->FindNodeSetById(0) == nullptr && model->FindNodeSet(KTools::FemModel::kAllNodesSetName) == nullptr)
        model->GetOrAddNodeSet(KTools::FemModel::kAllNodesSetName);
    KTools::MapBc mapper(origModel.get(), model.get());
    if (flawGeometry) {
        KTools::Vec3D lo, hi;
        FlawClearBox(*flawGeometry, lo, hi);
        mapper.SetFlawBox(lo, hi);
        // The point nodes the remesh kept (as the insertion chose them on the uncracked model).
        PointKeptBox(*flawGeometry, lo, hi);
        KTools::Set<int> kept;
        for (const int id : PointConditionNodes(*origModel, lo, hi)) kept.Insert(id);
        mapper.SetKeptPoints(kept);
    }
    mapper.MapNodeSetBcs();
    mapper.MapSurfaceBcs(crackFaceNodes, normal);
    mapper.MapNodalValueBcs();
    mapper.MapSetsByPlace(crackFaceNodes);
    ReportPointRefusals(mapper.pointRefusals);
}

void ReportPointRefusals(const KTools::List<KTools::MapBc::PointRefusal>& refusals)
{
    if (refusals.Count() == 0) return;
    const bool warnOnly = LoadBalanceWarnOnly();
    KTools::Logger& log = KTools::Logger::Instance();
    for (const KTools::MapBc::PointRefusal& r : refusals) {
        if (warnOnly) log.Warning("%s", r.Describe(true).CStr());
        else log.Error("%s", r.Describe(false).CStr());
    }
    if (!warnOnly) throw ExceptionBase(kLoadBalance, refusals[0].Describe(false));
}

}  // namespace KCore
