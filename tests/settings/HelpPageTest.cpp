/*
 * Reads the help page shipped with the resources and checks that it is non-empty UTF-8 HTML,
 * marked as Polish and holding its expected heading text.
 */
#include "common/TestSupport.h"

#include <QString>
#include <gtest/gtest.h>

using TestSupport::DataPath;
using TestSupport::ReadBytes;

TEST(HelpPage, TheShippedHelpPageIsPolishHtml)
{
    const QString page = QString::fromUtf8(ReadBytes(DataPath("../../resources/help/faq.html")));
    ASSERT_FALSE(page.isEmpty());
    EXPECT_TRUE(page.contains("<html lang=\"pl\">"));
    EXPECT_TRUE(page.contains("charset=\"utf-8\""));
    EXPECT_TRUE(page.contains(QString::fromUtf8("najczęściej zadawane pytania")));
}
