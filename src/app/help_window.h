// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QTextBrowser;

namespace app {

// The help pages, one per topic number, in a window of their own.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(QWidget* parent = nullptr);

    // Shows the page of a topic; an unknown topic shows the main page (10).
    void showTopic(int topic);
    int topic() const { return topic_; }

    static QUrl topicUrl(int topic);
    static bool hasTopic(int topic);

private:
    QTextBrowser* browser_;
    int topic_ = 0;
};

} // namespace app
