// Materials and sections: reading into property tables and section records, settling the
// sections after the read, and writing both back.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <random>
#include <sstream>
#include <string>

#include "ktools/fem/coord_sys.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/abaqus_test_decks.hpp"

namespace {

using AbaqusTest::Read;
using AbaqusTest::Write;
using KTools::FemModel;
using MatProps = KTools::FemModel::MatProps;

// Two unit bricks side by side along x, sharing the face of nodes 2, 3, 6 and 7. Element 1 is
// alone in set LEFT and element 2 in RIGHT, so a test can give each its own section. The mesh has
// no material and no section: the tests append theirs.
const std::string kMesh = "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                          "9,2,0,0\n10,2,1,0\n11,2,0,1\n12,2,1,1\n"
                          "*ELEMENT, TYPE=C3D8, ELSET=LEFT\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                          "*ELEMENT, TYPE=C3D8, ELSET=RIGHT\n2, 2, 9, 10, 3, 6, 11, 12, 7\n";

// Finds a material by way of the model's name table, which gives an id, and then the id. The name
// has to be one the model still holds after the read, which drops materials that nothing uses.
const MatProps& Material(const FemModel& model, const char* name)
{
    const int* id = model.matNames.Lookup(name);
    EXPECT_NE(id, nullptr) << name;
    return *model.FindMatProps(*id);
}

// A section knows its element set by id only, so each id is resolved to a set before the names are
// compared. Sections whose id leads to no set are passed over. With several sections on one set
// the first in the model's order is returned, and null when none matches.
const FemModel::Section* SectionOf(const FemModel& model, const char* setName)
{
    for (auto it = model.sections.Begin(); it.Valid(); it.Next()) {
        const FemModel::IdSet* set = model.elemSets.Lookup(it.Value().elemSet);
        if (set != nullptr && set->name == setName) return &it.Value();
    }
    return nullptr;
}

std::string Kept(const FemModel& model, const char* key)
{
    if (!model.modelValues.Contains(key)) return "<none>";
    std::string out;
    for (const KTools::String& line : *FemModel::GetStringListValue(model.modelValues, key)) out += line.CStr() + std::string("\n");
    return out;
}

// ----- Materials -----

TEST(AbaqusMaterials, IsotropicTablesAndKeptLinesComeBackUnchanged)
{
    KelTest::LogCapture log;
    FemModel model;
    // The rows of *ELASTIC are modulus, Poisson's ratio, temperature. *PLASTIC has no table
    // checked here; it shows that an option between two tabulated ones stays in its place in the
    // kept text.
    const std::string block = "*ELASTIC\n210000., 0.3, 20.\n200000., 0.31, 100.\n190000., 0.32, 200.\n"
                              "*PLASTIC\n300., 0.\n*DENSITY\n7.8e-9\n";
    ASSERT_TRUE(Read(model, "abaqus_mat_iso", kMesh + "*MATERIAL, NAME=Steel\n" + block +
                                                   "*SOLID SECTION, ELSET=LEFT, MATERIAL=Steel\n"
                                                   "*SOLID SECTION, ELSET=RIGHT, MATERIAL=Steel\n"));
    const MatProps& steel = Material(model, "Steel");
    // Table points are pairs of temperature and value, the reverse of the deck's order: the row
    // "210000., 0.3, 20." becomes the point (20, 210000) of the modulus table and (20, 0.3) of the
    // Poisson table.
    const auto& e = steel.youngsModulus.tables[0].points;
    ASSERT_EQ(e.Count(), 3);
    EXPECT_EQ(e[0].first, 20.0);
    EXPECT_EQ(e[0].second, 210000.0);
    EXPECT_EQ(e[2].first, 200.0);
    EXPECT_EQ(steel.majorPoisson.tables[0].points[1].second, 0.31);
    EXPECT_EQ(steel.density.points[0].second, 7.8e-9);
    // The key holds the material's name in capitals, while the material itself keeps the deck's
    // spelling, Steel.
    EXPECT_EQ(Kept(model, "abaqus_mat_props_STEEL"), block);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    // The numbers come back as typed, "210000." and not 2.10000000000e+05, which shows that the
    // writer took the kept lines and not the tables.
    EXPECT_NE(written.find("*Material, Name=Steel\n" + block), std::string::npos) << written;
}

// An orthotropic block filled with isotropic Lame constants gives back E, nu and G.
TEST(AbaqusMaterials, OrthotropicAndEngineeringConstants)
{
    KelTest::LogCapture log;
    const double e = 210000.0, nu = 0.3;
    // With these values lambda is 63000 / 0.52, about 121153.8, and mu is 210000 / 2.6, about
    // 80769.2, so the diagonal terms lambda + 2 mu are about 282692.3.
    const double lambda = e * nu / ((1 + nu) * (1 - 2 * nu)), mu = e / (2 * (1 + nu));
    std::ostringstream deck;
    // Seventeen digits bring a double back exactly from text. The stream's default of six would
    // put errors far above the 1e-12 allowed below into the deck.
    deck.precision(17);
    // The nine constants are the upper triangle of the normal stiffness block, column by column,
    // and then three shear moduli. A data line holds eight values, so the ninth opens the second
    // line and the temperature, 20, follows it. The lower-case keyword with blanks around the
    // equals sign must be understood as well.
    deck << kMesh << "*MATERIAL, NAME=Ortho\n*elastic, type = ortho\n" << lambda + 2 * mu << ',' << lambda << ','
         << lambda + 2 * mu << ',' << lambda << ',' << lambda << ',' << lambda + 2 * mu << ',' << mu << ',' << mu << '\n'
         << mu << ", 20.\n"
         << "*MATERIAL, NAME=Eng\n*ELASTIC, TYPE=ENGINEERING CONSTANTS\n1., 2., 3., 0.1, 0.2, 0.3, 10., 20.\n30.\n"
         << "*MATERIAL, NAME=Lam\n*ELASTIC, TYPE=LAMINA\n1., 2., 0.3, 4., 5., 6.\n"
         << "*MATERIAL, NAME=Dep\n*ELASTIC, DEPENDENCIES=1\n5., 0.25\n"
         << "*SOLID SECTION, ELSET=LEFT, MATERIAL=Ortho\n*SOLID SECTION, ELSET=RIGHT, MATERIAL=Eng\n"
         << "*SOLID SECTION, ELSET=all_elements, MATERIAL=Lam\n*SOLID SECTION, ELSET=all_elements, MATERIAL=Dep\n";
    // All four materials are named by a section in the deck, since the read drops materials that
    // are not in use and the lookups below would then fail.
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_mat_ortho", deck.str()));
    const MatProps& ortho = Material(model, "Ortho");
    for (int i = 0; i < 3; ++i) {
        // The moduli are compared as ratios, because 1e-12 as an absolute difference is finer than
        // a double can resolve near 210000. Poisson's ratio is small enough to be compared
        // directly.
        EXPECT_NEAR(ortho.GetValue(MatProps::kYoungsModulus, i, 20.0) / e, 1.0, 1e-12) << i;
        EXPECT_NEAR(ortho.GetValue(MatProps::kMajorPoisson, i, 20.0), nu, 1e-12) << i;
        EXPECT_NEAR(ortho.GetValue(MatProps::kShearModulus, i, 20.0) / mu, 1.0, 1e-12) << i;
        EXPECT_EQ(ortho.youngsModulus.tables[i].points[0].first, 20.0);
    }
    const MatProps& eng = Material(model, "Eng");
    // The deck gives the pairs in the order 12, 13, 23, but the tables store them as 12, 23, 13.
    // The ratios 0.1, 0.2, 0.3 therefore end up as 0.1, 0.3, 0.2.
    EXPECT_EQ(eng.GetValue(MatProps::kMajorPoisson, 1, 0), 0.3);  // nu23
    EXPECT_EQ(eng.GetValue(MatProps::kMajorPoisson, 2, 0), 0.2);  // nu13
    // The shear moduli 10, 20, 30 change places in the same way, and 30 is also the value that
    // stands alone on the second data line.
    EXPECT_EQ(eng.GetValue(MatProps::kShearModulus, 1, 0), 30.0);
    EXPECT_EQ(eng.GetValue(MatProps::kShearModulus, 2, 0), 20.0);
    // LAMINA fills no modulus table, so its kept lines, checked at the end, are what carries the
    // material to the written deck. A row under DEPENDENCIES=1 still fills the tables when it
    // gives just the two elastic constants.
    EXPECT_EQ(Material(model, "Lam").youngsModulus.tables[0].points.Count(), 0);
    EXPECT_EQ(Material(model, "Dep").GetValue(MatProps::kYoungsModulus, 0, 0), 5.0);
    EXPECT_EQ(Kept(model, "abaqus_mat_props_LAM"), "*ELASTIC, TYPE=LAMINA\n1., 2., 0.3, 4., 5., 6.\n");
}

TEST(AbaqusMaterials, InverseOfSixBySixMatrices)
{
    // The fixed seed gives the same twenty matrices in every run, so a failing trial can be
    // repeated.
    std::mt19937 random(17);
    std::uniform_real_distribution<double> entry(-1.0, 1.0);
    for (int trial = 0; trial < 20; ++trial) {
        double a[36], inverse[36];
        for (int i = 0; i < 36; ++i) a[i] = entry(random);
        // The matrix is stored row by row, so entry 7 * i is the diagonal one of row i. It ends up
        // at 7 or more, while the other five entries of the row add up to 5 at most in magnitude.
        for (int i = 0; i < 6; ++i) a[7 * i] += 8.0;  // diagonally dominant: well conditioned
        // Row swaps must be undone: put the largest entries off the diagonal in one case.
        if (trial == 0)
            for (int j = 0; j < 6; ++j) std::swap(a[j], a[30 + j]);
        // Trial 0 has its first and last rows exchanged by now, which puts their entries of about
        // 8 in the opposite corners. An inversion that never swaps rows would have to pivot on a
        // small entry there.
        ASSERT_TRUE(InvertMatrix6x6(a, inverse));
        for (int i = 0; i < 6; ++i)
            for (int j = 0; j < 6; ++j) {
                double sum = 0;
                // Multiplies the result by the matrix as it stands after the call, so the check
                // also fails if the inversion leaves its input changed.
                for (int k = 0; k < 6; ++k) sum += inverse[6 * i + k] * a[6 * k + j];
                EXPECT_NEAR(sum, i == j ? 1.0 : 0.0, 1e-12) << trial;
            }
    }
    double singular[36] = {};
    double out[36];
    // Ones on five of the six diagonal places leave the last row and column zero, so no pivot can
    // be found for them and the call has to return false. What it leaves in out is not looked at.
    for (int i = 0; i < 5; ++i) singular[7 * i] = 1.0;
    EXPECT_FALSE(InvertMatrix6x6(singular, out));
}

// A singular orthotropic stiffness is read, but not without a word naming the material.
TEST(AbaqusMaterials, SingularOrthotropicMatrixIsReported)
{
    KelTest::LogCapture log;
    FemModel model;
    // The three normal terms are 1 and uncoupled, but the eighth constant, a shear modulus, is 0.
    // That leaves a zero row in the 6 by 6 matrix. The read must still succeed: the problem is
    // worth a warning, not a failure.
    ASSERT_TRUE(Read(model, "abaqus_mat_singular",
                     kMesh + "*MATERIAL, NAME=Flat\n*ELASTIC, TYPE=ORTHOTROPIC\n1., 0., 1., 0., 0., 1., 1., 0.\n1.\n"
                             "*SOLID SECTION, ELSET=all_elements, MATERIAL=Flat\n"));
    EXPECT_EQ(log.Warnings("Material Flat: singular orthotropic stiffness matrix; its moduli are meaningless"), 1)
        << log.Text();
}

TEST(AbaqusMaterials, ExpansionUserMaterialAndMaterialEnd)
{
    KelTest::LogCapture log;
    FemModel model;
    // Every material is named by a section so that none is dropped as unused. A and B cover
    // expansion without and with a field variable, U and V a user material with and without the
    // CONSTANTS parameter.
    ASSERT_TRUE(Read(model, "abaqus_mat_exp",
                     kMesh + "*MATERIAL, NAME=A\n*EXPANSION, ZERO=20\n1.1e-5\n"
                             "*MATERIAL, NAME=B\n*EXPANSION, DEPENDENCIES=1\n1.2e-5, 20, 1\n0., 20, 2\n"
                             "*MATERIAL, NAME=U\n*USER MATERIAL, CONSTANTS=2\n70000., 0.33\n1., 2.\n"
                             "*MATERIAL, NAME=V\n*USER MATERIAL\n70000., 0.33\n*FRICTION\n0.3\n"
                             "*SOLID SECTION, ELSET=LEFT, MATERIAL=A, CONTROLS=C\n"
                             "*SOLID SECTION, ELSET=RIGHT, MATERIAL=B\n"
                             "*SOLID SECTION, ELSET=LEFT, MATERIAL=U\n*SOLID SECTION, ELSET=RIGHT, MATERIAL=V\n"));
    // The reference temperature comes from the ZERO parameter of the keyword line, not from a data
    // row.
    EXPECT_EQ(Material(model, "A").refTemperature, 20.0);
    const MatProps& b = Material(model, "B");
    // Of B's two rows only the one with field variable 1 is taken; the zero row for field variable
    // 2 leaves no point in the table.
    ASSERT_EQ(b.thermalExpansion.tables[0].points.Count(), 1);
    EXPECT_EQ(b.thermalExpansion.tables[0].points[0].first, 20.0);
    EXPECT_EQ(b.thermalExpansion.tables[0].points[0].second, 1.2e-5);
    // The kept text is reduced likewise: the DEPENDENCIES parameter, the field variable column and
    // the second row are gone. It is the reverse of what the writer adds when expansion is
    // switched off, so such a deck does not gather more rows with each pass.
    EXPECT_EQ(Kept(model, "abaqus_mat_props_B"), "*EXPANSION\n1.2e-5, 20\n");
    // With CONSTANTS=2 the first two constants are taken as modulus and Poisson's ratio. V has the
    // same data row but no CONSTANTS, and its modulus is 999.999 instead of 70000.
    EXPECT_EQ(Material(model, "U").GetValue(MatProps::kYoungsModulus, 0, 0), 70000.0);
    EXPECT_EQ(Material(model, "U").GetValue(MatProps::kMajorPoisson, 0, 0), 0.33);
    EXPECT_EQ(Material(model, "V").GetValue(MatProps::kYoungsModulus, 0, 0), 999.999);
    EXPECT_EQ(AbaqusTest::StringValue(Material(model, "V").values.get(), "abaqus_user_material"), "yes");
    // One message for each of the two user materials, U and V.
    EXPECT_EQ(log.Count("Assigning E and Nu values for *User Mat"), 2);
    // *FRICTION ends the material and travels as text.
    EXPECT_EQ(Kept(model, "UNKNOWN"), "*FRICTION\n0.3\n");
}

// With thermal expansion switched off, each expansion row gets field variable 1 = 1 and a
// zero copy with field variable 1 = 2.
TEST(AbaqusMaterials, ExpansionSwitchedOffByFieldVariable)
{
    KelTest::LogCapture log;
    FemModel model;
    // The deck needs a step because the switch is a value of the step, not of the material. Entry
    // 0 of the load steps stands for the model data, so the deck's first *STEP is entry 1.
    ASSERT_TRUE(Read(model, "abaqus_mat_noexp",
                     kMesh + "*MATERIAL, NAME=B\n*ELASTIC\n1000., 0.3\n*EXPANSION\n1.2e-5, 20\n*DENSITY\n7.8\n"
                             "*SOLID SECTION, ELSET=all_elements, MATERIAL=B\n*STEP\n*STATIC\n*END STEP\n"));
    FemModel::ValueDict& step = model.loadSteps[1].values.Ensure();
    // Both values are set for this case: the step takes its temperatures from a file, and thermal
    // expansion is not allowed in it.
    FemModel::SetStringValue(step, "CFT_temp_source", "file");
    FemModel::SetIntValue(step, "CFT_allow_therm_expan", 0);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    // The row "1.2e-5, 20" becomes two, which differ in the coefficient and in the last column but
    // share the temperature 20. The keyword line gains DEPENDENCIES=1 to announce the extra
    // column, and the *DENSITY block after it stays as it was.
    EXPECT_NE(written.find("*EXPANSION, DEPENDENCIES=1\n1.2e-5, 20, 1\n0, 20, 2\n*DENSITY\n7.8\n"), std::string::npos)
        << written;
}

// Materials made elsewhere are written from their tables.
TEST(AbaqusMaterials, TablesWrittenWhenNoLinesAreKept)
{
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_mat_tables", kMesh));
    // These materials are made through the model's own calls, so there are no kept lines for them.
    // The last two arguments of Set are the value and its temperature.
    MatProps* one = model.NewMatProps("One");
    one->Set(MatProps::kYoungsModulus, 0, 200000.0, 0.0);
    one->Set(MatProps::kMajorPoisson, 0, 0.3, 0.0);
    // Zero expansion and zero density are set on purpose: the expected text goes from One's
    // elastic row straight to material Two, so neither may write a block.
    one->Set(MatProps::kThermalExpansion, 0, 0.0, 0.0);
    one->Set(MatProps::kDensity, 0, 0.0, 0.0);
    MatProps* two = model.NewMatProps("Two");
    // Two has its modulus at 20 and 300 degrees but its Poisson's ratio at 20 only. The row for
    // 300 must still be complete, and so it repeats 0.3. One has a single point at temperature 0
    // and is written without a temperature column.
    two->Set(MatProps::kYoungsModulus, 0, 200000.0, 20.0);
    two->Set(MatProps::kYoungsModulus, 0, 180000.0, 300.0);
    two->Set(MatProps::kMajorPoisson, 0, 0.3, 20.0);
    model.NewMatProps("Empty");
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Material, Name=One\n*Elastic, TYPE=ISOTROPIC\n2.00000000000e+05,3.00000000000e-01\n"
                           "*Material, Name=Two\n*Elastic, TYPE=ISOTROPIC\n"
                           "2.00000000000e+05,3.00000000000e-01,2.00000000000e+01\n"
                           "1.80000000000e+05,3.00000000000e-01,3.00000000000e+02\n*Material, Name=Empty\n"),
              std::string::npos)
        << written;
    // A material without any data is still written as a bare *Material line, so that a section
    // naming it would find it, and the log tells of it.
    EXPECT_EQ(log.Warnings("Material Empty missing data"), 1);
}

