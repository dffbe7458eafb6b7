// The temperature of every node in every load step, as a deck gives it, through a read and a
// write. In ANSYS the loads stand from load step to load step until deleted; a uniform
// temperature (TUNIF, BFUNIF) is only the default of the nodes no BF or BFE names, so a later
// one leaves the BF values of earlier steps standing; BFDELE and BFEDELE take the node and
// element temperatures off. Each deck's fields below are worked out by hand from those rules,
// and a small scanner of this test (not the reader) reads the decks. The mesh is two 8-node
// bricks side by side (testdata/ansys/temp_two_hex8.cdb): element 1 has the nodes 1 2 4 5 7 8
// 10 11, element 2 the nodes 2 3 5 6 8 9 11 12.
#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ktools/fem/bound_cond.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/deck_text.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::String;
using KelTest::DeckText::SplitCommas;
using KelTest::DeckText::Upper;

using Field = std::map<int, double>;  // node -> temperature

constexpr int kNodeCount = 12;
const std::map<int, std::vector<int>> kElementNodes = {{1, {1, 2, 4, 5, 7, 8, 10, 11}},
                                                        {2, {2, 3, 5, 6, 8, 9, 11, 12}}};

// Load step by load step, the temperature the deck gives each node: what stands at each LSWRITE
// or SOLVE, or, in a deck of numbered load steps (_LSNUM), at the next number and the deck's
// end. BF on a node or ALL, BFE with one value on an element, BFUNIF and TUNIF as the default of
// the nodes neither names, BFDELE and BFEDELE on ALL.
std::vector<Field> StepFields(const std::string& deck)
{
    std::vector<Field> steps;
    bool uniform = false;
    double uniformValue = 0.0;
    Field named;
    std::map<int, double> byElement;
    bool numbered = false;  // a numbered load step is open
    const auto close = [&]() {
        Field field;
        for (int id = 1; id <= kNodeCount && uniform; ++id) field[id] = uniformValue;
        for (const auto& [elem, t] : byElement)
            for (const int id : kElementNodes.at(elem)) field[id] = t;
        for (const auto& [id, t] : named) field[id] = t;
        steps.push_back(field);
        numbered = false;
    };
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = SplitCommas(Upper(line));
        if (f.empty()) continue;
        const std::string& word = f[0];
        if (word == "LSWRITE" || word == "SOLVE") {
            close();
        } else if (word.rfind("_LSNUM", 0) == 0) {
            if (numbered) close();
            numbered = true;
        } else if (word == "TUNIF" && f.size() >= 2) {
            uniform = true;
            uniformValue = std::stod(f[1]);
        } else if (word == "BFUNIF" && f.size() >= 3 && f[1] == "TEMP") {
            uniform = true;
            uniformValue = std::stod(f[2]);
        } else if (word == "BF" && f.size() >= 4 && f[2] == "TEMP") {
            if (f[1] == "ALL")
                for (int id = 1; id <= kNodeCount; ++id) named[id] = std::stod(f[3]);
            else
                named[std::stoi(f[1])] = std::stod(f[3]);
        } else if (word == "BFE" && f.size() == 5 && f[2] == "TEMP" && f[3].empty()) {
            byElement[std::stoi(f[1])] = std::stod(f[4]);
        } else if (word == "BFDELE" && f.size() >= 3 && f[1] == "ALL" && (f[2] == "TEMP" || f[2] == "ALL")) {
            named.clear();
        } else if (word == "BFEDELE" && f.size() >= 3 && f[1] == "ALL" && (f[2] == "TEMP" || f[2] == "ALL")) {
            byElement.clear();
        }
    }
    if (numbered) close();
    return steps;
}

// Every node at `value` but those of `given`.
Field All(double value, const Field& given = {})
{
    Field field;
    for (int id = 1; id <= kNodeCount; ++id) field[id] = value;
    for (const auto& [id, t] : given) field[id] = t;
    return field;
}

// kAnsysWriteAnalysis: the deck a save writes, with what was given before the solution part;
// kAnsysWriteModel: the model and its load steps alone.
std::string Write(FemModel& model, int mode)
{
    std::ostringstream out;
    AnsysOutOptions options;
    EXPECT_TRUE(WriteAnsysModel(out, model, options, mode, String("steps.cdb")));
    return out.str();
}

