// libFuzzer targets of the view manager's two file readers (KEL_FUZZ_ENTRY): 0 a view archive
// (.ava) read through ViewMngrBase::ReadViews, 1 a camera file (.cam) read through
// ViewMngrBase::ReadCameraFile. A read that ends leaves the store whole (the reset view, one camera
// per name, a default index that names a view); what reads is written, read into a fresh store
// and written again, and the two texts must be equal.
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "display/view_manager.hpp"
#include "fuzz/fuzz_support.hpp"

namespace {

void ExpectWhole(const ViewMngrBase& views)
{
    const KELView::ViewList& list = views.Views();
    if (list.names.Count() < 1 || list.cameras.Count() != list.names.Count()) std::abort();
    if (list.defaultIndex < 0 || list.defaultIndex >= list.names.Count()) std::abort();
}

bool ReadArchive(const std::string& text, ViewMngrBase& views)
{
    std::istringstream in(text);
    KTools::FileIterator it(in, 0);
    it.SetMaxLineLength(1 << 20);
    const bool read = KelFuzz::ReadDocumented([&] { views.ReadViews(it); });
    ExpectWhole(views);
    return read;
}

bool ReadCamera(const std::string& text, ViewMngrBase& views)
{
    std::istringstream in(text);
    const int before = views.Views().names.Count();
    const bool read = KelFuzz::ReadDocumented([&] { views.ReadCameraFile("fuzz", in, nullptr); });
    ExpectWhole(views);
    if (views.Views().names.Count() != before + (read ? 1 : 0)) std::abort();  // added only when read
    return read;
}

std::string ArchiveText(const ViewMngrBase& views)
{
    std::ostringstream out;
    views.WriteViews(out);
    return out.str();
}

std::string CameraText(const ViewMngrBase& views)
{
    std::ostringstream out;
    views.WriteCamera(-1, out, nullptr);
    return out.str();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    ViewMngrBase views;
    ViewMngrBase again;
#if KEL_FUZZ_ENTRY == 0
    if (!ReadArchive(text, views)) return 0;
    const std::string first = ArchiveText(views);
    if (!ReadArchive(first, again)) KelFuzz::RoundTripChanged(first, "(the written archive did not read)");
    const std::string second = ArchiveText(again);
#else
    if (!ReadCamera(text, views)) return 0;
    const std::string first = CameraText(views);
    if (!ReadCamera(first, again)) KelFuzz::RoundTripChanged(first, "(the written camera did not read)");
    const std::string second = CameraText(again);
#endif
    if (second != first) KelFuzz::RoundTripChanged(first, second);
    return 0;
}
