// SPDX-License-Identifier: GPL-3.0-or-later
#include "templates/elements_combo_box.h"

#include <QSignalBlocker>
#include <algorithm>

namespace templates {

ElementsComboBox::ElementsComboBox(QWidget* parent) : QComboBox(parent)
{
    setObjectName(QStringLiteral("ElementsComboBox"));
    setEditable(false);
    setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    setMinimumContentsLength(18);
    setMaxVisibleItems(20);
    // activated is emitted only when the user picks an item. The index >= 0 guard skips
    // activations that carry no item.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (index >= 0)
            emit elementChosen(itemText(index));
    });
}

void ElementsComboBox::showSelected(const QString& name)
{
    // Signals are blocked so that clearing and refilling the list does not look like a user choice
    // to listeners.
    const QSignalBlocker block(this);
    clear();
    if (!name.isEmpty()) {
        addItem(name);
        setCurrentIndex(0);
    }
}

void ElementsComboBox::showPopup()
{
    if (source_) {
        QStringList names = source_();
        // Empty names are dropped and the rest are sorted without regard to case, so {"b", "",
        // "A"} becomes {"A", "b"}.
        names.removeAll(QString());
        std::sort(names.begin(), names.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        const QString current = currentText();
        const QSignalBlocker block(this);
        clear();
        addItems(names);
        // The name that was shown stays chosen in the full list. When it is no longer on the page,
        // indexOf gives -1 and nothing is chosen.
        setCurrentIndex(current.isEmpty() ? -1 : int(names.indexOf(current)));
    }
    QComboBox::showPopup();
}

} // namespace templates
