// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A fresh data folder with a config row, a few built-in templates in
// `update`, and a host that records which page it was asked to show.

#include "support/recording_page_host.h"
#include "report/definition.h"
#include "store/database.h"
#include "support/data_folder_test.h"
#include "templates/template_dialogs.h"

#include <QQueue>
#include <QStringList>
#include <QWidget>
#include <gtest/gtest.h>

#include <optional>

namespace templates::test {

using FakeHost = testsupport::RecordingPageHost;

// A definition that is easy to recognise by its title and one label.
report::Definition sampleDefinition(const QString& title, int zoom = 100);
// The title of the definition stored in a blob or a file; empty when unreadable.
QString titleOfBlob(const QByteArray& blob);
QString titleOfFile(const QString& fileName);

// Answers the template list's questions from queues; an empty queue means
// the dialog was closed without OK.
class ScriptedDialogs : public TemplateDialogs {
public:
    std::optional<QString> templateName(QWidget*, const QString& name) override
    {
        namesOffered << name;
        return names.isEmpty() ? std::nullopt : names.dequeue();
    }
    std::optional<Pick> pickTemplate(QWidget*, store::Database&, const QString& caption) override
    {
        captions << caption;
        if (picks.isEmpty())
            return std::nullopt;
        return picks.dequeue();
    }
    QString openTemplateFile(QWidget*, const QString& folder) override
    {
        folders << folder;
        return files.isEmpty() ? QString() : files.dequeue();
    }
    QString saveTemplateFile(QWidget*, const QString& folder) override
    {
        folders << folder;
        return files.isEmpty() ? QString() : files.dequeue();
    }

    QQueue<std::optional<QString>> names;
    QQueue<Pick> picks;
    QQueue<QString> files;
    QStringList namesOffered;
    QStringList captions;
    QStringList folders;
};

class TemplateDbTest : public testsupport::DataFolderTest {
protected:
    TemplateDbTest() : DataFolderTest(QStringLiteral("test key")) {}

    // Keys of the built-in templates put into `update`.
    static const QString kBuiltInA; // "Check on Top"
    static const QString kBuiltInB; // "blank Stock"

    void SetUp() override;

    QString addTemplate(const QString& name, const QByteArray& blob, const QString& paperType = {},
                        const QString& id = {});
    void addBuiltIn(const QString& id, const QString& name, const QString& title, const QString& paperType);
    QString nameOf(const QString& id);
    QByteArray blobOf(const QString& id);
    QString configTemplateID();
    void setConfigBlank(bool blank);
    int templateCount();
};

} // namespace templates::test
