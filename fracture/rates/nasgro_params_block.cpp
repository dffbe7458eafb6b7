// The NASGRO4_PARAMS block: the text form of one NASGRO v4 parameter set, as the growth model
// wizard saves and loads NASGRO data files.
#include <charconv>
#include <cstring>
#include <istream>
#include <iterator>
#include <ostream>
#include <string>

#include "fracture/rates/nasgro.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/section_text.hpp"

namespace {

// Pairs a key with the field it fills, so that WriteReals and ReadReal share one table and a new
// real value needs only one entry. The padding matters only for writing; KeyMatches cuts the key
// at its first blank, so a key must not contain a blank itself.
struct RealKey {
    const char* key;  // as written, padded to its column
    double Nasgro4::*member;
};

// The value keys in the order written; the options and the closure flag stand between
// "Thickness:" and "Cth_m:" and after "C2:".
const RealKey kFirstKeys[] = {
    {"UTS:           ", &Nasgro4::UTS},   {"Yield:         ", &Nasgro4::YS},    {"K1e:           ", &Nasgro4::K1e},
    {"K1c:           ", &Nasgro4::K1c},   {"Ak:            ", &Nasgro4::Ak},    {"Bk:            ", &Nasgro4::Bk},
    {"a0:            ", &Nasgro4::a0},    {"Kth(s)/Kth(l): ", &Nasgro4::KthRatio}, {"C:             ", &Nasgro4::C},
    {"n:             ", &Nasgro4::n},     {"p:             ", &Nasgro4::p},     {"q:             ", &Nasgro4::q},
    {"DK1:           ", &Nasgro4::DK1},   {"Cth:           ", &Nasgro4::Cth},   {"alpha:         ", &Nasgro4::alpha},
    {"Smax/Flow:     ", &Nasgro4::ratio}, {"Thickness:     ", &Nasgro4::thickness},
};
// Kept apart from the first table because WriteBody puts the Kc and Cth options between the two.
// Reading accepts the keys in any order.
const RealKey kThresholdKeys[] = {
    {"Cth_m:         ", &Nasgro4::Cthm},
    {"alpha_th:      ", &Nasgro4::alphath},
    {"Smax/Flow_th:  ", &Nasgro4::ratioth},
};
const RealKey kLastKeys[] = {
    {"Fth_p:         ", &Nasgro4::Fthp},
    {"Fth_m:         ", &Nasgro4::Fthm},
    {"DK1f:          ", &Nasgro4::DK1f},
    {"C2:            ", &Nasgro4::C2},
};

// The position of a name is the stored option number, which Toughness tests: 0 selects K1e, 1
// selects K1c and 2 the thickness formula. Reordering the names would change the meaning of saved
// files.
const char* const kKcOptions[] = {"USE_KIe", "USE_KIc", "USE_KIc_THICK"};
// Positions match the tests in DKThreshold: 0 waits for the tearing latch, 1 keeps the term at 0
// and 2 always uses Cth.
const char* const kCthOptions[] = {"Cth_0_INIT", "Cth_0_THROUGHOUT", "Cth_INPUT"};
const char* const kFanOptions[] = {"Cth", "Fth"};

// General notation with six significant digits, as the file's readers expect it, whenever that
// reads back as the same value; otherwise the shortest text that does, so nothing is lost.
std::string ValueText(double value)
{
    char buffer[32];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    if (ec == std::errc()) {
        // to_chars writes no terminating zero, so the text is cut at the returned end.
        std::string text(buffer, end);
        // Checks with the same parser that ReadReal uses. 0.25 passes as it is; 0.1 + 0.2 prints
        // as 0.3, reads back as a different double and so falls through to RealText. NaN also
        // falls through, as it equals nothing.
        if (SectionText::ParseReal(KTools::String(text.c_str())) == value) return text;
    }
    return SectionText::RealText(value);
}

void WriteReals(std::ostream& out, const Nasgro4& set, const RealKey* keys, int count)
{
    for (int i = 0; i < count; ++i) out << keys[i].key << ValueText(set.*(keys[i].member)) << '\n';
}

// The key without its padding, as a line's first token.
bool KeyMatches(const char* padded, const KTools::String& token)
{
    // Comparing the length as well as the text keeps "Cth:" from matching "Cth_m:".
    const std::size_t length = std::strcspn(padded, " ");
    return std::strlen(token.c_str()) == length && std::strncmp(padded, token.c_str(), length) == 0;
}

// Stores the value as a side effect of the lookup, which is why the branch that calls it in
// ReadBody is empty. False means that the key is not in this table, and the caller goes on to the
// next. A key that occurs twice keeps its last value.
bool ReadReal(Nasgro4& set, const RealKey* keys, int count, const KTools::String& token, const KTools::String& value)
{
    for (int i = 0; i < count; ++i) {
        if (KeyMatches(keys[i].key, token)) {
            set.*(keys[i].member) = SectionText::ParseReal(value);
            return true;
        }
    }
    return false;
}

// A name that is not in the list leaves the option as it was, without an error.
void ReadOption(int& option, const char* const* names, int count, const KTools::String& value)
{
    for (int i = 0; i < count; ++i)
        if (value == names[i]) option = i;
}

void ExpectLine(KTools::FileIterator& it)
{
    // A line without values is how the end of input shows here.
    if (it.NumValues() == 0) throw KTools::FileIterator::NumValuesExc(it);
}

}  // namespace

