// A temperature field on part of a model, in the three deck formats, through an open and save and
// through a crack insertion on the program's commands. A block of twenty-node bricks (10 x 10 x
// 20 mm, 4 x 2 x 4 cells) is at the format's default temperature 20 (ANSYS TUNIF, NASTRAN TEMPD,
// an ABAQUS initial condition on a set of every node), and the nodes with x <= 5 are given
// 100 + 3 z node by node (ANSYS BF, NASTRAN TEMP, ABAQUS *TEMPERATURE). The deck is opened
// (OpenMeshModel) and saved, then a penny crack of radius 2 goes in at (5, 5, 8.5), across the
// edge of the given part (InsertParamFlaw: the whole block is meshed again), and the cracked model
// is saved. A small parser of this test reads the written decks (not the system's readers): every
// node's temperature, the format's default where the deck names none for it, equals the
// uncracked field at its place within 1e-9 (ABAQUS and NASTRAN: within what their written digits
// allow).
//
// The same decks without the default card leave the other nodes at the format's own rule: 0 in
// ABAQUS and NASTRAN, and in ANSYS the reference temperature (TREF), 0 without one. With a pilot,
// a node 40 mm above the block's top holding a mass and tied to a node of the top (ANSYS MASS21
// and CERIG, NASTRAN CONM2 and RBE2, ABAQUS *MASS and a rigid body's reference node; or an ABAQUS
// coupling's reference node alone), the pilot keeps the temperature the uncracked deck gives it
// (there: the default) whatever the solid beneath it has.
//
// The uncracked field in closed form: in the cells x <= 5 every node holds 100 + 3 z, which the
// bricks interpolate exactly; in the cells 5 <= x <= 7.5 the nodes on x = 5 hold 100 + 3 z and
// those on x = 6.25 and 7.5 hold 20, and the serendipity brick, which holds the terms xi^2 zeta,
// interpolates them as the quadratic in xi = (x - 6.25) / 1.25 through the three levels; the
// cells 7.5 <= x <= 10 hold no node of the given part, and 20 everywhere.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/app/code_wrapper.hpp"
#include "core/app/kel_core.hpp"
#include "core/wrappers/code_wrappers.hpp"
#include "ktools/base/except.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/mat_props.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/log_capture.hpp"
#include "testsupport/mutate.hpp"
#include "testsupport/translators/deck_text.hpp"
#include "testsupport/fem/structured_block.hpp"
#include "tools/verify/program_job.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "translators/abaqus/writer/abaqus_out_options.hpp"
#include "translators/ansys/writer/ansys_model_writer.hpp"
#include "translators/ansys/writer/ansys_out_options.hpp"
#include "translators/nastran/nastran_model_writer.hpp"
#include "translators/nastran/nastran_out_options.hpp"