// The kept material options and a temperature table of *ELASTIC come back byte-exact.
TEST(AbaqusMaterials, KeptOptionsComeBackByteExact)
{
    KelTest::LogCapture log;
    const char* const options[] = {
        "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING", "*CONCRETE TENSION STIFFENING",
        "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY", "*CYCLIC HARDENING",
        "*DAMAGE EVOLUTION, TYPE=ENERGY", "*DAMAGE INITIATION, CRITERION=DUCTILE", "*DAMAGE STABILIZATION", "*DAMPING, ALPHA=0.1",
        "*DEFORMATION PLASTICITY", "*DEPVAR", "*HYPERELASTIC, NEO HOOKE", "*HYPOELASTIC", "*PLASTIC, HARDENING=ISOTROPIC",
        "*POROUS BULK MODULI", "*POROUS ELASTIC", "*POROUS FAILURE CRITERIA", "*POROUS METAL PLASTICITY",
        "*SHEAR FAILURE", "*SPECIFIC HEAT", "*USER MATERIAL, CONSTANTS=2",
    };
    // The blanks are uneven on purpose, here and in the row added after every option: a writer
    // that parsed and formatted the numbers again would not give them back. The options' data need
    // not make sense to the solver, as only the text is compared.
    std::string block = "*ELASTIC\n 210000.,  0.3 , 20.\n200000.,0.3,100.\n";
    for (const char* option : options) block += std::string(option) + "\n1.5,  2.5, 3.\n";
    FemModel model;
    ASSERT_TRUE(Read(model, "abaqus_mat_options",
                     kMesh + "*MATERIAL, NAME=All\n" + block + "*SOLID SECTION, ELSET=all_elements, MATERIAL=All\n"));
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Material, Name=All\n" + block), std::string::npos) << written;
    // Reading the written deck and writing it once more must change nothing at all, which covers
    // the parts around the material that the search above does not look at.
    FemModel again;
    ASSERT_TRUE(Read(again, "abaqus_mat_options_again", written));
    EXPECT_EQ(Write(again, kAbaqusOutAnalysis), written);
}

