// SPDX-License-Identifier: GPL-3.0-or-later
// The help pages: those installed with the program when it has them, else the built-in copy.

#include "help_window.h"
#include "store/folders.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <gtest/gtest.h>

namespace app::test {

TEST(HelpWindow, InstalledPagesAreShownAndLinksStayInsideTheirFolder)
{
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString help = root.filePath(QStringLiteral("share/quillmere/help"));
    ASSERT_TRUE(QDir().mkpath(help) && QDir().mkpath(root.filePath(QStringLiteral("bin"))));
    for (const auto& [name, text] : {std::pair{"10.html", "<p>Installed main page <a href=\"12.html\">next</a></p>"},
                                     std::pair{"12.html", "<p>Installed blank or data</p>"}}) {
        QFile page(QDir(help).filePath(QLatin1String(name)));
        ASSERT_TRUE(page.open(QIODevice::WriteOnly));
        page.write(text);
    }

    struct Case {
        const char* name;
        QString appDir;
        bool installed;
    };
    const Case cases[] = {
        {"installed program", root.filePath(QStringLiteral("bin")), true},
        {"build folder", root.path(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store::Folders::setAppDir(c.appDir);
        EXPECT_EQ(HelpWindow::topicUrl(10).isLocalFile(), c.installed);
        EXPECT_TRUE(HelpWindow::hasTopic(10));
        // A topic the installed folder lacks is not there, as in the built-in copy it would be.
        EXPECT_EQ(HelpWindow::hasTopic(13), !c.installed);

        HelpWindow window;
        window.showTopic(99);
        EXPECT_EQ(window.topic(), 10);
        auto* browser = window.findChild<QTextBrowser*>(QStringLiteral("browserHelp"));
        ASSERT_TRUE(browser);
        EXPECT_EQ(browser->toPlainText().contains(QLatin1String("Installed main page")), c.installed);
        if (c.installed) {
            emit browser->anchorClicked(QUrl(QStringLiteral("12.html")));
            EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("Installed blank or data")));
            // A file outside the help folder is not followed.
            emit browser->anchorClicked(QUrl::fromLocalFile(root.filePath(QStringLiteral("bin/elsewhere.html"))));
            EXPECT_TRUE(browser->toPlainText().contains(QLatin1String("Installed blank or data")));
        }
    }
    store::Folders::setAppDir(QString());
}

} // namespace app::test
