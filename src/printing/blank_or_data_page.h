// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace platform {
class PageHost;
}

namespace printing {

// The first page of the wizard: checks with data or blank checks, and for blank checks the
// starting check number and the number of checks. The choice and the numbers live in `config`.
class TfrmBlankorData : public QWidget {
    Q_OBJECT
public:
    TfrmBlankorData(platform::PageHost& host, QWidget* parent = nullptr);

    // The page's factory for the main window's page registry.
    static QWidget* create(platform::PageHost& host, QWidget* parent) { return new TfrmBlankorData(host, parent); }

    static constexpr int kHelpTopic = 12;

private:
    void FormCreate();
    void applyVisibility();
    void btnNextClick();
    void btnHelpClick();
    // The reason the box's text cannot be taken, by the box's rule.
    std::optional<QString> boxProblem(QLineEdit* edit) const;
    void setNumbersProblem(const QString& text);
    void showNumbersProblem(QLineEdit* edit, bool rejected);
    // Shows the reason of the first box that cannot be taken and returns that box.
    QLineEdit* firstBoxWithProblem();

    platform::PageHost& host_;
    QGroupBox* DBRadioGroup1_ = nullptr;
    QRadioButton* rbData_ = nullptr;
    QRadioButton* rbBlank_ = nullptr;
    QLabel* lblStartingCheckNo_ = nullptr;
    QLineEdit* edtStartingCheckNo_ = nullptr;
    QLabel* lblNumberofChecks_ = nullptr;
    QLineEdit* edtNumberofChecks_ = nullptr;
    QLabel* lblNumbersProblem_ = nullptr;
};

} // namespace printing
