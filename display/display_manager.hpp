#pragma once
// The drawing interface every 3-D view draws through. Code that wants something on screen never
// calls OpenGL: it pushes attributes, makes a named group current and adds primitives; the view
// sets the camera, the show flags and the clip planes. DisplayObject is the one implementation.
// The slot order of the operations below is the order of declaration and is relied on.
#include <memory>

#include "display/array2d.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/camera.hpp"  // KELView::Camera, shared with the saved views

class DisplayObject;

namespace KELView {

/// A display colour: red, green, blue and alpha, each in 0 to 1.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 1.0f;

    Color() = default;
    Color(float red, float green, float blue, float alpha = 1.0f) : r(red), g(green), b(blue), a(alpha) {}
    /// Four 8-bit channels, each divided by 255.
    static Color FromBytes(int red, int green, int blue, int alpha)
    {
        return Color(red / 255.0f, green / 255.0f, blue / 255.0f, alpha / 255.0f);
    }
    bool operator==(const Color&) const = default;
};

/// The pick region under the mouse: the frustum of a cone around the segment from nearPoint to
/// farPoint whose radius grows linearly from nearRadius to farRadius.
struct PickRay {
    KTools::Vec3D nearPoint;
    KTools::Vec3D farPoint;
    double nearRadius = 0.0;
    double farRadius = 0.0;
};

/// The drawing surface a display draws into (the toolkit's OpenGL canvas implements it).
class Canvas {
public:
    virtual ~Canvas() = default;
    /// Makes the surface's OpenGL context current; false when that fails.
    virtual bool MakeCurrent() = 0;
    /// Shows the drawn back buffer.
    virtual void SwapBuffers() = 0;
    /// Releases the context.
    virtual void MakeNonCurrent() = 0;
};

/// The abstract display: primitives, attribute stacks, groups and view control.
class DisplayManager {
public:
    /// Index of one of the 18 marker bitmaps (0 to 17); the bottom of the marker-type stack is 5.
    using MarkerType = int;

    virtual ~DisplayManager() = default;                                   // slot 0
    virtual void SetCanvas(Canvas* canvas) = 0;                            // 1
    virtual std::unique_ptr<DisplayObject> Clone() const = 0;              // 2
    virtual void GetBounds(KTools::Vec3D& min, KTools::Vec3D& max) = 0;    // 3
    virtual void GetBoundingSphere(KTools::Vec3D& centre, double& radius) = 0;  // 4
    virtual void SetViewportSize(int width, int height) = 0;               // 5
    virtual void SetCamera(const Camera& camera) = 0;                      // 6
    virtual Camera GetCamera() const = 0;                                  // 7
    virtual void Render() = 0;                                             // 8
    virtual void SetShowMarkers(bool on) = 0;                              // 9
    virtual void SetShowPolygons(bool on) = 0;                             // 10
    virtual void SetShowText(bool on) = 0;                                 // 11
    virtual void SetShowVectors(bool on) = 0;                              // 12
    virtual void SetShowAxes(bool on) = 0;                                 // 13
    virtual void SetDiffFaceSides(bool on) = 0;                            // 14
    virtual void SetClipPlane(int axis, bool keepBelow, double value) = 0; // 15
    virtual void ClearClipPlane(int axis) = 0;                             // 16
    virtual bool GetShowMarkers() const = 0;                               // 17
    virtual bool GetShowPolygons() const = 0;                              // 18
    virtual bool GetShowText() const = 0;                                  // 19
    virtual bool GetShowVectors() const = 0;                               // 20
    virtual bool GetShowAxes() const = 0;                                  // 21
    virtual bool GetDiffFaceSides() const = 0;                             // 22
    virtual bool IsPerspective() const = 0;                                // 23
    virtual void AddMarker(const KTools::Vec3D& point) = 0;                // 24
    virtual void AddVector(const KTools::Vec3D& tail, const KTools::Vec3D& head) = 0;  // 25
    virtual void AddText(const KTools::Vec3D& point, const KTools::String& text) = 0;  // 26
    virtual void AddTriangle(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2) = 0;  // 27
    virtual void AddQuad(const KTools::Vec3D& p0, const KTools::Vec3D& p1, const KTools::Vec3D& p2,
                         const KTools::Vec3D& p3) = 0;                     // 28
    virtual void AddPolygon(const KTools::List<KTools::Vec3D>& points) = 0;  // 29
    virtual void AddScreenMarker(const KTools::Vec2D& point) = 0;          // 30
    virtual void AddScreenLine(int x0, int y0, int x1, int y1) = 0;        // 31
    virtual void AddScreenVector(const KTools::Vec2D& tail, const KTools::Vec2D& head) = 0;  // 32
    virtual void AddScreenText(const KTools::Vec2D& point, const KTools::String& text) = 0;  // 33
    virtual void AddScreenQuad(const KTools::Vec2D& p0, const KTools::Vec2D& p1, const KTools::Vec2D& p2,
                               const KTools::Vec2D& p3) = 0;               // 34
    virtual void AddScreenPolygon(const KTools::List<KTools::Vec2D>& points) = 0;  // 35
    virtual void AddFixed(const KTools::Vec3D& point, double size) = 0;    // 36
    virtual void ClearGroup(const KTools::String& name) = 0;               // 37
    virtual void ClearScreenFixed() = 0;                                   // 38
    virtual void ClearFixed() = 0;                                         // 39
    virtual void ClearAll() = 0;                                           // 40
    virtual void PushMarkerColor(int red, int green, int blue, int alpha) = 0;  // 41
    virtual void PushMarkerColor(const Color& color) = 0;                  // 42
    virtual void PushVectorColor(int red, int green, int blue, int alpha) = 0;  // 43
    virtual void PushVectorColor(const Color& color) = 0;                  // 44
    virtual void PushTextColor(int red, int green, int blue, int alpha) = 0;    // 45
    virtual void PushTextColor(const Color& color) = 0;                    // 46
    virtual void PushPolyColor(int red, int green, int blue, int alpha) = 0;    // 47
    virtual void PushPolyColor(const Color& color) = 0;                    // 48
    virtual void BeginGroup(const KTools::String& name) = 0;               // 49
    virtual void PushLineWidth(double width) = 0;                          // 50
    virtual void PushMarkerType(MarkerType type) = 0;                      // 51
    virtual void PushOpacity(double opacity) = 0;                          // 52
    virtual void PopMarkerColor() = 0;                                     // 53
    virtual void PopVectorColor() = 0;                                     // 54
    virtual void PopTextColor() = 0;                                       // 55
    virtual void PopPolyColor() = 0;                                       // 56
    virtual void EndGroup() = 0;                                           // 57
    virtual void PopLineWidth() = 0;                                       // 58
    virtual void PopMarkerType() = 0;                                      // 59
    virtual void PopOpacity() = 0;                                         // 60
    /// x, y: the mouse pixel, y from the top; radius in pixels.
    virtual PickRay PixelRay(int x, int y, int radius) = 0;                // 61
    virtual bool PickPoint(const PickRay& ray, KTools::Vec3D& point, int& id) = 0;  // 62
    /// Pixel x and pixel y counted from the top of the view.
    virtual void ProjectToScreen(const KTools::Vec3D& point, int& x, int& y) = 0;  // 63
    virtual Array2D<unsigned> CaptureImage() = 0;                          // 64
};

}  // namespace KELView
