/*
 * Turns a character stream into records, each record into typed items, and passes the record to
 * the handler method registered for its integer key. An entry function at the end builds an
 * iterator and a reader on it, and ReadAll or ScanAll then runs Loop, which fills the shared
 * `items` before a handler runs and empties it afterwards. Handlers work together through members:
 * step records set `current` and `last`, element and contact headers set `entity` and
 * `entityValid`, and an output request sets `outputRequestKind`. The order of records therefore
 * matters, since a value is filed under the step, and for element and contact data under the
 * entity, announced most recently before it.
 */
#include "translators/results/abaqus_fil_reader.hpp"

#include <cmath>
#include <iostream>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/results/results_file_cut.hpp"

using KTools::ColTensor;
using KTools::FemResults;
using KTools::ResultsId;
using KTools::Vec3D;

namespace {

constexpr int kNodal = FemResults::kNodalGroup;
constexpr int kElem = FemResults::kElemGroup;

// The element temperature notice is printed once in the life of the process.
bool elementTemperatureNotice = true;

void Say(const char* message) { std::cout << message << std::endl; }

// The first blank-delimited word of `chars`.
std::string_view FirstWord(std::string_view chars)
{
    std::size_t start = 0;
    while (start < chars.size() && chars[start] == ' ') ++start;
    // Text that is all blanks, or empty, leaves `start` at its end and yields an empty word.
    std::size_t end = start;
    while (end < chars.size() && chars[end] != ' ') ++end;
    return chars.substr(start, end - start);
}

// A double item's text with every 'D' taken as the exponent letter 'E'.
double FilDouble(std::string_view text)
{
    // The record text is read-only, so the letter is exchanged in a copy: "1.5D+02" becomes
    // "1.5E+02" and reads as 150. A double item has at most 22 characters and fits; longer text
    // would be cut to 63.
    char buffer[64];
    const std::size_t n = text.size() < sizeof buffer ? text.size() : sizeof buffer - 1;
    for (std::size_t i = 0; i < n; ++i) buffer[i] = text[i] == 'D' || text[i] == 'd' ? 'E' : text[i];
    return KTools::AtofC(std::string_view(buffer, n));
}

// Item() returns a reference, so the answer for an index outside the record needs an object that
// outlives the call.
const AbaqusFilItem kAbsentItem{};

}  // namespace

// ----- AbaqusFilIterator -----

AbaqusFilIterator::AbaqusFilIterator(std::istream& stream) : KTools::FileIterator(stream, 0) {}

// The state is cleared before the seek because a stream with its fail bit set refuses to move.
// When the seek itself fails, the state is replaced by end-of-file alone: NextRecord then leaves
// the record empty and Loop stops at once.
void AbaqusFilIterator::FirstRecord()
{
    stream_.clear();
    stream_.seekg(0);
    if (!stream_.good()) stream_.clear(std::ios::eofbit);
    NextRecord();
}

// Looks at a character with sgetc and consumes it with sbumpc only once it belongs to this record.
// The last record ends at the end of the stream, not at a '*', so AtEnd() is already true while
// its text still waits to be handled. A '*' met while the record is empty is skipped, so "**"
// makes no empty record.
void AbaqusFilIterator::NextRecord()
{
    record_.clear();
    if (!stream_.good()) return;
    cancelCheck_.Count();
    std::streambuf* buffer = stream_.rdbuf();
    using Traits = std::char_traits<char>;
    try {
        for (;;) {
            const Traits::int_type c = buffer->sgetc();
            if (Traits::eq_int_type(c, Traits::eof())) {
                stream_.setstate(std::ios::eofbit);
                return;
            }
            const char ch = Traits::to_char_type(c);
            if (ch == '*') {
                if (!record_.empty()) return;   // the '*' stays for the next record
            } else if (ch == '\t') {
                // A tab counts as one character of an item's width. Line ends add nothing, so a
                // number broken across two lines is joined again.
                record_.push_back(' ');
            } else if (ch != '\n' && ch != '\r') {
                record_.push_back(ch);
            }
            buffer->sbumpc();
        }
    } catch (const std::ios_base::failure&) {
        // A stream that cannot be read (a directory opened as a file) ends like an empty one.
        record_.clear();
        stream_.setstate(std::ios::eofbit | std::ios::badbit);
    }
}

bool AbaqusFilIterator::AtEnd() const { return !stream_.good(); }

