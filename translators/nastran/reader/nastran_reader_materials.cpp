// Properties, materials and material tables of a NASTRAN deck: PSOLID sections, MAT1, MAT9 and
// MAT11 with their MATT temperature references and TABLEM tables; the other property and
// material cards travel as text. Interpreted material cards keep their text too, so that a
// material is written back exactly as it was read. The section/material check ties sections to
// element sets and turns the MATT references into temperature tables once the file is read.
#include <cmath>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/fem/model_value_names.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace Names = ModelValueNames;

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::Pair;
using KTools::String;
using MatProps = KTools::FemModel::MatProps;

// Maps the 21 MAT9 coefficients from card order, the upper triangle row by row, to the model's
// order, the same triangle column by column. The eighth coefficient on the card, row 2 column 3,
// is entry [7] = 4: columns 1 and 2 fill slots 0 to 2, and column 3 starts at 3. MATT9 table ids
// go through the same map, so values and tables must keep sharing it.
const int kNastranMat9Index[21] = {0, 1, 3, 6, 10, 15, 2, 4, 7, 11, 16, 5, 8, 12, 17, 9, 13, 18, 14, 19, 20};

namespace {

// One slot per card field, with slot 0 standing for the id. MATT9 uses the highest slot, 28.
constexpr int kMattSize = 29;
// Table id under which CheckSectionsMaterials files an E or NU curve it has computed from a G
// table. Its points are already absolute, so they are not scaled.
constexpr int kDerivedTable = 999999;
// Temperature at which MAT1 values are stored when the card leaves its reference temperature
// blank.
constexpr double kNoTref = -99999.0;

// A field past the end of a short card counts as blank, and the count is tested first so that the
// index stays in range.
bool Blank(const List<String>& fields, int i) { return i >= fields.Count() || fields[i].IsEmpty(); }
double Real(const List<String>& fields, int i, double blank) { return Blank(fields, i) ? blank : ParseNastranFiniteReal(fields[i]); }
// Blank gives 0, which the MATT handling reads as "no table".
int Int(const List<String>& fields, int i) { return Blank(fields, i) ? 0 : ParseNastranInt(fields[i]); }

MatProps* MaterialRecord(FemModel& model, int id)
{
    if (MatProps* record = model.FindMatProps(id)) return record;
    return model.AddMatProps(id);
}

void AppendLines(FemModel::ValueDict& values, const String& name, const List<String>& lines)
{
    // Lines under an existing name are added, not replaced, so a MAT1 and its MATT1 end up under
    // one name in reading order.
    if (values.Contains(name))
        FemModel::GetStringListValue(values, name)->AppendList(lines);
    else
        FemModel::SetStringListValue(values, name, lines);
}

// The points of `kind`/`component` replaced by `points`, each y times `scale`.
void ReplaceTable(MatProps& record, int kind, int component, const List<Pair<double, double>>& points, double scale)
{
    // Without the reset, the single point set from the material card would stay among the table
    // points. Set takes the value first and the temperature second, the reverse of the pair.
    record.Reset(kind, component);
    for (int i = 0; i < points.Count(); ++i) record.Set(kind, component, points[i].second * scale, points[i].first);
}

// y at x of a point list, linear between points and clamped to its ends.
double Interpolate(const List<Pair<double, double>>& points, double x)
{
    // Expects points in ascending x. With (0, 10) and (100, 20), x = 25 gives t = 0.25 and the
    // result 12.5. Where an x occurs twice, the first of its two y values is returned for that x.
    if (points.Count() == 0) return 0.0;
    if (x <= points[0].first) return points[0].second;
    for (int i = 1; i < points.Count(); ++i) {
        if (x <= points[i].first) {
            const double span = points[i].first - points[i - 1].first;
            if (span <= 0.0) return points[i].second;
            const double t = (x - points[i - 1].first) / span;
            return points[i - 1].second + t * (points[i].second - points[i - 1].second);
        }
    }
    return points[-1].second;
}

}  // namespace

