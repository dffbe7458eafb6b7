// BaseSurfaceMesher: geometry dumps of the front and the triangles to the first message stream,
// written only when the dump switch is on (no caller in the system sets it).
#include <ostream>

#include "mesh_common/message_streams.hpp"
#include "msh3d/surface/base_surface_mesher.hpp"

namespace Msh3D {

// Writes the front and the triangles as text records, one per line, each opened by a letter that
// tells its kind. DumpFront and DumpElements can each stand alone, in which case trailer adds the
// step counter and the closing "f" record. DumpIdeal joins both into one block, adds its own
// records and closes it once. The stream has to be set up by InitMessageStreams before it is
// fetched.
void BaseSurfaceMesher::DumpFront(bool trailer) const
{
    InitMessageStreams();
    std::ostream& out = MessageStreamAt(0);
    for (auto it = edges_.Begin(); it.Valid(); it.Next()) {
        const FrontEdge& e = it.Value();
        const double h = (e.posB - e.posA).Length() / 2.0;
        const Vec3D c = (e.posA + e.posB) * 0.5;
        const NodeUse& a = nodeUses_[e.useA];
        const Vec3D& x = NodePosition(a.nodeId);
        out << "e " << e.posA << " " << e.posB << std::endl;
        out << "v " << e.posA << std::endl;
        out << "t " << e.posA << " " << e.useA << std::endl;
        out << "t " << e.midpoint << " " << e.id << std::endl;
        out << "e " << c << " " << (c + h * e.advance) << std::endl;
        out << "e " << x << " " << (x + h * a.normal) << " 1 0 0" << std::endl;
    }
    if (trailer) {
        out << "a " << stepCounter << std::endl;
        out << "f" << std::endl;
    }
}

// Each triangle gives its three sides and then one record with all its corners.
void BaseSurfaceMesher::DumpElements(bool trailer) const
{
    InitMessageStreams();
    std::ostream& out = MessageStreamAt(0);
    for (const Element& el : elements_) {
        const Vec3D& p0 = NodePosition(el.ids[0]);
        const Vec3D& p1 = NodePosition(el.ids[1]);
        const Vec3D& p2 = NodePosition(el.ids[2]);
        out << "e " << p0 << " " << p1 << std::endl;
        out << "e " << p1 << " " << p2 << std::endl;
        out << "e " << p2 << " " << p0 << std::endl;
        out << "p 3 " << p0 << " " << p1 << " " << p2 << std::endl;
    }
    if (trailer) {
        out << "a " << stepCounter << std::endl;
        out << "f" << std::endl;
    }
}

void BaseSurfaceMesher::DumpIdeal(int edgeId, const Vec3D& ideal) const
{
    // Both run without trailer, so that the ideal point lands in the same block before the single
    // "f" below. They also initialise the streams that the next line relies on.
    DumpFront(false);
    DumpElements(false);
    std::ostream& out = MessageStreamAt(0);
    const FrontEdge& e = Edge(edgeId);
    const double length = (e.posB - e.posA).Length();
    out << "v " << ideal << std::endl;
    // Drawn from the edge's midpoint with half the edge length, the same scale DumpFront uses for
    // its directions.
    out << "e " << e.midpoint << " " << (e.midpoint + (length / 2.0) * e.advance) << std::endl;
    out << "f" << std::endl;
    out.flush();
}

}  // namespace Msh3D
