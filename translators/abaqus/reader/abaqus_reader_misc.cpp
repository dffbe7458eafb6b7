// *AMPLITUDE, *BEAM SECTION, *ORIENTATION and the equation store: model data the other
// keywords name (amplitudes of loads, orientations of sections).
#include <cctype>
#include <cmath>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/constraint.hpp"
#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using KTools::Vec3D;

namespace {

// A line with no values ends the block as well, unlike in CollectToKeyword, which stops only at a
// keyword line or the end. AtEnd is tested first so that no current line is asked for once the
// deck has run out.
bool Ends(AbaqusFileStack& files)
{
    return files.AtEnd() || files.NumValues() == 0 || files.Current().LineText()[0] == '*';
}

// The cast matters: isdigit is undefined for a negative char, which a byte above 127 can be.
bool StartsWithDigit(const String& text) { return std::isdigit(static_cast<unsigned char>(text.CharAt(0))) != 0; }

Vec3D Unit(const Vec3D& v)
{
    // A zero vector comes back unchanged instead of being divided by its length. Otherwise (3, 0,
    // 4) has length 5 and becomes (0.6, 0, 0.8).
    const double length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
    return length == 0 ? v : Vec3D{v.x / length, v.y / length, v.z / length};
}

// The lines from the current one up to a keyword line or the end, the stopping line pushed
// back.
List<String> CollectToKeyword(AbaqusFileStack& files)
{
    List<String> lines;
    // Starts with the current line, so a caller still standing on its own keyword line must call
    // NextLine first or gets an empty list.
    for (; !files.AtEnd() && files.Current().LineText()[0] != '*'; files.NextLine()) lines.Append(files.Line());
    files.PushBackLine();
    return lines;
}

}  // namespace

// ----- *AMPLITUDE -----

void AbaqusReadAmplitude(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    // Copied now, because files.Line() follows the reading position and the text forms below need
    // the keyword line itself.
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"NAME", 1}, {"TIME", 1}, {"DEFINITION", 1}, {"VALUE", 1}, {"INPUT", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!HasParam(values, "NAME") || ParamValue(values, "NAME").IsEmpty()) {
        AbaqusModelReader::Warn("Amplitude has no name");
        return;
    }
    const String name = ParamValue(values, "NAME");
    const String definition = HasParam(values, "DEFINITION") ? ParamValue(values, "DEFINITION") : String("TABULAR");
    const String value = HasParam(values, "VALUE") ? ParamValue(values, "VALUE") : String("RELATIVE");
    // A parameter not declared here (USER, SMOOTH, ...) changes what the lines mean: such an
    // amplitude is kept as written.
    const bool tabular = definition.ToUpper() == "TABULAR" && !(ParamValue(values, "TIME").ToUpper() == "TOTAL TIME") &&
                         ParamValue(values, "INPUT").IsEmpty() && value == "RELATIVE" &&
                         reader.params.ignoredText.IsEmpty();
    // Made before the branch, so that the name can be found in the model whichever form the
    // amplitude takes.
    FemModel::Amplitude* amplitude = reader.model->GetOrAddAmplitude(name);
    if (!tabular) {
        AbaqusModelReader::Warn("Amplitude %s passed through; not available for CFTs", name.CStr());
        List<String> lines{keywordLine};
        for (files.NextLine(); !Ends(files); files.NextLine()) lines.Append(files.Line());
        // The loop has already read the line that stopped it; pushing it back lets the next
        // keyword be read as usual.
        files.PushBackLine();
        FemModel::SetStringListValue(amplitude->values.Ensure(), "amp_pass_through", lines);
        return;
    }
    List<KTools::UPair<double>> points;
    for (files.NextLine(); !Ends(files); files.NextLine()) {
        int n = files.NumValues();
        // A trailing comma can leave an empty last field. Five fields with the fifth empty count
        // as four, that is two pairs; an odd count with a filled last field is refused, and only
        // that line is lost.
        if (n % 2 == 1 && files[n - 1].IsEmpty()) --n;
        if (n % 2 == 1) {
            AbaqusModelReader::Warn("Error reading amplitude data");
            continue;
        }
        for (int i = 0; i + 1 < n; i += 2)
            points.Append(KTools::UPair<double>{DeckNumbers::FiniteReal(files[i]), DeckNumbers::FiniteReal(files[i + 1])});
    }
    files.PushBackLine();
    if (points.Count() == 0) {
        // Nothing to interpolate: the keyword goes back as written.
        FemModel::SetStringListValue(amplitude->values.Ensure(), "amp_pass_through", List<String>{keywordLine});
        return;
    }
    // The new table replaces the points an amplitude of the same name already had.
    amplitude->points = points;
    // The table runs on step time: the writer must not turn it into total time.
    FemModel::SetStringValue(amplitude->values.Ensure(), "amp_time", "STEP TIME");
    amplitude->lastTime = -1.0;
    amplitude->lastInterval = -1;
}

