/*
 * Maps pairs of load step and substep to consecutive results step numbers and back. The source
 * data are one substep range and one flag word per load step, held in two lists that must grow and
 * shrink together. The lookup tables are derived from them: edits that change a range mark the map
 * dirty, and the next query rebuilds the tables. Labels and external traction data sit beside this
 * in tables keyed by the 1-based load step number. The same content can be written and read as an
 * indented section or as a list of strings, and both readers share the checks at the top.
 */
#include "records/base/load_step_map.hpp"

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <utility>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/file_read_error.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::List;
using KTools::String;
using KTools::UPair;

// A range read from a file may span at most this many substeps. Every substep of a range owns a
// results step, so a corrupt range such as (0, 2147483647) would otherwise make the first query
// build billions of index entries.
constexpr std::int64_t kMaxSubStepSpan = 100000;

// Whether (first, last) is a range the map can hold: (x, -1) has no results substeps; any
// other range runs upward and within kMaxSubStepSpan.
bool IsSoundRange(int first, int last)
{
    // The last value alone decides here, whatever the first one is; Rebuild gives such a load step
    // a single entry.
    if (last == -1) return true;
    // The difference is taken in 64 bits because two int limits can lie further apart than an int
    // can hold. (0, 99999) is the longest range from 0 that passes; (0, 100000) is refused.
    return first <= last && std::int64_t(last) - first < kMaxSubStepSpan;
}

// Keys of an int-keyed table in increasing order, so that the written lines do not depend on
// the table's bucket order and a written section re-writes identically after reading.
template <class V>
List<int> SortedKeys(const KTools::Dict<int, V>& table)
{
    List<int> keys;
    for (auto walk = table.Begin(); walk.Valid(); walk.Next()) keys.Append(walk.Key());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// Whether a label has a word for the section's label line; a label of blanks only would leave
// the line without its text, which no reader accepts.
bool HasWord(const String& label)
{
    // Blanks and tabs are the characters that do not count as a word; an empty label ends the loop
    // at once and has none.
    for (const char* c = label.CStr(); *c != '\0'; ++c)
        if (*c != ' ' && *c != '\t') return true;
    return false;
}

// Labels that a form cannot carry are not written: they read as no label, which GetLabel does
// not tell from an empty one. The section needs a word, the compact form any text.
int WrittenLabelCount(const KTools::Dict<int, String>& labels, bool needsWord)
{
    // This count is written ahead of the label lines, and the reader takes exactly that many
    // lines. The test here must therefore match the one by which Write and ToStrings skip labels.
    int count = 0;
    for (auto walk = labels.Begin(); walk.Valid(); walk.Next())
        if (needsWord ? HasWord(walk.Value()) : !walk.Value().IsEmpty()) ++count;
    return count;
}

String IntText(int value) { return String::Format("%d", value); }

// Fields from `from` on joined by single blanks.
String JoinFrom(const List<String>& fields, int from)
{
    // Puts a label back together after its line was split: the fields 3, hot, start joined from 1
    // give "hot start". A start behind the last field gives an empty text.
    String joined;
    for (int i = from; i < fields.Count(); ++i) {
        if (i > from) joined += ' ';
        joined += fields[i];
    }
    return joined;
}

List<String> LineTokens(KTools::FileIterator& it)
{
    // Copies the values out, so they remain usable after the iterator moves to another line.
    List<String> tokens;
    const int n = it.NumValues();
    for (int i = 0; i < n; ++i) tokens.Append(it[i]);
    return tokens;
}

// The count after a block key, which must be an integer.
int ReadCount(const List<String>& fields)
{
    // A negative count passes, and the loops that use it then run zero times, so it reads as an
    // empty block.
    if (fields.Count() < 2 || !SectionText::IsIntText(fields[1])) throw LoadStepMap::FormatError();
    return SectionText::ParseInt(fields[1]);
}

// Indexes the fields without looking at their number, so callers check the count first.
void RequireInts(const List<String>& fields, std::initializer_list<int> positions)
{
    for (int i : positions)
        if (!SectionText::IsIntText(fields[i])) throw LoadStepMap::FormatError();
}

// One external-traction line: key, model type, mesh file, stress file, external step and
// substep, then optionally modal and the second substep.
void ReadExtraFields(const List<String>& fields, KTools::Dict<int, LoadStepCFTInfo>& table)
{
    const int n = fields.Count();
    // The two optional fields come as a pair, so six fields are complete and seven are not. Fields
    // after the eighth are ignored.
    if (n < 6 || n == 7) throw LoadStepMap::FormatError();
    RequireInts(fields, {0, 1, 4, 5});
    LoadStepCFTInfo info;
    // The load step number is the table key, not part of the record read here; GetExtraSteps fills
    // it in when it hands out copies.
    info.loadStep = -1;
    info.modelType = SectionText::ParseInt(fields[1]);
    info.meshFile = fields[2];
    info.stressFile = fields[3];
    info.externalStep = SectionText::ParseInt(fields[4]);
    info.externalSubStep = SectionText::ParseInt(fields[5]);
    // On the shorter line modal and secondSubStep keep the defaults of LoadStepCFTInfo.
    if (n >= 8) {
        RequireInts(fields, {6, 7});
        // Any nonzero number counts as modal; writing it again gives 1.
        info.modal = SectionText::ParseInt(fields[6]) != 0;
        info.secondSubStep = SectionText::ParseInt(fields[7]);
    }
    table.Insert(SectionText::ParseInt(fields[0]), info);
}

// Writes the full eight fields even where the optional two have their defaults, so the line reads
// back without relying on those. The key comes from the caller, as the record's own loadStep may
// still be -1.
String ExtraLine(int key, const LoadStepCFTInfo& info)
{
    String line = IntText(key);
    line += ' ';
    line += IntText(info.modelType);
    line += ' ';
    // Quoting keeps a name with blanks, or an empty one, a single field; otherwise the numbers
    // behind it would move to other positions.
    line += SectionText::QuoteName(info.meshFile, true);
    line += ' ';
    line += SectionText::QuoteName(info.stressFile, true);
    line += String::Format(" %d %d %d %d", info.externalStep, info.externalSubStep, info.modal ? 1 : 0,
                           info.secondSubStep);
    return line;
}

}  // namespace