namespace {

namespace fs = std::filesystem;
using KTools::FemModel;
using KTools::Vec3D;
using KelTest::DeckText::NastranCards;
using KelTest::DeckText::Number;
using KelTest::DeckText::SplitCommas;
using KelTest::DeckText::Trim;
using KelTest::DeckText::Upper;

// kAnsysTable: the ANSYS deck whose given part takes its temperatures from a table of time and
// node (BF,n,TEMP,%T%), the same values at both of its times. kAnsysDeleted: the ANSYS deck of
// two load steps, the first as kAnsys, the second deleting the node temperatures (BFDELE) and
// giving the whole model a new uniform temperature (TUNIF), which every node then has.
// kAnsysRegiven: the same second step giving the other part (x >= 5) kRegiven by BF instead,
// the nodes x < 5 back at the uniform temperature. kAnsysLaterUniform: the same second step with
// no deletion, only TUNIF kSecondUniform: the BF values of the first step stand (a uniform
// temperature is the default of the nodes no BF names), the other nodes go to kSecondUniform.
// kAnsysElements: every element given kElementTemp by BFE in the first step, BFUNIF
// kSecondUniform in the second: every node keeps kElementTemp, the default of none.
enum class Format {
    kAbaqus,
    kAnsys,
    kNastran,
    kAnsysTable,
    kAnsysDeleted,
    kAnsysRegiven,
    kAnsysLaterUniform,
    kAnsysElements
};
const char* FormatName(Format f)
{
    switch (f) {
    case Format::kAbaqus: return "ABAQUS";
    case Format::kAnsys: return "ANSYS";
    case Format::kNastran: return "NASTRAN";
    case Format::kAnsysTable: return "ANSYS_TABLE";
    case Format::kAnsysDeleted: return "ANSYS_DELETED";
    case Format::kAnsysRegiven: return "ANSYS_REGIVEN";
    case Format::kAnsysLaterUniform: return "ANSYS_LATER_UNIFORM";
    case Format::kAnsysElements: return "ANSYS_ELEMENTS";
    }
    return "";
}
bool IsAnsys(Format f) { return f != Format::kAbaqus && f != Format::kNastran; }
bool HasSecondStep(Format f)
{
    return f == Format::kAnsysDeleted || f == Format::kAnsysRegiven || f == Format::kAnsysLaterUniform ||
           f == Format::kAnsysElements;
}

// How the deck gives the nodes outside the given part their temperature: the format's default
// card at kDefault; no card at all (the format's own rule: 0); ANSYS's reference temperature
// TREF kReference alone.
enum class Others { kDefaultCard, kNoCard, kReferenceOnly };

// The pilot of the deck, if any: a mass tied to the top (see the file comment), or an ABAQUS
// coupling's reference node, which the model keeps as a reference node alone.
enum class Pilot { kNone, kMass, kCoupling };

// One deck of the test: its format, how its other nodes get their temperature, and its pilot.
struct Variant {
    Format format = Format::kAbaqus;
    Others others = Others::kDefaultCard;
    Pilot pilot = Pilot::kNone;
};

std::string VariantName(const Variant& v)
{
    std::string name = FormatName(v.format);
    if (v.others == Others::kNoCard) name += "_NO_DEFAULT";
    if (v.others == Others::kReferenceOnly) name += "_TREF_ONLY";
    if (v.pilot == Pilot::kMass) name += "_PILOT";
    if (v.pilot == Pilot::kCoupling) name += "_COUPLING_PILOT";
    return name;
}

// How a failing case names its variant.
void PrintTo(const Variant& v, std::ostream* out) { *out << VariantName(v); }

constexpr double kDefault = 20.0;
// The reference temperature of the ANSYS deck that gives no uniform one.
constexpr double kReference = 15.0;
// The pilot: its node, its place (40 mm above the block's top face z = 20) and its mass element.
constexpr int kPilot = 9000;
constexpr int kPilotMass = 9001;
const Vec3D kPilotPlace(5.0, 5.0, 60.0);
// kAnsysDeleted's second load step's uniform temperature.
constexpr double kSecondUniform = 50.0;
// kAnsysRegiven's second load step's value on x >= 5.
constexpr double kRegiven = 70.0;
// kAnsysElements' element temperature.
constexpr double kElementTemp = 90.0;
constexpr double kTol = 1e-9;
// The ABAQUS writer gives a coordinate and a temperature twelve significant digits: the field at
// the written place differs from the value written at the true one by up to its steepest slope
// (below 200 per mm, see kNastranTol) times half a unit in the twelfth digit of a coordinate up
// to 20, plus half a unit in the twelfth digit of a temperature up to 160.
constexpr double kAbaqusTol = kTol + 200.0 * 0.5e-10 + 0.5e-9;
// The NASTRAN writer gives a GRID* coordinate nine significant digits and a TEMP* value seven
// decimals: the field at the written place differs from the value written at the true one by up
// to its steepest slope (the quadratic's at x = 5: 1.5 (100 + 3 z - 0) / 1.25 < 200 per mm with
// the default 0 at most) times half a unit in the ninth digit of a coordinate up to 20, plus half
// a unit in the seventh decimal.
constexpr double kNastranTol = kTol + 200.0 * 0.5e-8 * 20.0 + 0.5e-7;

// The given part's temperature at a height.
double Given(double z) { return 100.0 + 3.0 * z; }

// The temperature the deck leaves the nodes it names none for at.
double OthersValue(Others others)
{
    return others == Others::kDefaultCard ? kDefault : others == Others::kReferenceOnly ? kReference : 0.0;
}

// The uncracked field at a place (see the file comment), the nodes no BF names at `byDefault`.
double Truth(double x, double z, double byDefault = kDefault)
{
    if (x <= 5.0) return Given(z);
    if (x >= 7.5) return byDefault;
    const double xi = (x - 6.25) / 1.25;
    const double atFive = xi * (xi - 1.0) / 2.0;
    const double atMiddle = 1.0 - xi * xi;
    const double atSevenHalf = xi * (xi + 1.0) / 2.0;
    return Given(z) * atFive + byDefault * (atMiddle + atSevenHalf);
}

// kAnsysRegiven's second load step: kRegiven on x >= 5, in the cells 2.5 <= x <= 5 the quadratic
// in xi = (x - 3.75) / 1.25 through kDefault at x = 2.5 and 3.75 and kRegiven at x = 5, kDefault
// below.
double RegivenTruth(double x)
{
    if (x >= 5.0) return kRegiven;
    if (x <= 2.5) return kDefault;
    const double xi = (x - 3.75) / 1.25;
    return kRegiven * xi * (xi + 1.0) / 2.0 + kDefault * (1.0 - xi * (xi + 1.0) / 2.0);
}

// The uncracked field of load step `step` (from 0) at a place, the nodes the deck names none for
// at `byDefault`.
double StepTruth(Format format, std::size_t step, double x, double z, double byDefault)
{
    if (format == Format::kAnsysElements) return kElementTemp;
    if (step == 0) return Truth(x, z, byDefault);
    if (format == Format::kAnsysLaterUniform) return Truth(x, z, kSecondUniform);
    return format == Format::kAnsysDeleted ? kSecondUniform : RegivenTruth(x);
}

// ----- The independent deck parser -----

struct P3 {
    double x = 0, y = 0, z = 0;
};

// Every node's place and, load step by load step, the temperature the deck gives it (none: absent).
struct DeckField {
    std::map<int, P3> nodes;
    std::vector<std::map<int, double>> steps;
};

bool IsId(const std::string& field) { return !field.empty() && std::isdigit(static_cast<unsigned char>(field[0])); }

// An ABAQUS deck's temperature cards: *NODE, *NSET (with GENERATE), *INITIAL CONDITIONS,
// TYPE=TEMPERATURE and each *STEP's *TEMPERATURE, by node or by set, a later line winning at a
// node.
struct AbaqusTemperatures {
    std::map<int, P3> nodes;
    std::map<int, double> initial;
    std::vector<std::map<int, double>> steps;   // one per *STEP
};

AbaqusTemperatures ReadAbaqusTemperatures(const std::string& text)
{
    AbaqusTemperatures deck;
    std::map<std::string, std::vector<int>> sets;
    std::istringstream in(text);
    std::string line, keyword, setName;
    bool generate = false;
    const auto members = [&](const std::string& field) {
        std::vector<int> ids;
        if (IsId(field)) ids.push_back(std::stoi(field));
        else if (sets.count(Upper(field))) ids = sets[Upper(field)];
        else ADD_FAILURE() << "unknown node set " << field;
        return ids;
    };
    while (std::getline(in, line)) {
        line = Trim(line);
        if (line.empty() || line.rfind("**", 0) == 0) continue;
        if (line[0] == '*') {
            const std::vector<std::string> parts = SplitCommas(Upper(line));
            keyword = parts[0];
            generate = false;
            setName.clear();
            bool temperatureType = false;
            for (const std::string& p : parts) {
                if (p.rfind("NSET=", 0) == 0) setName = Trim(p.substr(5));
                if (p == "GENERATE") generate = true;
                if (p.rfind("TYPE", 0) == 0 && p.find("TEMPERATURE") != std::string::npos) temperatureType = true;
            }
            if (keyword == "*INITIAL CONDITIONS" && !temperatureType) keyword = "*INITIAL OTHER";
            if (keyword == "*NSET") sets[setName];
            if (keyword == "*STEP") deck.steps.emplace_back();
            continue;
        }
        const std::vector<std::string> f = SplitCommas(line);
        if (keyword == "*NODE" && f.size() >= 2) {
            deck.nodes[std::stoi(f[0])] =
                P3{Number(f[1]), f.size() > 2 ? Number(f[2]) : 0.0, f.size() > 3 ? Number(f[3]) : 0.0};
        } else if (keyword == "*NSET") {
            std::vector<int>& set = sets[setName];
            if (generate && f.size() >= 2) {
                const int every = f.size() >= 3 && !f[2].empty() ? std::stoi(f[2]) : 1;
                for (int id = std::stoi(f[0]); id <= std::stoi(f[1]); id += every) set.push_back(id);
            } else {
                for (const std::string& t : f)
                    if (!t.empty())
                        for (const int id : members(t)) set.push_back(id);
            }
        } else if (keyword == "*INITIAL CONDITIONS" && f.size() >= 2) {
            for (const int id : members(f[0])) deck.initial[id] = Number(f[1]);
        } else if (keyword == "*TEMPERATURE" && f.size() >= 2) {
            if (deck.steps.empty()) ADD_FAILURE() << "*TEMPERATURE outside a step";
            else for (const int id : members(f[0])) deck.steps.back()[id] = Number(f[1]);
        }
    }
    return deck;
}

// ABAQUS: the initial temperatures, the steps' temperatures over them, a later step's over an
// earlier one's; a node none names is at 0.
DeckField ParseAbaqus(const std::string& text)
{
    const AbaqusTemperatures cards = ReadAbaqusTemperatures(text);
    DeckField deck;
    deck.nodes = cards.nodes;
    deck.steps.push_back(cards.initial);
    for (const std::map<int, double>& step : cards.steps)
        for (const auto& [id, t] : step) deck.steps.back()[id] = t;
    for (const auto& [id, p] : deck.nodes) deck.steps.back().emplace(id, 0.0);
    return deck;
}

// ANSYS: NBLOCK nodes, BF on a node or on ALL, BFE with one value on an element (every node of
// it, from `elements`: id -> node ids), and the uniform temperature (BFUNIF, TUNIF) of every node
// no BF or BFE names; without one, the reference temperature (TREF), else 0. The loads stand
// until deleted (BFDELE on ALL takes every BF temperature off, BFEDELE on ALL every BFE one); a
// load step is what stands at its LSWRITE or SOLVE, and at the deck's end when loads changed
// after the last of them.
DeckField ParseAnsys(const std::string& text, const std::map<int, std::vector<int>>& elements)
{
    DeckField deck;
    std::istringstream in(text);
    std::string line;
    bool uniform = false;
    double uniformValue = 0.0;
    double reference = 0.0;
    std::map<int, double> named;
    std::map<int, double> byElement;
    bool changed = false;
    // Tables of time and node read by *PREAD: name -> node -> the value at the last time (the
    // solve's), and the node references to them.
    std::map<std::string, std::map<int, double>> tables;
    std::map<std::string, int> rowsOf;
    std::map<int, std::string> referenced;
    const auto standing = [&]() {
        std::map<int, double> temperatures;
        for (const auto& [id, p] : deck.nodes) temperatures[id] = uniform ? uniformValue : reference;
        for (const auto& [elem, t] : byElement) {
            const auto nodes = elements.find(elem);
            if (nodes == elements.end()) ADD_FAILURE() << "BFE on element " << elem << ", which the test does not know";
            else for (const int id : nodes->second) temperatures[id] = t;
        }
        for (const auto& [id, t] : named) temperatures[id] = t;
        // A node the table does not hold has no temperature from it: left without one.
        for (const auto& [id, table] : referenced) {
            const auto found = tables[table].find(id);
            if (found == tables[table].end()) temperatures.erase(id);
            else temperatures[id] = found->second;
        }
        deck.steps.push_back(temperatures);
        changed = false;
    };
    while (std::getline(in, line)) {
        const std::string upper = Upper(Trim(line));
        if (upper.rfind("*DIM,", 0) == 0) {
            const std::vector<std::string> f = SplitCommas(upper);
            if (f.size() >= 4 && f[2] == "TABLE") rowsOf["%" + f[1] + "%"] = std::stoi(f[3]);
            continue;
        }
        if (upper.rfind("*PREAD,", 0) == 0) {
            const std::vector<std::string> f = SplitCommas(upper);
            const std::string name = "%" + f[1] + "%";
            const int column = rowsOf.count(name) ? rowsOf[name] + 1 : 0;
            std::vector<double> values;
            while (std::getline(in, line) && Upper(Trim(line)).rfind("END PREAD", 0) != 0) {
                std::istringstream words(line);
                std::string w;
                while (words >> w) values.push_back(Number(w));
            }
            // Column 0 holds the times; each further column a node id and its values.
            for (size_t c = 1; column > 0 && (c + 1) * static_cast<size_t>(column) <= values.size(); ++c)
                tables[name][static_cast<int>(values[c * column])] = values[(c + 1) * column - 1];
            continue;
        }
        if (upper.rfind("NBLOCK", 0) == 0) {
            // The format line: (3iW,6eV.P) - three integer fields of W, coordinates of V.
            std::getline(in, line);
            int w = 0, v = 0;
            if (std::sscanf(line.c_str(), "(3i%d,%*de%d", &w, &v) != 2 &&
                std::sscanf(line.c_str(), "(3i%d,6e%d", &w, &v) != 2)
                continue;
            while (std::getline(in, line)) {
                if (Trim(line).rfind("-1", 0) == 0 || Upper(Trim(line)).rfind("N,", 0) == 0) break;
                const int id = std::stoi(line.substr(0, static_cast<size_t>(w)));
                P3 p;
                const size_t at = static_cast<size_t>(3 * w);
                if (line.size() > at) p.x = Number(line.substr(at, static_cast<size_t>(v)));
                if (line.size() > at + static_cast<size_t>(v)) p.y = Number(line.substr(at + v, static_cast<size_t>(v)));
                if (line.size() > at + 2 * static_cast<size_t>(v))
                    p.z = Number(line.substr(at + 2 * v, static_cast<size_t>(v)));
                deck.nodes[id] = p;
            }
            continue;
        }
        const std::vector<std::string> f = SplitCommas(upper);
        if (f.empty()) continue;
        if (f.size() >= 2 && f[0] == "TREF") {
            reference = Number(f[1]);
            continue;
        }
        if (f[0] == "LSWRITE" || f[0] == "SOLVE") {
            standing();
            continue;
        }
        const bool before = changed;
        changed = true;
        if (f.size() >= 4 && f[0] == "BF" && f[2] == "TEMP" && f[3].rfind('%', 0) == 0 && f[1] != "ALL") {
            referenced[std::stoi(f[1])] = f[3];
        } else if (f.size() >= 4 && f[0] == "BF" && f[2] == "TEMP") {
            if (f[1] == "ALL")
                for (const auto& [id, p] : deck.nodes) named[id] = Number(f[3]);
            else
                named[std::stoi(f[1])] = Number(f[3]);
        } else if (f.size() >= 5 && f[0] == "BFE" && f[2] == "TEMP" && (f[3].empty() || f[3] == "1") &&
                   (f.size() == 5 || f[5].empty())) {
            byElement[std::stoi(f[1])] = Number(f[4]);
        } else if (f.size() >= 3 && f[0] == "BFDELE" && f[1] == "ALL" && (f[2] == "TEMP" || f[2] == "ALL")) {
            named.clear();
            referenced.clear();
        } else if (f.size() >= 3 && f[0] == "BFEDELE" && f[1] == "ALL" && (f[2] == "TEMP" || f[2] == "ALL")) {
            byElement.clear();
        } else if (f.size() >= 3 && f[0] == "BFUNIF" && f[1] == "TEMP") {
            uniform = true;
            uniformValue = Number(f[2]);
        } else if (f.size() >= 2 && f[0] == "TUNIF") {
            uniform = true;
            uniformValue = Number(f[1]);
        } else {
            changed = before;  // no temperature command
        }
    }
    if (changed || deck.steps.empty()) standing();
    return deck;
}

// NASTRAN: GRID, TEMP (grid, temperature pairs) and TEMPD, the default of the grids no TEMP of
// the set names, without which they are at 0; the deck selects one temperature set.
DeckField ParseNastran(const std::string& text)
{
    DeckField deck;
    const size_t begin = Upper(text).find("BEGIN BULK");
    bool hasDefault = false;
    double defaultValue = 0.0;
    std::map<int, double> named;
    for (std::vector<std::string> c : NastranCards(begin == std::string::npos ? text : text.substr(begin))) {
        c.resize(std::max<size_t>(c.size(), 16));
        if (c[0] == "GRID") {
            deck.nodes[std::stoi(c[1])] = P3{Number(c[3]), Number(c[4]), Number(c[5])};
        } else if (c[0] == "TEMP") {
            for (size_t i = 2; i + 1 < c.size(); i += 2)
                if (IsId(c[i])) named[std::stoi(c[i])] = Number(c[i + 1]);
        } else if (c[0] == "TEMPD") {
            hasDefault = true;
            defaultValue = Number(c[2]);
        }
    }
    deck.steps.emplace_back();
    for (const auto& [id, p] : deck.nodes) deck.steps.back()[id] = hasDefault ? defaultValue : 0.0;
    for (const auto& [id, t] : named) deck.steps.back()[id] = t;
    return deck;
}

DeckField Parse(Format format, const std::string& text, const std::map<int, std::vector<int>>& elements = {})
{
    return format == Format::kAbaqus ? ParseAbaqus(text)
           : IsAnsys(format)         ? ParseAnsys(text, elements)
                                     : ParseNastran(text);
}

// ----- The decks -----

FemModel BlockMesh()
{
    FemModel model;
    KelTest::BlockMesher(model).AddBlock(Vec3D(0, 0, 0), Vec3D(10, 10, 20), 4, 2, 4, FemModel::kBrick20);
    // A steel the program opens the deck with (it refuses a mesh without elastic constants).
    FemModel::MatProps* steel = model.NewMatProps("STEEL");
    steel->Set(FemModel::MatProps::kYoungsModulus, 210000.0, 0.0);
    steel->Set(FemModel::MatProps::kMajorPoisson, 0.3, 0.0);
    model.AddSection(1)->material = steel->id;
    return model;
}

std::string Num(double v)
{
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "%.12g", v);
    std::string s = buffer;
    if (s.find('.') == std::string::npos && s.find('e') == std::string::npos) s += ".";
    return s;
}

