// The two text forms of the load schedule: the FATIGUE_LOAD_SCHEDULE block and the argument
// lines. One writer and one reader per event class serve both; ScheduleTextWriter and
// ScheduleTextReader carry what differs (indent, tokenising, where lists come from).
#include <algorithm>
#include <climits>
#include <ostream>

#include "ktools/io/logger.hpp"
#include "records/growth/fatigue_load_schedule.hpp"
#include "records/growth/load_event.hpp"
#include "records/base/model_type.hpp"
#include "records/growth/schedule_text.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::List;
using KTools::String;

const char* const kFour = "    ";

// %g keeps six significant digits, so 1234567 is written as 1.23457e+06 and later digits do not
// survive a write and read.
String G(double value) { return String::Format("%g", value); }
String D(int value) { return String::Format("%d", value); }
// The sentinel kForever goes out as a word, never as its number; ReadCount turns the word back
// into the sentinel, so the two must change together.
String Forever(int count) { return count == LoadEvent::kForever ? String("FOREVER") : D(count); }
// Exact comparison is enough because the reader assigns kForeverTime itself for the word;
// ReadCommon does the reverse step for HOLD_TIME.
String ForeverTime(double time) { return time == LoadEvent::kForeverTime ? String("FOREVER") : G(time); }

// Neither this nor ReadReal checks how many tokens the line has. Callers do that first, through
// Keyword or r.Count().
int ReadInt(ScheduleTextReader& r, int i) { return SectionText::ParseInt(r.Token(i)); }
double ReadReal(ScheduleTextReader& r, int i) { return SectionText::ParseReal(r.Token(i)); }
int ReadCount(ScheduleTextReader& r, int i) { return r.Token(i) == "FOREVER" ? LoadEvent::kForever : ReadInt(r, i); }

/// Token 0 is `word` and the line holds at least `n` tokens; a short line is malformed.
bool Keyword(ScheduleTextReader& r, const char* word, int n)
{
    // Another word is no error here: false lets the caller's if/else chain try its next keyword.
    // Only the right word on a short line throws. The count n includes the keyword, so
    // "REPEAT_COUNT: 5" satisfies n = 2.
    if (!r.Is(word)) return false;
    if (r.Count() < n) throw LoadEvent::FormatError();
    return true;
}

void Expect(ScheduleTextReader& r, const char* word, int n)
{
    // For lines the format requires at this place: a different word is as malformed as a short
    // line.
    if (!Keyword(r, word, n)) throw LoadEvent::FormatError();
}

/// The analysis-code name of a temperature model type; "UNKNOWN" for a code without one.
String CodeName(int code)
{
    const String name = ModelTypeName(code);
    // An empty name would leave TEMP_FILES one token short, and ReadTemperatureLine needs all six
    // to find the load step and substep.
    return name.Length() == 0 ? String("UNKNOWN") : name;
}

/// A new event of a type a group accepts, by its keyword; null for any other word.
std::unique_ptr<LoadEvent> NewChild(const String& word, bool dynamicPair)
{
    // The flag selects one of two closed sets, and only SPECTRUM is in both. A dynamic pair
    // accepts no groups, so deep nesting can come only from SCHEDULE inside SCHEDULE.
    if (dynamicPair) {
        if (word == "LOW_CYCLE_REVERSAL") return std::make_unique<LowCycleRevEvent>();
        if (word == "CONST_AMP_HIGH_CYCLE") return std::make_unique<CAHighCycleEvent>();
        if (word == "RESONANCE_BLOSSOM") return std::make_unique<RCHighCycleEvent>();
        if (word == "SPECTRUM") return std::make_unique<SpectrumEvent>();
        if (word == "MULTI_SPECTRA") return std::make_unique<MultiSpectraEvent>();
        return nullptr;
    }
    if (word == "SCHEDULE") return std::make_unique<ScheduleEvent>();
    if (word == "SIMPLE_CYCLIC") return std::make_unique<SimpleCyclic>();
    if (word == "NON_PROP_CYCLIC") return std::make_unique<NonPropCyclic>();
    if (word == "TRANSIENT") return std::make_unique<TransientEvent>();
    if (word == "SPECTRUM") return std::make_unique<SpectrumEvent>();
    if (word == "HOLD") {
        auto hold = std::make_unique<HoldEvent>();
        // ReadCommon turns hasHold on only for a non-zero hold time, and WriteCommon leaves out
        // the hold lines without it, so a HOLD event starts with it set.
        hold->hasHold = true;
        return hold;
    }
    if (word == "DYNAMIC_PAIR") return std::make_unique<DynamicPairEvent>();
    return nullptr;
}