LoadStepMap::LoadStepMap(LoadStepMap&& other) noexcept
    : dirty_(other.dirty_),
      stepCount_(other.stepCount_),
      indexTable_(std::move(other.indexTable_)),
      stepList_(std::move(other.stepList_)),
      subRanges_(std::move(other.subRanges_)),
      stepFlags_(std::move(other.stepFlags_)),
      labels_(std::move(other.labels_)),
      extraSteps_(std::move(other.extraSteps_))
{
    // The tables have moved away, so the source must not go on reporting its old step count.
    // Marked dirty, it rebuilds from what it then holds at its next query.
    other.dirty_ = true;
    other.stepCount_ = 0;
}

LoadStepMap& LoadStepMap::operator=(LoadStepMap&& other) noexcept
{
    // A map assigned to itself is left as it is; going on would move its tables onto themselves.
    if (this != &other) {
        dirty_ = other.dirty_;
        stepCount_ = other.stepCount_;
        indexTable_ = std::move(other.indexTable_);
        stepList_ = std::move(other.stepList_);
        subRanges_ = std::move(other.subRanges_);
        stepFlags_ = std::move(other.stepFlags_);
        labels_ = std::move(other.labels_);
        extraSteps_ = std::move(other.extraSteps_);
        other.dirty_ = true;
        other.stepCount_ = 0;
    }
    return *this;
}

