/*
 * Turns STL text or bytes into surface elements in two stages. Both readers feed corners and
 * facets to a StlMeshBuilder, which holds them apart from the model. Once the input is used up
 * they call MergeCoincidentVertices and then BuildModel, in that order, since BuildModel writes
 * whatever facets the merge has left. BuildModel is the one step that touches the model, so an
 * error thrown while parsing leaves it alone. Corners arrive unshared, a fresh id for each, and
 * the merge is what joins neighbouring facets.
 */
#include "translators/results/stl_mesh_reader.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>

#include "ktools/base/c_numbers.hpp"
#include "ktools/io/file_iterator.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"
#include "ktools/io/platform.hpp"
#include "ktools/spatial/kd_tree.hpp"

namespace {

std::string Upper(const KTools::String& text)
{
    // The cast to unsigned char is needed because std::toupper is undefined for negative values,
    // which bytes above 127 can be where char is signed.
    std::string s(text.c_str());
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::uint32_t LittleEndian32(const unsigned char* b)
{
    // Built by shifts, so the result does not depend on the host's byte order: bytes 2, 1, 0, 0
    // give 2 + 256 = 258.
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

double LittleEndianFloat(const unsigned char* b)
{
    const std::uint32_t bits = LittleEndian32(b);
    float value;
    // Copying the bits reinterprets them as a float without breaking the aliasing rules, as a
    // pointer cast would.
    std::memcpy(&value, &bits, sizeof value);
    return static_cast<double>(value);
}

}  // namespace

StlReadError::StlReadError(const KTools::String& fileName, const KTools::String& why)
    : TextError(fileName + ": " + why), file(fileName), reason(why)
{
}

bool ProbeStlFormat(const KTools::String& fileName)
{
    // Only a regular file: opening a pipe would wait for a writer for ever.
    if (!KTools::FileExists(fileName.CStr())) return false;
    std::ifstream in(fileName.c_str(), std::ios::binary);
    if (!in) return false;
    unsigned char head[84] = {};
    in.read(reinterpret_cast<char*>(head), 84);
    const std::streamsize got = in.gcount();
    // A file shorter than 84 bytes leaves the stream failed after the read. Unless that state is
    // cleared, the seek and tellg would fail too and no size would be known.
    in.clear();
    in.seekg(0, std::ios::end);
    const long long size = static_cast<long long>(in.tellg());
    // The size test decides first: a binary header may begin with "solid", and an ASCII solid
    // name may push the first keyword far beyond the header.
    if (got == 84 && size == 84 + 50LL * LittleEndian32(head + 80)) return false;
    if (got < 5) return false;
    for (int i = 0; i < 5; ++i) {
        if (std::tolower(head[i]) != "solid"[i]) return false;
    }
    return true;
}

StlMeshBuilder::StlMeshBuilder(KTools::FemModel& model, const KTools::String& fileName)
    : model_(model), fileName_(fileName)
{
}

// The push and the id increment belong together: they keep vertex id k at index k - 1, which the
// merge and BuildModel rely on.
int StlMeshBuilder::AddVertex(const KTools::Vec3D& point)
{
    vertices_.push_back(point);
    return nextVertexId_++;
}

void StlMeshBuilder::AddFacet(const std::vector<int>& vertexIds)
{
    // The id is taken before the size check, so a dropped facet leaves a gap and later facets keep
    // the number of their place in the file.
    const int id = nextFacetId_++;
    if (vertexIds.size() != 3 && vertexIds.size() != 4) {
        KTools::Logger::Instance().Warning(KTools::Translate("%s: facet %d has %d vertices, not 3 or 4; it is dropped"),
                                           fileName_.c_str(), id, static_cast<int>(vertexIds.size()));
        return;
    }
    facets_[id] = vertexIds;
}

// Works in two passes over the facets: the first finds the shortest edge, the second renames
// corners and filters facets into a new map. vertices_ keeps its size throughout, so ids stay
// valid as indices; vertices that no facet names any more are left out later by BuildModel.
void StlMeshBuilder::MergeCoincidentVertices()
{
    const int count = static_cast<int>(vertices_.size());
    std::vector<int> ids(vertices_.size());
    for (int k = 0; k < count; ++k) ids[k] = k + 1;
    const KTools::KdTree tree(count, vertices_.data(), ids.data());

    auto point = [&](int id) -> const KTools::Vec3D& { return vertices_[id - 1]; };
    auto distance = [](const KTools::Vec3D& a, const KTools::Vec3D& b) {
        return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) + (a.z - b.z) * (a.z - b.z));
    };

