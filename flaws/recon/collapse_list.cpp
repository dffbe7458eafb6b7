#include "flaws/recon/collapse_list.hpp"

int CollapseList::GroupOf(int node) const
{
    for (int g = 0; g < groups.Count(); ++g)
        for (const int n : groups[g].nodes)
            if (n == node) return g;
    return -1;
}

void CollapseList::Add(int a, int b, int c, int d, int side0, int side1, bool retained)
{
    const FInfo face{c, d, side0, side1, retained};
    const int ga = GroupOf(a);
    const int gb = GroupOf(b);
    if (ga < 0 && gb < 0) {
        Group group;
        group.representative = a;
        group.nodes = KTools::List<int>{a, b};
        group.faces.Append(face);
        groups.Append(group);
    } else if (ga < 0) {
        groups[gb].nodes.Append(a);
        groups[gb].faces.Append(face);
    } else if (gb < 0) {
        groups[ga].nodes.Append(b);
        groups[ga].faces.Append(face);
    } else if (ga != gb) {
        groups[ga].faces.Append(face);
        groups[ga].nodes.AppendList(groups[gb].nodes);
        groups[ga].faces.AppendList(groups[gb].faces);
        groups.Remove(gb);
    } else {
        groups[ga].faces.Append(face);
    }
}

KTools::List<CollapseList::Face> CollapseList::Faces() const
{
    KTools::List<Face> out;
    for (const Group& g : groups)
        for (const FInfo& f : g.faces) out.Append(Face{KTools::List<int>{g.representative, f.c, f.d}, f.side0, f.side1, f.retained});
    return out;
}
