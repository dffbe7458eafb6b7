// The section's surface crack case and the bar decks its jobs share.
#include "tools/verify/section_crack_job.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <sstream>
#include <stdexcept>
#include <utility>

#include "ktools/base/c_numbers.hpp"
#include "ktools/base/except.hpp"
#include "testsupport/fem/tension_box_deck.hpp"
#include "testsupport/fracture/handbook_sif.hpp"

namespace KelVerify {

namespace {

// Sets up one surface crack job and edits ABAQUS input decks as plain text. A deck goes in as a
// string and comes out as a new string, or as ids and cards cut from it; no state is kept between
// calls. The plane queries parse the whole deck again each time, and their cards can be handed to
// WithSupportsAndSteps as model cards. The crack's size and face come from the header's constants,
// which the job, its reference and the angle share.
constexpr double kPi = 3.14159265358979323846;
// Used for the job's stress, its reference K_I and the bar's load, so the three stay equal.
constexpr double kTension = 100.0;

std::string Upper(std::string text)
{
    // The cast to unsigned char matters: toupper is undefined for negative char values.
    for (char& ch : text) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    return text;
}

// The node coordinates and the elements (id, node ids, continuation lines joined) of a deck.
struct DeckMesh {
    // Keyed by node id, so iteration is ascending and a repeated id keeps its last coordinates.
    std::map<int, KTools::Vec3D> nodes;
    std::vector<std::pair<int, std::vector<int>>> elements;
};

DeckMesh ReadMesh(const std::string& deck)
{
    DeckMesh mesh;
    std::istringstream in(deck);
    std::string line, keyword;
    // Numbers of the element being read, id first, carried over from one data line to the next.
    std::vector<int> open;
    while (std::getline(in, line)) {
        // Comments are tested first because they would also pass the keyword test and end the
        // current block.
        if (line.rfind("**", 0) == 0) continue;
        if (line.rfind("*", 0) == 0) {
            keyword = Upper(DeckFields(line).at(0));
            continue;
        }
        const std::vector<std::string> f = DeckFields(line);
        if (f.empty()) continue;
        if (keyword == "*NODE" && f.size() >= 4)
            mesh.nodes[KTools::AtoiC(f[0].c_str())] =
                KTools::Vec3D(KTools::AtofC(f[1].c_str()), KTools::AtofC(f[2].c_str()), KTools::AtofC(f[3].c_str()));
        if (keyword != "*ELEMENT") continue;
        for (const std::string& v : f) open.push_back(KTools::AtoiC(v.c_str()));
        // A trailing comma means the element goes on: an id and fifteen nodes with a comma, then
        // five nodes, make one entry of twenty nodes.
        const std::size_t last = line.find_last_not_of(" \r");
        if (last != std::string::npos && line[last] == ',') continue;
        mesh.elements.emplace_back(open.front(), std::vector<int>(open.begin() + 1, open.end()));
        open.clear();
    }
    return mesh;
}

// The tolerance is absolute near z = 0 and grows with |z|: 2.1e-8 at z = 20.
bool OnPlane(const KTools::Vec3D& p, double z) { return std::fabs(p.z - z) < 1e-9 * (1.0 + std::fabs(z)); }

}  // namespace

// Dropping empty fields shifts the later ones: "1,,3" gives two fields, so an index is not a
// column number.
std::vector<std::string> DeckFields(const std::string& line)
{
    std::vector<std::string> out;
    std::stringstream in(line);
    std::string f;
    while (std::getline(in, f, ',')) {
        const auto b = f.find_first_not_of(" \t\r");
        const auto e = f.find_last_not_of(" \t\r");
        if (b != std::string::npos) out.push_back(f.substr(b, e - b + 1));
    }
    return out;
}


JobCase SectionSurfaceCrackJob(const std::string& deck, const std::string& outputDir, const std::string& jobName)
{
    JobCase job;
    job.deck = deck;
    job.outputDir = outputDir;
    job.jobName = jobName;
    job.stress = kTension;
    job.crackType = 3;
    // Half-length before depth: the first semi-axis lies along x, the second along y.
    job.dimensions = {kSectionCrackHalfLength, kSectionCrackDepth};
    job.centre = KTools::Vec3D(0.0, kSectionFace, 0.0);
    job.templateRadius = 0.25;
    job.templateShape.max_aspect = 1.0;
    job.processors = 2;
    // Captures nothing, so it stays valid after this function returns.
    job.reference = [](const KTools::Vec3D& p) {
        return KelTest::NewmanRajuSurfaceKI(kTension, kSectionCrackDepth, kSectionCrackHalfLength, kSectionSide,
                                            kSectionSide / 2.0, SectionCrackAngle(p));
    };
    return job;
}

double SectionCrackAngle(const KTools::Vec3D& p)
{
    const double phi = std::atan2((kSectionFace - p.y) / kSectionCrackDepth, p.x / kSectionCrackHalfLength);
    // The front's end at x = -2.5, y = 10 gives pi and folds to 0; x = 0, y = 8.5 gives pi / 2.
    return std::min(phi, kPi - phi);
}

// The cracked face is y = +10, so the smallest y is the deepest; on a tie the first point wins.
// The result refers into `front`, which must outlive it.
const ProgramFrontValue& DeepestFrontPoint(const std::vector<ProgramFrontValue>& front)
{
    KEL_ASSERT(!front.empty());
    const ProgramFrontValue* deepest = &front.front();
    for (const ProgramFrontValue& v : front)
        if (v.position.y < deepest->position.y) deepest = &v;
    return *deepest;
}

std::string SectionBarDeck(double length, int cellsAlong)
{
    KelTest::TensionBox box;
    box.lo = KTools::Vec3D(-kSectionSide / 2.0, -kSectionSide / 2.0, -length / 2.0);
    box.hi = KTools::Vec3D(kSectionSide / 2.0, kSectionSide / 2.0, length / 2.0);
    box.sigma = kTension;
    return KelTest::TensionBoxDeckHex20(box, 4, 4, cellsAlong);
}

std::string WithSupportsAndSteps(const std::string& deck, const std::string& modelCards, const std::string& steps)
{
    // The search is case-sensitive and takes the first match; any card after it is lost, so
    // `modelCards` must bring back what is still needed and end with a newline.
    const std::size_t from = deck.find("*BOUNDARY");
    if (from == std::string::npos) throw std::invalid_argument("the deck has no *BOUNDARY to replace");
    return deck.substr(0, from) + modelCards + steps;
}

std::string FacesOnPlaneZ(const std::string& deck, double z, const std::string& name)
{
    const DeckMesh mesh = ReadMesh(deck);
    // The corners of the faces S1 to S6 of a brick, 0-based.
    const int faces[6][4] = {{0, 1, 2, 3}, {4, 5, 6, 7}, {0, 1, 5, 4}, {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
    // Grouped by face label, since each line of the surface card pairs one element set with one
    // label.
    std::map<int, std::vector<int>> byLabel;
    for (const auto& [id, nodes] : mesh.elements) {
        if (nodes.size() < 8) continue;
        for (int f = 0; f < 6; ++f) {
            bool on = true;
            // Eight corners come first in a brick's node list, so midside nodes are not looked at.
            // A corner missing from the deck's nodes throws std::out_of_range.
            for (const int k : faces[f]) on = on && OnPlane(mesh.nodes.at(nodes[k]), z);
            if (on) byLabel[f + 1].push_back(id);
        }
    }
    if (byLabel.empty()) throw std::invalid_argument("no element face lies on the plane z = " + std::to_string(z));
    std::string cards;
    std::string surface = "*SURFACE, TYPE=ELEMENT, NAME=" + name + "\n";
    for (const auto& [label, ids] : byLabel) {
        const std::string set = name + "_S" + std::to_string(label);
        cards += "*ELSET, ELSET=" + set + "\n";
        for (std::size_t i = 0; i < ids.size(); ++i)
            cards += std::to_string(ids[i]) + (i + 1 == ids.size() || i % 8 == 7 ? "\n" : ", ");
        surface += set + ", S" + std::to_string(label) + "\n";
    }
    // The sets go before the surface that names them.
    return cards + surface;
}

std::vector<int> NodesOnPlaneZ(const std::string& deck, double z)
{
    std::vector<int> ids;
    for (const auto& [id, p] : ReadMesh(deck).nodes)
        if (OnPlane(p, z)) ids.push_back(id);
    return ids;
}

std::string NodeSetCard(const std::string& name, const std::vector<int>& ids)
{
    std::string card = "*NSET, NSET=" + name + "\n";
    // A line ends after each eighth id and after the last, with no trailing comma: ten ids give
    // lines of eight and two. An empty list leaves the header alone.
    for (std::size_t i = 0; i < ids.size(); ++i)
        card += std::to_string(ids[i]) + (i + 1 == ids.size() || i % 8 == 7 ? "\n" : ", ");
    return card;
}

}  // namespace KelVerify
