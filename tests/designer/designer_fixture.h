// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A designer on the offscreen platform, driven through its design area like a user would.

#include "designer/designer_widget.h"
#include "designer/page_geometry.h"

#include <QApplication>
#include <QDialog>
#include <QGraphicsView>
#include <QLocale>
#include <QMouseEvent>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

class DesignerTest : public ::testing::Test {
protected:
    // Numbers in the dialogs are written as the default locale writes them: the tests fix it,
    // whatever the machine's is.
    void SetUp() override
    {
        QLocale::setDefault(QLocale::c());
        designer = makeDesigner();
    }
    void TearDown() override
    {
        designer.reset();
        QLocale::setDefault(savedLocale);
    }

    // Each dialog the designer opens is filled by `fill` (when set) and then accepted, unless
    // `cancelDialogs` is set.
    std::unique_ptr<designer::ReportDesigner> makeDesigner()
    {
        auto d = std::make_unique<designer::ReportDesigner>();
        d->resize(1000, 800);
        d->show();
        QApplication::processEvents();
        d->setDialogRunner([this](QDialog& dialog) {
            dialogs << dialog.objectName();
            if (cancelDialogs)
                return false;
            if (fill)
                fill(dialog);
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        });
        return d;
    }

    static constexpr double kUnit = 1.0 / designer::kUnitsPerInch;

    QWidget* viewport(designer::ReportDesigner& d) const { return d.designArea()->viewport(); }

    QPoint at(designer::ReportDesigner& d, double sceneX, double sceneY) const
    {
        return d.designArea()->mapFromScene(QPointF(sceneX, sceneY));
    }

    void mouse(designer::ReportDesigner& d, QEvent::Type type, QPoint p, Qt::MouseButtons buttons,
               Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* vp = viewport(d);
        const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, QPointF(p), QPointF(vp->mapToGlobal(p)), button, buttons, modifiers);
        QApplication::sendEvent(vp, &event);
    }

    void click(designer::ReportDesigner& d, QPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(d, QEvent::MouseButtonPress, p, Qt::LeftButton, modifiers);
        mouse(d, QEvent::MouseButtonRelease, p, Qt::NoButton, modifiers);
    }

    // Press at `from`, move there in steps, release at `to` (viewport points).
    void dragMouse(designer::ReportDesigner& d, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        mouse(d, QEvent::MouseButtonPress, from, Qt::LeftButton, modifiers);
        for (int i = 1; i <= 4; ++i)
            mouse(d, QEvent::MouseMove, from + (to - from) * i / 4, Qt::LeftButton, modifiers);
        mouse(d, QEvent::MouseButtonRelease, to, Qt::NoButton, modifiers);
    }

    void key(designer::ReportDesigner& d, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent press(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(d.designArea(), &press);
    }

    // A definition with one label at (1 in, 1 in), 1 in by 0.25 in, in the detail band.
    static report::Definition oneLabel(const QString& name = QStringLiteral("Payee"))
    {
        report::Definition def;
        def.band(report::BandKind::Detail).height = 3.5;
        report::Element e;
        e.name = name;
        e.kind = report::ElementKind::Label;
        e.text = QStringLiteral("Pay to the order of");
        e.geometry = QRectF(1.0, 1.0, 1.0, 0.25);
        def.addElement(e);
        return def;
    }

    const QLocale savedLocale;
    std::unique_ptr<designer::ReportDesigner> designer;
    std::function<void(QDialog&)> fill;
    bool cancelDialogs = false;
    QStringList dialogs;
};
