// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/report_print_dialog.h"

#include "platform/message_box.h"
#include "report/printer_output.h"

#include <QAbstractPrintDialog>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

#include <algorithm>
#include <cmath>

namespace printing {

namespace {

// The printer's properties page is made when the user first opens it, with the queue's default
// paper chosen; its paper list is put on the report's paper as it first shows.
class PaperChooser : public QObject {
public:
    // Watches every object of the application for as long as it lives. execReportPrintDialog keeps
    // it on the stack for exactly the dialog's exec, and the destructor removes the filter.
    explicit PaperChooser(const QPageSize& paper) : paper_(paper) { qApp->installEventFilter(this); }
    ~PaperChooser() override { qApp->removeEventFilter(this); }

    // Reacts only when a widget holding a combo box named pageSizeCombo is shown. That widget is
    // then marked, so later shows of the same page keep whatever paper the user picked. Returning
    // false never swallows the event.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Show || !watched->isWidgetType())
            return false;
        auto* list = watched->findChild<QComboBox*>(QStringLiteral("pageSizeCombo"));
        if (!list || watched->property(kChosen).toBool())
            return false;
        watched->setProperty(kChosen, true);
        const int index = bestItem(*list);
        if (index >= 0)
            list->setCurrentIndex(index);
        return false;
    }

private:
    static constexpr const char* kChosen = "quillmereReportPaperChosen";

    // An exact key match, or the same standard id with the same name, wins at once; custom papers
    // never match by id. Otherwise the first item within 1 point of the wanted size in both width
    // and height is kept as a fallback. A result of -1 leaves the list as it was.
    int bestItem(const QComboBox& list) const
    {
        const QSizeF wanted = paper_.size(QPageSize::Point);
        int sameSize = -1;
        for (int i = 0; i < list.count(); ++i) {
            const QVariant data = list.itemData(i);
            if (!data.canConvert<QPageSize>())
                continue;
            const QPageSize size = data.value<QPageSize>();
            if (!size.isValid())
                continue;
            if (size.key() == paper_.key() || (paper_.id() != QPageSize::Custom && size.id() == paper_.id()
                                               && size.name() == paper_.name()))
                return i;
            const QSizeF s = size.size(QPageSize::Point);
            if (sameSize < 0 && std::abs(s.width() - wanted.width()) < 1.0 && std::abs(s.height() - wanted.height()) < 1.0)
                sameSize = i;
        }
        return sameSize;
    }

    QPageSize paper_;
};

} // namespace

// The paper goes on the printer before the dialog is made, so the dialog opens on it. The page
// range is at least 1 to 1, even when there are zero pages.
bool execReportPrintDialog(QPrinter& printer, const report::PageSetup& setup, int pageCount, QWidget* parent)
{
    report::applyReportPaper(printer, setup);
    PaperChooser chooser(report::reportPaperSize(setup));
    QPrintDialog dialog(&printer, parent);
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange
                      | QAbstractPrintDialog::PrintCollateCopies);
    dialog.setMinMax(1, std::max(1, pageCount));
    return dialog.exec() == QDialog::Accepted;
}

// Returns true without asking when the queue offers the paper. Otherwise the user's refusal
// returns false and leaves the report's paper on the printer.
bool putReportPaper(QPrinter& printer, const report::PageSetup& setup, platform::MessageBox& box)
{
    report::applyReportPaper(printer, setup);
    if (report::printerOffersPaper(printer, setup))
        return true;
    if (!box.confirm(report::paperNotOfferedQuestion(printer, setup)))
        return false;
    report::useQueuePaper(printer, setup);
    return true;
}

} // namespace printing