/// Guards the nesting of groups against input that would exhaust the stack.
class DepthGuard {
public:
    // The count lives in the reader, which every nested group shares, so it measures the whole
    // chain of open groups and not just one event.
    explicit DepthGuard(ScheduleTextReader& r) : r_(r)
    {
        if (++r_.depth > ScheduleTextReader::kMaxDepth) {
            // A constructor that throws gets no destructor call, so the increment has to be undone
            // here.
            --r_.depth;
            throw LoadEvent::FormatError();
        }
    }
    ~DepthGuard() { --r_.depth; }
    // A copy would lower the depth a second time when it is destroyed.
    DepthGuard(const DepthGuard&) = delete;
    DepthGuard& operator=(const DepthGuard&) = delete;

private:
    ScheduleTextReader& r_;
};

}  // namespace

// --- Adapters --------------------------------------------------------------------------------

void BlockTextWriter::Line(const String& indent, const String& content)
{
    out_ << prefix_.CStr() << indent.CStr() << content.CStr() << '\n';
}

// Neither prefix nor indent is written, so the content starts in the first column even inside a
// nested block.
void BlockTextWriter::BareLine(const String& content) { out_ << content.CStr() << '\n'; }

// The list writes to the stream itself and bypasses Line, so prefix and indent must be handed to
// it joined.
void BlockTextWriter::List(const String& indent, const LoadStepList& list) { list.Write(out_, prefix_ + indent); }

// Argument lines carry no indentation, so the indent is dropped and the same WriteText code can
// serve both forms.
void LinesTextWriter::Line(const String&, const String& content) { lines_.Append(content); }

void LinesTextWriter::List(const String&, const LoadStepList& list) { lines_.AppendList(list.ToLines()); }

KTools::List<String> BlockTextReader::QuotedTokens() { return SectionText::SplitQuoted(it_.Line()); }

// Must run after every change of index_, because tokens_ describes the current line only. At the
// end the tokens stay empty, so Token throws instead of returning values of the line before.
void LinesTextReader::Split()
{
    tokens_.Clear();
    if (!AtEnd()) tokens_ = lines_[index_].Split(' ');
}

// Calling this again at the end changes nothing: with 5 lines the index goes from 4 to 5 and stays
// there, and one Back returns to the last line.
void LinesTextReader::Next()
{
    if (index_ < lines_.Count()) ++index_;  // never runs away past the end
    Split();
}

// There is no lower bound here. Callers step back only after a Next, to hand a line they have
// looked at to the next reader.
void LinesTextReader::Back()
{
    --index_;
    Split();
}

String LinesTextReader::Token(int i)
{
    if (i < 0 || i >= tokens_.Count()) throw KTools::FileIterator::NumValuesExc(Line());
    return tokens_[i];
}

// Works from the whole line, since Split has already cut quoted names at their blanks.
KTools::List<String> LinesTextReader::QuotedTokens() { return SectionText::SplitQuotedFields(Line()); }

void LinesTextReader::ReadList(LoadStepList& list)
{
    // On entry the keyword line, such as "KMAX:", is current and the list starts on the line after
    // it.
    Next();
    if (AtEnd()) throw LoadStepList::FormatError();
    list.FromLines(index_, lines_);
    // FromLines works on index_ directly, so the tokens must be made to match the line it stopped
    // on. Callers go on with Next and therefore rely on the last line of the list being current.
    Split();
}

void LinesTextReader::ReadItem(LoadStepList::LoadStepItem& item, int index)
{
    // The index is the first token of the item: 1 skips a keyword such as "K:".
    item.FromTokens(SectionText::SplitQuotedFields(Line()), index);
}

// --- LoadSpectrum ----------------------------------------------------------------------------

void LoadSpectrum::WriteText(ScheduleTextWriter& w, const String& s) const
{
    const String k = s + kFour;
    w.Line(s, "SPECTRUM");
    w.Line(s, "(");
    // An empty label gets no line at all, as the reader rejects a LABEL: line without a value.
    if (label.Length() > 0) w.BareLine("LABEL: " + label);
    w.Line(k, "CURRENT: " + D(curRange) + " " + D(curCount));
    w.Line(k, "NUM_RANGES: " + D(ranges.Count()));
    for (const SpectrumItem& item : ranges) {
        String row = G(item.smax) + " " + G(item.smin) + " " + D(item.count);
        // A row has 3, 5 or 7 values. Maximum 10, minimum 1, count 500 with kmaxStep 2 and
        // kmaxSubstep 1 gives "10 1 500 2 1". Once kminStep is set, all four step values are
        // written, even if kmaxStep is 0, so that the minimum pair keeps its columns.
        if (item.kminStep > 0) {
            row += " " + D(item.kmaxStep) + " " + D(item.kmaxSubstep) + " " + D(item.kminStep) + " " + D(item.kminSubstep);
        } else if (item.kmaxStep > 0) {
            row += " " + D(item.kmaxStep) + " " + D(item.kmaxSubstep);
        }
        w.Line(k, row);
    }
    w.Line(s, ")");
}

