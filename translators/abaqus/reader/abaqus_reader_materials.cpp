// Materials: *MATERIAL and its option keywords. Each material keeps its keyword lines as read
// (the writer gives them back as they were) and, converted, the elastic constants, expansion,
// density and conductivity that the fracture computations use.
#include <cmath>

#include "ktools/base/c_numbers.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/common/deck_numbers.hpp"

using KTools::Dict;
using KTools::FemModel;
using KTools::List;
using KTools::String;
using MatProps = KTools::FemModel::MatProps;

namespace {

double Real(AbaqusFileStack& files, int i) { return DeckNumbers::FiniteReal(files[i]); }
double Optional(AbaqusFileStack& files, int i) { return files.NumValues() > i ? Real(files, i) : 0.0; }

// The result can be null. The handlers test for that and then still collect the keyword's text, so
// a failed lookup loses the converted constants but not the lines.
MatProps* CurrentMaterial(AbaqusModelReader& reader) { return reader.current->FindMatProps(reader.currentMaterialId); }

// Whether the current line ends a material keyword's data: end of input, no field, or a keyword.
bool EndOfData(AbaqusFileStack& files)
{
    // The order of the tests matters: the first character is looked at only once there is a line
    // and it has at least one field.
    return files.AtEnd() || files.NumValues() == 0 || files.Current().LineText()[0] == '*';
}

// The characters [start, start + count) of `text` upper-cased compared with `word` over the
// characters `text` has there.
bool SliceIs(const String& text, int start, const char* word)
{
    // Only as many characters as `text` still has from `start` are compared, so an abbreviated
    // value matches too: with start 5, "TYPE=ENG" gives the slice "ENG", which equals the first
    // three letters of "ENGINEERING".
    const String slice = text.Substring(start, start + static_cast<int>(String(word).Length())).ToUpper();
    // Without this test an absent parameter would match whatever word is tried first, since an
    // empty slice equals the empty beginning of a word.
    if (slice.IsEmpty()) return false;
    return String(word).Substring(0, slice.Length()) == slice;
}

// The second field of the keyword line without blanks, or empty.
String FirstParam(AbaqusFileStack& files)
{
    // Field 0 is the keyword itself. Removing the blanks puts the value at a fixed place: "TYPE =
    // ORTHO" becomes "TYPE=ORTHO", whose value starts at index 5, where ReadElastic looks for it.
    if (files.NumValues() < 2) return String();
    String text = files[1];
    KTools::RemoveBlanks(text);
    return text;
}

// Common end of the handlers that read data lines. Their loops stop on a line that is not theirs,
// usually the next keyword, and it is pushed back so that the next read delivers it again. At the
// end of input there is no such line.
void FinishLines(AbaqusModelReader& reader, const List<String>& lines)
{
    reader.StoreMaterialLines(lines);
    if (!reader.files.AtEnd()) reader.files.PushBackLine();
}

enum class ElasticType { kIsotropic, kOrthotropic, kEngineering, kAnisotropic, kLamina };

// 21 anisotropic constants in file order -> component of the material table.
constexpr int kAnisoFileToComponent[21] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 15, 16, 17, 18, 20, 10, 11, 12, 13, 19, 14};

// The nine engineering constants of a 6x6 stiffness matrix in strain order 11, 22, 33, 12, 23,
// 13: E1..E3, nu12, nu23, nu13, G12, G23, G13.
void AddOrthotropicPoints(AbaqusModelReader& reader, MatProps& mat, const double c[36], double t)
{
    // `s` is the compliance matrix, the inverse of the stiffness `c`. The moduli are read from it
    // because each of its normal columns is the strain under a single unit stress.
    double s[36];
    // A singular matrix only warns; the values computed from the patched inverse are still stored.
    if (!InvertMatrix6x6(c, s))
        AbaqusModelReader::Warn("Material %s: singular orthotropic stiffness matrix; its moduli are meaningless",
                                mat.name.CStr());
    // The diagonal of a 6x6 matrix stored by rows lies at 0, 7, 14, 21, 28, 35. For c11 = 240, c12
    // = 80 and shear terms of 80, s[0] = 0.005 and s[6] = -0.00125, so E1 = 200, nu12 = 200 *
    // 0.00125 = 0.25 and G12 = 80.
    const double e1 = 1.0 / s[0], e2 = 1.0 / s[7], e3 = 1.0 / s[14];
    const double values[9] = {e1, e2, e3, -e1 * s[6], -e2 * s[13], -e1 * s[12], 1.0 / s[21], 1.0 / s[28], 1.0 / s[35]};
    (void)reader;
    // `values` holds three groups of three, moduli, Poisson ratios and shear moduli, each group in
    // the component order of its table.
    for (int i = 0; i < 3; ++i) {
        mat.Set(MatProps::kYoungsModulus, i, values[i], t);
        mat.Set(MatProps::kMajorPoisson, i, values[3 + i], t);
        mat.Set(MatProps::kShearModulus, i, values[6 + i], t);
    }
}

}  // namespace

