#include "records/growth/crack_growth_rate.hpp"

#include <ostream>

#include "ktools/base/c_numbers.hpp"
#include "records/base/section_text.hpp"

namespace {

using KTools::String;

GrowthRateModelFactory g_factory = nullptr;
CrackGrowthRate::MaterialFileReader g_materialReader = nullptr;
CrackGrowthRate::XmlRecordReader g_xmlReader = nullptr;

bool AtEnd(KTools::FileIterator& it) { return it.NumValues() == 0; }

bool EndsWith(const String& text, const char* tail)
{
    const int n = text.Length();
    const int m = String(tail).Length();
    return n >= m && text.Substring(n - m, n) == tail;
}

struct Word {
    const char* word;
    int id;
};

constexpr Word kCycleTypes[] = {{"PARIS", 0}, {"BILINEAR_PARIS", 1}, {"SIGMOIDAL", 2}, {"SINH", 3},
                                {"SX_ACC_PARIS", 4}, {"NASGROV3", 5}, {"NASGROV4", 6}, {"TABLE", 9},
                                {"WTKR", 10}, {"MHS", 11}, {"USER", 13}};
// The list form also takes the rate type word without its underscores.
constexpr Word kListCycleTypes[] = {{"PARIS", 0}, {"BILINEAR_PARIS", 1}, {"SIGMOIDAL", 2}, {"SINH", 3},
                                    {"SX_ACC_PARIS", 4}, {"SXACCPARIS", 4}, {"NASGROV3", 5}, {"NASGROV4", 6},
                                    {"TABLE", 9}, {"WTKR", 10}, {"MHS", 11}, {"USER", 13}};
constexpr Word kTimeTypes[] = {{"POWER_LAW", 7}, {"TERACHI", 8}, {"TABLE", 9}, {"COMET", 12}, {"TUSER", 14}};
constexpr Word kRatioTypes[] = {{"NONE", 0}, {"WALKER", 1}, {"CLOSURE", 2}, {"TABLE", 3}};
constexpr Word kTempModes[] = {{"TEMP_NONE", 0}, {"INTERPOLATE", 1}, {"CLOSEST", 2}, {"NEXT_HIGHEST", 3}};

template <std::size_t N>
int WordId(const Word (&table)[N], const String& word)
{
    for (const Word& w : table)
        if (word == w.word) return w.id;
    throw CrackGrowthRate::FormatError();
}

/// Makes the next line current and checks its key and that it has a value.
void KeyLine(KTools::FileIterator& it, const char* key)
{
    it.NextLine();
    if (!(it[0] == key) || it.NumValues() < 2) throw CrackGrowthRate::FormatError();
}

/// The mode word of the current line and whether `cappedWord` is followed by "CAPPED".
String ModeWord(KTools::FileIterator& it, const char* cappedWord, bool& capped)
{
    const String word = it[1];
    capped = it.NumValues() >= 3 && word == cappedWord && it[2] == "CAPPED";
    return word;
}

}  // namespace

CrackGrowthRate::CrackGrowthRate() = default;

CrackGrowthRate::CrackGrowthRate(const CrackGrowthRate& other) { *this = other; }

CrackGrowthRate& CrackGrowthRate::operator=(const CrackGrowthRate& other)
{
    if (this != &other) {
        thresholdOn = other.thresholdOn;
        cycleModel = other.cycleModel ? other.cycleModel->CloneModel() : nullptr;
        timeModel = other.timeModel ? other.timeModel->CloneModel() : nullptr;
        kept_ = other.kept_;
        lines_ = other.lines_;
        crystallographic_ = other.crystallographic_;
    }
    return *this;
}

CrackGrowthRate::~CrackGrowthRate()
{
    timeModel.reset();
    cycleModel.reset();
}

void CrackGrowthRate::SetModelFactory(GrowthRateModelFactory factory) { g_factory = factory; }

GrowthRateModelFactory CrackGrowthRate::ModelFactory() { return g_factory; }

// --- Rate questions --------------------------------------------------------------------------

GrowthRateResult CrackGrowthRate::CycleRateSlip(double dK, double R, const SlipPlaneData* slip, int units,
                                                const GrowthPointState* state) const
{
    if (cycleModel->UsesSlipPlanes()) return cycleModel->RateSlip(dK, R, slip, units, state);
    return cycleModel->Rate(dK, R, units, state);
}

