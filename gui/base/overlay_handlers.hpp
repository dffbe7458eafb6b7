#pragma once
// The three overlay switches of a model view: whoever owns the model display shows or hides the
// mesh (instead of the solid), the crack fronts and the front templates on request. The view's
// side panel and the pages with a 3-D view of their own call them from their toggles.

class MeshOnOffHandler {
public:
    virtual ~MeshOnOffHandler() = default;
    /// On: the mesh is shown and the solid hidden; off: the reverse. Redraws when asked.
    virtual void SetMeshOn(bool on, bool redraw) = 0;
};

class CrackFrontOnOffHandler {
public:
    virtual ~CrackFrontOnOffHandler() = default;
    virtual void SetFrontsOn(bool on, bool redraw) = 0;
};

class TemplateOnOffHandler {
public:
    virtual ~TemplateOnOffHandler() = default;
    virtual void SetTemplateOn(bool on, bool redraw) = 0;
};