// ----- Properties -----

void NastranModelReader::ReadProperty()
{
    NastranFileIterator& card = stack->Top();
    if (card.BaseKeyword() != "PSOLID") {
        sectionName = "PNATIVE";
        keepCard = 1;
        return;
    }
    // The three fields are indexed below without a count check, so ReadFields(3) has to supply at
    // least three entries, blank or not.
    const List<String>& fields = card.ReadFields(3);
    // A blank property or material id is read as 1, a blank coordinate system as 0.
    const int pid = fields[0].IsEmpty() ? 1 : ParseNastranInt(fields[0]);
    const int mid = fields[1].IsEmpty() ? 1 : ParseNastranInt(fields[1]);
    const int cordm = fields[2].IsEmpty() ? 0 : ParseNastranInt(fields[2]);
    FemModel::Section* section = model.AddSection(pid);
    section->material = mid;
    section->coordSys = cordm;
    section->shell = false;
    section->typeCode = FemModel::Section::kSolidTypeCode;
    section->sectionValue = 1.0;
    sectionName = "PSOLID";
}

// ----- Materials -----

void NastranModelReader::ReadMaterial()
{
    // Reading only collects: values go into the material record, while MATT references and table
    // points are put aside by id. They are joined in CheckSectionsMaterials, because a MATT card
    // may come before the tables or the material it names.
    NastranFileIterator& card = stack->Top();
    const String keyword = card.BaseKeyword();
    if (keyword == "MAT4" || keyword == "MAT5") {
        sectionName = "MNATIVE";
        keepCard = 1;
        return;
    }
    // The number of fields varies by card, so later accesses go through Blank, Real and Int or
    // check the count themselves.
    const List<String> fields = card.ReadFields(-1);
    const List<String> lines = card.CardLines();
    if (keyword == "MATT4") {
        sectionName = "MATERIAL";
        return;
    }
    if (fields.Count() == 0) {
        WarnAtCard("card without an id ignored:", card.Keyword());
        return;
    }
    const int id = ParseNastranInt(fields[0]);
    // MAT and MATT cards of one id share this name.
    const String textName = String::Format("nastran_mat_props_%d", id);

    if (keyword == "MAT1") {
        // Removing before inserting lets a later card with the same id take the place of the
        // earlier one.
        materialTypes.Remove(id);
        materialTypes.Insert(id, 1);
        MatProps& record = *MaterialRecord(model, id);
        double e = Real(fields, 1, -1.0);
        const double g = Real(fields, 2, -1.0);
        double nu = Real(fields, 3, -1.0);
        // These flags, not the -1 placeholders, decide what was given, so a number typed on the
        // card is never mistaken for a blank.
        const bool eBlank = Blank(fields, 1);
        const bool gBlank = Blank(fields, 2);
        const bool nuBlank = Blank(fields, 3);
        const double tref = Real(fields, 6, kNoTref);
        // Two of E, G and NU give the third; E or G alone goes with NU = 0, as NASTRAN takes
        // it. Without E and G there is no modulus to keep.
        bool keepE = true;
        // With G = 80000 and NU = 0.3, E becomes 2 * 80000 * 1.3 = 208000. With E = 210000 and G =
        // 80000, NU becomes 210000 / 160000 - 1 = 0.3125. If all three are given, E and NU are
        // stored as they stand and are not compared with G.
        if (eBlank) {
            if (gBlank) {
                WarnAtCard("MAT1 without E and G: no modulus kept for material", fields[0]);
                keepE = false;
            } else {
                if (nuBlank) nu = 0.0;
                e = 2.0 * g * (1.0 + nu);
            }
        } else if (nuBlank) {
            if (gBlank) {
                nu = 0.0;
            } else if (g == 0.0) {
                // NU = E / (2G) - 1 would divide by zero here.
                WarnAtCard("MAT1 with G = 0: NU taken as 0 for material", fields[0]);
                nu = 0.0;
            } else {
                nu = e / (2.0 * g) - 1.0;
            }
        }
        // The record may already hold values from an earlier card with this id. All four are
        // cleared first, so a modulus or density absent from this card does not survive from that
        // one.
        record.Reset(MatProps::kYoungsModulus, 0);
        record.Reset(MatProps::kMajorPoisson, 0);
        record.Reset(MatProps::kDensity, 0);
        record.Reset(MatProps::kThermalExpansion, 0);
        if (keepE) record.Set(MatProps::kYoungsModulus, 0, e, tref);
        // NU is stored even without a modulus if the card gives it; it is left out only when E, G
        // and NU are all blank.
        if (!(eBlank && gBlank && nuBlank)) record.Set(MatProps::kMajorPoisson, 0, nu, tref);
        // A density not given stays absent: a stored placeholder would travel on as a density.
        if (!Blank(fields, 4)) record.Set(MatProps::kDensity, 0, ParseNastranFiniteReal(fields[4]), tref);
        record.Set(MatProps::kThermalExpansion, 0, Real(fields, 5, 0.0), tref);
        // G is not stored in the record. It is kept here as the base value for a MATT1 shear table
        // of type TABLEM2 or TABLEM3.
        mat1Shear.Remove(id);
        mat1Shear.Insert(id, gBlank ? -1.0 : g);
        // One reference temperature serves the whole model, so the last material card that gives
        // one wins. The model must already have its first load step.
        if (!Blank(fields, 6)) FemModel::SetFloatValue(model.loadSteps[0].values.Ensure(), Names::kRefTemp, tref);
    } else if (keyword == "MAT9") {
        materialTypes.Remove(id);
        materialTypes.Insert(id, 9);
        MatProps& record = *MaterialRecord(model, id);
        // m is the card field, counted from 1 because field 0 holds the id. Blank coefficients are
        // stored as 0.
        for (int m = 1; m <= 21; ++m) {
            record.Reset(MatProps::kAnisotropic, kNastranMat9Index[m - 1]);
            record.Set(MatProps::kAnisotropic, kNastranMat9Index[m - 1], Real(fields, m, 0.0), 0.0);
        }
        record.Reset(MatProps::kDensity, 0);
        record.Set(MatProps::kDensity, 0, fields.Count() > 22 ? Real(fields, 22, 0.0) : 0.0, 0.0);
        for (int k = 0; k < 6; ++k) {
            record.Reset(MatProps::kThermalExpansion, k);
            record.Set(MatProps::kThermalExpansion, k, fields.Count() > 28 ? Real(fields, 23 + k, 0.0) : 0.0, 0.0);
        }
        if (!Blank(fields, 29))
            FemModel::SetFloatValue(model.loadSteps[0].values.Ensure(), Names::kRefTemp, ParseNastranFiniteReal(fields[29]));
    } else if (keyword == "MAT11") {
        materialTypes.Remove(id);
        materialTypes.Insert(id, 11);
        MatProps& record = *MaterialRecord(model, id);
        const double t = Real(fields, 14, 0.0);
        // The card lists the pairs 12, 13, 23, while the model's components run 12, 23, 13, hence
        // {0, 2, 1} for Poisson's ratios and shear moduli. G23 in field 9 is k = 2 and goes to
        // component 1. The Young's moduli need no reordering.
        const struct {
            int kind;
            int firstField;
            int components[3];
        } blocks[] = {{MatProps::kYoungsModulus, 1, {0, 1, 2}},
                      {MatProps::kMajorPoisson, 4, {0, 2, 1}},
                      {MatProps::kShearModulus, 7, {0, 2, 1}}};
        for (const auto& block : blocks) {
            for (int k = 0; k < 3; ++k) {
                record.Reset(block.kind, block.components[k]);
                record.Set(block.kind, block.components[k], Real(fields, block.firstField + k, 0.0), t);
            }
        }
        record.Reset(MatProps::kDensity, 0);
        if (fields.Count() > 10) record.Set(MatProps::kDensity, 0, Real(fields, 10, 0.0), t);
        for (int k = 0; k < 3; ++k) {
            record.Reset(MatProps::kThermalExpansion, k);
            record.Set(MatProps::kThermalExpansion, k, fields.Count() >= 14 ? Real(fields, 11 + k, 0.0) : 0.0, t);
        }
    } else if (keyword == "MATT1" || keyword == "MATT9" || keyword == "MATT11") {
        // Slots hold table ids, with 0 for no table.
        List<int> tables;
        for (int i = 0; i < kMattSize; ++i) tables.Append(0);
        if (keyword == "MATT1") {
            for (int i = 1; i < fields.Count() && i < kMattSize; ++i) tables[i] = Int(fields, i);
        } else if (keyword == "MATT9") {
            if (fields.Count() < 28) return;
            // Coefficient tables are placed by model component: slot 1 + k belongs to component k.
            // Field 7 (h = 6) maps to index 2 and lands in slot 3. The density and expansion
            // tables after them keep their field numbers.
            for (int h = 0; h < 21; ++h) tables[1 + kNastranMat9Index[h]] = Int(fields, h + 1);
            for (int i = 22; i <= 28; ++i) tables[i] = Int(fields, i);
        } else {
            if (fields.Count() < 13) return;
            for (int i = 1; i <= 13; ++i) tables[i] = Int(fields, i);
        }
        mattRecords.Remove(id);
        mattRecords.Insert(id, tables);
    } else {
        // TABLEM1, TABLEM2, TABLEM3.
        const int type = keyword == "TABLEM1" ? 1 : (keyword == "TABLEM2" ? 2 : 3);
        tableTypes.Remove(id);
        tableTypes.Insert(id, type);
        // Must run before the Remove below, or a redefined table would be listed twice.
        if (!tablePoints.Contains(id)) tableOrder.Append(id);
        tablePoints.Remove(id);
        const double x1 = type == 1 ? 0.0 : Real(fields, 1, 0.0);
        const double x2 = type == 3 ? Real(fields, 2, 1.0) : 1.0;
        List<Pair<double, double>> points;
        // The value pairs start at field 8. Requiring i + 1 to exist also ends the loop when ENDT
        // is the last field and has no partner.
        for (int i = 8; i + 1 < fields.Count(); i += 2) {
            if (fields[i].ToUpper() == "ENDT") break;
            // Tested before parsing, since SKIP in either half is text and not a number. The whole
            // pair is dropped.
            if (fields[i].ToUpper() == "SKIP" || fields[i + 1].ToUpper() == "SKIP") continue;
            const double x = ParseNastranFiniteReal(fields[i]);
            // Points are stored against true temperature, so lookups need no knowledge of the
            // table type. With X1 = 20 and X2 = 2, x = 50 becomes 70 in a TABLEM2 and 120 in a
            // TABLEM3; TABLEM1 keeps 50.
            points.Append(Pair<double, double>{type == 3 ? x * x2 + x1 : x + x1, ParseNastranFiniteReal(fields[i + 1])});
        }
        tablePoints.Insert(id, points);
        // Table text goes under one common name, since a table belongs to no single material. The
        // return below keeps it out of the text of a material with the same number.
        AppendLines(model.modelValues, "nastran_prop_tables", lines);
        sectionName = "MATERIAL";
        return;
    }
    AppendLines(model.modelValues, textName, lines);
    sectionName = "MATERIAL";
}

