// SPDX-License-Identifier: GPL-3.0-or-later
#include "text/csv.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QVarLengthArray>

#include <cstring>
#include <limits>
#include <optional>

#ifdef Q_OS_LINUX
#include <sys/mman.h>
#endif

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace {

const QString kTerminatingMissing = QStringLiteral("Terminating '%1' missing");
const QString kUnexpectedCharacter = QStringLiteral("Unexpected character after terminating '%1'");

[[noreturn]] void Fail(const QString& Message)
{
    throw ECsvError(Message);
}

[[noreturn]] void FailLineIndex()
{
    Fail(QStringLiteral("Incorrect line index"));
}

[[noreturn]] void FailFieldIndex()
{
    Fail(QStringLiteral("Incorrect field index"));
}

[[noreturn]] void FailNegative()
{
    Fail(QStringLiteral("Value cannot be negative"));
}

// UTF-8 to UTF-16 that keeps a U+FEFF at the start: inside a document it is content, not
// a byte-order mark (QString::fromUtf8 would drop it).
QString FromUtf8(QByteArrayView Bytes)
{
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(Bytes);
}

// Widens ASCII bytes to UTF-16 at Out; false, with Out partly written, at the first byte that is
// not ASCII.
bool WidenAscii(const char* Begin, qsizetype Size, char16_t* Out)
{
    const char* p = Begin;
    const char* const end = Begin + Size;
#ifdef __SSE2__
    const __m128i zero = _mm_setzero_si128();
    for (; end - p >= 16; p += 16, Out += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        if (_mm_movemask_epi8(v))
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(v, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + 8), _mm_unpackhi_epi8(v, zero));
    }
    if (end - p >= 8) {
        quint64 word;
        std::memcpy(&word, p, 8);
        if (word & 0x8080808080808080ull)
            return false;
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(_mm_cvtsi64_si128(qint64(word)), zero));
        p += 8;
        Out += 8;
    }
    if (end - p >= 4) {
        quint32 word;
        std::memcpy(&word, p, 4);
        if (word & 0x80808080u)
            return false;
        _mm_storel_epi64(reinterpret_cast<__m128i*>(Out), _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(word)), zero));
        p += 4;
        Out += 4;
    }
#endif
    for (; p < end; ++p, ++Out) {
        if (uchar(*p) >= 0x80)
            return false;
        *Out = char16_t(uchar(*p));
    }
    return true;
}

// UTF-8 to UTF-16 for one field. Most fields are ASCII and are widened here, much quicker than a
// UTF-8 decoder takes them. Only a field that opens with the byte-order mark's bytes needs the
// decoder that keeps it; every other one takes the plain conversion.
QString FieldFromUtf8(const char* Begin, qsizetype Size)
{
    if (Size > 0) {
        QString text(Size, Qt::Uninitialized);
        if (WidenAscii(Begin, Size, reinterpret_cast<char16_t*>(text.data())))
            return text;
    }
    if (Size >= 3 && std::memcmp(Begin, "\xEF\xBB\xBF", 3) == 0)
        return FromUtf8(QByteArrayView(Begin, Size));
    return QString::fromUtf8(Begin, Size);
}

QString NativeName(const QString& FileName)
{
    return QDir::toNativeSeparators(FileName);
}

// The separator and the enclosing character as UTF-8 bytes, with the byte classes the
// scanners stop at.
class Syntax {
public:
    Syntax(QChar Separator, QChar Enclosing, bool EncloseBlanks)
    {
        const QByteArray sep = QString(Separator).toUtf8();
        const QByteArray enc = QString(Enclosing).toUtf8();
        SepLen = int(sep.size());
        EncLen = int(enc.size());
        std::memcpy(Sep, sep.constData(), size_t(SepLen));
        std::memcpy(Enc, enc.constData(), size_t(EncLen));
        std::memset(StopPlain, 0, sizeof StopPlain);
        StopPlain[uchar('\r')] = StopPlain[uchar('\n')] = StopPlain[uchar(Sep[0])] = 1;
        std::memcpy(StopEnclosed, StopPlain, sizeof StopPlain);
        StopEnclosed[uchar(Enc[0])] = 1;
#ifdef __SSE2__
        VecSep = _mm_set1_epi8(Sep[0]);
        VecEnc = _mm_set1_epi8(Enc[0]);
        VecCr = _mm_set1_epi8('\r');
        VecLf = _mm_set1_epi8('\n');
#endif
        std::memset(StopOutput, 0, sizeof StopOutput);
        StopOutput[uchar(Enc[0])] = 1;
        if (EncloseBlanks)
            StopOutput[uchar(' ')] = StopOutput[uchar('\t')] = 1;
    }

    bool AtSep(const char* p, const char* end) const { return At(p, end, Sep, SepLen); }
    bool AtEnc(const char* p, const char* end) const { return At(p, end, Enc, EncLen); }

    enum Terminator { TermEnd, TermSep, TermEol, TermOther };

    // What follows a field. The separator wins over a line end should the two coincide.
    Terminator TermAt(const char* p, const char* end) const
    {
        if (p == end)
            return TermEnd;
        if (AtSep(p, end))
            return TermSep;
        if (*p == '\r' || *p == '\n')
            return TermEol;
        return TermOther;
    }

    struct Field {
        const char* Begin;  // raw field text (enclosing characters included)
        const char* End;
        bool Enclosed;
        bool KeepRaw;  // the raw text is already the normalised one
        const char* Error;  // position of a fault, or null
        bool Unterminated;
    };

