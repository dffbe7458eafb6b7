#pragma once
// The system's own file chooser: a dialog page with a directory box, a directory tree, a file
// list, a file-type box and a name field. It keeps the chosen name and path in two observed
// strings, remembers the last directory and ten visited directories, and keeps its layout in the
// system's settings (section "SETTINGS", history under "Visited Directories").
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELFilePanel : public KELDialogPanel {
    FXDECLARE(KELFilePanel)
protected:
    KELFilePanel();

public:
    enum Mode { OPEN_FILE = 0, OPEN_FILES = 1, SAVE_FILE = 2, SELECT_DIR = 3 };

    // The message numbers are fixed; they stay clear of the page's own.
    enum {
        ID_VIEW_MODE = 56,
        ID_DIR_TREE,
        ID_FILES_LABEL,
        ID_FILE_LIST = ID_FILES_LABEL + 2,
        ID_FILE_TYPE,
        ID_FILE_NAME_RO,  // no longer sent: every name field is editable; the numbers after it stay
        ID_DIR_BOX,
        ID_DIR_UP,
        ID_OPEN_CURRENT,
        ID_BACK,
        ID_FORWARD,
        ID_FILE_NAME,
        ID_NEW_DIR,
        ID_LAST
    };
    static_assert(int(ID_VIEW_MODE) >= int(KELDialogPanel::ID_LAST), "ids collide with the page's own");

    static constexpr int kHistorySize = 10;

    /// `patterns`: filter lines "label (pat,pat)" separated by newlines (ignored in directory
    /// mode). The panel is always 500 pixels high, whatever `h` says.
    KELFilePanel(FX::FXComposite* parent, const KTools::String& patterns, int mode, FX::FXuint opts = 0,
                 FX::FXint x = 0, FX::FXint y = 0, FX::FXint w = 0, FX::FXint h = 0, FX::FXint pl = 0,
                 FX::FXint pr = 0, FX::FXint pt = 0, FX::FXint pb = 0, FX::FXint hs = 4, FX::FXint vs = 4);
    ~KELFilePanel() override;

    void create() override;
    bool IsValid() override;
    void Apply() override;

    /// The chosen name: `path` in open mode (the selected file, or the typed name or path taken
    /// against the directory shown); in directory mode `path` taken against the directory shown;
    /// in save and open-several modes the typed name or path under `path` with the current
    /// filter's extension added when the name lacks it.
    KTools::String& GetFileName(KTools::String& out) const;
    /// Open several: the full paths of the selected items in list order ("." and ".." left out),
    /// or with none selected the typed name or path; other modes put GetFileName first.
    KTools::List<KTools::String>& GetFileNames(KTools::List<KTools::String>& out) const;
    /// The file list's current directory.
    KTools::String& GetDirectory(KTools::String& out) const;
    /// Goes to `dir`, made absolute against the shown directory; `visit` records it in the history.
    void SetDirectory(const KTools::String& dir, bool visit);

    int GetMode() const { return mode; }
    int GetVisiting() const { return visiting; }
    const FX::FXString& GetVisited(int place) const { return visited[place]; }
    FX::FXFileList* GetFileList() const { return fileList; }
    FX::FXTextField* GetNameField() const { return nameField; }

    long onCmdViewMode(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDirTree(FX::FXObject*, FX::FXSelector, void*);
    long onUpdFilesLabel(FX::FXObject*, FX::FXSelector, void*);
    long onSelFileList(FX::FXObject*, FX::FXSelector, void*);
    long onDblFileList(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFileType(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDirBox(FX::FXObject*, FX::FXSelector, void*);
    long onCmdDirUp(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOpenCurrent(FX::FXObject*, FX::FXSelector, void*);
    long onCmdBack(FX::FXObject*, FX::FXSelector, void*);
    long onUpdBack(FX::FXObject*, FX::FXSelector, void*);
    long onCmdForward(FX::FXObject*, FX::FXSelector, void*);
    long onUpdForward(FX::FXObject*, FX::FXSelector, void*);
    long onCmdFileName(FX::FXObject*, FX::FXSelector, void*);
    long onChgFileName(FX::FXObject*, FX::FXSelector, void*);
    long onCmdNewDir(FX::FXObject*, FX::FXSelector, void*);

private:
    void GoToDirectory(const FX::FXString& dir, bool visit);
    /// The selected items of the file list, "." and ".." left out.
    int SelectedCount() const;
    void ReadSettings();
    void WriteSettings();
    void SendAccept();
    void SetViewButtonIcon();

    FX::FXIcon* bigIcons = nullptr;
    FX::FXIcon* closePane = nullptr;
    FX::FXIcon* smallIcons = nullptr;
    FX::FXIcon* details = nullptr;
    FX::FXIcon* leftArrow = nullptr;
    FX::FXIcon* rightArrow = nullptr;
    FX::FXFileDict* fileDict = nullptr;
    FX::FXVerticalFrame* content = nullptr;  // the one child frame holding every widget
    FX::FXDirBox* dirBox = nullptr;
    FX::FXButton* viewButton = nullptr;
    FX::FXSplitter* splitter = nullptr;
    FX::FXVerticalFrame* dirPane = nullptr;
    FX::FXVerticalFrame* filePane = nullptr;
    FX::FXDirList* dirList = nullptr;
    FX::FXFileList* fileList = nullptr;
    FX::FXLabel* filesLabel = nullptr;
    FX::FXComboBox* fileType = nullptr;
    FX::FXTextField* nameField = nullptr;

public:
    ObsString fileName;
    ObsString path;

private:
    int mode = OPEN_FILE;
    int visiting = 0;
    FX::FXString visited[kHistorySize];

public:
    FX::FXObject* acceptSender = nullptr;
    FX::FXObject* acceptTarget = nullptr;
    FX::FXSelector acceptMessage = 0;
};
