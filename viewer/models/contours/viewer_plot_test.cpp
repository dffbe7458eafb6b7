#include "viewer/models/contours/viewer_plot.hpp"
#include "viewer/models/contours/option_defaults.hpp"
#include "viewer/models/viewer_drawing.hpp"

#include <gtest/gtest.h>

#include "display/display_object.hpp"

using Viewer::CrackPost;

namespace {

struct Legends : Viewer::PlotLegendSink {
    void DeleteLegends() override { ++deletes; }
    void ShowContourLegend(const KTools::String& t, const KTools::List<double>& l, const KTools::List<Viewer::Rgba>& c,
                           bool lines) override
    {
        ++contours;
        title = t;
        labels = l;
        colours = c;
        withLines = lines;
    }
    void ShowPairLegend(const KTools::List<KTools::String>& t, const KTools::List<KTools::String>& i,
                        const KTools::List<Viewer::Rgba>& c) override
    {
        ++pairLegends;
        titles = t;
        items = i;
        colours = c;
    }
    void Render() override { ++renders; }
    int deletes = 0, contours = 0, pairLegends = 0, renders = 0;
    KTools::String title;
    KTools::List<double> labels;
    KTools::List<Viewer::Rgba> colours;
    KTools::List<KTools::String> titles, items;
    bool withLines = false;
};

// Two triangles (1 2 3) and (1 3 4) over the unit square, and three straight fronts of three
// points at y = 0, 1, 2 with K = 10, 20, 30 and flights 0, 100, 300.
CrackPost Square()
{
    KTools::Dict<int, KTools::Vec3D> nodes;
    nodes.Insert(1, KTools::Vec3D(0, 0, 0));
    nodes.Insert(2, KTools::Vec3D(1, 0, 0));
    nodes.Insert(3, KTools::Vec3D(1, 1, 0));
    nodes.Insert(4, KTools::Vec3D(0, 1, 0));
    KTools::List<int> tris;
    for (int id : {1, 2, 3, 1, 3, 4}) tris.Append(id);
    CrackPost crack("sq", nodes, tris, {});
    for (int s = 0; s < 3; ++s) {
        crack.frontPts.AppendDefault();
        for (int k = 0; k < 3; ++k) {
            CrackPost::FrontPt p;
            p.pos = KTools::Vec3D(k, s, 0);
            p.kMaxEquiv = 10.0 * (s + 1);
            crack.frontPts[s].Append(p);
        }
        crack.frontCounts.Append(1);
    }
    crack.missions.Append(0);
    crack.missions.Append(100);
    crack.missions.Append(300);
    return crack;
}

int Vectors(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    return g != nullptr && g->vectors ? g->vectors->Count() : 0;
}

int Triangles(const DisplayObject& d, const char* group)
{
    const DisplayObject::Group* g = d.Groups().Lookup(group);
    return g != nullptr && g->triangles ? g->triangles->Count() : 0;
}

}  // namespace

TEST(ViewerPlot, NothingLoadedDoesNothing)
{
    DisplayObject display;
    Legends legends;
    int current = 4;
    EXPECT_FALSE(Viewer::PlotCracks({}, 7, current, Viewer::ViewerOptions(), "", display, legends));
    EXPECT_EQ(current, 4);
    EXPECT_EQ(legends.renders, 0);
}

TEST(ViewerPlot, MeshDrawsEverySharedEdgeOnce)
{
    DisplayObject display;
    Viewer::DrawCrackMesh(Square(), "m", display);
    EXPECT_EQ(Vectors(display, "m"), 5);  // four sides and the diagonal 1-3
}

TEST(ViewerPlot, SolidSurfaceAndItsExtras)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());
    Viewer::ViewerOptions options;
    options.plot.crack_fronts = true;
    options.plot.crack_mesh = true;
    DisplayObject display;
    Legends legends;
    int current = 0;
    ASSERT_TRUE(Viewer::PlotCracks(cracks, 0, current, options, "", display, legends));
    // The fronts of all three steps (two segments each) and the five mesh edges; the two faces.
    EXPECT_EQ(Vectors(display, "crack_0"), 6 + 5);
    EXPECT_EQ(Triangles(display, "crack_0"), 2);
    EXPECT_EQ(legends.deletes, 1);
    EXPECT_EQ(legends.contours, 0);
}

