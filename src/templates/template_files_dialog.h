// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "templates/template_commands.h"

#include <QDialog>

class QPushButton;
class QTabWidget;
class QTableView;

namespace store {
class Database;
}

namespace templates {

class TemplateListModel;

// Picks the template a new template starts from: the tab "Existing
// Templates" lists `template`, "Built-In Templates" lists `update`, both by
// name. OK or a double-click on either list ends it with OK; Escape and the
// close box end it without. The caller reads the active tab and its row.
class TfrmTemplateFiles : public QDialog {
    Q_OBJECT
public:
    // Reads both lists (throws store::StoreError).
    TfrmTemplateFiles(store::Database& db, const QString& caption, QWidget* parent = nullptr);

    // True when the "Built-In Templates" tab is active.
    bool builtInActive() const;
    // The selected row of the active tab's list; empty fields when that list is empty.
    TemplateEntry selectedTemplate() const;

public slots:
    void btnOKClick();
    void gridDblClick();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* tabs_ = nullptr;
    QTableView* gridTemplates_ = nullptr;
    QTableView* gridUpdate_ = nullptr;
    TemplateListModel* templates_ = nullptr;
    TemplateListModel* update_ = nullptr;
};

} // namespace templates
