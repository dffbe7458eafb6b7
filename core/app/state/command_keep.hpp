#pragma once
// KCore::CommandKeep, what a front-end command and the run it starts change in the core object,
// kept aside so that a command the user cancelled can leave the core as it was before it.
#include <memory>

namespace KCore {

class KELCore;

/// What a front-end command and the run it starts change in the core (the results, the
/// analysis metadata and option records, the growth history, the SIF parameters, the
/// load-step map, the history summary, the base name, the step number and the state word),
/// copied when it is made, before the command changes anything; PutBack gives them back to
/// the core, so that a command the user cancelled leaves the core as it was before it. The
/// model itself stays the core's (the views of the front end are built on it): a run changes
/// only the load values it applies from the crack-face traction list, which follow that list.
class CommandKeep {
public:
    explicit CommandKeep(const KELCore& core);
    ~CommandKeep();
    CommandKeep(const CommandKeep&) = delete;
    CommandKeep& operator=(const CommandKeep&) = delete;
    /// Once: the kept parts replace the core's.
    void PutBack(KELCore& core);

private:
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

}  // namespace KCore