TEST(ViewerPlot, HiddenCracksKeepAnEmptyGroupAndTheLegendIsRebuilt)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());
    cracks[0].on = false;
    Viewer::ViewerOptions options;
    DisplayObject display;
    // Something left from an earlier plot goes.
    display.BeginGroup("crack_0");
    display.AddVector(KTools::Vec3D(0, 0, 0), KTools::Vec3D(1, 1, 1));
    display.EndGroup();
    Legends legends;
    int current = 0;
    ASSERT_TRUE(Viewer::PlotCracks(cracks, 1, current, options, "ksi", display, legends));
    EXPECT_EQ(current, 1);
    EXPECT_EQ(Vectors(display, "crack_0"), 0);
    EXPECT_EQ(Triangles(display, "crack_0"), 0);
    // No shown crack has a value: the legend says so under the quantity's title, no empty scale.
    EXPECT_EQ(legends.contours, 0);
    ASSERT_EQ(legends.pairLegends, 1);
    ASSERT_EQ(legends.titles.Count(), 1);
    EXPECT_STREQ(legends.titles[0].CStr(), "$K_{max}^{equiv} \\ ksi");
    ASSERT_EQ(legends.items.Count(), 1);
    EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
    EXPECT_EQ(legends.colours.Count(), 0) << "no colour sample beside \"no data\"";
}

// A constant-amplitude case without thresholds: "% HCF growth" has no value at any point, and the
// HCF pair's threshold ratio is stored as 0 for want of a threshold range. Both say "no data" and
// paint the crack in the solid colour, not in a band; so does an LCF ratio of 0 everywhere. The
// LCF ratios of a case with thresholds are values and are scaled as such.
TEST(ViewerPlot, QuantitiesWithoutDataSayNoDataAndPaintTheCrackPlain)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());
    for (int s = 0; s < 3; ++s) {
        cracks[0].pairs.AppendDefault();
        for (int k = 0; k < 3; ++k) {
            CrackPost::DamagingPairs pair;
            pair.lcfName = "1 - 2";
            pair.lcfRatio = 0.5 + 0.25 * s;
            pair.hcfName = "9";
            pair.hcfRatio = 0.0;  // as stored for a pair without a threshold range
            cracks[0].pairs[s].Append(pair);
        }
    }
    Viewer::ViewerOptions options;
    options.plot.crack_fronts = false;
    options.plot.solid_color = {0.2f, 0.4f, 0.6f, 0.5f};
    KTools::List<CrackPost> zeroLcf = cracks;
    for (auto& step : zeroLcf[0].pairs)
        for (auto& pair : step) pair.lcfRatio = 0.0;
    const struct {
        int quantity;
        bool zeroLcfRatios;
        bool noData;
    } cases[] = {{3, false, true}, {12, false, true}, {11, true, true}, {11, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "quantity " << c.quantity << (c.zeroLcfRatios ? ", LCF ratios 0" : ""));
        DisplayObject display;
        Legends legends;
        int current = 0;
        ASSERT_TRUE(Viewer::PlotCracks(c.zeroLcfRatios ? zeroLcf : cracks, c.quantity, current, options, "", display,
                                       legends));
        const DisplayObject::Group* g = display.Groups().Lookup("crack_0");
        ASSERT_NE(g, nullptr);
        ASSERT_TRUE(g->triangles);
        if (c.noData) {
            EXPECT_EQ(legends.contours, 0);
            ASSERT_EQ(legends.pairLegends, 1);
            ASSERT_EQ(legends.items.Count(), 1);
            EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
            EXPECT_EQ(legends.colours.Count(), 0) << "no colour sample beside \"no data\"";
            EXPECT_EQ(g->triangles->Count(), 2);  // the crack's two faces
            for (const auto& t : *g->triangles) {
                EXPECT_FLOAT_EQ(t.color.r, 0.2f);
                EXPECT_FLOAT_EQ(t.color.g, 0.4f);
                EXPECT_FLOAT_EQ(t.color.b, 0.6f);
            }
        } else {
            EXPECT_EQ(legends.pairLegends, 0);
            ASSERT_EQ(legends.contours, 1);
            ASSERT_GT(legends.labels.Count(), 1);
            EXPECT_DOUBLE_EQ(legends.labels[0], 0.5);
            EXPECT_DOUBLE_EQ(legends.labels[legends.labels.Count() - 1], 1.0);
        }
    }
}

