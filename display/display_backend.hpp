#pragma once
// What both OpenGL back ends share: the interface a DisplayObject draws through, the process-wide
// choice between them, the pixel read-back, the marker bitmaps, the sphere of fixed items and the
// ordering of transparent triangles.
#include <array>
#include <cstdint>
#include <memory>

#include "display/array2d.hpp"
#include "display/display_object.hpp"

class DisplayBackend {
public:
    explicit DisplayBackend(DisplayObject* display) : display_(display) {}
    virtual ~DisplayBackend() = default;
    DisplayBackend(const DisplayBackend&) = delete;
    DisplayBackend& operator=(const DisplayBackend&) = delete;

    /// Rebuilds the drawable data from the visible groups; clears their change bits and the
    /// display's changed flag. Called with the display's context current.
    virtual void Update() = 0;
    /// Draws one frame into the current context; the first call does the one-time set-up.
    virtual void Draw() = 0;
    /// The display is about to discard this group's primitives.
    virtual void GroupRemoved(DisplayObject::Group& group) { (void)group; }
    /// Gives back at once what the removed groups held in the graphics context (their buffers
    /// and textures), instead of at the next Update or Draw, which an emptied display that is
    /// no longer drawn never gets. Called with the display's context current.
    virtual void ReleaseRemoved() {}
    virtual void Resize(int width, int height) { (void)width; (void)height; }
    /// The frame the display shows, as 0x00RRGGBB, row 0 at the bottom: drawn again into the
    /// draw buffer and read there, never from the front buffer, so that a covered, hidden or
    /// black-reading window still gives its frame. All zero when the context cannot be made current.
    virtual Array2D<unsigned> ReadPixels();

    /// One transparent triangle of the visible groups, drawn farthest first.
    struct TransTriItem {
        KTools::Vec3D centroid;                          ///< mean of the three points
        const DisplayObject::Triangle* tri = nullptr;    ///< the group's record
        double key = 0.0;                                ///< squared distance from the eye
    };
    /// Sets every key to the squared distance from `eye` and sorts by decreasing key.
    static void SortFarthestFirst(KTools::List<TransTriItem>& items, const KTools::Vec3D& eye);

protected:
    DisplayObject* display_;
    bool initialised_ = false;
};

/// The 18 marker bitmaps: 8 rows of 8 pixels, row 0 the bottom, the top bit the leftmost column;
/// the marker's point sits on column 3, row 3.
extern const std::array<std::array<std::uint8_t, 8>, 18> MarkerBitmaps;

/// The sphere of every fixed item: a pentakis dodecahedron on the unit sphere, 32 vertices (each
/// its own normal) and 60 outward-facing triangles.
/// The process-wide choice of back end (made at the first call, then kept) and a new back end of
/// that kind for `display`.
std::unique_ptr<DisplayBackend> CreateDisplayBackend(DisplayObject* display);

struct SphereMesh {
    static const std::array<std::array<double, 3>, 32> vertices;
    static const std::array<std::array<int, 3>, 60> triangles;
};