// ----- Matrix inverse -----

bool InvertMatrix6x6(const double in[36], double out[36])
{
    // Factors a copy of the matrix into L and U in place, then solves for one column of the
    // inverse at a time. `in` is read only while it is copied, so both arguments may be the same
    // array. `out` is filled even when the result is false.
    constexpr int n = 6;
    double a[36];
    for (int i = 0; i < 36; ++i) a[i] = in[i];
    int index[n];
    double scale[n];
    bool regular = true;
    for (int i = 0; i < n; ++i) {
        double big = 0.0;
        for (int j = 0; j < n; ++j) big = std::fmax(big, std::fabs(a[i * n + j]));
        // A row of zeros gets scale 0 instead of a division by zero. The matrix is marked
        // singular, but the factorization runs on.
        scale[i] = big == 0.0 ? 0.0 : 1.0 / big;
        if (big == 0.0) regular = false;
    }
    // Crout's method with partial pivoting on the implicitly scaled rows.
    for (int j = 0; j < n; ++j) {
        // Entries above the diagonal belong to U and are final after this step. They use only rows
        // of L and entries of this column that are already done.
        for (int i = 0; i < j; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < i; ++k) sum -= a[i * n + k] * a[k * n + j];
            a[i * n + j] = sum;
        }
        // Starting below zero lets a row with merit 0 be chosen, so a column of zeros still yields
        // a pivot row.
        double big = -1.0;
        int imax = j;
        for (int i = j; i < n; ++i) {
            double sum = a[i * n + j];
            for (int k = 0; k < j; ++k) sum -= a[i * n + k] * a[k * n + j];
            a[i * n + j] = sum;
            // Candidates are weighed against the largest entry of their own row. With rows (10,
            // 1000) and (2, 3) the merits in the first column are 0.01 and 0.67, so the second row
            // is the pivot although 10 is larger than 2.
            const double merit = scale[i] * std::fabs(sum);
            if (merit > big) {
                big = merit;
                imax = i;
            }
        }
        if (imax != j) {
            // The whole row is exchanged, including the multipliers of L already stored to the
            // left, which must stay with their row.
            for (int k = 0; k < n; ++k) std::swap(a[imax * n + k], a[j * n + k]);
            std::swap(scale[imax], scale[j]);
        }
        // The exchange is recorded for each column even when nothing moved; the solve below
        // replays the exchanges in the same order on each right-hand side.
        index[j] = imax;
        // A tiny value stands in for an exactly zero pivot so that the divisions by it can go on;
        // the caller learns of it from the return value.
        if (a[j * n + j] == 0.0) {
            a[j * n + j] = 1e-20;
            regular = false;
        }
        // Leaves the multipliers of L below the diagonal. The diagonal of L is 1 and is not
        // stored, so the forward pass needs no division.
        for (int i = j + 1; i < n; ++i) a[i * n + j] /= a[j * n + j];
    }
    for (int col = 0; col < n; ++col) {
        double b[n] = {0, 0, 0, 0, 0, 0};
        b[col] = 1.0;
        // `first` is the first row with a nonzero right-hand side. The rows before it contribute
        // nothing, so their products are skipped: for column 3 without row exchanges, row 4
        // subtracts only the term k = 3.
        int first = -1;
        for (int i = 0; i < n; ++i) {
            // Replays the row exchange of step i: the entry at p is taken for this row and the
            // entry at i moves to p, where a later step picks it up.
            const int p = index[i];
            double sum = b[p];
            b[p] = b[i];
            if (first >= 0) {
                for (int k = first; k < i; ++k) sum -= a[i * n + k] * b[k];
            } else if (sum != 0.0) {
                first = i;
            }
            b[i] = sum;
        }
        // Back substitution runs upward, because row i of U needs the unknowns after i.
        for (int i = n - 1; i >= 0; --i) {
            double sum = b[i];
            for (int k = i + 1; k < n; ++k) sum -= a[i * n + k] * b[k];
            b[i] = sum / a[i * n + i];
        }
        for (int i = 0; i < n; ++i) out[i * n + col] = b[i];
    }
    return regular;
}

