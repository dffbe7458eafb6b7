#include "msh3d/region/edge_mid_map.hpp"

#include <gtest/gtest.h>

#include <set>

namespace {

// The mid-side nodes are those the edges name now: a node an edge names no longer (its mid-side
// node replaced) is none, whichever way round the edge was given.
TEST(EdgeMidMap, MidNodesAreTheNodesTheEdgesNameNow)
{
    Msh3D::EdgeMidMap map;
    map.SetMidNode(1, 2, 10);
    map.SetMidNode(3, 2, 11);
    map.SetMidNode(2, 1, 12);  // the edge 1-2 again: 10 is no mid-side node any more
    EXPECT_EQ(map.FindOrCreate(4, 5), 13);
    const KTools::Set<int> mids = map.MidNodes();
    const std::set<int> expected{11, 12, 13};
    for (const int node : {1, 2, 3, 4, 5, 10, 11, 12, 13, 14})
        EXPECT_EQ(mids.Contains(node), expected.count(node) == 1) << "node " << node;
}

}  // namespace
