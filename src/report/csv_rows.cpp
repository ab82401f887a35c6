// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/csv_rows.h"

#include "report/check_columns.h"
#include "text/money.h"
#include "report/report_error.h"
#include "text/csv.h"
#include "text/utf8_check.h"

#include <QDate>
#include <QDir>
#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace report {

namespace {

// Reads a CSV file whose first line names columns of the check table, and converts every value to
// its column's type. The constructor makes one pass over the file in chunks and cuts it into
// blocks of whole lines. It checks the header and every row, and keeps only each block's offset,
// size, first row and first line. value finds a row's block through blockOf, which rereads and
// converts that block from the file into a small cache of recently used blocks. lineEnd and
// loadLines serve both passes, so a block is split and decoded the same way each time.
QVariant convert(const QString& raw, const CheckColumn& column, int line)
{
    // Text columns keep the raw field untrimmed; every other type is parsed from the trimmed
    // value, so " 12 " reads as 12.
    const QString value = raw.trimmed();
    auto fail = [&](const QString& what) -> QVariant {
        throw ReportError(QStringLiteral("Line %1, column %2: \"%3\" is not %4")
                              .arg(line).arg(column.name, raw, what));
    };
    switch (column.type) {
    case ColumnType::KeyText:
    case ColumnType::Text:
        // An empty field gives an empty QVariant for every type, but a text of only blanks stays
        // as given.
        if (raw.isEmpty())
            return {};
        // A positive width cuts the text to that many characters, so width 3 turns "Acme" into
        // "Acm". A width of zero or less keeps the whole text.
        return column.width > 0 ? raw.left(column.width) : raw;
    case ColumnType::Integer: {
        if (value.isEmpty())
            return {};
        bool ok = false;
        // toInt fails on fractions such as 12.5 and on values beyond int's range, and both cases
        // throw.
        const int n = value.toInt(&ok);
        return ok ? QVariant(n) : fail(QStringLiteral("a whole number"));
    }
    case ColumnType::Boolean: {
        if (value.isEmpty())
            return {};
        // Case is ignored, so "YES" and "True" are accepted.
        const QString v = value.toLower();
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("yes"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("no"))
            return false;
        return fail(QStringLiteral("true or false"));
    }
    case ColumnType::Date: {
        if (value.isEmpty())
            return {};
        // The ISO form is tried first. The month-first form is the fallback, and there a one-digit
        // month or day needs no leading zero.
        QDate d = QDate::fromString(value, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid())
            d = QDate::fromString(value, QStringLiteral("M/d/yyyy"));
        return d.isValid() ? QVariant(d) : fail(QStringLiteral("a date (yyyy-mm-dd)"));
    }
    case ColumnType::Money: {
        if (value.isEmpty())
            return {};
        // If Money::parse gives no value, the field throws.
        const auto m = Money::parse(value);
        return m ? QVariant::fromValue(*m) : fail(QStringLiteral("an amount (at most four decimals)"));
    }
    }
    return {};
}


// Compared with raw bytes at the start of the file and at the start of each block, before any
// decoding.
const char* const kBom = "\xEF\xBB\xBF";

// Where the line that starts at p ends (past its line end), following the quoting rules of the
// CSV reader: a field that opens with a double quote runs to the lone double quote that closes
// it, line ends inside it included. Null when the bytes up to e hold no whole line and more may
// follow (`atEnd` false).
const char* lineEnd(const char* p, const char* e, bool atEnd)
{
    // At the end of the file, an unfinished last line runs to e. Before the end, nullptr tells the
    // caller to wait for more bytes.
    const char* incomplete = atEnd ? e : nullptr;
    for (;;) {
        // A field is read as quoted only when its first byte is a quote; a quote later in a field
        // is plain content.
        if (p < e && *p == '"') {
            ++p;
            for (;;) {
                p = static_cast<const char*>(std::memchr(p, '"', size_t(e - p)));
                if (!p)
                    return incomplete;
                ++p;
                // A quote as the last available byte may be the first half of a doubled pair, so
                // the line is not known to be complete unless the file has ended.
                if (p == e)
                    return incomplete;
                // A quote followed by anything but a second quote closes the field. A doubled
                // quote is content, and the search goes on past it.
                if (*p != '"')
                    break;
                ++p;
            }
        }
        // After a closing quote, any bytes up to the next comma or line end still belong to the
        // field.
        while (p < e && *p != ',' && *p != '\r' && *p != '\n')
            ++p;
        if (p == e)
            return incomplete;
        if (*p == ',') {
            ++p;
            continue;
        }
        if (*p == '\r') {
            // A CR as the last available byte may have its LF in the next chunk. The line waits,
            // so that CR LF is never split across two blocks.
            if (p + 1 == e)
                return incomplete;
            // CR LF, a lone CR and a lone LF each end one line.
            return p[1] == '\n' ? p + 2 : p + 1;
        }
        return p + 1;
    }
}

// Loads whole lines of the file into `csv`. Only the file's own start may carry a byte-order
// mark; the same bytes opening a later line are content.
void loadLines(TCsv& csv, const QByteArray& bytes, bool fileStart)
{
    // The ConvertInitialBom flag makes the decoder keep these bytes as a character in the text
    // rather than drop them as a mark.
    if (!fileStart && bytes.startsWith(kBom)) {
        QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
        csv.LoadString(decoder.decode(bytes));
    } else {
        csv.LoadUtf8(bytes);
    }
}

} // namespace

