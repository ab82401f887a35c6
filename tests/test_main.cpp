// SPDX-License-Identifier: GPL-3.0-or-later
// Test entry shared by every test program, built once per tier: a QCoreApplication for programs of
// QtCore only, a QGuiApplication for the rest of the logic (fonts, painting) and a QApplication
// for the windows. The Gui and widget forms run on the offscreen platform unless the caller chose
// another one.
#include "store/key_iterations.h"

#if defined(QUILLMERE_TEST_WIDGETS)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QUILLMERE_TEST_GUI)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
#if defined(QUILLMERE_TEST_WIDGETS) || defined(QUILLMERE_TEST_GUI)
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    // Tests never touch the user's own settings.
    QStandardPaths::setTestModeEnabled(true);
    TestApplication app(argc, argv);
    TestApplication::setOrganizationName("QuillmereTests");
    TestApplication::setApplicationName("Quillmere");
    // CTest runs test programs side by side: each gets a settings file of its own.
    QTemporaryDir settingsDir;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    // Folders made by tests are keyed with few rounds; the release counts have a test of their own.
    store::useTestKeyIterations(true);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
