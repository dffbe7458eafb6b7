#pragma once
// The window in which the user builds an AVI animation from a series of analysis database files
// (typically those saved at successive crack growth steps): each file's cracked model becomes one
// frame of a 3-D view the user steps through, keeping the view from frame to frame, and the
// frames are written as a movie. Which frame is shown, the buttons and the frame rate follow the
// toolkit-free AnimationFrames; the frames are built by the movie windows' one frame builder.
#include <fx.h>

#include "display/display_object.hpp"
#include "gui/base/overlay_handlers.hpp"
#include "gui/commands/file_display/model_frame.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "gui/results/models/views/animation_frames.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/views/view_camera_set.hpp"

class KELCanvas;
class KELViewOptPanel;

class CreateAnimation : public FX::FXVerticalFrame, public KELMenuedMixin, public MeshOnOffHandler {
    FXDECLARE(CreateAnimation)

public:
    enum {
        ID_PREV = FX::FXVerticalFrame::ID_LAST,  // 54
        ID_FIRST,
        ID_AVI,
        ID_LAST_FRAME,
        ID_NEXT,
        ID_READ_FILES = ID_PREV + 6,  // 60
        ID_FRAME_RATE = ID_PREV + 8,
        ID_ANGLE_THRESHOLD,
    };

    /// `extensions` and `names`: the model file types offered when a model file must be located
    /// by hand, parallel lists.
    CreateAnimation(FX::FXComposite* parent, const KTools::List<KTools::String>& extensions,
                    const KTools::List<KTools::String>& names);
    ~CreateAnimation() override;

    /// The size the panel asks for: `defaultWidth` by `defaultHeight` when above 0, else the
    /// toolkit's.
    FX::FXint getDefaultWidth() override;
    FX::FXint getDefaultHeight() override;

    /// Reads the series: one frame per database file that gives a model, in the given order,
    /// replacing the frames read before. Frame 0 is shown.
    void ReadFiles(const KTools::List<KTools::String>& paths);
    /// Writes every frame, from the first to the last, to the movie `path` at the frame rate,
    /// then shows the frame shown before. False, with the user told, when nothing was written.
    bool WriteMovie(const KTools::String& path);

    // MeshOnOffHandler: the view option panel's "Mesh" toggle, for every frame.
    void SetMeshOn(bool on, bool redraw) override;

    long onReadFiles(FX::FXObject*, FX::FXSelector, void*);
    long onFrameRate(FX::FXObject*, FX::FXSelector, void*);
    long onAngleThreshold(FX::FXObject*, FX::FXSelector, void*);
    long onFrameButton(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    KTools::List<KTools::String> fileExtensions;
    KTools::List<KTools::String> fileTypeNames;
    FX::FXint defaultWidth = 0;
    FX::FXint defaultHeight = 0;

    KTools::List<ModelFrame> frames;  ///< one per frame, in file order
    AnimationFrames shown;            ///< the shown frame, the buttons and the frame rate
    double edgeAngle = -1.0;          ///< not set: the reconstruction's default
    ViewCameraSet view;               ///< the view kept across frames
    bool viewInitialised = false;

    KELCanvas* canvas = nullptr;
    KELViewOptPanel* viewPanel = nullptr;
    FX::FXButton* prevButton = nullptr;
    FX::FXButton* firstButton = nullptr;
    FX::FXButton* aviButton = nullptr;
    FX::FXButton* lastButton = nullptr;
    FX::FXButton* nextButton = nullptr;

protected:
    CreateAnimation() = default;

private:
    /// The frame of one database file; no display when the file gives none (told to the log).
    ModelFrame ReadFrame(const KTools::String& fdbPath);
    /// Finds a model file the database names: as stored, beside the database, or by asking.
    bool LocateFile(KTools::String& path, const KTools::String& directory);
    void ShowFrame();
    void UpdateButtons();
    void KeepView();

    DisplayObject* startDisplay_ = nullptr;  // owned: what the view panel shows before any frame
    FX::FXIcon* prevIcon_ = nullptr;
    FX::FXIcon* nextIcon_ = nullptr;
};
