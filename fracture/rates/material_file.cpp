// The material data file importer: a keyword text file describing one material (title,
// description, unit system and data sections) whose crack growth rate section becomes the rate
// per cycle of a CrackGrowthRate. Values stay in the units of the file; the unit system is
// recorded with the model. Stress-strain and threshold sections are passed over.
#include "fracture/rates/material_file.hpp"

#include <iterator>

#include "fracture/rates/growth_model_catalog.hpp"
#include "ktools/base/c_numbers.hpp"
#include "ktools/base/dict.hpp"
#include "records/growth/crack_growth_rate.hpp"

namespace {

using KTools::FileIterator;
using KTools::String;

const char* const kKeywords[] = {"FILE",
                                 "TITLE",
                                 "DESCRIPTION",
                                 "UNITS",
                                 "MEDIAN",
                                 "COV",
                                 "DADN",
                                 "DADN_DATA",
                                 "AIR",
                                 "VACUUM",
                                 "FCG_FORMAT",
                                 "STRESS_RATIO_FORMAT",
                                 "TEMPERATURE_INTERPOLATION_FORMAT",
                                 "STRESS_STRAIN_MONOTONIC",
                                 "STRESS_STRAIN_CYCLIC",
                                 "HCF_THRESHOLD_DATA",
                                 "ALWAYS_USE",
                                 "INPUT_FORMAT"};

/// The keyword set, filled once and kept (the readers only look words up in it).
const KTools::Dict<String, int>& Keywords()
{
    static const KTools::Dict<String, int> set = [] {
        KTools::Dict<String, int> d;
        for (const char* k : kKeywords) d.Insert(String(k));
        return d;
    }();
    return set;
}

bool IsKeyword(const String& word) { return Keywords().Contains(word); }

bool IsComment(FileIterator& in) { return in.NumValues() > 0 && in[0].Length() > 0 && in[0].CStr()[0] == '!'; }

bool AtEnd(FileIterator& in) { return in.AtEndOfInput() && in.NumValues() == 0; }

double Value(FileIterator& in, int i) { return KTools::AtofC(in[i].CStr()); }

/// Rate form words and their type ids; the model keyword of each.
struct RateForm {
    const char* word;
    int typeId;
    const char* typeName;
};
constexpr RateForm kRateForms[] = {{"PARIS", 0, "PARIS"},       {"BILINEAR_PARIS", 1, "BILINEAR_PARIS"},
                                   {"SIGMOIDAL", 2, "SIGMOIDAL"}, {"HYPERBOLIC_SINE", 3, "SINH"},
                                   {"NASGRO_EQN", 6, "NASGROV4"}, {"TABLE", 9, "TABLE"}};

struct Word {
    const char* word;
    int id;
};
constexpr Word kRatioForms[] = {
    {"NONE", 0}, {"WALKER_EQN", 1}, {"CLOSURE", 2}, {"STABLE", 3}, {"WALKER_INTERPOLATE", 3}};
constexpr Word kTempForms[] = {{"INTERPOLATE", 1}, {"CLOSEST", 2}, {"NEXT_HIGHEST", 3}};
const char* const kRatioTypeNames[] = {"NONE", "WALKER", "CLOSURE", "TABLE"};

/// The flow ratio (maximum to flow stress) given to imported closure data: the files give only
/// the constraint factor alpha.
constexpr double kClosureFlowRatio = 0.6;

struct Importer {
    Importer(FileIterator& input, CrackGrowthRate& target) : in(input), rate(target) {}

    FileIterator& in;
    CrackGrowthRate& rate;
    String title;
    KTools::List<String> description;
    int units = 0;
    int rateForm = -1;  ///< index into kRateForms, -1 until "FCG_FORMAT"
    int ratioForm = 0;
    int tempKind = 0;
    bool capped = false;
    bool inDadn = false;
    bool modelMade = false;
    GrowthModelData* model = nullptr;

    /// Makes the next line current unless the block ends: at the end of the input, or at a
    /// keyword line, which is pushed back for the main loop. Comment lines are passed over.
    bool NextBlockLine(bool headerExempt = false)
    {
        for (;;) {
            in.NextLine();
            if (AtEnd(in)) return false;
            if (IsComment(in)) continue;
            if (headerExempt && IsHeader()) return true;
            if (IsKeyword(in[0].ToUpper())) {
                in.PushBackLine();
                return false;
            }
            return true;
        }
    }

    /// A table header: first token exactly "DADN", alone or followed by "DELTA_K".
    bool IsHeader()
    {
        if (!(in[0] == "DADN")) return false;
        return in.NumValues() < 2 || in[1].ToUpper() == "DELTA_K";
    }

    /// The rows after a header line, up to the end, a keyword or a label line (pushed back).
    GrowthTable ReadRows()
    {
        GrowthTable rows;
        for (;;) {
            in.NextLine();
            if (AtEnd(in)) break;
            if (IsComment(in)) continue;
            const String up = in[0].ToUpper();
            if (IsKeyword(up) || up == "TEMP" || up == "TEMPERATURE" || up == "R_RATIO") {
                in.PushBackLine();
                break;
            }
            const double rateValue = Value(in, 0);
            rows.Append({Value(in, 1), rateValue});
        }
        return rows;
    }

