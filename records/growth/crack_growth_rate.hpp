#pragma once
// CrackGrowthRate: one growth-rate entry of an analysis (a rate per cycle and a rate per unit
// time), the questions the growth integration asks it, and the CRACK_GROWTH_RATE section that
// stores a list of entries inside the growth parameters.
//
// The models themselves live in the growth-rate library, which registers the factory that makes
// them (SetModelFactory). A program without that library still reads and writes the section:
// an entry then keeps the lines of its models exactly as read, so files pass through unchanged.
#include <iosfwd>
#include <memory>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/tuples.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/growth/growth_rate_model.hpp"
#include "records/base/verbatim_lines.hpp"
#include "records/base/section_text.hpp"

class CrackGrowthRate {
public:
    /// A malformed section: a wrong keyword, a missing value or closing line (a SectionText::SectionReadError).
    class FormatError : public SectionText::SectionReadError {
    public:
        FormatError() : SectionReadError("unexpected or missing text in the section") {}
    };
    /// A section of a version above 3 (a SectionText::SectionReadError).
    class VersionException : public SectionText::SectionReadError {
    public:
        VersionException() : SectionReadError("section version not known to this reader") {}
    };
    /// Material data that cannot be used (a SectionText::SectionReadError).
    class DataError : public SectionText::SectionReadError {
    public:
        DataError() : SectionReadError("material data that cannot be used") {}
    };

    /// Section version written, and the newest one read.
    static constexpr int kVersion = 2;
    static constexpr int kNewestVersion = 3;

    using ModelList = KTools::List<std::unique_ptr<CrackGrowthRate>>;

    /// An entry with neither model.
    CrackGrowthRate();
    CrackGrowthRate(const CrackGrowthRate& other);
    /// Copies thresholdOn and replaces each model by a clone of the source's (or by none).
    CrackGrowthRate& operator=(const CrackGrowthRate& other);
    virtual ~CrackGrowthRate();

    /// The factory that makes models while a section is read; null keeps the lines instead.
    static void SetModelFactory(GrowthRateModelFactory factory);
    static GrowthRateModelFactory ModelFactory();

    /// Reads one CRACK_GROWTH_RATE section whose keyword line is the iterator's next line;
    /// returns with its ")" line current. Throws FormatError (also for a first line other than
    /// the keyword: material data files are not read here), VersionException, and what the
    /// models' readers throw.
    static ModelList Read(KTools::FileIterator& it);
    /// Writes one section with the entries in list order, every line starting with `prefix`.
    static void Write(const ModelList& models, std::ostream& out, const KTools::String& prefix);
    /// The entries of the `growth_model` script parameter: "VERSION: 2", "NUM_MODELS: n" and
    /// each entry's model headers and bodies, one text line per element, or an "XML_FILE: path"
    /// line (and an optional "XML_RECORD: n" line) naming a NASGRO material record. Throws
    /// FormatError, VersionException, GrowthModelData::FormatError and the XML reader's errors.
    static ModelList ReadLines(const KTools::List<KTools::String>& lines);
    /// The list form of `models`, as ReadLines reads it.
    static KTools::List<KTools::String> WriteLines(const ModelList& models);
    /// Makes `entry`'s rate per cycle a NASGRO v4 model from record `record` of a NASGRO
    /// material XML file (n > 0 the n-th, n <= 0 counted back from the last); a
    /// "CYCLES_TEMP_INTERP:" line among `lines` sets its temperature mode. Needs the growth-rate
    /// library's reader (SetXmlRecordReader): without it FormatError.
    static void ReadXmlRecord(CrackGrowthRate& entry, const KTools::String& path, int record,
                              const KTools::List<KTools::String>& lines);
    using XmlRecordReader = void (*)(CrackGrowthRate& entry, const KTools::String& path, int record,
                                     const KTools::List<KTools::String>& lines);
    static void SetXmlRecordReader(XmlRecordReader reader);

    /// Reads a material data file: the whole stream behind `in`, from its start (pushed-back
    /// lines are dropped), becomes the rate per cycle of `rate`. Throws FormatError (no usable
    /// "FCG_FORMAT" with its data), DataError (an unknown unit system, rate or ratio form) and
    /// KTools::FileIterator::NumValuesExc (a short line); what was installed stays installed.
    /// Needs the growth-rate library's reader (SetMaterialFileReader): without it FormatError.
    static void ReadMaterialFile(CrackGrowthRate& rate, KTools::FileIterator& in);
    using MaterialFileReader = void (*)(CrackGrowthRate& rate, KTools::FileIterator& in);
    static void SetMaterialFileReader(MaterialFileReader reader);

    // The rate questions. The Cycle/Time rates require the model of their kind.

    GrowthRateResult CycleRateSlip(double dK, double R, const SlipPlaneData* slip, int units,
                                   const GrowthPointState* state) const;
    GrowthRateResult CycleRate(double dK, double R, int units, const GrowthPointState* state) const;
    GrowthRateResult TimeRate(double K, int units, const GrowthPointState* state) const;
    /// 0 while thresholdOn is false or without a rate per cycle.
    double CycleThreshold(double R, int units, const GrowthPointState* state) const;
    double CycleCritical(double R, int units, const GrowthPointState* state) const;
    double TimeThreshold(int units, const GrowthPointState* state) const;
    double TimeCritical(int units, const GrowthPointState* state) const;
    /// Whether the rate per cycle needs SIFs on crystallographic slip planes.
    bool UsesSlipPlanes() const;
    bool NeedsTemperature() const;
    bool NeedsYieldStress() const;
    KTools::List<KTools::UPair<double>> YieldStressTable() const;
    /// Sets thresholdOn and the threshold use of both models' equations.
    void SetThresholdsOn(bool on);

    std::unique_ptr<GrowthRateModel> cycleModel;  ///< isTimeRate 0, or null
    std::unique_ptr<GrowthRateModel> timeModel;   ///< isTimeRate 1, or null
    bool thresholdOn = true;  ///< thresholds of the rate per cycle apply; never stored

private:
    /// Reads one entry with the registered factory, from its "CYCLES_RATE_TYPE:" line on.
    void ReadEntry(KTools::FileIterator& it);
    /// Without a factory: keeps the lines of one entry, from its current "CYCLES_RATE_TYPE:"
    /// line up to the line that starts the next entry or closes the section, left current.
    void KeepEntry(KTools::FileIterator& it, const KTools::String& indent);

    bool kept_ = false;                 ///< the entry holds kept lines instead of models
    KTools::List<VerbatimLine> lines_;  ///< the kept lines, relative to the section indent
    bool crystallographic_ = false;     ///< the kept rate per cycle is the single-crystal law
};
