// SPDX-License-Identifier: GPL-3.0-or-later
// What a user waits for on the template pages: the list opening over many templates, a ".ctf"
// export and import (each passes through a designer instance), and the designer page opening.

#include "platform/page_host.h"
#include "platform/scripted_message_box.h"
#include "report/definition.h"
#include "store/common_routines.h"
#include "store/data_folder.h"
#include "store/database.h"
#include "store/table_rows.h"
#include "store/transaction.h"
#include "templates/designer_page.h"
#include "templates/template_commands.h"
#include "templates/type_of_check_page.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <cmath>

#include <benchmark/benchmark.h>

namespace {

// Page host for benchmarks whose navigation calls do nothing; it hands each page the folder's
// database, a current template id the benchmark can set directly, and a scripted message box in
// place of real dialogs, and returns a null host widget.
class Host : public platform::PageHost {
public:
    explicit Host(store::Database& db) : db_(db) {}
    void ShowBlankorData() override {}
    void ShowData() override {}
    void ShowTypeOfCheck() override {}
    void ShowDesigner() override {}
    void ShowCheckOptions() override {}
    void ShowPreview() override {}
    store::Database& database() override { return db_; }
    QString CurrentTemplateID() const override { return current; }
    void setCurrentTemplateID(const QString& id) override { current = id; }
    platform::MessageBox& messageBox() override { return messages; }
    void showHelp(int) override {}
    QWidget* hostWidget() override { return nullptr; }

    QString current;
    platform::ScriptedMessageBox messages;

private:
    store::Database& db_;
};

// The result of open is not checked, so if the shipped template cannot be read the caller gets an
// empty array.
QByteArray shippedTemplate()
{
    QFile file(QStringLiteral(QUILLMERE_TEMPLATE_SOURCES "/check_on_top.json"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// A temporary data folder created and opened with the same key; members are destroyed in reverse
// order, so db goes before dir removes the folder.
struct Folder {
    QTemporaryDir dir;
    store::Database db;
    Folder()
    {
        store::DataFolder::create(dir.path(), QStringLiteral("bench"));
        db.open(dir.path(), QStringLiteral("bench"));
    }
    // Inserts one template row under a freshly made key and returns that key; it opens no
    // transaction of its own, so callers adding many rows can wrap them in one.
    QString add(const QString& name, const QByteArray& blob)
    {
        const QString id = store::NewKeyText();
        store::TableRows::insert(db, QStringLiteral("template"),
                                 {{QStringLiteral("TemplateID"), id},
                                  {QStringLiteral("TemplateName"), name},
                                  {QStringLiteral("Template"), blob}});
        return id;
    }
};

void BM_OpenTemplateList(benchmark::State& state)
{
    Folder folder;
    const QByteArray blob = shippedTemplate();
    {
        // One transaction around all the inserts; names count down, so with range 10 the rows go
        // in as "Template 10" first and "Template 1" last, the reverse of their name order.
        store::Transaction t(folder.db);
        for (int i = 0; i < state.range(0); ++i)
            folder.add(QStringLiteral("Template %1").arg(state.range(0) - i), blob);
        t.commit();
    }
    Host host(folder.db);
    // Each iteration builds, shows and destroys a fresh list page; passing selectedTemplateID to
    // DoNotOptimize keeps that read from being dropped.
    for (auto _ : state) {
        templates::TfrmTypeOfCheck page(host);
        page.resize(800, 600);
        page.show();
        benchmark::DoNotOptimize(page.selectedTemplateID());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenTemplateList)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond);

void BM_ExportAndImportCtf(benchmark::State& state)
{
    Folder folder;
    report::Definition definition = report::Definition::fromJson(shippedTemplate());
    // A logo of noise does not compress: the file holds about state.range(0) kilobytes of picture.
    const int side = int(std::sqrt(state.range(0) * 1024 / 4.0));
    QImage picture(side, side, QImage::Format_ARGB32);
    quint32 seed = 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            picture.setPixel(x, y, (seed = seed * 1664525u + 1013904223u));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    picture.save(&png, "PNG");
    report::Element logo;
    logo.kind = report::ElementKind::Image;
    logo.imageData = png.data();
    logo.imageFormat = QStringLiteral("png");
    definition.addElement(logo);
    const QString id = folder.add(QStringLiteral("With logo"), definition.toJson());
    const QString file = folder.dir.filePath(QStringLiteral("bench.ctf"));

    for (auto _ : state) {
        templates::TemplateCommands::exportFile(folder.db, id, file);
        const auto imported = templates::TemplateCommands::importFile(folder.db, file, QStringLiteral("copy"));
        // The removal is left out of the timing, and it keeps the template table from growing by
        // one copy per iteration.
        state.PauseTiming();
        templates::TemplateCommands::remove(folder.db, imported.templateId);
        state.ResumeTiming();
    }
    // Twice the file's size, once written by export and once read by import; the size is that of
    // the last exported file.
    state.SetBytesProcessed(state.iterations() * QFile(file).size() * 2);
}
BENCHMARK(BM_ExportAndImportCtf)->Arg(16)->Arg(1024)->Unit(benchmark::kMillisecond);

void BM_OpenDesignerPage(benchmark::State& state)
{
    Folder folder;
    Host host(folder.db);
    host.current = folder.add(QStringLiteral("Check on Top"), shippedTemplate());
    for (auto _ : state) {
        templates::TfrmDesigner page(host);
        page.resize(1000, 700);
        page.show();
        // Runs the events posted by show before the page is closed and then destroyed at the end
        // of the iteration.
        QApplication::processEvents();
        page.close();
    }
}
BENCHMARK(BM_OpenDesignerPage)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Offscreen unless a platform is already set, so the pages can be shown without a display.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
