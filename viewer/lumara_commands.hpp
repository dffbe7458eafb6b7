#pragma once
// The viewer's commands. Each holds the main object, runs under the availability rule of its
// table entry and never lets an error of the work it calls end the viewer: an exception of the
// library's kind ends the command, and its message is shown in a box ("File Read Error" with the
// file being read, else "Error"). Undo and redo do nothing.
#include "gui/app/framework/kui_command.hpp"
#include "viewer/models/command_rules.hpp"

class Lumara;

namespace Viewer {

class ViewerCommand : public Kui::KuiCommand {
public:
    /// Registered under the entry's key.
    ViewerCommand(Lumara* viewer, const CommandEntry& entry);
    /// Runs the work; see the file's head for errors. Answers no state token.
    Kui::KuiStateToken* Execute() final;
    bool IsEnabled() override;
    /// The command's own name (three differ from their registry keys).
    const char* OwnName() const { return entry_.ownName; }

protected:
    virtual void Run() = 0;
    Lumara& Viewer() const { return *viewer_; }
    const CommandEntry& Entry() const { return entry_; }

private:
    Lumara* viewer_;
    const CommandEntry& entry_;
};

class CmdWorkingDir : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdCrackFile : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdMeshFile : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdOnOff : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdExportImage : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdExportAll : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdClose : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdQuit : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdPlotOptions : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdThresholds : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdBoundaryOptions : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdAssessmentOptions : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdCallouts : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdPreferences : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdFindDamaging : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};

/// Every plot command: `Lumara::Plot` with its entry's quantity.
class PlotCommand : public ViewerCommand {
public:
    using ViewerCommand::ViewerCommand;

protected:
    void Run() override;
};
class CmdPlotSolid : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotEquiv : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotEquivNorm : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotGrowthType : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotLifeNorm : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotNumPasses : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotStepNum : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdPlotExtRate : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdAssessment : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdLCFMax : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdHCFMax : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdLCFRatio : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};
class CmdHCFRatio : public PlotCommand {
public:
    using PlotCommand::PlotCommand;
};

/// Makes the 28 commands and registers them in table order.
void RegisterViewerCommands(Lumara& viewer, Kui::KuiCommandRegistry& registry);


}  // namespace Viewer
