// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace app {

// The about box: the program's name, version, maker, web address and data
// folder.
class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 10;

    // The maker's web address shown in lblURL, and the purchase page that a
    // click on it opens.
    static QString webAddress();
    static QString purchaseAddress();

    // dataDir: the database folder, shown in lower case.
    explicit TfrmAbout(const QString& dataDir, QWidget* parent = nullptr);

    // Opens web pages; the system's browser by default. Only http and https
    // addresses are passed on.
    void setUrlOpener(std::function<bool(const QUrl&)> opener) { openUrl_ = std::move(opener); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Draws the program's picture for the current pixel density.
    void showPicture();
    void lblURLClick();
    void elideData();

    std::function<bool(const QUrl&)> openUrl_;
    QString dataText_;
    QLabel* picture_ = nullptr;
    QLabel* lblData_ = nullptr;
    QLabel* lblURL_ = nullptr;
};

} // namespace app
