#pragma once
// Editors of a list of scalars and of a family of curves: menued dialogs that open and save their
// data as text files and switch between viewing and editing, and a frame that holds a family of
// its own and selects one of its curves by name. The toolkit's factory makes them with their
// members only (no children, no menu); the constructors with an owner build the menu, a table
// bound to the data and, for the family, a parameter list and a plot. Attach binds the data
// (not owned; it must outlive the dialog) and watches it for changes, so that accepting after a
// change offers to save. GUI thread only.
#include <iosfwd>
#include <memory>

#include <fx.h>

#include "gui/base/observed/obs_funcs.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_menued.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

class KELFloatTable;
class KELObsgScalarTbl;
class KELObsgInterpFunc2DTbl;
class KELObsgInterpFunc2DPlot;
class KELObsgInterpFunc2DCombo;

/// Records whether a watched function was changed since the flag was last cleared.
class FuncChangeMonitor : public InterpFuncObserver, public InterpFunc2DObserver {
public:
    bool changed = false;
    void PointChanged(ObsInterpFunc*, int, KTools::UPair<double>*) override { changed = true; }
    void PointAdded(ObsInterpFunc*, KTools::UPair<double>*) override { changed = true; }
    void BeginUpdate(ObsInterpFunc*) override {}
    void EndUpdate(ObsInterpFunc*) override {}
    void PointChanged(ObsInterpFunc2D*, int, int, double, double, double) override { changed = true; }
    void Cleared(ObsInterpFunc2D*) override { changed = true; }
    void BeginUpdate(ObsInterpFunc2D*) override {}
    void EndUpdate(ObsInterpFunc2D*) override {}
};

/// The comma-separated text of a family: a line of (parameter name, parameter value) per curve,
/// a line of (x name, y name) per curve, then one line per point index with (x, y) of each curve
/// or an empty pair where a curve has no point at that index.
void WriteFamilyCsv(std::ostream& out, const ObsInterpFunc2D& family, const KTools::String& parameterName,
                    const KTools::String& xName, const KTools::String& yName);

class KELScalarFunc : public KELMenuedDialog {
    FXDECLARE(KELScalarFunc)
public:
    enum {
        ID_OPEN = FX::FXDialogBox::ID_LAST + 2,
        ID_SAVE,
        ID_SAVE_AS,
        ID_TOGGLE_EDIT,
    };

    KELScalarFunc(FX::FXWindow* owner, const FX::FXString& title, const KTools::String& columnTitle);
    ~KELScalarFunc() override;

    void Attach(ObsInterpFunc* data);

    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOpen(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long onCmdToggleEdit(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc* data = nullptr;
    bool editable = false;
    KTools::String fileName;
    KELFloatTable* table = nullptr;
    std::unique_ptr<FuncChangeMonitor> monitor;

protected:
    KELScalarFunc() = default;

private:
    void Write(std::ofstream& out, const KTools::String& path);
    KELObsgScalarTbl* boundTable = nullptr;
    KTools::String columnTitleForTable_;
};

class KELInterpFunc2D : public KELMenuedDialog {
    FXDECLARE(KELInterpFunc2D)
public:
    enum {
        ID_SELECT_CURVE = FX::FXDialogBox::ID_LAST + 1,
        ID_OPEN_CSV = FX::FXDialogBox::ID_LAST + 3,
        ID_OPEN_TABLE,
        ID_SAVE,
        ID_SAVE_AS,
        ID_TOGGLE_EDIT,
        ID_ADD_PARAMETER,
    };

    KELInterpFunc2D(FX::FXWindow* owner, const FX::FXString& title, const KTools::String& parameterName,
                    const KTools::String& xName, const KTools::String& yName);
    ~KELInterpFunc2D() override;

    void Attach(ObsInterpFunc2D* data);

    long onCmdAccept(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSelectCurve(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOpenCsv(FX::FXObject*, FX::FXSelector, void*);
    long onCmdOpenTable(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSave(FX::FXObject*, FX::FXSelector, void*);
    long onCmdSaveAs(FX::FXObject*, FX::FXSelector, void*);
    long onCmdToggleEdit(FX::FXObject*, FX::FXSelector, void*);
    long onCmdAddParameter(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc2D* data = nullptr;
    ObsBool editable{false};
    KTools::String fileName;
    std::unique_ptr<FuncChangeMonitor> monitor;
    KTools::List<KTools::String> curveNames;
    KTools::String parameterName, xName, yName;
    ObsInt selectedCurve{0};
    KELFloatTable* table = nullptr;

protected:
    KELInterpFunc2D() = default;

private:
    void Write(std::ofstream& out, const KTools::String& path);
    void MakeReadOnly();
    KELObsgInterpFunc2DTbl* boundTable = nullptr;
    KELObsgInterpFunc2DPlot* plot = nullptr;
    KELObsgInterpFunc2DCombo* combo = nullptr;
};

class KELInterpFunc2DView : public FX::FXHorizontalFrame {
    FXDECLARE(KELInterpFunc2DView)
public:
    enum { ID_SELECT_CURVE = FX::FXHorizontalFrame::ID_LAST };

    long onCmdSelectCurve(FX::FXObject*, FX::FXSelector, void*);

    ObsInterpFunc2D family;
    ObsBool flag{false};
    KTools::List<KTools::String> curveNames;
    KTools::String xName, yName;
    ObsInt selectedCurve{0};

protected:
    KELInterpFunc2DView() = default;
};
