// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class MessageBox;
}

namespace app {

// The start-up password dialog. OK goes on only with the right password;
// a wrong one is reported and may be tried again as often as the user
// likes. Escape or the close box refuse, and the program then ends.
class TfrmPassword : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 17;

    // check: true when the entered text is the password.
    TfrmPassword(std::function<bool(const QString&)> check, platform::MessageBox& messageBox, QWidget* parent = nullptr);

    // Words the dialog for the password of a backup being restored; Escape then gives up the
    // restore, not the program.
    void askForBackup();

private:
    void btnOkClick();

    std::function<bool(const QString&)> check_;
    platform::MessageBox& messageBox_;
    QLabel* lblPassword_ = nullptr;
    QLineEdit* edtPassword_ = nullptr;
    QPushButton* btnOk_ = nullptr;
};

} // namespace app
