// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/xlsx_export.h"

#include "report/export_support.h"
#include "report/report_error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <xlsxwriter.h>

namespace report {

namespace {

constexpr unsigned kMaxRows = 1048576;
constexpr int kMaxCellChars = 32767;

// Cells hold XML text: drop what XML cannot carry and keep within a cell's length.
QByteArray cellText(const QString& text)
{
    return ExportSupport::xmlSafe(text).left(kMaxCellChars).toUtf8();
}

// The literal that starts with the quote at mask[i], as a quoted spreadsheet literal. Moves i to
// its closing quote; false when the mask ends without one (the rest was the literal).
bool appendLiteral(const QString& mask, qsizetype& i, QString& out)
{
    const QChar quote = mask.at(i);
    const qsizetype end = mask.indexOf(quote, i + 1);
    const QString literal = mask.mid(i + 1, end < 0 ? -1 : end - i - 1);
    out += QLatin1Char('"') + QString(literal).remove(QLatin1Char('"')) + QLatin1Char('"');
    if (end < 0)
        return false;
    i = end;
    return true;
}

// A display mask of the report as a spreadsheet number format. The masks share '0', '#', '.', ','
// and sections with the spreadsheet's; quoted literals take double quotes there, and any other
// character is written as a literal so that it cannot turn into a format code.
QString numberFormat(const QString& mask)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (!appendLiteral(mask, i, out))
                break;
        } else if (QStringLiteral("0#.,;%E+-()$/: ").contains(c)) {
            out += c;
        } else {
            out += QLatin1Char('\\') + c;
        }
    }
    return out;
}

// A date and time mask of the report (yyyy mm dd hh nn ss am/pm) as a spreadsheet date format:
// minutes are "n" in the report and "m" after hours in the spreadsheet.
QString dateFormat(const QString& mask)
{
    QString out;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask.at(i);
        const QString rest = mask.mid(i).toLower();
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            if (!appendLiteral(mask, i, out))
                break;
        } else if (rest.startsWith(QLatin1String("am/pm")) || rest.startsWith(QLatin1String("ampm"))) {
            out += QStringLiteral("AM/PM");
            i += rest.startsWith(QLatin1String("am/pm")) ? 4 : 3;
        } else if (rest.startsWith(QLatin1String("a/p"))) {
            out += QStringLiteral("A/P");
            i += 2;
        } else if (c.toLower() == QLatin1Char('n')) {
            out += QLatin1Char('m');
        } else if (c.toLower() == QLatin1Char('z')) {
            out += QLatin1Char('0');
        } else if (QStringLiteral("ymdhs/:-., ").contains(c.toLower())) {
            out += c.toLower();
        } else {
            out += QLatin1Char('\\') + c;
        }
    }
    return out;
}

} // namespace

XlsxExporter::XlsxExporter(const QString& name) : fileName_(name) {}

XlsxExporter::~XlsxExporter()
{
    // An abandoned workbook is never written: free it without creating the file.
    if (workbook_)
        lxw_workbook_free(workbook_);
}