TEST(AbaqusMaterials, TooFewOrthotropicValuesFailTheRead)
{
    KelTest::LogCapture log;
    FemModel model;
    // Seven values and one more make eight, where an orthotropic material needs nine. The short
    // first line must not be filled up with zeros or with a guess.
    EXPECT_FALSE(Read(model, "abaqus_mat_short",
                      kMesh + "*MATERIAL, NAME=O\n*ELASTIC, TYPE=ORTHOTROPIC\n1., 2., 3., 4., 5., 6., 7.\n8.\n"));
}

// ----- Sections -----

TEST(AbaqusSections, SolidSectionDataAndTemplateElements)
{
    KelTest::LogCapture log;
    FemModel model;
    // The set is defined as Part-1-1_Eall but the section names it Part-1-1.Eall, so the reader
    // has to match the dotted form of an instance's set to the underscored one. The set
    // template_Elements is not defined in the deck at all.
    ASSERT_TRUE(Read(model, "abaqus_sec_solid",
                     kMesh + "*ELSET, ELSET=Part-1-1_Eall\n1\n*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n"
                             "*SOLID SECTION, ELSET=Part-1-1.Eall, MATERIAL=M\n1., 3\n"
                             "*SOLID SECTION, ELSET=RIGHT, MATERIAL=M, ORIENTATION=OR\n"
                             "*SOLID SECTION, ELSET=template_Elements, MATERIAL=M\n2.\n"));
    // Three section keywords give two records: the one for template_Elements makes none.
    ASSERT_EQ(model.sections.Count(), 2);
    const FemModel::Section* first = SectionOf(model, "Part-1-1_Eall");
    ASSERT_NE(first, nullptr);
    // The data line "1., 3" fills both fields. RIGHT has no data line and shows the defaults, 1.0
    // and 5.
    EXPECT_EQ(first->sectionValue, 1.0);
    EXPECT_EQ(first->sectionInt, 3);
    const FemModel::Section* second = SectionOf(model, "RIGHT");
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->sectionValue, 1.0);
    EXPECT_EQ(second->sectionInt, 5);
    // No *ORIENTATION in the deck defines OR, yet the section refers to a coordinate system of
    // that name. The reference has to survive the read for the writer to give it back below.
    EXPECT_EQ(model.FindCoordSys(second->coordSys)->name, "OR");
    // Element 1 is in LEFT as well, but it belongs to the section whose set holds it, since LEFT
    // has none.
    EXPECT_EQ(model.FindElem(1)->section, first->id);
    EXPECT_EQ(model.FindElem(2)->section, second->id);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Solid Section, Elset=RIGHT, Material=M, Orientation=OR\n1.00000000000e+00,\n"),
              std::string::npos)
        << written;
}