// Turns a load step number into a list position, or -1 if there is none. Numbers from 1 count from
// the front, zero and below from the end. With three load steps, 1 gives 0, 0 gives 2, -2 gives 0,
// and both 4 and -3 give -1.
int LoadStepMap::Position(int n) const
{
    const int count = subRanges_.Count();
    if (n >= 1) return n <= count ? n - 1 : -1;
    // Computed in 64 bits, because the smallest int minus 1 would overflow for an empty map.
    const std::int64_t fromEnd = std::int64_t(count) + n - 1;
    return fromEnd >= 0 ? static_cast<int>(fromEnd) : -1;
}

void LoadStepMap::Clear()
{
    // An empty map is marked dirty too; the next query then rebuilds to zero steps.
    dirty_ = true;
    stepCount_ = 0;
    indexTable_.Clear();
    stepList_.Clear();
    subRanges_.Clear();
    stepFlags_.Clear();
    labels_.Clear();
    extraSteps_.Clear();
}

// --- Building -------------------------------------------------------------------------------

void LoadStepMap::EnsureLoadSteps(int n)
{
    // Adds load steps up to number n and does nothing if they exist already. Range and flags are
    // appended together to keep the two lists aligned, and the filler flag marks a load step that
    // was created just to close the gap.
    while (subRanges_.Count() < n) {
        subRanges_.Append(UPair<int>{-1, -1});
        stepFlags_.Append(kFillerFlag);
        dirty_ = true;
    }
}

// Stores the label under the number as given, without Position and without requiring that the load
// step exists. Labels do not affect the step numbering, so the index stays valid.
void LoadStepMap::SetLabel(int n, const String& label) { labels_.Insert(n, label); }

// Creates missing load steps up to n first. The first substep sets both ends of the range; later
// ones can only raise the upper end, and the numbers between belong to the range as well. After 1
// and then 4 the range is (1, 4), so it owns four results steps, including 2 and 3.
void LoadStepMap::AddSubStep(int n, int sub)
{
    EnsureLoadSteps(n);
    const int pos = Position(n);
    // Reached for n of zero or below, which creates nothing and may point before the first load
    // step.
    if (pos < 0) return;
    UPair<int>& range = subRanges_[pos];
    const UPair<int> before = range;
    if (range.first == -1 && range.second == -1) {
        range = UPair<int>{sub, sub};
    } else if (sub > range.second) {
        range.second = sub;
    }
    // A substep already inside the range changes nothing, so the index is kept. This matters when
    // the same load step is reported many times.
    if (!(range == before)) dirty_ = true;
}

void LoadStepMap::MarkTraction(int n)
{
    const int pos = Position(n);
    KEL_ASSERT(pos >= 0);
    stepFlags_[pos] |= kTractionFlag;
    dirty_ = true;
}

void LoadStepMap::MarkEmpty(int n)
{
    // Takes numbers from 1 only and ignores others, in contrast to Position. The flag leaves the
    // index alone; it lets TakeOrAppendStep reuse the load step while it is the last one.
    if (n >= 1 && n <= NumLoadSteps()) stepFlags_[n - 1] |= kEmptyFlag;
}

// Gives the caller a last load step without substeps and returns its number. If the last one is
// marked empty it is reused, so a map of three whose third is empty returns 3; otherwise a new one
// is appended and 4 is returned.
int LoadStepMap::TakeOrAppendStep(int flags)
{
    if (NumLoadSteps() > 0 && (stepFlags_[-1] & kEmptyFlag) != 0) {
        subRanges_[-1] = UPair<int>{-1, -1};
        // Replacing the flags also removes the empty mark, so a second call appends and does not
        // take the same load step again.
        stepFlags_[-1] = flags;
    } else {
        subRanges_.Append(UPair<int>{-1, -1});
        stepFlags_.Append(flags);
    }
    dirty_ = true;
    return NumLoadSteps();
}

int LoadStepMap::AddTractionStep() { return TakeOrAppendStep(kTractionFlag); }

