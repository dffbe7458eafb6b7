#pragma once
// Constraint records of the FE model: coupled node sets, equations, rigid bodies, couplings,
// multi-point constraints and rigid elements, bolt pre-tension sections and surface pressures
// kept in the analysis code's own form. Held by value in the model's tables so that a cracked
// model can be written back with them; the translators that read and write them give their
// data lines meaning. The model operations that add them are declared in fem_model.hpp.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A set of nodes with coupled degrees of freedom: either one set of all coupled nodes or a
/// low and a high set coupled pairwise.
class FemModel::CoupledNodeSet {
public:
    int id = 0;
    String nodeSet;       ///< node-set name of all coupled nodes
    String lowNodeSet;    ///< node-set name of the first set of a coupled pair
    String highNodeSet;   ///< node-set name of the second set of a coupled pair
    ValueDictPtr values;
};

/// A linear constraint equation: one term per node, with its degree of freedom ("UX", "UY",
/// "UZ", "RX", "RY", "RZ" or "NOBC") and coefficient; the three lists are parallel.
class FemModel::Equation {
public:
    int id = 0;
    List<int> nodes;
    List<String> dofs;
    List<double> coefficients;
    ValueDictPtr values;
};

/// A rigid body: the names of the deck's node and element sets that make it up.
class FemModel::RigidBody {
public:
    int id = 0;
    String refNode;              ///< node-set name of the reference node
    String pinNodeSet;
    String tieNodeSet;
    String elemSet;
    String analyticalSurface;
    ValueDictPtr values;
};

/// A kinematic or distributing coupling of a surface to a reference node.
class FemModel::Coupling {
public:
    /// Values of `kind`.
    enum Kind : int {
        kNeither = 0,
        kKinematic = 1,
        kDistributing = 2,
    };

    int id = 0;
    String name;
    int kind = kNeither;
    String refNode;       ///< node-set name of the reference node
    String surface;
    String orientation;
    ValueDictPtr values;
};

/// A multi-point constraint or rigid element. Which fields a record uses depends on its type;
/// the flag, the second node map and the third node list are only stored and copied.
class FemModel::Constraint {
public:
    /// Values of `type`; 2 is not used.
    enum Type : int {
        kRbe2 = 0,
        kRbe3 = 1,
        kMpcBeam = 3,
        kMpcLinear = 4,
        kMpcQuadratic = 5,
        kMpcBilinear = 6,
        kMpcCBiquad = 7,
    };

    int id = 0;
    int type = kRbe2;
    int elemNumber = -1;                ///< the card's element number; -1 when the deck gives none
    List<int> nodes;                    ///< independent (RBE2) or reference (RBE3) node, or the
                                        ///< nodes after the constrained node (*MPC)
    Dict<int, Vec3D> refPositions;      ///< node id -> position when the card was read
    int refCoordSys = 0;                ///< RBE3: coordinate system of the reference node
    String refComponents;               ///< degree-of-freedom components of the nodes list
    String memberComponents;            ///< RBE3: components of the weighted nodes
    double weight = 0.0;                ///< RBE3: weighting factor of the weighted nodes
    List<int> secondNodes;              ///< dependent (RBE2), weighted (RBE3) or constrained node
    bool flag = false;
    Dict<int, int> secondNodeMap;
    List<int> thirdNodes;
    ValueDictPtr values;
};

/// A bolt pre-tension section (no named values).
class FemModel::PreTensionSection {
public:
    int id = 0;
    String surface;
    String node;                 ///< a node number as text or a node-set name
    String element;
    bool nodeIsNumber = false;   ///< the node field holds a node number
    bool elementIsNumber = false;  ///< the element field holds an element number
    Vec3D normal;                ///< direction of the pre-tension
    bool normalGiven = false;
};

/// A surface pressure in the analysis code's own form (no named values).
class FemModel::NativePress {
public:
    int element = 0;
    int face = 0;                ///< the analysis code's face (load key) number
    bool flag = false;
    bool uniform = false;        ///< all values are equal
    List<double> loadValues;     ///< in the deck's order
    String label;
};

}  // namespace KTools