TEST(ViewerPlot, ContourPlotOverTheCommonRange)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());
    Viewer::ViewerOptions options;
    options.plot.crack_fronts = false;
    options.plot.contour_lines = true;
    DisplayObject display;
    Legends legends;
    int current = 0;
    ASSERT_TRUE(Viewer::PlotCracks(cracks, 1, current, options, "", display, legends));
    // K from 10 to 30 in nine bands: labels 10, 12.22, ..., 30.
    ASSERT_EQ(legends.labels.Count(), 10);
    EXPECT_DOUBLE_EQ(legends.labels[0], 10.0);
    EXPECT_DOUBLE_EQ(legends.labels[9], 30.0);
    EXPECT_EQ(legends.colours.Count(), 9);
    EXPECT_TRUE(legends.withLines);
    // The swept surface (two strips of four triangles) is coloured: area 2 x 2.
    const DisplayObject::Group* g = display.Groups().Lookup("crack_0");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->triangles);
    double area = 0.0;
    for (const auto& t : *g->triangles) area += 0.5 * (t.pts[1] - t.pts[0]).Cross(t.pts[2] - t.pts[0]).Length();
    EXPECT_NEAR(area, 4.0, 1e-9);
}

TEST(ViewerPlot, PairPlotsNeverDrawTheFronts)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());
    Viewer::ViewerOptions options;
    options.plot.crack_fronts = true;
    DisplayObject display;
    Legends legends;
    int current = 0;
    ASSERT_TRUE(Viewer::PlotCracks(cracks, 14, current, options, "", display, legends));
    EXPECT_EQ(Vectors(display, "crack_0"), 0);  // no pairs searched: no coloured segments either
    EXPECT_EQ(legends.pairLegends, 1);
    EXPECT_STREQ(legends.titles[1].CStr(), "${\\rm HCF\\ Pair}");
    // Not one pair on the crack: the legend says so rather than listing nothing.
    ASSERT_EQ(legends.items.Count(), 1);
    EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
    EXPECT_EQ(legends.colours.Count(), 0) << "no colour sample beside \"no data\"";
}

