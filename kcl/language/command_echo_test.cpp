// The echo lines of the playback log: label padding, the article of the header, and the value
// forms, checked against the printf "%g" conversion and hand-written list texts.
#include "kcl/language/command_echo.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

using KTools::List;
using KTools::String;
using KTools::Vec3D;

TEST(CommandEcho, HeaderArticleAndLabelPadding)
{
    const struct {
        const char* name;
        const char* line;
    } headers[] = {
        {"InsertParamFlaw", "executing an InsertParamFlaw command\n"},
        {"AutoGrowth", "executing an AutoGrowth command\n"},
        {"OpenMeshModel", "executing an OpenMeshModel command\n"},
        {"WriteSif", "executing a WriteSif command\n"},
        {"CrackTractDelete", "executing a CrackTractDelete command\n"},
    };
    for (const auto& h : headers) {
        std::ostringstream out;
        EchoHeader(out, h.name);
        EXPECT_EQ(out.str(), h.line);
    }
    std::ostringstream out;
    EchoLine(out, "index", 16, 2);
    EchoLine(out, "retain_auto_cut_surf", 18, false);
    EchoLine(out, "file_name", 9, "a.inp");
    EXPECT_EQ(out.str(), "    index           : 2\n    retain_auto_cut_surf: 0\n    file_name: a.inp\n");
}

TEST(CommandEcho, NumbersFollowTheGConversion)
{
    for (double v : {0.0, 1.0, -2.5, 0.0001, 0.00001234, 123456.0, 1234567.0, 1.0 / 3.0, 2e300}) {
        char expected[64];
        std::snprintf(expected, sizeof expected, "    x: %g\n", v);
        std::ostringstream out;
        EchoLine(out, "x", 1, v);
        EXPECT_EQ(out.str(), expected) << v;
    }
}

TEST(CommandEcho, TriplesAndLists)
{
    std::ostringstream out;
    EchoLine(out, "origin", 6, Vec3D(1, -0.5, 2));
    EchoLine(out, "a", 1, List<int>());
    EchoLine(out, "b", 1, List<bool>{true, false});
    EchoLine(out, "c", 1, List<List<int>>{List<int>{1, 2}, List<int>{3}});
    EchoLine(out, "d", 1, List<Vec3D>{Vec3D(1, 2, 3), Vec3D(0, 0, 0.5)});
    EchoLine(out, "e", 1, List<String>{"COMMA", "KI"});
    EXPECT_EQ(out.str(),
              "    origin: 1 -0.5 2\n    a: []\n    b: [1,0]\n    c: [[1,2],[3]]\n    d: [[1,2,3],[0,0,0.5]]\n"
              "    e: [COMMA,KI]\n");
}
