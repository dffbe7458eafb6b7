/*
 * Combines the results of selected load steps and converts the selection to and from text. Text
 * lines become items, and the first lookup turns the items into pairs of results step and item
 * number through a load-step map. The sums and the average then walk these pairs, fetch the row of
 * each results step and weight it with the item's multipliers. The pairs are cached: copying,
 * assigning, adding a step or reading empties them, but a direct change to the public items does
 * not, so BuildStepIndex must be called after one.
 */
#include "records/base/load_step_list.hpp"

#include <limits>
#include <ostream>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/load_step_map.hpp"
#include "records/base/model_type.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::List;
using KTools::String;

constexpr int kShortValues = 5;  // load step, selector, load, temperature multiplier, offset
constexpr int kLongValues = 10;  // ... code, mesh file, temperature file, external step, sub-step

// Marks a results step without a value in the per-step result lists.
constexpr double kNoValue = std::numeric_limits<double>::max();

const char* const kSelectorWords[] = {"NONE", "FINAL", "ALL", "MAX"};  // -1 .. -4

// Needs five tokens from `index` on, or ten for the long form; the callers check the count. Tokens
// are converted in order, so an exception from a later one leaves the item partly filled.
void FillItem(LoadStepList::LoadStepItem& item, const List<String>& tokens, int index, bool longForm)
{
    // Starting from a fresh item clears values of an earlier read that the text does not carry,
    // such as the external files before a short form.
    item = LoadStepList::LoadStepItem();
    item.load_step = SectionText::ParseInt(tokens[index]);
    item.sub_step = LoadStepList::SubStepFromText(tokens[index + 1]);
    item.load_mult = SectionText::ParseReal(tokens[index + 2]);
    item.temp_mult = SectionText::ParseReal(tokens[index + 3]);
    item.temp_offset = SectionText::ParseReal(tokens[index + 4]);
    if (!longForm) return;
    item.ext_code = LoadStepList::CodeFromName(tokens[index + 5]);
    item.ext_mesh_file = tokens[index + 6];
    item.ext_temp_file = tokens[index + 7];
    item.ext_load_step = SectionText::ParseInt(tokens[index + 8]);
    item.ext_sub_step = SectionText::ParseInt(tokens[index + 9]);
}

// The fields of a line written by the older writer, which put nothing but two blanks in a row
// where the temperature file name was empty: split at single blanks after the indentation, that
// is ten values from `index` on with only the temperature file empty. Empty when the line is not
// of that form.
List<String> OlderLongFormFields(const String& line, int index)
{
    // Indentation would otherwise yield empty leading fields and shift all positions.
    const char* text = line.CStr();
    while (*text == ' ' || *text == '\t') ++text;
    const List<String> fields = SectionText::SplitQuotedFields(String(text));
    // An item after a keyword has index 1, so its line needs eleven fields; a line of its own
    // needs ten.
    if (fields.Count() != index + kLongValues) return {};
    for (int i = 0; i < fields.Count(); ++i) {
        // The field at index + 7 must be empty and the others must not. "2 FINAL 1 1 0 ANSYS a.cdb
        // 3 -1" fits: the two blanks after a.cdb enclose an empty field 7.
        if (fields[i].IsEmpty() != (i == index + 7)) return {};
    }
    return fields;
}

KTools::Vec3D Scaled(const KTools::Vec3D& v, double s) { return KTools::Vec3D(v.x * s, v.y * s, v.z * s); }

// x = 0 gives a and x = 1 gives b; from 2 to 6, x = 0.25 gives 2 + 0.25 * 4 = 3. The factor is not
// limited to that range here.
KTools::Vec4D Interpolated(const KTools::Vec4D& a, const KTools::Vec4D& b, double x)
{
    return {a.x + x * (b.x - a.x), a.y + x * (b.y - a.y), a.z + x * (b.z - a.z), a.w + x * (b.w - a.w)};
}

