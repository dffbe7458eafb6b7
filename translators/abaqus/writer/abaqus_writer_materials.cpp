// *Material blocks and the section lines that bind element sets to them.
#include <cctype>
#include <fstream>
#include <sstream>

#include "ktools/base/except.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using MatProps = KTools::FemModel::MatProps;

namespace {

// The format doubles as the catalog key: it is translated first and then filled with value, so a
// caller passes the untranslated text with a single %s.
void Warn(const char* format, const char* value)
{
    KTools::Logger::Instance().Warning(KTools::Translate(format), value);
}

// A table that exists but holds no points counts as absent. WriteMaterials picks the type of a
// keyword block with this test, so an empty table cannot select one.
bool HasPoints(const MatProps& mat, int kind, int component)
{
    const KTools::InterpFunc* table = mat.GetTable(kind, component);
    return table != nullptr && table->points.Count() > 0;
}

// Gives null when the dictionary or the entry is absent. A list that is present may still be
// empty, so callers that use its first line check the count as well.
const List<String>* StringList(const FemModel::ValueDictPtr& values, const char* name)
{
    if (!values || !values->Contains(name)) return nullptr;
    return FemModel::GetStringListValue(*values, name);
}

// An absent dictionary, an absent entry and an empty text all come back as an empty string;
// callers treat the three alike and leave the parameter out.
String Text(const FemModel::ValueDictPtr& values, const char* name)
{
    String text;
    if (values && values->Contains(name)) FemModel::GetStringValue(*values, text, name);
    return text;
}

// Adds the rows that switch thermal expansion off through field variable 1 = 2.
void SwitchOffExpansion(List<String>& lines)
{
    int at = -1;
    for (int i = 0; i < lines.Count(); ++i) {
        // The keyword has ten characters, so its prefix is compared whatever parameters follow. A
        // block that already carries the dependency is passed over, and the search goes on to the
        // next one.
        if (lines[i].Substring(0, 10).ToUpper() == "*EXPANSION" && lines[i].Find(String("DEPENDENCIES=1")) < 0) {
            at = i;
            break;
        }
    }
    if (at < 0) return;
    lines[at] += ", DEPENDENCIES=1";
    List<String> added;
    int i = at + 1;
    // The rows of the block are the lines that begin with a digit; the next keyword line ends
    // them. Afterwards i is the index just past the last row, which the reassembly below relies
    // on. The cast keeps a character with a negative value out of isdigit, where it would be
    // undefined.
    for (; i < lines.Count() && std::isdigit(static_cast<unsigned char>(lines[i].CharAt(0))) != 0; ++i) {
        const int comma = lines[i].Find(',');
        // A coefficient without a temperature: the zero row has none either.
        added.Append(String("0") + (comma >= 0 ? lines[i].Substring(comma, -1) : String()) + ", 2");
        // This comes after the zero row is built, which would otherwise pick up the ", 1" too.
        // From "1.2e-5, 20" the zero row is "0, 20, 2" and the row itself becomes "1.2e-5, 20, 1".
        lines[i] += ", 1";
    }
    // The rows of field value 1 stay together in front of those of value 2, as the table needs its
    // field variable ascending. Whatever followed the block is moved behind both.
    List<String> result;
    for (int k = 0; k < i; ++k) result.Append(lines[k]);
    for (const String& line : added) result.Append(line);
    for (int k = i; k < lines.Count(); ++k) result.Append(lines[k]);
    lines = result;
}

}  // namespace

// Finds the parameter whatever its case and replaces its first occurrence up to the next comma, or
// to the end of the line. With "Elset" and "new", "*Solid Section, ELSET=old, Material=m" becomes
// "*Solid Section, Elset=new, Material=m". A line without the parameter comes back unchanged.
String ReplaceParamValue(const String& line, const String& param, const String& value)
{
    const int at = line.ToUpper().Find(param.ToUpper());
    if (at < 0) return line;
    // Counted from the start of the parameter, not of the line, hence the sum of both offsets when
    // the rest is appended.
    const int comma = line.Substring(at, -1).Find(',');
    String out = line.Substring(0, at) + param + "=" + value;
    if (comma >= 0) out += line.Substring(at + comma, -1);
    return out;
}

