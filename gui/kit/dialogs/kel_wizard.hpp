#pragma once
// Wizards: pages (KELWizardPanel) joined into a directed graph by name, each registered with the
// names of the pages that may follow it, and a history of the pages visited so that Back retraces
// the user's path. KELWizard holds every page in one modal dialog with a switcher; KELGlWizard is
// one whose three-dimensional pages hand one view record on from page to page; KELVsWizard shows
// each page in a step dialog of its own (KELWizardDBox), each with its own modal loop.
//
// A successor name that names no registered page (a fault of the derived wizard) is written to
// the log and the wizard stays on the page it is on.
#include <fx.h>

#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/kit/controls/kel_icons.hpp"
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/views/view_camera_set.hpp"

/// One page of a wizard.
class KELWizardPanel : public KELDialogPanel {
    FXDECLARE(KELWizardPanel)
protected:
    KELWizardPanel() {}

public:
    KELWizardPanel(FX::FXComposite* parent, FX::FXuint opts = 0, FX::FXint x = 0, FX::FXint y = 0,
                   FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 0, FX::FXint pr = 0,
                   FX::FXint pt = 0, FX::FXint pb = 0, FX::FXint hs = 4, FX::FXint vs = 4);

    /// Index, in this page's successor list, of the page to go to when there is more than one;
    /// a negative index counts from the end (-1 is the last successor).
    virtual int NextPage() { return 0; }
    /// Called when the user leaves the page with Back.
    virtual void LeaveBackwards() {}

    /// An enable group owned by the page whose widgets are enabled while `value` is false, from
    /// the value's next change on.
    KELEnableNotGroupObs* AddEnableNotGroup(ObsBool& value);

    /// Position of the page among the children of its wizard's switcher (KELWizard only).
    int pageIndex = 0;
};

/// The successors of one page: a page whose first name is empty is a last page; an empty name
/// chosen by NextPage in a longer list finishes the wizard.
using KELSuccessorList = KTools::List<KTools::String>;

/// The single modal dialog holding every page in a switcher, with Cancel, Back, Next and Finish.
class KELWizard : public FX::FXDialogBox, public KELDataMixin {
    FXDECLARE(KELWizard)
protected:
    KELWizard() {}

public:
    enum { ID_NEXT = FX::FXDialogBox::ID_LAST, ID_BACK, ID_LAST };

    /// The record of one page.
    struct DAGItem {
        int index = -1;
        KELSuccessorList successors{KTools::String()};
        KELWizardPanel* panel = nullptr;  ///< a child window of the switcher, not owned
    };

