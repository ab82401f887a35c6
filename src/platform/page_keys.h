// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <functional>

class QAbstractButton;
class QWidget;

namespace platform {

// Help topics of pages and dialogs. F1 anywhere opens the topic of the page
// or dialog around the keyboard focus: the nearest widget, from the focus
// outwards, that carries a topic.
namespace HelpTopic {
void set(QWidget* widget, int topic);
// The topic of the widget or of its nearest parent that has one; 0 when none has.
int of(const QWidget* widget);

} // namespace HelpTopic

// Installed on the application for as long as it lives: F1 calls `show`
// with the topic around the focus widget. It comes before any shortcut on
// F1, so a menu command on the key never hides the topic of a dialog.
class HelpKey : public QObject {
    Q_OBJECT
public:
    explicit HelpKey(std::function<void(int topic)> show, QObject* parent = nullptr);
    ~HelpKey() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(int)> show_;
};

// The keys of a wizard page. Enter presses `next`, as in a dialog, unless
// the focus is in a box that keeps Enter for itself (multi-line text) or on
// another button, which Enter then presses. When the page is shown the focus
// goes to `firstField`.
class PageKeys : public QObject {
    Q_OBJECT
public:
    static void install(QWidget* page, QAbstractButton* next, QWidget* firstField);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PageKeys(QWidget* page, QAbstractButton* next, QWidget* firstField);

    QAbstractButton* next_;
    QWidget* firstField_;
};

// Puts the focus on `field` each time `window` is shown; for dialogs that
// are shown more than once or whose first field is not first in tab order.
void focusWhenShown(QWidget* window, QWidget* field);

} // namespace platform
