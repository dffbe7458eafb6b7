/*
 * Checks RetainedNodesFile::Read on texts held in memory: tables pair an input with the ids and
 * lines, or with the exact error reason, it must give. ReadText puts a text into a stream under
 * one fixed file name, which the tests then look for in the result and in the errors. Sections
 * also come from IntList::Write, so that reader and writer are held to the same form. Fixture
 * files, mutated and cut, check that a damaged text gives valid ids or a FileReadError.
 */
#include "records/base/retained_nodes_file.hpp"

#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "records/base/int_list.hpp"
#include "testsupport/mutate.hpp"

namespace {

// Copies the list into a vector so that EXPECT_EQ compares it element by element with the expected
// values and prints both when they differ.
std::vector<int> Values(const KTools::List<int>& list) { return std::vector<int>(list.begin(), list.end()); }

// Reads from a string stream, which can seek back to its start as Read requires. Nothing is caught
// here, so a FileReadError reaches the calling test.
RetainedNodesFile ReadText(const std::string& text)
{
    // The stream takes a std::string with its length, so a NUL byte in a case is part of the input
    // and does not end it.
    std::istringstream in(text);
    return RetainedNodesFile::Read(in, "pin_nodes.txt");
}

TEST(RetainedNodesFile, ReadsTheFormsAUserWritesAndTheSection)
{
    // ids and lines run in parallel: lines[i] is the line, counted from 1, on which ids[i] stands.
    struct Case {
        const char* what;
        std::string text;
        std::vector<int> ids;
        std::vector<int> lines;
    };
    const Case cases[] = {
        {"one id a line", "25121\n25122\n7\n", {25121, 25122, 7}, {1, 2, 3}},
        {"no line end after the last id", "4\n9", {4, 9}, {1, 2}},
        {"a comma list", "4,9, 12 ,3\n", {4, 9, 12, 3}, {1, 1, 1, 1}},
        {"a comma list over lines, a comma at a line's end", "4, 9,\n12, 3\n", {4, 9, 12, 3}, {1, 1, 2, 2}},
        {"blanks and tabs", "  4 9\t12  \t 3\n", {4, 9, 12, 3}, {1, 1, 1, 1}},
        {"comments and blank lines",
         "# loaded nodes of the pin\n\n4   # first\n#9\n  \n12#no blank before\n", {4, 12}, {3, 6}},
        {"CR LF line ends", "4\r\n\r\n9, 12\r\n", {4, 9, 12}, {1, 3, 3}},
        {"lone CR line ends", "4\r\r9\r", {4, 9}, {1, 3}},
        {"repeats kept, leading zeros read", "7\n007\n", {7, 7}, {1, 2}},
        {"the largest id", "2147483647\n", {2147483647}, {1}},
        {"a UTF-8 byte-order mark", "\xEF\xBB\xBF" "5\n6\n", {5, 6}, {1, 2}},
        {"a plus sign", "+5\n", {5}, {1}},
        {"the section as written", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 3 5 7\n)\n", {3, 5, 7}, {5, 5, 5}},
        {"a section over lines", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 12\n 1 2 3 4 5 6 7 8 9 10\n\n 11 12\n)\n",
         {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, {5, 5, 5, 5, 5, 5, 5, 5, 5, 5, 7, 7}},
        {"the section with CR LF and indent", "RETAINED_NODES\r\n(\r\n    VERSION: 1\r\n    LEN: 2\r\n    7 3\r\n)\r\n",
         {7, 3}, {5, 5}},
        {"an empty section", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 0\n)\n", {}, {}},
        {"a section under another keyword", "KEEP\n(\nVERSION: 1\nLEN: 1\n 8\n)\n", {8}, {5}},
    };
    for (const Case& c : cases) {
        // Names the case in each failure of this pass, since the checks below are shared by the
        // whole table.
        SCOPED_TRACE(c.what);
        const RetainedNodesFile file = ReadText(c.text);
        EXPECT_EQ(Values(file.ids), c.ids);
        EXPECT_EQ(Values(file.lines), c.lines);
        EXPECT_EQ(std::string(file.fileName.CStr()), "pin_nodes.txt");
    }
}

TEST(RetainedNodesFile, ReadsEverySectionTheWriterWrites)
{
    // The lengths take in an empty list, a single id, ten and eleven ids on either side of the ten
    // values a line that the table above uses, and a longer list that ends in a partly filled row.
    for (const int n : {0, 1, 10, 11, 37}) {
        SCOPED_TRACE(n);
        KTools::List<int> ids;
        // The ids differ from one another and rise by 3 (1000, 1003, 1006), so a value lost,
        // doubled or moved shows in the comparison.
        for (int i = 0; i < n; ++i) ids.Append(1000 + 3 * i);
        std::ostringstream out;
        IntList::Write(ids, "RETAINED_NODES", out);
        // Only the ids are compared, as the lines depend on how the writer breaks its rows.
        EXPECT_EQ(Values(ReadText(out.str()).ids), Values(ids));
    }
}

TEST(RetainedNodesFile, RefusesABadLineNamingTheFileTheLineAndWhy)
{
    struct Case {
        const char* what;
        std::string text;
        // The whole reason is compared, so a change of wording in the reader has to be made here
        // too. The file's name is not part of it: that is the error's Message().
        std::string reason;
    };
    // The NUL case passes its length, 6, because a std::string made from a bare literal would stop
    // at the NUL; the literal is split there so that "\0" and "6" are not read as one octal
    // escape. Long tokens are cut after 24 characters: the alphabet stops at x, the thirty digits
    // at the second 4, while 2147483648 is shown whole. A number too large is told apart from a
    // word, and in a section it is reported as in a list.
    const Case cases[] = {
        {"a word", "4\n9\npin\n", "line 3: \"pin\" is not a node id (a whole number)"},
        {"digits and letters", "4, 12a\n", "line 1: \"12a\" is not a node id (a whole number)"},
        {"a decimal", "4\r\n1.5\r\n", "line 2: \"1.5\" is not a node id (a whole number)"},
        {"an exponent", "\n\n1e3\n", "line 3: \"1e3\" is not a node id (a whole number)"},
        {"a lone minus", "4 - 5\n", "line 1: \"-\" is not a node id (a whole number)"},
        {"a lone plus", "4\n+\n", "line 2: \"+\" is not a node id (a whole number)"},
        {"a semicolon list", "4;5\n", "line 1: \"4;5\" is not a node id (a whole number)"},
        {"a control byte, shown escaped", "4\n5\x01\n", "line 2: \"5\\x01\" is not a node id (a whole number)"},
        {"a NUL byte", std::string("4\n5\0" "6\n", 6), "line 2: \"5\\x006\" is not a node id (a whole number)"},
        {"a long word, cut in the message", "4\nabcdefghijklmnopqrstuvwxyz\n",
         "line 2: \"abcdefghijklmnopqrstuvwx...\" is not a node id (a whole number)"},
        {"a negative id", "4\r-5\r", "line 2: -5 is not a node id (node ids are 1 or more)"},
        {"zero", "4, 0\n", "line 1: 0 is not a node id (node ids are 1 or more)"},
        {"one past the largest id", "2147483648\n", "line 1: 2147483648 is too large for a node id (the largest is 2147483647)"},
        {"thirty digits", "# big\n123456789012345678901234567890\n",
         "line 2: 123456789012345678901234... is too large for a node id (the largest is 2147483647)"},
        {"a comment after the bad token still names its line", "1\n2\n3\nx # note\n",
         "line 4: \"x\" is not a node id (a whole number)"},
        {"an empty file", "", "the file names no node"},
        {"only comments and blanks", "# none yet\n\n  \r\n", "the file names no node"},
        {"a section with a version not known", "RETAINED_NODES\n(\nVERSION: 2\nLEN: 1\n 5\n)\n",
         "line 3: section version not known to this reader"},
        {"a section without its LEN: line", "RETAINED_NODES\n(\nVERSION: 1\n 5\n)\n",
         "line 4: unexpected or missing text in the section"},
        {"a section with too few values", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 3\n 5 6\n)\n",
         "line 5: too few values on the line"},
        {"a section cut short", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 5 6\n",
         "line 5: unexpected or missing text in the section"},
        {"a section with a word for a value", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 5 x\n)\n",
         "line 5: unexpected or missing text in the section"},
        {"a section with a negative value on its second value line",
         "RETAINED_NODES\n(\nVERSION: 1\nLEN: 11\n 1 2 3 4 5 6 7 8 9 10\n -11\n)\n",
         "line 6: -11 is not a node id (node ids are 1 or more)"},
        {"a section with a zero", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 0 6\n)\n",
         "line 5: 0 is not a node id (node ids are 1 or more)"},
        {"a section with a number beyond an int", "RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n 5 3000000000\n)\n",
         "line 5: 3000000000 is too large for a node id (the largest is 2147483647)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        try {
            ReadText(c.text);
            // Reached only when Read accepted the text; without it a bad line that is read would
            // pass the test unnoticed.
            ADD_FAILURE() << "read";
        } catch (const KCore::FileReadError& e) {
            // An exception of another type is not caught by this handler and fails the test, so
            // the type is checked as well as its contents.
            EXPECT_EQ(e.Code(), KCore::FileReadError::kCode);
            EXPECT_EQ(std::string(e.Message().CStr()), "pin_nodes.txt");
            EXPECT_EQ(std::string(e.reason.CStr()), c.reason);
        }
    }
}