// Plain sections that differ only in their element sets become one over all elements; one with
// controls keeps its own.
TEST(AbaqusSections, PlainSectionsMergeOthersStay)
{
    const std::string head = kMesh + "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n";
    {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_sec_merge",
                         head + "*SOLID SECTION, ELSET=LEFT, MATERIAL=M\n*SOLID SECTION, ELSET=RIGHT, MATERIAL=M\n"));
        // Both elements end up in the one section left, and the written deck names all_elements in
        // place of LEFT and RIGHT.
        ASSERT_EQ(model.sections.Count(), 1);
        EXPECT_EQ(model.FindElem(1)->section, model.FindElem(2)->section);
        const std::string written = Write(model, kAbaqusOutAnalysis);
        EXPECT_NE(written.find("*Solid Section, Elset=all_elements, Material=M\n1.00000000000e+00,\n"),
                  std::string::npos)
            << written;
        EXPECT_EQ(log.Warnings("Condensing ABAQUS Solid sections"), 1);
    }
    {
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_sec_controls",
                         head + "*SOLID SECTION, ELSET=LEFT, MATERIAL=M, CONTROLS=EC-1\n"
                                "*SOLID SECTION, ELSET=RIGHT, MATERIAL=M\n"));
        // CONTROLS on one section is enough to stop the merge for both: RIGHT, though plain, keeps
        // its own set too, as there is no second plain section to join it with.
        ASSERT_EQ(model.sections.Count(), 2);
        const std::string written = Write(model, kAbaqusOutAnalysis);
        EXPECT_NE(written.find("*Solid Section, Elset=LEFT, Material=M, controls=EC-1\n"), std::string::npos) << written;
        EXPECT_NE(written.find("*Solid Section, Elset=RIGHT, Material=M\n"), std::string::npos) << written;
    }
}

