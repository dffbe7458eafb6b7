#include "records/base/analysis_meta.hpp"

#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/mutate.hpp"

namespace {

using KTools::String;

std::string Str(const String& s) { return std::string(s.CStr()); }

std::string WriteText(const AnalysisMeta& meta)
{
    std::ostringstream out;
    meta.Write(out);
    return out.str();
}

AnalysisMeta ReadText(const std::string& text)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    AnalysisMeta meta;
    meta.Read(it);
    return meta;
}

// The example record: an ABAQUS submodel with a global file, two load steps and one
// coordinate system.
AnalysisMeta ExampleMeta()
{
    AnalysisMeta meta;
    meta.analType = 4;
    meta.meshFile = "bracket_crack.inp";
    meta.rsltFile = "bracket_crack.fil";
    meta.globalFile = "bracket_global.inp";
    meta.loadSteps.Append({"Step-1", AnalysisMeta::kSourceGlobal});
    meta.loadSteps.Append({"Constant CFT", AnalysisMeta::kSourceKel});
    meta.coordSystems.Append({3, 1, {0.0, 0.0, 0.0}, {0.0, 0.0, 1.0}});
    return meta;
}

TEST(AnalysisMeta, NewRecordHasTheDocumentedValues)
{
    const AnalysisMeta meta;
    EXPECT_EQ(meta.analType, 0);
    EXPECT_TRUE(meta.meshFile.IsEmpty() && meta.rsltFile.IsEmpty() && meta.tempFile.IsEmpty());
    EXPECT_TRUE(meta.contactPressFile.IsEmpty() && meta.globalFile.IsEmpty());
    EXPECT_FALSE(meta.notQuarterPoint);
    EXPECT_EQ(meta.loadSteps.Count() + meta.coordSystems.Count() + meta.extraModelFiles.Count(), 0);
}

TEST(AnalysisMeta, WritesTheDocumentedExample)
{
    const std::string expected =
        "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ABAQUS\nMESH_FILE: bracket_crack.inp\n"
        "RSLT_FILE: bracket_crack.fil\nGLOBAL_FILE: bracket_global.inp\nLOAD_STEPS: 2\n"
        "    GLOBAL Step-1\n    KEL Constant CFT\nCOORD_SYSTEMS: 1\n    3 CYLINDRICAL 0 0 0 0 0 1\n)\n";
    EXPECT_EQ(WriteText(ExampleMeta()), expected);
    EXPECT_EQ(WriteText(AnalysisMeta()), "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: 0\nMESH_FILE: \nRSLT_FILE: \n)\n");
}

TEST(AnalysisMeta, ReadsTheFixture)
{
    std::istringstream in(KelTest::ReadFile(KelTest::TestData("records/staticmeta.txt")));
    KTools::FileIterator it(in, 0);
    AnalysisMeta meta;
    meta.extraModelFiles.Append({"stale.inp"});  // reading starts from a cleared record
    meta.Read(it);
    EXPECT_EQ(Str(it.Line()), ")");
    it.NextLine();
    EXPECT_EQ(Str(it[0]), "SIF_COMP_PARAMS");

    EXPECT_EQ(meta.analType, 4);
    EXPECT_EQ(Str(meta.meshFile), "bracket_crack.inp");
    EXPECT_EQ(Str(meta.rsltFile), "bracket crack.fil");
    EXPECT_EQ(Str(meta.tempFile), "temps.rpt");
    EXPECT_EQ(Str(meta.contactPressFile), "");
    EXPECT_EQ(Str(meta.globalFile), "bracket_global.inp");
    EXPECT_EQ(meta.extraModelFiles.Count(), 0);
    EXPECT_TRUE(meta.notQuarterPoint);
    ASSERT_EQ(meta.loadSteps.Count(), 3);
    EXPECT_EQ(Str(meta.loadSteps[1].name), "Step-2");
    EXPECT_EQ(meta.loadSteps[1].source, AnalysisMeta::kSourceSubmodel);
    EXPECT_EQ(Str(meta.loadSteps[2].name), "Constant CFT");
    EXPECT_EQ(meta.loadSteps[2].source, AnalysisMeta::kSourceKel);
    ASSERT_EQ(meta.coordSystems.Count(), 2);
    const AnalysisMeta::CoordSysInfo& cs = meta.coordSystems[1];
    EXPECT_EQ(cs.id, 7);
    EXPECT_EQ(cs.type, 2);
    EXPECT_TRUE((cs.triple1 == KTools::UTriple<double>{1.5, -2.0, 0.25}));
    EXPECT_TRUE((cs.triple2 == KTools::UTriple<double>{1e-5, 3.0, 4.0}));
}