// ----- Section/material check -----

void NastranModelReader::CheckSectionsMaterials()
{
    // Has to run after all cards are read. The other branch handles a deck with exactly one
    // material and no section, where one new section takes in the whole model.
    if (model.sections.Count() > 0 || model.materials.Count() != 1) {
        Dict<int, List<int>> groups;
        List<int> order;
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem& elem = it.Value();
            if (elem.type > FemModel::kBrick20) continue;
            if (List<int>* group = groups.Lookup(elem.section)) {
                group->Append(elem.id);
            } else {
                List<int> ids;
                ids.Append(elem.id);
                groups.Insert(elem.section, ids);
                // Remembers the order in which section ids first appear, so that the element sets
                // are created in that order.
                order.Append(elem.section);
            }
        }
        for (const int pid : order) {
            FemModel::IdSet* set = model.GetOrAddElemSet(String::Format("section_elem_set_%d", pid));
            set->AddIds(*groups.Lookup(pid), false);
            // The set is created even if no section has this id; only an existing section is
            // linked to it.
            if (FemModel::Section* section = model.FindSectionById(pid)) section->elemSet = set->id;
        }
    } else {
        const int material = model.materials.Begin().Key();
        FemModel::Section* section = model.NewSection(material, 0);
        if (const FemModel::IdSet* all = model.FindElemSet("all_elements")) {
            section->elemSet = all->id;
            section->typeCode = FemModel::Section::kSolidTypeCode;
            section->sectionValue = 1.0;
        } else {
            KTools::Logger::Instance().Warning("%s", KTools::Translate("Potential problem with section/material data"));
        }
    }
    // Solid sections that no element uses are removed. Their ids are collected first so that the
    // container is not changed while it is being walked.
    List<int> unused;
    for (auto it = model.sections.Begin(); it.Valid(); it.Next())
        if (!it.Value().shell && it.Value().elemSet < 0) unused.Append(it.Key());
    for (const int id : unused) model.sections.Remove(id);

    // Temperature tables of the MATT records.
    for (auto it = mattRecords.Begin(); it.Valid(); it.Next()) {
        const int id = it.Key();
        const int* type = materialTypes.Lookup(id);
        MatProps* record = model.FindMatProps(id);
        // A MATT card whose material was not read as MAT1, MAT9 or MAT11 has nothing to act on.
        if (type == nullptr || record == nullptr) continue;
        // A copy, because the MAT1 case below writes the derived table id into its slots.
        List<int> tables = it.Value();
        // The points of a table as absolute values of a property whose card value is `base`.
        auto absolute = [&](int tid, double base, List<Pair<double, double>>& out) {
            const List<Pair<double, double>>* points = tablePoints.Lookup(tid);
            // An id without points, including 0 for a blank field, returns false and leaves `out`
            // untouched.
            if (points == nullptr) return false;
            const int* kind = tableTypes.Lookup(tid);
            const double scale = kind != nullptr && *kind != 1 && tid != kDerivedTable ? base : 1.0;
            out.Clear();
            for (int i = 0; i < points->Count(); ++i)
                out.Append(Pair<double, double>{(*points)[i].first, (*points)[i].second * scale});
            return true;
        };
        auto apply = [&](int tid, int kind, int component) {
            if (tid <= 0) return;
            const List<Pair<double, double>>* points = tablePoints.Lookup(tid);
            if (points == nullptr) {
                KTools::Logger::Instance().Warning(KTools::Translate("Material %d: table %d is not in the file, ignored"), id,
                                                   tid);
                return;
            }
            const int* tableType = tableTypes.Lookup(tid);
            // TABLEM2 and TABLEM3 scale the card's value; TABLEM1 and derived tables replace it.
            const double scale =
                tid == kDerivedTable || tableType == nullptr || *tableType == 1 ? 1.0 : record->GetValue(kind, component, 0.0);
            // The scale has been read from the record by now; ReplaceTable clears that card value,
            // so the order matters. A TABLEM2 factor of 0.9 on E = 210000 is stored as 189000.
            ReplaceTable(*record, kind, component, *points, scale);
        };
        if (*type == 1) {
            // References, so that a derived id assigned below is what apply receives further down.
            int& tE = tables[1];
            const int tG = tables[2];
            int& tNu = tables[3];
            // The MAT1 record has no slot for shear, so a G table can only take effect as an E or
            // NU curve. This must happen before the apply calls, which overwrite the card values
            // used here as bases. If E and NU both have tables, the G table is not used.
            if (tG > 0 && tablePoints.Contains(tG)) {
                const double* shear = mat1Shear.Lookup(id);
                List<Pair<double, double>> gPoints;
                absolute(tG, shear != nullptr ? *shear : 1.0, gPoints);
                List<Pair<double, double>> derived;
                List<Pair<double, double>> other;
                if (tE > 0 && tNu <= 0 && absolute(tE, record->GetValue(MatProps::kYoungsModulus, 0, 0.0), other)) {
                    for (int i = 0; i < gPoints.Count(); ++i) {
                        const double gi = gPoints[i].second;
                        // NU is worked out at the temperatures of the G table, with E interpolated
                        // there. E = 200000 and G = 80000 give 0.25; a zero G gives 0 instead of a
                        // division by zero.
                        derived.Append(Pair<double, double>{gPoints[i].first,
                                                            gi != 0.0 ? Interpolate(other, gPoints[i].first) / (2.0 * gi) - 1.0 : 0.0});
                    }
                    tNu = kDerivedTable;
                } else if (tE <= 0) {
                    // No E table: E follows from G and NU, taking NU from its table if there is
                    // one and otherwise from the card. G = 80000 with NU = 0.25 gives E = 200000.
                    const bool nuTable = tNu > 0 && absolute(tNu, record->GetValue(MatProps::kMajorPoisson, 0, 0.0), other);
                    for (int i = 0; i < gPoints.Count(); ++i) {
                        const double nu = nuTable ? Interpolate(other, gPoints[i].first)
                                                  : record->GetValue(MatProps::kMajorPoisson, 0, gPoints[i].first);
                        derived.Append(Pair<double, double>{gPoints[i].first, (nu + 1.0) * 2.0 * gPoints[i].second});
                    }
                    tE = kDerivedTable;
                }
                if (tE == kDerivedTable || tNu == kDerivedTable) {
                    // The derived id is reused for each material. That works because apply copies
                    // the points into the record before the next material replaces them.
                    tablePoints.Remove(kDerivedTable);
                    tablePoints.Insert(kDerivedTable, derived);
                }
            }
            apply(tE, MatProps::kYoungsModulus, 0);
            apply(tNu, MatProps::kMajorPoisson, 0);
            apply(tables[4], MatProps::kDensity, 0);
            apply(tables[5], MatProps::kThermalExpansion, 0);
        } else if (*type == 9) {
            // The slots were already put in component order when the MATT9 card was read, so k
            // serves for both.
            for (int k = 0; k < 21; ++k) apply(tables[1 + k], MatProps::kAnisotropic, k);
            apply(tables[22], MatProps::kDensity, 0);
            for (int k = 0; k < 6; ++k) apply(tables[23 + k], MatProps::kThermalExpansion, k);
        } else {
            // Same exchange of the second and third pair as for the MAT11 values; the MATT11 slots
            // are still in card order.
            const int orders[3] = {0, 2, 1};
            for (int k = 0; k < 3; ++k) apply(tables[1 + k], MatProps::kYoungsModulus, k);
            for (int k = 0; k < 3; ++k) apply(tables[4 + k], MatProps::kMajorPoisson, orders[k]);
            for (int k = 0; k < 3; ++k) apply(tables[7 + k], MatProps::kShearModulus, orders[k]);
            apply(tables[10], MatProps::kDensity, 0);
            for (int k = 0; k < 3; ++k) apply(tables[11 + k], MatProps::kThermalExpansion, k);
        }
    }
}