    // A zero-length edge must not set the tolerance to 0: that would keep every corner apart.
    double shortest = 1e15;
    for (const auto& [id, list] : facets_) {
        for (std::size_t i = 0; i < list.size(); ++i) {
            // The modulo closes the loop: in a triangle the third edge runs from corner 2 back to
            // corner 0.
            const double d = distance(point(list[i]), point(list[(i + 1) % list.size()]));
            if (d > 0.0 && d < shortest) shortest = d;
        }
    }
    // A shortest edge of 0.5 gives 0.005; with no edge of non-zero length the starting 1e15 gives
    // 1e13.
    mergeTolerance_ = shortest / 100.0;

    std::map<int, std::vector<int>> merged;
    std::set<std::vector<int>> seen;
    for (const auto& [id, list] : facets_) {
        std::vector<int> corners;
        corners.reserve(list.size());
        for (int o : list) {
            const KTools::Vec3D& p = point(o);
            // Starts at the corner's own id and can only go down, so the outcome does not depend
            // on the order in which the tree answers.
            int best = o;
            for (int other : tree.FindInBox(p, p)) {
                if (other < best && (distance(point(other), p) == 0.0 || distance(point(other), p) < mergeTolerance_))
                    best = other;
            }
            corners.push_back(best);
        }
        // Only the key is sorted; corners keeps the file's order and with it the facet's
        // orientation. Facets 3 1 2 and 1 2 3 share the key 1 2 3, and as the map runs by rising
        // id, the lower facet id stays.
        std::vector<int> key = corners;
        std::sort(key.begin(), key.end());
        if (std::adjacent_find(key.begin(), key.end()) != key.end()) {
            KTools::Logger::Instance().Warning(KTools::Translate("%s: facet %d is degenerate (two corners coincide); it is dropped"),
                                               fileName_.c_str(), id);
            continue;
        }
        if (!seen.insert(key).second) continue;  // a repeated facet, in any orientation
        merged[id] = std::move(corners);
    }
    facets_ = std::move(merged);
}

// Ids carry over unchanged and may have gaps. Two triangles sharing an edge bring vertices 1 to 6;
// if 4 lies on 1 and 5 on 3, the second facet becomes 1 3 6 and the nodes are 1, 2, 3 and 6. Nodes
// go in before the elements that name them.
void StlMeshBuilder::BuildModel()
{
    std::set<int> used;
    for (const auto& [id, list] : facets_) used.insert(list.begin(), list.end());
    for (int v : used) model_.AddNode(v, vertices_[v - 1], 0);
    for (const auto& [id, list] : facets_) {
        KTools::List<int> nodes;
        for (int v : list) nodes.Append(v);
        model_.AddElem(id, 1, list.size() == 4 ? KTools::FemModel::kSurfQuad4 : KTools::FemModel::kSurfTriangle3, nodes);
    }
}