// ----- Reader state -----

void AbaqusModelReader::StoreMaterialLines(const List<String>& lines)
{
    // The key uses the upper-cased name, so spellings that differ only in case share one list. The
    // text goes to `model`, while the handlers put the converted constants into `current`.
    const String name = String::Format("abaqus_mat_props_%s", currentMaterial.ToUpper().CStr());
    if (!model->modelValues.Contains(name)) {
        FemModel::SetStringListValue(model->modelValues, name, lines);
        return;
    }
    // Later keywords of the material are appended to the stored list, which keeps them in the
    // order they were read.
    List<String>* stored = FemModel::GetStringListValue(model->modelValues, name);
    for (const String& line : lines) stored->Append(line);
}

// True means that a handler has taken the keyword and its data lines. False leaves the line
// untouched for the caller, either because no material has been started or because the keyword is
// no material option. Keywords with a handler of their own are tested before `materialOptions`,
// whose members are kept as text only.
bool AbaqusModelReader::RouteMaterialKeyword(const String& keyword)
{
    if (currentMaterial.IsEmpty()) return false;
    if (keyword == "*ELASTIC") {
        ReadElastic(*this);
    } else if (keyword == "*USER MATERIAL") {
        ReadUserMaterial(*this);
    } else if (keyword == "*DEFORMATION PLASTICITY") {
        ReadDeformationPlasticity(*this);
    } else if (keyword == "*EXPANSION") {
        ReadExpansion(*this);
    } else if (keyword == "*DENSITY") {
        ReadDensity(*this);
    } else if (keyword == "*ELECTRICAL CONDUCTIVITY") {
        ReadElectricalConductivity(*this);
    } else if (materialOptions.Contains(keyword)) {
        ReadOtherMaterialKeyword(*this);
    } else {
        return false;
    }
    return true;
}

// ----- Handlers -----

void ReadMaterial(AbaqusModelReader& reader)
{
    DeclareParams(reader.params, {{"NAME", 1}});
    const auto& values = ParseKeywordParams(reader.params, reader.files, false);
    String name = ParamValue(values, "NAME");
    FemModel& model = *reader.current;
    // The upper-case spelling is tried only when the name as written is unknown, so an exact match
    // wins.
    if (!model.matNames.Contains(name) && model.matNames.Contains(name.ToUpper())) name = name.ToUpper();
    const int* known = model.matNames.Lookup(name);
    // A name already known continues its existing material instead of making a second one with the
    // same name.
    MatProps* mat = known != nullptr ? model.FindMatProps(*known) : nullptr;
    if (mat == nullptr) mat = model.NewMatProps(name);
    mat->elasticTag = "abaqus_elastic";
    // These two fields direct the option keywords that follow: the name opens the routing and keys
    // the stored text, the id finds the constants.
    reader.currentMaterial = mat->name;
    reader.currentMaterialId = mat->id;
}

