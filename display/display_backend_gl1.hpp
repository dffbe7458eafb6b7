#pragma once
// The OpenGL 1.1 back end: display lists and the fixed-function pipeline, for contexts without
// OpenGL 4.5 or when version 1 is requested.
#include "display/display_backend.hpp"

class DisplayBackendGlV1 : public DisplayBackend {
public:
    explicit DisplayBackendGlV1(DisplayObject* display);
    ~DisplayBackendGlV1() override;
    void Update() override;
    void Draw() override;

    using TransTriItem = DisplayBackend::TransTriItem;
};