// The flight counts of a growth under a schedule of cycles alone: every step stores 0 passes
// (none of the schedule was completed), or an older database stores none. Flight Cycles then
// has one value, 0, everywhere: its legend says "no data" and the crack is plain, not banded in
// the scale's lowest colour; the summary assessment has no life to assess. Counts that grow
// (0, 100, 300) are scaled from 0 to 300 and assessed.
TEST(ViewerPlot, FlightCountsOfNoPassSayNoData)
{
    const std::int64_t none = CrackPost::kNoMissions;
    const struct {
        const char* what;
        std::int64_t counts[3];
        bool noData;
    } cases[] = {{"every count 0", {0, 0, 0}, true},
                 {"no count stored", {none, none, none}, true},
                 {"counts 0, 100, 300", {0, 100, 300}, false}};
    for (const bool nice : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << c.what << (nice ? ", nice values" : ""));
            KTools::List<CrackPost> cracks;
            cracks.Append(Square());
            for (int s = 0; s < 3; ++s) cracks[0].missions[s] = c.counts[s];
            Viewer::ViewerOptions options;
            options.plot.nice_values = nice;
            options.plot.crack_fronts = false;
            options.plot.solid_color = {0.2f, 0.4f, 0.6f, 1.0f};
            options.assess.band_colors[2] = Viewer::Rgba{1.0f, 0.0f, 0.0f, 1.0f};
            {
                DisplayObject display;
                Legends legends;
                int current = 0;
                ASSERT_TRUE(Viewer::PlotCracks(cracks, 7, current, options, "", display, legends));
                if (c.noData) {
                    EXPECT_EQ(legends.contours, 0);
                    ASSERT_EQ(legends.pairLegends, 1);
                    ASSERT_EQ(legends.items.Count(), 1);
                    EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
                    EXPECT_EQ(legends.colours.Count(), 0) << "no colour sample beside \"no data\"";
                    EXPECT_STREQ(legends.titles[0].CStr(), "${\\rm flight\\ cycles}");
                } else {
                    EXPECT_EQ(legends.pairLegends, 0);
                    ASSERT_EQ(legends.contours, 1);
                    ASSERT_GT(legends.labels.Count(), 1);
                    // The plain scale runs from 0 to 300; a nice one holds them.
                    EXPECT_LE(legends.labels[0], 0.0);
                    EXPECT_GE(legends.labels[legends.labels.Count() - 1], 300.0);
                    if (!nice) {
                        EXPECT_DOUBLE_EQ(legends.labels[legends.labels.Count() - 1], 300.0);
                    }
                }
            }
            DisplayObject display;
            Legends legends;
            int current = 0;
            ASSERT_TRUE(Viewer::PlotCracks(cracks, 10, current, options, "", display, legends));
            const DisplayObject::Group* g = display.Groups().Lookup("crack_0");
            ASSERT_NE(g, nullptr);
            ASSERT_TRUE(g->triangles);
            // A last count of 300 is below 12500 flights: High Risk, in red.
            const KELView::Color expected =
                c.noData ? KELView::Color(0.2f, 0.4f, 0.6f, 1.0f) : KELView::Color(1.0f, 0.0f, 0.0f, 1.0f);
            for (const auto& t : *g->triangles) EXPECT_EQ(t.color, expected);
            // Assessed, the legend names the bands; else it says "no data".
            ASSERT_EQ(legends.pairLegends, 1);
            EXPECT_EQ(legends.items.Count(), c.noData ? 1 : 3);
            if (c.noData) {
                ASSERT_EQ(legends.items.Count(), 1);
                EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
                EXPECT_EQ(legends.colours.Count(), 0) << "no colour sample beside \"no data\"";
            }
        }
    }
}

