/*
 * Test entry point for window tests: it picks the offscreen platform unless one is set, creates
 * the QApplication, applies the settings and runs gtest.
 */
#include "platform/process_settings.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    // Window tests never need a real display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    hk240::ApplyProcessSettings();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