GrowthRateResult CrackGrowthRate::CycleRate(double dK, double R, int units, const GrowthPointState* state) const
{
    return cycleModel->Rate(dK, R, units, state);
}

GrowthRateResult CrackGrowthRate::TimeRate(double K, int units, const GrowthPointState* state) const
{
    return timeModel->Rate(K, 0.0, units, state);
}

double CrackGrowthRate::CycleThreshold(double R, int units, const GrowthPointState* state) const
{
    if (!thresholdOn || !cycleModel) return 0.0;
    return cycleModel->ThresholdDK(R, units, state);
}

double CrackGrowthRate::CycleCritical(double R, int units, const GrowthPointState* state) const
{
    return cycleModel ? cycleModel->CriticalDK(R, units, state) : 0.0;
}

double CrackGrowthRate::TimeThreshold(int units, const GrowthPointState* state) const
{
    return timeModel ? timeModel->ThresholdDK(0.0, units, state) : 0.0;
}

double CrackGrowthRate::TimeCritical(int units, const GrowthPointState* state) const
{
    return timeModel ? timeModel->CriticalDK(0.0, units, state) : 0.0;
}

bool CrackGrowthRate::UsesSlipPlanes() const
{
    if (kept_) return crystallographic_;
    return cycleModel && cycleModel->UsesSlipPlanes();
}

bool CrackGrowthRate::NeedsTemperature() const
{
    if (cycleModel && cycleModel->DependsOnTemperature()) return true;
    return timeModel && timeModel->DependsOnTemperature();
}

bool CrackGrowthRate::NeedsYieldStress() const
{
    if (cycleModel && cycleModel->NeedsYieldStress()) return true;
    return timeModel && timeModel->NeedsYieldStress();
}

KTools::List<KTools::UPair<double>> CrackGrowthRate::YieldStressTable() const
{
    if (cycleModel && cycleModel->NeedsYieldStress()) return cycleModel->GetYieldStressTable();
    if (timeModel && timeModel->NeedsYieldStress()) return timeModel->GetYieldStressTable();
    return {};
}

void CrackGrowthRate::SetThresholdsOn(bool on)
{
    thresholdOn = on;
    if (cycleModel) cycleModel->SetUseThreshold(on);
    if (timeModel) timeModel->SetUseThreshold(on);
}

// --- Section ---------------------------------------------------------------------------------

void CrackGrowthRate::ReadEntry(KTools::FileIterator& it)
{
    const String cycleWord = it[1];
    if (!(cycleWord == "NONE")) {
        bool ratioCapped = false, tempCapped = false;
        KeyLine(it, "CYCLES_RATIO_TYPE:");
        const String ratioWord = ModeWord(it, "TABLE", ratioCapped);
        KeyLine(it, "CYCLES_TEMP_INTERP:");
        const String tempWord = ModeWord(it, "INTERPOLATE", tempCapped);
        const int type = WordId(kCycleTypes, cycleWord);
        const int ratio = WordId(kRatioTypes, ratioWord);
        const int mode = WordId(kTempModes, tempWord);
        cycleModel = g_factory(0, type, ratio, mode, ratioCapped, tempCapped);
        if (!cycleModel) throw FormatError();
        cycleModel->ReadHeader(it);
    }
    KeyLine(it, "TIME_RATE_TYPE:");
    const String timeWord = it[1];
    if (!(timeWord == "NONE")) {
        bool tempCapped = false;
        KeyLine(it, "TIME_TEMP_INTERP:");
        const String tempWord = ModeWord(it, "INTERPOLATE", tempCapped);
        const int type = WordId(kTimeTypes, timeWord);
        const int mode = WordId(kTempModes, tempWord);
        timeModel = g_factory(1, type, 0, mode, false, tempCapped);
        if (!timeModel) throw FormatError();
        timeModel->ReadHeader(it);
    }
}

