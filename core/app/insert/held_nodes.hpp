#pragma once
// The nodes of the engineer's model that something other than a solid element names: reference
// nodes, the nodes of beams, shells, skins, masses, springs and connectors, the terms of
// equations and multi-point constraints, the nodes of rigid bodies. They keep their id and their
// place through an insertion, or the insertion stops naming them: a node on the body's surface
// holds the faces round it in the remesh, a node no solid uses is carried as it is, and one the
// remesh cannot keep (inside the body, or where the flaw's mesh goes) is refused.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"

namespace KCore {

/// Node id -> what names it (the first user found, elements by their deck's words: "S4 90010", "equation 1",
/// "coupling CK (reference node)", ...). Only nodes of the node or reference-node tables. The
/// other elements in `released` (skins left to the remesh) hold none of their nodes.
KTools::Dict<int, KTools::String> NodesNamedOutsideSolids(const KTools::FemModel& model,
                                                         const KTools::List<int>& released = {});

/// The skins and surface elements (other elements whose nodes are those of an exterior face of
/// the solid mesh) that cannot hold their faces against the remesh: one of their nodes lies in,
/// or has a face reaching into, the box [clearLo, clearHi] the flaw's own mesh takes. They are
/// left to the remesh and rebuilt on its faces by RebuildSkins. Ascending ids.
KTools::List<int> SkinsLeftToTheRemesh(const KTools::FemModel& model, const KTools::Vec3D& clearLo,
                                       const KTools::Vec3D& clearHi);

/// The nodes of the exterior faces round each held node that a solid element uses, sorted: held
/// as retained, the remesh keeps those faces with their nodes' ids and places. Throws
/// ExceptionBase(kInsertFailed), after logging the reason as an error, for a held node inside
/// the body (the remesh keeps no lone inner node) or one whose faces reach into the box
/// [clearLo, clearHi] the flaw's own mesh takes.
KTools::List<int> HeldFaceNodes(KTools::FemModel& model, const KTools::Dict<int, KTools::String>& held,
                                const KTools::Vec3D& clearLo, const KTools::Vec3D& clearHi);

/// Marks the nodes retained ("Retain") for one remesh; answers those not marked before, for
/// UnmarkSurfaceLoadBorders.
KTools::List<int> MarkRetainedNodes(KTools::FemModel& model, const KTools::List<int>& ids);

/// After the remesh: every held node of `before`'s node table that no solid element uses is
/// added to `cracked` as it was (id, place, coordinate system, values); every
/// held node a solid uses must be in `cracked` under its id within 1e-9 of the model's size of
/// its old place. Throws ExceptionBase(kInsertFailed), after logging which node, what names it
/// and why, when a node is missing, moved, or its id names another node of `cracked`.
void CarryHeldNodes(KTools::FemModel& before, KTools::FemModel& cracked,
                    const KTools::Dict<int, KTools::String>& held);

/// Before the transfer: the elements of `before`'s solid-element table that are not solids
/// (planar, surface and line types) go into `cracked`'s under their ids, nodes, sections and
/// values; their nodes are held (NodesNamedOutsideSolids). Throws ExceptionBase(kInsertFailed),
/// after logging it, when the new mesh took such an id.
void CarrySolidTableNonSolids(const KTools::FemModel& before, KTools::FemModel& cracked);

/// After the transfer: each skin of `skins` (SkinsLeftToTheRemesh of `before`) whose face the
/// remesh kept, with its nodes in place, stays as it was; any other gives way to new elements
/// of its kind on the exterior faces of `cracked` whose centroids lie on its old face: the
/// same type or its form of the new face's shape (a quadrilateral's triangle: ABAQUS S4 -> S3,
/// NASTRAN CQUAD4 -> CTRIA3 with its fields, ANSYS SHELL181 with its third corner twice;
/// corners alone for a skin that had only corners), facing the old way, with its section or
/// property, values and element sets, under ids above every element id of both models. Throws
/// ExceptionBase(kInsertFailed), after logging which element (by its deck's words) and why,
/// when its type has no form of the new faces' shape, a form cannot keep its deck data (a
/// NASTRAN material angle from its own side, corner thicknesses that differ), or the new faces
/// do not cover the old face; the model is then left without any new skin.
void RebuildSkins(const KTools::FemModel& before, KTools::FemModel& cracked, const KTools::List<int>& skins);

}  // namespace KCore