// ----- *BEAM SECTION -----

void AbaqusReadBeamSection(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    DeclareParams(reader.params, {{"ELSET", 0}, {"MATERIAL", 0}, {"SECTION", 0}, {"TEMPERATURE", 0}, {"POISSON", 0},
                                  {"DENSITY", 0}, {"TAPER", 0}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    FemModel& model = *reader.current;
    String setName = ToModelName(ParamValue(values, "ELSET"));
    // Returning before NextLine leaves the data lines unread, and no section is made; the
    // pass-through request covers the block instead.
    if (setName.IsEmpty()) {
        AbaqusModelReader::Warn("*BEAM SECTION without ELSET kept as text");
        reader.passThroughRequest = 1;
        return;
    }
    FindElemSetByName(reader, setName, true);
    const int setId = reader.GetOrAddElemSet(setName)->id;
    // -1 stands for no material named, and is tested again below to mark the section as a general
    // one.
    int material = -1;
    const String materialName = ParamValue(values, "MATERIAL");
    if (!materialName.IsEmpty()) {
        const int* known = model.matNames.Lookup(materialName);
        // A material not met so far is created under its name, so a section may come before its
        // material in the deck.
        material = known != nullptr ? *known : model.NewMatProps(materialName)->id;
    }
    files.NextLine();
    // The data lines are stored as text without being interpreted, since their meaning depends on
    // the section type.
    const List<String> data = CollectToKeyword(files);
    FemModel::Section* section = model.NewSection(material, 0);
    section->kind = 2;
    section->elemSet = setId;
    FemModel::ValueDict& sectionValues = section->values.Ensure();
    if (material == -1) FemModel::SetStringValue(sectionValues, "beam_general_section", "yes");
    const struct {
        const char* param;
        const char* value;
    } texts[] = {{"SECTION", "section_type"}, {"TEMPERATURE", "temperature_type"}, {"POISSON", "poisson"},
                 {"DENSITY", "density"}};
    // Only parameters with a value are stored, so a missing entry in the section means that the
    // deck gave none.
    for (const auto& text : texts)
        if (!ParamValue(values, text.param).IsEmpty())
            FemModel::SetStringValue(sectionValues, text.value, ParamValue(values, text.param));
    if (data.Count() > 0) FemModel::SetStringListValue(sectionValues, "beam_data", data);
    // TAPER is a flag: its presence counts, with or without a value.
    if (HasParam(values, "TAPER")) FemModel::SetStringValue(sectionValues, "has_taper", "yes");
}

// ----- *ORIENTATION -----

void ReadOrientation(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    const String keywordLine = files.Line();
    DeclareParams(reader.params, {{"NAME", 0}, {"DEFINITION", 1}, {"SYSTEM", 1}});
    const Dict<String, String> values = ParseKeywordParams(reader.params, files, true);
    if (!reader.params.ignoredText.IsEmpty())
        AbaqusModelReader::Warn("For keyword *ORIENTATION, ignoring parameter: %s", reader.params.ignoredText.CStr());
    const String name = ParamValue(values, "NAME");
    if (name.IsEmpty()) {
        // No section can name it: its lines are passed over.
        AbaqusModelReader::Warn("*ORIENTATION without NAME ignored: %s", keywordLine.CStr());
        // Steps off the keyword line, whose leading '*' would stop CollectToKeyword at once.
        files.NextLine();
        CollectToKeyword(files);
        return;
    }
    const String system = HasParam(values, "SYSTEM") ? ParamValue(values, "SYSTEM").ToUpper() : String("RECTANGULAR");
    const String definition =
        HasParam(values, "DEFINITION") ? ParamValue(values, "DEFINITION").ToUpper() : String("COORDINATES");
    // Orientations go into reader.model, while beam sections and equations go into reader.current.
    FemModel& model = *reader.model;
    files.NextLine();
    // A first field that does not begin with a digit, such as the name of a distribution, selects
    // the text form even when the definition is COORDINATES.
    const bool textForm = !(definition == "COORDINATES") ||
                          (!files.AtEnd() && files.Current().LineText()[0] != '*' && files.NumValues() > 0 &&
                           !StartsWithDigit(files[0]));
    if (textForm) {
        // Forms without coordinates (distributions, other definitions) travel as text.
        FemModel::CoordSys* cs = model.GetOrAddCoordSys(name);
        FemModel::ValueDict& csValues = cs->values.Ensure();
        FemModel::SetStringValue(csValues, "orient_first_line", keywordLine);
        // The current line is already the first data line, so it is part of the stored text.
        FemModel::SetStringListValue(csValues, "orient_data", CollectToKeyword(files));
        return;
    }
    if (files.AtEnd() || files.Current().LineText()[0] == '*' || files.NumValues() == 0) {
        AbaqusModelReader::Warn("*ORIENTATION %s without data line ignored", name.CStr());
        files.PushBackLine();
        return;
    }
    auto field = [&files](int i) { return DeckNumbers::FiniteReal(files[i]); };
    Vec3D a{field(0), field(1), field(2)};
    Vec3D b{field(3), field(4), field(5)};
    FemModel::CoordSys* cs = nullptr;
    if (system == "RECTANGULAR" || system == "Z RECTANGULAR") {
        // Nine values give a third point, the origin, and the first two become directions from it:
        // a = (2, 1, 0) with c = (1, 1, 0) gives (1, 0, 0). With six values the origin is zero and
        // a and b serve as they are.
        if (files.NumValues() >= 9) {
            const Vec3D c{field(6), field(7), field(8)};
            a = Vec3D{a.x - c.x, a.y - c.y, a.z - c.z};
            b = Vec3D{b.x - c.x, b.y - c.y, b.z - c.z};
        }
        // Scaled to unit length before the comparison, so that (2, 0, 0) and (5, 0, 0) are seen as
        // the same direction.
        a = Unit(a);
        b = Unit(b);
        // Equal directions span no plane and their cross product would be zero, so b is replaced
        // by a coordinate axis. For a = (1, 0, 0) the last branch picks (0, 0, 1).
        if (a.x == b.x && a.y == b.y && a.z == b.z) {
            if (a.x < a.y && a.x < a.z)
                b = Vec3D{1, 0, 0};
            else if (a.x < a.y)
                b = Vec3D{0, 0, 1};
            else if (a.y < a.z)
                b = Vec3D{0, 1, 0};
            else
                b = Vec3D{0, 0, 1};
        }
        if (system == "RECTANGULAR") {
            // Here a is the first axis and b only fixes the plane. With a = (1, 0, 0) and b along
            // (1, 1, 0), n is (0, 0, 1) and the second axis n x a is (0, 1, 0).
            const Vec3D n = Unit(Cross(a, b));
            cs = model.GetOrAddCoordSys(name, a, Unit(Cross(n, a)));
        } else {
            // Here a is the third axis and b lies near the first. With a = (0, 0, 1) and b = (1,
            // 0, 0), n is (0, 1, 0) and n x a is (1, 0, 0), passed as second and first axis.
            const Vec3D n = Unit(Cross(a, b));
            cs = model.GetOrAddCoordSys(name, Unit(Cross(n, a)), n);
        }
    } else if (system == "CYLINDRICAL" || system == "SPHERICAL") {
        // The two points are passed on as read, neither shifted nor scaled: here they are
        // positions, not directions.
        cs = model.GetOrAddCoordSys(name, a, b);
        // Or-ed in, so that type flags already set on the system stay.
        cs->type |= system == "CYLINDRICAL" ? FemModel::CoordSys::kCylindrical : FemModel::CoordSys::kSpherical;
    } else {
        // cs stays null, so the lines that follow are still consumed below but not stored.
        AbaqusModelReader::Warn("*ORIENTATION system %s not read", system.CStr());
    }
    files.NextLine();
    const List<String> rest = CollectToKeyword(files);
    if (rest.Count() > 0 && cs != nullptr) FemModel::SetStringListValue(cs->values.Ensure(), "orient_data", rest);
}

// ----- Equations -----

void AbaqusModelReader::AddEquation(const List<int>& nodes, const List<String>& dofs, const List<double>& coefficients,
                                    const List<String>& groups, int refNode, const String& refGroup)
{
    FemModel& model = *current;
    // Ids run 1, 2, 3 and so on; this stays unique only while no equation is removed from the
    // table.
    const int id = model.equations.Count() + 1;
    FemModel::Equation equation;
    equation.id = id;
    equation.nodes = nodes;
    equation.dofs = dofs;
    equation.coefficients = coefficients;
    if (groups.Count() > 0) FemModel::SetStringListValue(equation.values.Ensure(), "group_list", groups);
    // A node that is found wins over the group. With refNode at -1, or naming no node of the
    // model, refGroup is used if it is not empty.
    const FemModel::Node* node = refNode != -1 ? model.FindNode(refNode) : nullptr;
    if (node != nullptr) {
        FemModel::SetIntValue(equation.values.Ensure(), "ref_node", refNode);
        FemModel::SetVec3DValue(equation.values.Ensure(), "ref_node_coord", node->position);
    } else if (!refGroup.IsEmpty()) {
        FemModel::SetStringValue(equation.values.Ensure(), "ref_group", refGroup);
    }
    // Must stay last: the move leaves the local equation without its contents.
    model.equations.Insert(id, std::move(equation));
}