// The pilot's cards in the format (see the file comment), tied to node `tied` of the top.
std::string PilotCards(Format format, Pilot kind, int tied)
{
    const std::string pilot = std::to_string(kPilot), mass = std::to_string(kPilotMass);
    const std::string at = Num(kPilotPlace.x) + ", " + Num(kPilotPlace.y) + ", " + Num(kPilotPlace.z);
    if (kind == Pilot::kCoupling)
        return "*NODE, NSET=PILOT\n" + pilot + ", " + at + "\n*NSET, NSET=TIE\n" + std::to_string(tied) +
               "\n*SURFACE, TYPE=NODE, NAME=TIES\nTIE, 1.\n*COUPLING, CONSTRAINT NAME=CP, REF NODE=PILOT, "
               "SURFACE=TIES\n*KINEMATIC\n1, 6\n";
    if (format == Format::kAbaqus)
        return "*NODE, NSET=PILOT\n" + pilot + ", " + at + "\n*ELEMENT, TYPE=MASS, ELSET=PILOTMASS\n" + mass + ", " +
               pilot + "\n*MASS, ELSET=PILOTMASS\n2.5\n*NSET, NSET=TIE\n" + std::to_string(tied) +
               "\n*RIGID BODY, REF NODE=PILOT, TIE NSET=TIE\n";
    if (format == Format::kNastran)
        return "GRID," + pilot + ",," + Num(kPilotPlace.x) + "," + Num(kPilotPlace.y) + "," + Num(kPilotPlace.z) +
               "\nCONM2," + mass + "," + pilot + ",,2.5\nRBE2,9002," + pilot + ",123456," + std::to_string(tied) + "\n";
    // A block of its own in the fixed columns the test's parser and the reader take.
    char node[120];
    std::snprintf(node, sizeof node, "%9d%9d%9d%21.13E%21.13E%21.13E", kPilot, 0, 0, kPilotPlace.x, kPilotPlace.y,
                  kPilotPlace.z);
    std::string element;
    for (const int v : {1, 3, 3, 1, 0, 0, 0, 0, 1, 0, kPilotMass, kPilot}) {
        char field[16];
        std::snprintf(field, sizeof field, "%9d", v);
        element += field;
    }
    return "ET,3,21\nR,3,2.5,2.5,2.5\nNBLOCK,6,SOLID,1,1\n(3i9,6e21.13e3)\n" + std::string(node) +
           "\nN,R5.3,LOC,       -1,\nEBLOCK,19,SOLID,1,1\n(19i9)\n" + element + "\n       -1\nCERIG," + pilot + "," +
           std::to_string(tied) + ",ALL\n";
}