void ReadElastic(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    const String param = FirstParam(files);
    ElasticType type = ElasticType::kIsotropic;
    // Index 5 skips "TYPE=". With no match the type stays isotropic.
    if (SliceIs(param, 5, "ORTHO"))
        type = ElasticType::kOrthotropic;
    else if (SliceIs(param, 5, "ENGINEERING"))
        type = ElasticType::kEngineering;
    else if (SliceIs(param, 5, "ANISO"))
        type = ElasticType::kAnisotropic;
    else if (SliceIs(param, 5, "LAMINA"))
        type = ElasticType::kLamina;
    MatProps* mat = CurrentMaterial(reader);
    List<String> lines{files.Line()};
    for (;;) {
        files.NextLine();
        if (EndOfData(files)) break;
        lines.Append(files.Line());
        // With no material to fill, each line is kept as text and its numbers are not read.
        if (mat == nullptr) continue;
        switch (type) {
        case ElasticType::kIsotropic: {
            // Each line is one temperature point: "210000, 0.3, 20" stores E = 210000 and nu = 0.3
            // at 20.
            const double t = Optional(files, 2);
            mat->Set(MatProps::kYoungsModulus, 0, Real(files, 0), t);
            mat->Set(MatProps::kMajorPoisson, 0, Optional(files, 1), t);
            break;
        }
        case ElasticType::kOrthotropic:
        case ElasticType::kEngineering: {
            // One point takes two lines, eight constants and then the ninth with an optional
            // temperature. A block that ends between them is an error, as the point would be
            // incomplete.
            double first[8];
            for (int i = 0; i < 8; ++i) first[i] = Real(files, i);
            files.NextLine();
            if (EndOfData(files)) throw KTools::FileIterator::NumValuesExc(lines[-1]);
            lines.Append(files.Line());
            const double g23 = Real(files, 0);
            const double t = Optional(files, 1);
            if (type == ElasticType::kOrthotropic) {
                // The file gives the shear terms as 12, 13, 23 but the matrix has rows 12, 23, 13.
                // The eighth value therefore goes to c[35] and the ninth to c[28].
                double c[36] = {};
                c[0] = first[0];
                c[1] = c[6] = first[1];
                c[7] = first[2];
                c[2] = c[12] = first[3];
                c[8] = c[13] = first[4];
                c[14] = first[5];
                c[21] = first[6];
                c[28] = g23;
                c[35] = first[7];
                AddOrthotropicPoints(reader, *mat, c, t);
            } else {
                // File order E1 E2 E3 nu12 nu13 nu23 G12 G13 / G23.
                const double e[3] = {first[0], first[1], first[2]};
                // Tables hold the ratios as 12, 23, 13, so the fifth and sixth values of the file
                // change places; `g` is rearranged likewise.
                const double nu[3] = {first[3], first[5], first[4]};
                const double g[3] = {first[6], g23, first[7]};
                for (int i = 0; i < 3; ++i) {
                    mat->Set(MatProps::kYoungsModulus, i, e[i], t);
                    mat->Set(MatProps::kMajorPoisson, i, nu[i], t);
                    mat->Set(MatProps::kShearModulus, i, g[i], t);
                }
            }
            break;
        }
        case ElasticType::kAnisotropic: {
            // The 21 constants come as 8 + 8 + 5 over three lines, the third also carrying the
            // temperature in its sixth field. They are gathered in file order first and rearranged
            // when stored: d[10] goes to component 15.
            double d[21];
            for (int i = 0; i < 8; ++i) d[i] = Real(files, i);
            for (int line = 1; line < 3; ++line) {
                files.NextLine();
                if (EndOfData(files)) throw KTools::FileIterator::NumValuesExc(lines[-1]);
                lines.Append(files.Line());
                const int count = line == 1 ? 8 : 5;
                for (int i = 0; i < count; ++i) d[8 * line + i] = Real(files, i);
            }
            const double t = files.NumValues() >= 6 ? Real(files, 5) : 0.0;
            for (int i = 0; i < 21; ++i) mat->Set(MatProps::kAnisotropic, kAnisoFileToComponent[i], d[i], t);
            break;
        }
        // No constants are converted for this type; its lines stay in the stored text.
        case ElasticType::kLamina:
            break;
        }
    }
    FinishLines(reader, lines);
}

void ReadExpansion(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    int level = MatProps::kLevelIsotropic;
    // Marks that the keyword gave no reference temperature, in which case none is stored on the
    // material.
    double zero = MatProps::kNoRefTemperature;
    bool dependencies = false;
    for (int i = 1; i < files.NumValues(); ++i) {
        String field = files[i];
        KTools::RemoveBlanks(field);
        const String upper = field.ToUpper();
        if (upper.Substring(0, 4) == "ZERO")
            zero = DeckNumbers::FiniteReal(field.Substring(5, -1));
        else if (upper == "TYPE=ISO")
            level = MatProps::kLevelIsotropic;
        else if (upper.Substring(5, 10) == "ORTHO")
            level = MatProps::kLevelOrthotropic;
        else if (upper.Substring(5, 10) == "ANISO")
            level = MatProps::kLevelAnisotropic;
        else if (upper.Substring(0, 13) == "DEPENDENCIES=")
            dependencies = true;
    }
    MatProps* mat = CurrentMaterial(reader);
    if (mat != nullptr && zero != MatProps::kNoRefTemperature) mat->Set(MatProps::kRefTemperature, zero, 0.0);
    // With DEPENDENCIES the data lines are stored without their field variable, so the keyword is
    // stored without its parameters as well.
    List<String> lines{dependencies ? String("*EXPANSION") : files.Line()};
    for (;;) {
        files.NextLine();
        if (EndOfData(files)) break;
        const int count = files.NumValues();
        // Of the three-field lines only those whose field variable is at most 1 are kept: "1.2e-5,
        // 20, 1" is stored as "1.2e-5, 20", and "1.2e-5, 20, 2" is dropped. This comes before the
        // Set calls so that a dropped line does not reach the table.
        if (dependencies && count == 3 && KTools::AtoiC(files[2].CStr()) > 1) continue;
        if (mat != nullptr) {
            if (level == MatProps::kLevelIsotropic) {
                mat->Set(MatProps::kThermalExpansion, 0, Real(files, 0), Optional(files, 1));
            } else {
                // Three coefficients for orthotropic and six for anisotropic expansion, all
                // required; the temperature follows them.
                const int n = level == MatProps::kLevelOrthotropic ? 3 : 6;
                double a[6];
                for (int i = 0; i < n; ++i) a[i] = Real(files, i);
                const double t = count >= n + 1 ? Real(files, n) : 0.0;
                for (int i = 0; i < n; ++i) mat->Set(MatProps::kThermalExpansion, i, a[i], t);
            }
        }
        if (dependencies && count >= 2)
            lines.Append(files[0] + ", " + files[1]);
        else
            lines.Append(files.Line());
    }
    FinishLines(reader, lines);
}

