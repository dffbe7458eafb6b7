// The NASGRO v3 material table by hand: the level lists the wizard walks (the classes, the
// children of a class, a group, an alloy; an empty branch), the cut of a chosen line, the
// property record A1AC50AB1 converted by hand to US customary and metric values, the four-line
// description, and the extension file (lines placed under their parents, known codes skipped,
// a faulty file adding nothing).
#include "gui/growth_params/models/nasgro_material_table.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

std::string S(const KTools::String& s) { return s.CStr(); }

// Finds a line by its full text, trailing blanks included, so the tests need not fix line numbers
// that change when the built-in table grows. A text that is not there gives -1.
int LineOf(const NasgroMaterialTable& table, const char* text)
{
    for (int i = 0; i < table.Count(); ++i)
        if (table.Line(i) == text) return i;
    return -1;
}

TEST(NasgroMaterialTable, FirstLevelIsTheSeventeenClasses)
{
    NasgroMaterialTable table;
    EXPECT_EQ(S(table.Line(0)), "*1,");
    const NasgroLevelItems level = NasgroFirstLevel(table);
    ASSERT_EQ(level.items.Count(), 17);
    EXPECT_EQ(level.lineIndex, 0);
    EXPECT_EQ(S(level.items[0]), "IRON, ALLOY OR CAST");
    EXPECT_EQ(S(level.items[2]), "AISI STEEL");
    EXPECT_EQ(S(level.items[16]), "MISC. NON-FERROUS");
    EXPECT_EQ(S(table.Line(18)), "*2");
}

TEST(NasgroMaterialTable, ChildrenOfEachLevel)
{
    NasgroMaterialTable table;
    // A class: "IRON, ALLOY OR CAST" on line 1 has the one group A1.
    NasgroLevelItems a = NasgroChildren(table, 1, "A", 1, 3);
    ASSERT_EQ(a.items.Count(), 1);
    EXPECT_EQ(S(a.items[0]), "ASTM standard");
    EXPECT_EQ(a.lineIndex, LineOf(table, "A1 ASTM standard") - 1);

    NasgroLevelItems c = NasgroChildren(table, 3, "C", 1, 3);
    ASSERT_EQ(c.items.Count(), 2);
    EXPECT_EQ(S(c.items[0]), "10xx-12xx steels");
    EXPECT_EQ(S(c.items[1]), "43xx-48xx steels");

    NasgroLevelItems p = NasgroChildren(table, 12, "P", 1, 3);
    EXPECT_EQ(p.items.Count(), 5);

    const int a1 = LineOf(table, "A1 ASTM standard");
    NasgroLevelItems alloys = NasgroChildren(table, a1, "A1", 2, 5);
    ASSERT_EQ(alloys.items.Count(), 1);
    EXPECT_EQ(S(alloys.items[0]), "A536 Grd 80-55-06   ");

    const int a1ac = LineOf(table, "A1AC A536 Grd 80-55-06   ");
    // Character 11 fits both code lengths of this section: nine characters and two blanks, as
    // here, or ten characters and one blank, as in "Q3EA10AA16 Sht & plt; 427C".
    NasgroLevelItems forms = NasgroChildren(table, a1ac, "A1AC", 4, 11);
    ASSERT_EQ(forms.items.Count(), 1);
    EXPECT_EQ(S(forms.items[0]), "as cast");
    // Checks the way back from an item to its line: lineIndex is the line before the first child,
    // so adding 1 gives the child itself.
    EXPECT_EQ(S(table.Line(forms.lineIndex + 1)), "A1AC50AB1  as cast");
}

TEST(NasgroMaterialTable, BranchWithoutLinesListsNothing)
{
    NasgroMaterialTable table;
    // B0 is a group in the table, but no line of the alloy section starts with "B0". The scan runs
    // to the next marker without a match, so lineIndex keeps its initial -1.
    const int b0 = LineOf(table, "B0 A10 series");
    const NasgroLevelItems none = NasgroChildren(table, b0, "B0", 2, 5);
    EXPECT_EQ(none.items.Count(), 0);
    EXPECT_EQ(none.lineIndex, -1);
}

TEST(NasgroMaterialTable, CutLine)
{
    NasgroChoice c = NasgroCutLine("A1AC50AB1  as cast");
    EXPECT_EQ(S(c.code), "A1AC50AB1");
    // The name keeps the blanks that separated it from the code; NasgroDescription is what trims
    // them.
    EXPECT_EQ(S(c.name), "  as cast");
    c = NasgroCutLine("C AISI STEEL");
    EXPECT_EQ(S(c.code), "C");
    EXPECT_EQ(S(c.name), " AISI STEEL");
}

