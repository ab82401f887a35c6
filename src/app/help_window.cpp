#include "help_window.h"

#include <QDesktopServices>
#include <QFile>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace {
constexpr int kMainTopic = 10;
}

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
        else if (scheme == QLatin1String("qrc"))
            browser_->setSource(target);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(640, 520);
}

QUrl HelpWindow::topicUrl(int topic)
{
    return QUrl(QStringLiteral("qrc:/help/%1.html").arg(topic));
}

bool HelpWindow::hasTopic(int topic)
{
    return QFile::exists(QStringLiteral(":/help/%1.html").arg(topic));
}

void HelpWindow::showTopic(int topic)
{
    topic_ = hasTopic(topic) ? topic : kMainTopic;
    browser_->setSource(topicUrl(topic_));
    show();
    raise();
    activateWindow();
}