// The mesh in the format, written by the system's writer (the part this test does not check),
// with the format's own temperature cards put in, and the pilot's when the variant has one.
std::string FieldDeck(const Variant& variant, FemModel& model)
{
    const Format format = variant.format;
    std::ostringstream mesh;
    if (format == Format::kAbaqus) {
        AbaqusOutOptions options;
        WriteAbaqusModel(mesh, model, options, 0);
    } else if (IsAnsys(format)) {
        AnsysOutOptions options;
        WriteAnsysModel(mesh, model, options, 0, KTools::String("block.cdb"));
    } else {
        NastranOutOptions options;
        WriteNastranModel(mesh, model, options, 2);
    }
    std::string deck = mesh.str();
    std::vector<int> all, given;
    int tied = 0;
    for (auto it = model.nodes.Begin(); it.Valid(); it.Next()) {
        all.push_back(it.Key());
        const Vec3D& p = it.Value().position;
        if (p.x <= 5.0 + 1e-12) given.push_back(it.Key());
        if ((p - Vec3D(7.5, 10, 20)).Length() < 1e-12) tied = it.Key();
    }
    std::ostringstream cards;
    if (variant.pilot != Pilot::kNone) {
        EXPECT_NE(tied, 0) << "the block has no node at (7.5, 10, 20)";
        cards << PilotCards(format, variant.pilot, tied);
        all.push_back(kPilot);
    }
    if (format == Format::kAbaqus) {
        if (variant.others == Others::kDefaultCard) {
            cards << "*NSET, NSET=EVERY\n";
            for (size_t i = 0; i < all.size(); ++i)
                cards << all[i] << ((i + 1) % 8 == 0 || i + 1 == all.size() ? "\n" : ", ");
            cards << "*INITIAL CONDITIONS, TYPE=TEMPERATURE\nEVERY, " << Num(kDefault) << "\n";
        }
        std::string step = "*TEMPERATURE\n";
        for (const int id : given) step += std::to_string(id) + ", " + Num(Given(model.nodes.Lookup(id)->position.z)) + "\n";
        const size_t at = deck.find("*STEP");
        if (at == std::string::npos) {
            deck += cards.str() + "*STEP\n*STATIC\n" + step + "*END STEP\n";
        } else {
            deck.insert(at, cards.str());
            deck.insert(deck.find("*END STEP"), step);
        }
    } else if (format == Format::kAnsysTable) {
        cards << "TUNIF," << Num(kDefault) << "\n";
        cards << "*DIM,TT,TABLE,2," << given.size() << ",1,TIME,NODE\n*PREAD,TT," << 3 * (given.size() + 1) << "\n0. 0. 1.\n";
        for (const int id : given) {
            const std::string v = Num(Given(model.nodes.Lookup(id)->position.z));
            cards << id << " " << v << " " << v << "\n";
        }
        cards << "END PREAD\nTIME,1.\n";
        for (const int id : given) cards << "BF," << id << ",TEMP,%TT%\n";
        const size_t finish = deck.rfind("FINISH");
        deck.insert(finish == std::string::npos ? deck.size() : finish, cards.str());
    } else if (format == Format::kAnsysElements) {
        cards << "TUNIF," << Num(kDefault) << "\n";
        for (auto it = model.elems.Begin(); it.Valid(); it.Next())
            cards << "BFE," << it.Key() << ",TEMP,," << Num(kElementTemp) << "\n";
        cards << "LSWRITE\nBFUNIF,TEMP," << Num(kSecondUniform) << "\nLSWRITE\n";
        const size_t finish = deck.rfind("FINISH");
        deck.insert(finish == std::string::npos ? deck.size() : finish, cards.str());
    } else if (format == Format::kAnsys || HasSecondStep(format)) {
        if (variant.others == Others::kDefaultCard) cards << "TUNIF," << Num(kDefault) << "\n";
        if (variant.others == Others::kReferenceOnly) cards << "TREF," << Num(kReference) << "\n";
        for (const int id : given) cards << "BF," << id << ",TEMP," << Num(Given(model.nodes.Lookup(id)->position.z)) << "\n";
        if (format == Format::kAnsysDeleted)
            cards << "LSWRITE\nBFDELE,ALL,TEMP\nTUNIF," << Num(kSecondUniform) << "\nLSWRITE\n";
        if (format == Format::kAnsysLaterUniform) cards << "LSWRITE\nTUNIF," << Num(kSecondUniform) << "\nLSWRITE\n";
        if (format == Format::kAnsysRegiven) {
            cards << "LSWRITE\nBFDELE,ALL,TEMP\n";
            for (auto it = model.nodes.Begin(); it.Valid(); it.Next())
                if (it.Value().position.x >= 5.0 - 1e-12) cards << "BF," << it.Key() << ",TEMP," << Num(kRegiven) << "\n";
            cards << "LSWRITE\n";
        }
        const size_t finish = deck.rfind("FINISH");
        deck.insert(finish == std::string::npos ? deck.size() : finish, cards.str());
    } else {
        if (variant.others == Others::kDefaultCard) cards << "TEMPD,7," << Num(kDefault) << "\n";
        for (const int id : given) cards << "TEMP,7," << id << "," << Num(Given(model.nodes.Lookup(id)->position.z)) << "\n";
        const size_t cend = deck.find("CEND");
        if (cend != std::string::npos) deck.insert(deck.find('\n', cend) + 1, "TEMP(LOAD) = 7\n");
        const size_t end = deck.rfind("ENDDATA");
        deck.insert(end == std::string::npos ? deck.size() : end, cards.str());
    }
    return deck;
}