    void StartBlock()
    {
        if (rateForm < 0) throw CrackGrowthRate::FormatError();  // no rate form to build with
        const RateForm& form = kRateForms[rateForm];
        std::unique_ptr<GrowthModelData> made =
            MakeGrowthModel(0, form.typeId, ratioForm, tempKind, false, capped);
        model = made.get();
        rate.cycleModel = std::move(made);
        model->rateTypeName = form.typeName;
        model->ratioTypeName = kRatioTypeNames[ratioForm];
        model->title = title;
        model->description = description;
        model->SetUnits(units);
        modelMade = true;

        const bool byRatio = ratioForm == 3;
        if (form.typeId == 9)
            byRatio ? TablesByRatio() : Tables();
        else if (byRatio && form.typeId != 6)
            RowsByRatio();
        else
            LinePerTemperature();
    }

    void LinePerTemperature()
    {
        const int typeId = kRateForms[rateForm].typeId;
        const bool nasgro = typeId == 6;
        const int np = typeId == 0 ? 4 : 6;
        const int extra = nasgro ? 0 : (ratioForm == 2 ? 1 : (ratioForm == 1 ? 2 : 0));
        const int need = nasgro ? 19 : np + extra + 1;
        int counter = 0;
        do {
            if (IsComment(in)) continue;
            (void)in[need - 1];  // a short line throws NumValuesExc
            GrowthRow params;
            if (nasgro) {
                auto c = [&](int column) { return Value(in, column - 1); };
                // The NASGRO equation has no rate for a negative exponent: refused here, where
                // the file and line are known, not at the first rate asked of the model.
                if (c(2) < 0.0) {
                    CrackGrowthRate::DataError error;
                    error.Locate(in);
                    throw error;
                }
                params = {1.0,   c(15), c(14), c(14), c(16), c(17), c(13), 1.0, c(1), c(2),
                          c(3),  c(4),  c(8),  c(9),  c(10), c(5),  c(6),  c(11), c(12), c(9),
                          c(10), c(8),  1.0,   2.0,   0.0,   0.0,   1.0,   c(7),  c(18)};
            } else {
                for (int i = 0; i < np; ++i) params.Append(Value(in, i));
            }
            model->SetParams(counter, 0, params);
            GrowthModelData::PerTempParams& entry = model->tempParams[counter];
            if (extra == 1) {
                entry.ratioParams = {Value(in, np), kClosureFlowRatio};
                entry.ratioForm = 1;
            } else if (extra == 2) {
                entry.ratioParams = {Value(in, np), Value(in, np + 1)};
                entry.ratioForm = 1;
            }
            entry.temperature = Value(in, need - 1);
            ++counter;
        } while (NextBlockLine());
    }

    void RowsByRatio()
    {
        const bool paris = kRateForms[rateForm].typeId == 0;
        const int np = paris ? 3 : 5;
        int index = 0;
        double pendingT = 0.0, toughness = 0.0;
        KTools::List<double> ratios;
        KTools::List<GrowthRow> rows;
        auto store = [&]() {
            if (ratios.Count() == 0) return;
            model->SetRatios(index, ratios);
            for (int j = 0; j < rows.Count(); ++j) model->SetParams(index, j, rows[j]);
            model->tempParams[index].temperature = pendingT;
            model->tempParams[index].ratioForm = 2;
            ratios.Clear();
            rows.Clear();
            ++index;
        };
        do {
            if (IsComment(in)) continue;
            const String word = in[0];
            const char c0 = word.Length() > 0 ? word.CStr()[0] : '\0';
            if (word == "TEMPERATURE") {
                const double t = Value(in, 1);
                store();
                pendingT = t;
            } else if (word == "TOUGHNESS") {
                toughness = Value(in, 1);
            } else if ((c0 >= '0' && c0 <= '9') || c0 == '-' || c0 == '.') {
                (void)in[np];
                GrowthRow row;
                for (int i = 0; i < np; ++i) row.Append(Value(in, i));
                row.Append(toughness);
                rows.Append(row);
                ratios.Append(Value(in, np));
            } else {
                // A word that is not a label ends the block; it is passed over, not read as a
                // new block.
                break;
            }
        } while (NextBlockLine());
        store();
    }

