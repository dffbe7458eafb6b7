#pragma once
// What an ABAQUS input deck states, counted from its lines alone, for round-trip tests that
// must not lean on the translator they test: node ids and coordinates, element ids per type,
// the members of every named node and element set, the faces of element surfaces, and per
// step the boundary conditions, concentrated loads and face pressures in force (node or
// element by node or element, sets expanded), the couplings with their node surfaces and
// degrees of freedom, and the masses and rotary inertias by element. The scan follows *INCLUDE and knows the few
// data-line forms below; a keyword whose data it cannot follow (generated nodes, parts,
// includes of node or element data, ...) is named in `unsupported`, and such a deck is not
// counted.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace KelTest {

struct AbaqusCards {
    /// Conditions in force in one step: (node, dof) -> value, (element, face) -> pressure.
    struct Step {
        std::map<std::pair<int, int>, double> boundary;
        std::map<std::pair<int, int>, double> cload;
        std::map<std::pair<int, int>, double> pressure;
        /// Gravity and centrifugal loads: (element, label) -> the line's numbers.
        std::map<std::pair<int, std::string>, std::vector<double>> body;
    };
    std::string unsupported;  ///< the first keyword line the scan cannot follow; empty when none
    std::map<int, std::vector<double>> nodes;                            ///< id -> coordinates
    std::map<std::string, std::set<int>> elementsByType;                 ///< TYPE, upper case -> ids
    std::map<std::string, std::set<int>> nodeSets, elemSets;             ///< name, upper case -> ids
    std::map<std::string, std::set<std::pair<int, std::string>>> surfaces;  ///< element surfaces: (id, label)
    std::vector<Step> steps;  ///< [0] the model data, then one per *STEP
    /// Linear equations: the terms (node, dof, coefficient) of each, in order; the list sorted.
    std::vector<std::vector<std::tuple<int, int, double>>> equations;
    /// The node numbers of each element, as its lines give them.
    std::map<int, std::vector<int>> elementNodes;
    /// Node-based surfaces (*SURFACE, TYPE=NODE): name, upper case -> node ids.
    std::map<std::string, std::set<int>> nodeSurfaces;
    /// A *COUPLING with the *KINEMATIC or *DISTRIBUTING block after it.
    struct Coupling {
        std::string kind;                        ///< "*KINEMATIC" or "*DISTRIBUTING"; empty: neither
        std::string refNode;                     ///< as written: a node number or a node set
        std::string surface;                     ///< name, upper case
        std::vector<std::pair<int, int>> dofs;   ///< the (first, last) lines of the block
    };
    std::map<std::string, Coupling> couplings;   ///< constraint name, upper case -> coupling
    /// *MASS and *ROTARY INERTIA by element: id -> the numbers of the first data line.
    std::map<int, std::vector<double>> masses, rotaryInertia;
};

namespace AbaqusScan {

inline std::string Trim(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return std::string();
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

inline std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

inline std::vector<std::string> Fields(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, ',')) fields.push_back(Trim(field));
    if (!line.empty() && line.back() == ',') fields.push_back(std::string());
    while (!fields.empty() && fields.back().empty()) fields.pop_back();
    return fields;
}

