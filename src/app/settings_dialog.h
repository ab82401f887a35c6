// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

namespace platform {
class MessageBox;
}
namespace app {

// The settings dialog: sets, changes or clears the start-up password. A
// password that is set is not known to the program, so both boxes then show
// a stand-in text; OK with the stand-in in both boxes keeps the password as
// it is. Before a new password is set the dialog says that a forgotten one
// cannot be recovered, and goes on only on Yes.
class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 17;

    // apply: sets (or, given an empty text, clears) the password; false when
    // it was not done and nothing needs saying, an exception with the
    // message when it failed.
    TfrmSettings(bool passwordSet, std::function<bool(const QString&)> apply, platform::MessageBox& messageBox,
                 QWidget* parent = nullptr);

private:
    void btnOkClick();

    std::function<bool(const QString&)> apply_;
    platform::MessageBox& messageBox_;
    QString standIn_;
    QLineEdit* edtPassword_ = nullptr;
    QLineEdit* edtPassword2_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};

} // namespace app
