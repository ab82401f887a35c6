// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "templates/template_commands.h"

#include <QString>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

namespace platform {
class MessageBox;
}
namespace store {
class Database;
}

namespace templates {

// The questions the template list asks. The page holds one of these; tests
// put their own answers in its place instead of running modal dialogs.
class TemplateDialogs {
public:
    struct Pick {
        bool builtIn = false; // the "Built-In Templates" tab was active
        TemplateEntry entry;  // its selected row (empty fields with an empty list)
    };

    virtual ~TemplateDialogs() = default;

    // The template name dialog filled with `name`: the text after OK, nothing
    // when it was closed another way.
    virtual std::optional<QString> templateName(QWidget* parent, const QString& name) = 0;
    // The template files dialog: the pick after OK, nothing otherwise.
    virtual std::optional<Pick> pickTemplate(QWidget* parent, store::Database& db, const QString& caption) = 0;
    // ".ctf" file dialogs starting in `folder`: the chosen path, or empty.
    virtual QString openTemplateFile(QWidget* parent, const QString& folder) = 0;
    virtual QString saveTemplateFile(QWidget* parent, const QString& folder) = 0;
};

// The real dialogs. Each is run by the runner, dialog.exec() by default;
// a test may fill the dialog's widgets and accept it instead.
class WidgetTemplateDialogs : public TemplateDialogs {
public:
    using Runner = std::function<bool(QDialog& dialog)>;

    explicit WidgetTemplateDialogs(platform::MessageBox& messageBox, Runner runner = {});

    std::optional<QString> templateName(QWidget* parent, const QString& name) override;
    std::optional<Pick> pickTemplate(QWidget* parent, store::Database& db, const QString& caption) override;
    QString openTemplateFile(QWidget* parent, const QString& folder) override;
    QString saveTemplateFile(QWidget* parent, const QString& folder) override;

private:
    bool run(QDialog& dialog) const;

    platform::MessageBox& messageBox_;
    Runner runner_;
};

} // namespace templates
