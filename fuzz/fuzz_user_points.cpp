// libFuzzer target of the user points file reader: the input read as a point file; what it
// gave is written, read again and written again, and the two texts must be equal. A read that
// stops must name its line and its message, and the checks and the non-front generation must
// end on whatever points a file gave.
#include <cstdint>
#include <sstream>
#include <string>

#include "fuzz/fuzz_support.hpp"
#include "gui/flaws/models/user_points.hpp"

namespace {

std::string Written(const UserPoints::PointFile& file)
{
    std::ostringstream out;
    UserPoints::WritePointFile(out, file.points, file.flags);
    return out.str();
}

UserPoints::PointFile Read(const std::string& text)
{
    std::istringstream in(text);
    return UserPoints::ReadPointFile(in, "fuzz.txt");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, size_t size)
{
    const UserPoints::PointFile file = Read(std::string(reinterpret_cast<const char*>(bytes), size));
    if (!file.ok) {
        if (file.bad_line <= 0 || file.error.Length() == 0) std::abort();
        return 0;
    }
    if (file.flags.Count() != file.points.Count()) std::abort();
    const std::string first = Written(file);
    const UserPoints::PointFile again = Read(first);
    if (!again.ok) KelFuzz::RoundTripChanged(first, again.error.CStr());
    const std::string second = Written(again);
    if (second != first) KelFuzz::RoundTripChanged(first, second);

    if (file.points.Count() <= 200) {
        KTools::List<KTools::Vec3D> points = file.points;
        KTools::List<int> flags = file.flags;
        double radius = 0.0;
        UserPoints::Check(points, flags, file.flags_missing, radius);
        if (points.Count() != file.points.Count() || flags.Count() != points.Count()) std::abort();
        UserPoints::GenerateNonFront(file.points, file.flags);
    }
    return 0;
}
