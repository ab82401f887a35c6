// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "register/check_register.h"

#include <QByteArray>
#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Positive pay issue files: the checks of an account that went out or were voided in a span of
// days, in the layout a bank asks for, so that it can refuse checks it was not told about.
namespace checkregister {

// What one field of a line holds.
enum class PayFieldKind {
    Account,       // the account number, digits only
    RoutingNumber, // the routing number, digits only
    CheckNumber,
    IssueDate,     // the check's date (the day printed when it has none); the file's date in a header
    Amount,
    Payee,         // the payee lines that hold text, joined by a blank
    VoidIndicator, // `text` for an issued check, `voidText` for a voided one
    RecordType,    // `text`: the letter or code that starts a header, detail or trailer line
    FixedText,     // `text`, also blanks that fill a line
    Count,         // header and trailer: the number of checks in the file
    Total,         // header and trailer: the sum of their amounts
};

// The kinds by their names in a saved layout: "account", "routing", "check", "date", "amount",
// "payee", "void", "record", "text", "count", "total".
QString fieldKindName(PayFieldKind kind);
std::optional<PayFieldKind> fieldKindFromName(const QString& name);
QStringList fieldKindNames();

enum class AmountForm {
    DecimalPoint, // 1234.50
    ImpliedCents, // 123450
};

enum class Align { Left, Right };

struct PayField {
    PayFieldKind kind = PayFieldKind::FixedText;
    QString title;      // the column's name in a CSV file's title line
    int width = 0;      // fixed-width lines: the field's exact width; CSV: the most, 0 for any
    QChar pad = u' ';   // fills a fixed-width field to its width
    Align align = Align::Left;
    QString datePattern = QStringLiteral("yyyyMMdd");
    AmountForm amountForm = AmountForm::DecimalPoint;
    QString text;     // RecordType, FixedText; VoidIndicator: the issued mark
    QString voidText; // VoidIndicator: the void mark
};

// What a fixed-width ASCII layout does with a payee's letters that ASCII lacks.
enum class NonAscii {
    Transliterate, // a letter with marks loses them (é -> e, Ø -> O, ß -> ss); any other is refused
    Refuse,        // any such letter refuses the file
};

struct PayFormat {
    QString name;
    bool fixedWidth = false;
    QChar separator = u',';    // CSV only
    bool titleLine = false;    // CSV only: a first line of the detail fields' titles
    QList<PayField> header;    // empty: no header line
    QList<PayField> detail;
    QList<PayField> trailer;   // empty: no trailer line
    QString lineEnd = QStringLiteral("\r\n");
    NonAscii nonAscii = NonAscii::Transliterate; // fixed-width only; CSV is UTF-8

    QJsonObject toJson() const;
    static PayFormat fromJson(const QJsonObject& json); // throws RegisterError
    // Why this layout cannot write a file; empty when it can.
    QString problem() const;
};

// The layouts the program ships: "plain CSV" and "fixed width 80".
QList<PayFormat> shippedFormats();
QString plainCsvName();

// The user's own layouts, kept in the `config` row; a name of a shipped layout is refused.
QList<PayFormat> userFormats(store::Database& db);
void saveUserFormats(store::Database& db, const QList<PayFormat>& formats);
// Shipped, then the user's; the one of that name (any letter case) or none.
QList<PayFormat> allFormats(store::Database& db);
std::optional<PayFormat> findFormat(store::Database& db, const QString& name);

// What goes into a file: the numbered checks of the span (by issue date) and account, issued or
// voided. Checks without a number are left out; so are issued checks without an amount (blank
// checks filled in by hand), which a bank could not match.
struct PayChecks {
    QList<Entry> checks;
    int leftOut = 0;
};
// account: as Filter::account; empty takes every account, but checks of several accounts are
// refused (a bank's file is for one account).
PayChecks positivePayChecks(store::Database& db, const QDate& from, const QDate& to, const QString& account = {});

struct PayFile {
    QByteArray bytes;
    int count = 0;
    text::Money total; // the amounts of every check in the file, voids included
};
// The file's bytes. fileDate is the header's date. Throws RegisterError naming the check and
// field when a value does not fit its width or has letters the layout cannot write.
PayFile positivePayFile(const PayFormat& format, const QList<Entry>& checks, const QDate& fileDate);

// Writes the file through the output guard, atomically; returns it with the path written.
PayFile writePositivePay(const PayFormat& format, const QList<Entry>& checks, const QDate& fileDate,
                         const QString& path, QString* written = nullptr);

// A payee in ASCII by the rule of NonAscii::Transliterate; none when a letter has no ASCII form.
std::optional<QString> asciiTransliteration(const QString& text);

} // namespace checkregister