    // Reads the field at p. Never reads at or past end. Inlined: it runs once per field in
    // each pass of a load and on every read, and its result then stays in registers.
    Q_ALWAYS_INLINE Field ScanField(const char* p, const char* end) const
    {
        Field f{p, p, false, true, nullptr, false};
        if (!AtEnc(p, end)) {
            const char* q = p;
            for (;;) {
                q = FindStop(q, end, false);
                if (q == end || *q == '\r' || *q == '\n' || AtSep(q, end))
                    break;
                ++q;
            }
            f.End = q;
            return f;
        }
        f.Enclosed = true;
        const char* q = p + EncLen;
        // The content starts with the enclosing character exactly when the raw text
        // opens with a doubled one.
        const bool startsWithEnc = AtEnc(q, end) && AtEnc(q + EncLen, end);
        bool special = false;
        for (;;) {
            q = FindStop(q, end, true);
            if (q == end) {
                f.Error = p;
                f.Unterminated = true;
                return f;
            }
            if (AtEnc(q, end)) {
                if (AtEnc(q + EncLen, end)) {
                    q += 2 * EncLen;
                    continue;
                }
                q += EncLen;
                break;
            }
            if (*q == '\r' || *q == '\n' || AtSep(q, end))
                special = true;
            ++q;
        }
        f.End = q;
        f.KeepRaw = special || startsWithEnc;
        if (TermAt(q, end) == TermOther)
            f.Error = q;
        return f;
    }

    // Appends the content of an enclosed field to out, doubled enclosing characters made single.
    char* CopyEnclosedContent(const Field& f, char* out) const
    {
        const char* s = f.Begin + EncLen;
        const char* e = f.End - EncLen;
        while (s < e) {
            const char* hit = static_cast<const char*>(std::memchr(s, Enc[0], size_t(e - s)));
            const char* stop = hit ? hit : e;
            if (stop != s) {
                if (out != s)
                    std::memmove(out, s, size_t(stop - s));
                out += stop - s;
            }
            s = stop;
            if (!hit)
                break;
            if (AtEnc(s, e)) {
                if (out != s)
                    std::memmove(out, s, size_t(EncLen));
                out += EncLen;
                s += AtEnc(s + EncLen, e) ? 2 * EncLen : EncLen;
            } else {
                *out++ = *s++;
            }
        }
        return out;
    }

    // Length of a bare field on output, enclosed when it holds the enclosing character
    // or, with blanks enclosed, a blank or a tab.
    qsizetype OutputFieldLength(const char* b, const char* e, bool Enclose = false) const
    {
        qsizetype encs = 0;
        bool enclose = Enclose;
        for (const char* p = b; p < e; ++p) {
            if (!StopOutput[uchar(*p)])
                continue;
            if (AtEnc(p, e)) {
                ++encs;
                enclose = true;
            } else if (*p == ' ' || *p == '\t') {
                enclose = true;
            }
        }
        return enclose ? (e - b) + (encs + 2) * EncLen : (e - b);
    }

    char* WriteBareField(const char* b, const char* e, char* out, bool Enclose = false) const
    {
        if (OutputFieldLength(b, e, Enclose) == e - b) {
            std::memcpy(out, b, size_t(e - b));
            return out + (e - b);
        }
        std::memcpy(out, Enc, size_t(EncLen));
        out += EncLen;
        for (const char* p = b; p < e;) {
            if (AtEnc(p, e)) {
                std::memcpy(out, Enc, size_t(EncLen));
                std::memcpy(out + EncLen, Enc, size_t(EncLen));
                out += 2 * EncLen;
                p += EncLen;
            } else {
                *out++ = *p++;
            }
        }
        std::memcpy(out, Enc, size_t(EncLen));
        return out + EncLen;
    }

    // Separator and enclosing character single bytes that differ from each other and from CR
    // and LF: a load may then check the text without finding each field (see CountLines).
    bool Simple() const
    {
        const auto eol = [](char c) { return c == '\r' || c == '\n'; };
        return SepLen == 1 && EncLen == 1 && Sep[0] != Enc[0] && !eol(Sep[0]) && !eol(Enc[0]);
    }

    // End of a plain field at p: the first separator, CR or LF; end when there is none.
    // Only for Simple() settings.
    const char* FindPlainEnd(const char* p, const char* end) const { return FindStop(p, end, false); }

    struct Count {
        qint64 Lines;
        const char* Error;  // position of a fault, or null
        bool Unterminated;
        bool TooLong;  // a line reaches Limit bytes
    };

    // Checks the text and counts its lines, stopping only at enclosing characters and line ends:
    // separators pass with the rest of the plain text. An enclosing character opens a field
    // when it follows the line's start or a separator, since every enclosed field is passed
    // over whole. Only for Simple() settings.
    Count CountLines(const char* p, const char* end, qsizetype Limit) const
    {
        Count count{0, nullptr, false, false};
        const char* lineStart = p;
        while (p < end) {
            p = FindEncOrEol(p, end);
            if (p == end)
                break;
            if (*p == Enc[0]) {
                if (p != lineStart && p[-1] != Sep[0]) {
                    ++p;  // inside a plain field: an ordinary character
                    continue;
                }
                const char* q = p + 1;
                for (;;) {
                    q = static_cast<const char*>(std::memchr(q, Enc[0], size_t(end - q)));
                    if (!q) {
                        count.Error = p;
                        count.Unterminated = true;
                        return count;
                    }
                    if (q + 1 < end && q[1] == Enc[0]) {
                        q += 2;
                        continue;
                    }
                    break;
                }
                p = q + 1;
                if (p < end && *p != Sep[0] && *p != '\r' && *p != '\n') {
                    count.Error = p;
                    return count;
                }
                continue;
            }
            if (p - lineStart >= Limit) {
                count.TooLong = true;
                return count;
            }
            p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
            ++count.Lines;
            lineStart = p;
        }
        if (lineStart < end) {
            count.TooLong = end - lineStart >= Limit;
            ++count.Lines;
        }
        return count;
    }