// Expects a number counted from 1, as it becomes the table key; callers pass the number of a new
// load step or a resolved position plus one.
void LoadStepMap::StoreExtra(int n, int modelType, const String& meshFile, const String& stressFile,
                             int externalStep, int externalSubStep, bool modal, int secondSubStep)
{
    LoadStepCFTInfo info;
    info.loadStep = n;
    info.externalStep = externalStep;
    info.externalSubStep = externalSubStep;
    info.modelType = modelType;
    info.meshFile = meshFile;
    info.stressFile = stressFile;
    info.modal = modal;
    info.secondSubStep = secondSubStep;
    extraSteps_.Insert(n, info);
}

int LoadStepMap::AddExtraStep(int modelType, const String& meshFile, const String& stressFile,
                              int externalStep, int externalSubStep, bool modal, int secondSubStep)
{
    // The load step has to be taken first, since its number is the key for the external data.
    const int n = TakeOrAppendStep(kTractionFlag | kExternalFlag | (modal ? kModalFlag : 0));
    StoreExtra(n, modelType, meshFile, stressFile, externalStep, externalSubStep, modal, secondSubStep);
    return n;
}

void LoadStepMap::SetExtraStep(int n, int modelType, const String& meshFile, const String& stressFile,
                               int externalStep, int externalSubStep, bool modal, int secondSubStep)
{
    const int pos = Position(n);
    KEL_ASSERT(pos >= 0);
    stepFlags_[pos] |= kTractionFlag | kExternalFlag | (modal ? kModalFlag : 0);
    // Stores under pos + 1 and not n, because n may count from the end while the table is keyed by
    // numbers from 1.
    StoreExtra(pos + 1, modelType, meshFile, stressFile, externalStep, externalSubStep, modal,
               secondSubStep);
    dirty_ = true;
}

void LoadStepMap::RemoveLoadStep(int n)
{
    const int pos = Position(n);
    KEL_ASSERT(pos >= 0);
    subRanges_.Remove(pos);
    stepFlags_.Remove(pos);
    labels_.Remove(pos + 1);
    extraSteps_.Remove(pos + 1);
    dirty_ = true;
}

// --- Queries --------------------------------------------------------------------------------

int LoadStepMap::NumSubSteps(int n) const
{
    const int pos = Position(n);
    KEL_ASSERT(pos >= 0);
    // A load step stored as (-1, -1) gives 1, matching the one results step it owns; (1, 4) gives
    // 4.
    return subRanges_[pos].second - subRanges_[pos].first + 1;
}

void LoadStepMap::GetSubRange(int n, int& first, int& last) const
{
    const int pos = Position(n);
    // An unknown load step gives (0, 0), which differs from the (-1, -1) of an existing one
    // without substeps.
    first = pos >= 0 ? subRanges_[pos].first : 0;
    last = pos >= 0 ? subRanges_[pos].second : 0;
}

bool LoadStepMap::HasSubSteps(int n) const
{
    const int pos = Position(n);
    // A range that ends at 0 counts as having no substeps, just like one that ends at -1.
    return pos >= 0 && subRanges_[pos].second > 0;
}

bool LoadStepMap::IsTractionStep(int n) const
{
    const int pos = Position(n);
    return pos >= 0 && (stepFlags_[pos] & kTractionFlag) != 0;
}

bool LoadStepMap::IsEmptyStep(int n) const
{
    const int pos = Position(n);
    return pos >= 0 && (stepFlags_[pos] & kEmptyFlag) != 0;
}

String LoadStepMap::GetLabel(int n) const
{
    const String* label = labels_.Lookup(n);
    // A missing label and an empty one look alike to the caller, which is why the writers may
    // leave empty ones out.
    return label != nullptr ? *label : String();
}