CsvFileRows::CsvFileRows(const QString& fileName)
    : fileName_(fileName)
    , shown_(QDir::toNativeSeparators(fileName))
    , file_(fileName)
{
    // names_ lists every check column in table order. Column numbers given to value therefore
    // follow checkColumns, not the order of the file's header.
    for (const CheckColumn& c : checkColumns())
        names_ << c.name;

    // Used when the open or a read fails: the reader runs over the whole file to locate the fault.
    // If it finds no fault, a plain message is used instead.
    auto unreadable = [this]() {
        // The reader's own message names the line and column of the fault.
        TCsv csv(QLatin1Char(','), true, QLatin1Char('"'));
        try {
            csv.LoadUtf8File(fileName_);
        } catch (const ECsvError& e) {
            return ReportError(QStringLiteral("Cannot read \"%1\": %2").arg(shown_, QString::fromUtf8(e.what())));
        }
        return ReportError(QStringLiteral("Cannot read \"%1\"").arg(shown_));
    };
    if (!file_.open(QIODevice::ReadOnly))
        throw unreadable();
    // A byte that is not UTF-8 would print as a replacement character, a NUL cut a field short.
    if (const std::optional<text::Utf8Fault> fault = text::findUtf8Fault(file_))
        throw ReportError(QStringLiteral("\"%1\" is not a UTF-8 text file: %2").arg(shown_, fault->describe()));
    // Chunked reading must start at offset 0, wherever the UTF-8 check left the position.
    file_.seek(0);

    // One pass over the file: every line parsed and every value converted, whole lines gathered
    // into blocks that later reads find by their place in the file.
    QByteArray pending;
    qint64 pendingOffset = 0;  // the file offset of pending's first byte
    qsizetype used = 0;        // bytes of pending already in blocks
    bool headerRead = false;
    // Counts the file's lines, from zero, that are already in blocks; it becomes each block's
    // firstLine.
    int line = 0;
    auto addBlock = [&](qsizetype size) {
        // count_ still holds the number of rows before this block, so it becomes the block's
        // firstRow.
        const BlockStart start{pendingOffset + used, size, count_, line};
        TCsv csv(QLatin1Char(','), true, QLatin1Char('"'));
        try {
            // The first block's bytes include the file's own byte-order mark. fileStart true sends
            // them through LoadUtf8 rather than the path that keeps the mark as content.
            loadLines(csv, pending.mid(used, size), start.offset == 0);
        } catch (const ECsvError&) {
            throw unreadable();
        }
        used += size;
        if (!headerRead && csv.LineCount() > 0) {
            headerRead = true;
            for (int f = 0; f < csv.GetFieldCount(0); ++f) {
                const QString name = csv.GetField(0, f).trimmed();
                const int column = checkColumnIndex(name);
                if (column < 0)
                    throw ReportError(QStringLiteral("\"%1\", line 1: unknown column \"%2\"").arg(shown_, name));
                // A column named twice would let one field overwrite another, so the file is
                // refused.
                if (std::find(target_.begin(), target_.end(), column) != target_.end())
                    throw ReportError(QStringLiteral("\"%1\", line 1: column \"%2\" is named twice").arg(shown_, name));
                target_.push_back(column);
            }
        }
        // Without an output vector, readBlock only converts and counts; the rows are not kept.
        const int rows = readBlock(csv, start, nullptr);
        // A block that holds only the header or blank lines gets no entry. blocks_ therefore holds
        // only blocks with rows, and their firstRow values rise strictly, as the binary search in
        // blockOf needs.
        if (rows > 0)
            blocks_.push_back(start);
        count_ += rows;
        // line advances by every line of the block, blank ones included, so later messages keep
        // the file's own numbering.
        line += csv.LineCount();
    };
    // Bytes read per chunk: 1 MiB.
    constexpr qint64 kChunk = 1 << 20;
    for (bool atEnd = false; !atEnd;) {
        const QByteArray chunk = file_.read(kChunk);
        if (file_.error() != QFileDevice::NoError)
            throw unreadable();
        // A chunk shorter than asked for marks the end. A file whose size is a whole number of
        // chunks ends with a read of zero bytes.
        atEnd = chunk.size() < kChunk;
        // Bytes already in blocks are dropped and pendingOffset moves past them, so pending holds
        // only the unconsumed tail plus the new chunk.
        pending.remove(0, used);
        pendingOffset += used;
        used = 0;
        pending += chunk;
        // Whole blocks of whole lines; a line cut by the chunk's end waits for the next chunk.
        for (;;) {
            const char* const b = pending.constData() + used;
            const char* const e = pending.constData() + pending.size();
            // The file's own byte-order mark belongs to no line.
            qsizetype p = (pendingOffset + used == 0 && pending.startsWith(kBom)) ? 3 : 0;
            qsizetype cut = 0;
            // Lines are added until the block reaches kBlockBytes, and the line that crosses that
            // size stays in the block. For lines of 10,000 bytes, three lines give 30,000, which
            // is below 32,768; the fourth brings the block to 40,000 and ends it. A single longer
            // line makes a block of its own.
            while (b + p < e && cut < kBlockBytes) {
                const char* next = lineEnd(b + p, e, atEnd);
                if (!next)
                    break;
                p = next - b;
                cut = p;
            }
            // Before the file ends, a short block waits for more bytes so that blocks keep their
            // full size. At the end, whatever whole lines remain form the last block. A cut of 0
            // means no whole line is available.
            if (cut == 0 || (cut < kBlockBytes && !atEnd))
                break;
            addBlock(cut);
        }
    }
    // A file that is empty, or holds only the byte-order mark, never yields a header line.
    if (!headerRead)
        throw ReportError(QStringLiteral("\"%1\" is empty: its first line must name the columns").arg(shown_));
    // Four cache slots start with index -1, so none matches until it is loaded. Held rows stay at
    // about four blocks whatever the file's length.
    cache_.resize(4);
}

