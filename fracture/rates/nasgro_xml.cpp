/*
 * Walks one stream of pull-parser tokens and builds material records from it, with a separate
 * method for each level of the document. ReadAll hands a record to ReadRecord, which hands a
 * temperature set to ReadTempSet. Each of these returns with the parser on the end tag of the
 * element it read, so the caller's next step goes on behind it. ConvertSifUnits then changes the
 * kept records in place, so it has to follow ReadAll.
 */
#include "fracture/rates/nasgro_xml.hpp"

#include <charconv>
#include <cmath>
#include <cstring>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"

namespace XmlRead {

namespace {

bool IsStart(const XmlPull& xml, const char* name)
{
    return xml.Kind() == XmlPull::kStartTag && xml.Name() == name;
}

bool IsEnd(const XmlPull& xml, const char* name)
{
    return xml.Kind() == XmlPull::kEndTag && xml.Name() == name;
}

// Ties an element name to the Nasgro4 field it fills; absent is the value the field keeps when the
// element is missing from a set.
struct NumberElement {
    const char* name;
    double Nasgro4::*member;
    double absent;
};

// ReadTempSet uses this table both for the defaults and for the reading, so a further number
// element needs only a row here. Names and fields can differ: Cthp fills Cth.
const NumberElement kNumbers[] = {
    {"UTS", &Nasgro4::UTS, 0.0},        {"Yield", &Nasgro4::YS, 0.0},         {"K1e", &Nasgro4::K1e, 0.0},
    {"K1c", &Nasgro4::K1c, 0.0},        {"Ak", &Nasgro4::Ak, -1.0},           {"Bk", &Nasgro4::Bk, -1.0},
    {"a0", &Nasgro4::a0, -1.0},         {"KthRatio", &Nasgro4::KthRatio, -1.0}, {"C", &Nasgro4::C, 0.0},
    {"n", &Nasgro4::n, 0.0},            {"p", &Nasgro4::p, -1.0},             {"q", &Nasgro4::q, -1.0},
    {"DK1", &Nasgro4::DK1, -1.0},       {"Cthp", &Nasgro4::Cth, -1.0},        {"Alpha", &Nasgro4::alpha, 0.0},
    {"SmaxRatio", &Nasgro4::ratio, -1.0}, {"Cthm", &Nasgro4::Cthm, -1.0},     {"Alpha_th", &Nasgro4::alphath, 0.0},
    {"SmaxRatio_th", &Nasgro4::ratioth, -1.0}, {"Fthp", &Nasgro4::Fthp, -1.0}, {"Fthm", &Nasgro4::Fthm, -1.0},
    {"DK1f", &Nasgro4::DK1f, -1.0},
};

KTools::String Part(const KTools::List<KTools::String>& parts, int i)
{
    // A unit text with too few commas gives empty words instead of an index past the list. Upper
    // case makes "MPa" and "MPA" compare equal.
    return i < parts.Count() ? KTools::TrimBlanks(parts[i]).ToUpper() : KTools::String();
}

}  // namespace

Nas4MatReader::Nas4MatReader(const KTools::String& path) : path_(path), parser_(std::make_unique<XmlPull>(path)) {}

KTools::String Nas4MatReader::ReadElementText()
{
    XmlPull& xml = *parser_;
    xml.Next();
    // An empty element has no text token, so its end tag comes first and stands for an empty
    // string.
    if (xml.Kind() == XmlPull::kEndTag) return KTools::String();
    if (xml.Kind() != XmlPull::kText) throw XmlParseError();
    const KTools::String text = xml.Text();
    xml.Next();
    if (xml.Kind() != XmlPull::kEndTag) throw XmlParseError();
    return text;
}

double Nas4MatReader::ReadNumber()
{
    const KTools::String text = ReadElementText();
    const char* first = text.c_str();
    while (*first == ' ' || *first == '\t') ++first;
    // A blank element reads as 0, not as the table's absent value: an empty Ak gives 0, a missing
    // one -1.
    if (*first == '\0') return 0.0;
    // std::from_chars takes a leading minus but no plus, so "+2.5" would be refused without this
    // step.
    if (*first == '+') ++first;
    double value = 0.0;
    const auto result = std::from_chars(first, first + std::strlen(first), value);
    // A number element of letters (or one that is not finite) is no number.
    if (result.ec != std::errc() || result.ptr == first || !std::isfinite(value)) throw XmlParseError();
    return value;
}

KTools::List<Nas4Mat> Nas4MatReader::ReadAll()
{
    XmlPull& xml = *parser_;
    records_.Clear();
    xml.Next();
    if (xml.Kind() != XmlPull::kStartDocument) throw XmlParseError();
    xml.Next();
    if (xml.Kind() == XmlPull::kStartTag && !(xml.Name() == "matfile")) throw XmlParseError();
    // The loop leaves only at the matfile end tag or by an exception; a file cut off inside a
    // record ends in the parser's own error from Next.
    for (;;) {
        xml.Next();
        if (IsStart(xml, "record")) records_.Append(ReadRecord());
        else if (IsEnd(xml, "matfile")) return records_;
    }
}

Nas4Mat Nas4MatReader::ReadRecord()
{
    XmlPull& xml = *parser_;
    Nas4Mat record;
    for (;;) {
        xml.Next();
        if (IsEnd(xml, "record")) return record;
        // An unknown element is not skipped as a whole: its start tag is passed over and its
        // children are looked at, so a known element inside it is still read.
        if (xml.Kind() != XmlPull::kStartTag) continue;
        const KTools::String name = xml.Name();
        if (name == "MatIDbase") {
            record.matIdBase = ReadElementText();
        } else if (name == "Description0" || name == "Description1" || name == "Description2" || name == "Description3") {
            // Kept in order of appearance without the digit of the name: if only Description1 is
            // present, it becomes descriptions[0].
            record.descriptions.Append(ReadElementText());
        } else if (name == "Units") {
            record.unitsText = ReadElementText();
        } else if (name == "TempInterpolationType") {
            if (!ReadElementText().IsEmpty())
                KTools::Logger::Instance().Warning("%s", KTools::Translate("XML TempInterpolationType not supported yet"));
        } else if (name == "Temp_set") {
            record.tempSets.Append(ReadTempSet());
        }
    }
}

KTools::Pair<double, Nasgro4> Nas4MatReader::ReadTempSet()
{
    XmlPull& xml = *parser_;
    Nasgro4 set;
    // Every table field has its absent value before the first token, so the order of the elements
    // does not matter, and a repeated element overwrites the earlier one.
    for (const NumberElement& e : kNumbers) set.*(e.member) = e.absent;
    // These settings have no element in the table, so all sets read from a file share them.
    set.kcOption = 1;
    set.cthOption = 2;
    set.thickness = 0.0;
    set.C2 = 1.0;
    set.fanOption = 0;
    set.suppressClosure = false;
    set.Kcut = -1.0;
    bool haveTemp = false;
    double temperature = 0.0;
    for (;;) {
        xml.Next();
        if (IsEnd(xml, "Temp_set")) break;
        if (xml.Kind() != XmlPull::kStartTag) continue;
        const KTools::String name = xml.Name();
        // The flag is needed because a continue inside the table loop would go on with the next
        // row, not with the next token.
        bool numeric = false;
        for (const NumberElement& e : kNumbers) {
            if (name == e.name) {
                set.*(e.member) = ReadNumber();
                numeric = true;
                break;
            }
        }
        if (numeric) continue;
        if (name == "Temp") {
            temperature = ReadNumber();
            haveTemp = true;
        } else if (name == "MatIDfull") {
            set.texts[0] = ReadElementText();
        } else if (name == "Description4") {
            set.texts[1] = ReadElementText();
        } else if (name == "DetailedDescription") {
            set.texts[2] = ReadElementText();
        } else if (name == "MatIDprodform") {
            if (!ReadElementText().IsEmpty())
                KTools::Logger::Instance().Warning("%s", KTools::Translate("XML MatIDprodform not supported yet"));
        } else if (name == "MatIDtemp") {
            ReadElementText();
        }
    }
    // A set without its temperature cannot be placed in the model's temperature table.
    if (!haveTemp) throw XmlParseError();
    // The NASGRO equation has no rate for a negative exponent: refused here, where the file and
    // line are known, not at the first rate asked of the model.
    if (set.n < 0.0) {
        KTools::Logger::Instance().Error("NASGRO material file %s, %s: the temperature set there has a negative exponent n", path_.CStr(),
                                         xml.CurrentLine().CStr());
        throw XmlParseError();
    }
    set.texts[3] = KTools::String();
    // Worked out after the loop, since it depends on toughness values that may stand anywhere in
    // the set.
    set.effectiveKc = set.EffectiveKc();
    return KTools::Pair<double, Nasgro4>{temperature, set};
}

// Splits the first record's unit text: "MPa, m, ksi*sqrt(in), degC" gives the words MPA, M and
// KSI*SQRT(IN), and the last letter of DEGC as the temperature letter.
void Nas4MatReader::ParseUnitWords()
{
    const KTools::String units = records_.Count() > 0 ? records_[0].unitsText : KTools::String();
    const KTools::List<KTools::String> parts = units.Split(',');
    stressWord_ = Part(parts, 0);
    lengthWord_ = Part(parts, 1);
    sifUnits_ = Part(parts, 2);
    const KTools::String temperature = Part(parts, 3);
    const char* t = temperature.c_str();
    const std::size_t length = std::strlen(t);
    temperatureLetter_ = length > 0 ? KTools::String(t + length - 1) : KTools::String();
}

bool Nas4MatReader::ConvertSifUnits()
{
    // Each call starts again from the unit text as read, which conversion leaves alone, so call it
    // once per ReadAll. Without records the words are empty and the result is true.
    ParseUnitWords();
    // One unit system for the whole file: records that say otherwise cannot be converted alike.
    for (const Nas4Mat& record : records_)
        if (!(KTools::TrimBlanks(record.unitsText) == KTools::TrimBlanks(records_[0].unitsText))) return false;
    const std::string sif = sifUnits_.c_str();
    std::string stressPart;
    std::string lengthPart;
    const std::size_t star = sif.find('*');
    // The stress unit is what stands before the star and the length unit what stands in the
    // parentheses: KSI*SQRT(IN) gives KSI and IN.
    if (star != std::string::npos && star > 0) stressPart = sif.substr(0, star);
    const std::size_t open = sif.find('(');
    const std::size_t close = sif.find(')');
    if (open != std::string::npos && close != std::string::npos && open > 0 && close > open)
        lengthPart = sif.substr(open + 1, close - open - 1);
    // A K unit not written in that form is no failure: the values stay as they are.
    if (stressPart.empty() || lengthPart.empty()) return true;
    if (stressPart == stressWord_.c_str() && lengthPart == lengthWord_.c_str()) return true;
    const int toLength = LengthUnitCode(lengthWord_);
    const int toStress = StressUnitCode(stressWord_);
    const int fromLength = LengthUnitCode(lengthPart.c_str());
    const int fromStress = StressUnitCode(stressPart.c_str());
    // Checked before the first set is touched, so a false result leaves all records unconverted.
    if (toLength == 0 || toStress == 0 || fromLength == 0 || fromStress == 0) return false;
    for (Nas4Mat& record : records_)
        for (auto& set : record.tempSets) set.second.ConvertUnits(fromLength | fromStress, toLength | toStress);
    // The text no longer describes the converted values, so it is emptied.
    sifUnits_ = KTools::String();
    return true;
}

}  // namespace XmlRead