    bool NeedsOutputWork(const char* b, const char* e) const
    {
        for (const char* p = b; p < e; ++p)
            if (StopOutput[uchar(*p)])
                return true;
        return false;
    }

    char Sep[4];
    char Enc[4];
    int SepLen;
    int EncLen;

private:
    static bool At(const char* p, const char* end, const char* s, int n)
    {
        // Nearly always a single byte, and nearly always not there: the first byte decides.
        if (p >= end || *p != *s)
            return false;
        return n == 1 || (end - p >= n && std::memcmp(p + 1, s + 1, size_t(n - 1)) == 0);
    }

    // First byte at or after p that may end a plain field (separator, CR, LF) or, inside
    // an enclosed field, also the enclosing character; end when there is none.
    const char* FindStop(const char* p, const char* end, bool Enclosed) const
    {
#ifdef __SSE2__
        const __m128i fourth = Enclosed ? VecEnc : VecSep;
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hits = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, VecSep), _mm_cmpeq_epi8(v, fourth)),
                                              _mm_or_si128(_mm_cmpeq_epi8(v, VecCr), _mm_cmpeq_epi8(v, VecLf)));
            const int mask = _mm_movemask_epi8(hits);
            if (mask)
                return p + __builtin_ctz(unsigned(mask));
            p += 16;
        }
#endif
        const uchar* table = Enclosed ? StopEnclosed : StopPlain;
        while (p < end && !table[uchar(*p)])
            ++p;
        return p;
    }

    // First enclosing character, CR or LF at or after p; end when there is none.
    const char* FindEncOrEol(const char* p, const char* end) const
    {
#ifdef __SSE2__
        while (end - p >= 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            const __m128i hits = _mm_or_si128(_mm_cmpeq_epi8(v, VecEnc), _mm_or_si128(_mm_cmpeq_epi8(v, VecCr), _mm_cmpeq_epi8(v, VecLf)));
            const int mask = _mm_movemask_epi8(hits);
            if (mask)
                return p + __builtin_ctz(unsigned(mask));
            p += 16;
        }
#endif
        while (p < end && *p != Enc[0] && *p != '\r' && *p != '\n')
            ++p;
        return p;
    }

#ifdef __SSE2__
    __m128i VecSep, VecEnc, VecCr, VecLf;
#endif
    uchar StopPlain[256];
    uchar StopEnclosed[256];
    uchar StopOutput[256];
};

// The syntax of the last settings asked for, kept per thread: reading a field splits a line,
// and building the byte tables for every line would cost more than the split itself.
const Syntax& SyntaxFor(QChar Separator, QChar Enclosing, bool EncloseBlanks)
{
    struct Cached {
        QChar Separator, Enclosing;
        bool EncloseBlanks;
        std::optional<Syntax> Value;
    };
    thread_local Cached cached{};
    if (!cached.Value || cached.Separator != Separator || cached.Enclosing != Enclosing
        || cached.EncloseBlanks != EncloseBlanks) {
        cached.Value.emplace(Separator, Enclosing, EncloseBlanks);
        cached.Separator = Separator;
        cached.Enclosing = Enclosing;
        cached.EncloseBlanks = EncloseBlanks;
    }
    return *cached.Value;
}

// A document's first field that begins with U+FEFF is written enclosed: bare, its first
// character would read back as a byte-order mark and be dropped.
bool StartsWithBom(const char* b, const char* e)
{
    return e - b >= 3 && std::memcmp(b, "\xEF\xBB\xBF", 3) == 0;
}

// Length of a stored line on output: enclosed fields as stored, bare ones enclosed where
// the output rules ask for it, and a line of one empty field as two enclosing characters.
// FirstLine: the line opens the document (see StartsWithBom).
qsizetype OutputLength(const Syntax& syntax, const char* b, const char* e, int FieldCount, bool FirstLine)
{
    if (FieldCount == 0)
        return 0;
    if (FieldCount == 1 && b == e)
        return 2 * syntax.EncLen;
    const bool guardBom = FirstLine && StartsWithBom(b, e);
    if (!guardBom && !syntax.NeedsOutputWork(b, e))
        return e - b;
    qsizetype total = 0;
    for (const char* p = b;;) {
        const Syntax::Field f = syntax.ScanField(p, e);
        total += f.Enclosed ? f.End - f.Begin : syntax.OutputFieldLength(f.Begin, f.End, guardBom && p == b);
        p = f.End;
        if (syntax.TermAt(p, e) != Syntax::TermSep)
            return total;
        total += syntax.SepLen;
        p += syntax.SepLen;
    }
}

