#include "common/TestSupport.h"
#include "widgets/GlyphRoom.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Window tests run without a display; nothing a test writes may reach the
    // user's own configuration or data folders.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toUtf8());
    qputenv("XDG_DATA_HOME", (home.path() + "/data").toUtf8());
    qputenv("HOME", home.path().toUtf8());

    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    // As the program's own start gives them.
    InstallGlyphRoom(app);
    return RUN_ALL_TESTS();
}
