#include "gui/bcs/models/surf_faces.hpp"

#include "ktools/fem/fem_model.hpp"

SurfFaces::SurfFaces() = default;
SurfFaces::~SurfFaces() = default;

void SurfFaces::Build(const KTools::FemModel&) {}

void SurfFaces::FindFaces(const KTools::Dict<int, int>&, KTools::List<int>& out, bool) const { out.Clear(); }

int SurfFaces::AddGroup(const KTools::Dict<int, int>&, bool, bool) { return -1; }

void SurfFaces::AddSmoothGroups(const KTools::Dict<int, int>&, bool, int range[2])
{
    range[0] = range[1] = GroupCount();
}

void SurfFaces::AddSelectedFaceGroup(const KTools::List<int>&) {}

void SurfFaces::SetGroupSelected(int, bool) {}

void SurfFaces::ClearSelection() {}

int SurfFaces::PickGroup(const PickRay&) { return -1; }

void SurfFaces::GetSelectedNodes(KTools::List<int>& out) const { out.Clear(); }

void SurfFaces::GetSelectedFaces(KTools::List<int>& out) const { out.Clear(); }

void SurfFaces::CollectEdges(EdgeTable&) const {}
