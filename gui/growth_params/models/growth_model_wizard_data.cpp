#include "gui/growth_params/models/growth_model_wizard_data.hpp"

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/xml_pull.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "records/base/units.hpp"

using KTools::String;
namespace Ids = GrowthWizardIds;

namespace GrowthWizardRules {

bool TypesValid(const GrowthModelWizardData& data)
{
    return data.createCyclic.Get() || data.createTime.Get();
}

int TypesNext(const GrowthModelWizardData& data)
{
    return data.createCyclic.Get() ? 0 : 1;
}

int CyclesNext(const GrowthModelWizardData& data)
{
    // The user model has no data to edit: the wizard ends here, even with a time model asked for.
    return data.cyclicKind.Get() == 5 ? 1 : 0;
}

int CpanelNext(const GrowthModelWizardData& data)
{
    return data.createTime.Get() ? 0 : 1;
}

int TimeNext(const GrowthModelWizardData& data)
{
    const int id = data.timeModelId.Get();
    if (id == Ids::kTerachi || id == Ids::kComet) return 1;
    if (id == Ids::kUser) return 2;
    return 0;
}

void OnCyclicKind(GrowthModelWizardData& data)
{
    if (data.cyclicKind.Get() != 0) return;
    const int id = data.rateModelId.Get();
    if (id != Ids::kParis && id != Ids::kBiParis && id != Ids::kSigmoidal && id != Ids::kSinh && id != Ids::kTable)
        data.rateModelId.Set(Ids::kParis);
}

bool CyclesValid(const GrowthModelWizardData& data, int libSource, bool materialChosen)
{
    if (data.cyclicKind.Get() == 1 && libSource == 1) return materialChosen;
    return true;
}

std::unique_ptr<GrowthModelData> MakeModel(int rateKind, int baseId, int ratioId, bool tempDependent)
{
    return MakeGrowthModel(rateKind, baseId, ratioId, tempDependent ? 1 : 0, false, false);
}

void CyclesApply(GrowthModelWizardData& data, int libSource, bool& materialChosen)
{
    data.libraryMaterialChosen = false;
    switch (data.cyclicKind.Get()) {
    case 1:
        data.rateModelId.Set(Ids::kNasgroV4);
        if (libSource == 1) {
            data.libraryMaterialChosen = true;
            materialChosen = true;
        }
        break;
    case 2: data.rateModelId.Set(Ids::kNasgroV3); break;
    case 3: data.rateModelId.Set(Ids::kModHartmanSchijve); break;
    case 6: data.rateModelId.Set(Ids::kSxAccParis); break;
    case 5: data.cyclicModel = MakeModel(0, Ids::kUser, 0, false); break;
    default: break;
    }
}

void TempActivate(GrowthModelWizardData& data, int mode)
{
    if (mode == 0 && data.libraryMaterialChosen && data.materialTempSets.Count() > 1) data.tempDependent.Set(1);
}

namespace {

std::unique_ptr<GrowthModelData> LibraryModel(const GrowthModelWizardData& data)
{
    const auto& sets = data.materialTempSets;
    // One set is one temperature: the model cannot depend on it, whatever the radio says.
    const bool several = sets.Count() > 1;
    std::unique_ptr<GrowthModelData> model = MakeModel(0, Ids::kNasgroV4, 0, several);
    if (several) {
        KTools::List<double> temperatures;
        for (const auto& set : sets) temperatures.Append(set.first);
        model->SetTemperatures(temperatures);
    }
    for (int j = 0; j < sets.Count(); ++j) model->SetParams(j, 0, sets[j].second.ToParamRow());
    model->SetUnits(data.materialUnits);
    model->title = data.materialName.Get();
    model->description = KTools::List<String>();
    model->description.Append(data.materialDescription.Get());
    return model;
}

}  // namespace

void TempApply(GrowthModelWizardData& data, int mode)
{
    const bool dependent = data.tempDependent.Get() != 0;
    if (mode == 1) {
        data.timeModel = MakeModel(1, data.timeModelId.Get(), 0, dependent);
        return;
    }
    if (data.libraryMaterialChosen) {
        data.cyclicModel = LibraryModel(data);
        return;
    }
    int base = data.rateModelId.Get();
    int ratio = data.ratioModelId.Get();
    switch (data.cyclicKind.Get()) {
    case 0: break;
    case 1: base = Ids::kNasgroV4; ratio = 0; break;
    case 2: base = Ids::kNasgroV3; ratio = 0; break;
    case 3: base = Ids::kModHartmanSchijve; ratio = 0; break;
    case 5: base = Ids::kUser; ratio = 0; break;
    case 6: base = Ids::kSxAccParis; ratio = 0; break;
    default: break;
    }
    data.cyclicModel = MakeModel(0, base, ratio, dependent);
}

void TimeApply(GrowthModelWizardData& data)
{
    switch (data.timeModelId.Get()) {
    case Ids::kTerachi: data.timeModel = MakeModel(1, Ids::kTerachi, 0, false); break;
    case Ids::kComet: data.timeModel = MakeModel(1, Ids::kComet, 0, true); break;
    case Ids::kUser: data.timeModel = MakeModel(1, Ids::kUserTime, 0, false); break;
    default: break;
    }
}

}  // namespace GrowthWizardRules

