// NASTRAN properties and materials: MAT1 moduli in closed form, TABLEM abscissae, MATT1 tables
// with a derived Poisson's ratio, the MAT9 matrix, generated cards with their tables read back,
// sections tied to their elements, and the material texts of real decks written back exactly.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/named_values.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/translators/nastran_test_support.hpp"

namespace {

using KTools::FemModel;
using MatProps = KTools::FemModel::MatProps;
using NastranTest::ReadText;
using NastranTest::Write;

const char* const kTet =
    "BEGIN BULK\nGRID,1,,0.,0.,0.\nGRID,2,,1.,0.,0.\nGRID,3,,0.,1.,0.\nGRID,4,,0.,0.,1.\nCTETRA,1,1,1,2,3,4\n";

double Value(const FemModel& model, int id, int kind, double t = 0.0)
{
    return model.FindMatProps(id)->GetValue(kind, 0, t);
}

int Points(const FemModel& model, int id, int kind, int component = 0)
{
    const KTools::InterpFunc* table = model.FindMatProps(id)->GetTable(kind, component);
    return table == nullptr ? -1 : table->points.Count();
}

TEST(NastranMaterials, Mat1ModuliInClosedForm)
{
    const struct {
        const char* card;
        double e;
        double nu;
        int ePoints;
    } cases[] = {
        {"MAT1,1,200000.,80000.", 200000.0, 200000.0 / (2.0 * 80000.0) - 1.0, 1},   // NU = E / 2G - 1
        {"MAT1,1,,80000.,0.25", 2.0 * 80000.0 * 1.25, 0.25, 1},                      // E = 2G(1 + NU)
        {"MAT1,1,200000.,80000.,0.3", 200000.0, 0.3, 1},                             // as read
        {"MAT1,1,200000.", 200000.0, 0.0, 1},                                        // E alone: NU = 0
        {"MAT1,1,,80000.", 160000.0, 0.0, 1},                                        // G alone: E = 2G
        {"MAT1,1,,,0.3", 0.0, 0.3, 0},                                               // no modulus
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.card);
        KelTest::LogCapture log;
        const FemModel model = ReadText("mat1.bdf", std::string(kTet) + c.card + "\nPSOLID,1,1\n");
        EXPECT_EQ(Points(model, 1, MatProps::kYoungsModulus), c.ePoints);
        if (c.ePoints > 0) {
            EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kYoungsModulus), c.e);
        }
        EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kMajorPoisson), c.nu);
        // No RHO: no density at all, never a negative one.
        EXPECT_EQ(Points(model, 1, MatProps::kDensity), 0);
        EXPECT_EQ(log.Count("MAT1 without E and G"), c.ePoints == 0 ? 1 : 0);
    }
}

TEST(NastranMaterials, Mat1DensityExpansionAndReferenceTemperature)
{
    const FemModel model = ReadText("rho.bdf", std::string(kTet) + "MAT1,1,7.2+10,,.33,2660.,2.3-5,20.\nPSOLID,1,1\n");
    EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kDensity, 20.0), 2660.0);
    EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kThermalExpansion, 20.0), 2.3e-5);
    EXPECT_DOUBLE_EQ(model.FindMatProps(1)->GetTable(MatProps::kYoungsModulus, 0)->points[0].first, 20.0);
    EXPECT_DOUBLE_EQ(FemModel::GetFloatValue(*model.loadSteps[0].values, "ref_temp"), 20.0);
}

