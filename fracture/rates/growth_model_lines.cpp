/*
 * Turns one record of an XML material file into the cycle model of a crack growth entry, with one
 * parameter row per temperature set. RegisterXmlRecordReader hands the reading function to
 * CrackGrowthRate, which must happen before a record can be read through that hook. The entry is
 * assigned only at the end, so a failure on the way leaves its model as it was.
 */
#include "fracture/rates/growth_model_lines.hpp"

#include <filesystem>
#include <fstream>
#include <iostream>

#include "fracture/rates/growth_model_catalog.hpp"
#include "fracture/rates/growth_model_data.hpp"
#include "fracture/rates/nasgro_xml.hpp"
#include "records/growth/crack_growth_rate.hpp"
#include "records/base/units.hpp"

namespace {

using KTools::String;

/// The temperature mode and capped flag of the "CYCLES_TEMP_INTERP:" lines among `lines`: a
/// later line overrides the mode of an earlier one; capped, once set, stays set.
void TempMode(const KTools::List<String>& lines, int& mode, bool& capped)
{
    // The position of a word is the mode number given to MakeGrowthModel, so the order must not
    // change. An unknown word leaves the mode as it was.
    static const char* const kWords[] = {"TEMP_NONE", "INTERPOLATE", "CLOSEST", "NEXT_HIGHEST"};
    for (const String& line : lines) {
        const KTools::List<String> words = line.Split(' ');
        if (words.Count() < 2 || !(words[0] == "CYCLES_TEMP_INTERP:")) continue;
        for (int i = 0; i < 4; ++i)
            if (words[1] == kWords[i]) mode = i;
        if (words[1] == "INTERPOLATE" && words.Count() >= 3 && words[2] == "CAPPED") capped = true;
    }
}

void ReadXmlRecordImpl(CrackGrowthRate& entry, const String& path, int record, const KTools::List<String>& lines)
{
    {
        // Only a regular file: a device or a pipe named here could be read forever.
        std::error_code error;
        // With the error code, a missing path yields false and no filesystem exception, so it ends
        // in FormatError too.
        if (!std::filesystem::is_regular_file(path.CStr(), error)) throw CrackGrowthRate::FormatError();
        std::ifstream probe(path.CStr());
        if (!probe) throw CrackGrowthRate::FormatError();
    }
    XmlRead::Nas4MatReader reader(path);
    const KTools::List<XmlRead::Nas4Mat> records = reader.ReadAll();
    const int count = records.Count();
    if (record > count) throw CrackGrowthRate::FormatError();
    // Records count from 1, and 0 or less counts back from the last. Of five records, 2 gives
    // index 1, 0 gives 4, −1 gives 3, and −5 gives −1, which is refused.
    const int at = record > 0 ? record - 1 : count + record - 1;
    // A file without records, or a record counted back beyond the first.
    if (at < 0 || at >= count) throw CrackGrowthRate::FormatError();
    if (!reader.ConvertSifUnits()) {
        std::cerr << "XML SIF units cannot be converted." << std::endl;
        throw CrackGrowthRate::FormatError();
    }

    int mode = 1;
    bool capped = false;
    TempMode(lines, mode, capped);
    std::unique_ptr<GrowthModelData> model = MakeGrowthModel(0, 6, 0, mode, false, capped);

    // Taken from the reader again, since `records` was filled before ConvertSifUnits ran.
    const XmlRead::Nas4Mat& chosen = reader.Records()[at];
    for (int j = 0; j < chosen.tempSets.Count(); ++j) {
        // SetParams creates entry j, so it has to come before the temperature is stored there.
        model->SetParams(j, 0, chosen.tempSets[j].second.ToParamRow());
        model->tempParams[j].temperature = chosen.tempSets[j].first;
    }
    Units u;
    u.FromString(reader.LengthWord() + "|" + reader.StressWord() + "|" + reader.TemperatureLetter() + "|SEC");
    model->SetUnits(static_cast<int>(u.code));

    const bool sets = chosen.tempSets.Count() > 0;
    model->title = sets ? chosen.tempSets[0].second.texts[0] : String();
    // Missing texts become empty lines, which keeps the description at five lines.
    auto description = [&](int i) { return i < chosen.descriptions.Count() ? chosen.descriptions[i] : String(); };
    model->description = KTools::List<String>();
    model->description.Append(description(1));
    model->description.Append(description(2));
    model->description.Append(description(3));
    model->description.Append(sets ? chosen.tempSets[0].second.texts[1] : String());
    model->description.Append(sets ? chosen.tempSets[0].second.texts[2] : String());
    entry.cycleModel = std::move(model);
}

}  // namespace

void RegisterXmlRecordReader() { CrackGrowthRate::SetXmlRecordReader(&ReadXmlRecordImpl); }
