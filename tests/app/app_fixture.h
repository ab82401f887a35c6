// SPDX-License-Identifier: GPL-3.0-or-later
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
#include <optional>

namespace app::test {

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

// Answers the start-up password question: types one text (none: gives up
// at once) and goes on when it is taken.
class FixedPrompt : public PasswordPrompt {
public:
    explicit FixedPrompt(std::optional<QString> typed = std::nullopt) : typed_(std::move(typed)) {}
    bool ask(const std::function<bool(const QString&)>& accepts, platform::MessageBox&, QWidget*) override
    {
        ++asked;
        return typed_ && accepts(*typed_);
    }
    int asked = 0;

private:
    std::optional<QString> typed_;
};

} // namespace app::test