// Reads the marker letter, then the width, then the characters. In "I03123" the two characters
// after 'I' give width 3, the text is "123" and `position` goes from 0 to 6. The returned text is
// a view into `record_` and is valid only until the next record is read.
AbaqusFilItem AbaqusFilIterator::ItemAt(std::size_t& position) const
{
    AbaqusFilItem item;
    const std::size_t size = record_.size();
    if (position >= size) return item;
    const std::string_view text(record_);
    std::size_t start = position + 1;
    std::size_t width = 0;
    switch (text[position]) {
    case 'I': {
        if (start + 2 > size) return item;
        const int w = KTools::AtoiC(text.substr(start, 2));
        if (w < 0) return item;
        start += 2;
        width = static_cast<std::size_t>(w);
        item.kind = AbaqusFilItem::kInteger;
        break;
    }
    case 'D':
        width = 22;
        item.kind = AbaqusFilItem::kDouble;
        break;
    case 'A':
        width = 8;
        item.kind = AbaqusFilItem::kText;
        break;
    default:
        return item;
    }
    // A record cut short gives what is there; nothing past its text is read.
    if (start > size) start = size;
    // A shortened item still reports its kind, so a kind other than absent does not prove that the
    // item is whole; WholeItems answers that. Comparing with `size - start` keeps the sum of start
    // and width out of the test.
    if (width > size - start) width = size - start;
    item.text = FirstWord(text.substr(start, width));
    position = start + width;
    return item;
}

// Walks the text by the same markers and widths as ItemAt, and the two must change together. With
// 3 declared, "I013I012D1.5" has two whole integers, ending at 4 and 8; the double would need to
// reach 31 of 12 characters, so the answer is 2. Text after the last declared item is not looked
// at.
int AbaqusFilIterator::WholeItems(int declared) const
{
    const std::size_t size = record_.size();
    std::size_t position = 0;
    for (int i = 0; i < declared; ++i) {
        if (position >= size) return i;
        std::size_t start = position + 1;
        std::size_t width = 0;
        switch (record_[position]) {
        case 'I': {
            // An integer marker without both of its width characters counts as a cut item, not as
            // a malformed one.
            if (start + 2 > size) return i;
            const int w = KTools::AtoiC(std::string_view(record_).substr(start, 2));
            if (w < 0) return declared;
            start += 2;
            width = static_cast<std::size_t>(w);
            break;
        }
        case 'D':
            width = 22;
            break;
        case 'A':
            width = 8;
            break;
        default:
            return declared;
        }
        if (start + width > size) return i;
        position = start + width;
    }
    return declared;
}

// `count` is an upper bound taken from the record's own length item, so filler after the declared
// items is left out. A count of zero or less gives no items.
void AbaqusFilIterator::SplitItems(int count, std::vector<AbaqusFilItem>& items) const
{
    items.clear();
    std::size_t position = 0;
    for (int i = 0; i < count; ++i) {
        const AbaqusFilItem item = ItemAt(position);
        if (item.kind == AbaqusFilItem::kAbsent) break;
        items.push_back(item);
    }
}

// ----- AbaqusFilReader: set-up and loops -----

AbaqusFilReader::AbaqusFilReader(AbaqusFilIterator& it) : iterator(it) { RegisterHandlers(); }

AbaqusFilReader::AbaqusFilReader(AbaqusFilIterator& it, FemResults& targetResults) : iterator(it), target(&targetResults)
{
    RegisterHandlers();
}

AbaqusFilReader::AbaqusFilReader(AbaqusFilIterator& it, FemResults& targetResults, const ResultsId& wantedStep,
                                 const ResultsId& storeAsStep)
    : iterator(it), target(&targetResults), wanted(wantedStep), storeAs(storeAsStep)
{
    RegisterHandlers();
}