TEST(NasgroMaterialTable, RecordInUsCustomaryUnitsIsTheRecord)
{
    NasgroMaterialTable table;
    ObsNasgro3Params set;
    // Set beforehand to show that filling from a record does not touch the thickness, which is
    // checked at the end.
    set.thickness.Set(0.25);
    ASSERT_TRUE(NasgroFillFromRecord(table, "A1AC50AB1", 1, set));
    EXPECT_EQ(S(set.label.Get()), "A1AC50AB1");
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 80.0);
    EXPECT_DOUBLE_EQ(set.YS.Get(), 58.0);
    EXPECT_DOUBLE_EQ(set.K1e.Get(), 45.0);
    EXPECT_DOUBLE_EQ(set.K1c.Get(), 32.0);
    EXPECT_DOUBLE_EQ(set.Ak.Get(), 0.75);
    EXPECT_DOUBLE_EQ(set.Bk.Get(), 0.5);
    EXPECT_DOUBLE_EQ(set.a0.Get(), 0.0015);
    // With unit choice 1 the record's numbers go in unconverted, so ".700E-9" has to come back as
    // 0.7e-9. Only a0 comes from the unit constants instead of the record.
    EXPECT_DOUBLE_EQ(set.C.Get(), 0.7e-9);
    EXPECT_DOUBLE_EQ(set.n.Get(), 2.9);
    EXPECT_DOUBLE_EQ(set.p.Get(), 0.5);
    EXPECT_DOUBLE_EQ(set.q.Get(), 0.5);
    EXPECT_DOUBLE_EQ(set.DK0.Get(), 8.0);
    EXPECT_DOUBLE_EQ(set.Cth.Get(), 2.0);
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 2.5);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 0.3);
    EXPECT_EQ(set.kcOption.Get(), 0);
    EXPECT_DOUBLE_EQ(set.thickness.Get(), 0.25);  // kept
}

TEST(NasgroMaterialTable, RecordInMetricUnitsByHand)
{
    NasgroMaterialTable table;
    ObsNasgro3Params set;
    ASSERT_TRUE(NasgroFillFromRecord(table, "A1AC50AB1", 0, set));
    EXPECT_NEAR(set.UTS.Get(), 551.6, 1e-9);      // 80 * 6.895
    EXPECT_NEAR(set.YS.Get(), 399.91, 1e-9);      // 58 * 6.895
    EXPECT_NEAR(set.K1e.Get(), 1563.75, 1e-9);    // 45 * 34.75
    EXPECT_NEAR(set.K1c.Get(), 1112.0, 1e-9);     // 32 * 34.75
    EXPECT_NEAR(set.DK0.Get(), 278.0, 1e-9);      // 8 * 34.75
    EXPECT_NEAR(set.a0.Get(), 0.0381, 1e-15);     // 0.0015 * 25.4
    const double c = std::pow(0.028778, 2.9) * 0.7e-9 * 25.4;
    // The tolerance is relative because C is near 6e-13: an absolute 1e-9, as used for the
    // strengths, would accept even zero.
    EXPECT_NEAR(set.C.Get(), c, 1e-9 * c);
    // A literal value beside the formula, so that an error made alike in the code and in the
    // expression above would still show. Its five digits allow a relative tolerance of 1e-4.
    EXPECT_NEAR(set.C.Get(), 6.0424e-13, 1e-4 * 6.0424e-13);
    // The shape values carry no unit and have to equal those of the US customary case.
    EXPECT_DOUBLE_EQ(set.alpha.Get(), 2.5);
    EXPECT_DOUBLE_EQ(set.ratio.Get(), 0.3);
    EXPECT_DOUBLE_EQ(set.n.Get(), 2.9);
}

TEST(NasgroMaterialTable, MissingRecordChangesNothing)
{
    NasgroMaterialTable table;
    ObsNasgro3Params set;
    set.UTS.Set(12.0);
    // This code has a line among the forms and conditions but no property record, so the search
    // behind "*end" fails.
    EXPECT_FALSE(NasgroFillFromRecord(table, "B2CE12LA7", 0, set));
    EXPECT_FALSE(NasgroFillFromRecord(table, "A1AC50AB", 0, set));  // a prefix is no match
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 12.0);
    // The label still has its default, which shows that the failed calls stopped before the first
    // Set.
    EXPECT_EQ(S(set.label.Get()), "<unspecified>");
}

TEST(NasgroMaterialTable, DescriptionIsFourTrimmedLines)
{
    const KTools::String d =
        NasgroDescription({"IRON, ALLOY OR CAST", " ASTM standard", " A536 Grd 80-55-06   ", "  as cast"});
    EXPECT_EQ(S(d), "IRON, ALLOY OR CAST\nASTM standard\nA536 Grd 80-55-06\nas cast");
}

