#pragma once
// The process-wide table from a core error code to the text the user is shown for it. The core's
// constructor fills it (FillCoreExceptionMessages), each text in the language of the translation
// catalogue in force then; whoever catches a KCore::ExceptionBase turns its code and detail into
// the message with Format. One table per process, created empty on first use and kept until the
// process ends (separate tables serve tests). Single-threaded.
//
// A format holds "%s" where the detail goes (at most twice, each time the same detail). Format
// never hands a stored text to printf: it puts the detail in as text, so a format holding other
// conversions cannot read or write beyond its argument; and the fill keeps the English text of a
// code whose translation has conversions other than the English one's.
#include "ktools/base/dict.hpp"
#include "ktools/base/except.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"
#include "records/base/file_read_error.hpp"

namespace KTools {
class MessageCatalog;
}

class ExceptionMessages {
public:
    /// An empty table. The process uses GetExceptionMessages(); separate ones serve tests.
    ExceptionMessages() = default;
    ExceptionMessages(const ExceptionMessages&) = delete;
    ExceptionMessages& operator=(const ExceptionMessages&) = delete;

    /// Stores `format` under `code`, replacing an earlier format of that code.
    void Add(int code, const KTools::String& format);

    /// The message of a code, written to `out` (replacing its text) and returned: the code's
    /// format with the detail in place of every "%s" ("%%" gives "%", any other '%' stays as it
    /// is); "Unknown exception code (<code>) with detail (<detail>)" for a code the table lacks.
    KTools::String& Format(KTools::String& out, int code, const KTools::String& detail) const;

    /// The printf conversions of a text in order, each from its '%' to its conversion letter
    /// ("%s", "%5.2f", "%n"); "%%" is none, and a '%' the text ends in is one of its own.
    static KTools::List<KTools::String> Conversions(const KTools::String& text);

    /// The codes the table holds, in ascending order (the reference page's list of errors).
    KTools::List<int> Codes() const;

private:
    KTools::Dict<int, KTools::String> formats_;
};

namespace KCore {
/// A user extension file that did not load or a hook that failed or that the file does not
/// define: code 209, as the detail the text of the failure or the hook's name, and as the
/// reason why: Python's account of it (the traceback, whose frames name the hook, and the
/// exception), or the text that names what is missing; the detail when there is no account.
class UserExtensionFailed : public ExceptionBase {
public:
    static constexpr int kCode = 209;  ///< "User extension python error"
    /// `exitStatus`: the status the file or hook asked for by calling sys.exit (the reason then
    /// says so), -1 when it failed in any other way.
    UserExtensionFailed(const KTools::String& detail, const KTools::String& why, int status = -1)
        : ExceptionBase(kCode, detail), exitStatus(status)
    {
        reason = why.IsEmpty() ? detail : why;
    }
    int exitStatus;
};

/// A growth step of automatic growth that could not be completed, for the cause it names (its
/// code, detail and reason are the cause's). The core holds the last completed step again.
class GrowthStepFailed : public ExceptionBase {
public:
    GrowthStepFailed(int stepNumber, const KTools::ExceptBase& cause) : ExceptionBase(cause.code, cause.message),
                                                                        step(stepNumber)
    {
        reason = cause.reason;
        if (const auto* hook = dynamic_cast<const UserExtensionFailed*>(&cause)) hookExitStatus = hook->exitStatus;
    }
    int step;  ///< the number of the growth step that failed
    /// The status a user hook asked for by calling sys.exit in the step; -1 when none did.
    int hookExitStatus = -1;
};
}  // namespace KCore

/// The process-wide table, created empty on the first call.
ExceptionMessages& GetExceptionMessages();

/// The message the user is shown for a caught core error: its code and detail formatted by the
/// process-wide table, then ": " and the system's reason when the error has one ("Cannot open
/// file (run/s.fdb): No space left on device"); a failed growth step's begins with the step
/// ("Growth step 3: Error running ABAQUS: ..."). A KTools::TextError answers its what().
KTools::String ExceptionMessageOf(const KTools::ExceptBase& error);

/// Adds the core's message of every core error code to `table`, each passed through `catalog`.
/// A translation whose conversions differ from the English text's (Conversions) is refused with
/// a warning naming the code, and the English text is stored instead.
void FillCoreExceptionMessages(ExceptionMessages& table, KTools::MessageCatalog& catalog);
/// The same for the process-wide table and catalogue; the core's constructor calls this.
void FillCoreExceptionMessages();
