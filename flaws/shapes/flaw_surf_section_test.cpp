#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "flaws/shapes/flaw_orient.hpp"
#include "testsupport/flaws/flaw_testing.hpp"
#include "testsupport/mutate.hpp"

namespace {

using FlawTesting::FlatPatch;
using FlawTesting::ReadText;
using FlawTesting::WriteText;
using KTools::List;
using KTools::Vec3D;

std::unique_ptr<FlawGeometry> ReadFixture(const std::string& name)
{
    return ReadText(KelTest::ReadFile(KelTest::TestData("flaws/" + name)));
}

// Which documented exception a section ends in: 0 none, 1 FlawGeometry::FormatException,
// 2 FlawGeometry::VersionException, 3 NumValuesExc, 4 TemplateParams::FormatException,
// 5 TemplateParams::VersionException.
int ReadOutcome(const std::string& text)
{
    try {
        ReadText(text);
        return 0;
    } catch (const FlawGeometry::FormatException&) {
        return 1;
    } catch (const FlawGeometry::VersionException&) {
        return 2;
    } catch (const KTools::FileIterator::NumValuesExc&) {
        return 3;
    } catch (const TemplateParams::FormatException&) {
        return 4;
    } catch (const TemplateParams::VersionException&) {
        return 5;
    }
}

// A one-patch crack with a front along its edge 0, as written.
FlawGeometry SmallCrack()
{
    FlawGeometry flaw(FlawGeometry::kCrack, 0, TemplateParams());
    flaw.AddPatch(1, 2, 3, FlatPatch({0, 0, 0}, {2, 0, 0}, {0, 1, 0}));
    flaw.RebuildVertices();
    flaw.fronts.Append(List<int>{1, 2});
    flaw.BuildFrontGeometry();
    return flaw;
}

std::string Replace(std::string text, const std::string& from, const std::string& to)
{
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// The section with `lines` inserted before its closing line.
std::string BeforeClose(const std::string& text, const std::string& lines)
{
    const std::size_t at = text.rfind(")\n");
    return text.substr(0, at) + lines + ")\n";
}

TEST(FlawSurfSection, PlacedAndRefinedEllipsesWriteReadWriteTheSameBytes)
{
    auto crack = FlawTesting::Ellipse(2.0, 1.0);
    FlawOrient orient;
    orient.axis[0] = 0;
    orient.angle[0] = 30.0;
    orient.axis[1] = 5;
    orient.angle[1] = -45.0;
    orient.translation = Vec3D(1.5, -2.0, 0.25);
    const FlawOrient::Placement placement = orient.RotationMatrix();
    std::unique_ptr<FlawGeometry> placed(crack->Transformed(placement.rotation.m, placement.translation));
    placed->bimaterial = true;
    placed->bimaterial_angle = 12.5;
    placed->symmetric = true;
    placed->symmetry_set = "sym_nodes";
    placed->anchor_nodes = List<int>{12, 15};
    placed->anchor_points = List<Vec3D>{Vec3D(), Vec3D()};
    placed->anchor_normals = List<bool>{false, false};

    FlawGeometry refined(*placed);
    refined.RefinePatches(true, placement.translation);

    const FlawGeometry* const flaws[] = {placed.get(), &refined};
    for (const FlawGeometry* flaw : flaws) {
        const std::string first = WriteText(*flaw);
        const auto back = ReadText(first);
        EXPECT_EQ(WriteText(*back), first);
        EXPECT_EQ(back->patches.Count(), flaw->patches.Count());
        EXPECT_EQ(back->kind, FlawGeometry::kCrack);
        EXPECT_STREQ(back->TypeName().CStr(), "crack_unknown");
        int largest = 0;
        for (auto e = flaw->vertices.Begin(); e.Valid(); e.Next()) largest = std::max(largest, e.Key());
        EXPECT_EQ(back->next_vertex_id, largest + 1);  // recounted from the patches
        ASSERT_EQ(back->fronts.Count(), 1);
        EXPECT_EQ(back->fronts[0].Count(), flaw->fronts[0].Count());
        EXPECT_EQ(back->front_geometry[0].Count(), flaw->front_geometry[0].Count());
        EXPECT_EQ(back->template_params.radii[0], 0.1);
        EXPECT_EQ(back->symmetry_set_is_surface, 0);
        EXPECT_STREQ(back->symmetry_set.CStr(), "sym_nodes");
        EXPECT_EQ(back->anchor_nodes.Count(), 2);
    }
}

TEST(FlawSurfSection, WriteLeavesTheStreamStateAsItWas)
{
    std::ostringstream out;
    out.precision(3);
    out.setf(std::ios::scientific, std::ios::floatfield);
    SmallCrack().Write(out);
    EXPECT_EQ(out.precision(), 3);
    EXPECT_EQ(out.flags() & std::ios::floatfield, std::ios::scientific);
    // The general format whatever the caller's flags, with every digit that 2/3 needs to read
    // back as the same double (15 at least).
    EXPECT_NE(out.str().find("    0.6666666666666666 0 0\n"), std::string::npos) << out.str();
}

TEST(FlawSurfSection, OldVersionsReadIntoTheCurrentModel)
{
    struct Case {
        const char* file;
        int patches;      // 4 when the section was refined on reading
        bool simpInt;
        double notchRadius;
        bool tetElems;
    };
    const Case cases[] = {
        {"v1_crack.crk", 4, false, 0.0, false},  {"v2_crack.crk", 4, true, 0.05, true},
        {"v3_crack.crk", 4, true, 0.0, false},   {"v4_refined.crk", 4, false, 0.0, false},
        {"v5_not_refined.crk", 1, false, 0.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const auto flaw = ReadFixture(c.file);
        EXPECT_EQ(flaw->kind, FlawGeometry::kCrack);
        EXPECT_EQ(flaw->patches.Count(), c.patches);
        const TemplateParams& t = flaw->template_params;
        ASSERT_EQ(t.radii.Count(), 1);
        EXPECT_EQ(t.radii[0], 0.1);
        EXPECT_EQ(t.radius_type, TemplateParams::ABSOLUTE);
        EXPECT_EQ(t.prog_ratio, 1.5);
        EXPECT_EQ(t.num_rings, 4);
        EXPECT_EQ(t.num_circ, 12);
        EXPECT_EQ(t.max_aspect, 2.5);
        EXPECT_EQ(t.simp_int, c.simpInt);
        EXPECT_EQ(t.notch_radius, c.notchRadius);
        EXPECT_EQ(t.tet_elems, c.tetElems);
        // The front follows the refinement: one new vertex on its edge, two segments.
        ASSERT_EQ(flaw->fronts.Count(), 1);
        EXPECT_EQ(flaw->fronts[0].Count(), c.patches == 4 ? 3 : 2);
        EXPECT_EQ(flaw->front_geometry[0].Count(), c.patches == 4 ? 2 : 1);
        EXPECT_EQ(flaw->vertices.Count(), c.patches == 4 ? 6 : 3);
    }

    const auto radii = ReadFixture("v2_radii_index.crk");
    const List<double>& r = radii->template_params.radii;
    ASSERT_EQ(r.Count(), 3);
    EXPECT_EQ(r[0], -1.0);  // the default
    EXPECT_EQ(r[1], -1.0);
    EXPECT_EQ(r[2], 2.0);   // the middle of the three values
}

TEST(FlawSurfSection, HeaderAndKindRules)
{
    EXPECT_EQ(ReadText("")->kind, FlawGeometry::kUnknownKind);
    EXPECT_EQ(ReadText("\n\n")->patches.Count(), 0);

    const std::string text = WriteText(SmallCrack());
    EXPECT_EQ(WriteText(*ReadText(text.substr(text.find("(\n")))), text);  // keyword taken by the caller

    EXPECT_EQ(ReadOutcome(Replace(text, "VERSION: 6", "VERSION: 0")), 2);
    EXPECT_EQ(ReadOutcome(Replace(text, "VERSION: 6", "VERSION: 7")), 2);
    EXPECT_EQ(ReadOutcome(Replace(text, "VERSION: 6", "VERSION 6")), 1);

    const std::string asVoid = Replace(text, "FLAW_TYPE: CRACK", "FLAW_TYPE: VOID");
    EXPECT_EQ(ReadText(asVoid)->kind, FlawGeometry::kNotch);  // a void with templates is a notch
    EXPECT_EQ(ReadText(Replace(text, "FLAW_TYPE: CRACK", "FLAW_TYPE: SLOT"))->kind, FlawGeometry::kCrack);
    const auto v3 = ReadFixture("v3_crack.crk");
    EXPECT_EQ(v3->kind, FlawGeometry::kCrack);

    // A crack front written against its patch's corner order comes back reversed; with notch
    // templates it stays as written.
    const std::string against = Replace(text, "FRONT: 0 2\n 1 2\n", "FRONT: 0 2\n 2 1\n");
    const auto reversed = ReadText(against);
    EXPECT_EQ(reversed->fronts[0][0], 1);
    EXPECT_EQ(reversed->fronts[0][1], 2);
    const auto notch = ReadText(Replace(against, "TEMP_TYPE: CRACK", "TEMP_TYPE: NOTCH"));
    EXPECT_EQ(notch->fronts[0][0], 2);
}

TEST(FlawSurfSection, FrontLinesAndTrailingKeywords)
{
    FlawGeometry flaw = SmallCrack();
    List<int> long_front;
    for (int i = 1; i <= 23; ++i) long_front.Append(i);
    flaw.fronts[0] = long_front;
    flaw.front_geometry.Clear();
    const std::string text = WriteText(flaw);
    EXPECT_NE(text.find("FRONT: 0 23\n 1 2 3 4 5 6 7 8 9 10\n 11 12 13 14 15 16 17 18 19 20\n 21 22 23\n"),
              std::string::npos);
    EXPECT_EQ(text.find("FRONT_GEOM"), std::string::npos);

    // A header that promises 5 ids followed by a line of 7 keeps all 7.
    const std::string small = WriteText(SmallCrack());
    const auto seven = ReadText(Replace(small, "FRONT: 0 2\n 1 2\n", "FRONT: 0 5\n 1 2 3 1 2 3 1\n"));
    EXPECT_EQ(seven->fronts[0].Count(), 7);

    // Without FRONT_GEOM blocks the geometry is rebuilt from the patches.
    std::string bare = small.substr(0, small.find("FRONT_GEOM:")) + ")\n";
    const auto rebuilt = ReadText(bare);
    ASSERT_EQ(rebuilt->front_geometry.Count(), 1);
    EXPECT_EQ(rebuilt->front_geometry[0].Count(), 1);
    EXPECT_NEAR(rebuilt->front_geometry[0][0].dirCurve().Evaluate(0.5).y, -1.0, 1e-14);

    const auto sym = ReadText(BeforeClose(small, "SYMMETRY_CRACK:\nANCHOR_NODES: 12 15\nINT_FRONT_PTS: 2\n1 2\n3 4\n"));
    EXPECT_TRUE(sym->symmetric);
    EXPECT_STREQ(sym->symmetry_set.CStr(), "");
    EXPECT_EQ(sym->anchor_nodes.Count(), 2);
    EXPECT_EQ(sym->anchor_nodes[1], 15);
    EXPECT_EQ(sym->anchor_points[0], Vec3D());
    EXPECT_FALSE(sym->anchor_normals[1]);
    const auto surf = ReadText(BeforeClose(small, "SYMMETRY_CRACK: top SURF_SET\n"));
    EXPECT_EQ(surf->symmetry_set_is_surface, 1);
}

// Only the first segment's draft used to decide whether FRONT_DRAFT_ANGLE was written, so the
// drafts of later segments were lost.
TEST(FlawSurfSection, DraftOfALaterSegmentSurvives)
{
    auto crack = FlawTesting::Ellipse(1.0, 1.0);
    FrontGeomSegment& s = crack->front_geometry[0][10];
    const double drafts[4] = {0.1, 0.2, 0.3, 0.4};
    std::copy(drafts, drafts + 4, s.draft);
    s.has_draft = true;
    const auto back = ReadText(WriteText(*crack));
    const FrontGeomSegment& read = back->front_geometry[0][10];
    EXPECT_TRUE(read.has_draft);
    EXPECT_EQ(read.draft[2], 0.3);
    EXPECT_FALSE(back->front_geometry[0][0].has_draft);
}

// A void with fronts was written with NUM_FRONTS but without its FRONT lines: unreadable.
TEST(FlawSurfSection, VoidIsWrittenWithoutFronts)
{
    FlawGeometry flaw = SmallCrack();
    flaw.kind = FlawGeometry::kVoid;
    const std::string text = WriteText(flaw);
    EXPECT_NE(text.find("NUM_FRONTS: 0\nDO_TEMPLATE: 0\n"), std::string::npos);
    const auto back = ReadText(text);
    EXPECT_EQ(back->kind, FlawGeometry::kVoid);
    EXPECT_EQ(back->fronts.Count(), 0);
    EXPECT_EQ(back->patches.Count(), 1);
    EXPECT_EQ(WriteText(*back), text);
}

TEST(FlawSurfSection, MalformedSectionsAreRejected)
{
    const std::string text = WriteText(SmallCrack());
    const std::string v4 = KelTest::ReadFile(KelTest::TestData("flaws/v4_refined.crk"));
    struct Case {
        const char* what;
        std::string text;
        int outcome;
    };
    const Case cases[] = {
        // An old radius index names a front: past the front count it would only grow the list.
        {"radius index past the fronts", Replace(v4, "RADII: 0 1", "RADII: 1 1"), 1},
        {"huge radius index", Replace(v4, "RADII: 0 1", "RADII: 2000000000 1"), 1},
        {"radius count 0", Replace(v4, "RADII: 0 1\n0.1\n", "RADII: 0 0\n"), 1},
        {"zero rings", Replace(v4, "TEMP_PAR: 0 1.5 4", "TEMP_PAR: 0 1.5 0"), 1},
        {"short TEMP_PAR", Replace(v4, "TEMP_PAR: 0 1.5 4 12 2.5 0", "TEMP_PAR: 0 1.5 4 12"), 3},
        {"locx before geometry", Replace(text, "FRONT_GEOM: 1", "FRONT_LOCX: 0\nFRONT_GEOM: 1"), 1},
        {"locx longer than geometry", Replace(text, "FRONT_LOCX: 1", "FRONT_LOCX: 2"), 1},
        {"draft longer than geometry", BeforeClose(text, "FRONT_DRAFT_ANGLE: 2\n 0 0 0 0\n 0 0 0 0\n"), 1},
        {"second geometry list", BeforeClose(text, "FRONT_GEOM: 0\n"), 1},
        {"unknown keyword", BeforeClose(text, "EXTRA: 1\n"), 1},
        {"cut before bracket", text.substr(0, text.size() - 2), 1},
        {"front cut short", text.substr(0, text.find(" 1 2\n")), 1},
        {"negative patch count", Replace(text, "NUM_SURFS: 1", "NUM_SURFS: -1"), 1},
        {"patch count beyond the file", Replace(text, "NUM_SURFS: 1", "NUM_SURFS: 2000000000"), 1},
        {"text coordinate", Replace(text, "    2 0 0\n", "    2 zero 0\n"), 1},
        {"infinite coordinate", Replace(text, "    2 0 0\n", "    2 1e999 0\n"), 1},
        {"nan draft", BeforeClose(text, "FRONT_DRAFT_ANGLE: 1\n 0 nan 0 0\n"), 1},
        {"text id", Replace(text, "    1 2 3\n", "    1 two 3\n"), 1},
        {"negative id", Replace(text, "    1 2 3\n", "    1 -2 3\n"), 1},
        {"id at the int limit", Replace(text, "    1 2 3\n", "    1 2147483647 3\n"), 1},
        {"front id at the int limit", Replace(text, "FRONT: 0 2\n 1 2\n", "FRONT: 0 2\n 1 2147483647\n"), 1},
        {"trim facets without SURF", BeforeClose(text, "TRIM_FACETS: 1\nSURFX: 0\n"), 1},
        {"template count", Replace(text, "TEMP_NUM_RINGS: 3", "TEMP_NUM_RINGS: 0"), 4},
        {"template version", Replace(text, "(\nVERSION: 1", "(\nVERSION: 2"), 5},
        {"missing template block", Replace(text, "TEMPLATE_PARAMS\n", "TEMPLATEPARAMS\n"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ReadOutcome(c.text), c.outcome);
    }
    // Discarded blocks of the right length are accepted.
    const std::string trims = BeforeClose(text,
                                      "TRIM_FACETS: 1\nSURF: 0\n1 2 3\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n0 0 0\n"
                                      "0 0 0\n0 0 0\n0 0 0\n0 0 0\nRETAINED_SURF_POINTS: 1\n1 2 3\n");
    EXPECT_EQ(ReadOutcome(trims), 0);
}

TEST(FlawSurfSection, MutatedSectionsEndInDocumentedExceptions)
{
    FlawGeometry flaw = SmallCrack();
    flaw.RefinePatches(false, Vec3D());
    flaw.front_geometry[0][1].has_draft = true;
    flaw.front_geometry[0][1].draft[0] = 0.25;
    flaw.symmetric = true;
    flaw.anchor_nodes.Append(3);
    flaw.anchor_points.Append(Vec3D());
    flaw.anchor_normals.Append(false);
    const std::string inputs[] = {WriteText(flaw), KelTest::ReadFile(KelTest::TestData("flaws/v2_radii_index.crk"))};
    for (const std::string& input : inputs) {
        for (const KelTest::Mutation& m : KelTest::Mutations(input, 400)) {
            SCOPED_TRACE(m.what);
            ReadOutcome(m.text);  // any documented outcome; a crash, hang or other exception fails
        }
    }
}

}  // namespace

namespace {

std::vector<int> Ids(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

// A front of four ids where two are declared, turning back on itself: its first edge (2, 1)
// runs against the patch, its last edge (2, 3) with it. Reoriented by the first edge on every
// read, it came back reversed each time, so a section written and read back changed order.
TEST(FlawSurfSection, FrontThatTurnsBackIsAFixedPointOfWriteAndRead)
{
    const std::string text = KelTest::ReadFile(KelTest::TestData("flaws/front_turns_back.crk"));
    const auto first = ReadText(text);
    ASSERT_EQ(first->fronts.Count(), 1);
    EXPECT_EQ(Ids(first->fronts[0]), (std::vector<int>{2, 1, 2, 3}));  // every id listed, as written
    const std::string written = WriteText(*first);
    const auto second = ReadText(written);
    EXPECT_EQ(Ids(second->fronts[0]), Ids(first->fronts[0]));
    EXPECT_EQ(WriteText(*second), written);
    // A front that runs against its patch from end to end is still turned round.
    const auto against = ReadText(Replace(text, " 2 1 2 3\n", " 3 2 1\n"));
    EXPECT_EQ(Ids(against->fronts[0]), (std::vector<int>{1, 2, 3}));
}

// A TET front type followed by "TET_ELEMS: FALSE": the flag is read off after the front type
// turned it on. Written with the flag first, it came back on.
TEST(FlawSurfSection, TetFrontWithoutTetElementsIsAFixedPointOfWriteAndRead)
{
    const auto first = ReadText(KelTest::ReadFile(KelTest::TestData("flaws/tet_front_without_tet_elems.crk")));
    EXPECT_EQ(first->template_params.front_elem_type, TemplateParams::TET);
    EXPECT_FALSE(first->template_params.tet_elems);
    const std::string written = WriteText(*first);
    const auto second = ReadText(written);
    EXPECT_EQ(second->template_params.front_elem_type, TemplateParams::TET);
    EXPECT_FALSE(second->template_params.tet_elems);
    EXPECT_EQ(WriteText(*second), written);
}

}  // namespace

namespace {

// Every section fixture on the whole battery of bad inputs through a stream, as the files that
// hold a FLAWSURF section hand it over (their opener refuses the FIFO). The section ends in its
// ")" line, so a flaw that reads from a cut is the whole fixture's flaw; an input without any
// text (empty, zeros, a stream that cannot be read) is no section at all, an empty flaw; every
// other input is one of the section's documented errors, quickly and in little memory.
TEST(FlawSurfSection, BatteryEndsInTheWholeFlawOrADocumentedError)
{
    for (const char* fixture : {"v1_crack.crk", "v2_crack.crk", "v2_radii_index.crk", "v3_crack.crk", "v4_refined.crk",
                                "v5_not_refined.crk", "front_turns_back.crk", "tet_front_without_tet_elems.crk"}) {
        SCOPED_TRACE(fixture);
        const std::string text = KelTest::ReadFile(KelTest::TestData(std::string("flaws/") + fixture));
        const std::string whole = WriteText(*ReadText(text));
        int refused = 0;
        for (const KelTest::BadInput& input : KelTest::BadInputFiles(KelTest::TempDir("flaw_surf_battery"), "f.crk", text)) {
            if (input.what == "a FIFO without a writer") continue;
            SCOPED_TRACE(input.what);
            const bool blank = input.what == "cut at byte 0" || input.what == "empty file" ||
                               input.what == "50 MB of zeros" || input.what == "a directory";
            const KelTest::ReadCost cost = KelTest::Measure([&] {
                std::ifstream in(input.path, std::ios::binary);
                std::unique_ptr<FlawGeometry> flaw;
                try {
                    flaw.reset(FlawGeometry::ReadFlawSurf(in));
                } catch (const FlawGeometry::FormatException&) {
                } catch (const FlawGeometry::VersionException&) {
                } catch (const KTools::FileIterator::NumValuesExc&) {
                } catch (const KTools::FileIterator::LineTooLongExc&) {
                } catch (const TemplateParams::FormatException&) {
                } catch (const TemplateParams::VersionException&) {
                } catch (const std::exception& e) {
                    ADD_FAILURE() << "escaped: " << e.what();
                }
                if (!flaw) {
                    ++refused;
                    EXPECT_FALSE(blank) << "no text at all is no section, not an error";
                    return;
                }
                if (blank) {
                    EXPECT_EQ(flaw->patches.Count(), 0);
                    EXPECT_EQ(flaw->fronts.Count(), 0);
                } else {
                    EXPECT_EQ(WriteText(*flaw), whole) << "a flaw read from part of its section";
                }
            });
            EXPECT_LT(cost.seconds, KelTest::kBatterySeconds);
            EXPECT_LT(cost.peakGrowthMb, KelTest::kBatteryMegabytes);
        }
        EXPECT_GT(refused, 0);
    }
}

}  // namespace
