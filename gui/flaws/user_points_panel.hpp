#pragma once
// "UParams": a crack bounded by a closed loop of points in model coordinates, each flagged as a
// front point (1) or not (0). The points live in the wizard's FlawWizardData (borrowed); the page
// edits them in a table dialog (UserPointEntry), reads and saves them as a text file, inserts
// non-front midpoints into long gaps, smooths the front and checks the points after every
// change (the rules are UserPoints, toolkit-free). Its preview draws the built crack as the
// groups "crack" (patch edges, numbered points) and "front".
#include <fx.h>

#include "gui/base/observed/obs_mixed_table.hpp"
#include "gui/base/obs_values.hpp"
#include "gui/kit/dialogs/kel_dialog_box.hpp"
#include "gui/prefs/kel_gl_panels.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/vec.hpp"
#include "records/views/view_camera_set.hpp"

class FlawWizard;
class FlawWizardData;
class KELMixedTable;

/// The point table editor: "Number of Points: " and a table of x, y, z (reals) and "front"
/// (integers), one row per point. Valid while every cell holds a value.
class UserPointEntry : public KELDialogPanel, public IntObserver {
    FXDECLARE(UserPointEntry)
protected:
    UserPointEntry() = default;

public:
    UserPointEntry(FX::FXComposite* parent, KELDataMixin* dialog);
    ~UserPointEntry() override;

    void create() override;
    bool IsValid() override;

    /// `num_points` := the count (at least 3); the rows take the points and flags (0 where a
    /// row has no flag).
    void SetPoints(const KTools::List<KTools::Vec3D>& points, const KTools::List<int>& flags);
    /// The table's rows as points and flags (a cell without a value reads 0).
    void GetPoints(KTools::List<KTools::Vec3D>& points, KTools::List<int>& flags) const;

    /// `num_points` changed: the table takes that many rows.
    void Update(int value, int tag) override;

    ObsInt num_points{3};
    ObsMixedTable table;
    KELMixedTable* table_widget = nullptr;
    int row_height = 0;
    int outside_height = 0;  ///< the dialog's height outside the table
    int usable_height = 0;   ///< the root window's height less 150 pixels
    bool created = false;

private:
    void FitRows();
    ObsRegistrations registrations_;
};

class UParamsPanel : public KELGlWizardPanel, public BoolObserver, public IntObserver {
    FXDECLARE(UParamsPanel)
protected:
    UParamsPanel() = default;

public:
    enum { ID_VIEW_EDIT = 54, ID_READ_FILE, ID_GENERATE_NON_FRONT, ID_SAVE_FILE };

    UParamsPanel(FX::FXComposite* parent, FlawWizard* wizard, DisplayObject* display, FlawWizardData* data);
    ~UParamsPanel() override;

    // KELDialogPanel / KELWizardPanel.
    bool IsValid() override { return points_valid; }
    /// `flaw` := the built crack; a build that throws leaves `flaw` as it was.
    void Apply() override;
    /// 1 ("SymOrient") for a symmetric crack, else 0.
    int NextPage() override;
    void LeaveBackwards() override;

    /// `smooth_front` switched.
    void Update(bool value, int tag) override;
    /// `num_front_points` changed.
    void Update(int value, int tag) override;

    /// After an accepted edit or a file read: translations zeroed, the front count put into
    /// `num_front_points`, the front smoothed when asked, the preview redrawn.
    void PointsChanged();
    /// The checks on the record's points; their boxes go through the UI prompter. The result
    /// becomes `points_valid`.
    bool CheckUserPoints();
    void DrawPreview();

    long onViewEditPoints(FX::FXObject*, FX::FXSelector, void*);
    long onReadFromFile(FX::FXObject*, FX::FXSelector, void*);
    long onGenerateNonFront(FX::FXObject*, FX::FXSelector, void*);
    long onSaveToFile(FX::FXObject*, FX::FXSelector, void*);
    long onPaint(FX::FXObject*, FX::FXSelector, void*);

    FlawWizardData* data = nullptr;
    bool shown = false;
    bool constructing = false;
    bool points_valid = false;
    ObsBool smooth_front{false};
    ObsInt num_front_points{10};
    KTools::List<KTools::Vec3D> saved_points;
    KTools::List<int> saved_flags;
    bool flags_missing = false;

private:
    /// Smooths the record's front to `count` points through the built crack.
    void SmoothTo(int count);
    /// Draws the crack into the page's display (no clearing, no render).
    void DrawUserCrack();
    ObsRegistrations registrations_;
};