// A section keeps, per element type, the deck's type name of the last of its elements of that
// type in its set's order, whichever of two names of one type comes last.
TEST(AbaqusSections, SectionKeepsTheLastTypeNameOfEachElementType)
{
    const std::string nodes = "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                              "9,2,0,0\n10,2,1,0\n11,2,0,1\n12,2,1,1\n13,3,0,0\n";
    // Both orders of the two brick names are tried, with and without another element type in
    // between, so that neither taking the first name nor stopping at a change of type could pass.
    const struct {
        const char* first;
        const char* second;
        bool tet;   // a tetrahedron between the two bricks
    } cases[] = {{"C3D8R", "C3D8", true},  {"C3D8", "C3D8R", true},  {"C3D8", "C3D8", true},
                 {"C3D8R", "C3D8", false}, {"C3D8", "C3D8R", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.first) + " then " + c.second + (c.tet ? " with a tetrahedron" : ""));
        const std::string tet = c.tet ? "*ELEMENT, TYPE=C3D4, ELSET=B\n3, 2, 9, 10, 13\n" : "";
        const std::string deck = nodes + "*ELEMENT, TYPE=" + c.first + ", ELSET=B\n1, 1, 2, 3, 4, 5, 6, 7, 8\n" +
                                 tet + "*ELEMENT, TYPE=" + c.second +
                                 ", ELSET=B\n2, 2, 9, 10, 3, 6, 11, 12, 7\n" +
                                 "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*SOLID SECTION, ELSET=B, MATERIAL=M\n";
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(Read(model, "abaqus_sec_type_names", deck));
        const FemModel::Section* section = SectionOf(model, "B");
        ASSERT_NE(section, nullptr);
        ASSERT_TRUE(section->values);
        // The deck's name of the brick the set gives last.
        const std::map<int, std::string> deckNames = {{1, c.first}, {2, c.second}};
        KTools::List<int> ids;
        // The expected name is worked out from the order in which the set itself lists its
        // elements. That order need not be the deck's, where the tetrahedron with id 3 comes
        // before brick 2.
        model.elemSets.Lookup(section->elemSet)->GetElemIds(ids, true);
        ASSERT_EQ(ids.Count(), c.tet ? 3 : 2);
        std::string lastBrick;
        for (const int id : ids)
            if (deckNames.count(id) != 0) lastBrick = deckNames.at(id);
        KTools::String name;
        // C3D8 and C3D8R are both of type kBrick8 and so share one key, which is why only one of
        // the two names can be kept.
        FemModel::GetStringValue(*section->values, name,
                                 KTools::String::Format("abaqus_type_name_%d", static_cast<int>(FemModel::kBrick8)));
        EXPECT_EQ(std::string(name.CStr()), lastBrick);
        if (!c.tet) continue;
        // The tetrahedron has a key of its own, so its name stands beside the brick's and neither
        // overwrites the other.
        FemModel::GetStringValue(*section->values, name,
                                 KTools::String::Format("abaqus_type_name_%d", static_cast<int>(FemModel::kTet4)));
        EXPECT_EQ(std::string(name.CStr()), "C3D4");
    }
}

