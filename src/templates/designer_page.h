// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/page_host.h"

#include <QWidget>

class QButtonGroup;
class QLabel;
class QToolButton;

namespace designer {
class ReportDesigner;
}

namespace templates {

class ElementsComboBox;

// The template designer page: the report designer on the current template
// (CurrentTemplateID, or the first template when that names none), with its
// toolbar and status bar. Save (Ctrl+S) writes the design back to the
// template; leaving the page after any unsaved edit asks "Save changes?",
// where Cancel (and Esc) keeps the page open.
class TfrmDesigner : public QWidget {
    Q_OBJECT
public:
    TfrmDesigner(platform::PageHost& host, QWidget* parent = nullptr);
    ~TfrmDesigner() override;

    // The page's factory for the main window's page registry.
    static QWidget* create(platform::PageHost& host, QWidget* parent);

    designer::ReportDesigner* designer() const { return designer_; }
    // The key of the template being edited; empty when `template` is empty.
    QString templateID() const { return templateId_; }
    QString templateName() const { return templateName_; }

public slots:
    void btnBackClick();
    void btnNextClick();
    // Writes the design to the template; false (after saying why) when it
    // could not be stored.
    bool btnSaveClick();
    void btnZoomInClick();
    void btnZoomOutClick();
    void OptionsSpeedButtonClick();
    void DatabaseSpeedButtonClick();
    void btnHelpClick();

protected:
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildToolbar();
    QWidget* buildStatusBar();
    void loadTemplate();
    void updateClipboardButtons();
    void updateSaveButtons();
    // The closing steps: false when the design could not be stored.
    bool saveIfWanted();
    // Lists, under `heading`, every expression of the design that cannot print; silent when none.
    void reportTemplateProblems(const QString& heading);

    platform::PageHost& host_;
    designer::ReportDesigner* designer_ = nullptr;
    QButtonGroup* modeButtons_ = nullptr;
    ElementsComboBox* elements_ = nullptr;
    QLabel* info_ = nullptr;
    QLabel* x_ = nullptr;
    QLabel* y_ = nullptr;
    QLabel* zoom_ = nullptr;
    QToolButton* cut_ = nullptr;
    QToolButton* copy_ = nullptr;
    QToolButton* paste_ = nullptr;
    QToolButton* save_ = nullptr;
    QToolButton* undo_ = nullptr;
    QToolButton* redo_ = nullptr;
    QString templateId_;
    QString templateName_;
};

} // namespace templates
