#include "gui/app/framework/kui_command.hpp"

#include <new>

namespace Kui {

KuiCommand::KuiCommand(const KTools::String& name, bool undoable) : name_(name), undoable_(undoable)
{
}

KuiCommand::~KuiCommand()
{
    for (KuiInvoker* invoker : invokers_) delete invoker;
}

void KuiCommand::AddInvoker(KuiInvoker* invoker)
{
    KEL_ASSERT(invoker != nullptr);
    invokers_.Append(invoker);
}

KuiHistory::~KuiHistory() { Clear(); }

void KuiHistory::Clear()
{
    for (KuiStateToken* token : tokens_) delete token;
    tokens_.Clear();
    commands_.Clear();
    position_ = 0;
}

void KuiHistory::Execute(KuiCommand& command)
{
    KuiStateToken* token = command.Execute();
    if (!command.Undoable()) {
        delete token;  // nothing is kept of a command that cannot be undone
        Clear();
        return;
    }
    try {
        commands_.Append(&command);
        tokens_.Append(token);
    } catch (const std::bad_alloc&) {
        // Out of memory: keep the two lists the same length and lose no token.
        if (commands_.Count() > tokens_.Count()) commands_.Remove(commands_.Count() - 1);
        delete token;
        throw;
    }
    position_ = commands_.Count();
}

void KuiHistory::Refresh(KuiCommand& command)
{
    const bool enabled = command.IsEnabled();
    if (enabled == command.enabled_) return;
    command.enabled_ = enabled;
    for (KuiInvoker* invoker : command.invokers_) invoker->SetEnabled(enabled);
}

KuiUndo::KuiUndo(KuiHistory* history) : KuiCommand("KuiUndo", true), history_(history) {}

bool KuiUndo::IsEnabled()
{
    const int position = history_->Position();
    return position > 0 && history_->Count() > 0 && history_->CommandAt(position - 1)->Undoable();
}

KuiRedo::KuiRedo(KuiHistory* history) : KuiCommand("KuiRedo", true), history_(history) {}

bool KuiRedo::IsEnabled()
{
    const int position = history_->Position();
    return position < history_->Count() && history_->CommandAt(position)->Undoable();
}

KuiCommandRegistry::~KuiCommandRegistry() { Clear(); }

void KuiCommandRegistry::Insert(KuiCommand* command)
{
    KEL_ASSERT(command != nullptr);
    if (KuiCommand** known = table_.Lookup(command->Name())) {
        if (*known == command) return;
        KuiCommand* old = *known;
        *known = command;  // the entry keeps its place in the walk
        delete old;
        return;
    }
    try {
        table_.Insert(command->Name(), command);
    } catch (const std::bad_alloc&) {
        delete command;  // taken over: not lost when the table cannot grow
        throw;
    }
}

KuiCommand* KuiCommandRegistry::Find(const KTools::String& name) const
{
    KuiCommand* const* found = table_.Lookup(name);
    return found != nullptr ? *found : nullptr;
}

void KuiCommandRegistry::Clear()
{
    for (auto it = table_.Begin(); it.Valid(); it.Next()) delete it.Value();
    table_.Clear();
}

}  // namespace Kui
