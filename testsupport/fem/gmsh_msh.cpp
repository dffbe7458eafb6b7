/*
 * Reads ASCII gmsh 2.2 mesh files into a GmshMesh and runs the gmsh program to make them.
 * LineReader holds the whole text as lines and hands them out one at a time; ReadGmsh22 walks the
 * sections with it and reports malformed input as a GmshFormatError with the path and line. Nodes
 * must come before elements, because element nodes are checked against those already read.
 * MeshWithGmsh only produces a file and returns its path, which the caller can pass to ReadGmsh22.
 */
#include "testsupport/fem/gmsh_msh.hpp"

#include <charconv>
#include <climits>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "ktools/io/platform.hpp"
#include "testsupport/mutate.hpp"

namespace KelTest {

namespace {

// Node counts of the gmsh element types the tests meet (points, lines, triangles, quads, tets,
// hexes, wedges, pyramids and their second-order forms).
int NodesOfType(int type)
{
    // -1 cannot be a real count, so ReadGmsh22 can tell an unknown type from a known one; the
    // counts also fix how many words an element line must have.
    switch (type) {
    case 15: return 1;
    case 1: return 2;
    case 8: return 3;
    case 2: return 3;
    case 9: return 6;
    case 3: return 4;
    case 4: return 4;
    case 11: return 10;
    case 5: return 8;
    case 6: return 6;
    case 7: return 5;
    default: return -1;
    }
}

// next_ counts the lines handed out, so after Next it is the one-based number of the line just
// read, which is what Fail prints. Words and Expect each use up one line.
class LineReader {
public:
    LineReader(const std::string& path, const std::string& text) : path_(path)
    {
        std::string line;
        // The loop runs one step past the text with an added line end, which flushes a last line
        // that lacks one. Empty lines inside the text are kept so that line numbers match the
        // file. A carriage return followed by a newline counts as one end.
        for (std::size_t i = 0; i <= text.size(); ++i) {
            const char c = i < text.size() ? text[i] : '\n';
            if (c == '\r' || c == '\n') {
                if (i < text.size() || !line.empty()) lines_.push_back(line);
                line.clear();
                if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            } else {
                line += c;
            }
        }
    }
    bool AtEnd() const { return next_ >= lines_.size(); }
    const std::string& Next()
    {
        if (AtEnd()) Fail("unexpected end of file");
        return lines_[next_++];
    }
    [[noreturn]] void Fail(const std::string& what) const
    {
        std::ostringstream out;
        out << path_ << ", line " << next_ << ": " << what;
        throw GmshFormatError(out.str());
    }
    std::vector<std::string> Words()
    {
        std::istringstream in(Next());
        std::vector<std::string> words;
        for (std::string w; in >> w;) words.push_back(w);
        return words;
    }
    long Integer(const std::string& word) const
    {
        long v = 0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // The whole word must be used up, so 12a fails. The INT limits matter where long is wider
        // than int, since callers cast the result to int.
        if (word.empty() || ec != std::errc() || end != word.data() + word.size() || v > INT_MAX || v < INT_MIN)
            Fail("bad integer '" + word + "'");
        return v;
    }
    // from_chars reads in the "C" form whatever the locale.
    double Real(const std::string& word) const
    {
        double v = 0.0;
        const auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
        // from_chars accepts inf and nan, so finiteness is tested separately.
        if (word.empty() || ec != std::errc() || end != word.data() + word.size() || !std::isfinite(v))
            Fail("bad number '" + word + "'");
        return v;
    }
    void Expect(const std::string& keyword)
    {
        if (Next() != keyword) Fail("expected " + keyword);
    }

private:
    std::string path_;
    std::vector<std::string> lines_;
    std::size_t next_ = 0;
};

}  // namespace

std::vector<GmshElement> GmshMesh::OfType(int type) const
{
    std::vector<GmshElement> out;
    for (const GmshElement& e : elements)
        if (e.type == type) out.push_back(e);
    return out;
}

GmshMesh ReadGmsh22(const std::string& path)
{
    LineReader in(path, ReadFile(path));
    GmshMesh mesh;
    bool sawFormat = false, sawNodes = false, sawElements = false;
    while (!in.AtEnd()) {
        const std::string section = in.Next();
        if (section.empty()) continue;
        if (section == "$MeshFormat") {
            const std::vector<std::string> w = in.Words();
            if (w.size() < 3 || w[0] != "2.2") in.Fail("not a version 2.2 mesh");
            if (w[1] != "0") in.Fail("binary meshes are not read");
            in.Expect("$EndMeshFormat");
            sawFormat = true;
        } else if (section == "$Nodes") {
            if (!sawFormat) in.Fail("$Nodes before $MeshFormat");
            const std::vector<std::string> c = in.Words();
            if (c.size() != 1) in.Fail("expected the node count");
            const long count = in.Integer(c[0]);
            if (count < 0) in.Fail("negative node count");
            for (long i = 0; i < count; ++i) {
                const std::vector<std::string> w = in.Words();
                if (w.size() != 4) in.Fail("expected a node id and three coordinates");
                const int id = static_cast<int>(in.Integer(w[0]));
                const KTools::Vec3D p(in.Real(w[1]), in.Real(w[2]), in.Real(w[3]));
                if (!mesh.nodes.emplace(id, p).second) in.Fail("node " + w[0] + " given twice");
            }
            in.Expect("$EndNodes");
            sawNodes = true;
        } else if (section == "$Elements") {
            if (!sawNodes) in.Fail("$Elements before $Nodes");
            const std::vector<std::string> c = in.Words();
            if (c.size() != 1) in.Fail("expected the element count");
            const long count = in.Integer(c[0]);
            if (count < 0) in.Fail("negative element count");
            std::map<int, bool> ids;
            for (long i = 0; i < count; ++i) {
                const std::vector<std::string> w = in.Words();
                if (w.size() < 3) in.Fail("expected an element id, type and tag count");
                GmshElement e;
                e.id = static_cast<int>(in.Integer(w[0]));
                e.type = static_cast<int>(in.Integer(w[1]));
                const long tags = in.Integer(w[2]);
                const int nodeCount = NodesOfType(e.type);
                if (nodeCount < 0) in.Fail("unknown element type " + w[1]);
                if (tags < 0 || w.size() != static_cast<std::size_t>(3 + tags + nodeCount))
                    in.Fail("wrong number of tags or nodes");
                for (long t = 0; t < tags; ++t) e.tags.push_back(static_cast<int>(in.Integer(w[3 + t])));
                for (int n = 0; n < nodeCount; ++n) {
                    const int node = static_cast<int>(in.Integer(w[3 + tags + n]));
                    if (mesh.nodes.count(node) == 0) in.Fail("unknown node " + w[3 + tags + n]);
                    e.nodes.push_back(node);
                }
                if (!ids.emplace(e.id, true).second) in.Fail("element " + w[0] + " given twice");
                mesh.elements.push_back(std::move(e));
            }
            in.Expect("$EndElements");
            sawElements = true;
        } else if (section[0] == '$') {
            // Any other section is skipped up to its end.
            const std::string end = "$End" + section.substr(1);
            // A section without its end keyword runs Next past the last line, which throws and so
            // ends the loop.
            while (in.Next() != end) {
            }
        } else {
            in.Fail("unexpected text outside a section");
        }
    }
    // $Elements is refused before $Nodes and $Nodes before $MeshFormat, so this one flag proves
    // all three were read; an empty file fails here too.
    if (!sawElements) in.Fail("no $Elements section");
    return mesh;
}

std::string MeshWithGmsh(const std::string& relativeGeo, const std::string& outDir, int dimension)
{
    // An empty path means gmsh was not found, which callers must tell apart from a failed run,
    // which throws.
    if (KTools::FindProgram("gmsh").empty()) return "";
    const std::string geo = TestData(relativeGeo);
    // Just the stem of the geometry file is kept: a/plate.geo with outDir tmp gives tmp/plate.msh,
    // so inputs with the same stem share one output path.
    const std::string out =
        (std::filesystem::path(outDir) / std::filesystem::path(geo).stem()).string() + ".msh";
    const std::string log = (std::filesystem::path(outDir) / "gmsh.log").string();
    const KTools::ChildOutcome outcome = KTools::RunChild(
        {"gmsh", "-" + std::to_string(dimension), geo, "-format", "msh22", "-o", out}, log);
    if (!outcome.started || outcome.exitStatus != 0 || !std::filesystem::exists(out))
        throw std::runtime_error("gmsh failed on " + geo + ", see " + log);
    return out;
}

}  // namespace KelTest
