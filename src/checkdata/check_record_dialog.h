// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QLocale>
#include <QVariantMap>

class QCheckBox;
class QCalendarWidget;
class QToolButton;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace platform {
class MessageBox;
}

namespace checkdata {

// The check record dialog: one check record of `data`, typed by the user. It edits a copy of
// the record; the page saves it after Ok. Ok checks that the check number, the amount and the
// date convert and keeps the dialog open with a message naming the field when one does not.
class TfrmDataDlg : public QDialog {
    Q_OBJECT
public:
    TfrmDataDlg(platform::MessageBox& messages, const QLocale& locale, QWidget* parent = nullptr);

    static constexpr int kHelpTopic = 31;

    // Shows the record's values (a new record as checkdata::NewRecord makes it, or a stored one).
    void setRecord(const QVariantMap& record);
    // The record with the typed values; valid after the dialog ends with Ok.
    QVariantMap record() const { return record_; }
    // The "Number of Checks" box, 1 to 9999 (more is taken as 9999).
    int numberOfChecks() const;

    void accept() override;

public slots:
    // The pick buttons of the payee and memo lines; whoever shows the dialog runs the pick lists.
    void btnPayeeClick();
    void btnMemoClick();
    void btnCreateAmountInWordsClick();

signals:
    // Asked for by the pick buttons; the check data page runs the pick list here and fills the
    // lines with setPayeeLines / setMemoLines.
    void payeePickRequested(const QStringList& lines);
    void memoPickRequested(const QStringList& lines);

public:
    QStringList payeeLines() const;
    QStringList memoLines() const;
    void setPayeeLines(const QStringList& lines);
    void setMemoLines(const QStringList& lines);

    // The amount in words written again for the amount in the box, unless the user typed the words
    // by hand since they were last written (then asks first). False when the words service fails:
    // the error is shown and the words box is emptied rather than keeping words for another amount.
    bool amountChanged();
    // The date box's calendar, opened on the box's date or today.
    void btnDateClick();

private:
    // Reads the boxes into record_; false (after a message) when a value does not convert.
    bool readBoxes();
    bool writeWords(const QString& amountText);

    platform::MessageBox& messages_;
    QLocale locale_;
    QVariantMap record_;
    QLineEdit* edtDate_ = nullptr;
    QToolButton* btnDate_ = nullptr;
    QLabel* lblDateProblem_ = nullptr;
    QLabel* lblAmountProblem_ = nullptr;
    // The amount text the words in the box were last written for, and those words.
    QString wordsAmount_;
    QString writtenWords_;
    QLineEdit* edtCheckNo_ = nullptr;
    QSpinBox* edtNumberChecks_ = nullptr;
    QLineEdit* edtPayee_[4] = {};
    QLineEdit* edtMemo_[4] = {};
    QLineEdit* edtAmount_ = nullptr;
    QLineEdit* edtAmountInWords_ = nullptr;
    QCheckBox* chkPrint_ = nullptr;
    QLineEdit* edtPersonalInfo_[4] = {};
    QLineEdit* edtBankingInfo_[4] = {};
    QLineEdit* edtRoutingNumber_ = nullptr;
    QLabel* lblRoutingWarning_ = nullptr;
    QLineEdit* edtAccountNumber_ = nullptr;
    QLineEdit* edtFractional_ = nullptr;
    QLabel* lblCheckNoProblem_ = nullptr;
    QLabel* lblMicrProblem_ = nullptr;
};

} // namespace checkdata