namespace {

// The library's units code. Its unit words are those of the script parameters ("IN" for inches,
// which the keyword form spells "INCH"): a material in inches must not come out without a length
// unit. A word of neither list leaves its field unset.
int LibraryUnits(const XmlRead::Nas4MatReader& reader)
{
    Units units;
    units.FromString(String("UNKNOWN|UNKNOWN|") + reader.TemperatureLetter() + "|SEC");
    int code = static_cast<int>(units.code);
    try {
        code |= LengthUnitCode(reader.LengthWord());
    } catch (const KTools::ExceptBase&) {
    }
    try {
        code |= StressUnitCode(reader.StressWord());
    } catch (const KTools::ExceptBase&) {
    }
    return code;
}

}  // namespace

GrowthMaterialLibrary::ReadResult GrowthMaterialLibrary::Read(const String& path)
{
    ReadResult result;
    std::unique_ptr<XmlRead::Nas4MatReader> fresh;
    try {
        fresh = std::make_unique<XmlRead::Nas4MatReader>(path);
    } catch (const XmlPull::FileOpenError&) {
        // Nothing read yet: the message names the file instead of a line.
        result.lineText = path;
        return result;
    }
    try {
        KTools::List<XmlRead::Nas4Mat> list = fresh->ReadAll();
        reader = std::move(fresh);
        materials = std::move(list);
        unitsConverted = false;
        result.ok = true;
    } catch (const std::exception&) {
        result.lineText = fresh->CurrentLine();
    }
    return result;
}

GrowthMaterialLibrary::SelectStart GrowthMaterialLibrary::StartSelect(ReadResult& failure)
{
    if (materials.Count() > 0) return SelectStart::Ready;
    const String path = libPath.Get();
    if (path.IsEmpty() || path == "-") return SelectStart::NeedBrowse;
    failure = Read(path);
    return failure.ok ? SelectStart::Ready : SelectStart::ReadFailed;
}

String GrowthMaterialLibrary::MaterialName(const XmlRead::Nas4Mat& material)
{
    return material.tempSets.Count() > 0 ? material.tempSets[0].second.texts[0] : String();
}

String GrowthMaterialLibrary::MaterialDescription(const XmlRead::Nas4Mat& material)
{
    // Descriptions 1-3 of the record, then the first set's Description4 and DetailedDescription;
    // a text the file does not give counts as empty.
    String text;
    for (int i = 1; i <= 3; ++i) {
        if (i > 1) text += "; ";
        if (i < material.descriptions.Count()) text += material.descriptions[i];
    }
    const bool haveSet = material.tempSets.Count() > 0;
    text += "; ";
    if (haveSet) text += material.tempSets[0].second.texts[1];
    text += "; ";
    if (haveSet) text += material.tempSets[0].second.texts[2];
    return text;
}

KTools::List<String> GrowthMaterialLibrary::MaterialLines() const
{
    KTools::List<String> lines;
    for (const XmlRead::Nas4Mat& m : materials) {
        String line = MaterialName(m);
        line += ", ";
        if (m.tempSets.Count() > 0) line += m.tempSets[0].second.texts[2];
        lines.Append(line);
    }
    return lines;
}

void GrowthMaterialLibrary::Choose(int index, GrowthModelWizardData& data)
{
    if (index < 0 || index >= materials.Count() || !reader) return;
    const XmlRead::Nas4Mat& chosen = materials[index];
    data.materialName.Set(MaterialName(chosen));
    data.materialDescription.Set(MaterialDescription(chosen));

    // The reader converts from the unit text of its records every time it is asked: a second
    // choice from the same file must not convert the values again.
    if (!unitsConverted) {
        bool converted = false;
        try {
            converted = reader->ConvertSifUnits();
        } catch (const KTools::ExceptBase&) {
            // A unit word the reader does not know: nothing was converted, as for an unknown unit.
            converted = false;
        }
        if (converted) {
            materials = reader->Records();
            unitsConverted = true;
        } else {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Unit conversion unsupported; values unchanged"));
        }
    }

    data.materialUnits = LibraryUnits(*reader);
    data.rateModelId.Set(GrowthWizardIds::kNasgroV4);
    materialChosen = true;
    data.libraryMaterialChosen = true;
    data.materialTempSets = materials[index].tempSets;
}
