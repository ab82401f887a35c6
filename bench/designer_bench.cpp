// SPDX-License-Identifier: GPL-3.0-or-later
// The designer's cost per edit is what a user feels while dragging: every mouse move pushes a
// command and the scene follows the whole definition. These measure it against template size.

#include "designer/designer_widget.h"

#include <QApplication>
#include <QGraphicsView>
#include <QKeyEvent>

#include <benchmark/benchmark.h>

namespace {

// Builds a detail band 11.0 tall holding `count` elements, even indices labels and odd ones
// expressions, four to a row: column i % 4 steps 2.0 across from 0.25 and row i / 4 steps 0.3 down
// from 0.1, so i = 5 is an expression at (2.25, 0.4).
report::Definition labels(int count)
{
    report::Definition def;
    def.band(report::BandKind::Detail).height = 11.0;
    for (int i = 0; i < count; ++i) {
        report::Element e;
        e.kind = i % 2 ? report::ElementKind::Expression : report::ElementKind::Label;
        e.text = i % 2 ? QStringLiteral("Check.Payee1") : QStringLiteral("Pay to the order of");
        e.geometry = QRectF(0.25 + (i % 4) * 2.0, 0.1 + (i / 4) * 0.3, 1.8, 0.25);
        def.addElement(e);
    }
    return def;
}

// The blob is serialized once outside the loop, so each iteration times only loadFromBlob and one
// immediate repaint of the design area.
void BM_LoadDefinition(benchmark::State& state)
{
    designer::ReportDesigner d;
    d.resize(1000, 700);
    // Showing the widget matters: repaint paints nothing on a hidden widget.
    d.show();
    const QByteArray blob = labels(int(state.range(0))).toJson();
    for (auto _ : state) {
        d.loadFromBlob(blob);
        d.designArea()->viewport()->repaint();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_LoadDefinition)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMillisecond);

void BM_NudgeStep(benchmark::State& state)
{
    designer::ReportDesigner d;
    d.resize(1000, 700);
    d.show();
    d.setDefinition(labels(int(state.range(0))));
    d.selectElement(QStringLiteral("Label1"));
    int direction = Qt::Key_Right;
    int steps = 0;
    for (auto _ : state) {
        // The direction flips every 50 steps (right for steps 1 to 49, left from 50 to 99), so the
        // element swings back and forth instead of drifting away.
        if (++steps % 50 == 0)
            direction = direction == Qt::Key_Right ? Qt::Key_Left : Qt::Key_Right;
        QKeyEvent key(QEvent::KeyPress, direction, Qt::NoModifier);
        // sendEvent delivers the key synchronously, so the move and the repaint after it both fall
        // inside the timed iteration.
        QApplication::sendEvent(d.designArea(), &key);
        d.designArea()->viewport()->repaint();
    }
}
BENCHMARK(BM_NudgeStep)->Arg(20)->Arg(100)->Arg(500)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    // Unless the environment names a platform, the offscreen one is used so the runs need no
    // display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
