#pragma once
// KELNamedViews: the named views of the side panel. A list of the view manager's views (a double
// click shows one in the controller), six buttons for the standard views along the axes and a
// choice of perspective or parallel projection. The controller is not owned and outlives the
// widget. A least form: the view list is read from the view manager and kept current through
// its view observers; adding, renaming and removing views come with the view settings pages.
#include <fx.h>

#include "display/view_manager.hpp"

class KELNamedViews : public FX::FXVerticalFrame, public ViewObserver {
    FXDECLARE(KELNamedViews)

public:
    enum {
        ID_VIEW_LIST = FX::FXVerticalFrame::ID_LAST,
        ID_STANDARD_FIRST,  ///< the six standard views follow in SetStandardView order
        ID_STANDARD_LAST = ID_STANDARD_FIRST + 5,
        ID_PERSPECTIVE,
        ID_PARALLEL,
        ID_LAST
    };

    /// `parallel` chooses the projection button shown pressed at first.
    KELNamedViews(FX::FXComposite* parent, KELView::ViewController* controller, bool parallel,
                  FX::FXuint opts = FX::LAYOUT_FILL_X, FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0,
                  FX::FXint h = 0);
    ~KELNamedViews() override;

    KELNamedViews(const KELNamedViews&) = delete;
    KELNamedViews& operator=(const KELNamedViews&) = delete;

    /// Shows the projection of an applied view: sets the two projection buttons and calls the
    /// controller's SetPerspective or SetParallel.
    void SetProjection(bool perspective);
    bool ShowsPerspective() const;

    // ViewObserver: the view list changed.
    void ViewsChanged(ViewMngrBase* manager, int tag) override;

    long onCmdViewList(FX::FXObject*, FX::FXSelector, void*);
    long onCmdStandard(FX::FXObject*, FX::FXSelector, void*);
    long onCmdProjection(FX::FXObject*, FX::FXSelector, void*);

    FX::FXList* ViewList() const { return list_; }

protected:
    KELNamedViews() = default;

private:
    void FillList(const ViewMngrBase& manager);

    KELView::ViewController* controller_ = nullptr;
    FX::FXList* list_ = nullptr;
    FX::FXRadioButton* perspective_ = nullptr;
    FX::FXRadioButton* parallel_ = nullptr;
    bool observing_ = false;
};
