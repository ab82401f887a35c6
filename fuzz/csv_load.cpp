// SPDX-License-Identifier: GPL-3.0-or-later
// Loads arbitrary bytes into a TCsv under one of several settings and checks that a load
// either fails cleanly (adding nothing) or gives a document whose output reads back as the
// same fields, also after the separator changes.
#include "text/csv.h"

#include <cstdint>
#include <cstdlib>

namespace {

QList<QStringList> Fields(TCsv& csv)
{
    QList<QStringList> lines;
    for (int i = 0; i < csv.LineCount(); ++i) {
        QStringList fields;
        for (int f = 0; f < csv.GetFieldCount(i); ++f)
            fields << csv.GetField(i, f);
        lines << fields;
    }
    return lines;
}

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    static const char16_t separators[] = {u',', u';', u'\t', u'|', 0x00E9, 0x20AC, u'"', u'\n'};
    static const char16_t enclosers[] = {u'"', u'\'', 0x20AC, u','};
    const uint8_t mode = data[0];
    const QChar sep(separators[mode & 7]);
    const QChar enc(enclosers[(mode >> 3) & 3]);
    const bool enclosing = mode & 0x20;
    const int loader = (mode >> 6) % 3;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1), qsizetype(size - 1));
    // Settings where a separator or enclosing character cannot be told apart from a line end
    // or from each other still must not crash, but need not read back the same.
    const bool sane = sep != enc && sep != u'\n';

    TCsv csv(sep, enclosing, enc);
    try {
        if (loader == 0)
            csv.LoadUtf8(bytes);
        else if (loader == 1)
            csv.LoadAnsiString(bytes);
        else
            csv.LoadString(QString::fromUtf8(bytes));
    } catch (const ECsvError&) {
        Check(csv.LineCount() == 0);
        return 0;
    }
    const QList<QStringList> before = Fields(csv);
    const QByteArray out = csv.ToUtf8(ceLf);

    TCsv again(sep, enclosing, enc);
    try {
        again.LoadUtf8(out);
    } catch (const ECsvError&) {
        Check(!sane);
        return 0;
    }
    if (!sane)
        return 0;
    Check(Fields(again) == before);

    if (csv.LineCount() > 0 && csv.GetFieldCount(0) > 0)
        csv.SetField(0, 0, QStringLiteral("x;\"y\"\n"));
    const QList<QStringList> edited = Fields(csv);
    for (const QChar other : {QChar(u';'), QChar(u'|'), QChar(u'#')})
        if (other != sep && other != enc) {
            csv.SetFieldSeparator(other);
            break;
        }
    Check(Fields(csv) == edited);
    return 0;
}