CsvFileRows::~CsvFileRows() = default;

int CsvFileRows::readBlock(TCsv& csv, const BlockStart& start, std::vector<std::vector<QVariant>>* rows) const
{
    const auto& columns = checkColumns();
    int count = 0;
    for (int i = start.firstLine == 0 ? 1 : 0; i < csv.LineCount(); ++i) {
        const int line = start.firstLine + i + 1;  // as the user counts them
        const int fields = csv.GetFieldCount(i);
        // A line with no fields, or with one field of only blanks, is blank: it is no row and is
        // not counted.
        if (fields <= 1 && (fields == 0 || csv.GetField(i, 0).trimmed().isEmpty()))
            continue;
        // Fewer fields than the header are allowed; the missing columns stay empty.
        if (fields > int(target_.size()))
            throw ReportError(QStringLiteral("\"%1\", line %2: %3 fields, but the first line names %4 columns")
                                  .arg(shown_)
                                  .arg(line)
                                  .arg(fields)
                                  .arg(target_.size()));
        // The row has a slot for every check column in table order, and columns the file does not
        // name stay empty.
        std::vector<QVariant> row(columns.size());
        try {
            for (int f = 0; f < fields; ++f) {
                const size_t column = size_t(target_[size_t(f)]);
                // Field f goes to column target_[f], so the file's column order does not matter.
                row[column] = convert(csv.GetField(i, f), columns[column], line);
            }
        } catch (const ReportError& e) {
            // The message from convert gains the file's name in front.
            throw ReportError(QStringLiteral("\"%1\": %2").arg(shown_, e.message()));
        }
        if (rows)
            rows->push_back(std::move(row));
        // Rows are counted whether or not they are kept. This lets the constructor's count and
        // blockOf's reload be compared.
        ++count;
    }
    return count;
}

