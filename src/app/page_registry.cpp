#include "page_registry.h"

#include "checkdata/check_data_page.h"
#include "printing/blank_or_data_page.h"
#include "printing/check_options_page.h"
#include "printing/preview_page.h"
#include "templates/designer_page.h"
#include "templates/type_of_check_page.h"

// Each page library adds its include and one add() line here.

PageRegistry PageRegistry::standard()
{
    PageRegistry registry;
    registry.add(platform::PageId::BlankorData, &TfrmBlankorData::create);
    registry.add(platform::PageId::Data, &TfrmData::create);
    registry.add(platform::PageId::CheckOptions, &TfrmCheckOptions::create);
    registry.add(platform::PageId::Preview, &TfrmPreview::create);
    registry.add(platform::PageId::TypeOfCheck, &templates::TfrmTypeOfCheck::create);
    registry.add(platform::PageId::Designer, &templates::TfrmDesigner::create);
    return registry;
}