namespace {

// Density and conductivity: value, temperature per line.
void ReadValueTable(AbaqusModelReader& reader, int kind)
{
    AbaqusFileStack& files = reader.files;
    MatProps* mat = CurrentMaterial(reader);
    List<String> lines{files.Line()};
    for (;;) {
        files.NextLine();
        if (EndOfData(files)) break;
        lines.Append(files.Line());
        if (mat != nullptr) mat->Set(kind, 0, Real(files, 0), Optional(files, 1));
    }
    FinishLines(reader, lines);
}

}  // namespace

void ReadDensity(AbaqusModelReader& reader) { ReadValueTable(reader, MatProps::kDensity); }

// Conductivity is read exactly like density and differs only in the table it fills.
void ReadElectricalConductivity(AbaqusModelReader& reader) { ReadValueTable(reader, MatProps::kFurtherTable512); }

void ReadDeformationPlasticity(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    MatProps* mat = CurrentMaterial(reader);
    List<String> lines{files.Line()};
    for (;;) {
        files.NextLine();
        if (EndOfData(files)) break;
        lines.Append(files.Line());
        if (mat == nullptr) continue;
        // Only E, nu and the temperature in the sixth field are converted; the third to fifth
        // fields remain in the text alone.
        const double t = files.NumValues() >= 6 ? Real(files, 5) : 0.0;
        mat->Set(MatProps::kYoungsModulus, 0, Real(files, 0), t);
        mat->Set(MatProps::kMajorPoisson, 0, Optional(files, 1), t);
    }
    FinishLines(reader, lines);
}

void ReadUserMaterial(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    MatProps* mat = CurrentMaterial(reader);
    const bool constants = FirstParam(files).ToUpper().Substring(0, 9) == "CONSTANTS";
    // Placeholder constants for a block that supplies none. The value of `e` also tells the loop
    // that nothing has been taken yet.
    double e = 999.999;
    double nu = 0.5;
    List<String> lines{files.Line()};
    for (;;) {
        files.NextLine();
        if (EndOfData(files)) break;
        lines.Append(files.Line());
        // Only the first line with two or more fields supplies E and nu, taken from its first two
        // constants. The remaining lines are just kept as text.
        if (constants && files.NumValues() > 1 && e == 999.999) {
            e = Real(files, 0);
            nu = Real(files, 1);
        }
    }
    AbaqusModelReader::Warn("Assigning E and Nu values for *User Mat");
    AbaqusModelReader::Warn("E=%f; Nu=%f", e, nu);
    if (mat != nullptr) {
        // The pair is stored as a single point at temperature 0, and the flag below marks the
        // material as user-defined.
        mat->Set(MatProps::kYoungsModulus, 0, e, 0.0);
        mat->Set(MatProps::kMajorPoisson, 0, nu, 0.0);
        FemModel::SetStringValue(mat->values.Ensure(), "abaqus_user_material", "yes");
    }
    FinishLines(reader, lines);
}

// Keeps the keyword and its data lines without converting a number, so nothing here depends on the
// current material's constants.
void ReadOtherMaterialKeyword(AbaqusModelReader& reader)
{
    AbaqusFileStack& files = reader.files;
    List<String> lines{files.Line()};
    for (;;) {
        files.NextLine();
        if (files.AtEnd() || files.NumValues() == 0 || files[0].CharAt(0) == '*') break;
        lines.Append(files.Line());
    }
    FinishLines(reader, lines);
}
