#include "report/micr_font.h"

#include <QByteArray>
#include <QFont>
#include <QFontDatabase>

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

bool loadMicrFont()
{
    static int fontId = -1;
    if (fontId >= 0)
        return true;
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
