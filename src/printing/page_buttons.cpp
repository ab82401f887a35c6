// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/page_buttons.h"

#include "platform/hint.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QPushButton>
#include <QStyle>

namespace printing {

// The layout starts out holding only a stretch. add() places each button just before that stretch,
// so buttons appear left to right in the order they were added.
PageButtons::PageButtons(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("Panel1"));
    layout_ = new QHBoxLayout(this);
    layout_->setContentsMargins(6, 6, 6, 6);
    layout_->addStretch(1);
}

QPushButton* PageButtons::add(Kind kind, const QString& objectName, const QString& hint)
{
    QString text;
    QString themeIcon;
    // Help has no case that sets a fallback, so it keeps the question-mark icon when the theme
    // lacks help-contents.
    QStyle::StandardPixmap fallback = QStyle::SP_MessageBoxQuestion;
    switch (kind) {
    case Kind::Back:
        text = tr("Back");
        themeIcon = QStringLiteral("go-previous");
        fallback = QStyle::SP_ArrowBack;
        break;
    case Kind::Next:
        text = tr("Next");
        themeIcon = QStringLiteral("go-next");
        fallback = QStyle::SP_ArrowForward;
        break;
    case Kind::Help:
        text = tr("Help");
        themeIcon = QStringLiteral("help-contents");
        break;
    }
    // Uses the desktop theme's icon when the theme has one, and otherwise the style's standard
    // pixmap chosen above.
    auto* button = new QPushButton(QIcon::fromTheme(themeIcon, style()->standardIcon(fallback)), text, this);
    button->setObjectName(objectName);
    button->setMinimumWidth(90);
    // Hint text goes through platform::Hint.
    platform::Hint::set(button, hint);
    // Before the stretch that keeps the buttons together on the left.
    layout_->insertWidget(layout_->count() - 1, button);
    return button;
}

} // namespace printing
