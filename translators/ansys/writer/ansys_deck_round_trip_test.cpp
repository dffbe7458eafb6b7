// Round trips of whole decks: a deck read, written as a model deck, read again and written again
// keeps its nodes, elements, components and loads, and the second deck is the first byte for
// byte. What a deck holds is counted by a small scanner of its own cards (the node and element
// blocks by their format lines, the items of every CMBLOCK, the D, F, BF and SFE lines per load
// step), not by the reader: the deck as written by the other tool is the truth.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "ktools/fem/id_set.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "translators/ansys/reader/ansys_model_reader.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"

namespace {

using KTools::FemModel;
using KTools::String;

std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    const size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The comma fields of a command line, blanks trimmed; a "!" comment ends the line.
std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    const std::string body = line.substr(0, line.find('!'));
    std::stringstream in(body);
    for (std::string field; std::getline(in, field, ',');) fields.push_back(Trim(field));
    return fields;
}

bool IsInteger(const std::string& text)
{
    if (text.empty()) return false;
    size_t i = text[0] == '-' || text[0] == '+' ? 1 : 0;
    if (i == text.size()) return false;
    for (; i < text.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i]))) return false;
    return true;
}

// Widths of a block's format line: "(3i8,6e20.13)" gives 8 and 20, "(19i10)" 10 and 0.
void FormatWidths(const std::string& format, int& intWidth, int& realWidth)
{
    intWidth = 0;
    realWidth = 0;
    const std::string lower = [&] {
        std::string s = format;
        for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return s;
    }();
    const size_t i = lower.find('i');
    if (i != std::string::npos) intWidth = std::atoi(lower.c_str() + i + 1);
    for (const char letter : {'e', 'g', 'f'}) {
        const size_t e = lower.find(letter, i == std::string::npos ? 0 : i);
        if (e != std::string::npos) {
            realWidth = std::atoi(lower.c_str() + e + 1);
            break;
        }
    }
}

std::string FixedField(const std::string& line, size_t index, int width)
{
    const size_t start = index * static_cast<size_t>(width);
    if (start >= line.size()) return std::string();
    return Trim(line.substr(start, static_cast<size_t>(width)));
}

// One load entry: load step, command, node or element, label (with the face for SFE), value.
using Load = std::tuple<int, std::string, long, std::string>;

struct DeckContent {
    std::map<long, std::vector<double>> nodes;
    std::map<long, int> elemTypes;                 ///< element id -> ANSYS type (through the ET lines)
    std::map<long, std::vector<long>> elemNodes;   ///< element id -> its node ids, sorted, each once
    std::map<std::string, std::set<long>> components;  ///< "NODE:" or "ELEM:" + upper-cased name -> members
    std::map<Load, double> loads;
    int formatErrors = 0;
};