char* WriteOutput(const Syntax& syntax, const char* b, const char* e, int FieldCount, char* out, bool FirstLine)
{
    if (FieldCount == 0)
        return out;
    if (FieldCount == 1 && b == e) {
        std::memcpy(out, syntax.Enc, size_t(syntax.EncLen));
        std::memcpy(out + syntax.EncLen, syntax.Enc, size_t(syntax.EncLen));
        return out + 2 * syntax.EncLen;
    }
    const bool guardBom = FirstLine && StartsWithBom(b, e);
    if (!guardBom && !syntax.NeedsOutputWork(b, e)) {
        std::memcpy(out, b, size_t(e - b));
        return out + (e - b);
    }
    for (const char* p = b;;) {
        const Syntax::Field f = syntax.ScanField(p, e);
        if (f.Enclosed) {
            std::memcpy(out, f.Begin, size_t(f.End - f.Begin));
            out += f.End - f.Begin;
        } else {
            out = syntax.WriteBareField(f.Begin, f.End, out, guardBom && p == b);
        }
        p = f.End;
        if (syntax.TermAt(p, e) != Syntax::TermSep)
            return out;
        std::memcpy(out, syntax.Sep, size_t(syntax.SepLen));
        out += syntax.SepLen;
        p += syntax.SepLen;
    }
}

// Line and column of the character at Pos, as the user counts them: tab stops every eight
// columns from 1, CR, LF and CR LF each end a line. The character at Pos is counted too.
QString ErrorAt(const char* Begin, const char* Pos, const char* End, const QString& Detail)
{
    QString text = FromUtf8(QByteArrayView(Begin, Pos - Begin));
    if (Pos < End) {
        const uchar lead = uchar(*Pos);
        const int len = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        const QString at = FromUtf8(QByteArrayView(Pos, std::min<qsizetype>(len, End - Pos)));
        if (!at.isEmpty())
            text += at.front();
    }
    int line = 1, column = 1;
    QChar previous;
    for (const QChar c : std::as_const(text)) {
        if (c == u'\t')
            column = column - ((column - 1) % 8) + 8;
        else if (c == u'\r')
            ++line, column = 1;
        else if (c == u'\n') {
            if (previous != u'\r')
                ++line, column = 1;
        } else
            ++column;
        previous = c;
    }
    return QStringLiteral("Error at %1, %2: %3").arg(line).arg(column).arg(Detail);
}

bool IsValidUtf8(const char* p, const char* end)
{
    while (p < end) {
        if (end - p >= 16) {
            quint64 block[2];
            std::memcpy(block, p, 16);
            if (((block[0] | block[1]) & 0x8080808080808080ull) == 0) {
                p += 16;
                continue;
            }
        }
        const uchar c = uchar(*p);
        if (c < 0x80) {
            ++p;
            continue;
        }
        int len;
        uint cp;
        if (c >= 0xC2 && c <= 0xDF)
            len = 2, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            len = 3, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            len = 4, cp = c & 0x07;
        else
            return false;
        if (end - p < len)
            return false;
        for (int i = 1; i < len; ++i) {
            const uchar t = uchar(p[i]);
            if ((t & 0xC0) != 0x80)
                return false;
            cp = (cp << 6) | (t & 0x3F);
        }
        if ((len == 3 && (cp < 0x800 || (cp >= 0xD800 && cp <= 0xDFFF))) || (len == 4 && (cp < 0x10000 || cp > 0x10FFFF)))
            return false;
        p += len;
    }
    return true;
}

QString FromWindows1252(const QByteArray& Text)
{
    static const char16_t High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                      0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                      0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                      0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
    QString result(Text.size(), Qt::Uninitialized);
    QChar* out = result.data();
    for (const char ch : Text) {
        const uchar c = uchar(ch);
        *out++ = (c >= 0x80 && c < 0xA0) ? QChar(High[c - 0x80]) : QChar(c);
    }
    return result;
}

void OpenForReading(QFile& File)
{
    if (!File.open(QIODevice::ReadOnly))
        Fail(QStringLiteral("Cannot open file \"%1\": %2").arg(NativeName(File.fileName()), File.errorString()));
}

QByteArray ReadWholeFile(QFile& file)
{
    QByteArray data;
    if (file.isSequential()) {
        data = file.readAll();
    } else {
        // Sized once, so that a large file costs its own size and no more.
        data.resize(file.size());
        qsizetype done = 0;
        while (done < data.size()) {
            const qint64 n = file.read(data.data() + done, data.size() - done);
            if (n <= 0)
                break;
            done += qsizetype(n);
        }
        data.resize(done);
    }
    if (file.error() != QFileDevice::NoError)
        Fail(QStringLiteral("Cannot read file \"%1\": %2").arg(NativeName(file.fileName()), file.errorString()));
    return data;
}

QByteArray ReadWholeFile(const QString& FileName)
{
    QFile file(FileName);
    OpenForReading(file);
    return ReadWholeFile(file);
}

struct LargeBuffer {
    char* Data;
    qsizetype Size;       // bytes read
    qsizetype Capacity;   // bytes mapped
};