TEST(NasgroMaterialTable, ExtensionLinesGoUnderTheirParents)
{
    NasgroMaterialTable table;
    const int before = table.Count();
    // The sections come in a different order from the table's, with a blank line in between.
    // Extend sorts the lines by section before it inserts them, so the order in the file does not
    // matter.
    std::istringstream in(
        "*4\nB2CE12LA8  Plt; RT\n\n*3\nB2CE A285 Grd C   \n*2\nA1 duplicate\n"
        "*end\nB2CE12LA8,60.0,40.0,50.0,40.0,1.0,1.0,1.0E-8,3.0,0.5,1.0,5.0,1.5,2.0,0.3,1,1,1,1,1\n");
    KTools::String error;
    ASSERT_TRUE(table.Extend(in, error)) << error.CStr();
    // Four lines are offered, one in each of four sections; the form, the alloy and the record are
    // new, which makes three.
    EXPECT_EQ(table.Count(), before + 3);  // the known group A1 is skipped
    const int b2 = LineOf(table, "B2 A200 series");
    const NasgroLevelItems alloys = NasgroChildren(table, b2, "B2", 2, 5);
    ASSERT_EQ(alloys.items.Count(), 1);
    EXPECT_EQ(S(alloys.items[0]), "A285 Grd C   ");
    const int b2ce = LineOf(table, "B2CE A285 Grd C   ");
    const NasgroLevelItems forms = NasgroChildren(table, b2ce, "B2CE", 4, 11);
    ASSERT_EQ(forms.items.Count(), 2);
    EXPECT_EQ(S(forms.items[0]), "Plt; -73C");
    // The new form follows the built-in "B2CE12LA7", because both codes start with "B2CE" and a
    // new line goes behind its last sibling.
    EXPECT_EQ(S(forms.items[1]), "Plt; RT");
    ObsNasgro3Params set;
    ASSERT_TRUE(NasgroFillFromRecord(table, "B2CE12LA8", 1, set));
    EXPECT_DOUBLE_EQ(set.UTS.Get(), 60.0);
    EXPECT_DOUBLE_EQ(set.C.Get(), 1.0e-8);
}

TEST(NasgroMaterialTable, FaultyExtensionAddsNothing)
{
    // The third text has two acceptable lines before the faulty one: "A1AD   " passes because
    // blanks follow its code, and "NOBLANK" fails for want of a separator. The unchanged count
    // below shows that the lines already gathered were dropped.
    const char* const faulty[] = {"A1AC51 no marker before it\n", "*7\nX1 unknown section\n",
                                  "*3\nA1AD   \n*4\nA1AD1 fine\n*3\nNOBLANK\n"};
    for (const char* text : faulty) {
        NasgroMaterialTable table;
        const int before = table.Count();
        std::istringstream in(text);
        KTools::String error;
        EXPECT_FALSE(table.Extend(in, error)) << text;
        EXPECT_FALSE(error.IsEmpty()) << text;
        EXPECT_EQ(table.Count(), before) << text;
    }
}

TEST(NasgroMaterialTable, InstalledReadsTheFileBesideTheProgram)
{
    const std::filesystem::path dir = std::filesystem::temp_directory_path() / "nasgro_material_table_test";
    // Clears what an earlier run may have left, since a failed ASSERT returns before the removal
    // at the end. A leftover material file would spoil the first count.
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const int builtIn = NasgroMaterialTable().Count();
    // The directory exists but holds no material file yet, so the built-in lines alone are
    // expected; the empty directory name below gives the same.
    EXPECT_EQ(NasgroMaterialTable::Installed(dir.string().c_str()).Count(), builtIn);
    EXPECT_EQ(NasgroMaterialTable::Installed("").Count(), builtIn);
    {
        // The enclosing block closes the stream, so the text is written out before Installed opens
        // the file.
        std::ofstream out(dir / "nasgro_materials.txt");
        out << "*3\nB0AA A10 Grd B   \n";
    }
    const NasgroMaterialTable table = NasgroMaterialTable::Installed(dir.string().c_str());
    EXPECT_EQ(table.Count(), builtIn + 1);
    // No other alloy starts with "B0", so the new line went to the end of its section. It is still
    // found, because the search for children covers the section until its first match.
    const NasgroLevelItems alloys = NasgroChildren(table, LineOf(table, "B0 A10 series"), "B0", 2, 5);
    ASSERT_EQ(alloys.items.Count(), 1);
    EXPECT_EQ(S(alloys.items[0]), "A10 Grd B   ");
    std::filesystem::remove_all(dir);
}

}  // namespace
