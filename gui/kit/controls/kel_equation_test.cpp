// The toolkit-free parts of the math labels: how a mixed text splits into plain and math runs,
// the math size from the font size and the scale setting, and the etch threshold of a picture.
#include "gui/kit/controls/kel_equation.hpp"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Pieces(const std::string& text, std::vector<bool>* math = nullptr)
{
    std::vector<std::string> out;
    for (const KELTextAndEqn::Run& r : KELTextAndEqn::SplitRuns(text)) {
        out.push_back(text.substr(std::size_t(r.start), std::size_t(r.length)));
        if (math) math->push_back(r.math);
    }
    return out;
}

TEST(KELTextAndEqnRuns, SplitsAtDollarSigns)
{
    const struct {
        const char* text;
        std::vector<std::string> pieces;
        std::vector<bool> math;
    } cases[] = {
        {"K$_I$ range", {"K", "$_I$", " range"}, {false, true, false}},
        {"$a$$b$", {"$a$", "", "$b$"}, {true, false, true}},
        {"$\\Delta K$ at a", {"$\\Delta K$", " at a"}, {true, false}},
        {"a = $\\sqrt{x", {"a = ", "$\\sqrt{x"}, {false, true}},  // unclosed: math to the end
        {"plain", {"plain"}, {false}},
        {"$", {"$"}, {true}},
        {"", {""}, {false}},
    };
    for (const auto& c : cases) {
        std::vector<bool> math;
        EXPECT_EQ(Pieces(c.text, &math), c.pieces) << c.text;
        EXPECT_EQ(math, c.math) << c.text;
    }
}

TEST(KELTextAndEqnRuns, MathSizeTruncatesTheScaledFontSize)
{
    EXPECT_EQ(KELTextAndEqn::MathSize(90, 120), 10);   // 10.8
    EXPECT_EQ(KELTextAndEqn::MathSize(90, 100), 9);
    EXPECT_EQ(KELTextAndEqn::MathSize(100, 110), 11);  // exact, not 10.999...
    EXPECT_EQ(KELTextAndEqn::MathSize(95, 120), 11);   // 11.4
    EXPECT_EQ(KELTextAndEqn::MathSize(90, 0), 1);      // never below one point
}

TEST(KELEqnIconEtch, ThresholdIsTheSumOfTheCornerMeans)
{
    // 3 x 2 with corners (10, 20, 30), (11, 21, 31), (12, 22, 32), (13, 23, 37): means 11, 21, 32
    // (46 / 4, 86 / 4, 130 / 4, each truncated).
    const FX::FXColor pixels[6] = {FXRGB(10, 20, 30), FXRGB(0, 0, 0), FXRGB(11, 21, 31),
                                   FXRGB(12, 22, 32), FXRGB(255, 255, 255), FXRGB(13, 23, 37)};
    EXPECT_EQ(KELEqnIcon::EtchThreshold(pixels, 3, 2), 11 + 21 + 32);
    const FX::FXColor white[1] = {FXRGB(255, 255, 255)};
    EXPECT_EQ(KELEqnIcon::EtchThreshold(white, 1, 1), 765);
}

}  // namespace
