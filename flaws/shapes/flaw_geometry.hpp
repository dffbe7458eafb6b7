#pragma once
// FlawGeometry: one flaw to be inserted into an FE model (or several merged into one record),
// independent of any model: the surface as cubic Bezier triangles sharing numbered vertices, the
// crack fronts as ordered vertex-id lists with a smooth front geometry, the crack-front template
// parameters, and the ties to the model (bi-material interface, symmetry set, anchor nodes).
// Owns everything it holds; copies are deep. Handed around by owning pointer. Model units.
#include <exception>
#include <iosfwd>
#include <memory>

#include "flaws/shapes/front_geom_segment.hpp"
#include "ktools/geometry/cubic_bez_surf.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "mesh_common/template_params.hpp"

class FlawGeometry {
public:
    /// A wrong or missing keyword, a malformed value or a section cut short (no message).
    class FormatException : public KTools::TextError {
    public:
        FormatException() : TextError(KTools::String("malformed flaw geometry")) {}
    };
    /// A FLAWSURF version outside 1 to 6 (no message).
    class VersionException : public KTools::TextError {
    public:
        VersionException() : TextError(KTools::String("flaw geometry version not known")) {}
    };

    enum Kind : int { kCrack = 0, kNotch = 1, kVoid = 2, kUnknownKind = 3 };
    /// The generic and unknown codes of each kind.
    static constexpr int kGenericCrack = 0;
    static constexpr int kUnknownCrack = 11;
    static constexpr int kGenericNotch = 5;
    static constexpr int kUnknownNotch = 6;
    static constexpr int kGenericVoid = 2;
    static constexpr int kUnknownVoid = 3;
    /// Largest vertex id the FLAWSURF reader accepts.
    static constexpr int kMaxVertexId = 1000000000;

    /// One surface patch: corners vertex0, vertex1, vertex2 at the surface's control points P0,
    /// P6, P9, (u, v) = (0, 1), (0, 0), (1, 0). Edge j runs from corner j to corner (j + 1) mod 3.
    struct Patch {
        int vertex0 = -1;
        int vertex1 = -1;
        int vertex2 = -1;
        KTools::CubicBezSurf surface;

        int Corner(int j) const { return j == 0 ? vertex0 : (j == 1 ? vertex1 : vertex2); }
    };

    /// Where a vertex lies on one patch, in that patch's parameters.
    struct VtxRef {
        int patch = -1;
        double u = 0.0;
        double v = 0.0;
    };

    /// The oriented box of one connected piece of the flaw surface.
    struct LocalSegmentOrient {
        KTools::Vec3D center;
        KTools::Vec3D size;  ///< extent along axis1, axis2, axis3
        KTools::Vec3D axis1;
        KTools::Vec3D axis2;
        KTools::Vec3D axis3;
    };
    struct LocalSegmentOrientList {
        KTools::List<LocalSegmentOrient> orients;  ///< one per connected piece
        KTools::List<int> front_segment;           ///< the piece of each front
    };

    /// A new, empty flaw of unknown kind with the template defaults.
    FlawGeometry();
    /// An empty crack (kind kCrack) or notch (kNotch) of the given type with a copy of `params`.
    FlawGeometry(Kind crackOrNotch, int typeCode, const TemplateParams& params);
    /// An empty void of the given type with the template defaults.
    explicit FlawGeometry(int voidType);
    FlawGeometry(const FlawGeometry&) = default;
    FlawGeometry& operator=(const FlawGeometry&) = default;
    virtual ~FlawGeometry() = default;

    /// Builds patches, fronts and front geometry from the shape parameters; nothing here.
    virtual void Build() {}
    /// Characteristic length for the mesh near the flaw; -1.0 (none) here.
    virtual double CharLength() const { return -1.0; }

    // --- Editing (the record) -----------------------------------------------------------

    /// Appends a patch and raises next_vertex_id past its ids; `vertices` is not touched.
    void AddPatch(int v0, int v1, int v2, const KTools::CubicBezSurf& surface);
    /// Appends a front and its segment list.
    void AddFront(const KTools::List<int>& ids, const KTools::List<FrontGeomSegment>& segments);
    /// Appends a front and replaces the template parameters by `params`.
    void AddFrontIds(const KTools::List<int>& ids, const TemplateParams& params);
    /// Removes the patches at the given valid, distinct indices, then RebuildVertices.
    void RemovePatches(const KTools::List<int>& indices);
    /// Refills `vertices` from the patch corners (the last patch that has a vertex wins).
    void RebuildVertices();
    /// next_vertex_id = max(1, largest vertex id) + 1.
    void ResetNextVertexId();
    /// Appends the other flaw's surface, fronts and front geometry under new vertex ids, and
    /// makes this flaw's type the generic one of its kind.
    void Merge(const FlawGeometry& other);
    /// Mean corner-triangle area of the patches; 0 for a flaw without patches.
    double MeanPatchArea() const;
    /// Area of the flat triangle through the corners P0, P6, P9.
    static double PatchCornerArea(const KTools::CubicBezSurf& surface);
    /// "crack", "notch" or "void" with the suffix of the type code, or "unknown_flaw".
    KTools::String TypeName() const;
    /// Rebuilds front_geometry from the patch edges along each front; a pair of front ids that
    /// is no patch edge logs "Error collecting front edges" and gets no segment.
    void BuildFrontGeometry();
    /// Marks the flaw symmetric about the model's set `surface`: `surfaceSet` is 1 when that set
    /// is a surface set, 0 for a node set.
    void SetSymmetry(const KTools::String& surface, int surfaceSet);