TEST(AnalysisMeta, WrittenSectionReadsBackAndRewritesIdentically)
{
    AnalysisMeta meta = ExampleMeta();
    meta.analType = 32;
    meta.meshFile = "my  model .inp";  // runs of blanks and a blank before the extension
    meta.tempFile = " lead.rpt";
    meta.contactPressFile = "cp\tfile.txt";
    meta.notQuarterPoint = true;
    meta.loadSteps.Append({"", AnalysisMeta::kSourceExtra});  // a load step without a name
    meta.loadSteps.Append({"last", AnalysisMeta::kSourceSubmodel});
    // Doubles that need all seventeen digits, and one beyond the six of the default precision.
    meta.coordSystems.Append({9, 2, {0.1, 1.0 / 3.0, 1234567.0}, {-2.5e-300, 1e300, 2.0 / 3.0}});

    std::ostringstream out;
    out << std::setprecision(3) << std::fixed;  // left behind by some earlier writer
    meta.Write(out);
    EXPECT_EQ(out.precision(), 3);
    EXPECT_TRUE((out.flags() & std::ios_base::fixed) != 0);
    const std::string text = out.str();
    EXPECT_NE(text.find("MESH_FILE: \"my  model .inp\"\n"), std::string::npos);
    EXPECT_NE(text.find("RSLT_FILE: bracket_crack.fil\n"), std::string::npos);  // unquoted as before

    const AnalysisMeta back = ReadText(text);
    EXPECT_EQ(WriteText(back), text);
    EXPECT_EQ(back.analType, 32);
    EXPECT_EQ(Str(back.meshFile), "my  model .inp");
    EXPECT_EQ(Str(back.tempFile), " lead.rpt");
    EXPECT_EQ(Str(back.contactPressFile), "cp\tfile.txt");
    ASSERT_EQ(back.loadSteps.Count(), 4);
    EXPECT_EQ(Str(back.loadSteps[2].name), "");
    EXPECT_EQ(back.loadSteps[2].source, AnalysisMeta::kSourceExtra);
    EXPECT_EQ(Str(back.loadSteps[3].name), "last");
    ASSERT_EQ(back.coordSystems.Count(), 2);
    EXPECT_TRUE((back.coordSystems[1].triple1 == KTools::UTriple<double>{0.1, 1.0 / 3.0, 1234567.0}));
    EXPECT_TRUE((back.coordSystems[1].triple2 == KTools::UTriple<double>{-2.5e-300, 1e300, 2.0 / 3.0}));
}

// A file name holding a quote followed by a blank gained a pair of quotes on every save.
TEST(AnalysisMeta, FileNamesWithQuotesSurviveSaves)
{
    for (const char* name : {"a\" b", "\"x\" y", "\"quoted\"", "end\"", "\"", "two \"\" quotes\""}) {
        SCOPED_TRACE(name);
        AnalysisMeta meta = ExampleMeta();
        meta.meshFile = name;
        meta.tempFile = name;
        const std::string text = WriteText(meta);
        const AnalysisMeta back = ReadText(text);
        EXPECT_EQ(Str(back.meshFile), name);
        EXPECT_EQ(Str(back.tempFile), name);
        EXPECT_EQ(WriteText(back), text);
    }
}

