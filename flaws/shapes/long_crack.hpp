#pragma once
// The elongated cracks: outlines of straight pieces and circular arcs. LongCrack is a surface
// crack, a rectangle of length a and depth b with its two upper corners rounded (radius r), whose
// bottom edge is not front; ELongCrack an interior slot of overall length a with semicircular
// ends of radius r and a closed front. Model units.
#include "flaws/shapes/mesh_based_param_flaw.hpp"
#include "ktools/base/list.hpp"

/// One straight or circular piece of an elongated outline, split into `count` edges.
struct OutlinePiece {
    bool arc = false;
    KTools::Vec3D start;      ///< a line's first point
    KTools::Vec3D step;       ///< a line's step per edge
    KTools::Vec3D direction;  ///< a line's front direction
    KTools::Vec3D centre;     ///< an arc's centre
    double radius = 0.0;
    double angle0 = 0.0;  ///< an arc's first angle
    double dAngle = 0.0;  ///< an arc's step per edge
    int count = 0;
    KTools::Vec3D Point(double i) const;
};

/// The shared machinery of the two shapes over their pieces.
class ElongatedCrack : public MeshBasedParamFlaw {
public:
    using MeshBasedParamFlaw::MeshBasedParamFlaw;

    KTools::List<KTools::Vec2D> BoundaryPoints() override;
    void DefaultMeshParams(KTools::PlanarMesh& mesh) const override;
    /// Edges (i, i + 1), i = 0 .. n - 2: chord thirds on lines, equal-angle thirds on arcs; the
    /// closing edge is straight and has no entry.
    EdgePointTable BoundaryEdgePoints(int n) override;
    KTools::List<KTools::List<FrontGeomSegment>> BuildFront(int n) override;

    KTools::List<int> segment_counts;  ///< edges per piece, set by BoundaryPoints

protected:
    /// The pieces for the current parameters with `segment_counts`; empty when invalid. With
    /// `recount` the counts are derived afresh from the parameters and `division_factor`.
    virtual KTools::List<OutlinePiece> Pieces(bool recount) = 0;
    /// How many leading pieces are front.
    virtual int FrontPieces() const = 0;
};

class LongCrack : public ElongatedCrack {
public:
    /// dimensions = (a, b, r).
    LongCrack(const KTools::List<double>& dimensions, const TemplateParams& params);
    double CharLength() const override;
    double DefaultTemplateRadius() const override;
    /// The open front 0 .. K over the sides, corners and top.
    KTools::List<int> FrontVertexIds() override;

protected:
    KTools::List<OutlinePiece> Pieces(bool recount) override;
    int FrontPieces() const override { return 5; }
};

class ELongCrack : public ElongatedCrack {
public:
    /// dimensions = (a, r).
    ELongCrack(const KTools::List<double>& dimensions, const TemplateParams& params);
    double CharLength() const override;
    double DefaultTemplateRadius() const override;
    /// The closed front 0, 1, ..., n - 1, 0.
    KTools::List<int> FrontVertexIds() override;

protected:
    KTools::List<OutlinePiece> Pieces(bool recount) override;
    int FrontPieces() const override { return 4; }
};
