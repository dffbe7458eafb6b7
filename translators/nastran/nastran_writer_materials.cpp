// Properties and materials of a written NASTRAN deck: PSOLID cards of the solid sections, the
// material cards as they were read (their kept text) or generated as MAT1*, MAT9* or MAT11* with
// MATT references to TABLEM2* tables for temperature-dependent values.
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"
#include "translators/nastran/nastran_model_writer.hpp"

using KTools::FemModel;
using KTools::InterpFunc;
using KTools::List;
using KTools::String;
using MatProps = KTools::FemModel::MatProps;

namespace {

// The width is a minimum: 12 comes out as six blanks and 12, while a nine-digit number takes nine
// columns and pushes the following fields to the right.
String Int8(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%8d", value);
    return text;
}

String Int16(int value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%16d", value);
    return text;
}

// The TID of a kept TABLEM card line, 0 for a continuation or another card.
int KeptTableId(const String& line)
{
    // Free-field lines are cut at commas and fixed-field lines by column. Case is ignored in the
    // card name, and a line shorter than six characters simply fails the comparison.
    const std::string text(line.CStr());
    std::string head = text.substr(0, 6);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head != "TABLEM") return 0;
    std::string field;
    const std::size_t comma = text.find(',');
    if (comma != std::string::npos) {
        // For "TABLEM2,12,0.0" the commas stand at 7 and 10, so two characters, "12", are taken.
        // Without a second comma the count becomes huge and substr stops at the end of the line.
        field = text.substr(comma + 1, text.find(',', comma + 1) - comma - 1);
    } else if (text.size() > 8) {
        // An asterisk in the name field marks large fields, so the TID fills 16 columns instead of
        // 8.
        const bool large = text.substr(0, 8).find('*') != std::string::npos;
        field = text.substr(8, large ? 16 : 8);
    }
    // Blanks are dropped wherever they stand, so the number may sit anywhere in its field.
    std::string digits;
    for (char c : field)
        if (c != ' ') digits.push_back(c);
    return ParseNastranInt(String(digits.c_str()));
}

// An absent table is returned as one shared empty function, so callers test points.Count() without
// a null check. The static object keeps that reference valid after the return.
const InterpFunc& TableOf(const MatProps& record, int kind, int component)
{
    static const InterpFunc kEmpty;
    const InterpFunc* table = record.GetTable(kind, component);
    return table != nullptr ? *table : kEmpty;
}

}  // namespace

void NastranModelWriter::WriteProperties()
{
    out << "$   Element Properties \n";
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::Section& section = it.Value();
        if (section.shell) continue;
        out << "PSOLID  " << Int8(section.id).CStr() << Int8(section.material).CStr();
        // The coordinate system is the card's last field here, so leaving it off when it is 0
        // shifts nothing.
        if (section.coordSys != 0) out << Int8(section.coordSys).CStr();
        out << "\n";
    }
    WritePassThrough("PSOLID", 0);
}

void NastranModelWriter::WriteMaterialTable(std::ostream& stream, int tid, const List<String>& texts)
{
    // The pairs start on the card's second logical line: the first one (TID, X1 and six empty
    // fields) spans two physical lines in large fields.
    stream << "TABLEM2*" << Int16(tid).CStr() << FormatReal16(0.0).CStr() << std::string(32, ' ') << "*\n";
    // A wholly blank second line completes the first logical line; without it the first pair would
    // be read as unused header fields.
    stream << "*       " << std::string(64, ' ') << "*\n";
    stream << "*       ";
    for (int i = 0; i < texts.Count(); ++i) {
        // The break comes before a field, never after one, so a full last line gets no empty
        // continuation. Three points give six numbers and ENDT: one line of four fields and one of
        // three.
        if (i > 0 && i % 4 == 0) stream << "*\n*       ";
        stream << texts[i].CStr();
    }
    stream << "\n";
}

