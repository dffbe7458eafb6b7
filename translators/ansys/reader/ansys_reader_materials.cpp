// Material commands of the deck: MPTEMP, MPDATA, MP, TB and TREF. The properties the system
// models (elastic constants, thermal expansion, density) go into the model's material records
// as tables over temperature; every material command line is also kept as text, because the
// analysis of the cracked model needs the deck's materials back exactly as they were given.
#include <algorithm>

#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/reader/ansys_numbers.hpp"

namespace {

namespace Names = AnsysValueNames;


// The comments this system writes before its own thermal-expansion blocks; a deck read again
// must not take those blocks for the user's materials.
constexpr const char* kZeroCteComment = "/COM, zero CTE for CFT";
constexpr const char* kResetCteComment = "/COM, reset CTE after CFT";

// The plasticity-type TB labels: a material with one of them is never merged with another.
constexpr const char* kPlasticLabels[] = {"BISO", "PLASTIC", "PLAS", "MISO",  "NLISO", "CREEP", "BKIN", "KINH",
                                          "CHABOCHE", "CHAB", "ANISO", "DP",  "EDP",   "GURSON", "RATE", "HILL"};

bool IsPlasticLabel(const KTools::String& label)
{
    for (const char* known : kPlasticLabels)
        if (label == known) return true;
    return false;
}

// Whether the current line is in the R5 form (field 1 "R5..." or "UNBL"), which moves the
// fields of MPTEMP and MPDATA two places to the right. A bare "MPTEMP,,,,,,," line (which
// decks write to clear the temperatures before each material) has no field 1 and is plain.
bool IsR5Form(AnsysFileIterator& line)
{
    if (line.NumValues() < 2) return false;
    const KTools::String& field = line[1];
    return AnsysWordBegins(field, "R5") || AnsysWordIs(field, "UNBL");
}

// Whether the raw line text begins with "TB" in either case.
bool RawBeginsWithTb(const char* text)
{
    return (text[0] == 'T' || text[0] == 't') && (text[1] == 'B' || text[1] == 'b');
}

void AppendLines(KTools::FemModel& model, const KTools::List<KTools::String>& lines)
{
    KTools::FemModel::ValueDict& values = model.modelValues;
    if (values.Contains(Names::kMaterialProps)) {
        KTools::List<KTools::String>& kept =
            *KTools::FemModel::GetStringListValue(values, KTools::String(Names::kMaterialProps));
        for (const KTools::String& line : lines) kept.Append(line);
    } else {
        KTools::FemModel::SetStringListValue(values, Names::kMaterialProps, lines);
    }
}

void AppendMaterialId(KTools::FemModel& model, int material)
{
    std::unique_ptr<KTools::FemModel::Value>* found = model.modelValues.Lookup(KTools::String(Names::kMaterialIds));
    if (found != nullptr && *found && (*found)->TypeCode() == KTools::FemModel::kValueIntList) {
        static_cast<KTools::FemModel::ValueIntList&>(**found).value.AppendUnique(material);
    } else {
        KTools::List<int> ids;
        ids.Append(material);
        KTools::FemModel::SetIntListValue(model.modelValues, Names::kMaterialIds, ids);
    }
}

KTools::FemModel::MatProps& MaterialRecord(KTools::FemModel& model, int material)
{
    KTools::FemModel::MatProps* record = model.FindMatProps(material);
    if (record == nullptr) record = model.AddMatProps(material);
    return *record;
}

KTools::String RawLine(AnsysFileStack& input) { return KTools::String(input.Current().LineText()); }

// Stores the values of the current MPDATA line from field `firstValue` on into the table
// (kind, component) of `material`, at the temperatures of the last MPTEMP run from `start` on.
// `cteSkip`: the first line of a run after the zero-CTE comment, whose thermal expansion
// values go in only while the material has no ALPX point yet.
void StoreMaterialValues(AnsysModelReader& reader, int kind, int component, const KTools::String& label, int material,
                         int start, int firstValue, bool cteSkip)
{
    AnsysFileStack* input = reader.input;
    const KTools::List<double>& materialTemperatures = reader.materialTemperatures;
    const KTools::String& lastComment = reader.lastComment;
    KTools::FemModel::MatProps& record = MaterialRecord(*reader.model, material);
    const long long temperatureCount = materialTemperatures.Count();
    const int count = input->NumValues();
    for (int i = 0; firstValue + i < count; ++i) {
        if (cteSkip && kind == KTools::FemModel::MatProps::kThermalExpansion && AnsysMarkerIs(lastComment, kZeroCteComment)) {
            const KTools::InterpFunc* alpx = record.GetTable(KTools::FemModel::MatProps::kThermalExpansion, 0);
            if (alpx != nullptr && alpx->points.Count() > 0) continue;
        }
        // Wide arithmetic: the start location is any int the deck gives.
        long long index = static_cast<long long>(start) - 1 + i;
        if (index < 0) index += temperatureCount;  // 0 and below count from the end
        double temperature = 0.0;
        if (index >= 0 && index < temperatureCount) {
            temperature = materialTemperatures[static_cast<int>(index)];
        } else {
            KTools::Logger::Instance().Warning(KTools::Translate("No temperature for %s for material %d"), label.CStr(),
                                               material);
        }
        record.Set(kind, component, AnsysFiniteAtof(input->Current()[firstValue + i]), temperature);
    }
}

}  // namespace