const CsvFileRows::Block& CsvFileRows::blockOf(int row) const
{
    // The last block that starts at or before the row.
    const auto it = std::upper_bound(blocks_.begin(), blocks_.end(), row,
                                     [](int r, const BlockStart& b) { return r < b.firstRow; });
    // value admits only rows from 0 to count_ - 1, and the first entry of blocks_ has firstRow 0,
    // so index is at least 0. With blocks starting at rows 0, 150 and 300, row 200 finds the third
    // entry, giving index 1.
    const int index = int(it - blocks_.begin()) - 1;
    // The search also picks the least recently used slot by its smallest stamp. Slots never used
    // have stamp 0 and are taken first.
    Block* oldest = &cache_.front();
    for (Block& block : cache_) {
        if (block.index == index) {
            // clock_ only grows, so a larger stamp always means a more recent use.
            block.used = ++clock_;
            return block;
        }
        if (block.used < oldest->used)
            oldest = &block;
    }
    const BlockStart& start = blocks_.at(size_t(index));
    const auto changed = [this]() {
        return ReportError(QStringLiteral("\"%1\" changed while it was being read").arg(shown_));
    };
    // The slot is emptied and marked free before reading, so a throw below leaves no half-loaded
    // block that a later call could match.
    oldest->index = -1;
    oldest->rows.clear();
    if (!file_.seek(start.offset))
        throw changed();
    const QByteArray bytes = file_.read(start.size);
    // A file that shrank returns fewer bytes than the block's size.
    if (bytes.size() != start.size)
        throw changed();
    try {
        TCsv csv(QLatin1Char(','), true, QLatin1Char('"'));
        loadLines(csv, bytes, start.offset == 0);
        readBlock(csv, start, &oldest->rows);
    } catch (const ECsvError&) {
        throw changed();
    }
    // The expected count is the gap to the next block's firstRow, or to count_ for the last block.
    // For example, firstRow 150 with the next block at 300 expects 150 rows. Any other count means
    // the bytes changed after the constructor's pass.
    const size_t expected = size_t(index + 1 < int(blocks_.size()) ? blocks_[size_t(index) + 1].firstRow : count_)
                            - size_t(start.firstRow);
    if (oldest->rows.size() != expected) {
        oldest->rows.clear();
        throw changed();
    }
    // The slot takes its index only after every check has passed.
    oldest->index = index;
    oldest->used = ++clock_;
    return *oldest;
}

QVariant CsvFileRows::value(int row, int column) const
{
    if (row < 0 || row >= count_ || column < 0 || column >= columnCount())
        return {};
    const Block& block = blockOf(row);
    // The row's place in its block is row minus the block's firstRow.
    return block.rows[size_t(row - blocks_[size_t(block.index)].firstRow)][size_t(column)];
}

TableRowSource loadCsvRows(const QString& fileName)
{
    // Rows are copied in file order, so each block is loaded into the cache once and every further
    // value in it is a cache hit.
    const CsvFileRows file(fileName);
    QStringList names;
    for (int c = 0; c < file.columnCount(); ++c)
        names << file.columnName(c);
    TableRowSource rows(names);
    rows.reserve(file.rowCount());
    for (int r = 0; r < file.rowCount(); ++r) {
        std::vector<QVariant> row(size_t(file.columnCount()));
        for (int c = 0; c < file.columnCount(); ++c)
            row[size_t(c)] = file.value(r, c);
        rows.addRow(std::move(row));
    }
    return rows;
}

} // namespace report
