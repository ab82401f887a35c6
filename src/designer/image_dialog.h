// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Properties of an image: the picture file (read and embedded in the definition) and how it fills
// the element.

#include "designer/element_dialog.h"

class QCheckBox;
class QLabel;

namespace designer {

class ImageDialog : public ElementDialog {
    Q_OBJECT

public:
    ImageDialog(const report::Element& element, const report::Definition& definition, QWidget* parent);

    // Reads and embeds a picture file (PNG, JPEG and SVG as they are; other pictures Qt reads are
    // turned into PNG). On failure the old picture stays and the reason is shown and returned.
    QString loadFile(const QString& fileName);

    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

protected:
    void store(report::Element& element) const override;

private:
    void chooseFile();
    void showPreview();

    QByteArray data_;
    QString format_;
    QLabel* preview_;
    QLabel* info_;
    QCheckBox* stretch_;
    QCheckBox* keepAspect_;
    QCheckBox* center_;
};

} // namespace designer
