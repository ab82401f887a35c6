#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace platform {
class MessageBox;
}
namespace store {
class Database;
}

// The settings dialog: sets, changes or clears the start-up password. A
// stored password is not known to the program (only its hash is kept), so
// when one is set both boxes show a stand-in text; OK with the stand-in in
// both boxes keeps the password as it is.
class TfrmSettings : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpContext = 17;

    // Reads whether a password is set from db; throws store::StoreError.
    TfrmSettings(store::Database& db, platform::MessageBox& messageBox, QWidget* parent = nullptr);

signals:
    void helpRequested(int topic);

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void btnOkClick();

    store::Database& db_;
    platform::MessageBox& messageBox_;
    QString standIn_;
    QLineEdit* edtPassword_ = nullptr;
    QLineEdit* edtPassword2_ = nullptr;
    QPushButton* btnOk_ = nullptr;
    QPushButton* btnCancel_ = nullptr;
};