// Starts on the line before SPECTRUM and stops with the closing ")" current, so a caller's Next
// moves on to whatever follows. numCycles and hasRepeats are not in the text but are rebuilt from
// the ranges.
void LoadSpectrum::ReadText(ScheduleTextReader& r)
{
    ranges.Clear();
    r.Next();
    // The block form compares the first token only, while an argument line must be exactly this
    // word.
    const bool opens = r.block ? r.Is("SPECTRUM") : r.Line() == "SPECTRUM";
    if (!opens) throw FormatError();
    r.Next();  // the "(" line, not examined
    numCycles = 0;
    hasRepeats = false;
    r.Next();
    while (!r.AtEnd() && !r.Is(")")) {
        // A blank line has no token 0. The empty key makes it fall through to the FormatError
        // below, as does a known key with too few values.
        const String key = r.Count() > 0 ? r.Token(0) : String();
        if (key == "LABEL:" && r.Count() >= 2) {
            label = r.Token(1);
        } else if (key == "CURRENT:" && r.Count() >= 3) {
            curRange = ReadInt(r, 1);
            curCount = ReadInt(r, 2);
        } else if (key == "NUM_RANGES:" && r.Count() >= 2) {
            const int n = ReadInt(r, 1);
            // A zero or negative count reads no rows; a count larger than the rows present ends in
            // FormatError, either at the end of input or at a line with under three tokens such as
            // ")".
            for (int i = 0; i < n; ++i) {
                r.Next();
                const int t = r.Count();
                if (r.AtEnd() || t < 3) throw FormatError();
                SpectrumItem item;
                item.smax = ReadReal(r, 0);
                item.smin = ReadReal(r, 1);
                item.count = ReadInt(r, 2);
                // The number of tokens decides which step columns are present, so the longest form
                // has to be tested first.
                if (t >= 7) {
                    item.kmaxStep = ReadInt(r, 3);
                    item.kmaxSubstep = ReadInt(r, 4);
                    item.kminStep = ReadInt(r, 5);
                    item.kminSubstep = ReadInt(r, 6);
                } else if (t >= 5) {
                    // Five values are what the writer gives a range that names only the step
                    // of its maximum: the minimum keeps the event's cases.
                    item.kmaxStep = ReadInt(r, 3);
                    item.kmaxSubstep = ReadInt(r, 4);
                }
                ranges.Append(item);
                if (item.count > 1) hasRepeats = true;
                // Saturating: a garbled count must not wrap the total round.
                const long long total = static_cast<long long>(numCycles) + item.count;
                // The counts add up, 500 and 20 giving 520. The sum is made in long long because
                // overflow of int is undefined; 2147483647 plus 10 stays at 2147483647. Negative
                // counts can make the total negative, which SpectrumEvent::ReadText deals with.
                numCycles = static_cast<int>(std::clamp<long long>(total, INT_MIN, INT_MAX));
            }
        } else {
            throw FormatError();
        }
        r.Next();
    }
}

void LoadSpectrum::Write(std::ostream& out, const String& indent) const
{
    const SectionText::StreamScope scope(out, 6);
    BlockTextWriter w(out, String());
    WriteText(w, indent);
}

void LoadSpectrum::Read(KTools::FileIterator& it)
{
    // A spectrum on its own has no VERSION line, so it is read as the current version.
    BlockTextReader r(it, FatigueLoadSchedule::kVersion);
    ReadText(r);
}

KTools::List<String> LoadSpectrum::WriteLines() const
{
    KTools::List<String> lines;
    LinesTextWriter w(lines);
    WriteText(w, String());
    return lines;
}

void LoadSpectrum::ReadLines(int& index, const KTools::List<String>& lines)
{
    --index;  // the reader makes the SPECTRUM line current itself
    LinesTextReader r(index, lines, FatigueLoadSchedule::kVersion);
    ReadText(r);
}

// --- LoadEvent: common lines -----------------------------------------------------------------