bool ReadStlAscii(std::istream& stream, KTools::FemModel& model, const KTools::String& fileName)
{
    StlMeshBuilder builder(model, fileName);
    // The stream may come in at its end or in a failed state, so its flags are cleared before the
    // seek back to the start.
    stream.clear();
    stream.seekg(0);
    KTools::FileIterator it(stream, 0);
    it.ReadLine();
    // Both conditions are needed: a last line without a line end sets eof yet still holds text to
    // be handled.
    auto atEnd = [&] { return stream.eof() && it.Line().Length() == 0; };
    try {
        while (!atEnd()) {
            if (Upper(it[0]) == "FACET") {
                // One facet: collect the vertices of its loop until ENDFACET.
                std::vector<int> loop;
                bool inLoop = false;
                bool stored = false;
                for (;;) {
                    it.ReadLine();
                    if (atEnd()) throw StlReadError(fileName, "the file ends inside a facet");
                    const std::string key = Upper(it[0]);
                    if (key == "ENDFACET") break;
                    // Without this check a missing ENDFACET would let the vertices of the next
                    // facet run into this one.
                    if (key == "FACET" || key == "ENDSOLID" || key == "SOLID")
                        throw StlReadError(fileName, KTools::String("a facet lacks its ENDFACET before the line \"") + it.Line() + "\"");
                    if (key == "OUTER") {
                        if (Upper(it[1]) == "LOOP") {
                            loop.clear();
                            inLoop = true;
                        }
                    } else if (key == "ENDLOOP") {
                        inLoop = false;
                    } else if (key == "VERTEX") {
                        const KTools::Vec3D p(KTools::AtofC(it[1].c_str()), KTools::AtofC(it[2].c_str()),
                                              KTools::AtofC(it[3].c_str()));
                        loop.push_back(builder.AddVertex(p));
                    }
                    // Only the first closed loop of a facet is stored; stored keeps a second
                    // ENDLOOP from adding another facet and shifting the ids after it.
                    if (!inLoop && !stored && key == "ENDLOOP") {
                        builder.AddFacet(loop);
                        stored = true;
                    }
                }
                // Reached when no ENDLOOP came before ENDFACET: the vertices collected so far are
                // handed over, and AddFacet drops them if they are not three or four.
                if (!stored) builder.AddFacet(loop);
            }
            it.ReadLine();
        }
    } catch (const KTools::FileIterator::NumValuesExc& e) {
        throw StlReadError(fileName, KTools::String::Format("line %d lacks its values: \"%s\"", e.LineNumber(),
                                                            e.Line().CStr()));
    }
    builder.MergeCoincidentVertices();
    builder.BuildModel();
    return true;
}

bool ReadStlBinary(std::istream& /*stream*/, KTools::FemModel& model, const KTools::String& fileName)
{
    if (!KTools::FileExists(fileName.CStr())) throw StlReadError(fileName, "the file cannot be opened");
    std::ifstream in(fileName.c_str(), std::ios::binary);
    if (!in) throw StlReadError(fileName, "the file cannot be opened");
    unsigned char head[84];
    if (!in.read(reinterpret_cast<char*>(head), 84)) throw StlReadError(fileName, "the file ends inside its 84-byte header");
    const std::uint32_t count = LittleEndian32(head + 80);
    in.seekg(0, std::ios::end);
    const long long size = static_cast<long long>(in.tellg());
    // Checked before any facet is read, in 64-bit arithmetic so that a huge count cannot overflow.
    // Three facets need 84 + 150 = 234 bytes; bytes beyond the last facet are accepted and
    // ignored.
    if (size < 84 + 50LL * count)
        throw StlReadError(fileName, KTools::String("the file ends before its ") + std::to_string(count).c_str() + " facets");
    // The size query left the position at the end; the records start right after the header.
    in.seekg(84);
    StlMeshBuilder builder(model, fileName);
    unsigned char record[50];
    // A file of millions of facets stops at the user's word; the model is built only at the end.
    KTools::CancelCounter cancelCheck;
    for (std::uint32_t f = 0; f < count; ++f) {
        cancelCheck.Count();
        if (!in.read(reinterpret_cast<char*>(record), 50))
            throw StlReadError(fileName, KTools::String("the file ends inside facet ") + std::to_string(f + 1).c_str());
        std::vector<int> ids;
        for (int v = 0; v < 3; ++v) {
            // Skips the 12 bytes of the normal: the corners start at bytes 12, 24 and 36, each
            // three 4-byte floats, and the record's last two bytes are not used.
            const unsigned char* b = record + 12 + 12 * v;
            ids.push_back(builder.AddVertex(KTools::Vec3D(LittleEndianFloat(b), LittleEndianFloat(b + 4), LittleEndianFloat(b + 8))));
        }
        builder.AddFacet(ids);
    }
    builder.MergeCoincidentVertices();
    builder.BuildModel();
    return true;
}
