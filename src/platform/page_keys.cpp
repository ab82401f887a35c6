// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/page_keys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTextEdit>
#include <QVariant>
#include <QWidget>

namespace platform {

namespace {

// The dynamic property that HelpTopic::set writes and HelpTopic::of reads on each widget.
constexpr char kTopicProperty[] = "helpTopic";

bool isF1(QEvent* event)
{
    const auto* key = static_cast<QKeyEvent*>(event);
    // The keypad modifier is masked out so F1 counts only with no other modifier; Shift+F1 or
    // Ctrl+F1 is no help key.
    return key->key() == Qt::Key_F1 && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool isEnter(const QKeyEvent* key)
{
    // Both Return and keypad Enter count, with no modifier but the keypad's.
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool takesEnterItself(const QWidget* widget)
{
    // Walks from the focus widget up its parents, since focus can sit on a child of an editor; the
    // first text editor found decides: an editable one takes Enter for a new line, a read-only one
    // leaves it to the page.
    for (; widget; widget = widget->parentWidget()) {
        if (const auto* text = qobject_cast<const QPlainTextEdit*>(widget))
            return !text->isReadOnly();
        if (const auto* text = qobject_cast<const QTextEdit*>(widget))
            return !text->isReadOnly();
    }
    return false;
}

// Parented to the window, so it is deleted with it; field_ is a QPointer, so a field deleted first
// is never touched.
class FocusOnShow : public QObject {
public:
    FocusOnShow(QWidget* window, QWidget* field) : QObject(window), field_(field) { window->installEventFilter(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && field_ && field_->isEnabled())
            field_->setFocus(Qt::OtherFocusReason);
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QWidget> field_;
};

} // namespace

void HelpTopic::set(QWidget* widget, int topic)
{
    widget->setProperty(kTopicProperty, topic);
}

int HelpTopic::of(const QWidget* widget)
{
    // The nearest widget up the parent chain with a positive topic wins: a field inside a page set
    // to 14 gets 14; no such widget gives 0.
    for (; widget; widget = widget->parentWidget()) {
        const QVariant topic = widget->property(kTopicProperty);
        if (topic.isValid() && topic.toInt() > 0)
            return topic.toInt();
    }
    return 0;
}

HelpKey::HelpKey(std::function<void(int topic)> show, QObject* parent) : QObject(parent), show_(std::move(show))
{
    // Installed on the application, so F1 is seen in every window before the widget gets it; the
    // destructor checks qApp because the application may already be gone.
    qApp->installEventFilter(this);
}

HelpKey::~HelpKey()
{
    if (qApp)
        qApp->removeEventFilter(this);
}

bool HelpKey::eventFilter(QObject* watched, QEvent* event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::ShortcutOverride || type == QEvent::KeyPress) && isF1(event)) {
        if (type == QEvent::ShortcutOverride) {
            // Claimed here, the key arrives as a key press instead of firing a shortcut.
            event->accept();
            return true;
        }
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget)
            return false;
        // A help window of its own is opened once, whatever widget the key reached first.
        const int topic = HelpTopic::of(widget);
        if (topic > 0 && show_)
            show_(topic);
        // Consumed even without a topic or show_, so the key reaches no parent widget and fires no
        // shortcut.
        return true;
    }
    return QObject::eventFilter(watched, event);
}

PageKeys::PageKeys(QWidget* page, QAbstractButton* next, QWidget* firstField)
    : QObject(page), next_(next), firstField_(firstField)
{
    page->installEventFilter(this);
}

void PageKeys::install(QWidget* page, QAbstractButton* next, QWidget* firstField)
{
    // The new object is owned by page through its QObject parent, so it lives exactly as long as
    // the page.
    new PageKeys(page, next, firstField);
}

bool PageKeys::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Show && firstField_ && firstField_->isEnabled())
        firstField_->setFocus(Qt::OtherFocusReason);
    // Only a key that the focus widget left unused comes up to the page.
    if (event->type() == QEvent::KeyPress && isEnter(static_cast<QKeyEvent*>(event))) {
        QWidget* focus = QApplication::focusWidget();
        auto* page = static_cast<QWidget*>(watched);
        // Enter while focus is outside this page, such as in another window, is left to others.
        if (focus && focus != page && !page->isAncestorOf(focus))
            return false;
        if (takesEnterItself(focus))
            return false;
        // A push button takes Enter as a click; a choice (radio button, check box) does not
        // change on Enter, which goes on to the next step.
        auto* button = qobject_cast<QAbstractButton*>(focus);
        if (!button || qobject_cast<QRadioButton*>(focus) || qobject_cast<QCheckBox*>(focus))
            button = next_;
        // A hidden or disabled target makes Enter do nothing, yet the key is still consumed.
        if (button && button->isVisible() && button->isEnabled())
            button->click();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void focusWhenShown(QWidget* window, QWidget* field)
{
    // Owned by window; the field gets focus on each show while it exists and is enabled.
    new FocusOnShow(window, field);
}

} // namespace platform
