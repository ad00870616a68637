#pragma once

#include "commands/CommandIds.h"

#include <QList>
#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <vector>

class QAction;

// The registry of the program's commands: one QAction per identifier, made
// by the command set of its feature area, with its enabling rule beside it.
// The caption is the action's text, objectName and accessibleName; the
// picture (a number of the main image list, 0 for none) is kept in the
// action's "picture" property until the pictures are applied.
//
// Rules are predicates over memory; Update evaluates them all and runs
// whenever the event loop falls idle (UpdateWhenIdle).
class TCommands : public QObject {
    Q_OBJECT

public:
    using TRun = std::function<void()>;
    using TRule = std::function<bool()>;

    // owner: the window the actions belong to (their parent).
    explicit TCommands(QObject *owner);
    ~TCommands() override;

    // Makes the command. Its action runs through the guarded wrapper, so an
    // error ends the command and reaches the general error handler. Making
    // an identifier twice is a programming error.
    QAction *Add(TCommandId id, const QString &caption, int picture, TRun run, TRule enabled);
    // Takes an action made elsewhere (a bar's toggle) as the command.
    void Adopt(TCommandId id, QAction *action, TRule enabled);

    // The command; never null. Asking for a command that no set made stops
    // the program with the identifier's name (a fault of the composition,
    // caught by the tests).
    QAction *Action(TCommandId id) const;
    bool Has(TCommandId id) const;
    // Identifiers no set has made.
    QList<TCommandId> Missing() const;
    // Runs the command when it is enabled; returns whether it ran.
    bool Trigger(TCommandId id);

    // A second menu item of a command with its own caption (and, when bold,
    // a bold font: the default item of a popup). It follows the command's
    // enabled state and triggers it.
    QAction *Alias(TCommandId id, const QString &caption, bool bold = false);
    // An action that is no command (a submenu, a drop-down) with a rule.
    void AddRule(QAction *action, TRule enabled);

    // Every command in the order made, the aliases, and the actions with a
    // rule of their own.
    QList<QAction *> All() const;
    QList<QAction *> Aliases() const { return aliases_; }

    // Evaluates every rule. A rule that raises an error leaves its command
    // disabled; the error reaches the general error handler once, after the
    // update, and again only after the rule has worked in between.
    void Update();
    // Runs Update whenever the thread's event loop is about to wait.
    void UpdateWhenIdle();

private:
    struct TEntry {
        QAction *Action = nullptr;
        TRule Enabled;
        bool Failed = false; // the rule failed at the last update
    };

    void SetRunOf(QAction *action, TRun run);

    QObject *owner_;
    std::array<QAction *, CommandCount> byId_{};
    std::vector<TEntry> entries_;
    QList<QAction *> aliases_;
    bool updating_ = false;
};