void LoadEvent::WriteTemperature(ScheduleTextWriter& w, const String& k) const
{
    // At most one value line follows TEMP_SOURCE, chosen by the source; a source other than these
    // three writes none.
    if (!hasTemperature) return;
    w.Line(k, "TEMP_SOURCE: " + TempSourceName(tempSource));
    if (tempSource == CONSTANT) {
        w.Line(k, "CONST_TEMP: " + G(constTemp));
    } else if (tempSource == INTERPOLATE) {
        w.Line(k, "INTERP_PARAM: " + G(interpParam));
    } else if (tempSource == FILE) {
        // Names are quoted when empty or holding a blank, so the values after them keep
        // their places.
        w.Line(k, "TEMP_FILES: " + SectionText::QuoteName(tempModelFile, true) + " " +
                      SectionText::QuoteName(tempResultsFile, true) + " " + CodeName(tempModelType) + " " +
                      D(tempLoadStep) + " " + D(tempSubstep));
    }
}

// Handles the current line without moving on and returns false, with nothing changed, if it is not
// a temperature line, so callers can use it as one link in a chain of keywords.
bool LoadEvent::ReadTemperatureLine(ScheduleTextReader& r)
{
    if (Keyword(r, "TEMP_SOURCE:", 2)) {
        tempSource = TempSourceFromName(r.Token(1));
    } else if (Keyword(r, "CONST_TEMP:", 2)) {
        constTemp = ReadReal(r, 1);
    } else if (Keyword(r, "INTERP_PARAM:", 2)) {
        interpParam = ReadReal(r, 1);
    } else if (r.Is("TEMP_FILES:")) {
        // Quoted tokens keep a name with a blank in one piece: TEMP_FILES: "a b" c X 1 2 counts as
        // six tokens, where a plain split at blanks would shift every value after the first name.
        const List<String> tokens = r.QuotedTokens();
        if (tokens.Count() < 6) throw FormatError();
        tempModelFile = tokens[1];
        tempResultsFile = tokens[2];
        tempModelType = TempModelTypeFromName(tokens[3]);
        tempLoadStep = SectionText::ParseInt(tokens[4]);
        tempSubstep = SectionText::ParseInt(tokens[5]);
    } else {
        return false;
    }
    hasTemperature = true;
    return true;
}

void LoadEvent::WriteCommon(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(j, TypeName(typeBit) + " (");
    w.Line(k, "REPEAT_COUNT: " + Forever(repeatCount));
    if (constantDaDt) w.Line(k, "CONSTANT_DADT:");
    // Time and cases are written together or not at all; a hold without cases leaves no trace in
    // the text.
    if (hasHold && holdCases.items.Count() > 0) {
        w.Line(k, "HOLD_TIME: " + ForeverTime(holdTime));
        // The blank after the keyword belongs to the block form alone. Reading does not depend on
        // it, because only the first token is compared.
        w.Line(k, w.block ? "HOLD_CASES: " : "HOLD_CASES:");
        w.List(j, holdCases);
    }
    WriteTemperature(w, k);
    if (hasStaticCases && staticCases.items.Count() > 0) {
        w.Line(k, w.block ? "STATIC_CASES: " : "STATIC_CASES:");
        w.List(j, staticCases);
    }
    if (doMnpl) w.Line(k, "DO_MNPL:");
    if (reverseSense) w.Line(k, "REVERSE_SENSE:");
    if (negKmaxGrowth) w.Line(k, "NEG_KMAX_GROWTH:");
    if (label.Length() > 0) w.Line(k, "LABEL: " + label);
}

// Takes the common lines in any order up to the first line it does not know. That line may belong
// to the event's body or be its ")", so it is handed back and the caller's next Next makes it
// current again.
void LoadEvent::ReadCommon(ScheduleTextReader& r)
{
    // The text has no line for "off", so the flag must be cleared before the lines are read.
    constantDaDt = false;
    r.Next();
    for (;;) {
        // No step back at the end of input: the caller's own Next then finds the end too, instead
        // of reading the last line again.
        if (r.AtEnd()) return;
        if (Keyword(r, "REPEAT_COUNT:", 2)) {
            repeatCount = ReadCount(r, 1);
        } else if (r.Is("CONSTANT_DADT:")) {
            constantDaDt = true;
        } else if (Keyword(r, "HOLD_TIME:", 2)) {
            if (r.Token(1) == "FOREVER") {
                holdTime = kForeverTime;
                hasHold = true;
            } else {
                holdTime = ReadReal(r, 1);
                // A time of 0 is stored but does not make the event a hold.
                if (holdTime != 0.0) hasHold = true;
            }
        } else if (r.Is("HOLD_CASES:")) {
            r.ReadList(holdCases);
            // Cases alone do not make a hold either; a non-zero time must be known as well.
            // HOLD_TIME sets the flag by itself, so the two lines may come in either order.
            if (holdTime != 0.0) hasHold = true;
        } else if (ReadTemperatureLine(r)) {
        } else if (r.Is("STATIC_CASES:")) {
            r.ReadList(staticCases);
            hasStaticCases = true;
        } else if (r.Is("DO_MNPL:")) {
            doMnpl = true;
        } else if (r.Is("REVERSE_SENSE:")) {
            reverseSense = true;
        } else if (r.Is("NEG_KMAX_GROWTH:")) {
            negKmaxGrowth = true;
        } else if (r.Is("LABEL:")) {
            String text = r.Token(1);
            // The label was split at blanks with the rest of the line, so its words are joined
            // again: "LABEL: take off" gives "take off".
            for (int i = 2; i < r.Count(); ++i) text += " " + r.Token(i);
            label = text;
        } else {
            r.Back();
            return;
        }
        r.Next();
    }
}