// One material and no section: a section over all elements; two: both materials go.
TEST(AbaqusSections, DefaultSectionAndUnusedMaterials)
{
    KelTest::LogCapture log;
    FemModel one;
    // With a single material there is no doubt about which one the elements should have, so the
    // reader makes the section itself.
    ASSERT_TRUE(Read(one, "abaqus_sec_default", kMesh + "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n"));
    ASSERT_EQ(one.sections.Count(), 1);
    EXPECT_EQ(one.elemSets.Lookup(one.sections.Begin().Value().elemSet)->name, "all_elements");
    EXPECT_EQ(one.FindElem(2)->section, one.sections.Begin().Key());
    FemModel two;
    ASSERT_TRUE(Read(two, "abaqus_sec_none",
                     kMesh + "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*MATERIAL, NAME=N\n*ELASTIC\n1., 0.3\n"));
    // With two materials and no section nothing tells which of them applies. No section is made,
    // both materials are then unused and dropped, and the writer falls back on a section with the
    // placeholder name "material".
    EXPECT_EQ(two.sections.Count(), 0);
    EXPECT_EQ(two.materials.Count(), 0);
    EXPECT_NE(Write(two, kAbaqusOutAnalysis).find("*Solid Section, Elset=all_elements, Material=material\n"),
              std::string::npos);
}

// A material only a step names (the solver's *CHANGE SOLID SECTION, kept as step text) is in
// use: dropped, the written step would name a material the deck lacks.
TEST(AbaqusSections, MaterialNamedByAStepKeywordIsKept)
{
    KelTest::LogCapture log;
    FemModel model;
    // The step writes the name as " el2", with a blank and in small letters, while the deck
    // defines EL2. The search for materials in use must ignore both differences.
    ASSERT_TRUE(Read(model, "abaqus_sec_step_material",
                     kMesh + "*MATERIAL, NAME=EL\n*ELASTIC\n1000., 0.3\n*MATERIAL, NAME=EL2\n*ELASTIC\n2000., 0.3\n"
                             "*MATERIAL, NAME=SPARE\n*ELASTIC\n1., 0.3\n*SOLID SECTION, ELSET=LEFT, MATERIAL=EL\n"
                             "*STEP\n*STATIC\n*END STEP\n*STEP\n*STATIC\n"
                             "*CHANGE SOLID SECTION, ELSET=LEFT, MATERIAL= el2\n*END STEP\n"));
    // EL is kept for its section and EL2 for the step; SPARE is named nowhere and goes.
    EXPECT_EQ(model.materials.Count(), 2);
    EXPECT_EQ(Material(model, "EL2").youngsModulus.tables[0].points[0].second, 2000.0);
    EXPECT_EQ(model.matNames.Lookup("SPARE"), nullptr);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Material, Name=EL2\n"), std::string::npos) << written;
}

// A section without an element set writes one of its own, 16 ids a line.
TEST(AbaqusSections, SectionWithoutElementSetWritesItsIds)
{
    // The two counts lie on either side of the line length: 16 ids fill one line exactly, and the
    // 17th needs a second.
    for (int count : {16, 17}) {
        KelTest::LogCapture log;
        FemModel model;
        std::string deck = "*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n*ELEMENT, TYPE=C3D4\n";
        // All elements use the same four nodes, since only their ids matter here. They are given
        // no ELSET, so there is no named set to fall back on.
        for (int i = 1; i <= count; ++i) deck += std::to_string(i) + ", 1, 2, 3, 4\n";
        ASSERT_TRUE(Read(model, "abaqus_sec_ids", deck));
        MatProps* mat = model.NewMatProps("M");
        mat->Set(MatProps::kYoungsModulus, 0, 1.0, 0.0);
        // The 0 stands for no element set. The section is tied to its elements only through the
        // section id that each element gets in the loop below.
        FemModel::Section* section = model.NewSection(mat->id, 0);
        for (auto it = model.elems.Begin(); it.Valid(); it.Next()) it.Value().section = section->id;
        std::string expected = "*Elset, elset=section_" + std::to_string(section->id) + "\n";
        // A comma follows each id but the last of the line. With 16 ids the next line must be the
        // *Solid Section keyword, with no empty line before it.
        for (int i = 1; i <= 16; ++i) expected += std::to_string(i) + (i < 16 ? "," : "\n");
        if (count == 17) expected += "17\n";
        expected += "*Solid Section, Elset=section_" + std::to_string(section->id) + ", Material=M\n";
        const std::string written = Write(model, kAbaqusOutAnalysis);
        EXPECT_NE(written.find(expected), std::string::npos) << written;
    }
}