// A record whose key is in neither table in use is passed over without being split. The scan table
// holds the step records alone, so a scan follows the steps through the same handlers as a read
// but reaches no data handler.
void AbaqusFilReader::RegisterHandlers()
{
    handlers.Insert(1, &AbaqusFilReader::OnElementHeader);
    handlers.Insert(2, &AbaqusFilReader::OnNothing);
    handlers.Insert(3, &AbaqusFilReader::OnElementLoads);
    handlers.Insert(11, &AbaqusFilReader::OnStress);
    handlers.Insert(21, &AbaqusFilReader::OnTotalStrain);
    handlers.Insert(22, &AbaqusFilReader::OnPlasticStrain);
    handlers.Insert(101, &AbaqusFilReader::OnDisplacement);
    handlers.Insert(201, &AbaqusFilReader::OnTemperature);
    handlers.Insert(1504, &AbaqusFilReader::OnContactNode);
    handlers.Insert(1511, &AbaqusFilReader::OnContactStress);
    handlers.Insert(1521, &AbaqusFilReader::OnContactDisplacement);
    handlers.Insert(1900, &AbaqusFilReader::OnElementDefinition);
    handlers.Insert(1901, &AbaqusFilReader::OnNodeDefinition);
    handlers.Insert(1911, &AbaqusFilReader::OnOutputRequest);
    handlers.Insert(1921, &AbaqusFilReader::OnNothing);
    handlers.Insert(1931, &AbaqusFilReader::OnNodeSet);
    handlers.Insert(1932, &AbaqusFilReader::OnNodeSetContinuation);
    handlers.Insert(1940, &AbaqusFilReader::OnLabelCrossReference);
    handlers.Insert(1980, &AbaqusFilReader::OnModal);
    handlers.Insert(1991, &AbaqusFilReader::OnJIntegral);
    handlers.Insert(2000, &AbaqusFilReader::OnIncrementStart);
    handlers.Insert(2001, &AbaqusFilReader::OnNothing);
    scanHandlers.Insert(1980, &AbaqusFilReader::OnModal);
    scanHandlers.Insert(2000, &AbaqusFilReader::OnIncrementStart);
    scanHandlers.Insert(2001, &AbaqusFilReader::OnNothing);
    outputRequestKind = 1;
    last = ResultsId{1, 0};
}

// Reads the length and key straight from the text, refuses a cut last record, and only then splits
// and dispatches. The order matters: a handler must not store values from a record that is about
// to be refused. Key -1 stands for a record without a readable key and has no handler, so such a
// record is skipped.
void AbaqusFilReader::Loop(const KTools::Dict<int, Handler>& table)
{
    iterator.FirstRecord();
    recordNumber = 0;
    for (;;) {
        ++recordNumber;
        const std::string& text = iterator.Record();
        // The end alone is no reason to stop here, since the last record is read together with it.
        // Past this line the text is not empty, which the look at `text[0]` below depends on.
        if (text.empty() && iterator.AtEnd()) break;
        int key = -1;
        recordLength = 0;
        std::size_t position = 0;
        const AbaqusFilItem length = iterator.ItemAt(position);
        if (length.kind == AbaqusFilItem::kInteger) {
            const AbaqusFilItem keyItem = iterator.ItemAt(position);
            if (keyItem.kind == AbaqusFilItem::kInteger) {
                recordLength = KTools::AtoiC(length.text);
                key = KTools::AtoiC(keyItem.text);
            } else {
                Say("Invalid fil record!");
            }
        }
        // Only the last record can be cut by the file's end; one before it that is short is a
        // malformed record the handlers report. A record that begins with another marker than
        // an integer's is malformed, not cut.
        if (iterator.AtEnd() && text[0] == 'I') RefuseCutRecord(length, key);
        if (const Handler* handler = table.Lookup(key)) {
            iterator.SplitItems(recordLength, items);
            (this->*(*handler))();
            items.clear();
        }
        // Tested after the handler has run, so the last record is handled before the loop ends.
        if (iterator.AtEnd()) break;
        iterator.NextRecord();
    }
}

void AbaqusFilReader::RefuseCutRecord(const AbaqusFilItem& length, int key) const
{
    const KTools::String record = KTools::String::Format("record %d", recordNumber);
    if (iterator.WholeItems(1) == 0) throw ResultsFileCut(record, KTools::Translate("its length item is cut"));
    // The length item is read whatever follows it: a key item the cut took is no longer an
    // integer item, and the record still declares its length.
    const int declared = KTools::AtoiC(length.text);
    const int whole = iterator.WholeItems(declared);
    // Also true for a malformed record and for a declared length of zero or less, because
    // WholeItems then returns the declared number itself.
    if (whole >= declared) return;
    // A key item that is cut would name another key.
    throw ResultsFileCut(whole >= 2 ? record + KTools::String::Format(" (key %d)", key) : record,
                         KTools::String::Format(KTools::Translate("%d of the %d items its length declares are whole"),
                                                whole, declared));
}

// Meant for one pass per reader: Loop does not reset `own`, `found` or the step and entity state.
// An exception out of Loop skips the merge.
void AbaqusFilReader::ReadAll()
{
    Loop(handlers);
    if (target != nullptr) target->Merge(own);
}

