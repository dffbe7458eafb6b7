#pragma once
// AnsysModelWriter: writes an FE model as an ANSYS input deck. One writer lives for one write;
// it borrows the output stream, the model and the run options (all must outlive it). Every
// piece of the deck goes through the one stream, whose number format persists from piece to
// piece. Model units; angles in degrees.
#include <ostream>

#include "ktools/dict.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/list.hpp"
#include "ktools/vec.hpp"

class AnsysOutOptions;

class AnsysModelWriter {
public:
    AnsysModelWriter(std::ostream& out, KTools::FemModel* model, AnsysOutOptions* options, int mode)
        : out(out), model(model), options(options), mode(mode)
    {
    }
    AnsysModelWriter(const AnsysModelWriter&) = delete;
    AnsysModelWriter& operator=(const AnsysModelWriter&) = delete;
    ~AnsysModelWriter() = default;

    // ----- Coordinate systems (ansys_writer_coord_sys.cpp) -----
    /// One LOCAL line per local coordinate system of the model (nodal rotation systems left
    /// out), then one per crack-tip frame, whose numbers go to crackTipCoordSysNumbers. Leaves
    /// the stream's precision at 8.
    void WriteLocalCoordSystems();

    // ----- Members -----
    std::ostream& out;                  ///< every line of the deck goes here
    KTools::FemModel* model;            ///< the model written; not owned
    AnsysOutOptions* options;           ///< run options; not owned
    int mode;                           ///< writer mode: 0 model, 1 analysis run, 2 submodel, 3 volume meshing
    /// Crack front index -> the three axes of its local frame.
    KTools::Dict<int, KTools::List<KTools::Vec3D>> crackTipFrames;
    /// Crack front index -> the LOCAL number written for its frame.
    KTools::Dict<int, int> crackTipCoordSysNumbers;
};

/// The three angles, in degrees, of the ANSYS rotation that turns the global axes into the frame
/// of unit axes r0, r1, r2, in the order of the LOCAL command (THXY, THYZ, THZX) and of
/// KTools::FemModel::CoordSys angles; (0, 0, 0) when no rotation reproduces the frame within 1e-4.
KTools::Vec3D AnglesFromAxes(const KTools::Vec3D& r0, const KTools::Vec3D& r1, const KTools::Vec3D& r2);