void AnsysModelReader::OnMptemp()
{
    if (AnsysMarkerIs(lastComment, kZeroCteComment) || AnsysMarkerIs(lastComment, kResetCteComment)) {
        // The system's own thermal-expansion block: the deck's tables follow it unchanged.
        while (true) {
            const KTools::String keyword = input->Current()[0].ToUpper();
            if (keyword != "MPTEMP" && keyword != "MPDATA") break;
            input->NextLine();
            if (input->AtEnd()) return;
        }
        input->PushBackLine();
        return;
    }
    section = Names::kPreSolu;
    KTools::List<KTools::String> kept;
    kept.Append(RawLine(*input));
    materialTemperatures.Clear();
    const int first = IsR5Form(input->Current()) ? 4 : 2;
    while (true) {
        const int count = input->NumValues();
        for (int i = first; i < count; ++i) materialTemperatures.Append(AnsysFiniteAtof(input->Current()[i]));
        input->NextLine();
        if (input->AtEnd() || !AnsysWordIs(input->Current()[0], "MPTEMP")) break;
        kept.Append(RawLine(*input));
    }
    input->PushBackLine();
    AppendLines(*model, kept);
}

void AnsysModelReader::OnMpdata()
{
    section = Names::kPreSolu;
    KTools::List<KTools::String> kept;
    kept.Append(RawLine(*input));
    const bool r5 = IsR5Form(input->Current());
    const int labelField = r5 ? 3 : 1;
    const KTools::String label = input->Current()[labelField].ToUpper();
    const int material = AnsysIntField(input->Current()[labelField + 1].CStr());
    const KTools::UPair<int>* kind = materialPropertyKinds.Lookup(label);
    bool firstLine = true;
    int start = AnsysIntField(input->Current()[labelField + 2].CStr());
    while (true) {
        if (kind != nullptr) {
            if (!firstLine) start = AnsysIntField(input->Current()[labelField + 2].CStr());
            StoreMaterialValues(*this, kind->first, kind->second, label, material, start, labelField + 3, firstLine);
        }
        firstLine = false;
        input->NextLine();
        if (input->AtEnd()) break;
        AnsysFileIterator& line = input->Current();
        // A short MPDATA line is no continuation; it is handled (and refused) by itself.
        if (!AnsysWordIs(line[0], "MPDATA") || line.NumValues() <= labelField + 1) break;
        if (!AnsysWordIs(line[labelField], label.CStr()) || AnsysIntField(line[labelField + 1].CStr()) != material) break;
        kept.Append(RawLine(*input));
    }
    input->PushBackLine();
    AppendLines(*model, kept);
    AppendMaterialId(*model, material);
}

void AnsysModelReader::OnMp()
{
    if (phase == kSolution) {
        section = Names::kBcData;
        passThroughRequested = true;
        return;
    }
    section = Names::kPreSolu;
    const KTools::UPair<int>* kind = materialPropertyKinds.Lookup(input->Current()[1].ToUpper());
    if (kind != nullptr) {
        const int material = AnsysIntField(input->Current()[2].CStr());
        const double value = AnsysFiniteAtof(input->Current()[3]);
        MaterialRecord(*model, material).Set(kind->first, kind->second, value, 0.0);
    }
    KTools::List<KTools::String> kept;
    kept.Append(RawLine(*input));
    AppendLines(*model, kept);
}