// Numbers the results steps in load step order, then by substep. Ranges (1, 4), (1, 3) and (-1,
// -1) give load step 1 the indices 0 to 3, load step 2 the indices 4 to 6 and load step 3 the
// index 7. Both tables are filled together, so stepList_[i] is the reverse of the entry with value
// i.
void LoadStepMap::Rebuild() const
{
    if (!dirty_) return;
    indexTable_.Clear();
    stepList_.Clear();
    int count = 0;
    for (int pos = 0; pos < subRanges_.Count(); ++pos) {
        const int n = pos + 1;
        const UPair<int> range = subRanges_[pos];
        // A load step without results substeps still gets one results step, filed under substep 0.
        // Lookups must therefore ask for 0 where the range says -1.
        if (range.second == -1) {
            indexTable_.Insert(StepKey{n, 0}, count);
            stepList_.Append(StepDesc{n, 0});
            ++count;
        } else {
            // A 64-bit counter lets a range that ends at the largest int finish; an int would
            // overflow at the last increment.
            for (std::int64_t sub = range.first; sub <= range.second; ++sub) {
                const int s = static_cast<int>(sub);
                indexTable_.Insert(StepKey{n, s}, count);
                stepList_.Append(StepDesc{n, s});
                ++count;
            }
        }
    }
    stepCount_ = count;
    dirty_ = false;
}

// Reads the table as it stands, so callers run Rebuild first. Null means the pair owns no results
// step.
const int* LoadStepMap::IndexOf(int n, int sub) const { return indexTable_.Lookup(StepKey{n, sub}); }

int LoadStepMap::NumSteps() const
{
    Rebuild();
    return stepCount_;
}

// Fallback for a load step number above the map: logs a warning and answers with the last results
// step of load step 1, or 0 for an empty map. If load step 1 has the range (1, 4), the answer is
// 3.
int LoadStepMap::BeyondMapIndex(int n) const
{
    KTools::Logger::Instance().Warning(KTools::Translate("Load step ID %d exceeds number of load steps %d"),
                                       n, NumLoadSteps());
    if (NumLoadSteps() == 0) return 0;
    const int last = subRanges_[0].second;
    const int* index = IndexOf(1, last == -1 ? 0 : last);
    return index != nullptr ? *index : 0;
}

// Gives the results step of the last substep, or the single one of a load step without substeps.
// Where nothing is found the answer is 0, which is also a valid index, so the result alone does
// not show a miss.
int LoadStepMap::GetStepIndex(int n) const
{
    Rebuild();
    if (n > NumLoadSteps()) return BeyondMapIndex(n);
    const int pos = Position(n);
    if (pos < 0) return 0;
    const int last = subRanges_[pos].second;
    const int* index = IndexOf(n, last == -1 ? 0 : last);
    return index != nullptr ? *index : 0;
}

int LoadStepMap::GetStepIndex(int n, int sub) const
{
    Rebuild();
    if (n > NumLoadSteps()) return BeyondMapIndex(n);
    // Substep -1 asks for no particular substep and gets the last one. This has to come before the
    // lookup, as no entry is filed under -1.
    if (sub == -1) return GetStepIndex(n);
    if (const int* index = IndexOf(n, sub)) return *index;
    const int pos = Position(n);
    if (pos < 0) return 0;
    // A substep outside the range falls back to the last one: with the range (1, 4) on load step
    // 1, substep 9 gives index 3.
    const int* lastIndex = IndexOf(n, subRanges_[pos].second);
    return lastIndex != nullptr ? *lastIndex : 0;
}

void LoadStepMap::GetIndexRange(int n, int& first, int& last) const
{
    int firstSub = 0;
    int lastSub = 0;
    GetSubRange(n, firstSub, lastSub);
    first = GetStepIndex(n, firstSub);
    // Without substeps both ends are the one results step found above. For the ranges (1, 4) and
    // (1, 3), load step 2 gives 4 and 6.
    last = (firstSub == -1 && lastSub == -1) ? first : GetStepIndex(n, lastSub);
}

