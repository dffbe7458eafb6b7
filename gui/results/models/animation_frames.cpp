/*
 * Tracks which frame of an animation is showing and finds or checks the files around it. Every
 * move goes through one bounds check, and the button states derive from the same index and count.
 * The file helpers report failure by their return value: a message, an empty path or false.
 */
#include "gui/results/models/animation_frames.hpp"

#include <exception>
#include <filesystem>
#include <istream>
#include <string>

#include "display/avi_writer.hpp"
#include "ktools/io/file_iterator.hpp"
#include "records/base/analysis_meta.hpp"

void AnimationFrames::SetFrames(int count)
{
    // A negative count is treated as zero, and an empty set has current_ at -1. previous_ keeps
    // its index from the old set, so it may lie beyond the new count.
    count_ = count > 0 ? count : 0;
    previous_ = current_;
    current_ = count_ > 0 ? 0 : -1;
}

void AnimationFrames::Show(int index)
{
    if (index < 0 || index >= count_) return;
    previous_ = current_;
    current_ = index;
}

void AnimationFrames::Go(Step step)
{
    // No case checks its target, because Show ignores an index out of range: kPrev on frame 0 asks
    // for -1 and changes nothing, as does kLast on an empty set.
    switch (step) {
    case kPrev: Show(current_ - 1); break;
    case kFirst: Show(0); break;
    case kLast: Show(count_ - 1); break;
    case kNext: Show(current_ + 1); break;
    }
}

bool AnimationFrames::SetFrameRate(int value)
{
    if (value < 1 || value > 30) return false;
    frameRate_ = value;
    return true;
}

AnimationButtons AnimationFrames::Buttons() const
{
    AnimationButtons buttons;
    if (count_ < 2) return buttons;
    buttons.avi = true;
    const bool atFirst = current_ <= 0;
    const bool atLast = current_ >= count_ - 1;
    buttons.prev = buttons.first = !atFirst;
    buttons.last = buttons.next = !atLast;
    return buttons;
}

namespace AnimationFiles {

KTools::String ReadStaticMeta(std::istream& in, const KTools::String& fileName, AnalysisMeta& meta)
{
    try {
        KTools::FileIterator it(in, 0);
        for (;;) {
            it.ReadLine();
            if (it.NumValues() > 0 && it[0] == "STATICMETA") break;
            // Tested after the match, so a header on the very last line is still found.
            if (it.AtEndOfInput())
                return KTools::String::Format("No STATICMETA section in file (%s)", fileName.CStr());
        }
        // The header line is handed back so that meta.Read starts on it. An empty string returned
        // below means success.
        it.PushBackLine();
        meta.Read(it);
    } catch (const std::exception& e) {
        return KTools::String::Format("Cannot read the STATICMETA section of file (%s): %s", fileName.CStr(),
                                      e.what());
    }
    return {};
}

KTools::String LocateBeside(const KTools::String& path, const KTools::String& directory)
{
    namespace fs = std::filesystem;
    std::error_code error;
    if (path.Length() > 0 && fs::is_regular_file(fs::path(path.CStr()), error)) return path;
    std::string stored = path.CStr();
    // Cuts at either separator, whatever the platform: "runs\a.avi" gives "a.avi".
    const auto cut = stored.find_last_of("/\\");
    const std::string name = cut == std::string::npos ? stored : stored.substr(cut + 1);
    if (name.empty()) return {};
    const fs::path beside = fs::path(directory.CStr()) / name;
    if (fs::is_regular_file(beside, error)) return KTools::String(beside.string().c_str());
    return {};
}

bool MovieFits(std::int64_t frameCount, int width, int height)
{
    if (width <= 0 || height <= 0 || frameCount < 0) return false;
    // Rows of 3-byte pixels are padded to a multiple of 4: width 5 gives 15, then 16. Widening
    // before the multiplication avoids int overflow.
    const std::int64_t stride = (3 * static_cast<std::int64_t>(width) + 3) / 4 * 4;
    return AviWriter::Fits(frameCount, stride * height);
}

}  // namespace AnimationFiles
