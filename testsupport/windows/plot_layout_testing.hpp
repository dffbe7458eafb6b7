#pragma once
// The check a plot window's layout passes at any size: everything the plot shows lies in its
// window apart from each other (the shown title lines, tick labels and axis titles overlap
// neither one another nor the box), the box keeps its least size, and every point of every curve
// is drawn inside the box. Header only, for the display tests of the plot and of its windows.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "gui/base/plot_layout.hpp"
#include "gui/kit/plots/kel_mxy_plot.hpp"

namespace KelTest {

inline void ExpectPlotLaidOut(const KELMXYPlot& plot, const std::string& size)
{
    SCOPED_TRACE(size);
    struct Box {
        int x, y, w, h;
        std::string what;
    };
    std::vector<Box> texts;
    auto add = [&](const KELMXYPlot::Label& label, const std::string& what) {
        if (label.shown && label.width > 0 && label.height > 0)
            texts.push_back({label.x, label.top, label.width, label.height, what});
    };
    for (int i = 0; i < plot.TitleLabels().Count(); ++i) add(plot.TitleLabels()[i], "title line " + std::to_string(i));
    for (int i = 0; i < plot.XTickLabels().Count(); ++i) add(plot.XTickLabels()[i], "x tick label " + std::to_string(i));
    for (int i = 0; i < plot.YTickLabels().Count(); ++i) add(plot.YTickLabels()[i], "y tick label " + std::to_string(i));
    add(plot.XTitleLabel(), "x title");
    add(plot.YTitleLabel(), "y title");
    const Box area{plot.AreaLeft(), plot.AreaTop(), plot.AreaWidth() + 1, plot.AreaHeight() + 1, "the box"};
    EXPECT_GE(plot.AreaHeight(), PlotLayout::kMinBoxHeight);
    EXPECT_GE(plot.AreaWidth(), PlotLayout::kMinBoxWidth);
    auto meet = [](const Box& a, const Box& b) {
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    for (std::size_t i = 0; i < texts.size(); ++i) {
        const Box& t = texts[i];
        EXPECT_GE(t.x, 0) << t.what;
        EXPECT_GE(t.y, 0) << t.what;
        EXPECT_LE(t.x + t.w, plot.getWidth()) << t.what;
        EXPECT_LE(t.y + t.h, plot.getHeight()) << t.what;
        EXPECT_FALSE(meet(t, area)) << t.what << " over the box";
        for (std::size_t j = i + 1; j < texts.size(); ++j)
            EXPECT_FALSE(meet(t, texts[j])) << t.what << " over " << texts[j].what;
    }
    EXPECT_GT(plot.curves.Count(), 0);
    for (int c = 0; c < plot.curves.Count(); ++c)
        for (int k = 0; k < plot.curves[c].points.Count(); ++k) {
            const auto& p = plot.curves[c].points[k];
            const int px = plot.PixelX(plot.XAxis().log ? std::log10(p.first) : p.first);
            const int py = plot.PixelY(plot.YAxis().log ? std::log10(p.second) : p.second);
            EXPECT_TRUE(px >= area.x && px <= area.x + area.w && py >= area.y && py <= area.y + area.h)
                << "curve " << c << " point " << k << " at " << px << "," << py;
        }
}

}  // namespace KelTest