// Row j of a list, or null when the list does not reach it.
template <class T>
const T* RowOf(const List<T>* rows, int j)
{
    // The pointer refers into the list itself, so it holds only while the list is unchanged.
    if (rows == nullptr || j < 0 || j >= rows->Count()) return nullptr;
    return &(*rows)[j];
}

}  // namespace

// --- Items -----------------------------------------------------------------------------------

LoadStepList::LoadStepItem::LoadStepItem(int loadStep, int subStep, double loadMult, double tempMult,
                                         double tempOffset)
    : load_step(loadStep), sub_step(subStep), load_mult(loadMult), temp_mult(tempMult), temp_offset(tempOffset)
{
}

String LoadStepList::LoadStepItem::ToString() const
{
    // %g keeps six significant digits, so 1234567 is written as 1.23457e+06.
    String text = String::Format("%d %s %g %g %g", load_step, SubStepText(sub_step).CStr(), load_mult, temp_mult,
                                 temp_offset);
    // The mesh file alone selects the long form; without it the other external fields are not
    // written.
    if (ext_mesh_file.IsEmpty()) return text;
    // An empty or blank-holding name is quoted, so that the line keeps its ten values.
    text += " ";
    text += CodeName(ext_code);
    text += " ";
    text += SectionText::QuoteName(ext_mesh_file, true);
    text += " ";
    text += SectionText::QuoteName(ext_temp_file, true);
    text += String::Format(" %d %d", ext_load_step, ext_sub_step);
    return text;
}

void LoadStepList::LoadStepItem::FromTokens(const List<String>& tokens, int index)
{
    const int count = tokens.Count() - index;
    // Nine values mean that one of the long form is missing, and which one cannot be told. Six to
    // eight are read as the short form with the surplus ignored, and values after the tenth are
    // ignored too. An index past the end gives a negative count and is refused here.
    if (index < 0 || count < kShortValues || count == kLongValues - 1) throw FormatError();
    FillItem(*this, tokens, index, count >= kLongValues);
}

