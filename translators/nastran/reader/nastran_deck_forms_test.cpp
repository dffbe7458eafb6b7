// One small model written in each card form pre-processors use (small and large fixed field,
// free field, large free field, tabs in place of blanks, blank lines before continuation lines):
// every form gives the grids at the coordinates the deck text states and the 20-node brick on
// the grids it names.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/nastran/reader/nastran_model_reader.hpp"

namespace {

using KTools::FemModel;

struct Grid {
    int id;
    double x, y, z;
};

// Twenty grids with ids that are not their positions, at coordinates exact in binary (corners of
// a 2 x 1 x 0.5 box moved by (-1.5, 0.25, 12.125), then its edge midpoints).
std::vector<Grid> Grids()
{
    const double corner[8][3] = {{0, 0, 0}, {2, 0, 0}, {2, 1, 0}, {0, 1, 0}, {0, 0, 0.5}, {2, 0, 0.5}, {2, 1, 0.5}, {0, 1, 0.5}};
    const int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6}, {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    std::vector<Grid> grids;
    for (int i = 0; i < 8; ++i)
        grids.push_back({101 + 7 * i, corner[i][0] - 1.5, corner[i][1] + 0.25, corner[i][2] + 12.125});
    for (const auto& e : edges) {
        const Grid& a = grids[static_cast<std::size_t>(e[0])];
        const Grid& b = grids[static_cast<std::size_t>(e[1])];
        grids.push_back({300 + static_cast<int>(grids.size()), (a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});
    }
    return grids;
}

std::vector<int> BrickGrids()
{
    std::vector<int> ids;
    for (const Grid& g : Grids()) ids.push_back(g.id);
    return ids;
}

std::string Text(double v)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    std::string text(buffer);
    if (text.find('.') == std::string::npos) text += ".";
    return text;
}

std::string Pad(std::string text, std::size_t width)
{
    text.resize(std::max(width, text.size()), ' ');
    return text;
}

const char* const kHead = "SOL 101\nCEND\nBEGIN BULK\nMAT1,1,1000.,,0.3\nPSOLID,1,1\n";

// Small fixed field: GRID in 8 columns; CHEXA with the markers +C1 and +C2 in columns 73-80.
std::string SmallFixed(const char* beforeContinuation = "")
{
    std::string deck;
    for (const Grid& g : Grids())
        deck += Pad("GRID", 8) + Pad(std::to_string(g.id), 8) + Pad("", 8) + Pad(Text(g.x), 8) + Pad(Text(g.y), 8) +
                Text(g.z) + "\n";
    const std::vector<int> ids = BrickGrids();
    std::string line = Pad("CHEXA", 8) + Pad("7", 8) + Pad("1", 8);
    std::size_t next = 0;
    for (int l = 0; l < 3; ++l) {
        const std::size_t count = l == 0 ? 6 : 8;
        for (std::size_t i = 0; i < count && next < ids.size(); ++i) line += Pad(std::to_string(ids[next++]), 8);
        if (next < ids.size()) {
            const std::string marker = "+C" + std::to_string(l + 1);
            deck += Pad(line, 72) + marker + "\n" + beforeContinuation;
            line = Pad(marker, 8);
        }
    }
    return deck + line + "\n";
}

// Large fixed field: GRID* with 16-column fields and a '*' continuation; the brick in small
// field.
std::string LargeFixed(const char* beforeContinuation = "")
{
    std::string deck;
    for (const Grid& g : Grids())
        deck += Pad("GRID*", 8) + Pad(std::to_string(g.id), 16) + Pad("", 16) + Pad(Text(g.x), 16) + Pad(Text(g.y), 16) +
                "\n" + beforeContinuation + Pad("*", 8) + Text(g.z) + "\n";
    return deck + SmallFixed().substr(SmallFixed().find("CHEXA"));
}

// Free field: a comma between fields, blanks or tabs around them as `gap` gives.
std::string FreeField(const std::string& gap, const char* beforeContinuation = "")
{
    std::string deck;
    for (const Grid& g : Grids())
        deck += "GRID" + gap + "," + std::to_string(g.id) + gap + ",," + gap + Text(g.x) + "," + Text(g.y) + gap + "," +
                Text(g.z) + "\n";
    const std::vector<int> ids = BrickGrids();
    deck += "CHEXA" + gap + ",7,1";
    for (std::size_t i = 0; i < 6; ++i) deck += "," + gap + std::to_string(ids[i]);
    deck += ",+A\n" + std::string(beforeContinuation) + "+A";
    for (std::size_t i = 6; i < 14; ++i) deck += "," + std::to_string(ids[i]) + gap;
    deck += ",+B\n" + std::string(beforeContinuation) + "+B";
    for (std::size_t i = 14; i < 20; ++i) deck += "," + gap + std::to_string(ids[i]);
    return deck + "\n";
}

// Large free field: GRID*,ID,CP,X1,X2 and the continuation *,X3, as NASTRAN manuals show it.
std::string LargeFree(const char* beforeContinuation = "")
{
    std::string deck;
    for (const Grid& g : Grids())
        deck += "GRID*," + std::to_string(g.id) + ",," + Text(g.x) + "," + Text(g.y) + "\n" + beforeContinuation + "*," +
                Text(g.z) + "\n";
    return deck + FreeField("").substr(FreeField("").find("CHEXA"));
}

// What `unexpand -a` makes of a text: in each full 8-column block that ends in two or more
// blanks, those blanks become one tab.
std::string Unexpand(const std::string& text)
{
    std::string out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        std::size_t start = 0;
        for (; start + 8 <= line.size(); start += 8) {
            std::string block = line.substr(start, 8);
            const std::size_t kept = block.find_last_not_of(' ');
            const std::size_t text = kept == std::string::npos ? 0 : kept + 1;
            if (8 - text >= 2) block = block.substr(0, text) + "\t";
            out += block;
        }
        out += line.substr(start) + "\n";
    }
    return out;
}