// The deck's cards. `written` decks number their load steps by "_LSNUM= i"; other decks end a
// load step with LSWRITE or SOLVE.
DeckContent Scan(const std::string& text, bool written)
{
    DeckContent deck;
    std::vector<std::string> lines;
    {
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
    }
    std::map<long, int> etTypes;
    std::map<long, std::pair<long, std::vector<long>>> rawElems;  // id -> (type number, nodes)
    int step = written ? 0 : 1;
    for (size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        const std::vector<std::string> f = Fields(line);
        if (f.empty()) continue;
        const std::string word = Upper(f[0]);
        if (word == "ET" && f.size() >= 3 && IsInteger(f[1]) && IsInteger(f[2])) {
            etTypes[std::atol(f[1].c_str())] = std::atoi(f[2].c_str());
        } else if (word == "NBLOCK" && i + 1 < lines.size()) {
            int iw = 0, rw = 0;
            FormatWidths(lines[++i], iw, rw);
            const int intCount = std::atoi(Trim(lines[i]).c_str() + 1);
            for (++i; i < lines.size(); ++i) {
                const std::string& record = lines[i];
                if (Upper(Trim(record)).rfind("N,", 0) == 0 || Trim(record) == "-1") break;
                const std::string idText = FixedField(record, 0, iw);
                if (!IsInteger(idText)) {
                    ++deck.formatErrors;
                    continue;
                }
                std::vector<double> xyz(3, 0.0);
                for (int k = 0; k < 3; ++k) {
                    const size_t start = static_cast<size_t>(intCount * iw + k * rw);
                    if (start < record.size()) xyz[k] = std::strtod(Trim(record.substr(start, rw)).c_str(), nullptr);
                }
                deck.nodes[std::atol(idText.c_str())] = xyz;
            }
        } else if (word == "EBLOCK" && i + 1 < lines.size()) {
            int w = 0, unused = 0;
            FormatWidths(lines[++i], w, unused);
            for (++i; i < lines.size(); ++i) {
                const std::string& record = lines[i];
                if (Trim(record) == "-1") break;
                if (FixedField(record, 10, w).empty()) {
                    ++deck.formatErrors;
                    continue;
                }
                const long type = std::atol(FixedField(record, 1, w).c_str());
                const long count = std::atol(FixedField(record, 8, w).c_str());
                const long id = std::atol(FixedField(record, 10, w).c_str());
                std::vector<long> nodes;
                long taken = 0;
                for (size_t k = 11; taken < count && k < 19; ++k, ++taken) {
                    const std::string field = FixedField(record, k, w);
                    if (!field.empty() && std::atol(field.c_str()) > 0) nodes.push_back(std::atol(field.c_str()));
                }
                while (taken < count && i + 1 < lines.size()) {
                    const std::string& more = lines[++i];
                    for (size_t k = 0; taken < count && k < 19; ++k, ++taken) {
                        const std::string field = FixedField(more, k, w);
                        if (!field.empty() && std::atol(field.c_str()) > 0) nodes.push_back(std::atol(field.c_str()));
                    }
                }
                std::sort(nodes.begin(), nodes.end());
                nodes.erase(std::unique(nodes.begin(), nodes.end()), nodes.end());
                rawElems[id] = {type, nodes};
            }
        } else if (word == "CMBLOCK" && f.size() >= 4 && i + 1 < lines.size()) {
            const std::string kind = Upper(f[2]).rfind("ELEM", 0) == 0 ? "ELEM:" : "NODE:";
            std::set<long>& members = deck.components[kind + Upper(f[1])];
            const long count = std::atol(f[3].c_str());
            int w = 0, unused = 0;
            FormatWidths(lines[++i], w, unused);
            std::vector<long> values;
            while (static_cast<long>(values.size()) < count && i + 1 < lines.size()) {
                const std::string& record = lines[++i];
                for (size_t k = 0; k * static_cast<size_t>(w) < record.size(); ++k) {
                    const std::string field = FixedField(record, k, w);
                    if (!field.empty()) values.push_back(std::atol(field.c_str()));
                }
            }
            long previous = 0;
            for (const long v : values) {
                if (v >= 0) {
                    members.insert(v);
                    previous = v;
                } else {
                    for (long id = previous + 1; id <= -v; ++id) members.insert(id);
                    previous = -v;
                }
            }
        } else if (word == "_LSNUM=" || Upper(Trim(line)).rfind("_LSNUM=", 0) == 0) {
            step = std::atoi(Trim(line).c_str() + 7);
        } else if (!written && (word == "LSWRITE" || word == "SOLVE")) {
            ++step;
        } else if ((word == "D" || word == "F" || word == "BF") && f.size() >= 4 && IsInteger(f[1])) {
            const long node = std::atol(f[1].c_str());
            const std::string label = Upper(f[2]);
            const double value = std::strtod(f[3].c_str(), nullptr);
            // ALL of a D line stands for the three translations.
            if (word == "D" && label == "ALL") {
                for (const char* each : {"UX", "UY", "UZ"}) deck.loads[Load{step, word, node, each}] = value;
            } else {
                deck.loads[Load{step, word, node, label}] = value;
            }
        } else if (word == "SFE" && f.size() >= 6 && IsInteger(f[1])) {
            deck.loads[Load{step, word, std::atol(f[1].c_str()), f[2] + ":" + Upper(f[3])}] = std::strtod(f[5].c_str(), nullptr);
        }
    }
    for (const auto& [id, element] : rawElems) {
        const auto et = etTypes.find(element.first);
        deck.elemTypes[id] = et == etTypes.end() ? 0 : et->second;
        deck.elemNodes[id] = element.second;
    }
    return deck;
}

bool SameValue(double a, double b) { return std::abs(a - b) <= 1e-9 * std::max(1.0, std::max(std::abs(a), std::abs(b))); }

// Element types the model keeps only as the mesh of a volume: MESH200 and SURF52 records are
// read past (no analysis element), so they are not in the written deck.
bool KeptType(int ansysType) { return ansysType != 200 && ansysType != 52; }

// The solid types: a collapsed brick may be written in the form of the shape it collapses to
// (a 186 brick as a 187 tetrahedron), so only the class is compared.
bool SolidType(int ansysType) { return ansysType == 185 || ansysType == 186 || ansysType == 187 || ansysType == 45 || ansysType == 92 || ansysType == 95; }