void NastranModelWriter::WriteMaterials()
{
    // Generated tables are numbered above the tables kept as text, which are written too. Their
    // ids stand in the 8 columns of MATT fields: a kept id at that limit (or beyond, up to the
    // largest int) leaves none, and a table that then needs one is refused by the kept line.
    const List<String>* keptTables = model.modelValues.Contains("nastran_prop_tables")
                                         ? FemModel::GetStringListValue(model.modelValues, "nastran_prop_tables")
                                         : nullptr;
    long long highestKept = 0;
    String highestLine;
    if (keptTables != nullptr)
        for (const String& line : *keptTables) {
            // Continuation lines yield 0 and never pass the comparison below. On equal ids the
            // first line stays, and it is the one quoted if the numbering runs out.
            const long long tid = KeptTableId(line);
            if (tid <= highestKept) continue;
            highestKept = tid;
            highestLine = line;
        }
    // Kept tables 5 and 12 make the first generated id 13; with no kept table it is 1. Clamping
    // before the addition keeps the result within int even if a kept id is the largest int.
    int nextTableId = static_cast<int>(std::min(highestKept, kLargestTableId) + 1);
    bool anyKept = false;

    for (auto it = model.materials.Begin(); it.Valid(); it.Next()) {
        const MatProps& record = it.Value();
        const int id = it.Key();
        const String textName = String::Format("nastran_mat_props_%d", id);
        // Kept text wins over the record's values: the lines go out unchanged and the material
        // takes no generated table id.
        if (model.modelValues.Contains(textName)) {
            for (const String& line : *FemModel::GetStringListValue(model.modelValues, textName)) out << line.CStr() << "\n";
            anyKept = true;
            continue;
        }
        List<String> values;
        List<String> tableIds;
        List<InterpFunc> pending;
        // Remembered before any value is added, because the tables are written after the card and
        // are numbered from here.
        const int firstTableId = nextTableId;
        values.Append(Int16(id));
        tableIds.Append(Int8(id));
        auto add = [&](int kind, int component) {
            // nextTableId is the next free id, so the id given out last is one less. When a kept
            // id already stands at the limit, a material with constant values still passes, and
            // the first generated table throws.
            FormatTableValue(TableOf(record, kind, component), values, tableIds, pending, nextTableId);
            if (nextTableId - 1 > kLargestTableId) throw TableIdError(highestLine, nextTableId - 1);
        };
        const String zero = FormatReal16(0.0);
        const InterpFunc* anisotropic = record.GetTable(MatProps::kAnisotropic, 0);
        // The richest description is chosen first: anisotropic, then orthotropic if a second
        // Young's modulus has points, otherwise isotropic. Points are counted because a table can
        // exist and be empty.
        if (anisotropic != nullptr && anisotropic->points.Count() > 0) {
            // MAT9 takes the 21 independent terms of the symmetric 6x6 matrix in its own order,
            // which the index array maps to the record's components.
            for (int j = 0; j < 21; ++j) add(MatProps::kAnisotropic, kNastranMat9Index[j]);
            add(MatProps::kDensity, 0);
            for (int k = 0; k < 6; ++k) add(MatProps::kThermalExpansion, k);
            // The closing reference temperature goes into values only, as it has no table
            // reference on the MATT card.
            values.Append(zero);
            WriteLargeCard(out, "MAT9*", values);
            if (pending.Count() > 0) WriteSmallCard(out, "MATT9", tableIds);
        } else if (TableOf(record, MatProps::kYoungsModulus, 1).points.Count() > 0) {
            for (int k : {0, 1, 2}) add(MatProps::kYoungsModulus, k);
            // MAT11 wants the 12, 13 and 23 terms in that order, while the record holds 13 as
            // component 2 and 23 as component 1. The shear moduli below are swapped the same way.
            for (int k : {0, 2, 1}) add(MatProps::kMajorPoisson, k);
            for (int k : {0, 2, 1}) add(MatProps::kShearModulus, k);
            add(MatProps::kDensity, 0);
            for (int k : {0, 1, 2}) add(MatProps::kThermalExpansion, k);
            values.Append(zero);
            WriteLargeCard(out, "MAT11*", values);
            if (pending.Count() > 0) WriteSmallCard(out, "MATT11", tableIds);
        } else {
            add(MatProps::kYoungsModulus, 0);
            // G stays blank so that the solver derives it from E and NU. The blank in tableIds
            // keeps the later MATT1 references in their columns.
            values.Append(String(std::string(16, ' ').c_str()));
            tableIds.Append("        ");
            if (TableOf(record, MatProps::kMajorPoisson, 0).points.Count() > 0)
                add(MatProps::kMajorPoisson, 0);
            else
                add(MatProps::kMinorPoisson, 0);
            add(MatProps::kDensity, 0);
            add(MatProps::kThermalExpansion, 0);
            values.Append(zero);
            WriteLargeCard(out, "MAT1*", values);
            if (pending.Count() > 0) {
                out << "$       MID     E       G       NU      RHO     CTE \n";
                WriteSmallCard(out, "MATT1", tableIds);
            }
        }
        // Table t gets firstTableId + t, which matches the ids on the MATT card only while pending
        // keeps the order in which the ids were handed out.
        for (int t = 0; t < pending.Count(); ++t) {
            List<String> texts;
            for (const auto& point : pending[t].points) {
                texts.Append(FormatReal16(point.first, "TABLEM2"));
                texts.Append(FormatReal16(point.second, "TABLEM2"));
            }
            // Padded to 16 columns like the numbers, since WriteMaterialTable adds no padding.
            texts.Append("            ENDT");
            WriteMaterialTable(out, firstTableId + t, texts);
        }
    }
    // Kept tables are written once, after all materials, and only if at least one material went
    // out as kept text.
    if (anyKept && keptTables != nullptr)
        for (const String& line : *keptTables) out << line.CStr() << "\n";
    WritePassThrough("MATERIAL", 0);
}
