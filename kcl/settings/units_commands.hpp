#pragma once
// The units script commands: SetFemUnits and SetUnits give the core the units of the FE model,
// SetDisplayUnits those the results are shown in. Each packs its four unit words into one Units
// code and hands it to the core; a word outside its table stops the statement before the core
// is called. Each command borrows the core and the log stream.
#include <ostream>

#include "kcl/insert/flaw_insert_commands.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/params/units_params_mixin.hpp"

namespace KCore {
class KELCore;
}

/// What the three units commands share: the unit words, the core and the echo of the words.
class KclUnitsCommand : public KclCommand, public UnitsMixin {
public:
    /// `commandName` is the name the command is registered under.
    KclUnitsCommand(const char* commandName, KCore::KELCore* core, std::ostream* log);
    /// The header and the four words, labels padded to 15.
    void Echo(std::ostream& out) override;

    KCore::KELCore* core = nullptr;
};

class PCmdSetDisplayUnits : public KclUnitsCommand {
public:
    PCmdSetDisplayUnits(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};

class PCmdSetFemUnits : public KclUnitsCommand {
public:
    PCmdSetFemUnits(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};

/// The older name of SetFemUnits: the same execution.
class PCmdSetUnits : public KclUnitsCommand {
public:
    PCmdSetUnits(KCore::KELCore* core, std::ostream* log);
    void Execute() override;
};