// Fields typed with one tab after each (each field shorter than 8 characters), a '+' line
// continuing the brick.
std::string TabTyped()
{
    std::string deck;
    for (const Grid& g : Grids())
        deck += "GRID\t" + std::to_string(g.id) + "\t\t" + Text(g.x) + "\t" + Text(g.y) + "\t" + Text(g.z) + "\n";
    const std::vector<int> ids = BrickGrids();
    deck += "CHEXA\t7\t1";
    for (std::size_t i = 0; i < 6; ++i) deck += "\t" + std::to_string(ids[i]);
    deck += "\n+";
    for (std::size_t i = 6; i < 14; ++i) deck += "\t" + std::to_string(ids[i]);
    deck += "\n+";
    for (std::size_t i = 14; i < 20; ++i) deck += "\t" + std::to_string(ids[i]);
    return deck + "\n";
}

FemModel ReadDeck(const std::string& name, const std::string& bulk)
{
    static const std::string dir = KelTest::TempDir("nastran_deck_forms");
    const std::string path = dir + "/" + name;
    KelTest::WriteFile(path, kHead + bulk + "ENDDATA\n");
    FemModel model;
    std::istringstream unused;
    KelTest::LogCapture log;
    try {
        ReadNastranModel(unused, model, path.c_str(), 0, 0);
    } catch (const KTools::ExceptBase& error) {
        ADD_FAILURE() << "the deck was refused: " << error.Message().CStr();
    }
    return model;
}

}  // namespace

TEST(NastranDeckForms, EveryFormGivesTheGridsAndTheBrickOfItsText)
{
    const struct {
        const char* what;
        std::string bulk;
    } cases[] = {
        {"small fixed field", SmallFixed()},
        {"small fixed field through unexpand -a", Unexpand(SmallFixed())},
        {"small fixed field typed with tabs", TabTyped()},
        {"small fixed field, blank lines before the continuations", SmallFixed("\n \t \n")},
        {"small fixed field, a blank and a comment line before the continuations", SmallFixed("\n$ next\n")},
        {"large fixed field", LargeFixed()},
        {"large fixed field through unexpand -a", Unexpand(LargeFixed())},
        {"large fixed field, a blank line before the continuation", LargeFixed("\n")},
        {"free field", FreeField("")},
        {"free field with blanks and tabs around the commas", FreeField(" \t ")},
        {"free field, a blank line before the continuations", FreeField("", "\n")},
        {"large free field", LargeFree()},
        {"large free field, a blank line before the continuation", LargeFree("\n")},
    };
    const std::vector<Grid> grids = Grids();
    std::vector<int> named = BrickGrids();
    std::sort(named.begin(), named.end());
    std::vector<int> smallFixedOrder;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.what) + ":\n" + c.bulk);
        const FemModel model = ReadDeck("forms.bdf", c.bulk);
        EXPECT_EQ(model.nodes.Count(), static_cast<int>(grids.size()));
        for (const Grid& g : grids) {
            const FemModel::Node* node = model.FindNode(g.id);
            EXPECT_NE(node, nullptr) << "grid " << g.id;
            if (node == nullptr) continue;
            EXPECT_EQ(node->position.x, g.x) << "grid " << g.id;
            EXPECT_EQ(node->position.y, g.y) << "grid " << g.id;
            EXPECT_EQ(node->position.z, g.z) << "grid " << g.id;
        }
        EXPECT_EQ(model.elems.Count(), 1);
        const FemModel::Elem* brick = model.FindElem(7);
        EXPECT_NE(brick, nullptr);
        if (brick == nullptr) continue;
        EXPECT_EQ(brick->type, FemModel::kBrick20);
        std::vector<int> nodes(brick->nodes.begin(), brick->nodes.end());
        // The brick holds the twenty grids the card names, each once ...
        std::vector<int> sorted = nodes;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(sorted, named);
        // ... in the order the card gives them, whatever the form.
        if (smallFixedOrder.empty()) smallFixedOrder = nodes;
        EXPECT_EQ(nodes, smallFixedOrder);
    }
}

// The tabs a field holds are no part of it: a CHEXA through unexpand read its first line as one
// field "1\t1\t3\t21" and was refused.
TEST(NastranDeckForms, TabsSeparateTheFieldsOfACard)
{
    const std::string line = Pad("CHEXA", 8) + Pad("1", 8) + Pad("1", 8) + Pad("3", 8) + "21";
    EXPECT_EQ(Unexpand(line + "\n"), "CHEXA\t1\t1\t3\t21\n");   // the form the deck came in
    std::istringstream in("CHEXA\t1\t1\t3\t21\t22\t23\t24\t25\n+\t26\t27\n");
    BulkDataIterator it(in);
    it.NextCard();
    EXPECT_EQ(std::string(it.Keyword().CStr()), "CHEXA");
    const KTools::List<KTools::String>& fields = it.ReadFields(-1);
    std::vector<std::string> read;
    for (const KTools::String& f : fields) read.emplace_back(f.CStr());
    EXPECT_EQ(read, (std::vector<std::string>{"1", "1", "3", "21", "22", "23", "24", "25", "26", "27"}));
}
