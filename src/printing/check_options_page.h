// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QCloseEvent;

#include <vector>

class QLabel;
class QLineEdit;

namespace platform {
class PageHost;
}

namespace printing {

// The additional check information page: the account holder's lines that every check carries,
// held in the `config` row. Edits stay on the page until Back or Next posts them.
class TfrmCheckOptions : public QWidget {
    Q_OBJECT
public:
    TfrmCheckOptions(platform::PageHost& host, QWidget* parent = nullptr);

    static QWidget* create(platform::PageHost& host, QWidget* parent) { return new TfrmCheckOptions(host, parent); }

    static constexpr int kHelpTopic = 34;

protected:
    // Closing the window with typed, unposted input asks "Save changes?";
    // Cancel (or Esc) keeps the page.
    void closeEvent(QCloseEvent* event) override;

private:
    bool hasUnpostedInput();
    struct BoundEdit {
        QLineEdit* edit;
        QString field;
    };

    QLineEdit* addEdit(const QString& objectName, const QString& field, int maxLength);
    void loadConfig();
    void post();
    // False, after saying why, when the routing or account number holds a character that does not
    // print on a MICR line (typed before the boxes refused them, or stored by an older version).
    bool micrNumbersPrintable();
    void showRoutingWarning(const QString& text);
    // False when the routing number fails its check digit and the user would rather correct it.
    bool routingNumberAccepted();
    // Asks to add the MICR symbols to routing and account numbers typed as bare digits.
    void offerMicrSymbols();
    void btnBackClick();
    void btnNextClick();
    void btnHelpClick();

    platform::PageHost& host_;
    std::vector<BoundEdit> edits_;
    QLabel* lblMicrRule_ = nullptr;
    QLabel* lblRoutingWarning_ = nullptr;
};

} // namespace printing