void LoadStepList::LoadStepItem::Read(KTools::FileIterator& it, int index)
try {
    // Every item line is written with its line end: one that the end of the input cut off may
    // have lost values (a long item cut to its first five reads as a short one) or digits.
    if (it.LineEndMissing()) throw KTools::FileIterator::NumValuesExc(it);
    const List<String> tokens = SectionText::SplitQuoted(it.Line());
    const int count = tokens.Count() - index;
    if (index < 0 || count < kShortValues) throw FormatError();
    // Nine tokens are either the older form with an empty temperature file or a line that lost a
    // value; only a second split that keeps empty fields can tell them apart.
    if (count == kLongValues - 1) {
        const List<String> fields = OlderLongFormFields(it.Line(), index);
        if (fields.Count() == 0) throw KTools::FileIterator::NumValuesExc(it);
        FillItem(*this, fields, index, true);
        return;
    }
    FillItem(*this, tokens, index, count >= kLongValues);
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// --- The list --------------------------------------------------------------------------------

LoadStepList::LoadStepList(const LoadStepList& other) : items(other.items) {}

LoadStepList::LoadStepList(const LoadStepItem& item) { items.Append(item); }

void LoadStepList::AddStep(int loadStep, int subStep, double loadMult, double tempMult, double tempOffset,
                           int useMax)
{
    LoadStepItem item(loadStep, subStep, loadMult, tempMult, tempOffset);
    item.use_max = useMax;
    items.Append(item);
    // The pairs were built from the items before this one; emptied, they are rebuilt with it on
    // the next lookup.
    step_index.Clear();
}

LoadStepList& LoadStepList::operator=(const LoadStepList& other)
{
    // Assigning a list to itself keeps the index, since the items do not change.
    if (this != &other) {
        items = other.items;
        step_index.Clear();
    }
    return *this;
}

String LoadStepList::SubStepText(int selector)
{
    // The selectors run downwards from -1, so NONE - selector is the position in the word table:
    // ALL, -3, gives -1 + 3 = 2. Other numbers are written as digits.
    if (selector <= NONE && selector >= MAX) return kSelectorWords[NONE - selector];
    return String::Format("%d", selector);
}

int LoadStepList::SubStepFromText(const String& text)
{
    // The inverse of SubStepText: position 1, "FINAL", gives -1 - 1 = -2. The words must match
    // exactly; other text goes to the number parser.
    for (int i = 0; i < 4; ++i)
        if (text == kSelectorWords[i]) return NONE - i;
    return SectionText::ParseInt(text);
}

String LoadStepList::CodeName(int code)
{
    const String name = ModelTypeName(code);
    // A code without a name still fills its place in the long form, which is read by position.
    return name.IsEmpty() ? String("UNKNOWN") : name;
}

int LoadStepList::CodeFromName(const String& text) { return ModelTypeFromName(text); }

List<String> LoadStepList::ToLines() const
{
    List<String> lines;
    if (items.Count() == 0) {
        lines.Append("NO_LOAD_STEPS:");
    } else if (items.Count() == 1) {
        // A single item shares the line with its keyword, so the readers take it from token 1;
        // items under NUM_STEPS have lines of their own and start at token 0.
        lines.Append(String("ONE_STEP: ") + items[0].ToString());
    } else {
        lines.Append(String::Format("NUM_STEPS: %d", items.Count()));
        for (const LoadStepItem& item : items) lines.Append(item.ToString());
    }
    return lines;
}

void LoadStepList::Write(std::ostream& out, const String& prefix) const
{
    // The numbers are already text when they reach the stream, so its precision does not affect
    // them.
    const SectionText::StreamScope scope(out, out.precision());
    for (const String& line : ToLines()) out << prefix.CStr() << line.CStr() << '\n';
}

void LoadStepList::FromLines(int& position, const List<String>& lines)
{
    items.Clear();
    step_index.Clear();
    // With six lines, -2 becomes 4, the last line but one; a value still negative after this is
    // refused.
    if (position < 0) position += lines.Count();
    if (position < 0 || position >= lines.Count()) throw FormatError();

    const List<String> first = SectionText::SplitQuotedFields(lines[position]);
    if (first.Count() == 0) throw FormatError();
    if (first[0] == "NO_LOAD_STEPS:") return;
    if (first[0] == "ONE_STEP:") {
        items.AppendDefault();
        // Index -1 is the last item, the one just appended. It is filled in place, so it stays in
        // the list if the tokens are refused.
        items[-1].FromTokens(first, 1);
    } else if (first[0] == "NUM_STEPS:") {
        if (first.Count() < 2) throw FormatError();
        const int count = SectionText::ParseInt(first[1]);
        for (int n = 0; n < count; ++n) {
            if (position + 1 >= lines.Count()) throw FormatError();
            // Moved before the line is used, so that position ends on the last line read:
            // NUM_STEPS: 2 at position 3 returns 5.
            ++position;
            LoadStepItem item;
            item.FromTokens(SectionText::SplitQuotedFields(lines[position]), 0);
            items.Append(item);
        }
    } else {
        throw FormatError();
    }
    ResetTemperatures();
}

// The old items go first, so a failed read does not restore them; items completed before the
// failure stay in the list.
void LoadStepList::Read(KTools::FileIterator& it)
try {
    items.Clear();
    step_index.Clear();
    it.NextLine();
    const String key = it[0];
    if (key == "NO_LOAD_STEPS:") return;
    if (key == "ONE_STEP:") {
        LoadStepItem item;
        item.Read(it, 1);
        items.Append(item);
    } else if (key == "NUM_STEPS:") {
        if (it.NumValues() < 2) throw FormatError();
        const int count = SectionText::ParseInt(it[1]);
        for (int n = 0; n < count; ++n) {
            it.NextLine();
            LoadStepItem item;
            // The item is appended only after it was read in full, so a failing line adds nothing.
            item.Read(it, 0);
            items.Append(item);
        }
    } else {
        throw FormatError();
    }
    ResetTemperatures();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// Runs after both list readers only. Multipliers and offsets set through AddStep or on an item
// directly are kept and do count in AverageTemperature.
void LoadStepList::ResetTemperatures()
{
    for (LoadStepItem& item : items) {
        if (item.temp_mult != 1.0 || item.temp_offset != 0.0) {
            item.temp_mult = 1.0;
            item.temp_offset = 0.0;
            KTools::Logger::Instance().Warning("%s",
                                               KTools::Translate("Temperature multiplier and offset reset to 1.0 and 0.0"));
        }
    }
}

// --- Lookups ---------------------------------------------------------------------------------

void LoadStepList::BuildStepIndex(const LoadStepMap& map)
{
    step_index.Clear();
    for (int i = 0; i < items.Count(); ++i) {
        const LoadStepItem& item = items[i];
        if (item.sub_step == NONE || item.sub_step == FINAL) {
            step_index.Append({map.GetStepIndex(item.load_step), i});
        } else if (item.sub_step == ALL) {
            // This start is an empty range: if the map leaves it as it is, the loop below adds
            // nothing.
            int first = 0, last = -1;
            map.GetIndexRange(item.load_step, first, last);
            for (int j = first; j <= last; ++j) step_index.Append({j, i});
        } else {
            // Sub-step numbers and MAX both go to the map as they are.
            step_index.Append({map.GetStepIndex(item.load_step, item.sub_step), i});
        }
    }
}

void LoadStepList::EnsureStepIndex(const LoadStepMap* map)
{
    // An index already filled is used whatever map is passed, so one list must not be moved
    // between maps without a rebuild. An empty list needs no map at all.
    if (step_index.Count() != 0 || items.Count() == 0) return;
    KEL_ASSERT(map != nullptr);
    BuildStepIndex(*map);
}

KTools::Vec3D LoadStepList::SumSifs(const FrontPointView& view)
{
    EnsureStepIndex(view.loadStepMap);
    KTools::Vec3D sum;
    for (const KTools::UPair<int>& entry : step_index) {
        // A results step outside the point's list, negative ones included, adds nothing.
        const KTools::Vec3D* k = RowOf(view.sifs, entry.first);
        if (k != nullptr) sum += Scaled(*k, items[entry.second].load_mult);
    }
    return sum;
}

KTools::Vec3D LoadStepList::SumSifsAt(double x, const FrontPointViewPair& pair)
{
    // The first view's map serves both states, so a pair's results step is used as the row number
    // in the second view as well.
    EnsureStepIndex(pair.first.loadStepMap);
    KTools::Vec3D sum;
    for (const KTools::UPair<int>& entry : step_index) {
        const KTools::Vec3D* a = RowOf(pair.first.sifs, entry.first);
        KTools::Vec3D v;
        if (!pair.interpolate) {
            if (a == nullptr) continue;
            v = *a;
        } else {
            const KTools::Vec3D* b = RowOf(pair.second.sifs, entry.first);
            // When interpolating, a row missing in one state is replaced by a default vector and
            // the entry still counts, unlike in the table sums, which skip it.
            const KTools::Vec3D va = a != nullptr ? *a : KTools::Vec3D();
            const KTools::Vec3D vb = b != nullptr ? *b : KTools::Vec3D();
            // The mark for a missing value must not be blended: halfway between it and 10 lies a
            // huge number that no longer equals the mark. One marked end therefore marks the whole
            // result.
            if (va.x != kNoValue && vb.x != kNoValue) {
                v = KTools::Vec3D(va.x + x * (vb.x - va.x), va.y + x * (vb.y - va.y), va.z + x * (vb.z - va.z));
            } else {
                v = KTools::Vec3D(kNoValue, kNoValue, kNoValue);
            }
        }
        sum += Scaled(v, items[entry.second].load_mult);
    }
    return sum;
}

namespace {

// The member pointer selects which work table is read, so both public table sums share this loop.
// When interpolating, an entry counts only if both views have the row.
KTools::Vec4D SumTableAt(const List<KTools::UPair<int>>& index, const List<LoadStepList::LoadStepItem>& items,
                         double x, const FrontPointViewPair& pair, List<KTools::Vec4D> FrontPointView::*table)
{
    KTools::Vec4D sum;
    for (const KTools::UPair<int>& entry : index) {
        const KTools::Vec4D* a = RowOf(&(pair.first.*table), entry.first);
        if (a == nullptr) continue;
        KTools::Vec4D v = *a;
        if (pair.interpolate) {
            const KTools::Vec4D* b = RowOf(&(pair.second.*table), entry.first);
            if (b == nullptr) continue;
            v = Interpolated(*a, *b, x);
        }
        // The multiplier is applied after the interpolation, and the same one scales all four
        // components.
        const double m = items[entry.second].load_mult;
        sum.x += m * v.x;
        sum.y += m * v.y;
        sum.z += m * v.z;
        sum.w += m * v.w;
    }
    return sum;
}

}  // namespace

KTools::Vec4D LoadStepList::SumFirstTableAt(double x, const FrontPointViewPair& pair)
{
    EnsureStepIndex(pair.first.loadStepMap);
    return SumTableAt(step_index, items, x, pair, &FrontPointView::firstTable);
}

KTools::Vec4D LoadStepList::SumSecondTableAt(double x, const FrontPointViewPair& pair)
{
    EnsureStepIndex(pair.first.loadStepMap);
    return SumTableAt(step_index, items, x, pair, &FrontPointView::secondTable);
}

KTools::Vec4D LoadStepList::ViewExtraAt(double x, const FrontPointViewPair& pair)
{
    const double* a = pair.first.extra;
    const KTools::Vec4D first{a[0], a[1], a[2], a[3]};
    if (!pair.interpolate) return first;
    const double* b = pair.second.extra;
    return Interpolated(first, KTools::Vec4D{b[0], b[1], b[2], b[3]}, x);
}

double LoadStepList::AverageTemperature(const List<double>& temps, const LoadStepMap& map)
{
    EnsureStepIndex(&map);
    double sum = 0.0;
    int n = 0;
    for (const KTools::UPair<int>& entry : step_index) {
        const double* t = RowOf(&temps, entry.first);
        // Entries without a temperature are left out of the divisor too: 20, no value and 30
        // average to 25 with neutral multipliers, not to 50 / 3.
        if (t == nullptr || *t == kNoTemperature) continue;
        const LoadStepItem& item = items[entry.second];
        // The load multiplier plays no part, so each counted entry has the same weight.
        sum += *t * item.temp_mult + item.temp_offset;
        ++n;
    }
    return n == 0 ? kNoTemperature : sum / n;
}

bool LoadStepList::operator==(const LoadStepList& other) const
{
    // Also keeps the index into the other list within its range below.
    if (items.Count() != other.items.Count()) return false;
    for (int i = 0; i < items.Count(); ++i) {
        const LoadStepItem& a = items[i];
        const LoadStepItem& b = other.items[i];
        if (a.load_step != b.load_step || a.sub_step != b.sub_step) return false;
        // Written as negated equality; a NaN multiplier makes a list unequal even to itself.
        if (!(a.load_mult == b.load_mult) || !(a.temp_mult == b.temp_mult) || !(a.temp_offset == b.temp_offset))
            return false;
        if (!(a.ext_mesh_file == b.ext_mesh_file) || !(a.ext_temp_file == b.ext_temp_file)) return false;
        if (a.ext_load_step != b.ext_load_step || a.ext_sub_step != b.ext_sub_step) return false;
    }
    return true;
}
