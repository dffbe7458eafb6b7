#pragma once
// The two pages of the import wizard for a model split into a global and a local model (the
// local one is where cracks go in). "getglobloc" (GetGlobLocPanel) takes the two files of a model
// that is already divided; "globloc" (GlobLocPanel) follows the subdivision page: it names the
// folder and the global, local and retained-element files, has the core cut the local submodel
// out and write both decks, and reads the local model back. Both borrow the wizard, its import
// data and (globloc) the application object and the subdivision page.
#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_wizard.hpp"
#include "ktools/base/string.hpp"

class KelvaneObject;
class MeshInWizard;
class SubdividePanel;
struct MeshImportData;

/// "getglobloc": the global and the local file of an already divided model.
class GetGlobLocPanel : public KELWizardPanel {
    FXDECLARE(GetGlobLocPanel)
protected:
    GetGlobLocPanel() {}

public:
    enum { ID_BROWSE_GLOBAL = FX::FXHorizontalFrame::ID_LAST, ID_BROWSE_LOCAL, ID_LAST };

    /// `availableCodes`: the analysis code bits (KelApp::AnalysisCodeBits) offered as file types.
    /// Sets the file type to ABAQUS (4).
    GetGlobLocPanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* importData, int availableCodes);
    GetGlobLocPanel(const GetGlobLocPanel&) = delete;
    GetGlobLocPanel& operator=(const GetGlobLocPanel&) = delete;

    /// Both typed names non-empty.
    bool IsValid() override;
    /// Takes the files as Apply does, so that a global file that cannot be read keeps the page.
    bool Verify() override;
    /// With extra load files: only the names move on (the "extra" page reads). Otherwise a local
    /// or global name that changed is read; a name already taken is not read again.
    void Apply() override;
    int NextPage() override;

    /// Both Browse buttons; the message id tells global from local.
    long onBrowse(FX::FXObject*, FX::FXSelector, void*);

    MeshInWizard* wizard = nullptr;        ///< not owned
    MeshImportData* importData = nullptr;  ///< the wizard's
    KTools::String lastFolder;             ///< where the file dialogs open; empty at first

private:
    /// The reads of Apply; false when the global file could not be read (its name not taken).
    bool TakeFiles();
};

/// "globloc": where the global and local decks and the retained-element list are saved.
class GlobLocPanel : public KELWizardPanel {
    FXDECLARE(GlobLocPanel)
protected:
    GlobLocPanel() {}

public:
    enum { ID_SET_DIRECTORY = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    GlobLocPanel(FX::FXComposite* parent, MeshInWizard* wizard, MeshImportData* importData, KelvaneObject* app,
                 SubdividePanel* subdividePage);
    GlobLocPanel(const GlobLocPanel&) = delete;
    GlobLocPanel& operator=(const GlobLocPanel&) = delete;

    /// Restores the model as first read after an earlier pass, then derives the three names and
    /// the folder from the model file name.
    void Activate() override;
    /// All four names non-empty.
    bool IsValid() override;
    /// Files that exist already are replaced only when the user agrees; a file that cannot be
    /// written, or a crop that keeps no element, is reported. Each keeps the page.
    bool Verify() override;
    /// Writes the retained elements, cuts and writes the global and local decks through the
    /// core and reads the local model back.
    void Apply() override;
    int NextPage() override;

    long onSetDirectory(FX::FXObject*, FX::FXSelector, void*);

    /// The three paths Apply writes: folder, separator and file name.
    KTools::String RetainedPath() const;
    KTools::String GlobalPath() const;
    KTools::String LocalPath() const;

    ObsString folder;
    ObsString globalFile;
    ObsString localFile;
    ObsString retainedFile;
    MeshInWizard* wizard = nullptr;          ///< not owned
    MeshImportData* importData = nullptr;    ///< the wizard's
    KelvaneObject* app = nullptr;            ///< not owned
    SubdividePanel* subdividePage = nullptr; ///< the wizard's

private:
    /// As a failed read: the read error flag set and the step closed as not finished.
    void Fail();
};
