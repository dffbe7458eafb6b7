#pragma once
// The OpenGL 1.1 back end: display lists and the fixed-function pipeline, for contexts without
// OpenGL 4.5 or when version 1 is requested. Each group keeps one display list per kind of
// primitive, recompiled only when that kind changed; transparent triangles and callouts are
// compiled again at every draw. Borrows the display object; OpenGL names are plain unsigned.
#include <memory>
#include <vector>

#include "display/display_backend.hpp"

class DisplayBackendGlV1 : public DisplayBackend {
public:
    explicit DisplayBackendGlV1(DisplayObject* display);
    ~DisplayBackendGlV1() override;
    void Update() override;
    void Draw() override;

    using TransTriItem = DisplayBackend::TransTriItem;

    /// The fixed items of one group: one display list per item (a unit sphere at its point),
    /// with the item's size and point for the scale applied at draw time.
    struct FixedRecord {
        KTools::List<unsigned> lists;
        KTools::List<double> sizes;
        KTools::List<KTools::Vec3D> points;
    };
    /// The callouts of one group: their display list (compiled at every draw) and the records.
    struct CalloutRecord {
        unsigned list = 0;
        KTools::List<const DisplayObject::Callout*> callouts;
    };

    /// The words glDrawPixels takes for a coverage image whose rows run bottom first: red, green
    /// and blue of `color` in bits 31 to 8 (each the integer part of 255 x the component, clamped
    /// to 0..255) and the coverage as alpha in bits 7 to 0.
    static std::vector<unsigned> TextWords(const std::uint8_t* coverage, int width, int height,
                                           const KELView::Color& color);

private:
    struct GroupData;

    GroupData& DataOf(DisplayObject::Group& group);
    void ReleaseDiscardedLists();
    void BuildFixedLists();
    void CompileMarkers(unsigned list, const KTools::List<DisplayObject::Marker>& markers);
    void CompileModelVectors(unsigned list, const KTools::List<DisplayObject::Vector>& vectors);
    void CompileScreenVectors(unsigned list, const KTools::List<DisplayObject::Vector>& vectors);
    void CompileTexts(unsigned list, const KTools::List<DisplayObject::Text>& texts, bool mathAware);
    void CompileModelTriangles(unsigned list, const KTools::List<DisplayObject::Triangle>& triangles);
    void CompileScreenTriangles(unsigned list, const KTools::List<DisplayObject::Triangle>& triangles);
    void CompileFixeds(FixedRecord& record, const KTools::List<DisplayObject::Fixed>& fixeds);
    void DrawCallouts();
    void DrawTransparent();
    void LoadWindowPixelMatrices();
    void LoadViewMatrices();

    // Set up at the first draw; -1 until then.
    int clearList_ = -1;
    int lightingList_ = -1;
    int axesList_ = -1;

    // Rebuilt by every Update: what Draw calls, kind by kind.
    KTools::List<unsigned> modelMarkerLists_;
    KTools::List<unsigned> modelVectorLists_;
    KTools::List<unsigned> overlayVectorLists_;  ///< overlay groups' lines, drawn without the vectors switch
    KTools::List<unsigned> modelTriangleLists_;
    KTools::List<unsigned> modelTextLists_;
    KTools::List<unsigned> screenMarkerVectorLists_;
    KTools::List<unsigned> screenTriangleLists_;
    KTools::List<unsigned> screenTextLists_;
    KTools::List<FixedRecord*> fixedRecords_;
    KTools::List<CalloutRecord*> calloutRecords_;
    KTools::List<unsigned> transLists_;
    KTools::List<TransTriItem> transItems_;

    // Display lists of discarded groups. A group's record may die while no context is current,
    // so it leaves its names here and the next Update or Draw deletes them.
    std::shared_ptr<std::vector<unsigned>> discardedLists_;
};
