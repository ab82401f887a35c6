// SPDX-License-Identifier: GPL-3.0-or-later
#include "application.h"
#include "main_window.h"
#include "password_dialog_prompt.h"
#include "start_arguments.h"
#include "platform/settings.h"
#include "platform/single_instance.h"
#include "platform/widget_message_box.h"
#include "register/print_run_questions.h"
#include "report/micr_font.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/table_key.h"

#include <QFileInfo>
#include <QIcon>
#include <QTimer>

#include <fontconfig/fontconfig.h>
#include <cstdio>
#include <string_view>
#include <future>
#include <thread>

using app::Application;
using app::PageRegistry;
using app::PasswordDialogPrompt;
using app::StartArguments;
using app::TfrmMain;

int main(int argc, char** argv)
{
    store::Database::configureEngine();
    // The font configuration and the crypto library's tables take a while to load and need
    // nothing of the window: a thread of their own loads them while the application starts.
    std::promise<void> fontsLoaded;
    std::future<void> fontsReady = fontsLoaded.get_future();
    const std::jthread warmUp([&fontsLoaded] {
        FcInit();
        fontsLoaded.set_value();
        store::Database::prepareEngine();
    });

    // --help and --version print and end: they need no screen, so a terminal without one gives them too.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        for (int i = 1; i < argc; ++i)
            if (const std::string_view a(argv[i]); a == "--help" || a == "-h" || a == "-?" || a == "--help-all"
                                                   || a == "--version" || a == "-v")
                qputenv("QT_QPA_PLATFORM", "offscreen");

    Application app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationName(QStringLiteral("Quillmere"));
    QApplication::setApplicationVersion(QStringLiteral(QUILLMERE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral(QUILLMERE_APP_ID));

    const StartArguments start = StartArguments::parse(app.arguments());
    switch (start.action) {
    case StartArguments::Action::Help:
    case StartArguments::Action::Version:
        std::fputs(start.text.toLocal8Bit().constData(), stdout);
        return 0;
    case StartArguments::Action::Refuse:
        std::fprintf(stderr, "quillmere: %s\n", start.text.toLocal8Bit().constData());
        // Started from a menu or a file manager, the message would go unseen: show it too, on a
        // screen that someone looks at.
        if (QGuiApplication::platformName() != QLatin1String("offscreen")
            && QGuiApplication::platformName() != QLatin1String("minimal"))
            platform::WidgetMessageBox().error(start.text);
        return start.exitCode;
    case StartArguments::Action::Run:
        break;
    }
    // The table key takes a deliberate while to derive: it is derived meanwhile the window is
    // built, and the first open of the tables waits only for what is left of it.
    store::TableKey::prefetch(platform::Settings::tablePassword());
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral(QUILLMERE_APP_ID), QIcon(QStringLiteral(":/icons/quillmere.svg"))));

    store::Folders::init(QCoreApplication::applicationDirPath(),
                         start.dataFolder.isEmpty() ? QStringList() : QStringList{start.dataFolder});
    fontsReady.wait();
    report::loadMicrFont(store::MicrFontFile());

    platform::SingleInstance instance(QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    if (!instance.tryLock()) {
        platform::WidgetMessageBox().error(QStringLiteral("Quillmere is already running!"));
        return 1;
    }

    platform::WidgetMessageBox messages;
    app.setMessageBox(&messages);
    TfrmMain window(&messages);
    messages.setParentWidget(&window);
    window.setPageRegistry(PageRegistry::standard());
    window.setPasswordPrompt(std::make_shared<PasswordDialogPrompt>());
    window.setStartTemplateFile(start.templateFile);
    // The check register's questions before and after every print run.
    checkregister::installPrintRunQuestions(std::make_shared<checkregister::PrintRunQuestions>());
    if (!window.startUp())
        return 0;
    window.show();
    // For timing the start: the program ends as soon as its window is up.
    if (qEnvironmentVariableIsSet("QUILLMERE_QUIT_WHEN_SHOWN"))
        QTimer::singleShot(0, &app, &QCoreApplication::quit);
    return app.exec();
}
