#pragma once
// Leaving a model (closing it, opening another, quitting) while the core's unsaved bit is set:
// which question the user gets, and what each answer does. Work is never dropped without a
// word: an unsaved model is offered a save first (Yes saves, No discards, Cancel keeps the
// model and stops the command). After a failed growth run the model cannot be saved at all (the
// save commands are unavailable then): closing and opening ask nothing, quitting still warns.
#include <cstdint>

namespace KelLogic {

enum class LeaveModel { kClose, kOpen, kQuit };

/// The question of one leave. With `ask` false nothing is asked and the command goes on.
struct UnsavedQuestion {
    bool ask = false;
    bool offerSave = false;     ///< Yes, No and Cancel; otherwise OK and Cancel
    const char* title = "";     ///< untranslated
    const char* text = "";      ///< untranslated
};

UnsavedQuestion QuestionFor(std::int32_t modelState, LeaveModel leave);

enum class UnsavedStep {
    kGoOn,       ///< leave the model as it is
    kSaveFirst,  ///< save; go on only when the save left the model saved
    kStay,       ///< the command ends, the model stays as it is
};

/// What the pressed button (a message box id: 62 Yes, 63 No, 64 OK, 65 Cancel or the box
/// closed) does to the leave; any other id keeps the model.
UnsavedStep StepFor(const UnsavedQuestion& question, unsigned answer);

}  // namespace KelLogic