inline bool Integer(const std::string& text, int& value)
{
    const char* begin = text.data() + (text.size() > 0 && text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    return !text.empty() && result.ec == std::errc() && result.ptr == text.data() + text.size();
}

inline double Real(const std::string& text)
{
    std::string t = text;
    for (char& c : t)
        if (c == 'd' || c == 'D') c = 'e';
    if (!t.empty() && t[0] == '+') t.erase(0, 1);
    double value = 0;
    std::from_chars(t.data(), t.data() + t.size(), value);
    return value;
}

/// A set or surface name as a case-blind key; the characters a model name cannot hold ('.',
/// '"', blanks) read as '_'.
inline std::string NameKey(const std::string& name)
{
    std::string key = Upper(Trim(name));
    for (char& c : key)
        if (c == '.' || c == '"' || c == ' ') c = '_';
    return key;
}

/// The number of nodes of an element of ABAQUS type `type` (upper case), from the element
/// library's naming: the digits after the family letters for solids, plane, shell and truss
/// elements (C3D20R: 20, CPS4: 4, S8R: 8, T3D2: 2), one more than the last digit for beams
/// (B31: 2), 2 for springs, dashpots and gaps; 0 when the name tells nothing.
inline int ElementNodeCount(const std::string& type)
{
    for (const char* family : {"DC3D", "C3D", "CPEG", "CPS", "CPE", "CAX", "DC2D", "DCAX", "M3D", "T3D", "T2D", "S"}) {
        const std::string prefix = family;
        if (type.rfind(prefix, 0) != 0) continue;
        size_t at = prefix.size();
        int count = 0;
        while (at < type.size() && std::isdigit(static_cast<unsigned char>(type[at])) != 0) count = count * 10 + (type[at++] - '0');
        return count;
    }
    if ((type == "B21" || type == "B22" || type == "B31" || type == "B32")) return type[2] - '0' + 1;
    if (type == "SPRINGA" || type == "DASHPOTA" || type == "GAPUNI" || type == "SPRING2") return 2;
    if (type == "MASS" || type == "SPRING1" || type == "ROTARYI") return 1;
    return 0;
}

struct KeywordLine {
    std::string keyword;                          ///< upper case, inner blanks kept
    std::map<std::string, std::string> params;    ///< upper-case names -> values as written
};

inline KeywordLine ParseKeyword(const std::string& line)
{
    KeywordLine out;
    const std::vector<std::string> fields = Fields(line);
    out.keyword = fields.empty() ? std::string() : Upper(fields[0]);
    for (size_t i = 1; i < fields.size(); ++i) {
        const size_t eq = fields[i].find('=');
        out.params[Upper(Trim(fields[i].substr(0, eq)))] = eq == std::string::npos ? std::string() : Trim(fields[i].substr(eq + 1));
    }
    return out;
}

/// The logical lines of a deck and its includes: comments and blank lines dropped.
inline void CollectLines(const std::filesystem::path& path, std::vector<std::string>& lines, int depth = 0)
{
    std::ifstream in(path, std::ios::binary);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const std::string trimmed = Trim(line);
        if (trimmed.empty() || trimmed.rfind("**", 0) == 0) continue;
        if (trimmed[0] == '*' && Upper(trimmed).rfind("*INCLUDE", 0) == 0 && depth < 8) {
            const KeywordLine include = ParseKeyword(trimmed);
            const auto input = include.params.find("INPUT");
            if (input != include.params.end()) CollectLines(path.parent_path() / input->second, lines, depth + 1);
            continue;
        }
        lines.push_back(trimmed);
    }
}

}  // namespace AbaqusScan