std::optional<double> XlsxExporter::plainNumber(const QString& text)
{
    static const QRegularExpression plain(QStringLiteral("^-?(0|[1-9][0-9]*)(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch())
        return std::nullopt;
    qsizetype digits = 0;
    for (const QChar c : text)
        digits += c.isDigit();
    if (digits > 15)
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

void XlsxExporter::fail(const QString& reason)
{
    if (workbook_) {
        lxw_workbook_free(workbook_);
        workbook_ = nullptr;
    }
    staged_.reset();
    throw ExportError(
        QStringLiteral("Cannot write the file \"%1\": %2").arg(QDir::toNativeSeparators(fileName_), reason));
}

void XlsxExporter::addSheet()
{
    ++sheets_;
    sheet_ = workbook_add_worksheet(workbook_, QStringLiteral("Report%1").arg(sheets_ > 1 ? QString::number(sheets_) : QString()).toUtf8().constData());
    if (!sheet_)
        fail(QStringLiteral("the worksheet could not be created."));
    row_ = 0;
}

void XlsxExporter::begin(const DocumentInfo& info)
{
    staged_.emplace(fileName_);
    // Rows go out as they come, so the workbook does not hold the report in memory.
    lxw_workbook_options options = {};
    options.constant_memory = LXW_TRUE;
    workbook_ = workbook_new_opt(QFile::encodeName(staged_->tempPath()).constData(), &options);
    if (!workbook_)
        fail(QStringLiteral("the workbook could not be created."));
    if (!info.title.isEmpty()) {
        QByteArray title = cellText(info.title);
        lxw_doc_properties properties = {};
        properties.title = title.data();
        workbook_set_properties(workbook_, &properties);
    }
    addSheet();
}

lxw_format* XlsxExporter::format(const QString& code)
{
    if (code.isEmpty())
        return nullptr;
    const auto found = formats_.find(code);
    if (found != formats_.end())
        return found->second;
    lxw_format* made = workbook_add_format(workbook_);
    if (!made)
        fail(QStringLiteral("the cell format could not be created."));
    format_set_num_format(made, code.toUtf8().constData());
    formats_.emplace(code, made);
    return made;
}

std::optional<QString> XlsxExporter::cellFormat(const TextItem& text)
{
    using Kind = TextItem::ValueKind;
    switch (text.valueKind) {
    case Kind::None: return std::nullopt;
    case Kind::Money:
        return text.displayFormat.isEmpty() ? QStringLiteral("#,##0.00") : numberFormat(text.displayFormat);
    case Kind::Number: return text.displayFormat.isEmpty() ? QString() : numberFormat(text.displayFormat);
    case Kind::Date: return text.displayFormat.isEmpty() ? QStringLiteral("mm/dd/yyyy") : dateFormat(text.displayFormat);
    case Kind::Time: return text.displayFormat.isEmpty() ? QStringLiteral("hh:mm:ss") : dateFormat(text.displayFormat);
    case Kind::DateTime:
        return text.displayFormat.isEmpty() ? QStringLiteral("mm/dd/yyyy hh:mm:ss") : dateFormat(text.displayFormat);
    }
    return std::nullopt;
}

int XlsxExporter::writeValue(unsigned row, unsigned short column, const TextItem& text)
{
    using Kind = TextItem::ValueKind;
    lxw_format* cell = format(*cellFormat(text));
    if (text.valueKind == Kind::Money || text.valueKind == Kind::Number)
        return worksheet_write_number(sheet_, row, column, text.number, cell);
    lxw_datetime moment = {};
    if (text.valueKind != Kind::Time && text.date.isValid()) {
        moment.year = text.date.year();
        moment.month = text.date.month();
        moment.day = text.date.day();
    }
    if (text.valueKind != Kind::Date && text.time.isValid()) {
        moment.hour = text.time.hour();
        moment.min = text.time.minute();
        moment.sec = text.time.second() + text.time.msec() / 1000.0;
    }
    // Years the spreadsheet cannot count from stay as their text.
    if (text.valueKind != Kind::Time && (moment.year < 1900 || moment.year > 9999))
        return worksheet_write_string(sheet_, row, column, cellText(text.text).constData(), nullptr);
    return worksheet_write_datetime(sheet_, row, column, &moment, cell);
}

void XlsxExporter::addPage(const Page& page)
{
    for (const PrintedBand& band : page.bands) {
        const auto texts = ExportSupport::textItemsLeftToRight(band);
        if (texts.empty())
            continue;
        if (row_ >= kMaxRows)
            addSheet();
        lxw_col_t column = 0;
        for (const TextItem* text : texts) {
            lxw_error error;
            if (!text->error && text->valueKind != TextItem::ValueKind::None) {
                error = static_cast<lxw_error>(writeValue(row_, column, *text));
            } else if (const auto value = plainNumber(text->text)) {
                error = worksheet_write_number(sheet_, row_, column, *value, nullptr);
            } else if (text->text.isEmpty()) {
                error = LXW_NO_ERROR;
            } else {
                error = worksheet_write_string(sheet_, row_, column, cellText(text->text).constData(), nullptr);
            }
            if (error != LXW_NO_ERROR)
                fail(QString::fromUtf8(lxw_strerror(error)));
            if (column == LXW_COL_MAX - 1)
                break;
            ++column;
        }
        ++row_;
    }
}

void XlsxExporter::end()
{
    if (!workbook_)
        return;
    const lxw_error error = workbook_close(workbook_);  // frees the workbook
    workbook_ = nullptr;
    if (error != LXW_NO_ERROR)
        fail(QString::fromUtf8(lxw_strerror(error)));
    staged_->commit();
    staged_.reset();
}

} // namespace report