    // --- The FLAWSURF section (flaw_surf_section.cpp) ------------------------------------

    /// Reads one FLAWSURF section (versions 1 to 6) into a new flaw owned by the caller. The
    /// stream's next line is "FLAWSURF" or the "(" after it; reading stops after ")". Throws
    /// FormatException, VersionException, KTools::FileIterator::NumValuesExc, or
    /// TemplateParams::FormatException / VersionException from the nested block; no flaw is
    /// returned then.
    static FlawGeometry* ReadFlawSurf(std::istream& in);
    /// Writes the FLAWSURF section (version 6) with 15 significant digits in the "C" locale;
    /// the stream's format state is restored afterwards. A void is written without fronts.
    void Write(std::ostream& out) const;

    // --- Placement (flaw_placement.cpp) ---------------------------------------------------

    /// A moved copy (a plain FlawGeometry owned by the caller): points go to R p + t, local x
    /// vectors to R v; fronts, drafts, templates and anchor points stay. R is row by row.
    FlawGeometry* Transformed(const double* rotation, const KTools::Vec3D& translation) const;
    /// The pieces of the surface connected through shared edges, as lists of patch indices.
    KTools::List<KTools::List<int>> ConnectedPatchGroups() const;
    /// An oriented box per connected piece, and the piece of each front.
    LocalSegmentOrientList GetLocalSegmentOrients() const;

    // --- Refinement (flaw_refine.cpp) -----------------------------------------------------

    /// One level of patch refinement. With `snap`, a new edge-midpoint vertex closer to
    /// `snapPoint` than 1/100 of patch 0's edge 0 lands exactly on it.
    void RefinePatches(bool snap, const KTools::Vec3D& snapPoint);

    int kind = kUnknownKind;
    int crack_type = kUnknownCrack;
    int notch_type = kUnknownNotch;
    int void_type = kUnknownVoid;
    KTools::List<Patch> patches;
    KTools::Dict<int, KTools::Vec3D> vertices;
    KTools::List<KTools::List<int>> fronts;
    KTools::List<KTools::List<FrontGeomSegment>> front_geometry;
    TemplateParams template_params;
    int next_vertex_id = 1;
    bool bimaterial = false;
    double bimaterial_angle = 0.0;
    bool symmetric = false;
    KTools::String symmetry_set;
    int symmetry_set_is_surface = 0;
    bool closed_front = false;
    KTools::List<int> anchor_nodes;
    KTools::List<KTools::Vec3D> anchor_points;
    KTools::List<bool> anchor_normals;
};

/// The common base of every catalogue and user flaw: the shape dimensions and the multiplier of
/// the mesh-based shapes' division counts.
class ParametricFlaw : public FlawGeometry {
public:
    using FlawGeometry::FlawGeometry;

    /// Empties patches, vertices, fronts and front geometry; templates, params and
    /// division_factor stay.
    void Reset();

    // --- The catalogue (flaw_catalogue.cpp) ------------------------------------------------

    /// The crack of the type code, constructed with `dimensions` and `templates` and built.
    /// A code without a catalogue class gives null. Errors of the build pass to the caller.
    static std::unique_ptr<ParametricFlaw> CreateCrack(int code, const KTools::List<double>& dimensions,
                                                       const TemplateParams& templates);
    /// The notch of the type code, built; null for a code without a catalogue class.
    static std::unique_ptr<ParametricFlaw> CreateNotch(int code, const KTools::List<double>& dimensions,
                                                       const TemplateParams& templates);
    /// The void of the type code with the template defaults, built; null for a code without a
    /// catalogue class.
    static std::unique_ptr<ParametricFlaw> CreateVoid(int code, const KTools::List<double>& dimensions);
    /// How many dimensions the catalogue shape of `kind` and type `code` reads (its constructor's
    /// list: an ellipse crack (a, b), a ring crack (a, b, c, d, outer front, inner front), an
    /// ellipsoid (a, b, c)); -1 where this is not fixed here: the notches (their radius follows the
    /// shape's own values), the user flaws and an unknown code.
    static int DimensionsTaken(int kind, int code);

    int division_factor = 1;
    KTools::List<double> params;
};