void LoadStepMap::GetLoadSubStep(int index, int& n, int& sub) const
{
    Rebuild();
    // Negative indices count from the end, so -1 is the last results step: 7 in a map of eight. An
    // index still out of range gives -1 for both outputs.
    const int i = index < 0 ? index + stepCount_ : index;
    if (i < 0 || i >= stepCount_) {
        n = -1;
        sub = -1;
        return;
    }
    n = stepList_[i].loadStep;
    // A load step without substeps reports substep 0 here, not -1, as that is how Rebuild files
    // it.
    sub = stepList_[i].subStep;
}

List<UPair<int>> LoadStepMap::GetStepList() const
{
    Rebuild();
    List<UPair<int>> steps;
    // The position of a pair in the result is its results step index.
    for (int i = 0; i < stepCount_; ++i) steps.Append(UPair<int>{stepList_[i].loadStep, stepList_[i].subStep});
    return steps;
}

List<LoadStepCFTInfo> LoadStepMap::GetExtraSteps() const
{
    List<LoadStepCFTInfo> extras;
    for (int n = 1; n <= NumLoadSteps(); ++n) {
        // Data is handed out only for load steps that exist and carry the traction flag; a record
        // under another number stays in the table but is skipped here.
        if ((stepFlags_[n - 1] & kTractionFlag) == 0) continue;
        const LoadStepCFTInfo* info = extraSteps_.Lookup(n);
        if (info == nullptr) continue;
        extras.Append(*info);
        // Sets the number on the copy, because a record that came from a reader holds -1.
        extras[-1].loadStep = n;
    }
    return extras;
}

// --- The section ----------------------------------------------------------------------------

void LoadStepMap::Write(std::ostream& out, const String& indent) const
{
    const SectionText::StreamScope scope(out);
    const char* in = indent.CStr();
    out << in << "LOAD_STEP_MAP\n";
    out << in << "(\n";
    out << in << "    VERSION: " << kVersion << '\n';
    out << in << "    SUB_RANGE: " << NumLoadSteps() << '\n';
    if (NumLoadSteps() > 0) {
        // The ranges go on one line, three values per load step, because Read looks for all of
        // them on the line after the count. With no load steps the line is left out, and Read does
        // not look for it either.
        out << "        " << in;
        for (int pos = 0; pos < NumLoadSteps(); ++pos)
            out << ' ' << subRanges_[pos].first << ' ' << subRanges_[pos].second << ' ' << stepFlags_[pos];
        out << '\n';
    }
    const int labelCount = WrittenLabelCount(labels_, true);
    if (labelCount > 0) {
        out << in << "    LABELS: " << labelCount << '\n';
        for (int key : SortedKeys(labels_)) {
            const String& label = *labels_.Lookup(key);
            // Skips just the labels that the count above left out. A different test here would
            // make the reader take a following line for a label.
            if (!HasWord(label)) continue;
            out << in << "        " << key << ' ' << label.CStr() << '\n';
        }
    }
    if (extraSteps_.Count() > 0) {
        out << in << "    EXT_CFT: " << extraSteps_.Count() << '\n';
        for (int key : SortedKeys(extraSteps_))
            out << in << "        " << ExtraLine(key, *extraSteps_.Lookup(key)).CStr() << '\n';
    }
    out << in << ")\n";
}

