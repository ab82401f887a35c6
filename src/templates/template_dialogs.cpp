// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/template_dialogs.h"

#include "templates/template_files_dialog.h"
#include "templates/template_name_dialog.h"

#include <QFileDialog>
#include <QLayout>

namespace templates {

namespace {

// The filter shared by both ".ctf" file dialogs; QFileDialog matches file names against the
// pattern in the brackets.
const QString kFilter = QStringLiteral("Check Template Files (*.ctf)");

// Puts the dialog's centre on the centre of the parent's top-level window, frame included; with a
// null parent the dialog stays where Qt places it.
void centreOn(QDialog& dialog, QWidget* parent)
{
    if (!parent)
        return;
    // Activating the layout first lets rect() carry the size the layout gives, so a dialog that
    // has not been shown yet is still centred by its real size.
    if (dialog.layout())
        dialog.layout()->activate();
    const QWidget* window = parent->window();
    dialog.move(window->frameGeometry().center() - dialog.rect().center());
}

} // namespace

WidgetTemplateDialogs::WidgetTemplateDialogs(platform::MessageBox& messageBox, Runner runner)
    : messageBox_(messageBox), runner_(std::move(runner))
{
}

bool WidgetTemplateDialogs::run(QDialog& dialog) const
{
    // A runner given at construction replaces exec(); whatever it returns is taken as whether the
    // dialog was accepted.
    if (runner_)
        return runner_(dialog);
    return dialog.exec() == QDialog::Accepted;
}

std::optional<QString> WidgetTemplateDialogs::templateName(QWidget* parent, const QString& name)
{
    TfrmTemplateName dialog(messageBox_, parent);
    dialog.setTemplateName(name);
    centreOn(dialog, parent);
    // When the dialog ends without OK, any text typed into it is dropped.
    if (!run(dialog))
        return std::nullopt;
    return dialog.templateName();
}

std::optional<TemplateDialogs::Pick> WidgetTemplateDialogs::pickTemplate(QWidget* parent, store::Database& db,
                                                                         const QString& caption)
{
    TfrmTemplateFiles dialog(db, caption, parent);
    centreOn(dialog, parent);
    if (!run(dialog))
        return std::nullopt;
    // The tab and the row are read after the dialog has ended, while it still lives on this stack
    // frame.
    return Pick{dialog.builtInActive(), dialog.selectedTemplate()};
}

QString WidgetTemplateDialogs::openTemplateFile(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, QStringLiteral("Import Check Template"), folder, kFilter);
    dialog.setObjectName(QStringLiteral("OpenDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("ctf"));
    // An accepted dialog with no selected file is treated like a cancelled one; the empty string
    // means no choice.
    if (!run(dialog) || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

QString WidgetTemplateDialogs::saveTemplateFile(QWidget* parent, const QString& folder)
{
    QFileDialog dialog(parent, QStringLiteral("Export Check Template"), folder, kFilter);
    dialog.setObjectName(QStringLiteral("SaveDialog1"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(QStringLiteral("ctf"));
    // QFileDialog asks before it overwrites an existing file.
    if (!run(dialog) || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

} // namespace templates
