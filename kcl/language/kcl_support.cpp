#include "kcl/language/kcl_support.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "core/app/state/settings_front.hpp"
#include "core/params/crack_growth_params.hpp"
#include "kcl/language/kcl_command.hpp"
#include "kcl/language/kcl_playback.hpp"
#include "ktools/base/except.hpp"
#include "ktools/io/run_lock.hpp"

namespace {

KclFatalHandler gFatalHandler = nullptr;  // nullptr: KclEndProcess
bool gBoxesRaised = false;

const std::string kEqualsRule(77, '=');
const std::string kHyphenRule(77, '-');

}  // namespace

KclFatalHandler KclSetFatalHandler(KclFatalHandler handler)
{
    const KclFatalHandler previous = gFatalHandler != nullptr ? gFatalHandler : &KclEndProcess;
    gFatalHandler = handler;
    return previous;
}

void KclEndProcess(int status)
{
    // Everything written so far must reach its file: the process ends without running any
    // destructor, so nothing of a half-run playback is torn down under it.
    if (const std::unique_ptr<KclPlayback>& playback = GetPlaybackHolder(); playback != nullptr && playback->log != nullptr)
        playback->log->flush();
    std::cout.flush();
    std::cerr.flush();
    std::clog.flush();
    std::fflush(nullptr);
    KTools::ReleaseRunLocks();
    std::_Exit(status);
}

void KclStopPlayback(int status) { throw KclPlaybackStopped(status); }

KclBoxesRaisedScope::KclBoxesRaisedScope() : previous_(gBoxesRaised) { gBoxesRaised = true; }
KclBoxesRaisedScope::~KclBoxesRaisedScope() { gBoxesRaised = previous_; }
bool KclBoxesRaisedScope::Active() { return gBoxesRaised; }

void ExitWithStatus(KCore::KELCore& core, int status, const KTools::List<KTools::String>& lines)
{
    try {
        KCore::SettingsFrontOf(core).WriteErrorStatus(status, lines);
    } catch (const KTools::ExceptBase&) {
        // The core has logged why the status file could not be written; the run still ends
        // with its status, which a driving program reads as the exit code.
    }
    KclFatalExit(status);
}

void KclFatalExit(int status)
{
    (gFatalHandler != nullptr ? gFatalHandler : &KclEndProcess)(status);
    KclEndProcess(status);  // a handler that returned
}

std::uint32_t ParseSifUnits(const KTools::String& text)
{
    // The empty text stands for the inch-ksi system, as it always has; the words are the rows'.
    if (text.IsEmpty()) return 0x121;
    return static_cast<std::uint32_t>(KParams::kSifUnitsWords.CodeOr(text, 0));
}

void KclWriteBox(std::ostream& out, const KTools::List<KTools::String>& lines,
                 const KTools::List<KTools::String>* context)
{
    out << kEqualsRule << std::endl;
    for (const KTools::String& line : lines) out << line.CStr() << std::endl;
    if (context != nullptr) {
        out << std::endl;
        out << kHyphenRule << std::endl;
        for (const KTools::String& line : *context) out << line.CStr() << std::endl;
    }
    out << kEqualsRule << std::endl;
    out << std::endl;
}

void KclCommand::PrintErrorBox(const KTools::List<KTools::String>& lines, std::ostream* log)
{
    // A box written while a statement plays says where, as the engine's own boxes do.
    if (const std::unique_ptr<KclPlayback>& playback = GetPlaybackHolder(); playback != nullptr) playback->LogPlace();
    if (!gBoxesRaised) KclWriteBox(std::cerr, lines);
    if (log != nullptr) KclWriteBox(*log, lines);
}

void KclCommand::ParameterErrorExit(KCore::KELCore* core, std::ostream* log, const KTools::String& detail)
{
    const KTools::List<KTools::String> lines{KTools::String("Parameter Error: "), detail};
    PrintErrorBox(lines, log);
    if (core != nullptr) ExitWithStatus(*core, 3, lines);
    KclFatalExit(3);
}