void Nasgro4::Write(std::ostream& out) const
{
    out << "NASGRO4_PARAMS\n{\nVERSION: 2\n";
    WriteBody(out);
    out << "}\n";
}

void Nasgro4::WriteBody(std::ostream& out) const
{
    if (!texts[3].IsEmpty()) out << "Label:         " << texts[3].c_str() << '\n';
    WriteReals(out, *this, kFirstKeys, static_cast<int>(std::size(kFirstKeys)));
    // An option out of range gets no line, since it has no name to index. A reader then keeps its
    // own Kc or Cth option.
    if (kcOption >= 0 && kcOption <= 2) out << "Kc_opt:        " << kKcOptions[kcOption] << '\n';
    if (cthOption >= 0 && cthOption <= 2) out << "Cth_opt:       " << kCthOptions[cthOption] << '\n';
    WriteReals(out, *this, kThresholdKeys, static_cast<int>(std::size(kThresholdKeys)));
    if (fanOption >= 0 && fanOption <= 1) out << "ThreshFanOption:      " << kFanOptions[fanOption] << '\n';
    WriteReals(out, *this, kLastKeys, static_cast<int>(std::size(kLastKeys)));
    out << "SuppressClosure:  " << (suppressClosure ? "YES" : "NO") << '\n';
    out << "NasgroEnd\n";
}

void Nasgro4::Read(std::istream& in)
{
    KTools::FileIterator it(in, 0);
    it.NextLine();
    ExpectLine(it);
    if (it[0] == "NASGRO4_PARAMS") it.NextLine();  // the brace, not checked
    // Steps past the brace to the version line. Without the keyword, the first line read already
    // counted as the brace.
    it.NextLine();
    ExpectLine(it);
    if (!(it[0] == "VERSION:")) throw FormatException();
    const int version = SectionText::ParseInt(it[1]);
    if (version > 2) throw VersionException();
    ReadBody(it);
    // If ReadBody pushed back an unknown key, that line comes up again here and fails the test for
    // the closing brace.
    it.NextLine();
    ExpectLine(it);
    if (it.NumValues() != 1 || !(it[0] == "}")) throw FormatException();
}

void Nasgro4::ReadBody(KTools::FileIterator& it)
{
    // Defaults go in before the loop so that lines in the block can override them. The last three
    // copy what the set holds on entry, so an "alpha:" line read later does not alter alphath.
    // Fields not reset here, such as UTS and kcOption, keep their old values when their key is
    // absent.
    texts[3] = KTools::String();
    Cthm = 0.1;
    fanOption = 0;
    thickness = 0.0;
    C2 = 1.0;
    suppressClosure = false;
    alphath = alpha;
    Fthp = Cth;
    DK1f = DK1;
    for (;;) {
        it.NextLine();
        if (it.NumValues() == 0) return;  // the input ended
        const KTools::String key = it[0];
        // Tested before the count of values, because this line is a single token.
        if (key == "NasgroEnd") return;
        if (it.NumValues() < 2) throw FormatException();
        const KTools::String value = it[1];
        if (key == "Label:") {
            // The iterator splits the line into tokens, so the label is joined again with single
            // blanks.
            KTools::String label = value;
            for (int i = 2; i < it.NumValues(); ++i) {
                label += " ";
                label += it[i];
            }
            texts[3] = label;
        } else if (ReadReal(*this, kFirstKeys, static_cast<int>(std::size(kFirstKeys)), key, value) ||
                   ReadReal(*this, kThresholdKeys, static_cast<int>(std::size(kThresholdKeys)), key, value) ||
                   ReadReal(*this, kLastKeys, static_cast<int>(std::size(kLastKeys)), key, value)) {
        } else if (key == "Kc_opt:") {
            ReadOption(kcOption, kKcOptions, 3, value);
        } else if (key == "Cth_opt:") {
            ReadOption(cthOption, kCthOptions, 3, value);
        } else if (key == "ThreshFanOption:") {
            ReadOption(fanOption, kFanOptions, 2, value);
        } else if (key == "SuppressClosure:") {
            // Any case of YES is accepted; other words leave the flag false, as set above.
            if (value.ToUpper() == "YES") suppressClosure = true;
        } else {
            // Hands the line back so that the caller can interpret it.
            it.PushBackLine();
            return;
        }
    }
}
