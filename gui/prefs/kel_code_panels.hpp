#pragma once
// The analysis-code preference pages "ANSYS", "ABAQUS" and "NASTRAN": how each code is started
// (executable, and for ANSYS the licence, job name, memory, processors, distributed run and added
// command text) and what its analysis writes. Each reads its section when it is built and writes
// it in Apply, called after "Accept"; the caller saves the file. "Browse" fills the executable
// field through the file chooser. Nothing here starts a program.
#include <array>

#include <fx.h>

#include "gui/base/obs_values.hpp"
#include "gui/prefs/models/code_pages_rules.hpp"

class KELStringListObs;

class KELAnsysPanel : public FX::FXHorizontalFrame, public IntObserver, public BoolObserver {
    FXDECLARE(KELAnsysPanel)

protected:
    KELAnsysPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };
    enum { kTagJobName = 0, kTagUseMpi = 1, kTagUserCommand = 2 };

    explicit KELAnsysPanel(FX::FXComposite* parent);

    KELAnsysPanel(const KELAnsysPanel&) = delete;
    KELAnsysPanel& operator=(const KELAnsysPanel&) = delete;

    /// Writes "kel_ansys"; a processor count of 0 or less is first raised to 1.
    void Apply();
    /// What the page holds now (texts from their fields).
    KelPrefs::AnsysPageValues Values() const;

    /// The job-name rule: editable exactly while "specify" is chosen, else emptied.
    void Update(int value, int tag) override;
    /// The distributed-run rule (tag 1) and the added-command rule (tag 2).
    void Update(bool value, int tag) override;

    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTextField* executableField = nullptr;
    FX::FXTextField* jobNameField = nullptr;
    FX::FXTextField* userCommandField = nullptr;
    std::array<FX::FXRadioButton*, 4> mpiButtons{};
    KELStringListObs* licenseList = nullptr;

    ObsInt solver;
    ObsInt totalMemory;
    ObsInt databaseMemory;
    ObsInt processors;
    ObsString license;
    ObsInt elementSeries;
    ObsBool includePath;
    ObsBool deleteFiles;
    ObsInt outputFrequency;
    ObsInt outputNodeSet;
    ObsBool useMpi;
    ObsInt mpiLibrary;
    ObsInt jobNameChoice;
    ObsString jobName;
    ObsBool addUserCommand;
    ObsString userCommand;

private:
    ObsRegistrations registrations_;
};

class KELAbaqusPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELAbaqusPanel)

protected:
    KELAbaqusPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    explicit KELAbaqusPanel(FX::FXComposite* parent);

    /// Writes "kel_abaqus"; a processor count of 0 or less is first raised to 1.
    void Apply();
    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTextField* executableField = nullptr;
    ObsInt processors;
    ObsBool includePath;
    ObsBool deleteFiles;
    ObsBool askDelete;
    ObsInt outputFrequency;
    ObsInt outputNodeSet;
    ObsInt version;
};

class KELNastranPanel : public FX::FXHorizontalFrame {
    FXDECLARE(KELNastranPanel)

protected:
    KELNastranPanel() = default;

public:
    enum { ID_BROWSE = FX::FXHorizontalFrame::ID_LAST, ID_LAST };

    explicit KELNastranPanel(FX::FXComposite* parent);

    /// Writes "kel_nastran"; the version as "NX" or "MSC".
    void Apply();
    long onCmdBrowse(FX::FXObject*, FX::FXSelector, void*);

    FX::FXTextField* executableField = nullptr;
    ObsInt version;
    ObsInt outputNodeSet;
    ObsBool includePath;
    ObsBool deleteFiles;
    ObsBool geomcheckOff;
};
