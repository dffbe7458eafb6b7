#pragma once
// FrontPointView: the fracture results of one crack-front point seen together with the load-step
// map of its crack step, so that a value is found by (load step, substep). The view borrows both:
// the point's result lists and the map must outlive it and must not move (a crack-growth record
// that gains steps, fronts or points may move them). It owns its two work tables.
//
// FrontPointViewPair: two views of one point in two growth states, between which the load events
// interpolate with a factor from 0 to 1.
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"

class LoadStepMap;

struct FrontPointView {
    /// The point's result lists from the SIFs on: (KI, KII, KIII) per results step. A vector
    /// whose first component is the largest double marks a results step without a value.
    const KTools::List<KTools::Vec3D>* sifs = nullptr;
    /// The map that indexes the point's result lists.
    const LoadStepMap* loadStepMap = nullptr;
    /// Work tables of the growth computation, one row per results step.
    KTools::List<KTools::Vec4D> firstTable;
    KTools::List<KTools::Vec4D> secondTable;
    /// Further values of the growth computation; zero in a new view.
    double extra[4] = {0.0, 0.0, 0.0, 0.0};

    FrontPointView() = default;
    FrontPointView(const KTools::List<KTools::Vec3D>* pointSifs, const LoadStepMap* map)
        : sifs(pointSifs), loadStepMap(map)
    {
    }
};

struct FrontPointViewPair {
    bool interpolate = false;  ///< whether `second` takes part
    FrontPointView first;
    FrontPointView second;
};
