#include "page_registry.h"

// Each page library adds its include and one add() line here.

PageRegistry PageRegistry::standard()
{
    PageRegistry registry;
    return registry;
}
