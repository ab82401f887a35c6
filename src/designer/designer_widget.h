// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The report designer: a WYSIWYG editor of one report definition (a check template).
//
// The widget holds the definition, a ruler and the design area. Every edit goes through an undo
// command on its undo stack (three levels); the scene only shows the definition. A host page adds
// its own toolbar and status bar and binds them to the calls and signals below.

#include "report/definition.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>

class QDialog;
class QGraphicsView;
class QUndoStack;

namespace designer {


// What a click or drag in the design area does.
enum class Mode { Select, InsertLabel, InsertExpression, InsertShape, InsertImage };

class ReportDesigner : public QWidget {
    Q_OBJECT

public:
    explicit ReportDesigner(QWidget* parent = nullptr);
    ~ReportDesigner() override;

    // ---- The definition --------------------------------------------------------------------
    const report::Definition& definition() const;
    // Replaces the definition; the undo history and the changed flag are cleared.
    void setDefinition(const report::Definition& definition);
    // The empty report of the defaults (Letter, portrait, no margins, inches, zoom 100, detail band).
    void newReport();

    // Loading replaces the definition. On an input that cannot be read it returns false, puts the
    // reason into `error` (when given) and leaves the empty report of the defaults.
    bool loadFromBlob(const QByteArray& blob, QString* error = nullptr);
    bool loadFromFile(const QString& fileName, QString* error = nullptr);
    // The definition as stored in a template blob or a ".ctf" file. Does not touch the changed
    // flag: the caller clears it once the blob is stored.
    QByteArray saveToBlob() const;
    // Writes the definition to `fileName`. An existing file is first kept as base name + ".BAK"
    // (an older ".BAK" of that name is deleted), then the file is written atomically. Clears the
    // changed flag on success; on failure returns false with the reason in `error`.
    bool saveToFile(const QString& fileName, QString* error = nullptr);

    // ---- Changed flag ----------------------------------------------------------------------
    // Set by every edit, undo and redo included; zooming is no edit.
    bool HasChanged() const;
    void SetHasChanged(bool changed);

    // ---- Modes -----------------------------------------------------------------------------
    Mode mode() const;
    // Insert modes show a cross cursor. After an element is inserted the mode returns to Select
    // (modeChanged is emitted), so the host's mode buttons follow.
    void setMode(Mode mode);

    // ---- Zoom (part of the definition, saved with it) --------------------------------------
    int zoom() const;
    // Accepts 1 to 300; other values are refused (returns false) and the zoom stays. Does not set
    // the changed flag.
    bool setZoom(int percent);
    // The zoom buttons and Ctrl+wheel: the zoom plus or minus 10 (refused beyond 1..300). The zoom
    // is saved with the next save but does not set the changed flag.
    void zoomIn();
    void zoomOut();

    // ---- Editing ---------------------------------------------------------------------------
    QUndoStack* undoStack() const;  // undo limit 3
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();  // from the clipboard: elements copied by any designer instance
    bool canPaste() const;
    void deleteSelection();

    // ---- Selection and the element chooser -------------------------------------------------
    // Names of everything on the page: the report ("Report"), its enabled bands ("DetailBand",
    // ...) and its elements.
    QStringList elementNames() const;
    // Selects the element, band or report of that name alone; false when there is none.
    bool selectElement(const QString& name);
    // The selected element's name; a band's or the report's name when one of those is selected;
    // empty with no selection or a multiple one.
    QString selectedName() const;
    // Names of the selected elements, in definition order.
    QStringList selectedElements() const;
    void clearSelection();

    // ---- Dialogs ---------------------------------------------------------------------------
    // Opens the property dialog of the element (or the report options for the report or a band).
    // Returns true when the dialog was accepted and the change committed as one undo step.
    bool editProperties(const QString& name);
    bool editReportOptions();  // paper, orientation, margins, unit, title, bands
    bool editDatasets();       // table, sort field, filter; refreshes the field list after
    // Re-reads the fields the expression editor offers (the columns of table `Check`).
    void refreshFieldList();
    QStringList fieldNames() const;

    // How dialogs are run. The default runs dialog.exec() and returns whether it was accepted.
    // Tests install a runner that fills the dialog's widgets (found by object name), calls
    // accept() and returns dialog.result() == QDialog::Accepted.
    using DialogRunner = std::function<bool(QDialog& dialog)>;
    void setDialogRunner(DialogRunner runner);

    // ---- Parts, for the host ---------------------------------------------------------------
    QGraphicsView* designArea() const;  // object name "designArea"
    QWidget* ruler() const;             // object name "ruler", 15 pixels high at 96 dpi
    // "in" or "mm": the unit of positionChanged and of the ruler.
    QString unitSuffix() const;

signals:
    // After every change of the definition (edits, undo, redo, zoom, loading).
    void definitionChanged();
    void hasChangedChanged(bool changed);
    // The selected element's name, or empty (see selectedName()).
    void selectionChanged(const QString& name);
    // Mouse position over the page, or the selection's top-left corner, in the report's unit from
    // the paper's top-left corner.
    void positionChanged(double x, double y);
    // A short description of the selection or the current action, for an information panel.
    void infoChanged(const QString& text);
    void modeChanged(designer::Mode mode);
    void zoomChanged(int percent);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace designer
