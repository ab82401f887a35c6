// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/common_routines.h"

#include "store/database.h"

#include <QUuid>

#include <limits>

namespace store {

QString NewKeyText()
{
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

int NextCheckNo(Database& db)
{
    // The last row in CheckNo order; NULLs sort first, so it is the highest
    // number unless every number is empty.
    Statement q = db.prepare(QStringLiteral("SELECT CheckNo FROM data ORDER BY CheckNo DESC LIMIT 1"));
    qint64 last = 0;
    if (q.next() && !q.isNull(0))
        last = q.columnInt64(0);
    // CheckNo is a 32-bit column: past its end there is no next number to give.
    return int(qBound(qint64(std::numeric_limits<int>::min()), last, qint64(std::numeric_limits<int>::max() - 1))) + 1;
}

QString KeepDigitsAndPoint(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text)
        if ((c >= u'0' && c <= u'9') || c == u'.')
            out += c;
    return out;
}

} // namespace store