void AnsysModelReader::OnTb()
{
    section = Names::kPreSolu;
    KTools::List<KTools::String> kept;
    kept.Append(RawLine(*input));
    const KTools::String type = input->Current()[1].ToUpper();
    KTools::Logger& log = KTools::Logger::Instance();

    if (type == "CGCR") {
        // Crack-growth criterion data: the system computes its own.
        log.Warning("%s", KTools::Translate("CGCR TB data skipped"));
        while (true) {
            input->NextLine();
            if (input->AtEnd()) break;
            const KTools::String& keyword = input->Current()[0];
            if (!AnsysWordIs(keyword, "TBFIELD") && !AnsysWordIs(keyword, "TBDATA") && !AnsysWordIs(keyword, "TBIN"))
                break;
        }
        input->PushBackLine();
        return;
    }

    if (IsPlasticLabel(type)) {
        if (input->NumValues() < 3) return;
        const int material = AnsysIntField(input->Current()[2].CStr());
        if (!model->HasMatProps(material)) {
            log.Warning(KTools::Translate("TB for material ID %d not processed"), material);
            return;
        }
        KTools::FemModel::SetStringValue(model->FindMatProps(material)->values.Ensure(), Names::kHasPlastic, "yes");
        while (true) {
            input->NextLine();
            if (input->AtEnd() || input->NumValues() < 1) break;
            const KTools::String& keyword = input->Current()[0];
            if (!AnsysWordBegins(keyword, "TB") || AnsysWordIs(keyword, "TB")) break;
            kept.Append(RawLine(*input));
        }
        input->PushBackLine();
        AppendLines(*model, kept);
        return;
    }

    if (type == "FRIC") {
        const int material = AnsysIntField(input->Current()[2].CStr());
        KTools::FemModel::SetStringValue(MaterialRecord(*model, material).values.Ensure(), Names::kHasTbFric, "yes");
        while (true) {
            input->NextLine();
            if (input->Depth() == 0 || input->AtEnd() || input->NumValues() < 1) break;
            AnsysFileIterator& line = input->Current();
            if (!RawBeginsWithTb(line.LineText())) break;
            kept.Append(RawLine(*input));
            if (line.NumValues() == 3) {
                if (line[0].ToUpper() == "TBFIELD" && line[1].ToUpper() == "TIME")
                    frictionTimes.Append(AnsysFiniteAtof(line[2]));
                else if (line[0].ToUpper() == "TBDATA" && AnsysIntField(line[1].CStr()) == 1)
                    frictionValues.Append(AnsysFiniteAtof(line[2]));
            }
        }
        input->PushBackLine();
        AppendLines(*model, kept);
        // The friction at a time is read from the pairs (time i, value i): a time without its
        // value or a value without its time would be read beyond the shorter list.
        if (frictionTimes.Count() != frictionValues.Count()) {
            log.Warning(KTools::Translate("TB,FRIC table of material %d has %d times and %d values: unpaired entries dropped"),
                        material, frictionTimes.Count(), frictionValues.Count());
            const int paired = std::min(frictionTimes.Count(), frictionValues.Count());
            while (frictionTimes.Count() > paired) frictionTimes.Remove(frictionTimes.Count() - 1);
            while (frictionValues.Count() > paired) frictionValues.Remove(frictionValues.Count() - 1);
        }
        return;
    }

    log.Warning(KTools::Translate("TB data for %s not handled yet"), type.CStr());
}

void AnsysModelReader::OnTref()
{
    section = phase == kPreprocessing ? Names::kPreSolu : Names::kBcData;
    const double value = input->NumValues() >= 2 ? AnsysFiniteAtof(input->Current()[1]) : 0.0;
    EnsureLoadStep(0);
    KTools::FemModel::ValueDict& base = model->loadSteps[0].values.Ensure();
    KTools::FemModel::SetFloatValue(base, Names::kRefTemp, value);
    // The nodes no temperature names are at the reference temperature until a uniform one is given.
    if (!base.Contains(Names::kUniformTemp)) KTools::FemModel::SetFloatValue(base, Names::kUniformTemp, value);
}
