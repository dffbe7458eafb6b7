/*
 * Decides which nodes of a surface reconstruction lie on given edge lines and sets or clears a
 * flag bit on them. EdgeLineList keeps the lines in parallel arrays, assembles one with At, and
 * MarkAll passes them one by one to MarkEdgeLine, which asks EdgeLineCaptures about each node.
 * Separately, WriteCurvatures prints a text line for each reconstructed patch.
 */
#include "gui/growth_plan/models/edge_capture.hpp"

#include <algorithm>
#include <cstdio>
#include <locale>
#include <utility>

#include "flaws/recon/geom_recon.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"

using KTools::Vec3D;

bool EdgeLineCaptures(const EdgeLine& line, const Vec3D& point)
{
    const Vec3D d = line.end - line.start;
    const double dd = d.Dot(d);
    if (!(dd > 0.0)) return false;  // no direction: no line
    const double t = (point - line.start).Dot(d) / dd;
    const double distance = (line.start + d * t - point).Length();
    // Strictly less, so a tolerance of zero captures nothing. The distance is to the unbounded
    // line; the ends are tested next.
    if (!(distance < line.tolerance)) return false;
    // A finite line reaches 0.0001 of its length past each end, 0.001 for a length of 10.
    return line.infinite || (t > -0.0001 && t < 1.0001);
}

void MarkEdgeLine(GeomRecon& recon, const EdgeLine& line, bool mark)
{
    for (auto it = recon.nodes.Begin(); it.Valid(); it.Next()) {
        if (!EdgeLineCaptures(line, it.Value())) continue;
        if (mark) {
            // Marking may create the entry; clearing only touches an existing one. Other flag bits
            // are kept.
            recon.node_flags.FindOrInsert(it.Key()) |= GeomRecon::kUserEdgeNode;
        } else if (int* flags = recon.node_flags.Find(it.Key())) {
            *flags &= ~GeomRecon::kUserEdgeNode;
        }
    }
}

EdgeLine EdgeLineList::At(int index) const
{
    EdgeLine line;
    line.start = points[2 * index];
    line.end = points[2 * index + 1];
    line.infinite = extents[index];
    line.tolerance = tolerances[index];
    return line;
}

int EdgeLineList::Add(const EdgeLine& line)
{
    points.Append(line.start);
    points.Append(line.end);
    extents.Append(line.infinite);
    tolerances.Append(line.tolerance);
    // Numbers are not reused: after deleting 1 from 0, 1, 2 the next line gets 3.
    labels.Append(nextLabel++);
    return Count() - 1;
}

void EdgeLineList::Replace(int index, const EdgeLine& line)
{
    points[2 * index] = line.start;
    points[2 * index + 1] = line.end;
    extents[index] = line.infinite;
    tolerances[index] = line.tolerance;
}

int EdgeLineList::Delete(int index)
{
    if (index < 0 || index >= Count()) return 0;
    // The end goes first, since removing the start would shift it down.
    points.Remove(2 * index + 1);
    points.Remove(2 * index);
    extents.Remove(index);
    tolerances.Remove(index);
    if (index < labels.Count()) labels.Remove(index);
    // The preceding line's index, or 0 when the first was deleted.
    return index > 0 ? index - 1 : 0;
}

void EdgeLineList::SetCount(int count)
{
    // Rebuilds the labels only; the other arrays stay as they are.
    labels.Clear();
    for (int i = 0; i < count; ++i) labels.Append(i);
    nextLabel = count;
}

void EdgeLineList::MarkAll(GeomRecon& recon, bool mark) const
{
    // A seeded line without its extent or tolerance (lists of unequal length) is left out.
    const int lines = std::min(points.Count() / 2, std::min(extents.Count(), tolerances.Count()));
    for (int i = 0; i < lines; ++i) MarkEdgeLine(recon, At(i), mark);
}

KTools::String EdgeLineList::Label(int index) const
{
    char text[32];
    std::snprintf(text, sizeof text, "Line: %d", index < labels.Count() ? labels[index] : index);
    return KTools::String(text);
}

void WriteCurvatures(std::ostream& out, const GeomRecon& recon)
{
    // Guarantees a decimal point in any global locale; the stream keeps this setting afterwards.
    out.imbue(std::locale::classic());
    for (auto it = recon.patches.Begin(); it.Valid(); it.Next()) {
        const KTools::CubicBezSurf* patch = it.Value().get();
        if (patch == nullptr) continue;
        const KTools::UPair<double> k = patch->Curvatures(0.333333, 0.333333);
        out << it.Key() << ' ' << k.first << ' ' << k.second;
        // The patch's three corners in parameter space.
        for (const auto& uv : {std::pair<double, double>{0, 0}, {1, 0}, {0, 1}}) {
            const Vec3D p = patch->Evaluate(uv.first, uv.second);
            out << ' ' << p.x << ' ' << p.y << ' ' << p.z;
        }
        out << '\n';
    }
}