// The list is assigned after the loop, so a scan that throws leaves `steps` as it was. Ids are
// appended without a search for duplicates.
void AbaqusFilReader::ScanAll(KTools::List<ResultsId>& steps)
{
    Loop(scanHandlers);
    steps = found;
}

// ----- Item access -----

const AbaqusFilItem& AbaqusFilReader::Item(int i) const
{
    // The items include the length and the key, so handler data begins at index 2. A short record
    // yields an absent item here, which fails the handlers' tests for a kind.
    return i >= 0 && i < ItemCount() ? items[static_cast<std::size_t>(i)] : kAbsentItem;
}

int AbaqusFilReader::ItemInt(int i) const { return KTools::AtoiC(Item(i).text); }

double AbaqusFilReader::ItemDouble(int i) const { return FilDouble(Item(i).text); }

// Only the step number of `wanted` is tested for -1. Step handlers do not ask this question, so
// `current` is kept up to date through steps that are filtered out.
bool AbaqusFilReader::Admitted() const
{
    return wanted.first == -1 || (current.first == wanted.first && current.second == wanted.second);
}

// With a store-as step set and no wanted step, the values of every step go under that one id.
ResultsId AbaqusFilReader::Key() const { return storeAs.first != -1 ? storeAs : current; }

// Items past `most` are not kept but must still be doubles. Values the record does not supply stay
// as the caller set them, which is why callers start from zeros; after a false answer the array
// may be partly filled.
bool AbaqusFilReader::Doubles(int first, int most, const char* message, double* values, bool skipText) const
{
    int taken = 0;
    for (int i = first; i < ItemCount(); ++i) {
        const int kind = items[static_cast<std::size_t>(i)].kind;
        if (kind == AbaqusFilItem::kText && skipText) continue;
        if (kind != AbaqusFilItem::kDouble) {
            Say(message);
            return false;
        }
        if (taken < most) values[taken] = ItemDouble(i);
        ++taken;
    }
    return true;
}

// Prints one message for each item of another kind and goes on. A caller that passes ItemCount()
// as `most` checks to the end of the record.
void AbaqusFilReader::CheckIntegers(int first, int most, const char* message) const
{
    for (int i = first; i < ItemCount() && i < first + most; ++i)
        if (Item(i).kind != AbaqusFilItem::kInteger) Say(message);
}

// ----- Step records -----

void AbaqusFilReader::OnIncrementStart()
{
    // `last` follows as well, so that modal records after this one take over its step number.
    current = ResultsId{ItemInt(7), ItemInt(8)};
    last = current;
    found.Append(current);
}

// Keeps the step number and replaces the second one by the mode. After increment (2, 1), mode 1
// adds nothing, as (2, 1) is already listed; mode 2 then adds (2, 2) and becomes the current step.
// With no increment record before it, a mode 3 is listed as (1, 3), from the start value of
// `last`.
void AbaqusFilReader::OnModal()
{
    const int mode = ItemInt(2);
    if (mode != last.second) {
        found.Append(ResultsId{last.first, mode});
        last.second = mode;
    }
    current = last;
}

void AbaqusFilReader::OnNothing() {}

// ----- Data records -----

void AbaqusFilReader::OnElementHeader()
{
    // The choice holds for the stress, strain and load records that follow, until the next element
    // or contact header. An invalid entity makes them store nothing.
    const int location = ItemInt(5);
    if (location == 2 || location == 4 || location == 5) {
        entity = ItemInt(2);
        entityValid = true;
    } else {
        // Values at integration points or centroids are not nodal values of any entity.
        entityValid = false;
    }
}

void AbaqusFilReader::OnElementLoads()
{
    if (!Admitted() || !entityValid) return;
    if (Item(3).kind != AbaqusFilItem::kDouble) {
        Say("Invalid element loads entry!");
        return;
    }
    const double magnitude = ItemDouble(3);
    // A zero load leaves no entry and does not register the result type.
    if (magnitude == 0.0) return;
    own.AddScalar(entity, kElem, FemResults::kSurfacePressure, magnitude, Key());
    own.AddResultType(FemResults::kSurfacePressure, kElem);
}

