// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the program icon (an SVG picture) into square PNG files for the desktop's icon theme.
// Usage: quillmere_icon_render ICON.svg OUT_FOLDER NAME SIZE...
// writes OUT_FOLDER/<SIZE>x<SIZE>/NAME.png for every size.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <cstdio>

int main(int argc, char** argv)
{
    // Uses the offscreen platform so the tool runs without a display, but keeps any platform
    // already set in the environment.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit code 2 marks bad arguments and 1 marks a read or write failure.
    if (args.size() < 5) {
        std::fprintf(stderr, "usage: quillmere_icon_render ICON.svg OUT_FOLDER NAME SIZE...\n");
        return 2;
    }
    QSvgRenderer svg(args.at(1));
    if (!svg.isValid()) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(args.at(1)));
        return 1;
    }
    // Sizes are checked one at a time, so a bad size after good ones leaves the earlier PNGs
    // already written.
    for (const QString& text : args.mid(4)) {
        bool ok = false;
        const int size = text.toInt(&ok);
        if (!ok || size <= 0 || size > 1024) {
            std::fprintf(stderr, "bad size %s\n", qPrintable(text));
            return 2;
        }
        // The transparent fill leaves any area the picture doesn't cover see-through, and the SVG
        // is scaled to the whole square.
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        svg.render(&painter, QRectF(0, 0, size, size));
        // Ending the painter finishes drawing before the image is saved.
        painter.end();
        // For example, size 48 gives OUT_FOLDER/48x48/NAME.png.
        const QString folder = QDir(args.at(2)).filePath(QStringLiteral("%1x%1").arg(size));
        if (!QDir().mkpath(folder) || !image.save(QDir(folder).filePath(args.at(3) + QStringLiteral(".png")))) {
            std::fprintf(stderr, "cannot write the %d pixel icon\n", size);
            return 1;
        }
    }
    return 0;
}