void ExpectDeckKept(const DeckContent& original, const DeckContent& written)
{
    EXPECT_EQ(original.formatErrors, 0);
    EXPECT_EQ(written.formatErrors, 0);
    ASSERT_EQ(original.nodes.size(), written.nodes.size());
    for (const auto& [id, xyz] : original.nodes) {
        const auto it = written.nodes.find(id);
        ASSERT_NE(it, written.nodes.end()) << "node " << id;
        for (int k = 0; k < 3; ++k) EXPECT_TRUE(SameValue(xyz[k], it->second[k])) << "node " << id << " coordinate " << k;
    }
    size_t kept = 0;
    for (const auto& [id, type] : original.elemTypes) {
        if (!KeptType(type)) continue;
        ++kept;
        const auto it = written.elemTypes.find(id);
        ASSERT_NE(it, written.elemTypes.end()) << "element " << id << " of type " << type;
        if (SolidType(type)) EXPECT_TRUE(SolidType(it->second)) << "element " << id;
        else EXPECT_EQ(it->second, type) << "element " << id;
        EXPECT_EQ(written.elemNodes.at(id), original.elemNodes.at(id)) << "element " << id;
    }
    EXPECT_EQ(written.elemTypes.size(), kept);
    for (const auto& [name, members] : original.components) {
        const auto it = written.components.find(name);
        ASSERT_NE(it, written.components.end()) << "component " << name;
        EXPECT_EQ(it->second, members) << "component " << name;
    }
    EXPECT_EQ(written.loads.size(), original.loads.size());
    for (const auto& [load, value] : original.loads) {
        const auto it = written.loads.find(load);
        ASSERT_NE(it, written.loads.end()) << "load step " << std::get<0>(load) << ": " << std::get<1>(load) << ","
                                           << std::get<2>(load) << "," << std::get<3>(load);
        EXPECT_TRUE(SameValue(value, it->second)) << std::get<1>(load) << "," << std::get<2>(load) << "," << std::get<3>(load);
    }
}

std::string WriteDeck(FemModel& model)
{
    std::ostringstream out;
    AnsysOutOptions options;
    EXPECT_TRUE(WriteAnsysModel(out, model, options, kAnsysWriteModel, String()));
    return out.str();
}

// Read, write, read, write: the first deck holds what the original holds, the second is the first.
void RoundTrip(const std::string& path, const std::string& tag)
{
    KelTest::LogCapture quiet;
    FemModel first;
    ASSERT_TRUE(ReadAnsysModel(first, String(path.c_str()), kAnsysReadOrdinary, 0, false));
    const std::string once = WriteDeck(first);
    const std::string copy = KelTest::TempDir("ansys_round_trip_" + tag) + "/once.cdb";
    KelTest::WriteFile(copy, once);
    FemModel second;
    ASSERT_TRUE(ReadAnsysModel(second, String(copy.c_str()), kAnsysReadOrdinary, 0, false));
    const std::string twice = WriteDeck(second);
    EXPECT_EQ(once, twice);
    ExpectDeckKept(Scan(KelTest::ReadFile(path), false), Scan(once, true));
}

// Ids of the element records of a deck whose type number is `typeNumber`, in deck order.
std::vector<long> RecordIdsOfType(const std::string& deck, long typeNumber)
{
    std::vector<long> ids;
    std::istringstream in(deck);
    bool inBlock = false;
    int w = 8, unused = 0;
    for (std::string line; std::getline(in, line);) {
        if (!inBlock) {
            if (Upper(line).rfind("EBLOCK", 0) == 0 && std::getline(in, line)) {
                FormatWidths(line, w, unused);
                inBlock = true;
            }
            continue;
        }
        if (Trim(line) == "-1") break;
        if (std::atol(FixedField(line, 1, w).c_str()) == typeNumber && !FixedField(line, 10, w).empty())
            ids.push_back(std::atol(FixedField(line, 10, w).c_str()));
    }
    return ids;
}

