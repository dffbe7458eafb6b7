// Empty back ends until their own files land (removed at the merge).
#include "display/display_backend_gl1.hpp"
#include "display/display_backend_gl4.hpp"

DisplayBackendGlV4::DisplayBackendGlV4(DisplayObject* display) : DisplayBackend(display) {}
DisplayBackendGlV4::~DisplayBackendGlV4() = default;
void DisplayBackendGlV4::Update()
{
    // Resets the change flags although nothing is built from the groups; left set, they would
    // still report the same edits as pending after the update.
    for (auto it = display_->Groups().Begin(); it.Valid(); it.Next()) it.Value().changeBits = 0;
    display_->ClearChanged();
}
// Issues no drawing calls, so DisplayBackend::ReadPixels, which calls Draw before reading, returns
// whatever the draw buffer already holds.
void DisplayBackendGlV4::Draw() { initialised_ = true; }
void DisplayBackendGlV4::GroupRemoved(DisplayObject::Group& group) { (void)group; }

DisplayBackendGlV1::DisplayBackendGlV1(DisplayObject* display) : DisplayBackend(display) {}
DisplayBackendGlV1::~DisplayBackendGlV1() = default;
void DisplayBackendGlV1::Update()
{
    for (auto it = display_->Groups().Begin(); it.Valid(); it.Next()) it.Value().changeBits = 0;
    display_->ClearChanged();
}
void DisplayBackendGlV1::Draw() { initialised_ = true; }