// A large file read into memory mapped for it in large pages. The file's bytes are then the
// document's own (nothing another program does to the file afterwards reaches it), and a
// 100 MB file costs some fifty page faults rather than 25,000: the first touch of each small
// page, while the file is read and again while it is parsed, was most of the time of a load.
// Nothing when the file is small, no regular file or the memory cannot be mapped; the caller
// then reads it the ordinary way.
std::optional<LargeBuffer> ReadIntoLargePages(QFile& File)
{
#if defined(Q_OS_LINUX) && defined(MADV_HUGEPAGE)
    constexpr qint64 kLargeFile = 4 << 20;
    constexpr size_t kPage = 2 << 20;
    const qint64 size = File.isSequential() ? 0 : File.size();
    if (size < kLargeFile || quint64(size) > quint64(std::numeric_limits<qsizetype>::max()) - 2 * kPage)
        return std::nullopt;
    // Mapped one large page too long and trimmed, so that the buffer starts on a page boundary.
    const size_t capacity = (size_t(size) + kPage - 1) & ~(kPage - 1);
    void* raw = mmap(nullptr, capacity + kPage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return std::nullopt;
    char* const rawBegin = static_cast<char*>(raw);
    char* const data = reinterpret_cast<char*>((quintptr(rawBegin) + kPage - 1) & ~quintptr(kPage - 1));
    if (data != rawBegin)
        munmap(rawBegin, size_t(data - rawBegin));
    if (data + capacity != rawBegin + capacity + kPage)
        munmap(data + capacity, size_t(rawBegin + capacity + kPage - (data + capacity)));
    // Only the large pages the file fills: its last, part-filled one stays in small pages,
    // so that the buffer holds no more memory than the file's size.
    madvise(data, size_t(size) & ~(kPage - 1), MADV_HUGEPAGE);
    qsizetype done = 0;
    while (done < size) {
        const qint64 n = File.read(data + done, size - done);
        if (n <= 0)
            break;  // an error, reported below, or a file shortened since it was measured
        done += qsizetype(n);
    }
    if (File.error() != QFileDevice::NoError) {
        munmap(data, capacity);
        Fail(QStringLiteral("Cannot read file \"%1\": %2").arg(NativeName(File.fileName()), File.errorString()));
    }
    return LargeBuffer{data, done, qsizetype(capacity)};
#else
    Q_UNUSED(File);
    return std::nullopt;
#endif
}

const char* EndOfLineText(TCsvEndOfLine EndOfLine)
{
    switch (EndOfLine) {
    case ceCr: return "\r";
    case ceLf: return "\n";
    default: return "\r\n";
    }
}

} // namespace

// The bytes of one load: a byte array, or memory mapped for a large file.
struct TCsv::TCsvBuffer {
    explicit TCsvBuffer(QByteArray&& Text) : Bytes(std::move(Text)), Data(Bytes.data()), Size(Bytes.size()) {}
    TCsvBuffer(char* MappedData, qsizetype MappedSize, qsizetype MappedCapacity)
        : Data(MappedData), Size(MappedSize), Capacity(MappedCapacity)
    {
    }
    ~TCsvBuffer()
    {
#ifdef Q_OS_LINUX
        if (Capacity > 0)
            munmap(Data, size_t(Capacity));
#endif
    }
    TCsvBuffer(const TCsvBuffer&) = delete;
    TCsvBuffer& operator=(const TCsvBuffer&) = delete;

    QByteArray Bytes;
    char* Data;
    qsizetype Size;
    qsizetype Capacity = 0;  // of the mapping, when there is one
};

TCsv::TCsv(QChar FieldSeparator, bool Enclosing, QChar EnclosingChar)
    : FEnclosing(Enclosing), FEnclosingChar(EnclosingChar), FFieldSeparator(FieldSeparator)
{
    if (FieldSeparator.isSurrogate() || EnclosingChar.isSurrogate())
        Fail(QStringLiteral("The field separator and the enclosing character must be single characters"));
}

TCsv::~TCsv()
{
    for (TCsvLine& line : FLines)
        Release(line);
}

void TCsv::Release(TCsvLine& Line)
{
    if (Line.Size & kOwnedFlag)
        delete[] Line.Data;
    Line.Data = nullptr;
    Line.Size = 0;
}

void TCsv::Assign(TCsvLine& Line, const QByteArray& Text)
{
    Release(Line);
    if (Text.isEmpty())
        return;
    if (Text.size() >= qsizetype(kOwnedFlag))
        Fail(QStringLiteral("Line too long"));
    char* data = new char[size_t(Text.size())];
    std::memcpy(data, Text.constData(), size_t(Text.size()));
    Line.Data = data;
    Line.Size = quint32(Text.size()) | kOwnedFlag;
}

void TCsv::CheckLineIndex(int LineIndex) const
{
    if (LineIndex < 0 || LineIndex >= LineCount())
        FailLineIndex();
}

void TCsv::SetLineCount(int Value)
{
    if (Value < 0)
        FailNegative();
    const int count = LineCount();
    if (Value < count) {
        if (FCurrentLine >= Value) {
            FCurrentLine = -1;
            FCurrentDirty = false;
            FCurrentFields.clear();
            FCurrentSpans.clear();
        }
        for (int i = Value; i < count; ++i)
            Release(FLines[size_t(i)]);
        FLines.resize(size_t(Value));
        if (Value == 0)
            FBuffers.clear();
    } else if (Value > count) {
        FLines.resize(size_t(Value), TCsvLine{nullptr, 0, 0});
    }
}

int TCsv::GetFieldCount(int LineIndex) const
{
    CheckLineIndex(LineIndex);
    return FLines[size_t(LineIndex)].FieldCount;
}

void TCsv::SetFieldCount(int LineIndex, int Value)
{
    CheckLineIndex(LineIndex);
    if (Value < 0)
        FailNegative();
    EditCurrent(LineIndex);
    // Fields that come back after a shrink are empty, like any added field.
    FCurrentFields.resize(Value);
    FLines[size_t(LineIndex)].FieldCount = Value;
}

QString TCsv::GetField(int LineIndex, int FieldIndex)
{
    CheckLineIndex(LineIndex);
    if (FieldIndex < 0 || FieldIndex >= FLines[size_t(LineIndex)].FieldCount)
        FailFieldIndex();
    MakeCurrent(LineIndex);
    return FCurrentDirty ? FCurrentFields.at(FieldIndex) : SpanText(FCurrentSpans[size_t(FieldIndex)]);
}