// A deck radiating to a space node: the space node's D,61,TEMP and the other TEMP constraints
// (one alone, a run of them mixed with UX) and the HEAT flows (one alone, one beside an FX)
// come back with their labels, the empty element
// component stays a component, and the SURF152 records keep their order on every round.
TEST(AnsysDeck, RadiationDeckKeepsItsThermalLoadsEmptyComponentAndRecordOrder)
{
    KelTest::LogCapture quiet;
    const std::string path = KelTest::TestData("ansys/thermal_radiation.cdb");
    const std::string dir = KelTest::TempDir("ansys_radiation");
    std::string deck = KelTest::ReadFile(path);
    for (int round = 1; round <= 3; ++round) {
        SCOPED_TRACE(round);
        KelTest::WriteFile(dir + "/in.cdb", deck);
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, String((dir + "/in.cdb").c_str()), kAnsysReadOrdinary, 0, false));
        deck = WriteDeck(model);
        const DeckContent content = Scan(deck, true);
        // The fixture's own lines.
        const std::map<Load, double> expected = {
            {Load{1, "D", 61, "TEMP"}, 0.0},  {Load{1, "D", 1, "TEMP"}, 500.0}, {Load{1, "D", 2, "TEMP"}, 500.0},
            {Load{1, "D", 3, "TEMP"}, 450.0}, {Load{1, "D", 4, "TEMP"}, 425.0}, {Load{1, "D", 5, "TEMP"}, 400.0},
            {Load{1, "D", 5, "UX"}, 0.0},     {Load{1, "F", 6, "HEAT"}, 2.5},   {Load{1, "F", 7, "HEAT"}, 1.5},
            {Load{1, "F", 8, "FX"}, 10.0}};
        EXPECT_EQ(content.loads, expected);
        ASSERT_EQ(content.components.count("ELEM:NO_ELEMS"), 1u);
        EXPECT_TRUE(content.components.at("ELEM:NO_ELEMS").empty());
        EXPECT_EQ(content.components.at("ELEM:RADIATING"), (std::set<long>{25, 26, 27, 28, 29, 30}));
        // Every format line of a component belongs to its CMBLOCK: the empty one's did not reach
        // the kept text.
        size_t cmblocks = 0, formats = 0;
        for (size_t at = deck.find("CMBLOCK"); at != std::string::npos; at = deck.find("CMBLOCK", at + 1)) ++cmblocks;
        for (size_t at = deck.find("(8i10)"); at != std::string::npos; at = deck.find("(8i10)", at + 1)) ++formats;
        EXPECT_EQ(formats, cmblocks);
        long surfaceType = 0;
        std::istringstream lines(deck);
        for (std::string line; std::getline(lines, line);) {
            const std::vector<std::string> f = Fields(line);
            if (f.size() >= 3 && Upper(f[0]) == "ET" && f[2] == "152") surfaceType = std::atol(f[1].c_str());
        }
        ASSERT_NE(surfaceType, 0);
        EXPECT_EQ(RecordIdsOfType(deck, surfaceType), (std::vector<long>{25, 26, 27, 28, 29, 30}));
    }
}

// The numeric SFE records of a deck, (element, face) to their values: those of the line after
// an "R5.0" record, else those after the KVAL field; a later record on a face replaces it.
std::map<std::pair<long, long>, std::vector<double>> FacePressures(const std::string& deck)
{
    std::map<std::pair<long, long>, std::vector<double>> faces;
    std::istringstream in(deck);
    for (std::string line; std::getline(in, line);) {
        const std::vector<std::string> f = Fields(line);
        if (f.size() < 6 || Upper(f[0]) != "SFE") continue;
        std::vector<double>& face = faces[{std::atol(f[1].c_str()), std::atol(f[2].c_str())}];
        face.clear();
        if (Upper(f[5]) == "R5.0") {
            std::string values;
            EXPECT_TRUE(static_cast<bool>(std::getline(in, values))) << line;
            std::istringstream numbers(values);
            for (double v = 0.0; numbers >> v;) face.push_back(v);
        } else {
            for (size_t i = 5; i < f.size(); ++i) face.push_back(std::strtod(f[i].c_str(), nullptr));
        }
    }
    return faces;
}