    KELWizard(FX::FXWindow* owner, const FX::FXString& title,
              FX::FXuint opts = FX::DECOR_TITLE | FX::DECOR_BORDER, FX::FXint x = 0, FX::FXint y = 0,
              FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 10, FX::FXint pr = 10,
              FX::FXint pt = 10, FX::FXint pb = 10, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELWizard() override;

    void create() override;

    /// Registers `panel`, which must be the switcher's last child, under `name`.
    void AddPage(KELWizardPanel* panel, const KTools::String& name, const KTools::String& successor);
    void AddPage(KELWizardPanel* panel, const KTools::String& name, const KELSuccessorList& successors);

    /// Index of the page the switcher shows.
    int GetCurrentPage() const;
    /// The Next button's text; the arrow shows with the translated "Next" or "&Next" only.
    void SetNextText(const FX::FXString& text);
    /// The Finish button's text; the arrow is added with the translated "Next" or "&Next".
    void SetFinishText(const FX::FXString& text);

    long onCmdFinish(FX::FXObject*, FX::FXSelector, void*);
    long onUpdFinish(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNext(FX::FXObject*, FX::FXSelector, void*);
    long onUpdNext(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBack(FX::FXObject*, FX::FXSelector, void*);
    long onUpdBack(FX::FXObject*, FX::FXSelector, void*);

    KTools::Dict<KTools::String, DAGItem> pages;
    KTools::List<DAGItem> history;  ///< copies of the records visited, the current page last
    int firstPageIndex = 0;
    KELRleIcon* nextIcon = nullptr;  ///< owned
    KELRleIcon* backIcon = nullptr;  ///< owned
    FX::FXLabel* messageLabel = nullptr;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* finishButton = nullptr;
    FX::FXButton* nextButton = nullptr;
    FX::FXButton* backButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    FX::FXSwitcher* switcher = nullptr;
    bool abortFlag = false;  ///< set by a page's Activate to refuse being shown
    /// Title of the error box that shows an exception raised by a page's Apply or NextPage (the
    /// wizard then stays on the page); empty: the translated "Error".
    KTools::String errorTitle;

private:
    /// Runs the page's Apply and, when `branch`, its NextPage into `choice`. An exception from
    /// either is shown through the kit's prompter and answers false: it must never unwind
    /// through the toolkit's event loop.
    bool LeavePage(KELWizardPanel* panel, bool branch, int& choice);
    void Finish(bool result);
    void Show(const DAGItem& item);
};

/// A wizard whose three-dimensional pages share one view record: each page loads `view` when it
/// is shown and stores its own view back when it is left, forwards or backwards.
class KELGlWizard : public KELWizard {
    FXDECLARE(KELGlWizard)
protected:
    KELGlWizard() {}

public:
    KELGlWizard(FX::FXWindow* owner, const FX::FXString& title, const ViewCameraSet& view,
                FX::FXuint opts = FX::DECOR_TITLE | FX::DECOR_BORDER | FX::DECOR_RESIZE,
                FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0,
                FX::FXint pl = 10, FX::FXint pr = 10, FX::FXint pt = 10, FX::FXint pb = 10,
                FX::FXint hs = 10, FX::FXint vs = 10);

    ViewCameraSet view;
};

class KELVsWizard;

/// The frame of a step dialog that holds its page; a page widget's command 54 becomes Next.
class KELVsContainer : public FX::FXVerticalFrame {
    FXDECLARE(KELVsContainer)
protected:
    KELVsContainer() {}

public:
    enum { ID_NEXT_FROM_PAGE = FX::FXVerticalFrame::ID_LAST };

    KELVsContainer(FX::FXComposite* parent, FX::FXuint opts, FX::FXint x, FX::FXint y, FX::FXint w,
                   FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt, FX::FXint pb, FX::FXint hs,
                   FX::FXint vs);

    /// The step dialog's Next button with its target and message id.
    void GetNextButton(FX::FXButton*& button, FX::FXObject*& target, FX::FXSelector& message);

    long onCmdNextFromPage(FX::FXObject*, FX::FXSelector, void*);
};

/// One step dialog of a KELVsWizard.
class KELWizardDBox : public FX::FXDialogBox {
    FXDECLARE(KELWizardDBox)
protected:
    KELWizardDBox() {}

public:
    enum { ID_NEXT = FX::FXDialogBox::ID_LAST, ID_BACK, ID_LAST };

    KELWizardDBox(FX::FXWindow* owner, KELVsWizard* wizard, const FX::FXString& title,
                  FX::FXIcon* nextIcon, FX::FXIcon* backIcon, FX::FXuint opts, FX::FXint x,
                  FX::FXint y, FX::FXint w, FX::FXint h, FX::FXint pl, FX::FXint pr, FX::FXint pt,
                  FX::FXint pb, FX::FXint hs, FX::FXint vs);

    /// The Next button's text; the arrow shows with the translated "Next" or "&Next" only.
    void SetNextText(const FX::FXString& text);

    long onCmdCancel(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNext(FX::FXObject*, FX::FXSelector, void*);
    long onUpdNext(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBack(FX::FXObject*, FX::FXSelector, void*);

    KELVsWizard* wizard = nullptr;
    FX::FXLabel* titleLabel = nullptr;
    FX::FXHorizontalFrame* buttonRow = nullptr;
    FX::FXButton* nextButton = nullptr;
    FX::FXButton* backButton = nullptr;
    FX::FXButton* cancelButton = nullptr;
    KELVsContainer* pageFrame = nullptr;
    FX::FXIcon* nextIcon = nullptr;  ///< the wizard's
    FX::FXIcon* backIcon = nullptr;  ///< the wizard's
};

/// A sequence of step dialogs, one per page; not a window itself.
class KELVsWizard : public KELDataMixin {
public:
    struct DAGItem {
        int index = -1;
        KELWizardDBox* dialog = nullptr;  ///< not owned by the record
        KELWizardPanel* panel = nullptr;  ///< not owned
        KELSuccessorList successors{KTools::String()};
    };

    explicit KELVsWizard(FX::FXWindow* owner);
    virtual ~KELVsWizard();
    KELVsWizard(const KELVsWizard&) = delete;
    KELVsWizard& operator=(const KELVsWizard&) = delete;

    /// Makes the next step dialog and returns the frame in which to create its page.
    FX::FXComposite* NewStepFrame();
    /// Registers the page of the most recently made step.
    void AddPage(KELWizardPanel* panel, const KTools::String& title, const KTools::String& name,
                 const KTools::String& successor);
    void AddPage(KELWizardPanel* panel, const KTools::String& title, const KTools::String& name,
                 const KELSuccessorList& successors);

    /// Runs the wizard: true when the user went through to a last page, false when cancelled.
    bool Execute();
    /// The Next button's action; pages may call it to move on.
    void Next();
    /// The Back button's action.
    void Back();
    /// Ends the wizard as Cancel does.
    void Cancel();
    /// Sets the title label of the step whose page is `panel`; nothing when no step holds it.
    void SetPageTitle(KELWizardPanel* panel, const FX::FXString& text);

    FX::FXWindow* owner = nullptr;
    bool finished = false;
    FX::FXIcon* nextIcon = nullptr;  ///< owned; set by a derived wizard before its steps are made
    FX::FXIcon* backIcon = nullptr;  ///< owned
    KTools::Dict<KTools::String, DAGItem> pages;
    KTools::List<DAGItem> history;  ///< the current page last
    KTools::List<KELWizardDBox*> steps;  ///< owned, in order of creation
    KTools::String finishText;

private:
    void RunStep(const DAGItem& item);
};
