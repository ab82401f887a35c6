// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where the paper and the bands of a definition sit in the design area.
//
// Scene units are 1/96 inch, so at zoom 100 one unit is one screen pixel. The bands are stacked in
// print order (title, page header, detail, page footer, summary) from the top margin down.

#include "report/definition.h"

#include <QPointF>
#include <QRectF>
#include <QString>

#include <optional>
#include <vector>

namespace designer {

constexpr double kUnitsPerInch = 96.0;

// Names of the report and of its bands in the element chooser.
inline const QString kReportObjectName = QStringLiteral("Report");
QString bandObjectName(report::BandKind kind);
std::optional<report::BandKind> bandFromObjectName(const QString& name);
// The kind's name as new elements of it are named and the information panel shows it ("Label").
QString kindBaseName(report::ElementKind kind);

class PageGeometry {
public:
    explicit PageGeometry(const report::Definition& definition);

    struct BandArea {
        report::BandKind kind;
        QRectF rect;  // scene units
    };

    QRectF paper() const { return paperRect_; }
    // The paper, grown to hold bands that run past its bottom.
    QRectF sceneRect() const;
    // By value, so that a loop over PageGeometry(...).bands() is safe.
    std::vector<BandArea> bands() const { return areas_; }
    std::optional<BandArea> band(report::BandKind kind) const;
    // The band under `scenePoint` (its x ignored), if any.
    std::optional<BandArea> bandAt(const QPointF& scenePoint) const;
    // Nearest band for a y that may be above or below all bands; nullopt only with no band at all.
    std::optional<BandArea> nearestBand(double sceneY) const;

    // An element's rectangle in scene units, and back.
    QRectF sceneRect(const report::Element& element) const;
    QRectF bandRelativeInches(report::BandKind kind, const QRectF& sceneRect) const;

    static double toUnits(double inches) { return inches * kUnitsPerInch; }
    static double toInches(double units) { return units / kUnitsPerInch; }

private:
    QRectF paperRect_;
    std::vector<BandArea> areas_;
};

} // namespace designer
