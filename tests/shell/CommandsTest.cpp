/*
 * Tests for the command table and the menu layout that places its commands. A command pairs an
 * action with a rule: Trigger runs the action only while the rule allows it, and Update recomputes
 * the enabled state from the rule. Errors thrown by an action or a rule go to CommandGuard's error
 * sink, which the fixture redirects into a list. Aliases and submenus take their enabled state
 * from the commands behind them.
 */
#include "commands/Commands.h"
#include "commands/CommandGuard.h"
#include "commands/MenuLayout.h"
#include "common/TestSupport.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <gtest/gtest.h>
#include <set>

namespace {

// Each test sends CommandGuard's errors into the errors list. TearDown clears the sink with an
// empty function, because the lambda captures this and must not outlive the fixture.
class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        CommandGuard::SetErrorSink([this](const QString &text) { errors.append(text); });
    }
    void TearDown() override { CommandGuard::SetErrorSink({}); }

    QObject owner;
    // owner is declared before commands, so it already exists when commands is built and is
    // destroyed after it.
    TCommands commands{&owner};
    QStringList errors;
};

TEST_F(CommandsTest, ACommandRunsGuardedOnlyWhileItsRuleAllowsIt)
{
    bool allowed = false;
    int runs = 0;
    QAction *action = commands.Add(
        TCommandId::Print, QStringLiteral("Drukuj"), 2,
        [&] {
            ++runs;
            throw TError(QStringLiteral("Unable to write to x"));
        },
        [&] { return allowed; });
    EXPECT_EQ(action->text(), QStringLiteral("Drukuj"));
    EXPECT_EQ(action->objectName(), QStringLiteral("Drukuj"));
    EXPECT_EQ(commands.Action(TCommandId::Print), action);

    // Trigger returns false and runs nothing while the rule says no. Once the rule allows it,
    // Trigger returns true even though the action threw, because the throw is caught and its text
    // is handed to the sink.
    EXPECT_FALSE(commands.Trigger(TCommandId::Print));
    EXPECT_EQ(runs, 0);
    allowed = true;
    EXPECT_TRUE(commands.Trigger(TCommandId::Print));
    EXPECT_EQ(runs, 1);
    // The error ended the command and reached the general handler.
    EXPECT_EQ(errors, QStringList({"Unable to write to x"}));
}

TEST_F(CommandsTest, ARuleThatFailsDisablesItsCommandAndIsReportedOnce)
{
    bool failing = true;
    QAction *action = commands.Add(
        TCommandId::Print, QStringLiteral("Drukuj"), 2, [] {},
        [&]() -> bool {
            if (failing)
                throw TError(QStringLiteral("Unable to write to y"));
            return true;
        });
    // The action is enabled by hand first, so the test shows that Update, not the initial state,
    // turns it off.
    action->setEnabled(true);
    // Two updates with a throwing rule still give one message, and only after events are
    // processed. The report is therefore queued and merged, not sent from inside Update.
    commands.Update();
    commands.Update();
    EXPECT_FALSE(action->isEnabled());
    // Reported after the update, once for the two updates.
    EXPECT_TRUE(errors.isEmpty());
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, QStringList({"Unable to write to y"}));

    // After the rule succeeds once and then fails again, a second message appears, so "once"
    // applies to each unbroken run of failures.
    failing = false;
    commands.Update();
    EXPECT_TRUE(action->isEnabled());
    failing = true;
    commands.Update();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors, QStringList({"Unable to write to y", "Unable to write to y"}));
}

TEST_F(CommandsTest, AnAliasFollowsItsCommandAndASubmenuIsEnabledWhileOneOfItsItemsIs)
{
    bool allowed = false;
    int runs = 0;
    commands.Add(
        TCommandId::PlayAlbum, QStringLiteral("Odtwórz album"), 24, [&] { ++runs; }, [&] { return allowed; });
    commands.Add(
        TCommandId::AddAlbum, QStringLiteral("Dodaj album"), 25, [] {}, [] { return false; });
    QAction *alias = commands.Alias(TCommandId::PlayAlbum, QStringLiteral("Odtwórz album"), true);
    EXPECT_TRUE(alias->font().bold());

    QMenu menu;
    // Builds an entry with only a kind and an id. TCommandId::Count is the default for entries
    // that name no command.
    const auto item = [](TMenuEntry::TKind kind, TCommandId id = TCommandId::Count) {
        TMenuEntry entry;
        entry.Kind = kind;
        entry.Id = id;
        return entry;
    };
    // The submenu holds PlayAlbum, whose rule the test toggles, a separator, and AddAlbum, which
    // is never allowed. The submenu's enabled state can therefore only come from PlayAlbum.
    MenuLayout::Fill(&menu,
                     {TMenuEntry{TMenuEntry::Submenu,
                                 TCommandId::Count,
                                 "Sub",
                                 0,
                                 false,
                                 nullptr,
                                 nullptr,
                                 {item(TMenuEntry::Command, TCommandId::PlayAlbum), item(TMenuEntry::Separator),
                                  item(TMenuEntry::Command, TCommandId::AddAlbum)}}},
                     commands);
    QAction *submenu = menu.actions().value(0);
    ASSERT_NE(submenu, nullptr);

    commands.Update();
    EXPECT_FALSE(alias->isEnabled());
    EXPECT_FALSE(submenu->isEnabled());
    allowed = true;
    commands.Update();
    EXPECT_TRUE(alias->isEnabled());
    EXPECT_TRUE(submenu->isEnabled());
    // Triggering the alias runs PlayAlbum's action, so an alias has no action of its own.
    alias->trigger();
    EXPECT_EQ(runs, 1);
}

TEST(MenuLayoutTest, EveryCommandHasAPlaceAndEveryPlaceNamesACommand)
{
    const std::vector<TCommandId> placed = MenuLayout::PlacedCommands();
    // A set drops repeats, so an id placed in several menus still counts once. Each id from 0 to
    // CommandCount-1 must be placed at least once.
    const std::set<TCommandId> distinct(placed.begin(), placed.end());
    for (std::size_t i = 0; i < CommandCount; ++i) {
        const auto id = static_cast<TCommandId>(i);
        EXPECT_TRUE(distinct.count(id)) << CommandIdName(id) << " has no place in the menus";
        EXPECT_STRNE(CommandIdName(id), "?");
    }
    // Count must not be placed anywhere in the layout.
    EXPECT_FALSE(distinct.count(TCommandId::Count));
}

} // namespace