void TCsv::SetField(int LineIndex, int FieldIndex, const QString& Value)
{
    CheckLineIndex(LineIndex);
    if (FieldIndex < 0 || FieldIndex >= FLines[size_t(LineIndex)].FieldCount)
        FailFieldIndex();
    EditCurrent(LineIndex);
    FCurrentFields[FieldIndex] = Value;
}

void TCsv::DeleteLine(int LineIndex)
{
    CheckLineIndex(LineIndex);
    StoreCurrent();
    Release(FLines[size_t(LineIndex)]);
    FLines.erase(FLines.begin() + LineIndex);
    if (FLines.empty())
        FBuffers.clear();
}

void TCsv::DeleteField(int LineIndex, int FieldIndex)
{
    CheckLineIndex(LineIndex);
    if (FieldIndex < 0 || FieldIndex >= FLines[size_t(LineIndex)].FieldCount)
        FailFieldIndex();
    EditCurrent(LineIndex);
    FCurrentFields.removeAt(FieldIndex);
    --FLines[size_t(LineIndex)].FieldCount;
}

void TCsv::InsertLine(int LineIndex)
{
    if (LineIndex < 0)
        FailLineIndex();
    StoreCurrent();
    if (LineIndex >= LineCount())
        SetLineCount(LineIndex + 1);
    else
        FLines.insert(FLines.begin() + LineIndex, TCsvLine{nullptr, 0, 0});
}

void TCsv::InsertField(int LineIndex, int FieldIndex)
{
    CheckLineIndex(LineIndex);
    if (FieldIndex < 0)
        FailFieldIndex();
    EditCurrent(LineIndex);
    TCsvLine& line = FLines[size_t(LineIndex)];
    if (FieldIndex >= line.FieldCount) {
        FCurrentFields.resize(FieldIndex + 1);
        line.FieldCount = FieldIndex + 1;
    } else {
        FCurrentFields.insert(FieldIndex, QString());
        ++line.FieldCount;
    }
}

void TCsv::MakeCurrent(int LineIndex)
{
    if (FCurrentLine == LineIndex)
        return;
    StoreCurrent();
    // Reading fields only finds them: the stored text stays (and keeps pointing into its
    // load buffer), and a field becomes a string when it is asked for.
    SplitSpans(FLines[size_t(LineIndex)], FCurrentSpans);
    FCurrentLine = LineIndex;
    FCurrentDirty = false;
}

void TCsv::EditCurrent(int LineIndex)
{
    MakeCurrent(LineIndex);
    if (FCurrentDirty)
        return;
    FCurrentFields.clear();
    FCurrentFields.reserve(qsizetype(FCurrentSpans.size()));
    for (const TCsvFieldSpan& span : FCurrentSpans)
        FCurrentFields.append(SpanText(span));
    FCurrentDirty = true;
}

void TCsv::StoreCurrent()
{
    if (FCurrentLine < 0)
        return;
    TCsvLine& line = FLines[size_t(FCurrentLine)];
    if (FCurrentDirty)
        Assign(line, EncodeFields(FCurrentFields, line.FieldCount));
    FCurrentLine = -1;
    FCurrentDirty = false;
    FCurrentFields.clear();
    FCurrentSpans.clear();
}

void TCsv::SplitSpans(const TCsvLine& Line, std::vector<TCsvFieldSpan>& Spans) const
{
    Spans.clear();
    if (Line.FieldCount == 0)
        return;
    const Syntax& syntax = SyntaxFor(FFieldSeparator, FEnclosingChar, FEnclosing);
    const char* p = Line.Data;
    const char* end = p + Length(Line);
    Spans.reserve(size_t(Line.FieldCount));
    if (syntax.Simple()) {
        // The same split without the general scanner: a stored line's enclosed fields are
        // rare (only those holding a separator or a line end), so most fields end at the
        // next separator.
        const char sep = syntax.Sep[0];
        const char enc = syntax.Enc[0];
        for (;;) {
            const char* q;
            if (p < end && *p == enc) {
                q = p + 1;
                while ((q = static_cast<const char*>(std::memchr(q, enc, size_t(end - q)))) && q + 1 < end && q[1] == enc)
                    q += 2;
                if (!q) {
                    Spans.push_back(TCsvFieldSpan{p, 0, false});
                    break;
                }
                ++q;
                Spans.push_back(TCsvFieldSpan{p, qint32(q - p), true});
            } else {
                q = syntax.FindPlainEnd(p, end);
                Spans.push_back(TCsvFieldSpan{p, qint32(q - p), false});
            }
            if (q == end || *q != sep)
                break;
            p = q + 1;
        }
    } else {
        for (;;) {
            const Syntax::Field f = syntax.ScanField(p, end);
            Spans.push_back(TCsvFieldSpan{f.Begin, qint32(f.End - f.Begin), f.Enclosed && !f.Unterminated});
            p = f.Unterminated ? end : f.End;
            if (syntax.TermAt(p, end) != Syntax::TermSep)
                break;
            p += syntax.SepLen;
        }
    }
    Spans.resize(size_t(Line.FieldCount), TCsvFieldSpan{nullptr, 0, false});
}

QString TCsv::SpanText(const TCsvFieldSpan& Span) const
{
    if (!Span.Enclosed)
        return FieldFromUtf8(Span.Begin, Span.Size);
    const Syntax& syntax = SyntaxFor(FFieldSeparator, FEnclosingChar, FEnclosing);
    const Syntax::Field f{Span.Begin, Span.Begin + Span.Size, true, true, nullptr, false};
    QVarLengthArray<char, 512> content(Span.Size);
    const char* last = syntax.CopyEnclosedContent(f, content.data());
    return FieldFromUtf8(content.constData(), last - content.constData());
}

