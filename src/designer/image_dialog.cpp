// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/image_dialog.h"

#include <QBuffer>
#include <QCheckBox>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStandardPaths>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace designer {

// Lets the user load, clear and preview a picture embedded in an element, and choose how it fills
// the element. The picture is held in data_ and format_ from construction until store() copies
// them back. loadFile() and the Clear button change them, and each change ends in showPreview(),
// which redraws the preview label and the size text. The element's fit is split over two boxes:
// Clip leaves Stretch unchecked, Stretch leaves Keep aspect ratio unchecked, and KeepAspect checks
// both. store() maps the boxes back the same way, and Keep aspect ratio is enabled only while
// Stretch is checked.
ImageDialog::ImageDialog(const report::Element& element, const report::Definition& definition, QWidget* parent)
    : ElementDialog(element, definition, parent), data_(element.imageData), format_(element.imageFormat)
{
    setObjectName(QStringLiteral("ImageDialog"));
    setWindowTitle(tr("Image Properties"));
    auto* box = new QGroupBox(tr("Picture"));
    auto* grid = new QGridLayout(box);
    preview_ = new QLabel;
    preview_->setObjectName(QStringLiteral("lblPreview"));
    preview_->setFixedSize(200, 140);
    preview_->setAlignment(Qt::AlignCenter);
    preview_->setFrameShape(QFrame::StyledPanel);
    info_ = new QLabel;
    info_->setObjectName(QStringLiteral("lblImageInfo"));
    auto* load = new QPushButton(tr("&Load..."));
    load->setObjectName(QStringLiteral("btnLoadImage"));
    auto* clear = new QPushButton(tr("&Clear"));
    clear->setObjectName(QStringLiteral("btnClearImage"));
    stretch_ = new QCheckBox(tr("&Stretch to the element"));
    stretch_->setObjectName(QStringLiteral("chkStretch"));
    keepAspect_ = new QCheckBox(tr("&Keep aspect ratio"));
    keepAspect_->setObjectName(QStringLiteral("chkKeepAspect"));
    center_ = new QCheckBox(tr("C&entre"));
    center_->setObjectName(QStringLiteral("chkCenter"));
    stretch_->setChecked(element.fit != report::ImageFit::Clip);
    keepAspect_->setChecked(element.fit != report::ImageFit::Stretch);
    center_->setChecked(element.center);
    grid->addWidget(preview_, 0, 0, 5, 1);
    grid->addWidget(load, 0, 1);
    grid->addWidget(clear, 1, 1);
    grid->addWidget(stretch_, 2, 1);
    grid->addWidget(keepAspect_, 3, 1);
    grid->addWidget(center_, 4, 1);
    grid->addWidget(info_, 5, 0, 1, 2);
    content()->addWidget(box);
    connect(load, &QPushButton::clicked, this, &ImageDialog::chooseFile);
    connect(clear, &QPushButton::clicked, this, [this] {
        data_.clear();
        format_.clear();
        showPreview();
    });
    connect(stretch_, &QCheckBox::toggled, keepAspect_, &QCheckBox::setEnabled);
    // The toggled connection only follows later changes, so the starting enabled state is set here
    // by hand.
    keepAspect_->setEnabled(stretch_->isChecked());
    showPreview();
}

void ImageDialog::chooseFile()
{
    // Pictures are the user's files: the documents folder first, then the folder used last.
    static QString lastFolder;
    // The static folder is shared by every image dialog for as long as the process runs. It falls
    // back to the documents folder when it has not been set yet or when it no longer exists as a
    // directory.
    if (lastFolder.isEmpty() || !QFileInfo(lastFolder).isDir())
        lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const QString fileName = QFileDialog::getOpenFileName(
        this, tr("Load Picture"), lastFolder,
        tr("Pictures (*.png *.jpg *.jpeg *.svg *.bmp *.gif);;All files (*)"));
    // A cancelled file dialog gives an empty name, which leaves both the picture and the
    // remembered folder unchanged.
    if (fileName.isEmpty())
        return;
    lastFolder = QFileInfo(fileName).absolutePath();
    loadFile(fileName);
}