int ModelType(Format format)
{
    return format == Format::kAbaqus ? KCore::kModelAbaqus : IsAnsys(format) ? KCore::kModelAnsys : KCore::kModelNastran;
}

// Every node of the written deck has the uncracked field's temperature at its place in every
// load step: the field of the file comment, then StepTruth's; the pilot, where the variant has
// one, is in the deck at its place with the temperature the uncracked deck gives it.
void ExpectTheUncrackedField(const std::string& what, const Variant& variant, const DeckField& deck, double tol)
{
    SCOPED_TRACE(what);
    const Format format = variant.format;
    ASSERT_FALSE(deck.nodes.empty());
    ASSERT_EQ(deck.steps.size(), HasSecondStep(format) ? 2u : 1u);
    const bool pilot = variant.pilot != Pilot::kNone;
    if (pilot) {
        ASSERT_EQ(deck.nodes.count(kPilot), 1u) << "the pilot is not in the deck";
        const P3& p = deck.nodes.at(kPilot);
        EXPECT_LE((Vec3D(p.x, p.y, p.z) - kPilotPlace).Length(), 1e-6) << "the pilot moved";
    }
    for (std::size_t s = 0; s < deck.steps.size(); ++s) {
        SCOPED_TRACE(::testing::Message() << "load step " << s + 1);
        int wrong = 0;
        for (const auto& [id, p] : deck.nodes) {
            const auto t = deck.steps[s].find(id);
            if (t == deck.steps[s].end()) {
                if (++wrong <= 5) ADD_FAILURE() << "node " << id << " at " << p.x << ", " << p.y << ", " << p.z << ": none";
                continue;
            }
            const double byDefault = OthersValue(variant.others);
            const double expected = pilot && id == kPilot ? byDefault : StepTruth(format, s, p.x, p.z, byDefault);
            if (std::fabs(t->second - expected) > tol && ++wrong <= 5)
                ADD_FAILURE() << "node " << id << " at " << p.x << ", " << p.y << ", " << p.z << ": " << t->second
                              << " instead of " << expected;
        }
        EXPECT_EQ(wrong, 0);
    }
}