QStringList TCsv::SplitLine(const TCsvLine& Line) const
{
    std::vector<TCsvFieldSpan> spans;
    SplitSpans(Line, spans);
    QStringList fields;
    fields.reserve(qsizetype(spans.size()));
    for (const TCsvFieldSpan& span : spans)
        fields.append(SpanText(span));
    return fields;
}

QByteArray TCsv::EncodeFields(const QStringList& Fields, int Count) const
{
    QString text;
    const QString enc(FEnclosingChar);
    const QString doubled = enc + enc;
    for (int i = 0; i < Count; ++i) {
        if (i > 0)
            text += FFieldSeparator;
        const QString& field = Fields.at(i);
        if (field.contains(FFieldSeparator) || field.contains(u'\r') || field.contains(u'\n')
            || field.startsWith(FEnclosingChar)) {
            QString inner = field;
            text += enc + inner.replace(enc, doubled) + enc;
        } else {
            text += field;
        }
    }
    return text.toUtf8();
}

void TCsv::ReEncodeAll(QChar NewSeparator, QChar NewEnclosingChar)
{
    if (NewSeparator.isSurrogate() || NewEnclosingChar.isSurrogate())
        Fail(QStringLiteral("The field separator and the enclosing character must be single characters"));
    StoreCurrent();
    std::vector<QByteArray> encoded(FLines.size());
    TCsv target(NewSeparator, FEnclosing, NewEnclosingChar);
    for (size_t i = FLines.size(); i-- > 0;) {
        const TCsvLine& line = FLines[i];
        encoded[i] = target.EncodeFields(SplitLine(line), line.FieldCount);
    }
    // Only lines whose text changes get a text of their own.
    for (size_t i = 0; i < FLines.size(); ++i) {
        TCsvLine& line = FLines[i];
        if (QByteArrayView(line.Data, Length(line)) != QByteArrayView(encoded[i]))
            Assign(line, encoded[i]);
    }
    FFieldSeparator = NewSeparator;
    FEnclosingChar = NewEnclosingChar;
}

void TCsv::SetFieldSeparator(QChar Value)
{
    if (Value != FFieldSeparator)
        ReEncodeAll(Value, FEnclosingChar);
}

void TCsv::SetEnclosing(bool Value)
{
    // Stored lines do not depend on this setting; it only shapes the output.
    FEnclosing = Value;
}

void TCsv::SetEnclosingChar(QChar Value)
{
    if (Value != FEnclosingChar)
        ReEncodeAll(FFieldSeparator, Value);
}

void TCsv::LoadString(const QString& Text)
{
    LoadBuffer(std::make_unique<TCsvBuffer>(Text.toUtf8()), 0);
}

void TCsv::LoadWideString(const QString& Text)
{
    LoadString(Text);
}

void TCsv::LoadAnsiString(const QByteArray& Text)
{
    LoadString(FromWindows1252(Text));
}

void TCsv::LoadUtf8(const QByteArray& Text)
{
    LoadUtf8Buffer(std::make_unique<TCsvBuffer>(QByteArray(Text)));
}

void TCsv::LoadUtf8Buffer(std::unique_ptr<TCsvBuffer> Buffer)
{
    const QByteArrayView bytes(Buffer->Data, Buffer->Size);
    const qsizetype start = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    if (!IsValidUtf8(bytes.data() + start, bytes.data() + bytes.size()))
        LoadString(FromUtf8(bytes.sliced(start)));
    else
        LoadBuffer(std::move(Buffer), start);
}

void TCsv::LoadUtf8File(const QString& FileName)
{
    // The file's bytes become the load buffer: no second copy of a large file.
    QFile file(FileName);
    OpenForReading(file);
    if (const std::optional<LargeBuffer> large = ReadIntoLargePages(file))
        LoadUtf8Buffer(std::make_unique<TCsvBuffer>(large->Data, large->Size, large->Capacity));
    else
        LoadUtf8Buffer(std::make_unique<TCsvBuffer>(ReadWholeFile(file)));
}

void TCsv::LoadAnsiFile(const QString& FileName)
{
    LoadAnsiString(ReadWholeFile(FileName));
}