// --- LoadEvent: leaf frame -------------------------------------------------------------------

void LoadEvent::WriteText(ScheduleTextWriter& w, const String& indent) const
{
    // WriteCommon writes the opening line with its "(", which the ")" below closes. An override of
    // WriteBody must leave both alone.
    WriteCommon(w, indent);
    WriteBody(w, indent);
    w.Line(indent, ")");
}

void LoadEvent::WriteBody(ScheduleTextWriter&, const String&) const {}

// Without an override each body line is refused, so the event may hold only common lines.
bool LoadEvent::ReadBodyLine(ScheduleTextReader&) { return false; }

// Frame for the simple events: starts on the line before the keyword and, when the event is
// closed, stops on its ")". ReadBodyLine is called once per line, may read further lines for a
// list, and must leave the last one it used current.
void LoadEvent::ReadText(ScheduleTextReader& r)
{
    r.Next();
    // The keyword comes from typeBit, so NewChild must pair each word with the class whose type
    // name it is.
    if (!r.Is(TypeName(typeBit).CStr())) throw FormatError();
    ReadCommon(r);
    // Makes the line that ReadCommon handed back current again.
    r.Next();
    while (!r.AtEnd() && !r.Is(")")) {
        if (!ReadBodyLine(r)) throw FormatError();
        r.Next();
    }
}

void LoadEvent::WriteSchedule(std::ostream& out, const String& indent) const
{
    const SectionText::StreamScope scope(out, 6);
    BlockTextWriter w(out, String());
    WriteText(w, indent);
}

void LoadEvent::ReadSchedule(KTools::FileIterator& it, int version)
{
    BlockTextReader r(it, version);
    ReadText(r);
}

void LoadEvent::WriteLines(KTools::List<String>& lines) const
{
    LinesTextWriter w(lines);
    WriteText(w, String());
}

void LoadEvent::ReadLines(int& index, const KTools::List<String>& lines, int version)
{
    // The index must arrive on the line before the event, since ReadText starts with Next.
    // LoadSpectrum::ReadLines differs: its index is on the SPECTRUM line itself and is moved back
    // first.
    LinesTextReader r(index, lines, version);
    ReadText(r);
}

// --- Leaf bodies -----------------------------------------------------------------------------

void SimpleCyclic::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, "R: " + G(r));
    w.Line(k, w.block ? "KMAX: " : "KMAX:");
    w.List(k + kFour, kmaxCases);
}

// The reader is called "in" here because r is the member that takes the value.
bool SimpleCyclic::ReadBodyLine(ScheduleTextReader& in)
{
    if (Keyword(in, "R:", 2)) {
        r = ReadReal(in, 1);
    } else if (in.Is("KMAX:")) {
        in.ReadList(kmaxCases);
    } else {
        return false;
    }
    return true;
}

void NonPropCyclic::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, w.block ? "KMAX: " : "KMAX:");
    w.List(k + kFour, kmaxCases);
    w.Line(k, w.block ? "KMIN: " : "KMIN:");
    w.List(k + kFour, kminCases);
}

bool NonPropCyclic::ReadBodyLine(ScheduleTextReader& r)
{
    if (r.Is("KMAX:")) {
        r.ReadList(kmaxCases);
    } else if (r.Is("KMIN:")) {
        r.ReadList(kminCases);
    } else {
        return false;
    }
    return true;
}

void TransientEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, w.block ? "CASES: " : "CASES:");
    w.List(k + kFour, cases);
}

bool TransientEvent::ReadBodyLine(ScheduleTextReader& r)
{
    if (!r.Is("CASES:")) return false;
    r.ReadList(cases);
    return true;
}

void SpectrumEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, "NUM_SPECTRA: " + D(spectra.Count()));
    const LoadStepList none;
    for (int i = 0; i < spectra.Count(); ++i) {
        // Lists and spectra alternate and are read back in pairs, so a spectrum without a case
        // list gets an empty one to keep the order.
        w.List(k + kFour, i < spectrumCases.Count() ? spectrumCases[i] : none);
        spectra[i].WriteText(w, k + kFour);
    }
}

bool SpectrumEvent::ReadBodyLine(ScheduleTextReader& r)
{
    if (!Keyword(r, "NUM_SPECTRA:", 2)) return false;
    const int n = ReadInt(r, 1);
    for (int i = 0; i < n; ++i) {
        if (r.AtEnd()) throw FormatError();
        // The new entry is appended first and then filled in place; index -1 is the last element.
        spectrumCases.AppendDefault();
        r.ReadList(spectrumCases[-1]);
        spectra.AppendDefault();
        spectra[-1].ReadText(r);
    }
    return true;
}

// The body reader only appends, so both lists have to be emptied before the frame runs or a second
// read would add to the first.
void SpectrumEvent::ReadText(ScheduleTextReader& r)
{
    spectrumCases.Clear();
    spectra.Clear();
    LoadEvent::ReadText(r);
    if (spectra.Count() > 0) {
        LoadSpectrum& first = spectra[0];
        // Only the first spectrum sets the event's cycles. If its counts sum below zero and none
        // is above 1, each range counts as one cycle: -1, -1, -1 sums to -3 and becomes 3. With a
        // count above 1 the sum stands.
        if (first.numCycles < 0) {
            bool repeats = false;
            for (const LoadSpectrum::SpectrumItem& item : first.ranges) repeats = repeats || item.count > 1;
            if (!repeats) first.numCycles = first.ranges.Count();
        }
        numCycles = first.numCycles;
    }
}

void MultiSpectraEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, "NUM_LOAD_STEPS: " + D(StepCases().Count()));
    for (const LoadStepList& cases : StepCases()) w.List(k + kFour, cases);
    w.Line(k, "NUM_TIME_POINTS: " + D(factorRows.Count()));
    for (const KTools::List<double>& row : factorRows) {
        String text;
        for (double v : row) {
            // In the block form every value is preceded by a blank, while an argument line has
            // blanks only between values: factors 1 and 2 give " 1 2" and "1 2". The reader takes
            // token 0 as the first factor.
            if (w.block || text.Length() > 0) text += " ";
            text += G(v);
        }
        w.Line(w.block ? j + "     " : String(), text);
    }
}

// Replaces the whole frame instead of ReadBodyLine, because the two counted sections must come in
// this order and each row of factors is checked against the number of load steps read before it.
void MultiSpectraEvent::ReadText(ScheduleTextReader& r)
{
    r.Next();
    if (!r.Is("MULTI_SPECTRA")) throw FormatError();
    StepCases().Clear();
    factorRows.Clear();
    ReadCommon(r);
    r.Next();
    Expect(r, "NUM_LOAD_STEPS:", 2);
    const int n = ReadInt(r, 1);
    for (int i = 0; i < n; ++i) {
        if (r.AtEnd()) throw FormatError();
        StepCases().AppendDefault();
        r.ReadList(StepCases()[-1]);
    }
    r.Next();
    Expect(r, "NUM_TIME_POINTS:", 2);
    const int m = ReadInt(r, 1);
    const int columns = StepCases().Count();
    for (int i = 0; i < m; ++i) {
        r.Next();
        if (r.AtEnd()) throw FormatError();
        const int t = r.Count();
        // Each row needs one factor per load step. With 3 steps a block row may have more than 3
        // tokens, of which the first 3 are used, but an argument line must have exactly 3.
        if (r.block ? t < columns : t != columns) throw FormatError();
        factorRows.AppendDefault();
        for (int c = 0; c < columns; ++c) factorRows[-1].Append(ReadReal(r, c));
    }
    // One cycle per time point; a negative count read no rows and counts as zero.
    numCycles = m > 0 ? m : 0;
    r.Next();
    if (!r.Is(")")) throw FormatError();
}

bool HoldEvent::ReadBodyLine(ScheduleTextReader&) { return true; }  // a hold has no body: stray lines pass

void LowCycleRevEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    w.Line(j + kFour, "K: " + kCase.ToString());
}

bool LowCycleRevEvent::ReadBodyLine(ScheduleTextReader& r)
{
    if (!r.Is("K:")) return false;
    r.ReadItem(kCase, 1);
    return true;
}

void HighCycleEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    const String k = j + kFour;
    w.Line(k, "Kstat: " + kstatCase.ToString());
    w.Line(k, "Kvib: " + kvibCase.ToString());
    w.Line(k, "Frequency: " + G(frequency));
}

