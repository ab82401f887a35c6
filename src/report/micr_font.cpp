// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/micr_font.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include <cstddef>

namespace report::detail {
// Written at build time by the MICR font generator.
extern const unsigned char micrFontData[];
extern const std::size_t micrFontSize;
} // namespace report::detail

namespace report {

QString micrFontFamily()
{
    return QStringLiteral("Quillmere MICR");
}

bool loadMicrFont(const QString& fontFile)
{
    static int fontId = -1;
    if (fontId >= 0)
        return true;
    // A file that is missing, or is no font of this family, leaves the built-in copy to do the work.
    if (!fontFile.isEmpty()) {
        const int id = QFontDatabase::addApplicationFont(fontFile);
        if (id >= 0 && QFontDatabase::applicationFontFamilies(id).contains(micrFontFamily())) {
            fontId = id;
            QFont::insertSubstitution(QStringLiteral("GnuMICR"), micrFontFamily());
            return true;
        }
        if (id >= 0)
            QFontDatabase::removeApplicationFont(id);
    }
    // The database keeps using the bytes, so they must outlive it: fromRawData over static data.
    const QByteArray data = QByteArray::fromRawData(
        reinterpret_cast<const char*>(detail::micrFontData), qsizetype(detail::micrFontSize));
    fontId = QFontDatabase::addApplicationFontFromData(data);
    if (fontId < 0)
        return false;
    QFont::insertSubstitution(QStringLiteral("GnuMICR"), micrFontFamily());
    return true;
}

} // namespace report
