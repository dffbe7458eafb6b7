#pragma once
// Boundary conditions and loads of the FE model, held by value in the model's id-keyed
// boundary-condition table; the load steps (fem_model.hpp) refer to them by id with a scale
// each. A condition owns its lists, named values and function; its model pointer is
// non-owning.
#include <cstdint>
#include <memory>

#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "ktools/fem/fem_model.hpp"
#include "ktools/numeric/interp_func.hpp"

namespace KTools {

/// One boundary condition or load.
class FemModel::BoundCond {
public:
    /// Bits of the components mask.
    enum BcComponent : std::uint32_t {
        kX = 1,
        kY = 2,
        kZ = 4,
        kN = 8,    ///< normal
        kRX = 16,
        kRY = 32,
        kRZ = 64,
    };

    /// What the target id names.
    enum TargetKind : int {
        kTargetNone = 0,
        kTargetNodeSet = 1,
        kTargetElemSet = 2,
        kTargetSurfSet = 3,
        kTargetSurface = 4,
        kTargetNode = 5,
        kTargetElem = 6,
        kTargetFace = 7,
    };

    /// Type codes; every code from 1 to 35 is valid. The model itself interprets displacement
    /// constraints (1, 2) and temperatures (16 to 20); the translators give the others their
    /// meaning. In each three-code group the first code takes values per node from a value
    /// table of the target set, the second one value, the third a table function by name.
    enum Type : int {
        kDispTable = 1,       ///< displacement, values per node in a value table of the node set
        kDisp = 2,            ///< displacement, one value
        kDispFunc = 3,        ///< displacement, a table function by name
        kForceTable = 4,      ///< force, values per node
        kForce = 5,           ///< force, one value
        kForceFunc = 6,       ///< force, a table function by name
        kMomentTable = 7,     ///< moment, values per node
        kMoment = 8,          ///< moment, one value
        kMomentFunc = 9,      ///< moment, a table function by name
        kPressTable = 10,     ///< pressure, values per node (plain values on a surface set)
        kPress = 11,          ///< pressure, one value
        kPressFunc = 12,      ///< pressure, a table function by name
        kTractTable = 13,     ///< traction, values per node (plain values on a surface)
        kTract = 14,          ///< traction, one value
        kTractFunc = 15,      ///< traction, a table function by name
        kTempTable = 16,      ///< temperature, values per node in a value table
        kTemp = 17,           ///< temperature, one value
        kTempFunc = 18,       ///< temperature, a table function by name
        kSurfTempTable = 19,  ///< surface temperature, values per node
        kSurfTemp = 20,       ///< surface temperature, one value
        kLastTempLoad = 20,   ///< 16 to 20 are temperature loads
        kSubmodDisp = 21,     ///< displacements driven from a global model's results
        kSubmodPress = 22,    ///< face loads driven from a global model's results
        kBody = 23,           ///< body force
        kOmega = 24,          ///< rotational inertia
        kCoriolis = 25,
        kAccel = 26,          ///< translational acceleration
        kInertiaFunc = 27,    ///< rotational inertia by a table function, carrying only its name
        kCftPress = 28,       ///< crack-face pressure
        kCftTract = 29,       ///< crack-face traction
        kElecPot = 30,        ///< electric potential, one value
        kElecPotTable = 31,   ///< electric potential, values per node
        kFirstType = 1,
        kLastType = 35,
    };

    BoundCond() = default;
    /// Runs SetType after storing id and name.
    BoundCond(int id, const String& name, int type);
    /// Copies every field, the function deeply; the copy points at the same model.
    BoundCond(const BoundCond& other);
    BoundCond(BoundCond&& other) noexcept = default;
    /// Copies every field but the model pointer, which stays this condition's own (the owning
    /// model re-points it). The function is released, then cloned when other has one.
    BoundCond& operator=(const BoundCond& other);
    BoundCond& operator=(BoundCond&& other) noexcept = default;
    ~BoundCond() = default;

    /// Sets the type and the defaults of every field after the named values: values 0, empty
    /// table name, components 0, both lists emptied, no target (kind 0, id -1), no value table
    /// (flag 0, index -1), no model. The function is kept.
    void SetType(int newType);

    /// The target looked up in the owning model by the target id; null when the model does
    /// not hold it (or there is no model). The target kind is not checked.
    IdSet* GetNodeSet() const;
    IdSet* GetElemSet() const;
    IdSet* GetSurfSet() const;
    Surface* GetSurface() const;

    // Model editing (bc_surf_set.cpp):
    /// The named value of a hydrostatic pressure (a pressure, type kPressTable, on a surface):
    /// the pressure at the reference height, the height of zero pressure and the reference
    /// height, heights along global Z.
    static constexpr const char* kHydrostaticKey = "HP";
    /// A hydrostatic pressure's value at `point` with the sign the model keeps pressures in:
    /// linear in Z through the magnitude at the reference height and zero at the height of zero
    /// pressure, zero beyond that height. False, and value untouched, for any other condition.
    bool HydrostaticValue(const Vec3D& point, double& value) const;

    /// A new surface set (next surface-set id; named name, or "surf_set_<id>" when name is
    /// empty) of the faces of every solid element whose nodes all lie in the target node set;
    /// returns its id. -1, and nothing made, when the target is not a node set of the model.
    int MakeSurfSetFromNodeSet(const String& name) const;

    int id = 0;
    String name;
    ValueDictPtr values;
    Dict<int, List<Vec3D>> vectorLists;   ///< per-id lists of vectors
    Dict<int, List<double>> realLists;    ///< per-id lists of reals
    int type = 0;
    double value[4] = {0.0, 0.0, 0.0, 0.0};   ///< a value, or a magnitude and a direction
    String tableName;                     ///< table function giving the value; empty for none
    std::uint32_t components = 0;         ///< BcComponent bits
    int targetKind = kTargetNone;
    int targetId = -1;
    int hasTable = 0;     ///< 1: the values per id come from a value table of the target set
    int tableIndex = -1;  ///< index of that table in the set's value tables
    std::unique_ptr<InterpFunc> function;
    FemModel* model = nullptr;   ///< non-owning back pointer to the owning model
};

}  // namespace KTools