/// Scans the deck at `path` (see AbaqusCards).
inline AbaqusCards ScanAbaqusCards(const std::string& path)
{
    using namespace AbaqusScan;
    AbaqusCards cards;
    cards.steps.emplace_back();
    std::vector<std::string> lines;
    CollectLines(path, lines);
    // The members a data field names: an id, or a set whose members are taken.
    auto members = [](const std::map<std::string, std::set<int>>& sets, const std::string& field) {
        std::set<int> ids;
        int id = 0;
        if (Integer(field, id)) {
            ids.insert(id);
        } else if (const auto found = sets.find(NameKey(field)); found != sets.end()) {
            ids = found->second;
        }
        return ids;
    };
    auto isData = [&lines](size_t i) { return i < lines.size() && lines[i][0] != '*'; };
    bool inStep = false;
    AbaqusCards::Coupling* lastCoupling = nullptr;  // the *COUPLING a definition block belongs to
    for (size_t i = 0; i < lines.size() && cards.unsupported.empty();) {
        if (lines[i][0] != '*') {
            ++i;
            continue;
        }
        std::string keywordText = lines[i];
        while (keywordText.back() == ',' && i + 1 < lines.size() && lines[i + 1][0] != '*') keywordText += lines[++i];
        const KeywordLine k = ParseKeyword(keywordText);
        const size_t first = ++i;
        size_t end = first;
        while (isData(end)) ++end;
        i = end;
        const auto param = [&k](const char* name) {
            const auto found = k.params.find(name);
            return found == k.params.end() ? std::string() : found->second;
        };
        static const char* const kNotFollowed[] = {"*NGEN", "*NFILL", "*NCOPY", "*NMAP", "*ELGEN", "*ELCOPY", "*PART",
                                                  "*INSTANCE", "*ASSEMBLY", "*SYSTEM", "*SUBMODEL"};
        for (const char* word : kNotFollowed)
            if (k.keyword == word) cards.unsupported = keywordText;
        if (!cards.unsupported.empty()) break;
        AbaqusCards::Step& step = cards.steps.back();
        AbaqusCards::Coupling* const owner = lastCoupling;  // set only on the line after *COUPLING
        lastCoupling = nullptr;
        if (k.keyword == "*STEP") {
            AbaqusCards::Step carried = cards.steps.back();
            cards.steps.push_back(carried);
            inStep = true;
        } else if (k.keyword == "*END STEP") {
            inStep = false;
        } else if (k.keyword == "*NODE") {
            if (k.params.count("INPUT") != 0) cards.unsupported = keywordText;
            const std::string set = NameKey(param("NSET"));
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                int id = 0;
                if (f.empty() || !Integer(f[0], id)) continue;
                std::vector<double> xyz;
                for (size_t c = 1; c < f.size() && c < 4; ++c) xyz.push_back(Real(f[c]));
                while (xyz.size() < 3) xyz.push_back(0.0);
                cards.nodes[id] = xyz;
                if (!set.empty()) cards.nodeSets[set].insert(id);
            }
        } else if (k.keyword == "*ELEMENT") {
            if (k.params.count("INPUT") != 0) cards.unsupported = keywordText;
            const std::string type = Upper(param("TYPE"));
            const std::string set = NameKey(param("ELSET"));
            // An element's numbers run on over lines that end in a comma, until the type's
            // nodes are given (a complete line may end in a comma too).
            const int nodeCount = ElementNodeCount(type);
            int wanted = 0;
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (wanted > 0) {
                    auto& given = cards.elementNodes.rbegin()->second;
                    for (const std::string& field : f) {
                        int node = 0;
                        if (Integer(field, node)) given.push_back(node);
                    }
                    wanted -= static_cast<int>(f.size());
                    if (wanted <= 0 || lines[n].back() != ',') wanted = 0;
                    continue;
                }
                int id = 0;
                if (f.empty() || !Integer(f[0], id)) continue;
                cards.elementsByType[type].insert(id);
                if (!set.empty()) cards.elemSets[set].insert(id);
                std::vector<int>& elementNodes = cards.elementNodes[id];
                elementNodes.clear();
                for (size_t c = 1; c < f.size(); ++c) {
                    int node = 0;
                    if (Integer(f[c], node)) elementNodes.push_back(node);
                }
                const int given = static_cast<int>(f.size()) - 1;
                if (lines[n].back() == ',' && (nodeCount == 0 || given < nodeCount)) wanted = nodeCount == 0 ? 1 << 30 : nodeCount - given;
            }
        } else if (k.keyword == "*NSET" || k.keyword == "*ELSET") {
            const bool nodes = k.keyword == "*NSET";
            if (k.params.count("INSTANCE") != 0 || (nodes && k.params.count("ELSET") != 0)) cards.unsupported = keywordText;
            auto& sets = nodes ? cards.nodeSets : cards.elemSets;
            std::set<int>& target = sets[NameKey(param(nodes ? "NSET" : "ELSET"))];
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (k.params.count("GENERATE") != 0) {
                    int a = 0, b = 0, c = 1;
                    if (f.size() < 2 || !Integer(f[0], a) || !Integer(f[1], b) || (f.size() > 2 && !Integer(f[2], c)) || c < 1)
                        continue;
                    for (int id = a; id <= b; id += c) target.insert(id);
                    continue;
                }
                for (const std::string& field : f) {
                    const std::set<int> ids = members(sets, field);
                    target.insert(ids.begin(), ids.end());
                }
            }
        } else if (k.keyword == "*EQUATION") {
            if (k.params.count("REMOVE") != 0) cards.unsupported = keywordText;  // a step's edit of the equations
            // A line of the term count, then its terms, four (node, dof, coefficient) a line.
            for (size_t n = first; n < end && cards.unsupported.empty();) {
                int terms = 0;
                const std::vector<std::string> head = Fields(lines[n++]);
                if (head.empty() || !Integer(head[0], terms) || terms < 1) {
                    cards.unsupported = keywordText;
                    break;
                }
                std::vector<std::tuple<int, int, double>> equation;
                while (static_cast<int>(equation.size()) < terms && n < end) {
                    const std::vector<std::string> f = Fields(lines[n++]);
                    for (size_t t = 0; t + 2 < f.size() && static_cast<int>(equation.size()) < terms; t += 3) {
                        int node = 0, dof = 0;
                        if (!Integer(f[t], node) || !Integer(f[t + 1], dof)) {
                            cards.unsupported = keywordText;  // a term on a node set
                            break;
                        }
                        equation.emplace_back(node, dof, Real(f[t + 2]));
                    }
                    if (!cards.unsupported.empty()) break;
                }
                cards.equations.push_back(equation);
            }
        } else if (k.keyword == "*COUPLING") {
            AbaqusCards::Coupling& coupling = cards.couplings[NameKey(param("CONSTRAINT NAME"))];
            coupling.refNode = Trim(param("REF NODE"));
            coupling.surface = NameKey(param("SURFACE"));
            lastCoupling = &coupling;
            continue;
        } else if (k.keyword == "*KINEMATIC" || k.keyword == "*DISTRIBUTING") {
            if (owner == nullptr) {
                cards.unsupported = keywordText;  // a definition without its *COUPLING
                break;
            }
            owner->kind = k.keyword;
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                int from = 0, to = 0;
                if (f.empty() || !Integer(f[0], from)) continue;
                if (f.size() < 2 || !Integer(f[1], to)) to = from;
                owner->dofs.emplace_back(from, to);
            }
        } else if (k.keyword == "*MASS" || k.keyword == "*ROTARY INERTIA") {
            auto& table = k.keyword == "*MASS" ? cards.masses : cards.rotaryInertia;
            std::vector<double> numbers;
            if (first < end)
                for (const std::string& field : Fields(lines[first])) numbers.push_back(Real(field));
            for (const int id : cards.elemSets[NameKey(param("ELSET"))]) table[id] = numbers;
        } else if (k.keyword == "*SURFACE" && Upper(param("TYPE")) == "NODE") {
            auto& nodes = cards.nodeSurfaces[NameKey(param("NAME"))];
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (f.empty()) continue;
                const std::set<int> ids = members(cards.nodeSets, f[0]);
                nodes.insert(ids.begin(), ids.end());
            }
        } else if (k.keyword == "*SURFACE") {
            const std::string type = Upper(param("TYPE"));
            if (!(type.empty() || type == "ELEMENT")) continue;
            if (k.params.count("COMBINE") != 0) continue;
            auto& faces = cards.surfaces[NameKey(param("NAME"))];
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (f.size() < 2) {
                    cards.unsupported = keywordText;  // a free surface: its faces are not listed
                    break;
                }
                for (int id : members(cards.elemSets, f[0])) faces.insert({id, Upper(f[1])});
            }
        } else if (k.keyword == "*BOUNDARY" || k.keyword == "*CLOAD") {
            const bool boundary = k.keyword == "*BOUNDARY";
            if (!inStep && !boundary && first < end) cards.unsupported = keywordText;  // a load outside any step
            if (boundary && (k.params.count("SUBMODEL") != 0 ||
                             (!param("TYPE").empty() && Upper(param("TYPE")) != "DISPLACEMENT")))
                cards.unsupported = keywordText;
            auto& table = boundary ? step.boundary : step.cload;
            if (Upper(param("OP")) == "NEW") table.clear();
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (f.size() < 2) continue;
                std::vector<int> dofs;
                double value = 0;
                int a = 0, b = 0;
                if (boundary && !Integer(f[1], a)) {
                    static const std::map<std::string, std::vector<int>> kCodes = {
                        {"ENCASTRE", {1, 2, 3, 4, 5, 6}}, {"PINNED", {1, 2, 3}}, {"XSYMM", {1, 5, 6}},
                        {"YSYMM", {2, 4, 6}},             {"ZSYMM", {3, 4, 5}},  {"XASYMM", {2, 3, 4}},
                        {"YASYMM", {1, 3, 5}},            {"ZASYMM", {1, 2, 6}}};
                    const auto code = kCodes.find(Upper(f[1]));
                    if (code == kCodes.end()) continue;
                    dofs = code->second;
                } else if (boundary) {
                    b = a;
                    if (f.size() > 2 && !f[2].empty() && !Integer(f[2], b)) continue;
                    for (int d = a; d <= b; ++d) dofs.push_back(d);
                    if (f.size() > 3) value = Real(f[3]);
                } else {
                    if (!Integer(f[1], a)) continue;
                    dofs.push_back(a);
                    if (f.size() > 2) value = Real(f[2]);
                }
                for (int node : members(cards.nodeSets, f[0]))
                    for (int dof : dofs) table[{node, dof}] = value;
            }
        } else if (k.keyword == "*DLOAD" || k.keyword == "*DSLOAD") {
            if (!inStep && first < end) cards.unsupported = keywordText;
            if (Upper(param("OP")) == "NEW") {
                step.pressure.clear();
                if (k.keyword == "*DLOAD") step.body.clear();
            }
            for (size_t n = first; n < end; ++n) {
                const std::vector<std::string> f = Fields(lines[n]);
                if (f.size() < 3) continue;
                const std::string label = Upper(f[1]);
                int face = 0;
                if (k.keyword == "*DLOAD" && (label == "GRAV" || label == "CENTRIF")) {
                    std::vector<double> numbers;
                    for (size_t v = 2; v < f.size(); ++v) numbers.push_back(Real(f[v]));
                    for (int elem : members(cards.elemSets, f[0])) step.body[{elem, label}] = numbers;
                    continue;
                }
                if (k.keyword == "*DLOAD") {
                    if (label.size() < 2 || label[0] != 'P' || !Integer(label.substr(1), face)) {
                        cards.unsupported = keywordText;  // body and other loads are not counted
                        break;
                    }
                    for (int elem : members(cards.elemSets, f[0])) step.pressure[{elem, face}] = Real(f[2]);
                    continue;
                }
                const auto surface = cards.surfaces.find(NameKey(f[0]));
                if (label != "P" || surface == cards.surfaces.end()) {
                    cards.unsupported = keywordText;
                    break;
                }
                for (const auto& [elem, faceLabel] : surface->second) {
                    if (faceLabel.size() < 2 || faceLabel[0] != 'S' || !Integer(faceLabel.substr(1), face)) {
                        cards.unsupported = keywordText;
                        break;
                    }
                    step.pressure[{elem, face}] = Real(f[2]);
                }
            }
        }
    }
    std::sort(cards.equations.begin(), cards.equations.end());
    // A set member the deck does not define is no member (the analysis code drops it).
    for (auto& [name, ids] : cards.nodeSets) std::erase_if(ids, [&cards](int id) { return cards.nodes.count(id) == 0; });
    for (auto& [name, ids] : cards.elemSets)
        std::erase_if(ids, [&cards](int id) {
            for (const auto& [type, elems] : cards.elementsByType)
                if (elems.count(id) != 0) return false;
            return true;
        });
    return cards;
}