TEST(NastranMaterials, TableAbscissaeAndMattTables)
{
    // TABLEM1 E(T) and G(T) referenced by MATT1 without T(NU): NU(T) = E(T) / (2 G(T)) - 1 at
    // every G point, E(T) interpolated linearly between 0 and 200.
    const std::string deck = std::string(kTet) +
                             "MAT1,1,200000.,80000.\nPSOLID,1,1\nMATT1,1,10,20\n"
                             "TABLEM1,10,,,,,,,,\n0.,200000.,200.,160000.,ENDT\n"
                             "TABLEM1,20,,,,,,,,\n0.,80000.,50.,75000.,SKIP,1.,200.,60000.,ENDT\n"
                             "TABLEM3,30,100.,2.,,,,,,\n3.,1.5,ENDT\n"
                             "TABLEM2,40,10.,,,,,,,\n3.,1.5,ENDT\n"
                             "MAT1,2,1000.,,0.3\nMATT1,2,40\n";
    const FemModel model = ReadText("matt.bdf", deck);
    const KTools::InterpFunc& nu = *model.FindMatProps(1)->GetTable(MatProps::kMajorPoisson, 0);
    ASSERT_EQ(nu.points.Count(), 3);
    const double expected[3][2] = {{0.0, 200000.0 / 160000.0 - 1.0},
                                    {50.0, 190000.0 / 150000.0 - 1.0},
                                    {200.0, 160000.0 / 120000.0 - 1.0}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_DOUBLE_EQ(nu.points[i].first, expected[i][0]);
        EXPECT_NEAR(nu.points[i].second, expected[i][1], 1e-15);
    }
    EXPECT_EQ(Points(model, 1, MatProps::kYoungsModulus), 2);
    EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kYoungsModulus, 100.0), 180000.0);
    // TABLEM2 scales the card's E: (3 + 10, 1.5 * 1000).
    const KTools::InterpFunc& e2 = *model.FindMatProps(2)->GetTable(MatProps::kYoungsModulus, 0);
    ASSERT_EQ(e2.points.Count(), 1);
    EXPECT_DOUBLE_EQ(e2.points[0].first, 13.0);
    EXPECT_DOUBLE_EQ(e2.points[0].second, 1500.0);
}

TEST(NastranMaterials, DerivedPoissonRatioFromScaledTables)
{
    // TABLEM2 tables hold factors of the card's E and G: NU(T) = E0 fE(T) / (2 G0 fG(T)) - 1.
    const std::string deck = std::string(kTet) + "MAT1,1,200000.,80000.\nPSOLID,1,1\nMATT1,1,10,20\n"
                                                 "TABLEM2,10,,,,,,,,\n0.,1.,200.,0.8,ENDT\n"
                                                 "TABLEM2,20,,,,,,,,\n0.,1.,200.,0.75,ENDT\n";
    const FemModel model = ReadText("scaled.bdf", deck);
    const KTools::InterpFunc& nu = *model.FindMatProps(1)->GetTable(MatProps::kMajorPoisson, 0);
    ASSERT_EQ(nu.points.Count(), 2);
    EXPECT_NEAR(nu.points[0].second, 200000.0 / (2.0 * 80000.0) - 1.0, 1e-15);
    EXPECT_NEAR(nu.points[1].second, 160000.0 / (2.0 * 60000.0) - 1.0, 1e-15);
    EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kYoungsModulus, 200.0), 160000.0);
}

TEST(NastranMaterials, Tablem3AbscissaAndUnknownTable)
{
    // TABLEM3 with X1 = 100 and X2 = 2 puts x = 3 at 106; a MATT1 naming no table is said.
    KelTest::LogCapture log;
    const FemModel model =
        ReadText("tablem3.bdf", std::string(kTet) + "MAT1,1,1000.,,0.3\nPSOLID,1,1\nMATT1,1,30,,77\n"
                                                    "TABLEM3,30,100.,2.,,,,,,\n3.,1.5,5.,2.,ENDT\n");
    const KTools::InterpFunc& e = *model.FindMatProps(1)->GetTable(MatProps::kYoungsModulus, 0);
    ASSERT_EQ(e.points.Count(), 2);
    EXPECT_DOUBLE_EQ(e.points[0].first, 106.0);
    EXPECT_DOUBLE_EQ(e.points[1].first, 110.0);
    EXPECT_DOUBLE_EQ(e.points[1].second, 2000.0);
    EXPECT_DOUBLE_EQ(Value(model, 1, MatProps::kMajorPoisson), 0.3);
    EXPECT_EQ(log.Count("table 77 is not in the file"), 1);
}

