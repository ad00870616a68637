/*
 * Checks that Bin::SplitCommandLine splits text the way the Windows C runtime splits a command
 * line, and that Bin::QuoteArgument gives text which that same splitter turns back into exactly
 * one argument.
 */
#include "CommandLine.h"

#include <gtest/gtest.h>

TEST(CommandLine, SplitsByTheWindowsRuntimeRules)
{
    // One input line and the exact arguments it must split into.
    struct TCase {
        const char *Text;
        QStringList Arguments;
    };
    // Backslashes are literal unless a quote follows them: for a\\\"b, the three backslashes
    // before the quote leave one backslash and make the quote literal, giving a\"b. Shell symbols
    // in the last case stay plain text.
    const TCase cases[] = {
        {R"(/play "/m/a b.mp3")", {"/play", "/m/a b.mp3"}},
        {"/config", {"/config"}},
        {"", {}},
        {" \t ", {}},
        {"  a   b\tc  ", {"a", "b", "c"}},
        {R"("abc" d e)", {"abc", "d", "e"}},
        {R"(a\\\b d"e f"g h)", {R"(a\\\b)", "de fg", "h"}},
        {R"(a\\\"b c d)", {R"(a\"b)", "c", "d"}},
        {R"(a\\\\"b c" d e)", {R"(a\\b c)", "d", "e"}},
        {R"(a"b"" c d)", {R"(ab" c d)"}},
        {R"("")", {""}},
        {R"(a "" b)", {"a", "", "b"}},
        {R"("" "")", {"", ""}},
        {R"("unterminated  text)", {"unterminated  text"}},
        {R"(C:\path\ "x\\" y)", {R"(C:\path\)", R"(x\)", "y"}},
        {R"(; rm -rf ~ `x` $(y) | z)", {";", "rm", "-rf", "~", "`x`", "$(y)", "|", "z"}},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        EXPECT_EQ(Bin::SplitCommandLine(QString::fromUtf8(c.Text)), c.Arguments);
    }
}

TEST(CommandLine, QuotedArgumentSplitsBackToItself)
{
    // One argument and the exact text quoting must give for it.
    struct TCase {
        const char *Text;
        const char *Quoted;
    };
    const TCase cases[] = {
        {"/m/a b.mp3", R"("/m/a b.mp3")"},
        {R"(back\slash)", R"("back\slash")"},
        {"", R"("")"},
        {R"(say "hi")", R"("say \"hi\"")"},
        {R"(end\)", R"("end\\")"},
        {R"(x\"y)", R"("x\\\"y")"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.Text);
        // Every result is wrapped in quotes, even with no blank in it, and an empty argument
        // becomes "".
        const QString quoted = Bin::QuoteArgument(QString::fromUtf8(c.Text));
        EXPECT_EQ(quoted, QString::fromUtf8(c.Quoted));
        // The round trip must give back one argument equal to the input, so no quote or backslash
        // in a name can split it or join it to the next.
        EXPECT_EQ(Bin::SplitCommandLine(quoted), QStringList{QString::fromUtf8(c.Text)});
    }
}