void CrackGrowthRate::KeepEntry(KTools::FileIterator& it, const String& indent)
try {
    kept_ = true;
    lines_.Clear();
    crystallographic_ = false;
    bool timeLine = false;
    for (;;) {
        const String key = it[0];
        lines_.Append(RelativeLine(it.Line(), indent));
        if (key == "CYCLES_RATE_TYPE:") {
            crystallographic_ = it[1] == "SX_ACC_PARIS";
        } else if (key == "TIME_RATE_TYPE:") {
            if (it.NumValues() < 2) throw FormatError();
            timeLine = true;
        } else if (EndsWith(key, "DESCRIPTION:") && it.NumValues() >= 2) {
            // Free text follows, written without indent: kept whole and never interpreted.
            const int count = SectionText::ParseInt(it[1]);
            for (int i = 0; i < count; ++i) {
                it.NextLine();
                if (AtEnd(it)) throw FormatError();
                lines_.Append({it.Line(), false});
            }
        }
        it.NextLine();
        if (AtEnd(it)) throw FormatError();
        if (it[0] == ")" || it[0] == "CYCLES_RATE_TYPE:") break;
    }
    if (!timeLine) throw FormatError();
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

CrackGrowthRate::ModelList CrackGrowthRate::Read(KTools::FileIterator& it)
try {
    it.NextLine();
    if (!(it[0] == "CRACK_GROWTH_RATE")) throw FormatError();
    const String indent = LeadingIndent(it.Line());
    it.NextLine();  // the opening line is not examined

    it.NextLine();
    if (!(it[0] == "VERSION:") || it.NumValues() < 2) throw FormatError();
    if (SectionText::ParseInt(it[1]) > kNewestVersion) throw VersionException();

    it.NextLine();
    if (!(it[0] == "NUM_MODELS:") || it.NumValues() < 2) throw FormatError();
    const int count = SectionText::ParseInt(it[1]);

    ModelList models;
    it.NextLine();
    for (int i = 0; i < count; ++i) {
        if (!(it[0] == "CYCLES_RATE_TYPE:") || it.NumValues() < 2) throw FormatError();
        auto model = std::make_unique<CrackGrowthRate>();
        if (g_factory == nullptr) {
            model->KeepEntry(it, indent);
        } else {
            model->ReadEntry(it);
            it.NextLine();
        }
        models.Append(std::move(model));
    }
    if (!(it[0] == ")")) throw FormatError();
    return models;
} catch (SectionText::SectionReadError& error) {
    error.Locate(it);  // the place where the read stopped, for the message
    throw;
}

void CrackGrowthRate::Write(const ModelList& models, std::ostream& out, const String& prefix)
{
    const SectionText::StreamScope scope(out, out.precision());
    const char* p = prefix.CStr();
    const String inner = prefix + "    ";
    out << p << "CRACK_GROWTH_RATE\n" << p << "(\n";
    out << p << "    VERSION: " << kVersion << '\n';
    out << p << "    NUM_MODELS: " << models.Count() << '\n';
    for (const std::unique_ptr<CrackGrowthRate>& model : models) {
        if (model && model->kept_) {
            WriteVerbatimLines(out, model->lines_, prefix);
            continue;
        }
        if (model && model->cycleModel)
            model->cycleModel->WriteHeader(out, inner);
        else
            out << inner.CStr() << "CYCLES_RATE_TYPE: NONE\n";
        if (model && model->timeModel)
            model->timeModel->WriteHeader(out, inner);
        else
            out << inner.CStr() << "TIME_RATE_TYPE: NONE\n";
    }
    out << p << ")\n";
}

namespace {

/// Line `index` cut at single blanks; past the last line, no words.
KTools::List<String> LineWords(const KTools::List<String>& lines, int index)
{
    if (index < 0 || index >= lines.Count()) return {};
    return lines[index].Split(' ');
}

/// The next line's words, checked for `key` and a value.
KTools::List<String> KeyWords(const KTools::List<String>& lines, int& index, const char* key)
{
    KTools::List<String> words = LineWords(lines, ++index);
    if (words.Count() < 2 || !(words[0] == key)) throw CrackGrowthRate::FormatError();
    return words;
}

/// The mode word of a keyword line and whether `cappedWord` is followed by "CAPPED".
String ListModeWord(const KTools::List<String>& words, const char* cappedWord, bool& capped)
{
    capped = words.Count() >= 3 && words[1] == cappedWord && words[2] == "CAPPED";
    return words[1];
}

}  // namespace

CrackGrowthRate::ModelList CrackGrowthRate::ReadLines(const KTools::List<String>& lines)
{
    KTools::List<String> words = LineWords(lines, 0);
    if (words.Count() < 2) throw FormatError();
    ModelList models;
    if (words[0].ToUpper() == "XML_FILE:" && words.Count() == 2) {
        const KTools::List<String> recordWords = LineWords(lines, 1);
        const int record = recordWords.Count() == 2 && recordWords[0].ToUpper() == "XML_RECORD:"
                               ? KTools::AtoiC(recordWords[1].CStr())
                               : 0;
        models.Append(std::make_unique<CrackGrowthRate>());
        ReadXmlRecord(*models[0], words[1], record, lines);
        return models;
    }
    if (!(words[0] == "VERSION:")) throw FormatError();
    if (KTools::AtoiC(words[1].CStr()) > kVersion) throw VersionException();
    int index = 0;
    const int count = KTools::AtoiC(KeyWords(lines, index, "NUM_MODELS:")[1].CStr());
    for (int i = 0; i < count; ++i) {
        models.Append(std::make_unique<CrackGrowthRate>());
        CrackGrowthRate& entry = *models[-1];
        const String cycleWord = KeyWords(lines, index, "CYCLES_RATE_TYPE:")[1];
        if (!(cycleWord == "NONE")) {
            bool ratioCapped = false, tempCapped = false;
            const String ratioWord = ListModeWord(KeyWords(lines, index, "CYCLES_RATIO_TYPE:"), "TABLE", ratioCapped);
            const String tempWord = ListModeWord(KeyWords(lines, index, "CYCLES_TEMP_INTERP:"), "INTERPOLATE", tempCapped);
            if (g_factory == nullptr) throw FormatError();  // no library to build the model
            entry.cycleModel = g_factory(0, WordId(kListCycleTypes, cycleWord), WordId(kRatioTypes, ratioWord),
                                         WordId(kTempModes, tempWord), ratioCapped, tempCapped);
            if (!entry.cycleModel) throw FormatError();
            entry.cycleModel->ReadHeaderLines(index, lines);
        }
        const String timeWord = KeyWords(lines, index, "TIME_RATE_TYPE:")[1];
        if (!(timeWord == "NONE")) {
            bool tempCapped = false;
            const String tempWord = ListModeWord(KeyWords(lines, index, "TIME_TEMP_INTERP:"), "INTERPOLATE", tempCapped);
            if (g_factory == nullptr) throw FormatError();
            entry.timeModel = g_factory(1, WordId(kTimeTypes, timeWord), 0, WordId(kTempModes, tempWord), false,
                                        tempCapped);
            if (!entry.timeModel) throw FormatError();
            entry.timeModel->ReadHeaderLines(index, lines);
        }
    }
    return models;
}

KTools::List<String> CrackGrowthRate::WriteLines(const ModelList& models)
{
    KTools::List<String> lines;
    lines.Append(String::Format("VERSION: %d", kVersion));
    lines.Append(String::Format("NUM_MODELS: %d", models.Count()));
    for (const std::unique_ptr<CrackGrowthRate>& model : models) {
        if (model && model->kept_) {
            // Kept lines pass through as read, without the section's indent.
            for (const VerbatimLine& line : model->lines_) lines.Append(line.text);
            continue;
        }
        if (model && model->cycleModel)
            model->cycleModel->WriteHeaderLines(lines);
        else
            lines.Append("CYCLES_RATE_TYPE: NONE");
        if (model && model->timeModel)
            model->timeModel->WriteHeaderLines(lines);
        else
            lines.Append("TIME_RATE_TYPE: NONE");
    }
    return lines;
}

void CrackGrowthRate::SetXmlRecordReader(XmlRecordReader reader) { g_xmlReader = reader; }

void CrackGrowthRate::ReadXmlRecord(CrackGrowthRate& entry, const String& path, int record,
                                    const KTools::List<String>& lines)
{
    if (g_xmlReader == nullptr) throw FormatError();
    g_xmlReader(entry, path, record, lines);
}

void CrackGrowthRate::SetMaterialFileReader(MaterialFileReader reader) { g_materialReader = reader; }

void CrackGrowthRate::ReadMaterialFile(CrackGrowthRate& rate, KTools::FileIterator& in)
{
    if (g_materialReader == nullptr) throw FormatError();
    g_materialReader(rate, in);
}
