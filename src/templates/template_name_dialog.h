// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class MessageBox;
}

namespace templates {

// Asks for a template's name: one edit box of at most 50 characters and one
// OK button; no Cancel and no close box, but Escape closes it without OK.
// OK refuses a name of blanks only. The text is handed back as typed,
// blanks at either end included.
class TfrmTemplateName : public QDialog {
    Q_OBJECT
public:
    explicit TfrmTemplateName(platform::MessageBox& messageBox, QWidget* parent = nullptr);

    void setTemplateName(const QString& name);
    QString templateName() const;

public slots:
    void btnOKClick();

protected:
    void showEvent(QShowEvent* event) override;

private:
    platform::MessageBox& messageBox_;
    QLineEdit* edtTemplateName_ = nullptr;
    QPushButton* btnOK_ = nullptr;
};

} // namespace templates
