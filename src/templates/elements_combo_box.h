// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QComboBox>
#include <functional>

namespace templates {

// The designer page's element chooser: a drop-down that is filled, sorted,
// with every name on the page each time it opens, and otherwise shows just
// the selected element's name.
class ElementsComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ElementsComboBox(QWidget* parent = nullptr);

    // Where the names come from when the list drops down.
    void setNameSource(std::function<QStringList()> source) { source_ = std::move(source); }
    // The list holds just this name, shown as chosen; empty for an empty name.
    void showSelected(const QString& name);

    void showPopup() override;

signals:
    // A name picked from the list by the user.
    void elementChosen(const QString& name);

private:
    std::function<QStringList()> source_;
};

} // namespace templates