FemModel Read(const std::string& path)
{
    FemModel model;
    EXPECT_TRUE(ReadAnsysModel(model, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    return model;
}

TEST(AnsysStepTemperatures, EveryNodeKeepsItsTemperatureInEveryStepThroughAReadAndAWrite)
{
    struct Case {
        const char* what;
        const char* loads;  // after the mesh
        std::vector<Field> steps;
    };
    const Field given{{1, 100.0}, {2, 110.0}};
    const std::vector<Case> cases = {
        {"a later uniform temperature is the default of the nodes no BF names",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nBF,2,TEMP,110\nLSWRITE\nTUNIF,50\nLSWRITE\n",
         {All(20.0, given), All(50.0, given)}},
        {"the same by BFUNIF, the first uniform temperature given before the solution part",
         "TUNIF,20\n/SOLU\nBF,1,TEMP,100\nBF,2,TEMP,110\nLSWRITE\nBFUNIF,TEMP,50\nLSWRITE\n",
         {All(20.0, given), All(50.0, given)}},
        {"a deletion between takes the node temperatures off",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nBF,2,TEMP,110\nLSWRITE\nBFDELE,ALL,TEMP\nTUNIF,50\nLSWRITE\n",
         {All(20.0, given), All(50.0)}},
        {"as a deck this writer wrote before gave the deletion",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\nbfdele,all,all\nbfedele,all,all\nBFUNIF, TEMP, 50\nLSWRITE\n",
         {All(20.0, {{1, 100.0}}), All(50.0)}},
        {"element temperatures on every element stand under a later BFUNIF",
         "/SOLU\nTUNIF,20\nBFE,1,TEMP,,90\nBFE,2,TEMP,,90\nLSWRITE\nBFUNIF,TEMP,50\nLSWRITE\n",
         {All(90.0), All(90.0)}},
        {"a value on every node stands under a later uniform temperature",
         "/SOLU\nBF,ALL,TEMP,30\nLSWRITE\nTUNIF,50\nLSWRITE\n", {All(30.0), All(30.0)}},
        {"a later step's own BF adds to those standing, at the standing default",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\nBF,3,TEMP,70\nLSWRITE\n",
         {All(20.0, {{1, 100.0}}), All(20.0, {{1, 100.0}, {3, 70.0}})}},
        {"three steps: the first's BF under the second's default and the third's BF",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\nTUNIF,50\nLSWRITE\nBF,2,TEMP,70\nLSWRITE\n",
         {All(20.0, {{1, 100.0}}), All(50.0, {{1, 100.0}}), All(50.0, {{1, 100.0}, {2, 70.0}})}},
        {"a BF given again in a later step replaces the standing value there",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nBF,2,TEMP,110\nLSWRITE\nBF,1,TEMP,60\nTUNIF,50\nLSWRITE\n",
         {All(20.0, given), All(50.0, {{1, 60.0}, {2, 110.0}})}},
        {"a value on every node in a later step replaces those standing",
         "/SOLU\nTUNIF,20\nBF,1,TEMP,100\nLSWRITE\nBF,ALL,TEMP,40\nLSWRITE\n", {All(20.0, {{1, 100.0}}), All(40.0)}},
    };
    const std::string mesh = KelTest::ReadFile(KelTest::TestData("ansys/temp_two_hex8.cdb"));
    const std::string dir = KelTest::TempDir("ansys_step_temperatures");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string deck = mesh + c.loads + "FINISH\n";
        // The scanner reads the deck given as the hand did.
        EXPECT_EQ(StepFields(deck), c.steps);
        KelTest::LogCapture quiet;
        const std::string path = dir + "/given" + std::to_string(++index) + ".cdb";
        KelTest::WriteFile(path, deck);
        FemModel model = Read(path);
        const std::string saved = Write(model, kAnsysWriteAnalysis);
        EXPECT_EQ(StepFields(saved), c.steps) << saved;
        // The load steps written read back into the same load steps: nothing stated twice.
        const std::string once = Write(model, kAnsysWriteModel);
        const std::string copy = dir + "/once" + std::to_string(index) + ".cdb";
        KelTest::WriteFile(copy, once);
        FemModel again = Read(copy);
        EXPECT_EQ(Write(again, kAnsysWriteModel), once);
    }
}

}  // namespace
