// SPDX-License-Identifier: GPL-3.0-or-later
#include "page_registry.h"

#include "checkdata/check_data_page.h"
#include "printing/blank_or_data_page.h"
#include "printing/check_options_page.h"
#include "printing/preview_page.h"
#include "templates/designer_page.h"
#include "templates/type_of_check_page.h"

namespace app {

// Each page library adds its include and one add() line here.

PageRegistry PageRegistry::standard()
{
    // Each page id is mapped to the static create function of its page class. add() inserts into a
    // QHash, so a second add() for the same id replaces the first, and an id never added has no
    // factory, so its page is not shown.
    PageRegistry registry;
    registry.add(platform::PageId::BlankorData, &printing::TfrmBlankorData::create);
    registry.add(platform::PageId::Data, &checkdata::TfrmData::create);
    registry.add(platform::PageId::CheckOptions, &printing::TfrmCheckOptions::create);
    registry.add(platform::PageId::Preview, &printing::TfrmPreview::create);
    registry.add(platform::PageId::TypeOfCheck, &templates::TfrmTypeOfCheck::create);
    registry.add(platform::PageId::Designer, &templates::TfrmDesigner::create);
    return registry;
}

} // namespace app
