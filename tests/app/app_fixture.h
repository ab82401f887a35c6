#pragma once

#include "main_window.h"
#include "password_prompt.h"
#include "platform/scripted_message_box.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/folders.h"
#include "store/table_password.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A program folder with a seed, a data folder beside it, clean settings and
// a scripted message box.
class AppFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        QSettings().clear();
        appDir = root.filePath(QStringLiteral("app"));
        store::DataFolder::create(appDir + QStringLiteral("/seed"), store::defaultTablePassword());
    }

    // Data folder named on the command line, or the default one.
    void useFolder(const QString& dataDir, bool fromCommandLine = true)
    {
        store::Folders::init(appDir, fromCommandLine ? QStringList{dataDir} : QStringList{});
    }

    QString dataPath(const char* name = "data") const { return root.filePath(QString::fromLatin1(name)); }

    std::unique_ptr<TfrmMain> makeWindow()
    {
        auto w = std::make_unique<TfrmMain>(&box);
        w->setUrlOpener([this](const QUrl& url) {
            opened << url;
            return true;
        });
        return w;
    }

    QTemporaryDir root;
    QString appDir;
    platform::ScriptedMessageBox box;
    QList<QUrl> opened;
};

// Answers the start-up password question with a fixed result.
class FixedPrompt : public PasswordPrompt {
public:
    explicit FixedPrompt(bool result) : result_(result) {}
    bool ask(const QString& stored, platform::MessageBox&, QWidget*) override
    {
        asked << stored;
        return result_;
    }
    QStringList asked;

private:
    bool result_;
};
