// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/page_host.h"

#include <QHash>

namespace app {

// Which factory makes which page. A page that has no factory yet is simply
// not shown.
class PageRegistry {
public:
    // The program's own pages.
    static PageRegistry standard();

    void add(platform::PageId id, platform::PageFactory factory) { factories_.insert(id, std::move(factory)); }
    platform::PageFactory factory(platform::PageId id) const { return factories_.value(id); }
    bool has(platform::PageId id) const { return factories_.contains(id); }

private:
    QHash<platform::PageId, platform::PageFactory> factories_;
};

} // namespace app
