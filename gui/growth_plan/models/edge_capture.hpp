#pragma once
// The edge lines of the edge extraction dialog without the toolkit: straight lines near which
// boundary nodes are retained as edge nodes, the test of which nodes a line captures, the
// marking of captured nodes in a model-surface reconstruction's node flags, the dialog's list of
// lines with its running labels, and the curvature listing of the reconstruction's patches.
//
// A line from S to E captures a node N when, with t = ((N - S) . (E - S)) / |E - S|^2, the
// distance |S + t (E - S) - N| is strictly below the line's tolerance and either the line is
// infinite or -0.0001 < t < 1.0001. A line whose ends coincide captures nothing. This is the
// test the core applies to its own reconstruction, so the preview retains the same nodes.
#include <ostream>

#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"

class GeomRecon;

struct EdgeLine {
    KTools::Vec3D start;
    KTools::Vec3D end;
    double tolerance = 1e-4;
    bool infinite = true;
};

/// Whether `line` captures the point.
bool EdgeLineCaptures(const EdgeLine& line, const KTools::Vec3D& point);

/// Marks (sets the user edge bit, creating a missing entry) or unmarks (clears that bit of an
/// existing entry, creating none) every node of the reconstruction's node table the line captures.
void MarkEdgeLine(GeomRecon& recon, const EdgeLine& line, bool mark);

/// The lines of the dialog in the three parallel lists its opener reads: line i owns points 2i
/// and 2i + 1, extent i and tolerance i. Each line has a label "Line: %d" with a running number
/// that a Delete does not renumber.
class EdgeLineList {
public:
    int Count() const { return extents.Count(); }
    EdgeLine At(int index) const;

    /// Appends a line with the next label; returns its index.
    int Add(const EdgeLine& line);
    /// Stores `line` in place of line `index` (its label stays).
    void Replace(int index, const EdgeLine& line);
    /// Removes line `index` and its label; returns the selection after it: the previous line
    /// when `index` was above 0, else 0.
    int Delete(int index);
    /// The opener seeded the lists with `count` lines: labels 0 to count - 1, the next is count.
    void SetCount(int count);

    /// Marks or unmarks every line in order.
    void MarkAll(GeomRecon& recon, bool mark) const;

    /// "Line: %d" with the label of line `index`.
    KTools::String Label(int index) const;

    KTools::List<KTools::Vec3D> points;
    KTools::List<bool> extents;
    KTools::List<double> tolerances;
    KTools::List<int> labels;
    int nextLabel = 0;
};

/// One line per patch of the reconstruction, in its patch table's order: the patch id, the larger
/// and the smaller principal curvature at (1/3, 1/3) (0.333333 each), then the points at (0, 0),
/// (1, 0) and (0, 1), separated by single spaces in the stream's default formatting ("C" locale).
void WriteCurvatures(std::ostream& out, const GeomRecon& recon);