class PartialField : public ::testing::TestWithParam<Variant> {};

TEST_P(PartialField, EveryWrittenNodeHasTheUncrackedFieldAtItsPlace)
{
    KCore::InstallCodeWrappers();
    const Variant variant = GetParam();
    const Format format = variant.format;
    const fs::path dir = KelTest::TempDir("temperature_carry_" + VariantName(variant));
    const char* ext = format == Format::kAbaqus ? ".inp" : IsAnsys(format) ? ".cdb" : ".bdf";
    FemModel mesh = BlockMesh();
    const std::string uncrackedText = FieldDeck(variant, mesh);
    const std::string path = (dir / (std::string("field") + ext)).string();
    std::ofstream(path, std::ios::binary) << uncrackedText;
    // The fixture itself: its nodes give the closed-form field at their places.
    const double tol = format == Format::kNastran ? kNastranTol : format == Format::kAbaqus ? kAbaqusTol : kTol;
    std::map<int, std::vector<int>> elements;
    for (auto it = mesh.elems.Begin(); it.Valid(); it.Next())
        elements[it.Key()].assign(it.Value().nodes.begin(), it.Value().nodes.end());
    ExpectTheUncrackedField("the deck given", variant, Parse(format, uncrackedText, elements), tol);

    KCore::KELCore core;
    core.OpenMeshModel(ModelType(format), path.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true, false);
    ASSERT_NE(core.CurrentModel(), nullptr);
    double reference = 0.0;
    const bool hasReference = core.CurrentModel()->GetRefTemp(reference);
    const std::string saved = (dir / (std::string("saved") + ext)).string();
    core.SaveMeshModel(saved.c_str(), ModelType(format), {});
    const DeckField savedField = Parse(format, KelTest::ReadFile(saved));
    ExpectTheUncrackedField("open and save", variant, savedField, tol);

    KelVerify::JobCase job;
    job.radius = 2.0;
    job.centre = Vec3D(5, 5, 8.5);
    job.templateRadius = 0.5;
    try {
        KelVerify::InsertCase(core, job);
    } catch (const KTools::ExceptBase& e) {
        FAIL() << "the insertion stopped: error " << e.code << ": " << e.message.CStr();
    }
    const std::string cracked = (dir / (std::string("cracked") + ext)).string();
    core.SaveMeshModel(cracked.c_str(), ModelType(format), {});
    const DeckField crackedField = Parse(format, KelTest::ReadFile(cracked));
    EXPECT_GT(crackedField.nodes.size(), savedField.nodes.size());
    ExpectTheUncrackedField("after the insertion", variant, crackedField, tol);

    // Each written deck opened again by the program itself starts the thermal terms from the
    // uncracked model's stress-free temperature: the field written node by node must not lose it.
    for (const std::string& written : {saved, cracked}) {
        SCOPED_TRACE(written);
        KCore::KELCore again;
        again.OpenMeshModel(ModelType(format), written.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true,
                            false);
        ASSERT_NE(again.CurrentModel(), nullptr);
        double reopened = 0.0;
        EXPECT_EQ(again.CurrentModel()->GetRefTemp(reopened), hasReference);
        EXPECT_EQ(reopened, reference);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Formats, PartialField,
    ::testing::Values(Variant{Format::kAbaqus}, Variant{Format::kAnsys}, Variant{Format::kNastran},
                      Variant{Format::kAnsysTable}, Variant{Format::kAnsysDeleted}, Variant{Format::kAnsysRegiven},
                      Variant{Format::kAnsysLaterUniform}, Variant{Format::kAnsysElements},
                      Variant{Format::kAbaqus, Others::kNoCard}, Variant{Format::kAnsys, Others::kNoCard},
                      Variant{Format::kNastran, Others::kNoCard}, Variant{Format::kAnsys, Others::kReferenceOnly},
                      Variant{Format::kAbaqus, Others::kDefaultCard, Pilot::kMass},
                      Variant{Format::kAnsys, Others::kDefaultCard, Pilot::kMass},
                      Variant{Format::kNastran, Others::kDefaultCard, Pilot::kMass},
                      Variant{Format::kAbaqus, Others::kNoCard, Pilot::kMass},
                      Variant{Format::kAnsys, Others::kNoCard, Pilot::kMass},
                      Variant{Format::kNastran, Others::kNoCard, Pilot::kMass},
                      Variant{Format::kAbaqus, Others::kDefaultCard, Pilot::kCoupling}),
    [](const ::testing::TestParamInfo<Variant>& info) { return VariantName(info.param); });

}  // namespace

