#include "core/app/insert/flaw_insertion.hpp"

#include <cstdlib>
#include <cstring>
#include <new>

#include "core/app/exception_messages.hpp"
#include "core/app/kel_core.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "msh3d/region/solid/solid_model.hpp"
#include "msh3d/remesh/crack_region.hpp"

namespace KCore {

namespace {

[[noreturn]] void Raise(int code) { throw ExceptionBase(code, KTools::String()); }

// A mesher failure that says where the mesher stopped and what would let it go: the text is the
// message's reason, after the table's text of the code. A failure made without a text of its
// own adds nothing.
[[noreturn]] void RaiseTold(int code, const KTools::TextError& cause, const char* bareText)
{
    ExceptionBase error(code, KTools::String());
    if (std::strcmp(cause.what(), bareText) != 0) error.reason = cause.what();
    throw error;
}

// What the failure being handled says. The solid model's topology failures carry no text of
// their own; the log would keep only "unknown exception", which leaves the user no way on.
KTools::String UnexpectedText()
{
    using Solid = Msh3D::SolidModel;
    constexpr const char* kWayOn =
        "; the template may be too coarse for the front or the flaw may graze a face of the model: try more "
        "elements round the front (num_circ), another template radius or another flaw position";
    try {
        throw;
    } catch (const Solid::TopoOrientError&) {
        return KTools::String("meshing the crack region: the faces round an edge do not close into one cycle") + kWayOn;
    } catch (const Solid::TopoFaceError&) {
        return KTools::String("meshing the crack region: a face repeats the outline of another face") + kWayOn;
    } catch (const Solid::TopoFaceRegionError&) {
        return KTools::String("meshing the crack region: the faces do not bound the regions they name") + kWayOn;
    } catch (const Solid::TopoUpdateError&) {
        return KTools::String("meshing the crack region: a face was split at a corner it does not have") + kWayOn;
    } catch (...) {  // any other cause, foreign ones too: described by CaughtText
        return KTools::CaughtText();
    }
}

// For a failure no named class covers: the message table's text has no place for a detail, so
// the log keeps what was caught before the generic code replaces it.
[[noreturn]] void RaiseUnexpected(int code)
{
    KTools::Logger::Instance().Warning("%s", UnexpectedText().CStr());
    Raise(code);
}

}  // namespace

KTools::String ExceptionMessage(int code, const KTools::String& detail)
{
    KTools::String message;
    return GetExceptionMessages().Format(message, code, detail);
}

void InsertStatusAdapter(int stage, int count, void* handler)
{
    if (handler == nullptr || stage > 7) return;
    auto* h = static_cast<KELCoreStatusHandler*>(handler);
    switch (stage) {
    case 1:
    case 2:
    case 6: h->Stage(stage, count); break;
    case 5: h->Stage(stage, count + 1); break;
    default: h->Stage(stage, 0); break;
    }
}

bool GuardBuiltInInsertion(const std::function<void()>& entry)
{
    using Region = Msh3D::CrackRegion3D;
    try {
        entry();
    } catch (const KELCore::CancelException&) {
        return false;
    } catch (const Region::Max3DElementsError& e) {
        RaiseTold(kMaxElements, e, Region::Max3DElementsError().what());
    } catch (const Region::Max3DRestartError& e) {
        RaiseTold(kMaxRestarts, e, Region::Max3DRestartError().what());
    } catch (const Region::PyramidError&) {
        Raise(kPyramid);
    } catch (const Region::InsertInRetained&) {
        Raise(kInsertInRetained);
    } catch (const Region::InvalidFlawError&) {
        Raise(kInvalidFlaw);
    } catch (const Region::SurfMeshError& e) {
        RaiseTold(kSurfaceMeshing, e, Region::SurfMeshError().what());
    } catch (const Region::VolumeMeshError& e) {
        RaiseTold(kVolumeMeshing, e, Region::VolumeMeshError().what());
    } catch (const Region::TemplateSurfaceError&) {
        Raise(kTemplateSurface);
    } catch (const Region::FlawNotInsideError&) {
        Raise(kFlawNotInside);
    } catch (const Region::WatertightMeshError& e) {
        // The mesher's text names a face of the region it meshes anew, which no user can find:
        // said as what failed there, with the ways that let the flaw go in.
        ExceptionBase error(kInsertFailed, KTools::String());
        const char* face = std::strchr(e.what(), '(');
        const long id = face != nullptr ? std::strtol(face + 1, nullptr, 10) : 0;
        error.reason = KTools::String("the surface meshes round the flaw do not close (at face ") +
                       KTools::String(static_cast<int>(id)) + " of the region meshed anew)" + Region::kCoarseWaysOn;
        throw error;
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the insertion
    } catch (...) {  // anything else, foreign ones too: an unexpected failure, logged
        RaiseUnexpected(kInsertFailed);
    }
    return true;
}

bool GuardOutsideInsertion(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (const KELCore::CancelException&) {
        return false;
    } catch (const Msh3D::CrackRegion3D::PyramidError&) {
        Raise(kPyramid);
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {  // anything else, foreign ones too: an unexpected failure, logged
        RaiseUnexpected(kInsertFailed);
    }
    return true;
}

void GuardVolumeMeshMerge(const std::function<void()>& entry)
{
    try {
        entry();
    } catch (const std::bad_alloc&) {
        throw;
    } catch (...) {  // anything else, foreign ones too: an unexpected failure, logged
        RaiseUnexpected(kVolumeMeshInsert);
    }
}

}  // namespace KCore