TEST(AnalysisMeta, AnalysisCodesWithoutANameSurviveASave)
{
    for (int code : {0, 1, 2, 4, 8, 16, 32, 3, 64}) {
        SCOPED_TRACE(code);
        AnalysisMeta meta;
        meta.analType = code;
        EXPECT_EQ(ReadText(WriteText(meta)).analType, code);
    }
    const char* names[] = {"ANSYS", "ABAQUS", "NASTRAN", "SIERRA", "OXBOLT"};
    const int codes[] = {2, 4, 8, 16, 32};
    for (int i = 0; i < 5; ++i) {
        AnalysisMeta meta;
        meta.analType = codes[i];
        EXPECT_NE(WriteText(meta).find(std::string("ANAL_TYPE: ") + names[i] + "\n"), std::string::npos);
    }
}

TEST(AnalysisMeta, ReadsOlderAndLooserLines)
{
    const std::string head = "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ANSYS\n";
    // Unquoted names with runs of blanks or tabs read with single blanks between their words.
    AnalysisMeta meta = ReadText(head + "MESH_FILE: my   model\t.cdb\nRSLT_FILE:\n)\n");
    EXPECT_EQ(Str(meta.meshFile), "my model .cdb");
    EXPECT_EQ(Str(meta.rsltFile), "");

    struct QuarterCase {
        const char* value;
        bool set;
    };
    const QuarterCase kMarks[] = {{"TRUE", true}, {"true", true}, {"TrUe", true}, {"1", false}, {"YES", false}, {"", false}};
    for (const QuarterCase& c : kMarks) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(ReadText(head + "NOT_QUARTER_POINT: " + c.value + "\n)\n").notQuarterPoint, c.set);
    }

    // An older key, a lower-case source word, an unknown coordinate type, a missing count.
    meta = ReadText(head +
                    "NL_CONTOUR_INTEGRAL: TRUE\nLOAD_STEPS: 1\n    global Step 1\n"
                    "COORD_SYSTEMS: 1\n    4 POLAR 1 2 3 4 5 6\nLOAD_STEPS:\nTEMP_FILE: t.rst\n)\n");
    ASSERT_EQ(meta.loadSteps.Count(), 1);
    EXPECT_EQ(meta.loadSteps[0].source, 0);
    EXPECT_EQ(Str(meta.loadSteps[0].name), "Step 1");
    ASSERT_EQ(meta.coordSystems.Count(), 1);
    EXPECT_EQ(meta.coordSystems[0].type, 0);
    EXPECT_EQ(Str(meta.tempFile), "t.rst");
    const std::string rewritten = WriteText(meta);
    EXPECT_EQ(rewritten.find("NL_CONTOUR_INTEGRAL"), std::string::npos);
    EXPECT_NE(rewritten.find("    UNKNOWN Step 1\n"), std::string::npos);
    EXPECT_NE(rewritten.find("    4 CARTESIAN 1 2 3 4 5 6\n"), std::string::npos);

    // The iterator may stand on the keyword line instead of before it.
    std::istringstream in(head + "MESH_FILE: a.cdb\n)\n");
    KTools::FileIterator it(in, 0);
    it.NextLine();
    AnalysisMeta fromKeyword;
    fromKeyword.Read(it);
    EXPECT_EQ(Str(fromKeyword.meshFile), "a.cdb");
}