// Shared by stress and both strains. The record is checked before the entity, so a malformed one
// is reported even when its values would not be stored. A record with four components leaves the
// other two at zero.
void AbaqusFilReader::StoreTensor(FemResults::ResultsType type, const char* message, bool skipText)
{
    if (!Admitted()) return;
    double v[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    if (!Doubles(2, 6, message, v, skipText) || !entityValid) return;
    ColTensor t;
    // The last two components change places: values 1, 2, 3, 4, 5, 6 are stored as 1, 2, 3, 4, 6,
    // 5.
    const int order[6] = {0, 1, 2, 3, 5, 4};
    for (int i = 0; i < 6; ++i) t[i] = v[order[i]];
    own.AddTensor(entity, kNodal, type, t, Key());
    own.AddResultType(type, kNodal);
}

void AbaqusFilReader::OnStress() { StoreTensor(FemResults::kStress, "Invalid fil stress entry!", false); }

void AbaqusFilReader::OnTotalStrain() { StoreTensor(FemResults::kTotalStrain, "Invalid fil total strain entry!", false); }

void AbaqusFilReader::OnPlasticStrain()
{
    // This record may carry a text item among its numbers, which is passed over here and would be
    // an error in the other two tensors. Doubles after the sixth are checked but not stored.
    StoreTensor(FemResults::kPlasticStrain, "Invalid fil plastic strain entry!", true);
}

// The node number is in the record itself, so no header is needed. Of six doubles the first three
// are stored; a missing component stays zero.
void AbaqusFilReader::OnDisplacement()
{
    if (!Admitted()) return;
    const char* message = "Invalid fil nodal displacement entry!";
    if (Item(2).kind != AbaqusFilItem::kInteger) {
        Say(message);
        return;
    }
    double v[3] = {0.0, 0.0, 0.0};
    if (!Doubles(3, 3, message, v)) return;
    own.AddVector(ItemInt(2), kNodal, FemResults::kDisplacement, Vec3D(v[0], v[1], v[2]), Key());
    own.AddResultType(FemResults::kDisplacement, kNodal);
}

void AbaqusFilReader::OnTemperature()
{
    if (!Admitted()) return;
    // The latest output request decides what a temperature record means. Until one is read the
    // kind is 1, which stores the value at a node.
    if (outputRequestKind != 1) {
        if (elementTemperatureNotice) {
            std::cout << "Element temperature entry in fil file; not supported!\n" << std::endl;
            std::cout << "Use *Node File, Frequency=1\n" << std::endl;
            std::cout << "NT,\n" << std::endl;
            elementTemperatureNotice = false;
        }
        return;
    }
    if (Item(2).kind != AbaqusFilItem::kInteger || Item(3).kind != AbaqusFilItem::kDouble) {
        Say("Invalid fil nodal temperature entry!");
        return;
    }
    own.AddScalar(ItemInt(2), kNodal, FemResults::kTemperature, ItemDouble(3), Key());
    own.AddResultType(FemResults::kTemperature, kNodal);
}

// Shares `entity` with the element header, so a contact node replaces the element named before it.
// The number is used by later records only if its item is an integer.
void AbaqusFilReader::OnContactNode()
{
    entity = ItemInt(2);
    entityValid = Item(2).kind == AbaqusFilItem::kInteger;
}

bool AbaqusFilReader::ContactValues(const char* message, double values[3]) const
{
    for (int i = 2; i < ItemCount(); ++i) {
        if (items[static_cast<std::size_t>(i)].kind != AbaqusFilItem::kDouble) {
            Say(message);
            return false;
        }
        // Keeps the write inside the three-element array. The kind is tested first, so a fourth
        // item that is not a double rejects the record, while a fourth double is reported and the
        // first three are kept.
        if (i - 2 == 3) {
            Say(message);   // a fourth value: the first three stand
            break;
        }
        values[i - 2] = ItemDouble(i);
    }
    return true;
}

void AbaqusFilReader::OnContactStress()
{
    if (!Admitted()) return;
    double v[3] = {0.0, 0.0, 0.0};
    if (!ContactValues("Invalid fil contact traction entry!", v) || !entityValid) return;
    const ResultsId key = Key();
    own.AddScalar(entity, kNodal, FemResults::kContactPressure, v[0], key);
    own.AddScalar(entity, kNodal, FemResults::kContactShear1, v[1], key);
    own.AddScalar(entity, kNodal, FemResults::kContactShear2, v[2], key);
    // The status follows from the pressure being nonzero, whatever its sign: -3.5 gives 2 and 0
    // gives 0. OnContactDisplacement writes the same result type from the gap.
    own.AddScalar(entity, kNodal, FemResults::kContactStatus, std::fabs(v[0]) > 0.0 ? 2.0 : 0.0, key);
    own.AddResultType(FemResults::kContactPressure, kNodal);
    own.AddResultType(FemResults::kContactStatus, kNodal);
}

void AbaqusFilReader::OnContactDisplacement()
{
    if (!Admitted()) return;
    double v[3] = {0.0, 0.0, 0.0};
    if (!ContactValues("Invalid fil contact displacement entry!", v) || !entityValid) return;
    const ResultsId key = Key();
    own.AddScalar(entity, kNodal, FemResults::kContactGap, v[0], key);
    // Sliding is the length of the two tangential parts, so 3 and 4 give 5, and its direction is
    // lost.
    own.AddScalar(entity, kNodal, FemResults::kContactSliding, std::sqrt(v[1] * v[1] + v[2] * v[2]), key);
    // The comparison is exact: a gap of 0 gives 2, and even a tiny gap gives 0.
    own.AddScalar(entity, kNodal, FemResults::kContactStatus, v[0] == 0.0 ? 2.0 : 0.0, key);
    own.AddResultType(FemResults::kContactGap, kNodal);
    own.AddResultType(FemResults::kContactStatus, kNodal);
}

// ----- Records that are only validated -----

void AbaqusFilReader::OnElementDefinition()
{
    if (Item(2).kind != AbaqusFilItem::kInteger) {
        Say("Invalid element record!");
        return;
    }
    // Covers items 4 to 31; item 3 is not checked.
    CheckIntegers(4, 28, "Invalid element entry!");
}

void AbaqusFilReader::OnNodeDefinition()
{
    if (Item(2).kind != AbaqusFilItem::kInteger) {
        Say("Invalid node record!");
        return;
    }
    // Three coordinates are required, because an absent item is not a double: a node with two of
    // them is reported.
    for (int i = 3; i <= 5; ++i) {
        if (Item(i).kind != AbaqusFilItem::kDouble) {
            Say("Invalid node entry!");
            return;
        }
    }
}

// Read by OnTemperature, and taken over whatever step is wanted.
void AbaqusFilReader::OnOutputRequest() { outputRequestKind = ItemInt(2); }

void AbaqusFilReader::OnNodeSet()
{
    if (Item(2).kind != AbaqusFilItem::kText) {
        Say("Invalid node set record!");
        return;
    }
    CheckIntegers(3, ItemCount(), "Invalid node set entry!");
}

// Has no name item, so the integers begin at item 2, not at 3 as in the record it continues.
void AbaqusFilReader::OnNodeSetContinuation() { CheckIntegers(2, ItemCount(), "Invalid node set entry!"); }

void AbaqusFilReader::OnLabelCrossReference()
{
    if (Item(2).kind != AbaqusFilItem::kInteger) {
        Say("Invalid label cross reference record!");
        return;
    }
    for (int i = 3; i < ItemCount(); ++i)
        if (Item(i).kind != AbaqusFilItem::kText) Say("Invalid label cross reference entry!");
}

// Item 4 picks which value to print: with 3 there and five values, the one printed is item 7. At
// most 16 values are read, so a larger number prints nothing. The step filter is not applied, and
// nothing is stored.
void AbaqusFilReader::OnJIntegral()
{
    const int n = ItemInt(4);
    double values[16] = {};
    int count = 0;
    for (int i = 5; i < ItemCount() && count < 16; ++i, ++count) {
        if (Item(i).kind != AbaqusFilItem::kDouble) {
            Say("Invalid fil J-integral entry!");
            return;
        }
        values[count] = ItemDouble(i);
    }
    // A contour number outside the values read names no value: nothing is printed.
    if (n >= 1 && n <= count) std::cout << "J-integral: " << values[n - 1] << std::endl;
}

// ----- Entries -----

bool ReadAbaqusFilResults(std::istream& stream, FemResults& results)
{
    // The reader keeps a reference to the iterator, so the iterator is declared first and outlives
    // it. The result is true whenever the call returns; a cut file or a cancelled read leaves by
    // exception.
    AbaqusFilIterator iterator(stream);
    AbaqusFilReader reader(iterator, results);
    reader.ReadAll();
    return true;
}

bool ReadAbaqusFilResultsStep(std::istream& stream, FemResults& results, const ResultsId& wanted, const ResultsId& storeAs)
{
    AbaqusFilIterator iterator(stream);
    AbaqusFilReader reader(iterator, results, wanted, storeAs);
    reader.ReadAll();
    return true;
}

bool ScanAbaqusFilResults(std::istream& stream, KTools::List<ResultsId>& steps)
{
    AbaqusFilIterator iterator(stream);
    // Built without a target: the scan stores no values and has nothing to merge.
    AbaqusFilReader reader(iterator);
    reader.ScanAll(steps);
    return true;
}
