// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace platform {
class MessageBox;
}

namespace store {
class Database;
}

namespace printing {

// What the program does around a print run of the preview, installed once by the program (the
// check register): the preview knows nothing of it. Each may be left empty.
struct PrintRunHooks {
    // Before the print dialog opens, over the print rows of the run: false stops the run.
    std::function<bool(QWidget* parent, platform::MessageBox& messages, store::Database& db)> beforePrint;
    // After a run reached its last page. output: the printer's name, or the file the run went to
    // (toFile: an export, or printing to a file).
    std::function<void(QWidget* parent, platform::MessageBox& messages, store::Database& db, const QString& output,
                       bool toFile)>
        afterPrint;
};

PrintRunHooks& printRunHooks();

} // namespace printing
