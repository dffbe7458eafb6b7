#pragma once
// The GUI command framework as the application object and the main window use it: a named
// command with its availability flag and the invokers (menu items) that start it, the command
// history that runs commands and keeps the undo record, and the registry that owns every command
// under its name. Toolkit-free: invokers stand for widgets behind an interface. GUI thread only.
#include "ktools/base/dict.hpp"
#include "ktools/base/list.hpp"
#include "ktools/base/string.hpp"

namespace Kui {

/// What an Execute hands back so that its effect could be undone; the history owns it.
class KuiStateToken {
public:
    virtual ~KuiStateToken() = default;
};

/// One widget that starts a command; shows the command's availability on it.
class KuiInvoker {
public:
    virtual ~KuiInvoker() = default;
    virtual void SetEnabled(bool enabled) { (void)enabled; }
};

/// A named GUI command. Owns its invokers; enabled until a refresh finds otherwise.
class KuiCommand {
public:
    /// `undoable` commands are kept in the history after they ran, any other clears it.
    KuiCommand(const KTools::String& name, bool undoable);
    KuiCommand(const KuiCommand&) = delete;
    KuiCommand& operator=(const KuiCommand&) = delete;
    virtual ~KuiCommand();

    /// Runs the command; the caller takes over the token (null: nothing to undo).
    virtual KuiStateToken* Execute() { return nullptr; }
    virtual void Undo(KuiStateToken* token) { (void)token; }
    /// Whether the command may be started now. Reads state only; must not throw.
    virtual bool IsEnabled() { return true; }
    virtual void Redo(KuiStateToken* token) { (void)token; }

    const KTools::String& Name() const { return name_; }
    bool Undoable() const { return undoable_; }
    /// The availability last published to the invokers.
    bool Enabled() const { return enabled_; }

    /// Takes over an invoker (one per widget that starts this command).
    void AddInvoker(KuiInvoker* invoker);
    int InvokerCount() const { return invokers_.Count(); }

private:
    friend class KuiHistory;

    KTools::String name_;
    bool undoable_;
    bool enabled_ = true;
    KTools::List<KuiInvoker*> invokers_;  // owned
};

/// Runs commands and keeps the record of the undoable ones run since the last other command.
class KuiHistory {
public:
    KuiHistory() = default;
    KuiHistory(const KuiHistory&) = delete;
    KuiHistory& operator=(const KuiHistory&) = delete;
    ~KuiHistory();

    /// Runs the command. An undoable one is appended with its token; any other empties the
    /// record. An exception from the command passes through and leaves the record unchanged.
    void Execute(KuiCommand& command);
    /// Asks the command whether it is enabled; on a change stores the answer and tells every
    /// invoker, in the order they were added. No change: no invoker is called.
    void Refresh(KuiCommand& command);

    /// Deletes the kept tokens and empties the record.
    void Clear();

    int Position() const { return position_; }
    int Count() const { return commands_.Count(); }
    KuiCommand* CommandAt(int i) const { return commands_[i]; }

private:
    int position_ = 0;
    KTools::List<KuiCommand*> commands_;    // not owned
    KTools::List<KuiStateToken*> tokens_;   // owned, null entries allowed
};

/// Undo: available when the command just before the position is undoable.
class KuiUndo : public KuiCommand {
public:
    explicit KuiUndo(KuiHistory* history);
    bool IsEnabled() override;

private:
    KuiHistory* history_;  // not owned
};

/// Redo: available when the command at the position is undoable.
class KuiRedo : public KuiCommand {
public:
    explicit KuiRedo(KuiHistory* history);
    bool IsEnabled() override;

private:
    KuiHistory* history_;  // not owned
};

/// Every GUI command under its exact, case-sensitive name; owns them. Iterates in the table's
/// order (the availability refresh walks it so).
class KuiCommandRegistry {
public:
    using Table = KTools::Dict<KTools::String, KuiCommand*>;

    KuiCommandRegistry() = default;
    KuiCommandRegistry(const KuiCommandRegistry&) = delete;
    KuiCommandRegistry& operator=(const KuiCommandRegistry&) = delete;
    ~KuiCommandRegistry();

    /// Takes over the command and enters it under its name. A command already registered under
    /// that name is deleted and replaced.
    void Insert(KuiCommand* command);
    /// The command of exactly that name, or null.
    KuiCommand* Find(const KTools::String& name) const;
    int Count() const { return table_.Count(); }
    /// Deletes every command.
    void Clear();

    /// A walk in iteration order (Key, Value, Next).
    Table::ConstIterator Begin() const { return table_.Begin(); }

private:
    Table table_;
};

}  // namespace Kui
