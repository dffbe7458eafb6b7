#pragma once
// Constraint records of the FE model: coupled node sets, equations, rigid bodies, couplings,
// multi-point constraints, bolt pre-tension sections and surface pressures kept in the analysis
// code's own form. Held by value in the model's tables.
#include "ktools/fem/fem_model.hpp"

namespace KTools {

/// A set of nodes with coupled degrees of freedom.
class FemModel::CoupledNodeSet {
public:
    int id = 0;
    ValueDictPtr values;
};

/// A linear constraint equation.
class FemModel::Equation {
public:
    int id = 0;
    ValueDictPtr values;
};

/// A rigid body.
class FemModel::RigidBody {
public:
    int id = 0;
    ValueDictPtr values;
};

/// A kinematic or distributing coupling.
class FemModel::Coupling {
public:
    int id = 0;
    String name;
    ValueDictPtr values;
};

/// A multi-point constraint or rigid element.
class FemModel::Constraint {
public:
    int id = 0;
    ValueDictPtr values;
};

/// A bolt pre-tension section (no named values).
class FemModel::PreTensionSection {
public:
    int id = 0;
};

/// A surface pressure in the analysis code's own form (no named values).
class FemModel::NativePress {
public:
};

}  // namespace KTools