// Writes each material in one of two ways: from the keyword lines stored in the model values under
// its upper-case name, or, without such lines, from its property tables. Stored lines replace the
// tables entirely, so the two are not mixed within one material.
void AbaqusModelWriter::WriteMaterials()
{
    // In the order the materials were made, so that a written deck read back writes the same.
    for (int id : SortedKeys(model.materials)) {
        const MatProps& mat = *model.materials.Lookup(id);
        out << "*Material, Name=" << AbaqusQuotedName(mat.name).CStr() << '\n';
        const String key = String::Format("abaqus_mat_props_%s", mat.name.ToUpper().CStr());
        if (model.modelValues.Contains(key)) {
            List<String> lines = *FemModel::GetStringListValue(model.modelValues, key);
            if (noThermalExpansion) SwitchOffExpansion(lines);
            for (const String& line : lines) out << line.CStr() << '\n';
            continue;
        }
        // Value lists; the temperature only when the table has several points.
        auto temperature = [this](const KTools::InterpFunc& table, double t) {
            if (table.points.Count() > 1) out << ',' << t;
        };
        // Evaluates every listed component at the temperature t of the table that leads the block.
        // A component whose own table has other points therefore contributes its value at t, not
        // its own rows. No comma is left at the end, because the temperature lambda brings its
        // own.
        auto values = [this, &mat](std::initializer_list<std::pair<int, int>> items, double t) {
            bool first = true;
            for (const auto& item : items) {
                if (!first) out << ',';
                out << mat.GetValue(item.first, item.second, t);
                first = false;
            }
        };
        const KTools::InterpFunc* elastic = nullptr;
        // The most general form is tested first. Next, a second Young's modulus component marks
        // engineering constants, and what remains is written as isotropic.
        if (HasPoints(mat, MatProps::kAnisotropic, 0)) {
            elastic = mat.GetTable(MatProps::kAnisotropic, 0);
            out << "*Elastic, TYPE=ANISOTROPIC\n";
            for (const auto& point : elastic->points) {
                const double t = point.first;
                auto aniso = [&](std::initializer_list<int> components) {
                    bool first = true;
                    for (int c : components) {
                        if (!first) out << ',';
                        out << mat.GetValue(MatProps::kAnisotropic, c, t);
                        first = false;
                    }
                };
                aniso({0, 1, 2, 3, 4, 5, 6, 7});
                out << '\n';
                // The 21 constants go out as lines of 8, 8 and 5, with the temperature after the
                // last. The indices jump because the model stores the 23 shear terms before the 13
                // ones, while the keyword expects 13 before 23. Each index from 0 to 20 must
                // appear exactly once over the three lists.
                aniso({8, 9, 15, 16, 17, 18, 20, 10});
                out << '\n';
                aniso({11, 12, 13, 19, 14});
                temperature(*elastic, t);
                out << '\n';
            }
        } else if (HasPoints(mat, MatProps::kYoungsModulus, 1)) {
            elastic = mat.GetTable(MatProps::kYoungsModulus, 0);
            out << "*Elastic, TYPE=ENGINEERING CONSTANTS\n";
            constexpr int e = MatProps::kYoungsModulus;
            constexpr int nu = MatProps::kMajorPoisson;
            constexpr int g = MatProps::kShearModulus;
            for (const auto& point : elastic->points) {
                const double t = point.first;
                // Index 2 comes before index 1 for the Poisson ratios and shear moduli for the
                // same reason: the keyword wants 12, 13, 23. Eight values fill the first line, so
                // the last shear modulus goes on the second with the temperature.
                values({{e, 0}, {e, 1}, {e, 2}, {nu, 0}, {nu, 2}, {nu, 1}, {g, 0}, {g, 2}}, t);
                out << '\n';
                values({{g, 1}}, t);
                temperature(*elastic, t);
                out << '\n';
            }
        } else {
            elastic = mat.GetTable(MatProps::kYoungsModulus, 0);
            out << "*Elastic, TYPE=ISOTROPIC\n";
            for (const auto& point : elastic->points) {
                values({{MatProps::kYoungsModulus, 0}, {MatProps::kMajorPoisson, 0}}, point.first);
                temperature(*elastic, point.first);
                out << '\n';
            }
        }
        if (HasPoints(mat, MatProps::kThermalExpansion, 0)) {
            const KTools::InterpFunc& table = *mat.GetTable(MatProps::kThermalExpansion, 0);
            const int kind = MatProps::kThermalExpansion;
            // Component 3 is the first shear term. It has to be tested before component 1, which a
            // fully anisotropic expansion has as well and which would select the orthotropic form.
            if (HasPoints(mat, kind, 3)) {
                out << "*Expansion, TYPE=ANISOTROPIC\n";
                for (const auto& point : table.points) {
                    values({{kind, 0}, {kind, 1}, {kind, 2}, {kind, 3}, {kind, 5}, {kind, 4}}, point.first);
                    temperature(table, point.first);
                    out << '\n';
                }
            } else if (HasPoints(mat, kind, 1)) {
                out << "*Expansion, TYPE=ORTHOTROPIC\n";
                for (const auto& point : table.points) {
                    values({{kind, 0}, {kind, 1}, {kind, 2}}, point.first);
                    temperature(table, point.first);
                    out << '\n';
                }
            } else if (!(table.points.Count() == 1 && table.points[0].second == 0)) {
                // A table whose single point is zero gets no block, since it means no expansion.
                // With several points the block is written even if some of them are zero.
                out << "*Expansion, TYPE=ISOTROPIC\n";
                for (const auto& point : table.points) {
                    out << point.second;
                    temperature(table, point.first);
                    out << '\n';
                }
            }
        }
        const KTools::InterpFunc& density = mat.density;
        // A lone zero is treated as no density. One point gives a bare value, while two points
        // give two rows of value and temperature.
        if (density.points.Count() > 0 && !(density.points.Count() == 1 && density.points[0].second == 0)) {
            out << "*Density\n";
            for (const auto& point : density.points) {
                out << point.second;
                temperature(density, point.first);
                out << '\n';
            }
        }
        if (mat.table512.points.Count() > 0) {
            out << "*Electrical conductivity\n";
            for (const auto& point : mat.table512.points) {
                out << point.second;
                temperature(mat.table512, point.first);
                out << '\n';
            }
        }
        // Checked after the blocks are out, so the material stays in the deck and the log names
        // the one that has no elastic rows. Materials written from stored lines do not get here.
        if (elastic == nullptr || elastic->points.Count() == 0) Warn("Material %s missing data", mat.name.CStr());
    }
}

