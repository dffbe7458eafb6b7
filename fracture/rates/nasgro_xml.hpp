#pragma once
// NASGRO material XML: a file of material records ("record" elements inside "matfile"), each
// with its name, descriptions, unit text and temperature sets of NASGRO equation parameters.
// Nas4MatReader reads them with the pull reader into Nas4Mat records, each temperature set a
// Nasgro4 parameter set, and converts the stress-intensity values of all records into the
// file's stress and length units.
#include <exception>
#include <memory>

#include "fracture/rates/nasgro.hpp"
#include "fracture/rates/xml_pull.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"

namespace XmlRead {

/// The document is not a material file: no start of document, a root other than "matfile", an
/// element whose content is not plain text, a number element of letters, a temperature set
/// without its temperature.
class XmlParseError : public KTools::TextError {};

/// One material record.
struct Nas4Mat {
    KTools::String matIdBase;
    KTools::String unitsText;
    KTools::List<KTools::String> descriptions;
    KTools::List<KTools::Pair<double, Nasgro4>> tempSets;  ///< (temperature, parameters) in file order
};

class Nas4MatReader {
public:
    /// Makes the parser on the file; XmlPull::FileOpenError when it cannot be opened.
    explicit Nas4MatReader(const KTools::String& path);

    /// Reads every record from where the parser stands; throws XmlParseError and
    /// XmlPull::ParseError. Keeps the records and returns a copy.
    KTools::List<Nas4Mat> ReadAll();
    /// Converts the stress-intensity values of every record from the unit text of the first
    /// record ("stress, length, K unit, temperature") into its stress and length units. False
    /// when they cannot be converted: an UNKNOWN unit, or records whose unit texts differ.
    /// Throws KTools::ExceptBase (136, 137) for a length or stress word not known.
    bool ConvertSifUnits();
    /// Where the parser stands, for messages.
    KTools::String CurrentLine() const { return parser_->CurrentLine(); }

    const KTools::List<Nas4Mat>& Records() const { return records_; }
    const KTools::String& SifUnitText() const { return sifUnits_; }
    const KTools::String& StressWord() const { return stressWord_; }
    const KTools::String& LengthWord() const { return lengthWord_; }
    const KTools::String& TemperatureLetter() const { return temperatureLetter_; }

private:
    Nas4Mat ReadRecord();
    KTools::Pair<double, Nasgro4> ReadTempSet();
    KTools::String ReadElementText();
    double ReadNumber();
    void ParseUnitWords();

    KTools::String path_;
    std::unique_ptr<XmlPull> parser_;
    KTools::List<Nas4Mat> records_;
    KTools::String sifUnits_;
    KTools::String stressWord_;
    KTools::String lengthWord_;
    KTools::String temperatureLetter_;
};

}  // namespace XmlRead