    void Tables()
    {
        int index = -1;
        double pendingT = 0.0, toughness = 0.0, alpha = 0.0, mPos = 0.0, mNeg = 0.0;
        do {
            if (IsComment(in)) continue;
            const String up = in[0].ToUpper();
            if (up == "TEMP" || up == "TERMPERATURE") {
                pendingT = Value(in, 1);
                ++index;
            } else if (up == "TOUGHNESS") {
                toughness = Value(in, 1);
            } else if (up == "ALPHA" && ratioForm == 2) {
                alpha = Value(in, 1);
            } else if (up == "M+" && ratioForm == 1) {
                mPos = Value(in, 1);
            } else if (up == "M-" && ratioForm == 1) {
                mNeg = Value(in, 1);
            } else if (IsHeader()) {
                // Rows before any temperature label go to a temperature entry of their own.
                if (index < 0) index = model->tempParams.Count();
                const GrowthTable rows = ReadRows();
                model->SetTable(index, 0, rows);
                model->SetParams(index, 0, {toughness});
                GrowthModelData::PerTempParams& entry = model->tempParams[index];
                if (ratioForm == 2 || ratioForm == 1) {
                    entry.ratioParams = ratioForm == 2 ? GrowthRow{alpha, kClosureFlowRatio} : GrowthRow{mPos, mNeg};
                    entry.ratioForm = 1;
                }
                entry.temperature = pendingT;
            }
        } while (NextBlockLine(true));
    }

    void TablesByRatio()
    {
        int index = -1;
        double pendingT = 0.0, toughness = 0.0, R = 0.0;
        KTools::List<double> ratios;
        KTools::List<GrowthTable> tables;
        auto store = [&]() {
            if (ratios.Count() == 0) return;
            if (index < 0) index = 0;
            model->SetRatios(index, ratios);
            for (int j = 0; j < tables.Count(); ++j) {
                model->SetParams(index, j, {toughness});
                model->SetTable(index, j, tables[j]);
            }
            model->tempParams[index].temperature = pendingT;
            model->tempParams[index].ratioForm = 2;
            ratios.Clear();
            tables.Clear();
        };
        do {
            if (IsComment(in)) continue;
            const String word = in[0];
            if (word == "TEMP") {
                const double t = Value(in, 1);
                store();
                ++index;
                pendingT = t;
            } else if (word == "TOUGHNESS") {
                toughness = Value(in, 1);
            } else if (word == "R_RATIO") {
                R = Value(in, 1);
            } else if (word == "DADN") {
                ratios.Append(R);
                tables.Append(ReadRows());
            } else {
                break;  // a word that is not a label ends the block
            }
        } while (NextBlockLine(true));
        store();
    }

    void SetUnitSystem(const String& value)
    {
        // Length, stress, temperature and time fields; the others stay.
        int fields;
        if (value == "US")
            fields = 0x1121;  // inch, ksi, degF, second
        else if (value == "METRIC")
            fields = 0x1232;  // metre, MPa, degC, second
        else
            throw CrackGrowthRate::DataError();
        units = (units & ~0xFFFF) | fields;
    }

    void Run()
    {
        in.Rewind();
        in.NextLine();
        while (!AtEnd(in)) {
            if (!IsComment(in)) HandleLine();
            in.NextLine();
        }
        // A rate form without data would leave the entry without a rate per cycle.
        if (rateForm < 0 || !modelMade) throw CrackGrowthRate::FormatError();
    }

    void HandleLine()
    {
        const String key = in[0].ToUpper();
        if (key == "FILE") {
            if (in.NumValues() != 2) in.NextLine();
        } else if (key == "TITLE") {
            in.NextLine();
            title = in.Line();
        } else if (key == "DESCRIPTION") {
            in.NextLine();
            while (!AtEnd(in)) {
                if (IsKeyword(in[0])) {
                    in.PushBackLine();
                    break;
                }
                description.Append(in.Line());
                in.NextLine();
            }
        } else if (key == "UNITS") {
            SetUnitSystem(in[1]);
        } else if (key == "DADN" || key == "DADN_DATA") {
            inDadn = true;
        } else if (key == "FCG_FORMAT") {
            const String value = in[1];
            int found = -1;
            for (int i = 0; i < static_cast<int>(std::size(kRateForms)); ++i)
                if (value == kRateForms[i].word) found = i;
            if (found < 0) throw CrackGrowthRate::DataError();
            rateForm = found;
        } else if (key == "STRESS_RATIO_FORMAT") {
            const String value = in[1];
            int found = -1;
            for (const Word& w : kRatioForms)
                if (value == w.word) found = w.id;
            if (found < 0) throw CrackGrowthRate::DataError();
            ratioForm = found;
        } else if (key == "TEMPERATURE_INTERPOLATION_FORMAT") {
            if (!inDadn) return;
            const String value = in[1];
            for (const Word& w : kTempForms) {
                if (value == w.word) {
                    tempKind = w.id;
                    capped = true;
                }
            }
        } else if (key == "STRESS_STRAIN_MONOTONIC" || key == "STRESS_STRAIN_CYCLIC" || key == "HCF_THRESHOLD_DATA") {
            inDadn = false;
        } else if (IsKeyword(key)) {
            // MEDIAN, COV, AIR, VACUUM, ALWAYS_USE, INPUT_FORMAT: no effect of their own.
        } else if (inDadn) {
            StartBlock();
        }
    }
};

void ReadMaterialFileImpl(CrackGrowthRate& rate, FileIterator& in)
{
    Importer importer(in, rate);
    importer.Run();
}

}  // namespace

void RegisterMaterialFileReader() { CrackGrowthRate::SetMaterialFileReader(&ReadMaterialFileImpl); }
