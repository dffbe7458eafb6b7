/*
 * Checks the block against literal text, the state the stream is left in, and the refusal of
 * records of the wrong shape. Ids builds runs of consecutive ids, so a row cut at the wrong place
 * shows up in the expected text. The refusal cases also require an empty stream, which holds only
 * while the shape is checked ahead of the first output.
 */
#include "records/fronts/std_template_data.hpp"

#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace {

using KTools::List;

List<int> Ids(int first, int count)
{
    List<int> ids;
    for (int i = 0; i < count; ++i) ids.Append(first + i);
    return ids;
}

std::string WriteText(const StdTemplateData& data)
{
    std::ostringstream out;
    data.Write(out);
    return out.str();
}

// The value must have at most 22 characters: the subtraction is unsigned and would wrap to a huge
// count.
std::string Pad(const std::string& value) { return std::string(22 - value.size(), ' ') + value; }

TEST(StdTemplateData, WritesTheBlockLineByLine)
{
    StdTemplateData data;
    data.cornerSets.Append({Ids(1, 19), Ids(101, 19)});
    data.sideSets.Append({Ids(201, 34)});
    data.closed.Append(true);
    data.nodeCoords.Insert(5, KTools::Vec3D(1.5, -2.0, 1e-20));
    // Fifteen significant digits cut both long values: 1/3 to fifteen threes, and
    // -123456789.0123456789, with nine digits before the point, to six decimals, .012346.
    data.nodeDisp.Insert(5, KTools::Vec3D(1.0 / 3.0, 0.0, -123456789.0123456789));

    const std::string expected =
        "STD_TEMPLATE_DATA\n{\nVERSION: 1\nNUM_FRONTS: 1\n"
        "CRACK_FRONT: 0 2 1 CLOSED\n"
        "  CORNER_SET: 0\n"
        "     1 2 3 4 5 6 7 8 9 10\n"
        "     11 12 13 14 15 16 17 18 19\n"
        "  CORNER_SET: 1\n"
        "     101 102 103 104 105 106 107 108 109 110\n"
        "     111 112 113 114 115 116 117 118 119\n"
        "  SIDE_SET: 0\n"
        "     201 202 203 204 205 206 207 208 209\n"
        "     210 211 212 213 214 215 216 217 218\n"
        "     219 220 221 222 223 224 225 226 227\n"
        "     228 229 230 231 232 233 234\n"
        "NODE_COORDS: 1\n"
        "  5 " + Pad("1.5") + " " + Pad("-2") + " " + Pad("1e-20") + "\n"
        "NODE_DISP: 1\n"
        "  5 " + Pad("0.333333333333333") + " " + Pad("0") + " " + Pad("-123456789.012346") + "\n"
        "}\n";
    std::ostringstream out;
    // Ids must come out in decimal all the same: in hex the id 10 would read "a". The flag is
    // expected back after the block.
    out << std::hex;
    data.Write(out);
    EXPECT_EQ(out.str(), expected);
    EXPECT_EQ(out.precision(), 15);  // later blocks inherit it
    EXPECT_TRUE(out.flags() & std::ios_base::hex);
    EXPECT_EQ(out.width(), 0);
}

TEST(StdTemplateData, EmptyPartsAndTwoBlocks)
{
    StdTemplateData empty;
    EXPECT_EQ(WriteText(empty), "STD_TEMPLATE_DATA\n{\nVERSION: 1\nNUM_FRONTS: 0\nNODE_COORDS: 0\n}\n");

    StdTemplateData open;
    open.cornerSets.Append({Ids(1, 19)});
    // A front with an empty side-set list is accepted and counts 0 sets; only a front with no list
    // at all is refused.
    open.sideSets.AppendDefault();
    open.closed.Append(false);
    open.nodeCoords.Insert(1, KTools::Vec3D(0, 0, 0));
    const std::string one = WriteText(open);
    EXPECT_NE(one.find("CRACK_FRONT: 0 1 0 OPEN\n  CORNER_SET: 0\n"), std::string::npos);
    EXPECT_EQ(one.find("SIDE_SET"), std::string::npos);
    EXPECT_EQ(one.find("NODE_DISP"), std::string::npos);

    std::ostringstream out;
    open.Write(out);
    empty.Write(out);
    // The second block starts with the precision the first one left, and must read the same as on
    // a fresh stream.
    EXPECT_EQ(out.str(), one + WriteText(empty));
}

TEST(StdTemplateData, SetsOfTheWrongSizeWriteNothing)
{
    struct Case {
        const char* what;
        int cornerSize;
        int sideSize;
        int sideLists;
        int closedFlags;
        bool side;
        int set;
        int size;
    };
    const Case kCases[] = {
        {"short corner set", 18, 34, 1, 1, false, 1, 18},
        {"long side set", 19, 35, 1, 1, true, 0, 35},
        {"no side-set list", 19, 34, 0, 1, true, -1, 0},
        {"no closed flag", 19, 34, 1, 0, true, -1, 0},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        StdTemplateData data;
        // The first corner set is of the right size, so the short one is reported as set 1 and the
        // check is seen to go past set 0.
        data.cornerSets.Append({Ids(1, 19), Ids(1, c.cornerSize)});
        if (c.sideLists > 0) data.sideSets.Append({Ids(1, c.sideSize)});
        if (c.closedFlags > 0) data.closed.Append(false);
        std::ostringstream out;
        try {
            data.Write(out);
            // Reached only when Write returns; without it a record wrongly accepted would skip the
            // checks in the handler.
            ADD_FAILURE() << "written";
        } catch (const StdTemplateData::SizeError& e) {
            EXPECT_EQ(e.front, 0);
            EXPECT_EQ(e.side, c.side);
            EXPECT_EQ(e.set, c.set);
            EXPECT_EQ(e.size, c.size);
        }
        EXPECT_EQ(out.str(), "");
    }
}

}  // namespace