bool HighCycleEvent::ReadBodyLine(ScheduleTextReader& r)
{
    if (r.Is("Kstat:")) {
        r.ReadItem(kstatCase, 1);
    } else if (r.Is("Kvib:")) {
        r.ReadItem(kvibCase, 1);
        // Set on each Kvib read with the other bits kept; the Kstat case stays as parsed.
        kvibCase.ext_extra |= 1;
        // Version 1 meant the largest load by FINAL.
        if (r.version == 1 && kvibCase.sub_step == LoadStepList::FINAL) kvibCase.sub_step = LoadStepList::MAX;
    } else if (Keyword(r, "Frequency:", 2)) {
        frequency = ReadReal(r, 1);
    } else {
        return false;
    }
    return true;
}

void RCHighCycleEvent::WriteBody(ScheduleTextWriter& w, const String& j) const
{
    HighCycleEvent::WriteBody(w, j);
    const String k = j + kFour;
    w.Line(k, "RadialAcc: " + G(radialAcc));
    w.Line(k, "EngineOrder: " + G(engineOrder));
    w.Line(k, "CritDampRat: " + G(critDampRat));
}

bool RCHighCycleEvent::ReadBodyLine(ScheduleTextReader& r)
{
    // The base class gets the line first, and the keywords below are tried only if it refuses it.
    if (HighCycleEvent::ReadBodyLine(r)) return true;
    if (Keyword(r, "RadialAcc:", 2)) {
        radialAcc = ReadReal(r, 1);
    } else if (Keyword(r, "EngineOrder:", 2)) {
        engineOrder = ReadReal(r, 1);
    } else if (Keyword(r, "CritDampRat:", 2)) {
        critDampRat = ReadReal(r, 1);
    } else {
        return false;
    }
    return true;
}

// --- Groups ----------------------------------------------------------------------------------

void LoadEvent::WriteChildren(ScheduleTextWriter& w, const String& j) const
{
    // Shared tail of both groups: it also writes the ")" that closes the line opened by the
    // group's WriteText, so the groups must not write one themselves.
    const String k = j + kFour;
    w.Line(k, "NUM_CHILDREN: " + D(children.Count()));
    for (const std::unique_ptr<LoadEvent>& child : children) child->WriteText(w, k);
    w.Line(j, ")");
}

// Called with the line before NUM_CHILDREN current and returns with the group's ")" current.
void LoadEvent::ReadChildren(ScheduleTextReader& r, bool dynamicPair)
{
    r.Next();
    Expect(r, "NUM_CHILDREN:", 2);
    const int c = ReadInt(r, 1);
    for (int i = 0; i < c; ++i) {
        r.Next();
        if (r.AtEnd()) throw FormatError();
        std::unique_ptr<LoadEvent> child = NewChild(r.Token(0), dynamicPair);
        if (!child) throw FormatError();
        // The keyword was read only to choose the class. The child's ReadText starts with a Next
        // of its own, so the line has to be given back first.
        r.Back();
        child->ReadText(r);
        // A plain back pointer: the group owns the child through children, and a child that fails
        // to parse is destroyed without being attached.
        child->parent = this;
        children.Append(std::move(child));
    }
    // The count must match exactly: with NUM_CHILDREN: 2 and three children, the third keyword
    // stands where ")" is expected and the read fails.
    r.Next();
    if (!r.Is(")")) throw FormatError();
}

void ScheduleEvent::WriteText(ScheduleTextWriter& w, const String& j) const
{
    // A group skips WriteCommon: only the repeat count is written here, at the indent of the
    // keyword and not one step in.
    w.Line(j, "SCHEDULE (");
    w.Line(j, "REPEAT_COUNT: " + Forever(repeatCount));
    WriteChildren(w, j);
}

void ScheduleEvent::ReadText(ScheduleTextReader& r)
{
    // Taken before anything is read, since ReadChildren can come back here for a nested SCHEDULE.
    // The destructor restores the depth on normal return and on a throw alike.
    const DepthGuard guard(r);
    r.Next();
    if (!r.Is("SCHEDULE")) throw FormatError();
    r.Next();
    Expect(r, "REPEAT_COUNT:", 2);
    repeatCount = ReadCount(r, 1);
    ReadChildren(r, false);
}

void DynamicPairEvent::WriteText(ScheduleTextWriter& w, const String& j) const
{
    w.Line(j, "DYNAMIC_PAIR (");
    w.Line(j, "REPEAT_COUNT: " + Forever(repeatCount));
    WriteTemperature(w, j + kFour);
    WriteChildren(w, j);
}

