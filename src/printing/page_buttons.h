// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>

class QHBoxLayout;
class QPushButton;

namespace printing {

// The button bar at the top of a wizard page: Back, Next and Help, each with its hint.
class PageButtons : public QWidget {
    Q_OBJECT
public:
    explicit PageButtons(QWidget* parent = nullptr);

    enum class Kind { Back, Next, Help };
    // Adds a button after the ones already there.
    QPushButton* add(Kind kind, const QString& objectName, const QString& hint);

private:
    QHBoxLayout* layout_ = nullptr;
};

} // namespace printing
