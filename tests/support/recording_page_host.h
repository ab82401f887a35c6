// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window as page tests see it: it records the page operations and help topics a page asks
// for, answers messages from a script, and lends a plain widget as the parent for dialogs.

#include "platform/page_host.h"
#include "platform/scripted_message_box.h"

#include <QList>
#include <QStringList>
#include <QWidget>

namespace testsupport {

class RecordingPageHost : public platform::PageHost {
public:
    explicit RecordingPageHost(store::Database& db, QString currentTemplateId = {})
        : current(std::move(currentTemplateId)), db_(db)
    {
    }

    void ShowBlankorData() override { calls << QStringLiteral("ShowBlankorData"); }
    void ShowData() override { calls << QStringLiteral("ShowData"); }
    void ShowTypeOfCheck() override { calls << QStringLiteral("ShowTypeOfCheck"); }
    void ShowDesigner() override { calls << QStringLiteral("ShowDesigner"); }
    void ShowCheckOptions() override { calls << QStringLiteral("ShowCheckOptions"); }
    void ShowPreview() override { calls << QStringLiteral("ShowPreview"); }
    store::Database& database() override { return db_; }
    QString CurrentTemplateID() const override { return current; }
    void setCurrentTemplateID(const QString& templateId) override { current = templateId; }
    platform::MessageBox& messageBox() override { return messages; }
    void showHelp(int topic) override { helpTopics << topic; }
    QWidget* hostWidget() override { return &window; }

    QStringList calls;
    QList<int> helpTopics;
    QString current;
    platform::ScriptedMessageBox messages;
    QWidget window;

private:
    store::Database& db_;
};

} // namespace testsupport
