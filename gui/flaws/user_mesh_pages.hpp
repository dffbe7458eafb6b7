#pragma once
// "UmParams" and "UVParams": a crack or a void from a surface mesh file. Each page asks for the
// file (the crack page through the crack mesh file page, with its extra front file choice),
// reads it once into a model of its own to check that it holds usable elements (the reading
// rules are UserMeshRead, toolkit-free), keeps the file name and the choices in the wizard's
// FlawWizardData (borrowed) and previews the flaw the record builds from them, as group "crack".
// The crack page also offers the mesh's node sets as crack fronts (GroupLabelEntry).
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "ktools/fem/fem_model.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;
class KELScrollToggleList;

/// "Select Crack Front Group": one toggle per offered node set name, all off at the start.
class GroupLabelEntry : public KELDialogPanel {
    FXDECLARE(GroupLabelEntry)
protected:
    GroupLabelEntry() = default;

public:
    GroupLabelEntry(FX::FXComposite* parent, KELDataMixin* dialog, const KTools::List<KTools::String>& names);
    ~GroupLabelEntry() override;

    /// The ticked names in their order.
    KTools::List<KTools::String> Ticked() const;

    KTools::List<KTools::String> names;
    ObsList<bool> flags;
    KELScrollToggleList* toggles = nullptr;
};

/// What the two pages share: the controls, the file question and the reading into `mesh`.
class UserMeshPage : public KELGlWizardPanel, public DoubleObserver {
public:
    enum { ID_READ_MESH = 54 };
    ~UserMeshPage() override;

    bool IsValid() override { return mesh_valid; }
    bool Verify() override { return true; }
    void LeaveBackwards() override;
    /// The scale factor changed: redraws once the page is live and the value differs.
    void Update(double value, int tag) override;
    virtual void DrawPreview() = 0;

    FlawWizardData* data = nullptr;
    const KTools::String* meshCode = nullptr;  ///< the wizard's settings "prog_defs"/"fe_input"
    bool shown = false;
    bool constructing = false;
    bool mesh_valid = false;
    double last_scale = 1.0;
    KTools::FemModel mesh;  ///< the mesh read, for the checks and the node set names

protected:
    UserMeshPage() = default;
    UserMeshPage(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display, FlawWizardData* data,
                 const KTools::String* meshCode);
    /// The group box with the button, the scale factor field bound to `scale` and the picture.
    void BuildControls(const char* title, ObsDouble& scale);
    /// Zeroes the six translations of the record.
    void ZeroTranslations();
    /// Reads `path` into `mesh` for `use` (0 crack, 1 void); a reader's error is shown in a box.
    /// Answers whether the mesh had elements and nodes.
    bool ReadInto(const KTools::String& path, int use);
    KTools::String Code() const { return meshCode != nullptr ? *meshCode : KTools::String("ABAQUS"); }
    /// The page's paint while it is the wizard's current page: the first one draws the flaw of a
    /// file already read (`fileRead`, through DrawShape) and fits the view, later ones redraw.
    long PaintPage(FX::FXObject* sender, FX::FXSelector sel, void* ptr, bool fileRead);
    /// Runs the mesh file dialog over the extensions of `crackPatterns` (true) or the void ones and
    /// answers whether it was accepted; `path` gets the file named, `extraFront` the dialog's extra
    /// front file choice. A cancelled dialog leaves the mesh invalid.
    bool AskMeshFile(bool crackPatterns, KTools::String& path, bool& extraFront);
    /// Draws the flaw the record builds from the file read.
    virtual void DrawShape() = 0;

    ObsRegistrations registrations_;
};

class UmParamsPanel : public UserMeshPage {
    FXDECLARE(UmParamsPanel)
protected:
    UmParamsPanel() = default;

public:
    /// `meshCode` is the wizard's (settings "prog_defs"/"fe_input"); not owned.
    UmParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display, FlawWizardData* data,
                  const KTools::String* meshCode);

    /// Also clears the preview when the mesh is not valid.
    bool IsValid() override;
    void Apply() override;
    /// 1 ("SymOrient") for a symmetric crack, else 0.
    int NextPage() override;
    void DrawPreview() override;

    long onReadMeshFile(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

private:
    void DrawShape() override;
};

class UvParamsPanel : public UserMeshPage {
    FXDECLARE(UvParamsPanel)
protected:
    UvParamsPanel() = default;

public:
    UvParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display, FlawWizardData* data,
                  const KTools::String* meshCode);

    bool IsValid() override;
    void Apply() override;
    int NextPage() override { return 0; }
    void DrawPreview() override;

    long onReadMeshFile(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

private:
    void DrawShape() override;
};