TEST(AnalysisMeta, ErrorsByKind)
{
    const std::string head = "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: ANSYS\n";
    struct Case {
        const char* what;
        std::string text;
        int kind;  // 0 FormatException, 1 VersionException, 2 NumValuesExc
    };
    const Case kCases[] = {
        {"version 2", "STATICMETA\n(\nVERSION: 2\nANAL_TYPE: ANSYS\n)\n", 1},
        {"version 0", "STATICMETA\n(\nVERSION: 0\nANAL_TYPE: ANSYS\n)\n", 1},
        {"no version", "STATICMETA\n(\nANAL_TYPE: ANSYS\n)\n", 0},
        {"version without value", "STATICMETA\n(\nVERSION:\nANAL_TYPE: ANSYS\n)\n", 2},
        {"no analysis code", "STATICMETA\n(\nVERSION: 1\nMESH_FILE: a\n)\n", 0},
        {"analysis code without value", "STATICMETA\n(\nVERSION: 1\nANAL_TYPE:\n)\n", 2},
        {"lower-case analysis code", "STATICMETA\n(\nVERSION: 1\nANAL_TYPE: abaqus\n)\n", 0},
        {"unknown key", head + "MESH: a\n)\n", 0},
        {"end of input", head + "MESH_FILE: a\n", 0},
        // More rows announced than present: the next lines must not be taken as rows.
        {"load steps run into a key", head + "LOAD_STEPS: 3\n    GLOBAL a\n    GLOBAL b\nNOT_QUARTER_POINT: TRUE\n)\n", 0},
        {"load steps run into the bracket", head + "LOAD_STEPS: 2\n    GLOBAL a\n)\nNEXT\n", 0},
        {"coordinate systems run into the bracket", head + "COORD_SYSTEMS: 2\n    1 CARTESIAN 0 0 0 1 1 1\n)\n", 0},
        {"coordinate system of seven values", head + "COORD_SYSTEMS: 1\n    1 CARTESIAN 0 0 0 1 1\n)\n", 0},
        {"word among the coordinates", head + "COORD_SYSTEMS: 1\n    1 CARTESIAN 0 0 x 1 1 1\n)\n", 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        int kind = -1;
        try {
            ReadText(c.text);
        } catch (const AnalysisMeta::FormatException&) {
            kind = 0;
        } catch (const AnalysisMeta::VersionException&) {
            kind = 1;
        } catch (const KTools::FileIterator::NumValuesExc&) {
            kind = 2;
        }
        EXPECT_EQ(kind, c.kind);
    }
}

TEST(AnalysisMeta, CopiesAreDeep)
{
    AnalysisMeta meta = ExampleMeta();
    meta.SetExtraModelFiles(KTools::List<String>{"a.inp", "b.inp"});
    ASSERT_EQ(meta.extraModelFiles.Count(), 2);
    EXPECT_EQ(Str(meta.extraModelFiles[1].name), "b.inp");
    AnalysisMeta copy(meta);
    copy.loadSteps[0].name = "changed";
    copy.extraModelFiles[0].name = "c.inp";
    copy.meshFile = "other.inp";
    EXPECT_EQ(Str(meta.loadSteps[0].name), "Step-1");
    EXPECT_EQ(Str(meta.extraModelFiles[0].name), "a.inp");
    EXPECT_EQ(Str(meta.meshFile), "bracket_crack.inp");
    meta.SetExtraModelFiles(KTools::List<String>{"z.inp"});
    ASSERT_EQ(meta.extraModelFiles.Count(), 1);
    EXPECT_EQ(Str(meta.extraModelFiles[0].name), "z.inp");
}

TEST(AnalysisMeta, MutatedSectionsFailCleanly)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("records/staticmeta.txt"));
    int read = 0;
    for (const KelTest::Mutation& m : KelTest::Mutations(text, 300, 4104)) {
        SCOPED_TRACE(m.what);
        std::istringstream in(m.text);
        KTools::FileIterator it(in, 0);
        AnalysisMeta meta;
        try {
            meta.Read(it);
            ++read;
            const std::string again = WriteText(meta);
            EXPECT_EQ(WriteText(ReadText(again)), again);
        } catch (const AnalysisMeta::FormatException&) {
        } catch (const AnalysisMeta::VersionException&) {
        } catch (const KTools::FileIterator::NumValuesExc&) {
        }
    }
    EXPECT_GT(read, 0);
}

}  // namespace
