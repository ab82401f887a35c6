// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The definition being edited, with a signal for every kind of change that names what it touched.
// Undo commands are the only writers once a definition is loaded; they find elements by their
// stable id.

#include "report/definition.h"

#include <QObject>

#include <utility>
#include <vector>

namespace designer {

class DesignDocument : public QObject {
    Q_OBJECT

public:
    explicit DesignDocument(QObject* parent = nullptr);

    const report::Definition& definition() const { return def_; }
    void reset(const report::Definition& definition);

    // A new id for an element about to be added; ids are never handed out twice.
    int takeElementId() { return def_.nextElementId++; }

    // Puts elements (carrying their ids) at the given indexes of the element list, in order.
    void insertElements(const std::vector<std::pair<int, report::Element>>& indexed);
    // Removes the elements with these ids; returns them with the indexes they had, in list order.
    std::vector<std::pair<int, report::Element>> removeElements(const std::vector<int>& ids);
    // Replaces each element of the same id.
    void replaceElements(const std::vector<report::Element>& elements);
    // Page setup (but the zoom), bands and dataset.
    void setReportSettings(const report::PageSetup& page, const std::array<report::Band, 5>& bands,
                           const report::Dataset& dataset);
    void setZoom(int zoom);

signals:
    // A whole definition was loaded.
    void definitionReset();
    // Elements (by id) were added, removed or changed in place.
    void elementsAdded(const std::vector<int>& ids);
    void elementsRemoved(const std::vector<int>& ids);
    void elementsChanged(const std::vector<int>& ids);
    // The page setup, the bands or the dataset changed: where every element sits may have moved.
    void reportSettingsChanged();
    void zoomChanged(int zoom);

private:
    report::Definition def_;
};

} // namespace designer
