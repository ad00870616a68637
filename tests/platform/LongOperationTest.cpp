/*
 * Checks that LongOperation::Run runs its body and then each final step in order, even when the
 * body or a step throws, and that the error leaving Run is the first one thrown. Each case records
 * the parts that ran, so the order body, first, second is checked for every combination of
 * failures.
 */
#include "platform/LongOperation.h"
#include "platform/Error.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <stdexcept>

namespace {

TEST(LongOperationTest, EveryFinalStepRunsAndTheFirstErrorIsRaisedAfterThem)
{
    struct TCase {
        bool BodyFails;
        bool FirstStepFails;
        const char *Raised; // nullptr: nothing
    };
    const TCase cases[] = {
        {false, false, nullptr},
        {true, false, "body"},
        {false, true, "step"},
        {true, true, "body"},
    };
    for (const TCase &c : cases) {
        QStringList ran;
        const auto run = [&] {
            LongOperation::Run(
                [&] {
                    ran << "body";
                    if (c.BodyFails)
                        throw std::runtime_error("body");
                },
                {[&] {
                     ran << "first";
                     if (c.FirstStepFails)
                         throw std::runtime_error("step");
                 },
                 [&] { ran << "second"; }});
        };
        if (c.Raised) {
            try {
                run();
                ADD_FAILURE() << "no error raised";
            } catch (const std::runtime_error &error) {
                EXPECT_STREQ(error.what(), c.Raised);
            }
        } else {
            EXPECT_NO_THROW(run());
        }
        EXPECT_EQ(ran, QStringList({"body", "first", "second"}));
    }
}

} // namespace
