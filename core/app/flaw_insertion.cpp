#include "core/app/flaw_insertion.hpp"

#include <cstring>
#include <new>
#include <string>

#include "ktools/base/except.hpp"
#include "ktools/io/logger.hpp"
#include "msh3d/remesh/crack_region.hpp"

namespace KCore {

namespace {

struct MessageEntry {
    int code;
    const char* text;
};

// The entries of the core's exception message table the insertion, the records and the
// analysis-code wrappers use.
const MessageEntry kMessages[] = {
    {101, "Cannot open file (%s)"},
    {140, "Error reading file (%s)"},
    {141, "Unsupported model type (%s)"},
    {142, "Unsupported results type (%s)"},
    {201, "Error running ANSYS"},
    {202, "Error running ABAQUS"},
    {203, "Error running NASTRAN"},
    {kInsertFailed, "An error occurred while inserting or growing a flaw"},
    {kInsertInRetained, "Cannot insert a flaw into a retained mesh"},
    {kInvalidFlaw, "Invalid flaw description"},
    {kSurfaceMeshing, "An error occurred during surface meshing"},
    {kVolumeMeshing, "An error occurred during volume meshing"},
    {kMaxElements, "Maximum number of allowed elements exceeded"},
    {kMaxRestarts, "Maximum number of volume meshing restarts exceeded"},
    {kPyramid, "Error adding pyramid element; try reducing Volume Octree Refinement Factor"},
    {kVolumeMeshInsert, "An error occurred while inserting the Volume Mesh"},
    {kTemplateSurface, "An error occurred conforming the template to a surface; try a smaller template radius"},
    {kFlawNotInside, "The flaw does not appear to be inside or intersect the input mesh"},
};

[[noreturn]] void Raise(int code) { throw ExceptionBase(code, KTools::String()); }

// For a failure no named class covers: the message table's text has no place for a detail, so
// the log keeps what was caught before the generic code replaces it.
[[noreturn]] void RaiseUnexpected(int code)
{
    KTools::Logger::Instance().Warning("%s", KTools::CaughtText().CStr());
    Raise(code);
}

}  // namespace

KTools::String ExceptionMessage(int code, const KTools::String& detail)
{
    for (const MessageEntry& entry : kMessages) {
        if (entry.code != code) continue;
        // The detail is put in as text, never used as a format.
        std::string text = entry.text;
        const std::size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, detail.CStr());
        return KTools::String(text.c_str());
    }
    return KTools::String::Format("Unknown exception code (%d) with detail (%s)", code, detail.CStr());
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
    } catch (const Region::Max3DElementsError&) {
        Raise(kMaxElements);
    } catch (const Region::Max3DRestartError&) {
        Raise(kMaxRestarts);
    } catch (const Region::PyramidError&) {
        Raise(kPyramid);
    } catch (const Region::InsertInRetained&) {
        Raise(kInsertInRetained);
    } catch (const Region::InvalidFlawError&) {
        Raise(kInvalidFlaw);
    } catch (const Region::SurfMeshError&) {
        Raise(kSurfaceMeshing);
    } catch (const Region::VolumeMeshError&) {
        Raise(kVolumeMeshing);
    } catch (const Region::TemplateSurfaceError&) {
        Raise(kTemplateSurface);
    } catch (const Region::FlawNotInsideError&) {
        Raise(kFlawNotInside);
    } catch (const std::bad_alloc&) {
        throw;  // running out of memory is no failure of the insertion
    } catch (...) {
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
    } catch (...) {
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
    } catch (...) {
        RaiseUnexpected(kVolumeMeshInsert);
    }
}

}  // namespace KCore