/// The first difference between what two decks state (see AbaqusCards); empty when they agree.
/// Every set and surface of `original` must be in `written` with the same members; `written`
/// may hold more of them. Coordinates agree to `relative` of their size.
inline std::string CardDifference(const AbaqusCards& original, const AbaqusCards& written, double relative = 1e-11)
{
    const auto close = [relative](double a, double b) { return std::abs(a - b) <= relative * std::max(std::abs(a), std::abs(b)) + 1e-300; };
    if (original.nodes.size() != written.nodes.size())
        return "nodes: " + std::to_string(original.nodes.size()) + " vs " + std::to_string(written.nodes.size());
    for (const auto& [id, xyz] : original.nodes) {
        const auto other = written.nodes.find(id);
        if (other == written.nodes.end()) return "node " + std::to_string(id) + " missing";
        for (int c = 0; c < 3; ++c)
            if (!close(xyz[size_t(c)], other->second[size_t(c)])) return "node " + std::to_string(id) + " moved";
    }
    if (original.elementsByType != written.elementsByType) {
        for (const auto& [type, ids] : original.elementsByType) {
            const auto other = written.elementsByType.find(type);
            const size_t count = other == written.elementsByType.end() ? 0 : other->second.size();
            if (count != ids.size() || other->second != ids)
                return "elements of type " + type + ": " + std::to_string(ids.size()) + " vs " + std::to_string(count);
        }
        return "elements of a type the original does not have";
    }
    for (int kind = 0; kind < 3; ++kind) {
        const char* what = kind == 0 ? "node set " : kind == 1 ? "element set " : "surface ";
        if (kind < 2) {
            const auto& sets = kind == 0 ? original.nodeSets : original.elemSets;
            const auto& others = kind == 0 ? written.nodeSets : written.elemSets;
            for (const auto& [name, ids] : sets) {
                const auto other = others.find(name);
                if (other == others.end()) return what + name + " missing";
                if (other->second != ids)
                    return what + name + ": " + std::to_string(ids.size()) + " vs " + std::to_string(other->second.size()) + " members";
            }
            continue;
        }
        for (const auto& [name, faces] : original.surfaces) {
            const auto other = written.surfaces.find(name);
            if (other == written.surfaces.end()) return what + name + " missing";
            if (other->second != faces) return what + name + ": other faces";
        }
    }
    if (original.equations.size() != written.equations.size())
        return "equations: " + std::to_string(original.equations.size()) + " vs " + std::to_string(written.equations.size());
    for (size_t e = 0; e < original.equations.size(); ++e) {
        const auto& a = original.equations[e];
        const auto& b = written.equations[e];
        bool same = a.size() == b.size();
        for (size_t t = 0; same && t < a.size(); ++t)
            same = std::get<0>(a[t]) == std::get<0>(b[t]) && std::get<1>(a[t]) == std::get<1>(b[t]) &&
                   close(std::get<2>(a[t]), std::get<2>(b[t]));
        if (!same) return "equation " + std::to_string(e) + " on node " + std::to_string(std::get<0>(a.front()));
    }
    if (original.steps.size() != written.steps.size())
        return "steps: " + std::to_string(original.steps.size()) + " vs " + std::to_string(written.steps.size());
    for (size_t s = 0; s < original.steps.size(); ++s) {
        const AbaqusCards::Step& a = original.steps[s];
        const AbaqusCards::Step& b = written.steps[s];
        const char* names[] = {"boundary conditions", "concentrated loads", "pressures"};
        const std::map<std::pair<int, int>, double>* tables[2][3] = {{&a.boundary, &a.cload, &a.pressure},
                                                                     {&b.boundary, &b.cload, &b.pressure}};
        for (int t = 0; t < 3; ++t) {
            std::map<std::pair<int, int>, double> x = *tables[0][t], y = *tables[1][t];
            // A concentrated load of zero is no load.
            if (t == 1) {
                std::erase_if(x, [](const auto& entry) { return entry.second == 0.0; });
                std::erase_if(y, [](const auto& entry) { return entry.second == 0.0; });
            }
            const std::string where = "step " + std::to_string(s) + " " + names[t];
            if (x.size() != y.size()) return where + ": " + std::to_string(x.size()) + " vs " + std::to_string(y.size());
            for (const auto& [key, value] : x) {
                const auto other = y.find(key);
                if (other == y.end()) return where + ": " + std::to_string(key.first) + "/" + std::to_string(key.second) + " missing";
                if (!close(value, other->second))
                    return where + ": " + std::to_string(key.first) + "/" + std::to_string(key.second) + " value";
            }
        }
        // A centrifugal load is kept as its angular velocity: its square comes back to a few
        // units of the last digit written.
        const std::string where = "step " + std::to_string(s) + " body loads";
        if (a.body.size() != b.body.size()) return where + ": " + std::to_string(a.body.size()) + " vs " + std::to_string(b.body.size());
        for (const auto& [key, numbers] : a.body) {
            const auto other = b.body.find(key);
            if (other == b.body.end()) return where + ": element " + std::to_string(key.first) + " " + key.second + " missing";
            bool same = other->second.size() == numbers.size();
            for (size_t v = 0; same && v < numbers.size(); ++v)
                same = std::abs(numbers[v] - other->second[v]) <= 1e-9 * std::max(std::abs(numbers[v]), std::abs(other->second[v])) + 1e-300;
            if (!same) return where + ": element " + std::to_string(key.first) + " " + key.second + " values";
        }
    }
    return std::string();
}

}  // namespace KelTest