namespace {

// The temperature a NASTRAN subcase loads the block with (its temperature selection: the nodes
// x <= 5 at 100 + 3 z, TEMPD kSubcaseDefault elsewhere), the deck's initial temperature (the
// selection above the subcases, TEMPD kDefault) under it, opened and saved as ABAQUS: the initial
// temperature is the initial condition, and the subcase's field is its step's *TEMPERATURE, every
// node at the subcase's value; through the insertion as well for the first spelling. Each way
// the decks spell the selection says the same. An initial condition alone would leave the solve
// without a change of temperature and so without thermal strain.
constexpr double kSubcaseDefault = 30.0;

TEST(SubcaseTemperatures, AsAbaqusTheSubcaseFieldIsItsStepsTemperature)
{
    KCore::InstallCodeWrappers();
    struct Case {
        const char* initial;   // the case-control line above the subcases
        const char* load;      // the subcase's line
        bool insert;
    };
    const Case cases[] = {
        {"TEMP(INIT) = 8", "TEMP(LOAD) = 7", true},
        {"TEMPERATURE(INITIAL) = 8", "TEMPERATURE(LOAD) = 7", false},
        {"TEMP(INIT)=8", "TEMP (LOAD) = 7", false},
        {"TEMPERATURE (INIT) = 8", "TEMPERATURE(BOTH) = 7", false},
        {"TEMP(INITIAL) = 8", "TEMP = 7", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.initial) + " / " + c.load);
        const fs::path dir = KelTest::TempDir("temperature_subcase");
        FemModel mesh = BlockMesh();
        std::ostringstream written;
        NastranOutOptions options;
        WriteNastranModel(written, mesh, options, 2);
        std::string deck = written.str();
        const size_t bulk = deck.find("BEGIN BULK");
        ASSERT_NE(bulk, std::string::npos);
        deck.insert(bulk, std::string(c.initial) + "\nSUBCASE 1\n  " + c.load + "\n");
        std::string cards = "TEMPD,8," + Num(kDefault) + "\nTEMPD,7," + Num(kSubcaseDefault) + "\n";
        for (auto it = mesh.nodes.Begin(); it.Valid(); it.Next())
            if (it.Value().position.x <= 5.0 + 1e-12)
                cards += "TEMP,7," + std::to_string(it.Key()) + "," + Num(Given(it.Value().position.z)) + "\n";
        const size_t end = deck.rfind("ENDDATA");
        ASSERT_NE(end, std::string::npos);
        deck.insert(end, cards);
        const std::string path = (dir / "subcase.bdf").string();
        std::ofstream(path, std::ios::binary) << deck;

        KCore::KELCore core;
        core.OpenMeshModel(KCore::kModelNastran, path.c_str(), "", {}, {}, "", false, nullptr, nullptr, true, true,
                           false);
        ASSERT_NE(core.CurrentModel(), nullptr);
        const auto expectTheSubcaseAsItsStep = [](const std::string& what, const std::string& file) {
            SCOPED_TRACE(what);
            const AbaqusTemperatures abaqus = ReadAbaqusTemperatures(KelTest::ReadFile(file));
            ASSERT_FALSE(abaqus.nodes.empty());
            ASSERT_EQ(abaqus.steps.size(), 1u) << "one step for the one subcase";
            const auto text = [](const std::map<int, double>& values, int id) {
                const auto found = values.find(id);
                return found == values.end() ? std::string("none") : std::to_string(found->second);
            };
            int wrong = 0;
            for (const auto& [id, p] : abaqus.nodes) {
                const auto initial = abaqus.initial.find(id);
                const auto loaded = abaqus.steps[0].find(id);
                const double expected = Truth(p.x, p.z, kSubcaseDefault);
                if (initial == abaqus.initial.end() || std::fabs(initial->second - kDefault) > kAbaqusTol) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "node " << id << ": initial " << text(abaqus.initial, id) << " instead of "
                                      << kDefault;
                } else if (loaded == abaqus.steps[0].end() || std::fabs(loaded->second - expected) > kAbaqusTol) {
                    if (++wrong <= 5)
                        ADD_FAILURE() << "node " << id << " at " << p.x << ", " << p.y << ", " << p.z << ": step "
                                      << text(abaqus.steps[0], id) << " instead of " << expected;
                }
            }
            EXPECT_EQ(wrong, 0);
        };
        const std::string saved = (dir / "saved.inp").string();
        core.SaveMeshModel(saved.c_str(), KCore::kModelAbaqus, {});
        expectTheSubcaseAsItsStep("open and save", saved);
        if (!c.insert) continue;

        KelVerify::JobCase job;
        job.radius = 2.0;
        job.centre = Vec3D(5, 5, 8.5);
        job.templateRadius = 0.5;
        try {
            KelVerify::InsertCase(core, job);
        } catch (const KTools::ExceptBase& e) {
            FAIL() << "the insertion stopped: error " << e.code << ": " << e.message.CStr();
        }
        const std::string cracked = (dir / "cracked.inp").string();
        core.SaveMeshModel(cracked.c_str(), KCore::kModelAbaqus, {});
        expectTheSubcaseAsItsStep("after the insertion", cracked);
    }
}

}  // namespace
