#pragma once
// The frame list of the animation builder, free of any toolkit: which frame is shown, which
// buttons may be pressed, the frame rate, and whether the movie fits its file.
#include <cstdint>

struct AnimationButtons {
    bool prev = false;
    bool first = false;
    bool avi = false;
    bool last = false;
    bool next = false;
    bool operator==(const AnimationButtons&) const = default;
};

class AnimationFrames {
public:
    enum Step { kPrev, kFirst, kLast, kNext };

    /// A new series of `count` frames (read last); frame 0 is shown.
    void SetFrames(int count);
    /// Moves to another frame; the move stays inside the series.
    void Go(Step step);
    /// Shows frame `index` (the movie writer steps through every frame this way).
    void Show(int index);

    int Count() const { return count_; }
    int Current() const { return current_; }
    int Previous() const { return previous_; }
    int FrameRate() const { return frameRate_; }
    /// Takes a rate of 1 to 30 frames per second; any other value leaves the rate as it was.
    bool SetFrameRate(int value);
    /// Fewer than two frames: none; else "avi file" and the moves away from the shown frame.
    AnimationButtons Buttons() const;

private:
    int count_ = 0;
    int current_ = -1;
    int previous_ = -1;
    int frameRate_ = 2;
};

namespace AnimationFiles {
/// Whether a movie of `frameCount` raw frames of width x height fits the movie file's sizes.
bool MovieFits(std::int64_t frameCount, int width, int height);
}  // namespace AnimationFiles
