// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/design_document.h"

#include <algorithm>

namespace designer {

DesignDocument::DesignDocument(QObject* parent) : QObject(parent) {}

// Replaces the whole definition, its id counter included, and announces that with the one reset
// signal rather than with per-element signals.
void DesignDocument::reset(const report::Definition& definition)
{
    def_ = definition;
    emit definitionReset();
}

void DesignDocument::insertElements(const std::vector<std::pair<int, report::Element>>& indexed)
{
    std::vector<int> ids;
    for (const auto& [index, element] : indexed) {
        // Clamps the index into 0..size: a negative index inserts at the front and one past the
        // end appends; e.g. index 9 in a list of 4 elements inserts at position 4.
        const auto at = std::min<size_t>(size_t(std::max(index, 0)), def_.elements.size());
        def_.elements.insert(def_.elements.begin() + std::ptrdiff_t(at), element);
        // Keeps the id counter past every id coming back (as on undo of a removal), so
        // takeElementId never hands one of them out again.
        def_.nextElementId = std::max(def_.nextElementId, element.id + 1);
        ids.push_back(element.id);
    }
    emit elementsAdded(ids);
}

std::vector<std::pair<int, report::Element>> DesignDocument::removeElements(const std::vector<int>& ids)
{
    std::vector<std::pair<int, report::Element>> removed;
    std::vector<int> removedIds;
    int index = 0;
    // The index advances on both branches, so it counts positions in the list as it was before any
    // erase.
    for (auto it = def_.elements.begin(); it != def_.elements.end(); ++index) {
        if (std::find(ids.begin(), ids.end(), it->id) != ids.end()) {
            removed.emplace_back(index, *it);
            removedIds.push_back(it->id);
            it = def_.elements.erase(it);
        } else {
            ++it;
        }
    }
    // Indexes as in the original list, so that inserting them in order restores it.
    emit elementsRemoved(removedIds);
    return removed;
}

void DesignDocument::replaceElements(const std::vector<report::Element>& elements)
{
    std::vector<int> ids;
    // An element whose id is not in the definition is skipped and left out of the signal.
    for (const report::Element& e : elements)
        if (report::Element* target = def_.findElementById(e.id)) {
            *target = e;
            ids.push_back(e.id);
        }
    emit elementsChanged(ids);
}

void DesignDocument::setReportSettings(const report::PageSetup& page,
                                       const std::array<report::Band, 5>& bands,
                                       const report::Dataset& dataset)
{
    // The zoom is kept from the current definition, so report settings never change it.
    const int zoom = def_.page.zoom;
    def_.page = page;
    def_.page.zoom = zoom;
    def_.bands = bands;
    def_.dataset = dataset;
    emit reportSettingsChanged();
}

void DesignDocument::setZoom(int zoom)
{
    def_.page.zoom = zoom;
    emit zoomChanged(zoom);
}

} // namespace designer
