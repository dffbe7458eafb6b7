#pragma once
// A small ANSYS deck in the database form for tests of decks written in another format: one
// SOLID185 brick (element 1, nodes 1-8, the unit cube) clamped on z = 0, with nodes 9-12 beside
// it at z = 1 (x = 2 and 3) for other elements and couplings, and the test's own lines in the
// preprocessing and the solution phase.
#include <cstdio>
#include <string>
#include <vector>

namespace AnsysBrickDeck {

/// An EBLOCK,19 record: material 1, `type`, real constant 1, section 1, no coordinate system,
/// the node count, the element id, then the nodes (eight to the first line).
inline std::string Record(int type, int id, const std::vector<int>& nodes)
{
    const std::vector<int> fields = {1, type, 1, 1, 0, 0, 0, 0, static_cast<int>(nodes.size()), 0, id};
    std::string text;
    char field[16];
    for (const int v : fields) {
        std::snprintf(field, sizeof field, "%8d", v);
        text += field;
    }
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        if (i == 8) text += "\n";
        std::snprintf(field, sizeof field, "%8d", nodes[i]);
        text += field;
    }
    return text + "\n";
}

/// The deck: `types` (ET lines after ET,1,185), `elements` (EBLOCK records after the brick's),
/// `prep` (lines before FINISH of /PREP7) and `solu` (lines before SOLVE).
inline std::string Deck(const std::string& types, const std::string& elements, const std::string& prep,
                        const std::string& solu)
{
    const double xyz[12][3] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 0, 1}, {1, 0, 1},
                               {1, 1, 1}, {0, 1, 1}, {2, 0, 1}, {2, 1, 1}, {3, 0, 1}, {3, 1, 1}};
    std::string nodes = "NBLOCK,6,SOLID,12,12\n(3i9,6e21.13e3)\n";
    char line[128];
    for (int i = 0; i < 12; ++i) {
        std::snprintf(line, sizeof line, "%9d%9d%9d%21.13e%21.13e%21.13e\n", i + 1, 0, 0, xyz[i][0], xyz[i][1], xyz[i][2]);
        nodes += line;
    }
    nodes += "N,R5.3,LOC,-1\n";
    return "/PREP7\nET,1,185\n" + types + nodes + "EBLOCK,19,SOLID,100\n(19i8)\n" + Record(1, 1, {1, 2, 3, 4, 5, 6, 7, 8}) +
           elements + "      -1\nMP,EX,1,2e5\nMP,PRXY,1,0.3\n" + prep +
           "FINISH\n/SOLU\nD,1,ALL,0\nD,2,ALL,0\nD,3,ALL,0\nD,4,ALL,0\n" + solu + "SOLVE\nFINISH\n";
}

}  // namespace AnsysBrickDeck
