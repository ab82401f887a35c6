// SPDX-License-Identifier: GPL-3.0-or-later
#include "checkdata/qif_import.h"

#include "text/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace checkdata {

namespace {

// None holds until the first header, and field lines met then mean the file is refused; List
// sections are skipped line by line; only Transactions lines are read into a Transaction.
enum class Section { None, Transactions, List };

// Gathers the field lines between two "^" lines or headers; `any` is set by the first field line,
// and finish ignores a transaction without it, so "^" twice in a row adds nothing.
struct Transaction {
    int fileLine = 0;
    QString number, date, payee, memo, amount, amountCode;
    int dateLine = 0, amountLine = 0;
    QStringList address;
    bool any = false;
};

// Same order as the fields finish writes into each staging line, ending with the Type column.
const QStringList kColumns = {QStringLiteral("CheckNo"), QStringLiteral("CheckDate"), QStringLiteral("Payee1"),
                              QStringLiteral("Payee2"),  QStringLiteral("Payee3"),    QStringLiteral("Payee4"),
                              QStringLiteral("Memo1"),   QStringLiteral("Amount"),    QStringLiteral("AmountInWords"),
                              QStringLiteral("Type")};

[[noreturn]] void fail(int line, QChar code, const QString& text, const QString& expected)
{
    throw ImportError(QStringLiteral("Line %1 of the file, field \"%2\": \"%3\" is not %4. Nothing was imported.")
                          .arg(line)
                          .arg(code)
                          .arg(text, expected));
}

// The text of the file: UTF-8 when it is that, else the Windows code page such programs write.
QString decode(const QByteArray& bytes)
{
    // The whole file goes through in one call, so any invalid UTF-8 sequence anywhere sets
    // hasError and the file is decoded again in full.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    // The windows-1252 decoder may be unavailable (isValid false); then, or when it reports an
    // error, Latin-1 maps every byte to a character and cannot fail.
    QStringDecoder ansi("windows-1252");
    if (ansi.isValid()) {
        text = ansi(bytes);
        if (!ansi.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

// A check number is a positive whole number; ATM, DEP, EFT, Print and the like leave it empty.
QString checkNumber(const QString& text)
{
    const QString t = text.trimmed();
    // At most nine digits, so toInt cannot overflow an int.
    if (t.isEmpty() || t.size() > 9)
        return {};
    for (const QChar c : t)
        if (c < u'0' || c > u'9')
            return {};
    // Leading zeros are dropped ("007" becomes "7"), and a number that is all zeros gives an empty
    // check number.
    return t.toInt() > 0 ? QString::number(t.toInt()) : QString();
}

} // namespace

bool Qif::isQifName(const QString& fileName)
{
    return fileName.endsWith(QLatin1String(".qif"), Qt::CaseInsensitive);
}

QifFile Qif::load(const QString& fileName, const QifOptions& options)
{
    const QString native = QDir::toNativeSeparators(fileName);
    if (!QFileInfo(fileName).isFile())
        throw ImportError(QStringLiteral("The file %1 does not exist.").arg(native));
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("The file %1 cannot be read: %2").arg(native, file.errorString()));
    QString text = decode(file.readAll());
    // A byte order mark would otherwise make the first line fail the "!" header test.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Split on LF only; each line's CR is chopped in the loop, so CRLF and LF files read alike.
    const QStringList lines = text.split(u'\n');

    ImportMapping amounts;
    amounts.decimal = options.decimal;
    const QLocale locale = QLocale::c();

    QifFile out;
    out.staging.columns = kColumns;
    out.staging.plainValues = true;
    bool sawTransactions = false;

    // Turns one gathered transaction into one staging line. It throws on the first bad value, and
    // the exception leaves `out` unreturned, so nothing at all is imported.
    auto finish = [&](const Transaction& t) {
        if (!t.any)
            return;
        // A transaction with field lines but neither T nor U is refused, reported at its first
        // field line.
        if (t.amount.trimmed().isEmpty())
            throw ImportError(QStringLiteral("The transaction at line %1 of the file has no amount (field \"T\"). "
                                             "Nothing was imported.")
                                  .arg(t.fileLine));
        const auto amount = ImportMap::readAmount(t.amount, amounts, locale);
        if (!amount)
            fail(t.amountLine, t.amountCode.at(0), t.amount,
                 options.decimal == DecimalForm::Comma ? QStringLiteral("an amount with \",\" decimals")
                                                       : QStringLiteral("an amount with \".\" decimals"));
        QString date;
        if (!t.date.trimmed().isEmpty()) {
            const auto d = ImportMap::readNumericDate(t.date, options.dayFirst ? "dmy" : "mdy");
            if (!d)
                fail(t.dateLine, u'D', t.date, options.dayFirst ? QStringLiteral("a date in the form d/m/yyyy")
                                                                : QStringLiteral("a date in the form m/d/yyyy"));
            // Stored as yyyy-MM-dd; an empty D leaves the date empty and is not an error.
            date = d->toString(Qt::ISODate);
        }
        // Positive is a deposit; zero and negative are payments. The check gets the absolute
        // value: T-125.50 gives a payment of 125.50, and T300 gives a deposit of 300.
        const bool deposit = amount->units() > 0;
        const text::Money check = amount->isNegative() ? -*amount : *amount;
        QString words;
        try {
            words = ImportMap::amountInWords(check);
        } catch (const text::Error& e) {
            throw ImportError(QStringLiteral("Line %1 of the file: the amount %2 cannot be written in words: %3 "
                                             "Nothing was imported.")
                                  .arg(t.amountLine)
                                  .arg(t.amount, e.message()));
        }
        // Address lines below the payee; a first line that repeats the payee's name is left out.
        QStringList address;
        for (const QString& a : t.address)
            if (!a.trimmed().isEmpty())
                address << a.trimmed();
        // For example, P "Acme" with A "ACME" and A "1 Main St" leaves only "1 Main St" as the
        // first address line.
        if (!address.isEmpty() && address.first().compare(t.payee.trimmed(), Qt::CaseInsensitive) == 0)
            address.removeFirst();
        // Only three address lines fit below the payee. Lines a, b, c, d, e become a, b and "c, d,
        // e", as each fourth line is appended to the third.
        while (address.size() > 3)
            address[2] += QStringLiteral(", ") + address.takeAt(3);
        ImportStaging::Line line;
        line.fileLine = t.fileLine;
        // Deposits are staged unticked unless includeDeposits is set; they are counted in
        // `deposits` either way.
        line.selected = !deposit || options.includeDeposits;
        line.fields = {checkNumber(t.number), date, t.payee.trimmed(), address.value(0), address.value(1),
                       address.value(2), t.memo.trimmed(), check.toString(), words,
                       deposit ? QStringLiteral("Deposit") : QStringLiteral("Payment")};
        out.deposits += deposit ? 1 : 0;
        out.staging.lines.push_back(std::move(line));
    };

    Section section = Section::None;
    Transaction current;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int lineNo = int(i) + 1;
        QString l = lines[i];
        if (l.endsWith(u'\r'))
            l.chop(1);
        // Blank lines never end a transaction; only "^" or a header does.
        if (l.trimmed().isEmpty())
            continue;
        if (l.startsWith(u'!')) {
            // A header also ends an open transaction, so one that lacks its closing "^" before the
            // next header is still kept.
            finish(current);
            current = {};
            const QString header = l.trimmed();
            const QString lower = header.toLower();
            // Option and clear lines leave the current section as it is.
            if (lower.startsWith(QLatin1String("!option")) || lower.startsWith(QLatin1String("!clear")))
                continue;
            // Account entries are passed over until the next !Type header.
            if (lower == QLatin1String("!account")) {
                section = Section::List;
                continue;
            }
            if (!lower.startsWith(QLatin1String("!type:")))
                throw ImportError(QStringLiteral("Line %1 of the file: \"%2\" is no QIF header. Nothing was imported.")
                                      .arg(lineNo)
                                      .arg(header));
            // Drops "!type:" and its spacing, for example "!Type: Bank " gives "bank".
            const QString type = lower.mid(6).trimmed();
            if (type == QLatin1String("bank") || type == QLatin1String("ccard") || type == QLatin1String("cash")) {
                section = Section::Transactions;
                sawTransactions = true;
            } else if (type == QLatin1String("cat") || type == QLatin1String("class") || type == QLatin1String("memorized")
                       || type == QLatin1String("prices") || type == QLatin1String("security")) {
                section = Section::List;
            } else {
                throw ImportError(QStringLiteral("Line %1 of the file: the transactions of \"%2\" are not those of a bank, "
                                                 "credit card or cash account and cannot become checks. Nothing was "
                                                 "imported.")
                                      .arg(lineNo)
                                      .arg(header));
            }
            continue;
        }
        if (section == Section::None)
            throw ImportError(QStringLiteral("%1 is not a QIF file of a bank, credit card or cash account: it does not "
                                             "begin with !Type:Bank, !Type:CCard or !Type:Cash.")
                                  .arg(native));
        if (section == Section::List)
            continue;
        // The line has at least one character here, since blank lines were skipped.
        const QChar code = l.at(0);
        const QString value = l.mid(1);
        if (code == u'^') {
            finish(current);
            current = {};
            continue;
        }
        // The first field line marks the transaction, and errors about it name this line.
        if (!current.any) {
            current.any = true;
            current.fileLine = lineNo;
        }
        switch (code.unicode()) {
        case 'N': current.number = value; break;
        case 'D':
            current.date = value;
            current.dateLine = lineNo;
            break;
        case 'P': current.payee = value; break;
        case 'M': current.memo = value; break;
        case 'A': current.address << value; break;
        case 'T':
            current.amount = value;
            current.amountCode = QStringLiteral("T");
            current.amountLine = lineNo;
            break;
        // A U after a T is ignored, while a T after a U replaces it.
        case 'U':
            // The same amount again; T wins where both are given.
            if (current.amountCode != QLatin1String("T")) {
                current.amount = value;
                current.amountCode = QStringLiteral("U");
                current.amountLine = lineNo;
            }
            break;
        default:
            // C (cleared), L (category), S, E and $ (split lines), and the rest: the check is one.
            break;
        }
    }
    // Keeps a last transaction that has no closing "^".
    finish(current);
    // A file that holds only lists is refused even though each header was valid.
    if (!sawTransactions)
        throw ImportError(QStringLiteral("%1 holds no transactions of a bank, credit card or cash account (!Type:Bank, "
                                         "!Type:CCard or !Type:Cash).")
                              .arg(native));
    return out;
}

} // namespace checkdata