TEST(NastranMaterials, KeptTextsComeBackWithTheirTables)
{
    // The material's own cards in reading order, then every table text.
    const std::string cards = "MAT1    1       200000.         0.3\nMATT1   1       10\n"
                              "TABLEM1 10\n        0.      200000. 200.    160000. ENDT\n";
    FemModel model = ReadText("kept_tables.bdf", std::string(kTet) + "PSOLID,1,1\n" + cards);
    EXPECT_NE(Write(model).find("\n" + cards), std::string::npos);
}

TEST(NastranMaterials, Mat9RebuildsTheCardsMatrix)
{
    // 21 distinct values G11, G12, ..., G66 (upper triangle row by row) and the 30-field form.
    std::string card = "MAT9,7";
    double matrix[6][6];
    int n = 0;
    for (int i = 0; i < 6; ++i)
        for (int j = i; j < 6; ++j) {
            const double g = 1000.0 + 17.0 * (++n);
            matrix[i][j] = matrix[j][i] = g;
            card += "," + std::to_string(g);
        }
    card += ",7800.,1.-5,2.-5,3.-5,4.-5,5.-5,6.-5,25.\n";
    const FemModel model = ReadText("mat9.bdf", std::string(kTet) + card + "PSOLID,1,7\n");
    const MatProps& record = *model.FindMatProps(7);
    // The material keeps the lower triangle row by row: D(i, j), j <= i, at i (i + 1) / 2 + j.
    for (int i = 0; i < 6; ++i)
        for (int j = 0; j < 6; ++j) {
            const int r = std::max(i, j);
            const int c = std::min(i, j);
            EXPECT_EQ(record.GetValue(MatProps::kAnisotropic, r * (r + 1) / 2 + c, 0.0), matrix[i][j]) << i << j;
        }
    EXPECT_DOUBLE_EQ(record.GetValue(MatProps::kDensity, 0, 0.0), 7800.0);
    EXPECT_DOUBLE_EQ(record.GetValue(MatProps::kThermalExpansion, 5, 0.0), 6e-5);
    EXPECT_DOUBLE_EQ(FemModel::GetFloatValue(*model.loadSteps[0].values, "ref_temp"), 25.0);

    // 22 fields: density 0 and no expansion.
    std::string shortCard = "MAT9,8";
    for (int k = 0; k < 21; ++k) shortCard += ",1.";
    const FemModel plain = ReadText("mat9s.bdf", std::string(kTet) + shortCard + "\nPSOLID,1,8\n");
    EXPECT_EQ(plain.FindMatProps(8)->GetValue(MatProps::kDensity, 0, 0.0), 0.0);
    EXPECT_EQ(plain.FindMatProps(8)->GetValue(MatProps::kThermalExpansion, 0, 0.0), 0.0);
}