// Goes through the sections in key order and branches on the kind: 0 for solids, 1 for shells, 2
// for beams; another kind writes nothing. A section that lacks what its branch needs is skipped
// without ending the loop, and the template material follows at the end in any case.
void AbaqusModelWriter::WriteSections()
{
    if (model.sections.Count() == 0) {
        out << "*Solid Section, Elset=all_elements, Material=material\n";
        // The fixed section is only sound when the deck defines that material; otherwise the
        // analysis code refuses the deck, and the log says why before it runs.
        bool defined = false;
        for (auto it = model.materials.Begin(); it.Valid() && !defined; it.Next())
            defined = it.Value().name.ToLower() == "material";
        if (!defined) Warn("Model has no sections; the default section names the material %s, which the model does not define", "material");
    }
    for (int id : SortedKeys(model.sections)) {
        const FemModel::Section& section = *model.sections.Lookup(id);
        const FemModel::IdSet* set = model.elemSets.Lookup(section.elemSet);
        const MatProps* material = model.FindMatProps(section.material);
        if (section.kind == 0) {
            if (const List<String>* lines = StringList(section.values, "solid_data")) {
                // An empty stored list drops the section; it does not fall through to the
                // generated line below.
                if (lines->Count() == 0) continue;
                const String name = set != nullptr ? set->name : String::Format("section_%d", section.id);
                // The stored keyword line may name its set differently from the model, so the name
                // is put in anew; the data lines after it go out as stored.
                out << ReplaceParamValue((*lines)[0], "Elset", name).CStr() << '\n';
                for (int i = 1; i < lines->Count(); ++i) out << (*lines)[i].CStr() << '\n';
                continue;
            }
            String name;
            if (set != nullptr) {
                name = set->name;
            } else {
                // Without an element set the section's elements are gathered into one made up from
                // its id, because the section line can bind a material only to a named set.
                name = String::Format("section_%d", section.id);
                out << "*Elset, elset=" << name.CStr() << '\n';
                int onLine = 0;
                for (int elemId : AscendingIds(model.elems)) {
                    if (model.elems.Lookup(elemId)->section != section.id) continue;
                    // The line is broken before a 17th id, not after the 16th, so no empty line
                    // arises when the count is a multiple of 16. Forty elements give lines of 16,
                    // 16 and 8.
                    if (onLine == 16) {
                        out << '\n';
                        onLine = 0;
                    }
                    if (onLine > 0) out << ',';
                    out << elemId;
                    ++onLine;
                }
                if (onLine > 0) out << '\n';
            }
            if (material == nullptr) continue;
            out << "*Solid Section, Elset=" << name.CStr() << ", Material=" << AbaqusQuotedName(material->name).CStr();
            // An id of zero or less means no system of its own. An id the model does not know also
            // leaves the orientation out.
            const FemModel::CoordSys* system = section.coordSys > 0 ? model.FindCoordSys(section.coordSys) : nullptr;
            if (system != nullptr) out << ", Orientation=" << AbaqusQuotedName(system->name).CStr();
            const String controls = Text(section.values, "section_controls");
            if (!controls.IsEmpty()) out << ", controls=" << controls.CStr();
            // A section value of zero or less is replaced by 1.
            out << '\n' << (section.sectionValue > 0 ? section.sectionValue : 1.0) << ",\n";
        } else if (section.kind == 1) {
            // Shell sections are written from stored lines alone; nothing is generated from the
            // material for them.
            const List<String>* lines = StringList(section.values, "shell_data");
            if (set == nullptr || set->id == 0 || lines == nullptr || lines->Count() == 0) continue;
            out << ReplaceParamValue((*lines)[0], "Elset", set->name).CStr() << '\n';
            for (int i = 1; i < lines->Count(); ++i) out << (*lines)[i].CStr() << '\n';
        } else if (section.kind == 2) {
            if (set == nullptr || set->id == 0) continue;
            // The general form needs both a material of -1 and its marker text, and names no
            // material. Any other beam needs a known material or is skipped.
            if (section.material == -1 && !Text(section.values, "beam_general_section").IsEmpty())
                out << "*Beam General Section, Elset=" << set->name.CStr();
            else if (material != nullptr)
                out << "*Beam Section, Elset=" << set->name.CStr() << ", Material=" << AbaqusQuotedName(material->name).CStr();
            else
                continue;
            const struct {
                const char* value;
                const char* text;
            } params[] = {{"section_type", ", Section="}, {"poisson", ", Poisson="}, {"density", ", Density="}};
            for (const auto& param : params) {
                const String value = Text(section.values, param.value);
                if (!value.IsEmpty()) out << param.text << value.CStr();
            }
            // The content of the entry is not looked at: any text that is not empty turns the
            // taper on.
            if (!Text(section.values, "has_taper").IsEmpty()) out << ", Taper";
            const String temperatureType = Text(section.values, "temperature_type");
            if (!temperatureType.IsEmpty()) out << ", Temperature=" << temperatureType.CStr();
            out << '\n';
            if (const List<String>* lines = StringList(section.values, "beam_data"))
                for (const String& line : *lines) out << line.CStr() << '\n';
        }
    }
    WriteTemplateMaterial();
}