void TCsv::LoadBuffer(std::unique_ptr<TCsvBuffer> Buffer, qsizetype Start)
{
    const Syntax syntax(FFieldSeparator, FEnclosingChar, FEnclosing);

    // Pass one: check every field and count the lines, without changing anything.
    const char* const begin = Buffer->Data + Start;
    const char* const end = Buffer->Data + Buffer->Size;
    qint64 lineCount = 0;
    if (syntax.Simple()) {
        const Syntax::Count count = syntax.CountLines(begin, end, qsizetype(kOwnedFlag));
        if (count.Error) {
            const QString detail = (count.Unterminated ? kTerminatingMissing : kUnexpectedCharacter).arg(FEnclosingChar);
            Fail(ErrorAt(begin, count.Error, end, detail));
        }
        if (count.TooLong)
            Fail(QStringLiteral("Line too long"));
        lineCount = count.Lines;
    } else {
        // Other settings: field by field.
        for (const char* p = begin; p < end;) {
            const char* const lineStart = p;
            for (;;) {
                const Syntax::Field f = syntax.ScanField(p, end);
                if (f.Error) {
                    const QString detail = (f.Unterminated ? kTerminatingMissing : kUnexpectedCharacter).arg(FEnclosingChar);
                    Fail(ErrorAt(begin, f.Error, end, detail));
                }
                p = f.End;
                const Syntax::Terminator t = syntax.TermAt(p, end);
                if (t == Syntax::TermSep) {
                    p += syntax.SepLen;
                    continue;
                }
                if (p - lineStart >= qsizetype(kOwnedFlag))
                    Fail(QStringLiteral("Line too long"));
                if (t == Syntax::TermEol)
                    p += (*p == '\r' && p + 1 < end && p[1] == '\n') ? 2 : 1;
                break;
            }
            ++lineCount;
        }
    }
    if (lineCount == 0)
        return;
    if (lineCount > std::numeric_limits<int>::max() - qint64(FLines.size()))
        Fail(QStringLiteral("Too many lines"));

    // Pass two: normalise each line in place, inside its own raw text. A normalised line
    // is its raw text with some enclosing characters dropped (those around fields that need
    // no enclosing, and one of each doubled pair in them), so it is never longer; bytes
    // between two dropped ranges move in one block.
    char* const data = Buffer->Data;
    const char* const wend = data + Buffer->Size;
    const char* r = data + Start;
    const int encLen = syntax.EncLen;
    FLines.reserve(FLines.size() + size_t(lineCount));
    while (r < wend) {
        char* const lineStart = const_cast<char*>(r);
        char* w = lineStart;             // end of the normalised text written so far
        const char* pending = lineStart; // start of raw text not yet moved to w
        auto drop = [&](const char* from, const char* to) {
            if (w != pending)
                std::memmove(w, pending, size_t(from - pending));
            w += from - pending;
            pending = to;
        };
        int fields = 0;
        for (;;) {
            const Syntax::Field f = syntax.ScanField(r, wend);
            ++fields;
            if (f.Enclosed && !f.KeepRaw) {
                drop(f.Begin, f.Begin + encLen);
                const char* contentEnd = f.End - encLen;
                for (const char* q = f.Begin + encLen; q < contentEnd;) {
                    const char* hit = static_cast<const char*>(std::memchr(q, syntax.Enc[0], size_t(contentEnd - q)));
                    if (!hit)
                        break;
                    if (syntax.AtEnc(hit, contentEnd)) {
                        drop(hit, hit + encLen);
                        q = hit + 2 * encLen;
                    } else {
                        q = hit + 1;
                    }
                }
                drop(contentEnd, f.End);
            }
            r = f.End;
            const Syntax::Terminator t = syntax.TermAt(r, wend);
            if (t == Syntax::TermSep) {
                r += syntax.SepLen;
                continue;
            }
            break;
        }
        drop(r, r);
        if (r < wend)
            r += (*r == '\r' && r + 1 < wend && r[1] == '\n') ? 2 : 1;
        const qsizetype size = w - lineStart;
        FLines.push_back(TCsvLine{size ? lineStart : nullptr, quint32(size), fields});
    }
    FBuffers.push_back(std::move(Buffer));
}

QByteArray TCsv::ToUtf8(TCsvEndOfLine EndOfLine)
{
    StoreCurrent();
    const Syntax syntax(FFieldSeparator, FEnclosingChar, FEnclosing);
    const char* eol = EndOfLineText(EndOfLine);
    const qsizetype eolLen = qsizetype(std::strlen(eol));

    qsizetype total = FLines.empty() ? 0 : eolLen * qsizetype(FLines.size() - 1);
    for (const TCsvLine& line : FLines)
        total += OutputLength(syntax, line.Data, line.Data + Length(line), line.FieldCount, &line == &FLines.front());
    QByteArray out(total, Qt::Uninitialized);
    char* o = out.data();
    for (size_t i = 0; i < FLines.size(); ++i) {
        if (i > 0) {
            std::memcpy(o, eol, size_t(eolLen));
            o += eolLen;
        }
        const TCsvLine& line = FLines[i];
        o = WriteOutput(syntax, line.Data, line.Data + Length(line), line.FieldCount, o, i == 0);
    }
    Q_ASSERT(o == out.data() + out.size());
    return out;
}

QString TCsv::ToString(TCsvEndOfLine EndOfLine)
{
    return FromUtf8(ToUtf8(EndOfLine));
}

void TCsv::ToUtf8File(const QString& FileName, TCsvEndOfLine EndOfLine)
{
    StoreCurrent();
    const Syntax syntax(FFieldSeparator, FEnclosingChar, FEnclosing);
    const char* eol = EndOfLineText(EndOfLine);
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        Fail(QStringLiteral("Cannot create file \"%1\": %2").arg(NativeName(FileName), file.errorString()));
    // Line by line, so that writing a large document does not hold a second copy of it.
    QByteArray scratch;
    bool ok = true;
    for (size_t i = 0; ok && i < FLines.size(); ++i) {
        if (i > 0)
            ok = file.write(eol) > 0;
        const TCsvLine& line = FLines[i];
        const char* b = line.Data;
        const char* e = b + Length(line);
        const qsizetype length = OutputLength(syntax, b, e, line.FieldCount, i == 0);
        if (length == e - b && b != e) {
            ok = ok && file.write(b, length) == length;
        } else if (length > 0) {
            scratch.resize(length);
            WriteOutput(syntax, b, e, line.FieldCount, scratch.data(), i == 0);
            ok = ok && file.write(scratch) == length;
        }
    }
    if (!ok || !file.commit())
        Fail(QStringLiteral("Cannot write file \"%1\": %2").arg(NativeName(FileName), file.errorString()));
}
