// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace store {
class Database;
}

namespace platform {

class MessageBox;

// The wizard's pages, in the order of a complete run.
enum class PageId { BlankorData, Data, TypeOfCheck, Designer, CheckOptions, Preview };

// What a page sees of the main window. A page is a QWidget made by its
// factory for one visit and deleted when the host moves on; it may refuse
// to be left by ignoring its close event (the designer asks "Save changes?").
class PageHost {
public:
    virtual ~PageHost() = default;

    // Each closes the open page (stopping when it refuses) and opens the next.
    virtual void ShowBlankorData() = 0;
    virtual void ShowData() = 0;
    virtual void ShowTypeOfCheck() = 0;
    virtual void ShowDesigner() = 0;
    virtual void ShowCheckOptions() = 0;
    virtual void ShowPreview() = 0;

    virtual store::Database& database() = 0;
    // Key of the template in use; only the template list changes it.
    virtual QString CurrentTemplateID() const = 0;
    virtual void setCurrentTemplateID(const QString& templateId) = 0;
    virtual MessageBox& messageBox() = 0;
    // Opens the help at a topic number (10, 12, 13, 14, 15, 17, 18, 19, 31, 34).
    virtual void showHelp(int topic) = 0;
    // The main window: parent for dialogs.
    virtual QWidget* hostWidget() = 0;
};

// Makes a page; the host gives it its parent and places it.
using PageFactory = std::function<QWidget*(PageHost& host, QWidget* parent)>;

} // namespace platform
