/*
 * Tests which retained nodes file name is picked for a deck, given the files that already lie
 * beside it. Each case writes its files into a temporary directory, asks for the name and compares
 * the full path.
 */
#include "gui/model_io/models/retained_nodes_file.hpp"

#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "testsupport/temp_current_dir.hpp"

namespace {

// The two texts only need to differ: the lookup compares whole contents and does not parse them.
const std::string kNodes = "RETAINED_NODES\n3\n1 4 9\n";
const std::string kOtherNodes = "RETAINED_NODES\n2\n2 5\n";

// A file of each import's own text: a name that holds the import's nodes is taken again, one
// that holds another import's is left to it, whose session record names it.
TEST(ImportRetainedFile, ANameHoldsOneTextOnly)
{
    struct Case {
        const char* what;
        std::vector<std::pair<std::string, std::string>> present;  // name, text
        const char* expected;
    };
    // In "two others before", the first name holds other nodes and the second holds the same other
    // nodes plus a newline. Neither equals kNodes, so number 3 is taken.
    const Case cases[] = {
        {"first import", {}, "lug_RETAINED.txt"},
        {"the same nodes again", {{"lug_RETAINED.txt", kNodes}}, "lug_RETAINED.txt"},
        {"other nodes before", {{"lug_RETAINED.txt", kOtherNodes}}, "lug_RETAINED_2.txt"},
        {"the same nodes as the second",
         {{"lug_RETAINED.txt", kOtherNodes}, {"lug_RETAINED_2.txt", kNodes}},
         "lug_RETAINED_2.txt"},
        {"two others before",
         {{"lug_RETAINED.txt", kOtherNodes}, {"lug_RETAINED_2.txt", kOtherNodes + "\n"}},
         "lug_RETAINED_3.txt"},
        {"a head of the nodes is another text", {{"lug_RETAINED.txt", kNodes.substr(0, 10)}}, "lug_RETAINED_2.txt"},
        {"another deck's file", {{"pin_RETAINED.txt", kOtherNodes}}, "lug_RETAINED.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, as a file left by an earlier case would occupy a name the next
        // one expects to be free.
        KelTest::InTempDir temp("kel_retained_file");
        // Binary mode keeps the newlines byte for byte, as the lookup reads them. The temporary
        // stream closes at the end of the statement, so the text is on disk before the name is
        // asked for.
        for (const auto& [name, text] : c.present) std::ofstream(temp.dir / name, std::ios::binary) << text;
        const KTools::String deck((temp.dir / "lug.inp").string().c_str());
        EXPECT_EQ(std::string(KelLogic::RetainedNodesFile(deck, kNodes).CStr()), (temp.dir / c.expected).string());
    }
}

TEST(ImportRetainedFile, ADeckWithoutAnExtensionKeepsItsWholeName)
{
    KelTest::InTempDir temp("kel_retained_file");
    const KTools::String deck((temp.dir / "lug").string().c_str());
    EXPECT_EQ(std::string(KelLogic::RetainedNodesFile(deck, kNodes).CStr()), (temp.dir / "lug_RETAINED.txt").string());
}

}  // namespace