// Pressures that vary over their faces come back on the faces the deck loads, each with its own
// corner values in the deck's corner order: neither the faces whose nodes all lie among the
// loaded ones nor the mean of two faces' values at a shared node. The plate is one element
// thick, so both sides of its first brick hold every node of that brick and of the face the
// second brick shares with it.
TEST(AnsysDeck, FaceVaryingPressuresComeBackOnTheirOwnFacesWithTheirOwnValues)
{
    using Faces = std::map<std::pair<long, long>, std::vector<double>>;
    struct Case {
        const char* name;
        const char* lines;  // the SFE lines of the load step
        Faces expected;
    };
    const Case cases[] = {
        {"both sides of one brick (the fixture)", nullptr,
         Faces{{{1, 1}, {1.0, 2.0, 3.0, 4.0}}, {{1, 6}, {5.0, 6.0, 7.0, 8.0}}}},
        {"a jump across the shared edge", "SFE,1,1,PRES,0,1.0,2.0,3.0,4.0\nSFE,2,1,PRES,0,20.0,30.0,40.0,50.0\n",
         Faces{{{1, 1}, {1.0, 2.0, 3.0, 4.0}}, {{2, 1}, {20.0, 30.0, 40.0, 50.0}}}},
        {"a pressure turning sign over its face", "SFE,1,1,PRES,0,1.5,-1.5,1.5,-1.5\nSFE,2,6,PRES,0,-2.0,3.0,-4.0,5.0\n",
         Faces{{{1, 1}, {1.5, -1.5, 1.5, -1.5}}, {{2, 6}, {-2.0, 3.0, -4.0, 5.0}}}},
        {"the last record on a face holds",
         "SFE,1,1,PRES,0,1.0,2.0,3.0,4.0\nSFE,2,1,PRES,0,9.0,8.0,7.0,6.0\nSFE,1,1,PRES,0,4.0,3.0,2.0,1.0\n",
         Faces{{{1, 1}, {4.0, 3.0, 2.0, 1.0}}, {{2, 1}, {9.0, 8.0, 7.0, 6.0}}}},
    };
    const std::string fixture = KelTest::ReadFile(KelTest::TestData("ansys/pressure_faces_plate.cdb"));
    const size_t from = fixture.find("/SOLU\n");
    const size_t to = fixture.find("SOLVE");
    ASSERT_NE(from, std::string::npos);
    ASSERT_NE(to, std::string::npos);
    const std::string dir = KelTest::TempDir("ansys_face_pressures");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string deck =
            c.lines == nullptr ? fixture : fixture.substr(0, from + 6) + c.lines + fixture.substr(to);
        EXPECT_EQ(FacePressures(deck), c.expected);
        KelTest::WriteFile(dir + "/in.cdb", deck);
        KelTest::LogCapture log;
        FemModel model;
        ASSERT_TRUE(ReadAnsysModel(model, String((dir + "/in.cdb").c_str()), kAnsysReadOrdinary, 0, false));
        const std::string once = WriteDeck(model);
        EXPECT_EQ(FacePressures(once), c.expected) << once;
        size_t records = 0;
        for (size_t at = once.find("\nSFE,"); at != std::string::npos; at = once.find("\nSFE,", at + 1)) ++records;
        EXPECT_EQ(records, c.expected.size()) << once;
        KelTest::WriteFile(dir + "/once.cdb", once);
        FemModel again;
        ASSERT_TRUE(ReadAnsysModel(again, String((dir + "/once.cdb").c_str()), kAnsysReadOrdinary, 0, false));
        EXPECT_EQ(WriteDeck(again), once);
        EXPECT_EQ(log.Count("written on every face of its node set"), 0);
    }
}

class FixtureRoundTrip : public ::testing::TestWithParam<const char*> {};

TEST_P(FixtureRoundTrip, KeepsTheDeckAndIsAFixedPoint)
{
    RoundTrip(KelTest::TestData(std::string("ansys/") + GetParam()), GetParam());
}

INSTANTIATE_TEST_SUITE_P(AnsysDeck, FixtureRoundTrip,
                         ::testing::Values("box_hex8.cdb", "box_hex20.cdb", "box_tet10.cdb", "box_collapsed8.cdb",
                                           "box_collapsed20.cdb", "loads_three_steps.cdb", "temp_two_hex8.cdb",
                                           "materials.cdb", "thermal_radiation.cdb", "pressure_faces_plate.cdb"));

// The folder of the decks of other tools: KEL_REALDATA_DIR of the environment, else the build's
// (beside the source tree), else the machine's shared folder; empty when none is there.
std::string RealDataDir()
{
    std::vector<std::string> candidates;
    if (const char* root = std::getenv("KEL_REALDATA_DIR")) candidates.push_back(std::string(root) + "/ansys");
    candidates.push_back(std::string(KEL_REALDATA_DIR) + "/ansys");
    candidates.push_back("/work/shared/realdata/ansys");
    for (const std::string& dir : candidates)
        if (std::filesystem::is_directory(dir)) return dir;
    return std::string();
}

// The decks of other tools under ../shared/realdata/ansys (skipped when the folder is absent).
TEST(AnsysDeck, RealDecksRoundTrip)
{
    const std::string dir = RealDataDir();
    if (dir.empty()) GTEST_SKIP() << "no real decks here";
    int decks = 0;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        if (entry.path().extension() != ".cdb") continue;
        SCOPED_TRACE(entry.path().filename().string());
        RoundTrip(entry.path().string(), entry.path().stem().string());
        ++decks;
    }
    EXPECT_GT(decks, 0);
}

}  // namespace
