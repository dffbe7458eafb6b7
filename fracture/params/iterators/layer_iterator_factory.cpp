/*
 * Turns a template description and one front's node lists into the layer iterator of the matching
 * family, and reads material ids through such an iterator. MakeLayerIterator gathers the
 * parameters, then picks the class from template type, element type and symmetry; the two geometry
 * makers call it without results and differ in how many rings they load. The result is null when
 * no family fits or a notch layout is refused, so callers must test it before use.
 */
#include "fracture/params/iterators/layer_iterator_factory.hpp"

#include "fracture/params/iterators/crack_families.hpp"
#include "fracture/params/iterators/crack_tet_families.hpp"
#include "fracture/params/iterators/notch_families.hpp"

namespace FractureParams {

std::unique_ptr<FrontLayerIterator> MakeLayerIterator(bool allRings, const TemplateParams& templateParams,
                                                      const TemplateNodes::FrontData& front, KTools::FemModel& model,
                                                      const KTools::FemResults* results,
                                                      const KTools::List<FractureParams::LoadStepData>& steps,
                                                      const InitialTensorTable* initialTensors, int options,
                                                      bool geometryOnly) {
    LayerIteratorParams p;
    // Steps keep their order and count, so index j in the iterator's lists is the caller's step j.
    // One without displacements, or with no store at all, is flagged and not dropped.
    for (int i = 0; i < steps.Count(); ++i) {
        const KTools::ResultsId id{steps[i].loadStep, steps[i].substep};
        const bool lacks = results == nullptr ||
                           results->StepLacksDisplacement(0, KTools::FemResults::kDisplacement, id);
        p.steps.Append(StepRef{steps[i].loadStep, steps[i].substep, !lacks});
    }
    p.rings = front.rings;
    p.circumferentialElements = front.circ - 1;
    // Without allRings the two innermost rings are loaded; the strides below still describe the
    // full sections, so the walk steps over the outer nodes.
    p.ringsToLoad = allRings ? front.rings : 2;
    p.cornerStride = front.cornerStride;
    p.midStride = front.midStride;
    p.largeRotations = (options & FractureParams::kLargeRotations) != 0;
    p.geometryOnly = geometryOnly;
    p.notchRadius = templateParams.notch_radius;
    p.ringStarts = front.ringStarts;
    p.nodes = front.nodes;
    p.model = &model;
    p.results = results;
    p.initialTensors = initialTensors;
    // Symmetry selects a class for cracks; the notch branch does not look at it.
    const bool symmetric = (options & FractureParams::kSymmetric) != 0;
    if (templateParams.temp_type == TemplateParams::CRACK && templateParams.front_elem_type == TemplateParams::WEDGE) {
        if (symmetric) return std::make_unique<SymCrackLayerIterator>(p);
        return std::make_unique<CrackLayerIterator>(p);
    }
    if (templateParams.temp_type == TemplateParams::CRACK &&
        templateParams.front_elem_type == TemplateParams::COLLAPSED_BRICK) {
        if (symmetric) return std::make_unique<SymCollapseLayerIterator>(p);
        return std::make_unique<CollapseLayerIterator>(p);
    }
    if (templateParams.temp_type == TemplateParams::CRACK && templateParams.front_elem_type == TemplateParams::TET) {
        if (symmetric) return std::make_unique<SymCrackTetLayerIterator>(p);
        return std::make_unique<CrackTetLayerIterator>(p);
    }
    if (templateParams.temp_type == TemplateParams::NOTCH) {
        // The notch layout comes from the ring starts alone: a list that does not cover every
        // ring, or does not grow outwards, would send the walk outside the node list.
        const KTools::List<int>& s = front.ringStarts;
        // Three rings need four starts, the first above zero. Equal neighbours pass: 4, 9, 9, 14
        // is accepted, while 4, 9, 8, 14 is refused.
        if (front.rings <= 0 || s.Count() < front.rings + 1 || s[0] <= 0) return nullptr;
        for (int j = 1; j < s.Count(); ++j)
            if (s[j] < s[j - 1]) return nullptr;
        if (templateParams.tet_elems) return std::make_unique<NotchTetLayerIterator>(p);
        return std::make_unique<NotchBrickLayerIterator>(p);
    }
    return nullptr;
}

std::unique_ptr<FrontLayerIterator> MakeFrontGeometryIterator(const TemplateParams& templateParams,
                                                              const TemplateNodes::FrontData& front,
                                                              KTools::FemModel& model, int options) {
    // An empty step list and null results are enough, as geometryOnly skips both. Of the options
    // just the symmetry bit matters, since no displacements are turned.
    return MakeLayerIterator(false, templateParams, front, model, nullptr, {}, nullptr, options, true);
}

std::unique_ptr<FrontLayerIterator> MakeTemplateGeometryIterator(const TemplateParams& templateParams,
                                                                 const TemplateNodes::FrontData& front,
                                                                 KTools::FemModel& model, int options) {
    return MakeLayerIterator(true, templateParams, front, model, nullptr, {}, nullptr, options, true);
}

}  // namespace FractureParams

namespace FractureParams {

// Restarts layers at its first layer, so a walk in progress is lost. A and B are -1 where no
// element has the given nodes, and B stays -1 when A fails.
void FirstRingMaterialIds(int positionsPerRing, FractureParams::LayerIterator& layers, KTools::FemModel& model, int& A,
                          int& B) {
    A = B = -1;
    layers.First();
    // The ring and element iterators are handed over by their makers and freed here.
    std::unique_ptr<FractureParams::RingIterator> ring(layers.MakeRingIterator());
    ring->First();
    std::unique_ptr<FractureParams::ElementIterator> el(ring->MakeElementIterator());
    el->First();
    auto materialOf = [&model](const KTools::List<int>& ids) {
        const int e = model.FindElemWithNodes(ids);
        const KTools::FemModel::Elem* elem = e >= 0 ? model.FindElem(e) : nullptr;
        return elem != nullptr ? elem->section : -1;
    };
    A = materialOf(el->NodeIds());
    if (A < 0) return;
    // Half way round by integer division: 8 positions take 4 steps, 5 take 2. positionsPerRing
    // must match the ring, as the element iterator is not asked whether it has run out.
    for (int i = 0; i < positionsPerRing / 2; ++i) el->Next();
    B = materialOf(el->NodeIds());
}

}  // namespace FractureParams
