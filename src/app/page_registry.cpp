#include "page_registry.h"

#include "templates/designer_page.h"
#include "templates/type_of_check_page.h"

// Each page library adds its include and one add() line here.

PageRegistry PageRegistry::standard()
{
    PageRegistry registry;
    registry.add(platform::PageId::TypeOfCheck, templates::TfrmTypeOfCheck::factory());
    registry.add(platform::PageId::Designer, templates::TfrmDesigner::factory());
    return registry;
}