TEST(AbaqusSections, ShellConnectorAndParameterReplacement)
{
    // The parameter is found without regard to case but written as the caller spells it, so
    // "elset" turns into "Elset". The rest of the line stays, whether the parameter stands in the
    // middle or at the end, and a line without the parameter comes back as it was.
    EXPECT_EQ(std::string(ReplaceParamValue("*Shell Section, elset=PLATE, material=STEEL", "Elset", "Part-1_PLATE").CStr()),
              "*Shell Section, Elset=Part-1_PLATE, material=STEEL");
    EXPECT_EQ(std::string(ReplaceParamValue("*Shell Section, elset=PLATE", "Elset", "P").CStr()), "*Shell Section, Elset=P");
    EXPECT_EQ(std::string(ReplaceParamValue("*Shell Section", "Elset", "P").CStr()), "*Shell Section");
    KelTest::LogCapture log;
    FemModel model;
    const std::string connector = "*CONNECTOR SECTION, ELSET=LEFT, BEHAVIOR=B1\nBEAM\n";
    // The shell and the connector section are both on LEFT. A layer row holds thickness,
    // integration points, material, angle and ply name.
    ASSERT_TRUE(Read(model, "abaqus_sec_shell",
                     kMesh + "*MATERIAL, NAME=A\n*ELASTIC\n1., 0.3\n*MATERIAL, NAME=B\n*ELASTIC\n2., 0.3\n"
                             "*SHELL SECTION, ELSET=LEFT, COMPOSITE, LAYUP=L1\n0.1, 3, A, 0., P1\n0.1, 3, B, 90., P2\n" +
                         connector));
    const FemModel::Section* shell = SectionOf(model, "LEFT");
    ASSERT_NE(shell, nullptr);
    // The section record has room for one material, and of the two layers it is the last one's, B,
    // that is stored. Both layers are still written, since the data rows are kept as text.
    EXPECT_EQ(shell->kind, 1);
    EXPECT_EQ(model.FindMatProps(shell->material)->name, "B");
    const std::string written = Write(model, kAbaqusOutAnalysis);
    // Only the set's parameter was replaced in the kept keyword line, hence "Elset=LEFT" among
    // parameters in capitals.
    EXPECT_NE(written.find("*SHELL SECTION, Elset=LEFT, COMPOSITE, LAYUP=L1\n0.1, 3, A, 0., P1\n0.1, 3, B, 90., P2\n"),
              std::string::npos)
        << written;
    EXPECT_NE(written.find(connector), std::string::npos) << written;
    // A composite layup without a layer of five fields and without MATERIAL makes no section.
    FemModel none;
    // The row "0.1, 3" has two fields, so no material name can be taken from it. The read still
    // succeeds.
    ASSERT_TRUE(Read(none, "abaqus_sec_shell_none", kMesh + "*SHELL SECTION, ELSET=LEFT, COMPOSITE, LAYUP=L\n0.1, 3\n"));
    EXPECT_EQ(none.sections.Count(), 0);
}

// The template elements get the material of the template material file; a file name that
// would change the deck is refused, one with blanks quoted.
TEST(AbaqusSections, TemplateMaterialInclude)
{
    // A plain path is written without quotes, so that only names that need them get them.
    EXPECT_EQ(std::string(AbaqusModelWriter::TemplateMaterialInclude("/d/tmat.inp").CStr()), "*Include, input=/d/tmat.inp");
    EXPECT_EQ(std::string(AbaqusModelWriter::TemplateMaterialInclude("/my dir/t.inp").CStr()),
              "*Include, input=\"/my dir/t.inp\"");
    // A comma would end the value and begin another parameter; a line feed or carriage return
    // would end the line, and the rest, such as "*STEP.inp", would be read as a keyword.
    for (const char* bad : {"/d/a,b.inp", "/d/a\n*STEP.inp", "/d/a\r.inp"})
        EXPECT_THROW(AbaqusModelWriter::TemplateMaterialInclude(bad), KTools::ExceptBase) << bad;
}

}  // namespace

namespace {

// Mutated and cut materials and sections: the read ends as documented (a failure with a
// warning, or a model the writer takes), never a crash.
TEST(AbaqusMaterials, MutatedMaterialsAndSectionsReadAndWriteAsDocumented)
{
    // The deck has one of each form whose data the reader must count: nine orthotropic constants
    // with a temperature, 21 anisotropic ones with a temperature over three lines, layers, and
    // beam and connector data. Changes to it thus reach the checks of each of these.
    const std::string base =
        kMesh + "*MATERIAL, NAME=M\n*ELASTIC, TYPE=ORTHOTROPIC\n9., 3., 9., 3., 3., 9., 3., 3.\n3., 20.\n"
                "*EXPANSION, TYPE=ORTHO\n1e-5, 2e-5, 3e-5, 20.\n*DENSITY\n7.8\n*PLASTIC\n300., 0.\n"
                "*MATERIAL, NAME=A\n*ELASTIC, TYPE=ANISOTROPIC\n1,2,3,4,5,6,7,8\n9,10,11,12,13,14,15,16\n17,18,19,20,21,5\n"
                "*USER MATERIAL, CONSTANTS=2\n1., 0.3\n*ORIENTATION, NAME=OR\n1,0,0,0,1,0\n"
                "*SOLID SECTION, ELSET=LEFT, MATERIAL=M, ORIENTATION=OR\n1., 2\n"
                "*SHELL SECTION, ELSET=RIGHT, COMPOSITE, LAYUP=L\n0.1, 3, A, 0., P\n"
                "*BEAM SECTION, ELSET=RIGHT, MATERIAL=M, SECTION=RECT\n1., 2.\n"
                "*CONNECTOR SECTION, ELSET=LEFT\nBEAM\n";
    const std::string dir = KelTest::TempDir("abaqus_materials_mutations");
    for (const KelTest::Mutation& m : KelTest::Mutations(base, 300, 2171)) {
        KelTest::WriteFile(dir + "/m.inp", m.text);
        KelTest::LogCapture log;
        FemModel model;
        try {
            // A read that returns false must have logged a warning, but the model is not thrown
            // away: it goes on to the writer below, which has to cope with a half-filled one.
            if (!ReadAbaqusModel(model, (dir + "/m.inp").c_str(), 0, 0, false)) {
                EXPECT_GE(log.WarningCount(), 1) << m.what;
            }
        } catch (const AbaqusFileStack::FileOpenError&) {
            // A read that ends in one of the two exceptions is accepted as well, and its model is
            // not written. Any other exception fails the test.
            continue;
        } catch (const KTools::ExceptBase&) {
            continue;
        }
        // The text is not compared with anything; the call only has to come back.
        Write(model, kAbaqusOutAnalysis);
    }
}

// An instance brings its part's sections over its qualified element sets, bound to the model's
// material of the same name, and its orientation, named for it and turned with it.
TEST(AbaqusSections, InstancesBringSectionsAndOrientations)
{
    KelTest::LogCapture log;
    FemModel model;
    // The material follows the assembly, so the part's section names M before it exists and can
    // only be bound to it once the whole deck is read. I1 has no placement lines; I2 has a zero
    // translation and then a turn of 90 degrees about the z axis.
    ASSERT_TRUE(Read(model, "abaqus_sec_instances",
                     "*PART, NAME=P\n*NODE\n1,0,0,0\n2,1,0,0\n3,0,1,0\n4,0,0,1\n*ELEMENT, TYPE=C3D4, ELSET=E\n1,1,2,3,4\n"
                     "*ORIENTATION, NAME=OR\n1,0,0,0,1,0\n*SOLID SECTION, ELSET=E, MATERIAL=M, ORIENTATION=OR\n*END PART\n"
                     "*ASSEMBLY, NAME=A\n*INSTANCE, NAME=I1, PART=P\n*END INSTANCE\n"
                     "*INSTANCE, NAME=I2, PART=P\n0., 0., 0.\n0., 0., 0., 0., 0., 1., 90.\n*END INSTANCE\n"
                     "*END ASSEMBLY\n*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n"));
    // Two instances make two sections and two element sets, but they share the one material.
    ASSERT_EQ(model.materials.Count(), 1);
    ASSERT_EQ(model.sections.Count(), 2);
    for (const char* name : {"I1_E", "I2_E"}) {
        const FemModel::Section* section = SectionOf(model, name);
        ASSERT_NE(section, nullptr) << name;
        EXPECT_EQ(model.FindMatProps(section->material)->name, "M");
    }
    const FemModel::CoordSys* turned = model.FindCoordSys(SectionOf(model, "I2_E")->coordSys);
    ASSERT_NE(turned, nullptr);
    EXPECT_EQ(turned->name, "I2_OR");
    // The turn takes the first direction (1, 0, 0) to (0, 1, 0) and the second (0, 1, 0) to (-1,
    // 0, 0). The tolerance allows for the cosine of 90 degrees not being exactly zero in floating
    // point.
    EXPECT_NEAR(turned->firstVector.x, 0.0, 1e-12);
    EXPECT_NEAR(turned->firstVector.y, 1.0, 1e-12);
    EXPECT_NEAR(turned->secondVector.x, -1.0, 1e-12);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Solid Section, Elset=I2_E, Material=M, Orientation=I2_OR\n"), std::string::npos) << written;
}

}  // namespace