TEST(NastranMaterials, GeneratedCardsReadBack)
{
    // Without their kept text the materials are written as MAT1*, MAT9* and MAT11* cards, a
    // temperature-dependent value through MATT1 and a TABLEM2* table numbered above the kept
    // tables; reading them back gives the same values.
    std::string mat9 = "MAT9,9";
    for (int k = 1; k <= 21; ++k) mat9 += "," + std::to_string(100 * k) + ".";
    const std::string deck = std::string(kTet) + "PSOLID,1,1\nMAT1,1,200000.,,0.3,7800.,1.2-5\nMATT1,1,5\n"
                                                 "TABLEM1,5,,,,,,,,\n0.,200000.,100.,190000.,300.,150000.,ENDT\n"
                                                 "MAT11,11,1.,2.,3.,.1,.2,.3,4.,5.,6.,7.,8.,9.,10.\n" + mat9 + "\n";
    FemModel model = ReadText("generated.bdf", deck);
    for (int id : {1, 9, 11}) model.modelValues.Remove(KTools::String::Format("nastran_mat_props_%d", id));
    // A saved table of TID 5 stays; the generated one takes 6.
    const std::string text = Write(model);
    EXPECT_NE(text.find("MAT1*                  1"), std::string::npos) << text;
    EXPECT_NE(text.find("MATT1          1       6"), std::string::npos) << text;
    EXPECT_NE(text.find("TABLEM2*               6"), std::string::npos) << text;
    EXPECT_NE(text.find("MAT11*                11"), std::string::npos) << text;
    EXPECT_NE(text.find("MAT9*                  9"), std::string::npos) << text;

    const FemModel again = ReadText("generated_again.bdf", text);
    const MatProps& steel = *again.FindMatProps(1);
    const KTools::InterpFunc& e = *steel.GetTable(MatProps::kYoungsModulus, 0);
    ASSERT_EQ(e.points.Count(), 3);
    EXPECT_DOUBLE_EQ(e.points[1].first, 100.0);
    EXPECT_DOUBLE_EQ(e.points[1].second, 190000.0);
    EXPECT_DOUBLE_EQ(steel.GetValue(MatProps::kMajorPoisson, 0, 0.0), 0.3);
    EXPECT_DOUBLE_EQ(steel.GetValue(MatProps::kDensity, 0, 0.0), 7800.0);
    EXPECT_DOUBLE_EQ(steel.GetValue(MatProps::kThermalExpansion, 0, 0.0), 1.2e-5);
    const MatProps& ortho = *again.FindMatProps(11);
    const double e123[3] = {1.0, 2.0, 3.0};
    const double a123[3] = {8.0, 9.0, 10.0};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(ortho.GetValue(MatProps::kYoungsModulus, k, 0.0), e123[k]);
        EXPECT_DOUBLE_EQ(ortho.GetValue(MatProps::kThermalExpansion, k, 0.0), a123[k]);
    }
    EXPECT_DOUBLE_EQ(ortho.GetValue(MatProps::kMajorPoisson, 2, 0.0), 0.2);   // NU13
    EXPECT_DOUBLE_EQ(ortho.GetValue(MatProps::kShearModulus, 1, 0.0), 6.0);   // G23
    EXPECT_DOUBLE_EQ(ortho.GetValue(MatProps::kDensity, 0, 0.0), 7.0);
    for (int k = 0; k < 21; ++k)
        EXPECT_DOUBLE_EQ(again.FindMatProps(9)->GetValue(MatProps::kAnisotropic, kNastranMat9Index[k], 0.0), 100.0 * (k + 1));
}

// A generated table takes the id above the highest kept TABLEM card, and that id goes in the 8
// columns of a MATT field: with the kept id at 99,999,998 the table takes 99,999,999 and reads
// back; at 99,999,999 no id is left and the write is refused by the kept card (before, the id
// grew past its field, and a kept id at the int limit overflowed).
TEST(NastranMaterials, GeneratedTableIdsFitTheirField)
{
    const struct {
        const char* keptId;
        bool written;
    } cases[] = {{"99999998", true}, {"99999999", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.keptId);
        const std::string kept = std::string("TABLEM3,") + c.keptId + ",100.,2.,,,,,,";
        const std::string deck = std::string(kTet) + "PSOLID,1,1\nMAT1,1,200000.,,0.3\nMATT1,1,5\n"
                                                     "TABLEM1,5,,,,,,,,\n0.,200000.,100.,190000.,ENDT\n" +
                                 kept + "\n3.,1.5,ENDT\n";
        FemModel model = ReadText("table_ids.bdf", deck);
        model.modelValues.Remove("nastran_mat_props_1");
        if (c.written) {
            const std::string text = Write(model);
            EXPECT_NE(text.find("MATT1          199999999"), std::string::npos) << text;
            EXPECT_NE(text.find("TABLEM2*        99999999"), std::string::npos) << text;
            const FemModel again = ReadText("table_ids_again.bdf", text);
            const KTools::InterpFunc& e = *again.FindMatProps(1)->GetTable(MatProps::kYoungsModulus, 0);
            ASSERT_EQ(e.points.Count(), 2);
            EXPECT_DOUBLE_EQ(e.points[1].first, 100.0);
            EXPECT_DOUBLE_EQ(e.points[1].second, 190000.0);
            continue;
        }
        try {
            Write(model);
            ADD_FAILURE() << "a table id past its field was written";
        } catch (const NastranModelWriter::TableIdError& e) {
            EXPECT_EQ(std::string(e.KeptLine().CStr()).rfind(kept, 0), 0u) << e.KeptLine().CStr();
            EXPECT_EQ(e.TableId(), 100000000);
        }
    }
}