// Builds the include line for a file name. A line break, comma or quote would end or split the
// parameter, so such a name throws. A name with blanks is quoted: my mat.inp gives input="my
// mat.inp", while mat.inp stays bare.
String AbaqusModelWriter::TemplateMaterialInclude(const String& fileName)
{
    for (const char* p = fileName.CStr(); *p != '\0'; ++p)
        if (*p == '\n' || *p == '\r' || *p == ',' || *p == '"')
            throw KTools::ExceptBase(FemModel::kMeshDataErrorCode,
                                     String::Format("template material file name unusable in an input file: %s",
                                                    fileName.CStr()));
    const bool blanks = fileName.Find(' ') >= 0 || fileName.Find('\t') >= 0;
    return String("*Include, input=") + (blanks ? String("\"") + fileName + "\"" : fileName);
}

// Opens the template file just to learn the name of its material; the content reaches the deck
// through an include line. Nothing is written when the option is off, no template elements exist,
// the file cannot be opened or no name is found.
void AbaqusModelWriter::WriteTemplateMaterial()
{
    if (!options.template_material_flag || templateElems.Count() == 0) return;
    std::ifstream file(options.template_material.CStr(), std::ios::binary);
    if (!file) return;
    std::stringstream text;
    text << file.rdbuf();
    String all(text.str().c_str());
    // Both kinds of line end are covered this way: a CR LF pair yields an extra empty line, which
    // the keyword test below passes over.
    all.Replace('\r', '\n');
    String name;
    for (const String& line : all.Split('\n')) {
        List<String> fields = line.Split(',');
        for (String& field : fields) KTools::RemoveBlanks(field);
        if (fields.Count() == 0 || !(fields[0].ToUpper() == "*MATERIAL")) continue;
        // A later match overwrites an earlier one, so with several materials in the file the last
        // name is used.
        for (int i = 1; i < fields.Count(); ++i)
            if (fields[i].Substring(0, 5).ToUpper() == "NAME=") name = fields[i].Substring(5, -1);
    }
    if (name.IsEmpty()) return;
    String include;
    // The line is built before any output, so a refused name leaves a warning and no section line
    // that lacks its material.
    try {
        include = TemplateMaterialInclude(options.template_material);
    } catch (const KTools::ExceptBase& error) {
        Warn("%s", error.Message().CStr());
        return;
    }
    out << "*Solid Section, Elset=template_elements, Material=" << name.CStr() << '\n' << include.CStr() << '\n';
}
