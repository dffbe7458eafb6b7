// The first template step: per front a description and a template, fitted onto the model,
// numbered against the point registry and inserted into the model.
#include <memory>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "ktools/io/platform.hpp"
#include "msh3d/intersect/template_insert.hpp"
#include "msh3d/region/front_desc.hpp"
#include "msh3d/region/notch_template3d.hpp"

namespace Msh3D {

using KTools::Dict;
using KTools::List;

namespace {

// Registry codes of template points by their point code: the front (code 1) and the others;
// code 2 repeats another point and is not registered.
constexpr std::int16_t kFrontPointKind = 16;
constexpr std::int16_t kFrontPointFlags = 16;
constexpr std::int16_t kTemplatePointKind = 64;

// The crack-tip points of the cross sections that start and end the template's pieces.
List<int> ListedFrontPointIds(const Template3D& t)
{
    List<int> ids;
    for (const List<int>* sections : {&t.startSections, &t.endSections})
        for (const int s : *sections) {
            const int r = t.RegistryId(t.NodeAt(s, 0, 0));
            if (r >= 0) ids.Append(r);
        }
    return ids;
}

// Whether every registry id of the template's front data belongs to a point of one of its
// exported elements: only those get a mesh node when the elements are written.
bool FrontDataHasNodes(Template3D& t)
{
    Dict<int, int> numbered;
    for (const int id : t.ExportElements()) {
        const List<int>& e = *t.elements.Lookup(id);
        for (int k = 0; k + 1 < e.Count(); ++k) numbered.Insert(t.RegistryId(e[k]), 1);
    }
    Dict<int, int> flags;
    Dict<int, int> pairs;
    List<int> front;
    unsigned char closed = 0;
    t.MarkSurfaceNodes(flags, pairs, front, closed);
    auto known = [&](int r) { return r >= 0 && numbered.Contains(r); };
    for (auto it = flags.Begin(); it.Valid(); it.Next())
        if (!known(it.Key())) return false;
    for (auto it = pairs.Begin(); it.Valid(); it.Next())
        if (!known(it.Key()) || !known(it.Value())) return false;
    for (const int r : front)
        if (!known(r)) return false;
    return true;
}

}  // namespace

bool TemplateInsert::FitAndInsert(Template3D& t, const TemplateParams& params, KTools::SearchTreeSpline* faceTree,
                                  KTools::SearchTreeBezCurve* curveTree)
{
    // The front's description ends with this front, however it ends: the template keeps no
    // pointer to it.
    struct ForgetFront {
        Template3D& t;
        ~ForgetFront() { t.front = nullptr; }
    } forget{t};
    t.simplifiedIntersection = params.simp_int;
    try {
        t.Build(faceTree, curveTree);  // retries once with simplified intersection itself
    } catch (const Template3D::SurfaceNormalError&) {
        throw TemplateSurfaceError();
    } catch (const KTools::WorkCancelled&) {
        throw;  // the user's stop is no failure of the build
    } catch (...) {  // the build's own errors and any library's alike
        // Any other failure of the build ends this template's insertion; its cause goes to the log.
        KTools::Logger::Instance().Warning("%s", KTools::CaughtText().CStr());
        throw TemplateInsertError();
    }
    t.NumberPoints(*registry);
    KTools::CancelCounter pointsCounted;  // a small template radius gives a template of many points
    for (auto p = t.nodes.Begin(); p.Valid(); p.Next()) {
        pointsCounted.Count();
        const Template3D::NodeRecord& node = p.Value();
        if (node.globalId < 0 || node.surfCode == 2) continue;
        if (node.surfCode == 1)
            registry->AddPoint(node.globalId, node.point, kFrontPointKind, kFrontPointFlags);
        else
            registry->AddPoint(node.globalId, node.point, kTemplatePointKind, 0);
    }
    if (!FrontDataHasNodes(t)) throw TemplateInsertError();
    if (halfTemplates)
        for (const int r : ListedFrontPointIds(t)) solid->MarkVertexSpecial(r);
    return InsertTemplate(t);
}

int TemplateInsert::InsertTemplates(const Dict<int, List<List<int>>>& frontChains,
                                    const Dict<int, List<List<FrontGeomSegment>>>& frontGeometry,
                                    const TemplateParams& params, KTools::SearchTreeSpline* faceTree,
                                    KTools::SearchTreeBezCurve* curveTree, const void* /*context*/, int nextFace)
{
    nextFaceId = nextFace;
    for (auto it = frontChains.Begin(); it.Valid(); it.Next()) {
        const int f = it.Key();
        const List<List<int>>& chains = it.Value();
        const bool closed = chains.Count() > 0 && chains[0].Count() > 0 && chains[-1].Count() > 0 &&
                            chains[0][0] == chains[-1][-1];
        const List<List<FrontGeomSegment>>* geometry = frontGeometry.Lookup(f);

        std::unique_ptr<FrontDesc> desc;
        std::unique_ptr<Template3D> made;
        if (params.temp_type == TemplateParams::NOTCH) {
            auto notch = std::make_unique<NotchDesc>(params.notch_radius, params.notch_total_radius, closed, chains,
                                                     geometry, *solid);
            NotchDesc* d = notch.get();
            desc = std::move(notch);
            // A front without segments or length cannot carry a template.
            if (desc->segments.Count() == 0 || !(desc->length > 0.0)) throw TemplateInsertError();
            made = std::make_unique<NotchTemplate3D>(f, d, params, closed, halfTemplates, solid);
        } else {
            // A front id past the radius list takes the list's first radius, the default for all.
            const int n = params.radii.Count();
            const double radius = n == 0 ? -1.0 : (f < n && f >= -n ? params.radii[f] : params.radii[0]);
            desc = std::make_unique<FrontDesc>(radius, closed, chains, geometry, *solid, halfTemplates);
            if (desc->segments.Count() == 0 || !(desc->length > 0.0)) throw TemplateInsertError();
            made = std::make_unique<Template3D>(f, desc.get(), params, closed, halfTemplates, solid);
        }
        templates->Append(std::move(made));
        if (!FitAndInsert(*(*templates)[-1], params, faceTree, curveTree)) {
            (*templates)[-1].reset();  // the list keeps the slot's storage, not the template
            templates->Remove(templates->Count() - 1);
        }
    }
    return nextFaceId;
}

}  // namespace Msh3D
