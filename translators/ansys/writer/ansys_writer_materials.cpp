// Materials of the written deck. A model read from a deck writes that deck's material lines
// back unchanged; any other model gets a minimal isotropic translation of each material. Also
// the thermal-expansion zero and restoring blocks of crack-face traction load steps.
#include "translators/ansys/writer/ansys_writer_materials.hpp"

#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/ansys/reader/ansys_model_values.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

namespace Names = AnsysValueNames;
using KTools::FemModel;

constexpr int kYoungsModulus = FemModel::MatProps::kYoungsModulus;
constexpr int kMajorPoisson = FemModel::MatProps::kMajorPoisson;
constexpr int kThermalExpansion = FemModel::MatProps::kThermalExpansion;
constexpr int kAnisotropic = FemModel::MatProps::kAnisotropic;

// A missing table and a table without points are treated alike, so callers need a single test
// before they use the points.
bool HasPoints(const KTools::InterpFunc* table) { return table != nullptr && table->points.Count() > 0; }

// The lines of one block: the temperatures, then the values (zero or the table's own), in
// groups of three points, each group introduced by its start location.
void WriteCteTable(std::ostream& out, const KTools::InterpFunc& table, int material, const char* label, bool zero)
{
    // Each line repeats the total count n, while s is the 1-based location of its first point.
    // Five points give two lines, starting at 1 with three entries and at 4 with two.
    const int n = table.points.Count();
    for (int s = 1; s <= n; s += 3) {
        out << "MPTEMP,R5.0," << n << ", " << s;
        for (int j = s; j <= n && j < s + 3; ++j) out << ", " << table.points[j - 1].first;
        out << "\n";
    }
    // The values follow only after all temperatures of the table, because MPDATA assigns them by
    // location to the temperatures defined before.
    for (int s = 1; s <= n; s += 3) {
        out << "MPDATA,R5.0," << n << "," << label << ", " << material << ", " << s << ", ";
        for (int j = s; j <= n && j < s + 3; ++j) {
            if (j > s) out << ", ";
            out << (zero ? 0.0 : table.points[j - 1].second);
        }
        out << "\n";
    }
}

// Zeroing and restoring run through the same loop with the same test for points, so for an
// unchanged model every zeroed table has its restoring counterpart, in the same order.
void WriteCteBlocks(std::ostream& out, const FemModel& model, bool zero)
{
    static const char* const kLabels[] = {"ALPX", "ALPY", "ALPZ"};
    for (auto it = model.materials.Begin(); it.Valid(); it.Next()) {
        const FemModel::MatProps& record = it.Value();
        for (int c = 0; c < 3; ++c) {
            const KTools::InterpFunc* table = record.GetTable(kThermalExpansion, c);
            // A component without points gets neither a comment line nor a block. A material with
            // a table for ALPX only yields one block.
            if (!HasPoints(table)) continue;
            out << (zero ? kAnsysZeroCteComment : kAnsysResetCteComment) << "\n";
            WriteCteTable(out, *table, it.Key(), kLabels[c], zero);
        }
    }
}

// One definition at temperature 0 in the R5.0 form: the MPTEMP line and the MPDATA line.
void WriteDefinition(std::ostream& out, const char* label, int material, double value)
{
    // The first 1 is the number of points and the second the start location, so each definition is
    // a complete table of one temperature.
    out << "MPTEMP,R5.0, " << 1 << ", 1, " << 0.0 << "\n";
    out << "MPDATA,R5.0, " << 1 << ", " << label << " , " << material << ", 1, " << value << "\n";
}

}  // namespace

void WriteZeroCteTable(std::ostream& out, const KTools::InterpFunc& table, int material, const char* label)
{
    WriteCteTable(out, table, material, label, true);
}

void WriteResetCteTable(std::ostream& out, const KTools::InterpFunc& table, int material, const char* label)
{
    WriteCteTable(out, table, material, label, false);
}

void WriteZeroCte(std::ostream& out, const KTools::FemModel& model) { WriteCteBlocks(out, model, true); }

void WriteResetCte(std::ostream& out, const KTools::FemModel& model) { WriteCteBlocks(out, model, false); }

void AnsysModelWriter::WriteMaterials()
{
    const FemModel::ValueDict& values = model->modelValues;
    // Stored deck lines take precedence as a whole: when they exist, model->materials is not
    // looked at, so changes made there do not reach the deck.
    if (values.Contains(Names::kMaterialProps)) {
        for (const KTools::String& line : *FemModel::GetStringListValue(values, KTools::String(Names::kMaterialProps)))
            out << line.CStr() << "\n";
    } else {
        for (auto it = model->materials.Begin(); it.Valid(); it.Next()) {
            const FemModel::MatProps& record = it.Value();
            const int m = it.Key();
            // The anisotropic table is tested first, and then a second Young's modulus component,
            // which marks direction-dependent constants. Either one leaves only a comment line in
            // the deck, and no MPDATA values follow for that material.
            if (HasPoints(record.GetTable(kAnisotropic, 0))) {
                out << "/com, Elastic, TYPE=ANISOTROPIC (translation not completed)\n";
            } else if (HasPoints(record.GetTable(kYoungsModulus, 1))) {
                out << "/com, Elastic, TYPE=ENGINEERING CONSTANTS (translation not completed)\n";
            } else {
                out << "/com, Elastic, TYPE=ISOTROPIC (translate reference temperature material)\n";
                const KTools::InterpFunc* ex = record.GetTable(kYoungsModulus, 0);
                // Without a Young's modulus table the count is 0, and the material gets its
                // comment line but no definitions.
                const int count = ex != nullptr ? ex->points.Count() : 0;
                for (int j = 0; j < count; ++j) {
                    WriteDefinition(out, "EX", m, ex->points[0].second);
                    WriteDefinition(out, "PRXY", m, record.GetValue(kMajorPoisson, 0, ex->points[j].first));
                }
            }
        }
    }
    // This runs after either branch, so ids recorded in the model count as defined whether the
    // lines were copied or translated. The type is checked before the cast, and a value of another
    // kind is ignored.
    const std::unique_ptr<FemModel::Value>* ids = values.Lookup(KTools::String(Names::kMaterialIds));
    if (ids != nullptr && *ids && (*ids)->TypeCode() == FemModel::kValueIntList)
        for (int id : static_cast<const FemModel::ValueIntList&>(**ids).value) definedMaterials.Insert(id);
}

// The leading :: reaches the free function. Without it the name would find this member, which
// takes no arguments.
void AnsysModelWriter::WriteResetCte() { ::WriteResetCte(out, *model); }
