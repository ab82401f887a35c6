// SPDX-License-Identifier: GPL-3.0-or-later
#include "help_window.h"

#include "store/folders.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace app {

namespace {
constexpr int kMainTopic = 10;

// The pages installed with the program, so that a package can carry its own; else the copy
// compiled into the program.
QString helpFolder()
{
    const QString installed = store::HelpDir();
    if (!store::ShareDir().isEmpty() && QFileInfo(installed + QStringLiteral("%1.html").arg(kMainTopic)).isFile())
        return installed;
    return QStringLiteral(":/help/");
}

QUrl pageUrl(const QString& path)
{
    return path.startsWith(u':') ? QUrl(QStringLiteral("qrc") + path) : QUrl::fromLocalFile(path);
}
} // namespace

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent, Qt::Window), browser_(new QTextBrowser(this))
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Quillmere Help"));
    browser_->setObjectName(QStringLiteral("browserHelp"));
    browser_->setOpenLinks(false);
    // Links between help pages stay inside; web links go to the browser;
    // nothing else is followed.
    connect(browser_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        const QUrl target = browser_->source().resolved(url);
        const QString scheme = target.scheme().toLower();
        if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
            QDesktopServices::openUrl(target);
        else if (scheme == QLatin1String("qrc")
                 || (target.isLocalFile() && target.toLocalFile().startsWith(helpFolder())))
            browser_->setSource(target);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 520);
}

QUrl HelpWindow::topicUrl(int topic)
{
    return pageUrl(helpFolder() + QStringLiteral("%1.html").arg(topic));
}

bool HelpWindow::hasTopic(int topic)
{
    return QFile::exists(helpFolder() + QStringLiteral("%1.html").arg(topic));
}

void HelpWindow::showTopic(int topic)
{
    topic_ = hasTopic(topic) ? topic : kMainTopic;
    browser_->setSource(topicUrl(topic_));
    show();
    raise();
    activateWindow();
}

} // namespace app
