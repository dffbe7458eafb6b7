#pragma once
// Test helpers of the ABAQUS reader tests: a deck written to a temporary file and read.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "testsupport/translators/abaqus_card_scan.hpp"
#include "testsupport/run_program.hpp"
#include "ktools/fem/bound_cond.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/fem/id_set.hpp"
#include "ktools/fem/section.hpp"
#include "testsupport/mutate.hpp"
#include "translators/abaqus/reader/abaqus_model_reader.hpp"
#include "translators/abaqus/writer/abaqus_model_writer.hpp"
#include "testsupport/log_capture.hpp"

namespace AbaqusTest {

/// Writes `text` as `name` in a fresh directory for `tag` and answers its path.
inline std::string WriteDeck(const std::string& tag, const std::string& text, const std::string& name = "deck.inp")
{
    const std::string path = KelTest::TempDir(tag) + "/" + name;
    KelTest::WriteFile(path, text);
    return path;
}

/// Reads `text` through ReadAbaqusModel (mode 0, no mesh check).
inline bool Read(KTools::FemModel& model, const std::string& tag, const std::string& text)
{
    return ReadAbaqusModel(model, WriteDeck(tag, text).c_str(), kAbaqusReadOrdinary, 0, false);
}

/// The ids of a node or element set, in set order; empty when there is no such set.
inline std::vector<int> NodeSetIds(const KTools::FemModel& model, const char* name)
{
    const KTools::FemModel::IdSet* set = model.FindNodeSet(name);
    if (set == nullptr) return {};
    KTools::List<int> ids;
    set->GetNodeIds(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

inline std::vector<int> ElemSetIds(const KTools::FemModel& model, const char* name)
{
    const KTools::FemModel::IdSet* set = model.FindElemSet(name);
    if (set == nullptr) return {};
    KTools::List<int> ids;
    set->GetElemIds(ids, true);
    return std::vector<int>(ids.begin(), ids.end());
}

inline std::vector<int> Sorted(std::vector<int> ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

inline std::string StringValue(const KTools::FemModel::ValueDict* values, const char* name)
{
    if (values == nullptr || !values->Contains(name)) return "<none>";
    KTools::String out;
    return KTools::FemModel::GetStringValue(*values, out, name).CStr();
}

using KTools::FemModel;
using KTools::List;

inline std::string Write(FemModel& model, int mode, const AbaqusOutOptions& options = AbaqusOutOptions())
{
    std::ostringstream out;
    WriteAbaqusModel(out, model, options, mode);
    return out.str();
}

// The contents of a set as the round trip keeps them: ordered sets in order, range sets as
// their triples, any other set as its sorted ids (`asIds`: the ids whatever the form).
inline std::string SetContents(const FemModel::IdSet& set, bool nodes, bool asIds = false)
{
    std::ostringstream out;
    if (asIds) {
    } else if ((set.flags & FemModel::IdSet::kOrderedList) != 0) {
        out << "ordered";
        for (int id : set.idList) out << ' ' << id;
        return out.str();
    }
    if (!asIds && (set.flags & FemModel::IdSet::kRanges) != 0) {
        out << "ranges";
        for (int id : set.idList) out << ' ' << id;
        return out.str();
    }
    List<int> ids;
    if (nodes)
        set.GetNodeIds(ids, true);
    else
        set.GetElemIds(ids, true);
    std::sort(ids.begin(), ids.end());
    for (int id : ids) out << ' ' << id;
    return out.str();
}

inline std::vector<int> Vec(const List<int>& ids) { return std::vector<int>(ids.begin(), ids.end()); }

// The first difference between two models in nodes, elements and non-empty sets; empty when
// they agree.
inline std::string Difference(const FemModel& a, const FemModel& b)
{
    if (a.nodes.Count() != b.nodes.Count()) return "node count";
    for (auto it = a.nodes.Begin(); it.Valid(); it.Next()) {
        const FemModel::Node* other = b.FindNode(it.Key());
        if (other == nullptr) return "node " + std::to_string(it.Key()) + " missing";
        const double p[3] = {it.Value().position.x, it.Value().position.y, it.Value().position.z};
        const double q[3] = {other->position.x, other->position.y, other->position.z};
        // Twelve significant digits are written.
        for (int i = 0; i < 3; ++i)
            if (std::fabs(p[i] - q[i]) > 5.1e-12 * std::fabs(p[i]) + 1e-300) return "node " + std::to_string(it.Key());
    }
    auto sameElems = [](const KTools::Dict<int, FemModel::Elem>& x, const KTools::Dict<int, FemModel::Elem>& y) -> std::string {
        if (x.Count() != y.Count()) return "element count";
        for (auto it = x.Begin(); it.Valid(); it.Next()) {
            const FemModel::Elem* other = y.Lookup(it.Key());
            if (other == nullptr) return "element " + std::to_string(it.Key()) + " missing";
            if (other->type != it.Value().type) return "element " + std::to_string(it.Key()) + " type";
            if (Vec(other->nodes) != Vec(it.Value().nodes)) return "element " + std::to_string(it.Key()) + " nodes";
        }
        return "";
    };
    std::string d = sameElems(a.elems, b.elems);
    if (d.empty()) d = sameElems(a.otherElems, b.otherElems);
    if (!d.empty()) return d;
    for (int kind = 0; kind < 2; ++kind) {
        const auto& sets = kind == 0 ? a.nodeSets : a.elemSets;
        for (auto it = sets.Begin(); it.Valid(); it.Next()) {
            const FemModel::IdSet& set = it.Value();
            if (set.Count() == 0 || set.id == 0) continue;
            if (set.values && set.values->Contains(kValuesOnlySet)) continue;  // made for a load, not written
            const FemModel::IdSet* other = kind == 0 ? b.FindNodeSet(set.name) : b.FindElemSet(set.name);
            if (other == nullptr) return std::string(kind == 0 ? "node" : "element") + " set " + set.name.CStr() + " missing";
            // A set of ids may come back as ranges (written in the shorter form), with the same ids.
            const bool plain = (set.flags & (FemModel::IdSet::kOrderedList | FemModel::IdSet::kRanges)) == 0;
            if (SetContents(set, kind == 0, plain) != SetContents(*other, kind == 0, plain))
                return std::string(kind == 0 ? "node" : "element") + " set " + set.name.CStr();
        }
        // Nor does the read-back make sets the first model did not have.
        const auto& others = kind == 0 ? b.nodeSets : b.elemSets;
        for (auto it = others.Begin(); it.Valid(); it.Next()) {
            const FemModel::IdSet& set = it.Value();
            if (set.Count() == 0 || set.id == 0) continue;
            if (set.values && set.values->Contains(kValuesOnlySet)) continue;
            // A set the reader makes for a load on one element ("fes_<id>"), never written.
            if (std::string(set.name.CStr()).rfind("fes_", 0) == 0) continue;
            const FemModel::IdSet* mine = kind == 0 ? a.FindNodeSet(set.name) : a.FindElemSet(set.name);
            if (mine == nullptr || mine->Count() == 0)
                return std::string(kind == 0 ? "node" : "element") + " set " + set.name.CStr() + " made by the read-back";
        }
    }
    // Surfaces by name and kind, each with the faces of its sets.
    auto surfaceFaces = [](const FemModel& model) {
        std::vector<std::string> out;
        for (auto it = model.surfaces.Begin(); it.Valid(); it.Next()) {
            const FemModel::Surface& surface = it.Value();
            std::vector<int> keys;
            for (int setId : surface.setIds) {
                const FemModel::IdSet* set = surface.type == FemModel::Surface::kNodeBased ? model.FindNodeSetById(setId)
                                                                                           : model.FindSurfSet(setId);
                if (set == nullptr) continue;
                List<int> ids;
                set->GetIds(ids, true);
                keys.insert(keys.end(), ids.begin(), ids.end());
            }
            if (keys.empty()) continue;
            std::sort(keys.begin(), keys.end());
            std::ostringstream text;
            text << surface.name.CStr() << " type " << surface.type << ":";
            for (int key : keys) text << ' ' << key;
            out.push_back(text.str());
        }
        std::sort(out.begin(), out.end());
        return out;
    };
    const std::vector<std::string> x = surfaceFaces(a), y = surfaceFaces(b);
    for (size_t i = 0; i < std::max(x.size(), y.size()); ++i) {
        const std::string p = i < x.size() ? x[i] : "<none>", q = i < y.size() ? y[i] : "<none>";
        if (p != q) return "surface " + p.substr(0, 200) + " vs " + q.substr(0, 200);
    }
    return "";
}

// "type:target:components:value" of each condition of a step, in step order; a per-node
// condition lists its node values instead of the value.
inline std::vector<std::string> Conditions(const FemModel& model, int step)
{
    std::vector<std::string> out;
    for (int id : model.loadSteps[step].conditionIds) {
        const FemModel::BoundCond& bc = *model.boundConds.Lookup(id);
        const FemModel::IdSet& set = *model.nodeSets.Lookup(bc.targetId);
        std::string text = std::to_string(bc.type) + ":" + (bc.hasTable ? "" : set.name.CStr()) + ":" +
                           std::to_string(bc.components) + ":";
        if (bc.hasTable) {
            std::vector<std::pair<int, double>> entries;
            for (auto it = set.valueTables[bc.tableIndex].Begin(); it.Valid(); it.Next()) entries.emplace_back(it.Key(), it.Value());
            std::sort(entries.begin(), entries.end());
            for (const auto& [node, value] : entries) text += std::to_string(node) + "=" + KTools::String::Format("%g", value).CStr() + " ";
        } else {
            text += KTools::String::Format("%g", bc.value[0]).CStr();
        }
        out.push_back(text);
    }
    return out;
}

inline std::string Upper(std::string text)
{
    for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

// The lines of a written deck with each run of *Boundary and *Cload blocks in a canonical form
// (its keyword lines upper-cased and its data lines, each sorted): a read groups the lines of a
// block by degree of freedom, so a condition list comes back in another order and under other
// keyword-line runs, with the same conditions.
inline std::vector<std::string> CanonicalLines(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> out, headers, data;
    bool inRun = false;
    auto flush = [&]() {
        std::sort(headers.begin(), headers.end());
        headers.erase(std::unique(headers.begin(), headers.end()), headers.end());
        std::sort(data.begin(), data.end());
        out.insert(out.end(), headers.begin(), headers.end());
        out.insert(out.end(), data.begin(), data.end());
        headers.clear();
        data.clear();
        inRun = false;
    };
    for (std::string line; std::getline(in, line);) {
        const std::string upper = Upper(line);
        if (upper.rfind("*BOUNDARY", 0) == 0 || upper.rfind("*CLOAD", 0) == 0) {
            inRun = true;
            headers.push_back(upper);
            continue;
        }
        if (inRun && !line.empty() && line[0] == '*') flush();
        (inRun ? data : out).push_back(line);
    }
    flush();
    return out;
}

// The first line where two texts differ (in the canonical form above), with its number; empty
// when they are equal.
inline std::string FirstDifferentLine(const std::string& a, const std::string& b)
{
    const std::vector<std::string> x = CanonicalLines(a), y = CanonicalLines(b);
    for (size_t n = 0;; ++n) {
        const bool more = n < x.size(), moreToo = n < y.size();
        if (!more && !moreToo) return "";
        const std::string p = more ? x[n] : std::string(), q = moreToo ? y[n] : std::string();
        if (more != moreToo || p != q) return "line " + std::to_string(n + 1) + ": \"" + p + "\" vs \"" + q + "\"";
    }
}

// The first line where two texts differ, as they are, with its number; empty when they are
// equal byte for byte.
inline std::string FirstDifferentRawLine(const std::string& a, const std::string& b)
{
    if (a == b) return "";
    std::istringstream x(a), y(b);
    std::string p, q;
    for (int n = 1;; ++n) {
        const bool more = static_cast<bool>(std::getline(x, p)), moreToo = static_cast<bool>(std::getline(y, q));
        if (!more && !moreToo) return "the line ends";
        if (!more) p = "<end>";
        if (!moreToo) q = "<end>";
        if (more != moreToo || p != q) return "line " + std::to_string(n) + ": \"" + p + "\" vs \"" + q + "\"";
    }
}

// Runs `program` with `args` in `dir`; the exit status, -1 when it could not start.
inline int RunSolver(const std::string& dir, const std::vector<std::string>& args)
{
    return KelTest::RunProgram(args, dir, dir + "/solver.log");
}

// Whether the deck holds, inside a material, a keyword that neither the material readers nor
// the main table take: the reader keeps such a block as text after the materials, so it is
// written under another material and the deck does not come back as it was.
inline bool MovesMaterialKeyword(const std::string& path)
{
    static const char* const kMaterialKeywords[] = {
        "*ELASTIC", "*EXPANSION", "*DENSITY", "*ELECTRICAL CONDUCTIVITY", "*DEFORMATION PLASTICITY",
        "*USER MATERIAL", "*CONCRETE DAMAGED PLASTICITY", "*CONCRETE COMPRESSION HARDENING",
        "*CONCRETE TENSION STIFFENING", "*CONCRETE COMPRESSION DAMAGE", "*CONCRETE TENSION DAMAGE", "*CONDUCTIVITY",
        "*CYCLIC HARDENING", "*DAMAGE EVOLUTION", "*DAMAGE INITIATION", "*DAMAGE STABILIZATION", "*DAMPING",
        "*DEPVAR", "*HYPERELASTIC", "*HYPOELASTIC", "*PLASTIC", "*POROUS BULK MODULI", "*POROUS ELASTIC",
        "*POROUS FAILURE CRITERIA", "*POROUS METAL PLASTICITY", "*SHEAR FAILURE", "*SPECIFIC HEAT",
    };
    AbaqusFileStack files;
    FemModel scratch;
    AbaqusModelReader reader(files, scratch, 0, false);
    std::istringstream in(KelTest::ReadFile(path));
    std::string line;
    bool inMaterial = false;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] != '*' || (line.size() > 1 && line[1] == '*')) continue;
        std::string keyword = line.substr(0, line.find(','));
        while (!keyword.empty() && std::isspace(static_cast<unsigned char>(keyword.back()))) keyword.pop_back();
        std::transform(keyword.begin(), keyword.end(), keyword.begin(), [](unsigned char c) { return std::toupper(c); });
        if (reader.handlers.Contains(keyword.c_str())) {
            inMaterial = keyword == "*MATERIAL";
            continue;
        }
        if (!inMaterial) continue;
        bool known = false;
        for (const char* word : kMaterialKeywords) known = known || keyword == word;
        if (!known) return true;
    }
    return false;
}

// How a round trip was held to the independent scan of the original deck.
struct CardCount {
    /// Set by the caller: why the scan's counts cannot be the written deck's (a rule of the
    /// translator the plain format does not have); the counts are then not compared.
    const char* leftOut = nullptr;
    /// Set by the round trip: the keyword line the scan cannot follow; empty when it could.
    std::string unsupported;
    bool compared = false;
};

// Read, write in analysis mode, read again: the same model; writing it again: the same text,
// byte for byte. The written deck states what the original states, as an independent scan of
// both counts it (nodes, elements per type, set members, surface faces, the conditions and
// loads of each step), unless `count` says why not; `count` receives what was compared.
inline void ExpectRoundTrip(const std::string& path, const std::string& tag, CardCount* count = nullptr)
{
    KelTest::LogCapture log;
    FemModel first;
    ASSERT_TRUE(ReadAbaqusModel(first, path.c_str(), 0, 0, false)) << path;
    const std::string text = Write(first, kAbaqusOutAnalysis);
    const std::string again = AbaqusTest::WriteDeck(tag, text);
    const KelTest::AbaqusCards original = KelTest::ScanAbaqusCards(path);
    const bool compare = original.unsupported.empty() && (count == nullptr || count->leftOut == nullptr);
    if (compare) {
        EXPECT_EQ(KelTest::CardDifference(original, KelTest::ScanAbaqusCards(again)), "") << path;
    }
    if (count != nullptr) {
        count->unsupported = original.unsupported;
        count->compared = compare;
    }
    FemModel second;
    ASSERT_TRUE(ReadAbaqusModel(second, again.c_str(), 0, 0, false)) << path << "\n" << log.Text();
    EXPECT_EQ(Difference(first, second), "") << path;
    const std::string secondText = Write(second, kAbaqusOutAnalysis);
    if (first.sections.Count() > 0) {
        EXPECT_EQ(FirstDifferentLine(secondText, text), "") << path;
        EXPECT_EQ(FirstDifferentRawLine(secondText, text), "") << path << ": the second write differs from the first";
    } else {
        // A deck without sections is written with the solid section of the placeholder
        // material "material", which the read-back makes (empty): from then on the text stays.
        EXPECT_NE(text.find("*Solid Section, Elset=all_elements, Material=material\n"), std::string::npos) << path;
        FemModel third;
        ASSERT_TRUE(ReadAbaqusModel(third, AbaqusTest::WriteDeck(tag + "_3", secondText).c_str(), 0, 0, false));
        const std::string thirdText = Write(third, kAbaqusOutAnalysis);
        EXPECT_EQ(FirstDifferentLine(thirdText, secondText), "") << path;
        EXPECT_EQ(FirstDifferentRawLine(thirdText, secondText), "") << path << ": the third write differs from the second";
    }
    EXPECT_EQ(text.find("*Part"), std::string::npos);
    EXPECT_EQ(text.find("*Instance"), std::string::npos);
}

// Writing `model` as ABAQUS stops before a byte is written, with one item of the refusal for
// each of `names` (the item starts with it, and no digit follows: "CONM2 4" is not "CONM2 42"),
// each named in the message and in the log, and no internal element type code ("ANS_") said.
inline void ExpectAbaqusWriteRefused(FemModel& model, const std::vector<std::string>& names)
{
    std::ostringstream out;
    KelTest::LogCapture log;
    try {
        WriteAbaqusModel(out, model, AbaqusOutOptions(), kAbaqusOutAnalysis);
        ADD_FAILURE() << "written without a word";
    } catch (const AbaqusModelWriter::UncarriedItemsError& error) {
        EXPECT_EQ(out.str(), "");
        const std::string message = error.what();
        ASSERT_EQ(error.Items().Count(), static_cast<int>(names.size())) << message;
        for (const std::string& name : names) {
            EXPECT_NE(message.find(name), std::string::npos) << name << " in " << message;
            int starts = 0;
            for (const KTools::String& item : error.Items()) {
                const std::string text = item.CStr();
                const bool named = text.rfind(name, 0) == 0 &&
                                   (text.size() == name.size() || !std::isdigit(static_cast<unsigned char>(text[name.size()])));
                starts += named ? 1 : 0;
            }
            EXPECT_EQ(starts, 1) << name;
            EXPECT_NE(log.Text().find(name), std::string::npos) << name << " is not in the log";
        }
        EXPECT_EQ(message.find("ANS_"), std::string::npos) << message;
    }
}

}  // namespace AbaqusTest