TEST(RetainedNodesFile, ANodeTheModelLacksIsNamedWithItsLine)
{
    const RetainedNodesFile list = ReadText("# pin\n4\n9, 12\n");
    const KCore::FileReadError second = list.NodeNotInModel(1);
    EXPECT_EQ(std::string(second.Message().CStr()), "pin_nodes.txt");
    EXPECT_EQ(std::string(second.reason.CStr()), "line 3: node 9 is not a node of the model");
    EXPECT_EQ(std::string(list.NodeNotInModel(2).reason.CStr()), "line 3: node 12 is not a node of the model");

    const RetainedNodesFile section = ReadText("RETAINED_NODES\n(\nVERSION: 1\nLEN: 2\n\n 5 6\n)\n");
    EXPECT_EQ(std::string(section.NodeNotInModel(1).reason.CStr()), "line 6: node 6 is not a node of the model");
}

// One id a line: the list form of what was read.
std::string ListText(const KTools::List<int>& ids)
{
    std::string text;
    // Each id gets its own line end, the last included. An empty list gives an empty text, which
    // Read refuses.
    for (const int id : ids) text += std::to_string(id) + "\n";
    return text;
}

TEST(RetainedNodesFile, MutatedFilesReadWholeOrFailNamingTheFile)
{
    // Both outcomes are allowed for a single input, so these totals over the three fixtures are
    // what shows that each of them occurred.
    int read = 0;
    int refused = 0;
    for (const char* fixture : {"retained_nodes/pin_nodes_lines.txt", "retained_nodes/pin_nodes_commas.txt",
                                "retained_nodes/section.txt"}) {
        const std::string text = KelTest::ReadFile(KelTest::TestData(fixture));
        std::vector<KelTest::Mutation> inputs = KelTest::Mutations(text, 300, 236);
        // The cuts join the mutations in one list so that both go through the same checks; they
        // are moved because the list Cuts returns is not needed afterwards.
        for (KelTest::Mutation& cut : KelTest::Cuts(text)) inputs.push_back(std::move(cut));
        for (const KelTest::Mutation& m : inputs) {
            // The fixture and the mutation's own description together tell which input failed.
            SCOPED_TRACE(std::string(fixture) + ": " + m.what);
            try {
                const RetainedNodesFile file = ReadText(m.text);
                ++read;
                // Every id read is a node id with its line, and the list form of them reads back
                // the same.
                for (const int id : file.ids) EXPECT_GT(id, 0);
                // The two lists are paired by index, so a differing count would give ids the wrong
                // lines.
                EXPECT_EQ(file.lines.Count(), file.ids.Count());
                // An empty section is read and retains none, but its list form would be an empty
                // text and be refused, so only lists with ids are read back. Lines are not
                // compared, as the list form puts each id on a line of its own.
                if (file.ids.Count() > 0) {
                    EXPECT_EQ(Values(ReadText(ListText(file.ids)).ids), Values(file.ids));
                }
            } catch (const KCore::FileReadError& e) {
                ++refused;
                EXPECT_EQ(std::string(e.Message().CStr()), "pin_nodes.txt");
                // The wording cannot be foretold for a mutated text, so only the presence of a
                // reason is checked.
                EXPECT_FALSE(e.reason.IsEmpty());
            }
        }
    }
    // Had every input been refused, or every one read, the checks of the other branch would never
    // have run.
    EXPECT_GT(read, 0);
    EXPECT_GT(refused, 0);
}

}  // namespace