QString ImageDialog::loadFile(const QString& fileName)
{
    QString why;
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly)) {
        why = tr("Cannot read \"%1\": %2").arg(QFileInfo(fileName).fileName(), file.errorString());
    } else if (file.size() > kMaxFileBytes) {
        why = tr("\"%1\" is too large for a check template (more than %2 MB).")
                  .arg(QFileInfo(fileName).fileName()).arg(kMaxFileBytes / (1024 * 1024));
    } else {
        const QByteArray bytes = file.readAll();
        QBuffer buffer;
        buffer.setData(bytes);
        buffer.open(QIODevice::ReadOnly);
        // The format is judged from the bytes, not from the file's extension, and lower-cased for
        // the comparisons below.
        const QByteArray kind = QImageReader::imageFormat(&buffer).toLower();
        // PNG and JPEG are embedded byte for byte, but only after a trial decode succeeds. Both
        // JPEG spellings are stored as "jpg".
        if (kind == "png" || kind == "jpeg" || kind == "jpg") {
            if (QImage::fromData(bytes).isNull()) {
                why = tr("\"%1\" is not a picture that can be read.").arg(QFileInfo(fileName).fileName());
            } else {
                data_ = bytes;
                format_ = kind == "png" ? QStringLiteral("png") : QStringLiteral("jpg");
            }
        } else if (QSvgRenderer(bytes).isValid()) {
            data_ = bytes;
            format_ = QStringLiteral("svg");
        } else {
            // Any other format Qt can decode is re-encoded to PNG in memory, so a loaded file only
            // ever ends up as png, jpg or svg.
            const QImage image = QImage::fromData(bytes);
            if (image.isNull()) {
                why = tr("\"%1\" is not a picture that can be read.").arg(QFileInfo(fileName).fileName());
            } else {
                QBuffer png;
                png.open(QIODevice::WriteOnly);
                image.save(&png, "PNG");
                data_ = png.data();
                format_ = QStringLiteral("png");
            }
        }
    }
    // This also runs on success, with an empty reason. On failure data_ and format_ still hold the
    // previous picture.
    showProblem(why);
    showPreview();
    return why;
}

void ImageDialog::showPreview()
{
    // The pixmap matches the label's fixed 200 x 140 size. The drawing area below is inset 4 on
    // each side, giving 192 x 132.
    QPixmap pixmap(preview_->size());
    pixmap.fill(Qt::white);
    QString text = tr("No picture");
    if (!data_.isEmpty()) {
        QPainter p(&pixmap);
        const QRectF area = QRectF(pixmap.rect()).adjusted(4, 4, -4, -4);
        if (format_ == QLatin1String("svg")) {
            QSvgRenderer svg(data_);
            const QSizeF size = QSizeF(svg.defaultSize()).scaled(area.size(), Qt::KeepAspectRatio);
            svg.render(&p, QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size));
            // Kilobytes are rounded up, so 1025 bytes shows as 2 KB.
            text = tr("SVG drawing, %1 KB").arg((data_.size() + 1023) / 1024);
        } else {
            const QImage image = QImage::fromData(data_);
            // The picture is scaled to fit and centred. A 400 x 100 image becomes 192 x 48, drawn
            // from (4, 46) around the area's centre at (100, 70).
            const QSizeF size = QSizeF(image.size()).scaled(area.size(), Qt::KeepAspectRatio);
            p.setRenderHint(QPainter::SmoothPixmapTransform);
            p.drawImage(QRectF(area.center() - QPointF(size.width() / 2, size.height() / 2), size), image);
            text = tr("%1 picture, %2 x %3 pixels, %4 KB")
                       .arg(format_.toUpper()).arg(image.width()).arg(image.height())
                       .arg((data_.size() + 1023) / 1024);
        }
    }
    preview_->setPixmap(pixmap);
    info_->setText(text);
}

void ImageDialog::store(report::Element& element) const
{
    element.imageData = data_;
    element.imageFormat = format_;
    // An unchecked Stretch means Clip whatever Keep aspect ratio shows, since that box is then
    // disabled.
    if (!stretch_->isChecked())
        element.fit = report::ImageFit::Clip;
    else
        element.fit = keepAspect_->isChecked() ? report::ImageFit::KeepAspect : report::ImageFit::Stretch;
    element.center = center_->isChecked();
}

} // namespace designer