namespace {

// The fuzz seed of materials and sections reads, writes, and reads back to the same text.
TEST(AbaqusMaterials, SeedDeckComesBackAsWritten)
{
    const std::string seed = KelTest::TestData("abaqus/materials.inp");
    // Checked apart from the read, so that a missing data file is reported by its path and not as
    // a failure of the reader.
    ASSERT_TRUE(std::filesystem::exists(seed)) << seed;
    KelTest::LogCapture log;
    FemModel model;
    ASSERT_TRUE(ReadAbaqusModel(model, seed.c_str(), 0, 0, false)) << log.Text();
    EXPECT_EQ(model.materials.Count(), 4);
    // The seed places a part twice, and both instances must have brought a section over their own
    // set.
    EXPECT_NE(SectionOf(model, "I1_E"), nullptr);
    EXPECT_NE(SectionOf(model, "I2_E"), nullptr);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    FemModel again;
    ASSERT_TRUE(Read(again, "abaqus_mat_seed", written));
    // The written deck is compared with its own second writing, not with the seed file, whose
    // layout and number formats the writer need not keep. An empty result means that no line
    // differs.
    EXPECT_EQ(AbaqusTest::FirstDifferentLine(Write(again, kAbaqusOutAnalysis), written), "");
}

}  // namespace

namespace {

// Elements made after reading (the mesher's) record no ABAQUS type: they are written under the
// type their section's read elements had.
TEST(AbaqusSections, MadeElementsTakeTheirSectionsTypeName)
{
    KelTest::LogCapture log;
    FemModel model;
    // C3D8R is chosen because its element type alone does not give it back: C3D8 has the same one.
    // The name has to come from the section's values.
    ASSERT_TRUE(Read(model, "abaqus_sec_types",
                     "*NODE\n1,0,0,0\n2,1,0,0\n3,1,1,0\n4,0,1,0\n5,0,0,1\n6,1,0,1\n7,1,1,1\n8,0,1,1\n"
                     "*ELEMENT, TYPE=C3D8R, ELSET=E\n1, 1, 2, 3, 4, 5, 6, 7, 8\n"
                     "*MATERIAL, NAME=M\n*ELASTIC\n1000., 0.3\n*SOLID SECTION, ELSET=E, MATERIAL=M\n"));
    const FemModel::Elem& read = *model.FindElem(1);
    const FemModel::Section* section = SectionOf(model, "E");
    ASSERT_NE(section, nullptr);
    EXPECT_EQ(read.section, section->id);
    EXPECT_EQ(AbaqusTest::StringValue(section->values.get(), SectionTypeNameKey(static_cast<int>(read.type)).CStr()),
              "C3D8R");
    // The same element again under a new id, without the type it was read with.
    const FemModel::Elem copy = read;
    // Only type and nodes are passed on, which leaves the new element without a recorded name.
    // Once element 1 is gone, no element in the model carries C3D8R, and the section is the only
    // place left that does.
    model.AddElem(2, section->id, copy.type, copy.nodes);
    model.RemoveElem(1);
    const std::string written = Write(model, kAbaqusOutAnalysis);
    EXPECT_NE(written.find("*Element, type=C3D8R"), std::string::npos) << written;
}

}  // namespace