void LoadStepMap::Read(KTools::FileIterator& it)
try {
    // The old content goes first, so a read that fails leaves the part read so far and not the
    // earlier map.
    Clear();

    it.NextLine();
    if (!(it[0] == "LOAD_STEP_MAP")) throw FormatError();
    it.NextLine();  // the bracket line, not examined
    it.NextLine();
    if (!(it[0] == "VERSION:") || it.NumValues() < 2) throw FormatError();
    // Older versions are read as well; a newer one is refused before its content is interpreted.
    if (SectionText::ParseInt(it[1]) > kVersion) throw VersionError();

    it.NextLine();
    const bool subRange = it[0] == "SUB_RANGE:";
    if (!subRange && !(it[0] == "MAX_SUB:")) throw FormatError();
    const int count = ReadCount(LineTokens(it));
    // With a count of zero no value line follows, so the iterator must not advance here.
    if (count >= 1) {
        // SUB_RANGE gives (first, last, flags) per load step; the older MAX_SUB (m, flags) for
        // the range (0, m).
        const int width = subRange ? 3 : 2;
        it.NextLine();
        // The product is formed in 64 bits because a corrupt count could overflow an int. Once it
        // is known to be no larger than the number of values on the line, the int arithmetic below
        // is within range.
        if (it.NumValues() < std::int64_t(width) * count) throw FormatError();
        const List<String> values = LineTokens(it);
        for (int i = 0; i < width * count; ++i)
            if (!SectionText::IsIntText(values[i])) throw FormatError();
        for (int k = 0; k < count; ++k) {
            const int a = SectionText::ParseInt(values[width * k]);
            const int b = SectionText::ParseInt(values[width * k + 1]);
            // In the older form the second value is the flag word and the range starts at 0: "4 0"
            // becomes the range (0, 4) with flags 0, so five results steps.
            const UPair<int> range = subRange ? UPair<int>{a, b} : UPair<int>{0, a};
            if (!IsSoundRange(range.first, range.second)) throw FormatError();
            subRanges_.Append(range);
            stepFlags_.Append(subRange ? SectionText::ParseInt(values[width * k + 2]) : b);
        }
    }

    it.NextLine();
    // Blocks may come in either order or be absent. Each branch leaves the iterator on its own
    // last line, and the NextLine at the end of the loop moves to the next key or the closing
    // bracket, which stays current on return.
    while (!(it[0] == ")")) {
        if (it[0] == "LABELS:") {
            const int k = ReadCount(LineTokens(it));
            for (int i = 0; i < k; ++i) {
                it.NextLine();
                const List<String> fields = LineTokens(it);
                // A label line needs a number and at least one word, which is why Write leaves out
                // labels made of blanks.
                if (fields.Count() < 2 || !SectionText::IsIntText(fields[0])) throw FormatError();
                SetLabel(SectionText::ParseInt(fields[0]), JoinFrom(fields, 1));
            }
        } else if (it[0] == "EXT_CFT:") {
            const int k = ReadCount(LineTokens(it));
            for (int i = 0; i < k; ++i) {
                it.NextLine();
                // Splits the raw line again with regard to quotes, since a file name may contain
                // blanks.
                ReadExtraFields(SectionText::SplitQuoted(it.Line()), extraSteps_);
            }
        } else {
            throw FormatError();
        }
        it.NextLine();
    }
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

// --- The compact text form ------------------------------------------------------------------

List<String> LoadStepMap::ToStrings() const
{
    List<String> lines;
    lines.Append(String::Format("VERSION: %d", kVersion));
    lines.Append(String::Format("SUB_RANGE: %d", NumLoadSteps()));
    for (int pos = 0; pos < NumLoadSteps(); ++pos)
        lines.Append(String::Format("%d %d %d", subRanges_[pos].first, subRanges_[pos].second, stepFlags_[pos]));
    const int labelCount = WrittenLabelCount(labels_, false);
    if (labelCount > 0) {
        lines.Append(String::Format("LABELS: %d", labelCount));
        for (int key : SortedKeys(labels_)) {
            const String& label = *labels_.Lookup(key);
            // Must match the count above, which in this form leaves out empty labels but keeps
            // those made of blanks.
            if (label.IsEmpty()) continue;
            String line = IntText(key);
            line += ' ';
            line += label;
            lines.Append(line);
        }
    }
    if (extraSteps_.Count() > 0) {
        lines.Append(String::Format("EXT_CFT: %d", extraSteps_.Count()));
        for (int key : SortedKeys(extraSteps_)) lines.Append(ExtraLine(key, *extraSteps_.Lookup(key)));
    }
    return lines;
}

void LoadStepMap::FromStrings(const List<String>& lines)
{
    // As in Read, the map is emptied before parsing, so a failure leaves a partly filled one.
    Clear();
    int at = 0;
    // The next line split at single blanks; a text that has run out is malformed.
    const auto next = [&lines, &at]() {
        // Checking here covers the blocks too: a count larger than the lines that remain ends in a
        // format error and not in a read past the list.
        if (at >= lines.Count()) throw FormatError();
        return lines[at++].Split(' ');
    };

    const List<String> version = next();
    if (version.Count() < 2 || !(version[0] == "VERSION:")) throw FormatError();
    if (SectionText::ParseInt(version[1]) > kVersion) throw VersionError();

    const List<String> key = next();
    const bool subRange = key.Count() > 0 && key[0] == "SUB_RANGE:";
    if (!subRange && !(key.Count() > 0 && key[0] == "MAX_SUB:")) throw FormatError();
    const int count = ReadCount(key);
    const int width = subRange ? 3 : 2;
    for (int k = 0; k < count; ++k) {
        const List<String> fields = next();
        // Surplus fields on the line are ignored, too few are an error.
        if (fields.Count() < width) throw FormatError();
        for (int j = 0; j < width; ++j)
            if (!SectionText::IsIntText(fields[j])) throw FormatError();
        const int a = SectionText::ParseInt(fields[0]);
        const int b = SectionText::ParseInt(fields[1]);
        const UPair<int> range = subRange ? UPair<int>{a, b} : UPair<int>{0, a};
        if (!IsSoundRange(range.first, range.second)) throw FormatError();
        subRanges_.Append(range);
        stepFlags_.Append(subRange ? SectionText::ParseInt(fields[2]) : b);
    }

    // There is no closing mark in this form; the text ends with its last line.
    while (at < lines.Count()) {
        const List<String> blockKey = next();
        if (blockKey.Count() > 0 && blockKey[0] == "LABELS:") {
            const int k = ReadCount(blockKey);
            for (int i = 0; i < k; ++i) {
                const List<String> fields = next();
                if (fields.Count() < 2 || !SectionText::IsIntText(fields[0])) throw FormatError();
                SetLabel(SectionText::ParseInt(fields[0]), JoinFrom(fields, 1));
            }
        } else if (blockKey.Count() > 0 && blockKey[0] == "EXT_CFT:") {
            const int k = ReadCount(blockKey);
            for (int i = 0; i < k; ++i) {
                // Takes the line itself and not next(), because splitting at blanks would break
                // quoted names. The check for the end has to be repeated for that reason.
                if (at >= lines.Count()) throw FormatError();
                ReadExtraFields(SectionText::SplitQuotedFields(lines[at++]), extraSteps_);
            }
        } else {
            throw FormatError();
        }
    }
}

namespace KCore {

// A model with one load step gets a sentence of its own; zero and larger counts share the plural
// text. Keyword, step and count are also kept as members, so a handler can use them without
// parsing the message.
LoadStepOutOfRange::LoadStepOutOfRange(const KTools::String& keywordText, int step, int count)
    : ExceptionBase(kCode, count == 1 ? KTools::String::Format(KTools::Translate("%s = %d; the model has one load step"),
                                                               keywordText.CStr(), step)
                                      : KTools::String::Format(KTools::Translate("%s = %d; the model has %d load steps"),
                                                               keywordText.CStr(), step, count)),
      keyword(keywordText),
      loadStep(step),
      loadStepCount(count)
{
}

}  // namespace KCore

void LoadStepMap::CheckLoadStep(const KTools::String& keyword, int loadStep, bool sumAllowed) const
{
    const int count = NumLoadSteps();
    // Where a sum is allowed, one number past the last load step is accepted: with three load
    // steps 1 to 4 pass, otherwise 1 to 3. Zero and negative numbers are refused here, although
    // Position would count them from the end. The exception reports the real count, not this
    // limit.
    const int last = sumAllowed ? count + 1 : count;
    if (loadStep < 1 || loadStep > last) throw KCore::LoadStepOutOfRange(keyword, loadStep, count);
}
