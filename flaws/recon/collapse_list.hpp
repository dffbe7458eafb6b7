#pragma once
// CollapseList: exterior quadrilaterals with one edge of zero length (wedges and pyramids modelled
// as bricks with coincident nodes), turned into triangles. Nodes joined by collapsed edges are
// replaced by one representative node, so the face grouping sees a clean triangulated surface.
#include "ktools/base/list.hpp"

class CollapseList {
public:
    /// The two nodes a quadrilateral keeps after its collapsed edge, with its sides and flag.
    struct FInfo {
        int c = -1;
        int d = -1;
        int side0 = -1;
        int side1 = -1;
        bool retained = false;
    };
    /// Nodes joined by collapsed edges (repeats allowed) and the faces collapsed onto them.
    struct Group {
        int representative = -1;
        KTools::List<int> nodes;
        KTools::List<FInfo> faces;
    };
    /// One output triangle.
    struct Face {
        KTools::List<int> nodes;
        int side0 = -1;
        int side1 = -1;
        bool retained = false;
    };

    /// The quadrilateral a, b, c, d (winding order) whose edge a-b is collapsed.
    void Add(int a, int b, int c, int d, int side0, int side1, bool retained);
    /// The triangles (representative, c, d), group by group.
    KTools::List<Face> Faces() const;

    KTools::List<Group> groups;

private:
    int GroupOf(int node) const;
};
