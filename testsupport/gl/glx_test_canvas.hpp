#pragma once
// A drawing surface for tests that render: its own X window of a given size with a double-buffered
// OpenGL context, either the 4.5 core profile the back ends draw with or a compatibility context
// in which the fixed-function matrix calls of GLU and glOrtho can be compared.
// It stands in for the toolkit's canvas; a test that cannot open it must fail, never skip.
#include <string>

#include "display/display_manager.hpp"

namespace KelTest {

class GlxTestCanvas : public KELView::Canvas {
public:
    enum class Profile { kCore45, kCompatibility };

    /// Opens the window on $DISPLAY and creates the context; IsOpen() says whether that worked,
    /// Error() why not.
    GlxTestCanvas(int width, int height, Profile profile = Profile::kCore45);
    ~GlxTestCanvas() override;
    GlxTestCanvas(const GlxTestCanvas&) = delete;
    GlxTestCanvas& operator=(const GlxTestCanvas&) = delete;

    bool IsOpen() const { return context_ != nullptr; }
    const std::string& Error() const { return error_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    /// False when there is no display, window or context.
    bool MakeCurrent() override;
    void SwapBuffers() override;
    void MakeNonCurrent() override;

private:
    void Close();

    int width_ = 0;
    int height_ = 0;
    std::string error_;
    void* display_ = nullptr;  // Display*
    unsigned long window_ = 0;
    void* context_ = nullptr;  // GLXContext
    unsigned long colormap_ = 0;
};

}  // namespace KelTest