TEST(NastranMaterials, SectionsTiedToTheirElements)
{
    // PSOLID 1 holds the element and keeps PID, MID and CORDM only; PSOLID 2 holds none and
    // goes; the PSHELL travels as text after the PSOLID block.
    const std::string deck = std::string(kTet) +
                             "PSOLID,1,3,2,,SMECH\nPSOLID,2,3\nPSHELL  5       3       .1\nMAT1,3,1000.,,0.3\n";
    FemModel model = ReadText("sections.bdf", deck);
    ASSERT_NE(model.FindSectionById(1), nullptr);
    EXPECT_EQ(model.FindSectionById(2), nullptr);
    const FemModel::IdSet* set = model.FindElemSet("section_elem_set_1");
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(model.FindSectionById(1)->elemSet, set->id);
    EXPECT_EQ(model.FindSectionById(1)->typeCode, FemModel::Section::kSolidTypeCode);
    const std::string text = Write(model);
    EXPECT_NE(text.find("$   Element Properties \nPSOLID         1       3       2\nPSHELL  5       3       .1\n"),
              std::string::npos)
        << text;
}

// The lines of every card of the given keywords in a deck, each with its continuation lines.
std::vector<std::string> CardTexts(const std::string& text, const std::vector<std::string>& keywords)
{
    std::vector<std::string> cards;
    std::vector<std::string> lines;
    std::string line;
    for (char c : text) {
        if (c == '\n') {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
            line.clear();
        } else {
            line += c;
        }
    }
    if (!line.empty()) lines.push_back(line);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string head;
        for (char c : lines[i].substr(0, 8)) {
            if (c == ' ' || c == ',' || c == '*') break;
            head += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        }
        bool wanted = false;
        for (const std::string& keyword : keywords) wanted = wanted || head == keyword;
        if (!wanted) continue;
        std::string card = lines[i] + "\n";
        while (i + 1 < lines.size() && !lines[i + 1].empty() &&
               (lines[i + 1][0] == '*' || lines[i + 1][0] == '+' || lines[i + 1][0] == ',' ||
                lines[i + 1].compare(0, 8, "        ") == 0))
            card += lines[++i] + "\n";
        cards.push_back(card);
    }
    return cards;
}

TEST(NastranMaterials, RealDecksKeepTheirCardTexts)
{
    const std::filesystem::path dir = NastranTest::RealDataDir();
    if (!std::filesystem::is_directory(dir)) GTEST_SKIP() << "no real decks here";
    int decks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".bdf") continue;
        SCOPED_TRACE(entry.path().string());
        ++decks;
        const std::string source = KelTest::ReadFile(entry.path().string());
        FemModel model = NastranTest::Read(entry.path().string());
        const std::string written = Write(model);
        for (const std::string& card :
             CardTexts(source, {"MAT1", "MAT4", "MAT5", "MAT9", "MAT11", "MATT1", "MATT9", "MATT11", "TABLEM1", "TABLEM2",
                                "TABLEM3", "PSHELL", "PARAM"}))
            EXPECT_NE(written.find(card), std::string::npos) << card;
    }
    EXPECT_GT(decks, 0);
}

}  // namespace
