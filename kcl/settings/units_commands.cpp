/*
 * Three script commands share one constructor, which describes and binds the four unit words, and
 * one echo. Apart from their names they differ in the settings call that Execute makes with the
 * packed code. SetFemUnits and SetUnits meet in SetFemUnitsOf, so a change there reaches both.
 */
#include "kcl/settings/units_commands.hpp"

#include <memory>
#include <utility>

#include "core/app/state/settings_front.hpp"
#include "kcl/language/command_echo.hpp"

namespace {

// The longest labels, such as model_length, have 12 characters, which leaves three blanks before
// the colon.
constexpr int kWidth = 15;

// The FE units of SetFemUnits and SetUnits.
void SetFemUnitsOf(KCore::KELCore& core, const UnitsMixin& units)
{
    KCore::SettingsFrontOf(core).SetFemUnits(static_cast<int>(units.GetUnits()));
}

}  // namespace

KclUnitsCommand::KclUnitsCommand(const char* commandName, KCore::KELCore* kelCore, std::ostream* logStream)
    : KclCommand(commandName, logStream), core(kelCore)
{
    UnitsMixin::AddParams(*this);
    UnitsMixin::BindParams(*this);
    // Indexing comes last, when the list of parameters is complete.
    IndexParameters();
}

void KclUnitsCommand::Echo(std::ostream& out)
{
    EchoHeader(out, name);
    EchoLine(out, KParams::UnitsRowAt(KParams::kModelLength).keyword, kWidth, modelLength);
    EchoLine(out, KParams::UnitsRowAt(KParams::kModelStress).keyword, kWidth, modelStress);
    EchoLine(out, KParams::UnitsRowAt(KParams::kTemperature).keyword, kWidth, temperature);
    EchoLine(out, KParams::UnitsRowAt(KParams::kZidodiUnits).keyword, kWidth, zidodiUnits);
}

PCmdSetDisplayUnits::PCmdSetDisplayUnits(KCore::KELCore* c, std::ostream* l)
    : KclUnitsCommand("SetDisplayUnits", c, l)
{
}

void PCmdSetDisplayUnits::Execute()
{
    // The pointer is dereferenced without a test, so a command needs a core by the time it
    // executes.
    KCore::SettingsFrontOf(*core).SetDisplayUnits(static_cast<int>(GetUnits()));
}

PCmdSetFemUnits::PCmdSetFemUnits(KCore::KELCore* c, std::ostream* l) : KclUnitsCommand("SetFemUnits", c, l) {}

void PCmdSetFemUnits::Execute() { SetFemUnitsOf(*core, *this); }

PCmdSetUnits::PCmdSetUnits(KCore::KELCore* c, std::ostream* l) : KclUnitsCommand("SetUnits", c, l) {}

void PCmdSetUnits::Execute() { SetFemUnitsOf(*core, *this); }

