/*
 * Tracks which frame of a series is shown and derives the button states from it. SetFrames must
 * come before any move, since Go hands its target to Show, and Show drops an index outside 0 to
 * count - 1.
 */
#include "gui/results/models/views/animation_frames.hpp"

#include "display/avi_writer.hpp"

void AnimationFrames::SetFrames(int count)
{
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

bool MovieFits(std::int64_t frameCount, int width, int height)
{
    if (width <= 0 || height <= 0 || frameCount < 0) return false;
    // Each row of 3-byte pixels is padded to a multiple of 4: width 5 gives 15 bytes, stored as
    // 16. The 64-bit cast keeps large widths from overflowing.
    const std::int64_t stride = (3 * static_cast<std::int64_t>(width) + 3) / 4 * 4;
    return AviWriter::Fits(frameCount, stride * height);
}

}  // namespace AnimationFiles