TEST(ViewerPlot, SummaryAssessmentColoursByRisk)
{
    KTools::List<CrackPost> cracks;
    cracks.Append(Square());  // last flight count 300, below 12500: High Risk, LCF only
    Viewer::ViewerOptions options;
    options.assess.band_colors[2] = Viewer::Rgba{1.0f, 0.0f, 0.0f, 1.0f};
    options.plot.crack_fronts = false;
    DisplayObject display;
    Legends legends;
    int current = 0;
    ASSERT_TRUE(Viewer::PlotCracks(cracks, 10, current, options, "", display, legends));
    const DisplayObject::Group* g = display.Groups().Lookup("crack_0");
    ASSERT_NE(g, nullptr);
    ASSERT_TRUE(g->triangles);
    ASSERT_EQ(g->triangles->Count(), 2);
    for (const auto& t : *g->triangles) EXPECT_EQ(t.color, KELView::Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(legends.deletes, 1);
    // The legend names the bands the colours stand for, under the plot's title.
    ASSERT_EQ(legends.pairLegends, 1);
    ASSERT_EQ(legends.titles.Count(), 1);
    EXPECT_STREQ(legends.titles[0].CStr(), "${\\rm Summary\\ Assessment}");
    ASSERT_EQ(legends.items.Count(), 3);
    ASSERT_EQ(legends.colours.Count(), 3);
    EXPECT_EQ(legends.colours[2], (Viewer::Rgba{1.0f, 0.0f, 0.0f, 1.0f}));
}

// The rows of the assessment's legend: each kind of crack shown with its three bands and the
// flight counts of the options' limits, the kind named only where both are shown, and a row for
// a shown crack without flights; a crack switched off counts for nothing.
TEST(ViewerPlot, SummaryAssessmentLegendNamesTheBandsShown)
{
    const auto lcf = [] { return Square(); };  // flights 0, 100, 300
    const auto combined = [] {
        CrackPost c = Square();
        c.frontPts[1][1].hcfFraction = 0.25;  // some high-cycle growth: LCF+HCF
        return c;
    };
    const auto noFlights = [] {
        CrackPost c = Square();
        for (int s = 0; s < 3; ++s) c.missions[s] = 0;
        return c;
    };
    Viewer::ViewerOptions options;
    options.assess.lcf_low_mid = 2000;
    options.assess.lcf_mid_high = 1000;
    options.assess.comb_low_mid = 6000;
    options.assess.comb_mid_high = 3000.4;  // a limit is a whole flight count
    for (int k = 0; k < 6; ++k) options.assess.band_colors[k] = Viewer::Rgba{0.1f * k, 0.5f, 0.2f, 0.3f};
    options.plot.solid_color = {0.9f, 0.8f, 0.7f, 0.4f};
    const std::vector<std::string> lcfRows = {"${\\rm Low\\ Risk:\\ over\\ 2000\\ flights}",
                                              "${\\rm Caution:\\ 1000\\ to\\ 2000}",
                                              "${\\rm High\\ Risk:\\ under\\ 1000}"};
    const std::vector<std::string> bothRows = {
        "${\\rm LCF\\ Low\\ Risk:\\ over\\ 2000\\ flights}",    "${\\rm LCF\\ Caution:\\ 1000\\ to\\ 2000}",
        "${\\rm LCF\\ High\\ Risk:\\ under\\ 1000}",
        "${\\rm LCF+HCF\\ Low\\ Risk:\\ over\\ 6000\\ flights}", "${\\rm LCF+HCF\\ Caution:\\ 3000\\ to\\ 6000}",
        "${\\rm LCF+HCF\\ High\\ Risk:\\ under\\ 3000}",           "${\\rm no\\ flights}"};
    struct Case {
        const char* what;
        std::vector<CrackPost> cracks;
        std::vector<bool> on;
        std::vector<std::string> rows;
        std::vector<int> colours;  // band index, -1 the solid colour
    };
    const Case cases[] = {
        {"one LCF crack", {lcf()}, {true}, lcfRows, {0, 1, 2}},
        {"all three kinds", {lcf(), noFlights(), combined()}, {true, true, true}, bothRows, {0, 1, 2, 3, 4, 5, -1}},
        {"the combined crack off", {lcf(), combined()}, {true, false}, lcfRows, {0, 1, 2}},
        {"no flights anywhere", {noFlights()}, {true}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        KTools::List<CrackPost> cracks;
        for (std::size_t k = 0; k < c.cracks.size(); ++k) {
            cracks.Append(c.cracks[k]);
            cracks[-1].on = c.on[k];
        }
        const Viewer::AssessmentLegend legend = Viewer::AssessmentLegendOf(cracks, options);
        ASSERT_EQ(legend.items.Count(), static_cast<int>(c.rows.size()));
        ASSERT_EQ(legend.colours.Count(), static_cast<int>(c.colours.size()));
        for (std::size_t k = 0; k < c.rows.size(); ++k) {
            EXPECT_EQ(legend.items[static_cast<int>(k)].CStr(), c.rows[k]) << k;
            Viewer::Rgba want = c.colours[k] < 0 ? options.plot.solid_color : options.assess.band_colors[c.colours[k]];
            want[3] = 1.0f;  // a sample is drawn opaque
            EXPECT_EQ(legend.colours[static_cast<int>(k)], want) << k;
        }
        // The plot shows these rows, or "no data" alone.
        DisplayObject display;
        Legends legends;
        int current = 0;
        ASSERT_TRUE(Viewer::PlotCracks(cracks, 10, current, options, "", display, legends));
        ASSERT_EQ(legends.pairLegends, 1);
        if (c.rows.empty()) {
            ASSERT_EQ(legends.items.Count(), 1);
            EXPECT_STREQ(legends.items[0].CStr(), "$\\rm no \\ data$");
            EXPECT_EQ(legends.colours.Count(), 0);
        } else {
            EXPECT_EQ(legends.items.Count(), static_cast<int>(c.rows.size()));
        }
    }
}
