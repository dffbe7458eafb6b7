#pragma once
// The OpenGL 4.5 back end: shader programs over direct-state-access buffers.
#include "display/display_backend.hpp"

class DisplayBackendGlV4 : public DisplayBackend {
public:
    explicit DisplayBackendGlV4(DisplayObject* display);
    ~DisplayBackendGlV4() override;
    void Update() override;
    void Draw() override;
    void GroupRemoved(DisplayObject::Group& group) override;

    using TransTriItem = DisplayBackend::TransTriItem;
};
