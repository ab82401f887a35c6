// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/utf8_check.h"

namespace text {

namespace {

// Walks UTF-8 byte by byte, across the pieces a device is read in.
class Scanner {
public:
    // False at the first fault.
    bool feed(QByteArrayView bytes)
    {
        // State lives in the members, not in this call, so a character split across two pieces is
        // still joined. Each byte goes first through the mark check and then through step().
        for (const char ch : bytes) {
            const auto b = quint8(ch);
            // Only the first byte of the whole input can open a mark. atStart_ is cleared whatever
            // that byte is, so an EF later in the text is an ordinary lead byte.
            if (atStart_) {
                atStart_ = false;
                if (b == 0xEF) {
                    // bom_ counts the mark bytes matched so far. lead_ keeps EF in case it turns
                    // out to start a character, so that a fault can name it.
                    bom_ = 1;
                    lead_ = b;
                    continue;
                }
            }
            if (bom_ > 0) {
                // The byte order mark EF BB BF, which is no character of the first line.
                static constexpr quint8 rest[] = {0xBB, 0xBF};
                if (b == rest[bom_ - 1]) {
                    if (++bom_ == 3)
                        bom_ = 0;
                    continue;
                }
                // Not a mark after all: EF starts a three-byte character.
                need_ = 2;
                min_ = 0x800;
                code_ = 0x0F;
                startColumn_ = column_;
                if (bom_ == 2 && !continuation(0xBB))
                    return false;
                bom_ = 0;
            }
            if (!step(b))
                return false;
        }
        return true;
    }

    // False when the text ends inside a character.
    bool finish()
    {
        // need_ > 0 means the text stops inside a character. bom_ > 0 means the text was only EF
        // or EF BB. Either way the fault names the lead byte.
        if (need_ > 0 || bom_ > 0) {
            fault(Utf8Fault::Kind::InvalidUtf8, lead_);
            return false;
        }
        return true;
    }

    const Utf8Fault& fault() const { return fault_; }

private:
    bool continuation(quint8 b)
    {
        // Continuation bytes have the form 10xxxxxx. Any other byte ends the character early. It
        // is reported as the faulty byte, at the column where the character began.
        if ((b & 0xC0) != 0x80) {
            fault(Utf8Fault::Kind::InvalidUtf8, b);
            return false;
        }
        // Each continuation adds six bits. E2 82 AC: 0x02, then 0x82, then 0x20AC, which is at
        // least 0x800 and so is accepted as one character.
        code_ = (code_ << 6) | (b & 0x3F);
        if (--need_ == 0) {
            // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
            if (code_ < min_ || (code_ >= 0xD800 && code_ <= 0xDFFF) || code_ > 0x10FFFF) {
                column_ = startColumn_;
                fault(Utf8Fault::Kind::InvalidUtf8, lead_);
                return false;
            }
            // Columns count characters, not bytes: a three-byte character moves the column by one.
            ++column_;
        }
        return true;
    }

    bool step(quint8 b)
    {
        if (need_ > 0)
            return continuation(b);
        // NUL is valid UTF-8 but is rejected as its own kind, with byte 0.
        if (b == 0) {
            fault(Utf8Fault::Kind::Nul, 0);
            return false;
        }
        if (b < 0x80) {
            if (b == '\n') {
                if (!afterCr_)
                    newLine();
                afterCr_ = false;
                return true;
            }
            afterCr_ = b == '\r';
            if (afterCr_)
                newLine();
            else
                ++column_;
            return true;
        }
        // A multibyte lead breaks a CR LF pair, so an LF after it starts a new line.
        afterCr_ = false;
        lead_ = b;
        startColumn_ = column_;
        // Leads C0 and C1 could only give overlong two-byte forms. F5 to FF would pass U+10FFFF,
        // and 80 to BF are continuation bytes with no lead. The else branch rejects them all at
        // once.
        if (b >= 0xC2 && b <= 0xDF) {
            need_ = 1, min_ = 0x80, code_ = b & 0x1F;
        } else if (b >= 0xE0 && b <= 0xEF) {
            need_ = 2, min_ = 0x800, code_ = b & 0x0F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            need_ = 3, min_ = 0x10000, code_ = b & 0x07;
        } else {
            fault(Utf8Fault::Kind::InvalidUtf8, b);
            return false;
        }
        return true;
    }

    void newLine()
    {
        ++line_;
        column_ = 1;
    }

    void fault(Utf8Fault::Kind kind, quint8 byte)
    {
        fault_.kind = kind;
        fault_.line = line_;
        // While a character is being read, the fault points at the column where that character
        // began.
        fault_.column = need_ > 0 ? startColumn_ : column_;
        fault_.byte = byte;
    }

    bool atStart_ = true;
    // 0 when no mark is being matched, otherwise 1 or 2 mark bytes seen.
    int bom_ = 0;
    bool afterCr_ = false;
    // Continuation bytes still expected for the current character; 0 between characters.
    int need_ = 0;
    quint32 code_ = 0;
    // Smallest code point allowed for the current length. A value below it is an overlong form.
    quint32 min_ = 0;
    quint8 lead_ = 0;
    qint64 line_ = 1;
    qint64 column_ = 1;
    // Column of the current character's first byte, kept for faults raised before the character is
    // complete.
    qint64 startColumn_ = 1;
    Utf8Fault fault_;
};

} // namespace

QString Utf8Fault::describe() const
{
    const QString where = QStringLiteral("line %1, column %2").arg(line).arg(column);
    if (kind == Kind::Nul)
        return QStringLiteral("%1: a NUL character").arg(where);
    // The byte is printed as two zero-padded hex digits.
    return QStringLiteral("%1: a byte that is not UTF-8 (0x%2)").arg(where).arg(byte, 2, 16, QLatin1Char('0'));
}

std::optional<Utf8Fault> findUtf8Fault(QByteArrayView bytes)
{
    Scanner scanner;
    // finish() runs only when feed() got through every byte, so the first fault found is the one
    // returned.
    if (!scanner.feed(bytes) || !scanner.finish())
        return scanner.fault();
    return std::nullopt;
}

std::optional<Utf8Fault> findUtf8Fault(QIODevice& device)
{
    Scanner scanner;
    // One 256 KiB buffer is reused for every read. Only the first n bytes of each read are valid.
    QByteArray buffer(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 n = device.read(buffer.data(), buffer.size());
        // A read of 0 (end) or of -1 (error) ends the loop. finish() then checks for a character
        // that was cut off.
        if (n <= 0)
            break;
        if (!scanner.feed(QByteArrayView(buffer.constData(), n)))
            return scanner.fault();
    }
    if (!scanner.finish())
        return scanner.fault();
    return std::nullopt;
}

} // namespace text
