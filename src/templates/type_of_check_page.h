// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/page_host.h"

#include <QWidget>
#include <memory>

class QMenu;
class QTableView;
class QToolBar;
class QToolButton;

namespace templates {

class TemplateDialogs;
class TemplateListModel;

// The template list page: choose the check template the designer, the
// print rows and the preview work with, and manage the templates (new,
// rename, delete, ".ctf" import and export, the built-in templates).
class TfrmTypeOfCheck : public QWidget {
    Q_OBJECT
public:
    // dialogs: who answers the page's questions; null runs the real dialogs.
    TfrmTypeOfCheck(platform::PageHost& host, QWidget* parent = nullptr,
                    std::shared_ptr<TemplateDialogs> dialogs = nullptr);
    ~TfrmTypeOfCheck() override;

    // The page's factory for the main window's page registry.
    static QWidget* create(platform::PageHost& host, QWidget* parent);

    // The key of the list's current row; empty when the list is empty.
    QString selectedTemplateID() const;
    QTableView* grid() const { return gridSelectCheckTemplate_; }

public slots:
    void btnNextClick();
    void btnBackClick();
    void btnHelpClick();
    // A double-click on the list opens the template, as Next does.
    void gridSelectCheckTemplateDblClick();
    void miEditTemplateNameClick();
    void miNewTemplateClick();
    void miDeleteTemplateClick();
    void miImportFromFileClick();
    void miExportToFileClick();
    void miSetTemplatesBacktoDefaultClick();
    void miAddMissingDefaultTemplatesClick();

    // Asks whether to import the ".ctf" file (one the program was started with) and, on Yes,
    // imports it as the list's import does.
    Q_INVOKABLE void offerImport(const QString& file);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolBar* buildToolbar();
    void buildMenu();
    // Reads the list again and makes the row with that key current (the
    // first row when there is none).
    void reopen(const QString& selectKey);
    void reopenAtRow(int row);
    void storeSelection();
    void importTemplateFile(const QString& file);
    // Runs one command, showing a failure in the error box.
    template <typename Work>
    void guarded(Work&& work);

    platform::PageHost& host_;
    std::shared_ptr<TemplateDialogs> dialogs_;
    TemplateListModel* model_ = nullptr;
    QTableView* gridSelectCheckTemplate_ = nullptr;
    QMenu* menu_ = nullptr;
};

} // namespace templates
