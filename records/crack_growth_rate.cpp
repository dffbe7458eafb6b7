#include "records/crack_growth_rate.hpp"

#include <ostream>

#include "records/section_text.hpp"

namespace {

using KTools::String;

GrowthRateModelFactory g_factory = nullptr;
CrackGrowthRate::MaterialFileReader g_materialReader = nullptr;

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

CrackGrowthRate::ModelList CrackGrowthRate::ReadLines(const KTools::List<String>&) { throw FormatError(); }

void CrackGrowthRate::SetMaterialFileReader(MaterialFileReader reader) { g_materialReader = reader; }

void CrackGrowthRate::ReadMaterialFile(CrackGrowthRate& rate, KTools::FileIterator& in)
{
    if (g_materialReader == nullptr) throw FormatError();
    g_materialReader(rate, in);
}
