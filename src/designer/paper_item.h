// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The white paper with its bands: strips with a separator line, the band's name in silver and its
// height. Follows the definition through syncWithDefinition().

#include "designer/page_geometry.h"

#include <QGraphicsItem>

namespace designer {

class PaperItem : public QGraphicsItem {
public:
    PaperItem();

    void syncWithDefinition(const report::Definition& definition);

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The band's caption as shown on its strip: "Detail".
    static QString bandCaption(report::BandKind kind);

private:
    QRectF paper_;
    QRectF printable_;
    std::vector<PageGeometry::BandArea> bands_;
    report::MeasureUnit unit_ = report::MeasureUnit::Inches;
};

} // namespace designer