void DynamicPairEvent::ReadText(ScheduleTextReader& r)
{
    const DepthGuard guard(r);
    r.Next();
    if (!r.Is("DYNAMIC_PAIR")) throw FormatError();
    r.Next();
    Expect(r, "REPEAT_COUNT:", 2);
    repeatCount = ReadCount(r, 1);
    // Temperature is optional and takes up one or two lines, so each is looked at first and given
    // back if it is something else. When TEMP_SOURCE is followed directly by NUM_CHILDREN, that
    // line goes back for ReadChildren.
    r.Next();
    if (Keyword(r, "TEMP_SOURCE:", 2)) {
        ReadTemperatureLine(r);
        r.Next();
        const bool value = r.Is("CONST_TEMP:") || r.Is("INTERP_PARAM:") || r.Is("TEMP_FILES:");
        // Only a value line may follow the source; a second TEMP_SOURCE is not taken here but goes
        // back and makes ReadChildren fail.
        if (!value || !ReadTemperatureLine(r)) r.Back();
    } else {
        r.Back();
    }
    ReadChildren(r, true);
}

// --- The schedule ----------------------------------------------------------------------------

void FatigueLoadSchedule::Read(KTools::FileIterator& it)
try {
    it.NextLine();
    if (it.NumValues() == 0 || !(it[0] == "FATIGUE_LOAD_SCHEDULE")) throw FormatError();
    it.NextLine();  // the opening line is not examined
    it.NextLine();
    if (it.NumValues() == 0 || !(it[0] == "VERSION:")) throw FormatError();
    const int version = SectionText::ParseInt(it[1]);
    // Older versions pass, and the number goes along with the reader, because HighCycleEvent reads
    // version 1 differently.
    if (version > kVersion) throw VersionError();

    // Everything is read into a separate tree, so any throw leaves the present root untouched.
    auto newRoot = std::make_unique<ScheduleEvent>();
    try {
        BlockTextReader r(it, version);
        newRoot->ReadText(r);
    } catch (const LoadEvent::FormatError&) {
        // Callers get the schedule's own error type, whether an event or a load step list was
        // malformed.
        throw FormatError();
    } catch (const LoadStepList::FormatError&) {
        throw FormatError();
    } catch (const LoadSpectrum::FormatError&) {
        // Passes on as it is; the class carries no place, so the log names it.
        KTools::Logger::Instance().Warning("%s: %s", it.Where().CStr(), "malformed load spectrum");
        throw;
    }
    // The root SCHEDULE has already used its own ")"; this one closes the FATIGUE_LOAD_SCHEDULE
    // block.
    it.NextLine();
    if (it.NumValues() == 0 || !(it[0] == ")")) throw FormatError();
    root = std::move(newRoot);
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    // Rethrows the same object, which was caught by reference, so the place just added goes along
    // with it.
    throw;
}

std::ostream& FatigueLoadSchedule::Write(std::ostream& out, const String& prefix) const
{
    const SectionText::StreamScope scope(out, 6);
    BlockTextWriter w(out, prefix);
    w.Line(String(), "FATIGUE_LOAD_SCHEDULE");
    w.Line(String(), "(");
    w.Line(kFour, "VERSION: " + D(kVersion));
    // The root must exist, as it is used without a check. It starts one step in, and the prefix is
    // added by the writer, not here.
    root->WriteText(w, kFour);
    w.Line(String(), ")");
    return out;
}

KTools::List<String> FatigueLoadSchedule::WriteLines() const
{
    KTools::List<String> lines;
    // The argument form has no outer frame: this line comes first and the root SCHEDULE follows
    // directly, which is the order ReadLines expects.
    lines.Append("VERSION: " + D(kVersion));
    LinesTextWriter w(lines);
    root->WriteText(w, String());
    return lines;
}

void FatigueLoadSchedule::ReadLines(const KTools::List<String>& lines)
{
    if (lines.Count() == 0) throw FormatError();
    const List<String> first = lines[0].Split(' ');
    if (first.Count() < 2 || !(first[0] == "VERSION:")) throw FormatError();
    const int version = SectionText::ParseInt(first[1]);
    if (version > kVersion) throw VersionError();
    auto newRoot = std::make_unique<ScheduleEvent>();
    try {
        int index = 0;
        LinesTextReader r(index, lines, version);
        newRoot->ReadText(r);
    } catch (const LoadEvent::FormatError&) {
        throw FormatError();
    } catch (const LoadStepList::FormatError&) {
        throw FormatError();
    }
    // Reached only after a complete read, so a failed one keeps the old schedule.
    root = std::move(newRoot);
}
