// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class QWidget;

namespace platform {
class MessageBox;
}

namespace store {
class Database;
}

namespace checkregister {

// The register's questions around a print run of the preview: before it, whether checks the
// register says would pay twice may print; after it, whether every check printed correctly, and
// which was the first spoiled one. Nothing enters the register on Cancel or Esc.
class PrintRunQuestions {
public:
    virtual ~PrintRunQuestions() = default;

    // True when the run may go on: nothing would pay twice, or the user said Yes to the list.
    bool beforePrint(QWidget* parent, platform::MessageBox& messages, store::Database& db);
    // Records the run as the user answers. A run to a file enters the register only when the
    // setting asks for it (recordsExports()).
    void afterPrint(QWidget* parent, platform::MessageBox& messages, store::Database& db, const QString& output,
                    bool toFile);

    // The setting "Enter runs written to a file in the register".
    static bool recordsExports();
    static void setRecordsExports(bool on);

protected:
    // The first spoiled check, chosen from the numbers of the run; none when the user cancels.
    virtual std::optional<int> askFirstSpoiled(QWidget* parent, const QList<int>& numbers);
};

// Puts the questions into every print run of the preview.
void installPrintRunQuestions(std::shared_ptr<PrintRunQuestions> questions);

} // namespace checkregister
