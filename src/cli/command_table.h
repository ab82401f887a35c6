// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The commands of quillmere-cli. Each command sits in its own source file and adds itself with a
// static CommandRegistration, so a new command needs no edit anywhere else.

#include "text/error.h"

#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <initializer_list>
#include <vector>

class QTextStream;

namespace cli {

struct Command {
    QString name;     // first argument that selects it: "render"
    QString usage;    // "render --template FILE --rows FILE.csv ..."
    QString summary;  // one line for the command list
    // Gets the arguments after the command name; returns the exit status. Messages for the user go
    // to `err`, results to `out`.
    std::function<int(const QStringList& args, QTextStream& out, QTextStream& err)> run;
};

void addCommand(Command command);
const std::vector<Command>& commands();
// The command of that name; null when there is none.
const Command* findCommand(const QString& name);

struct CommandRegistration {
    explicit CommandRegistration(Command command) { addCommand(std::move(command)); }
};

// A command line that a command cannot use: an option missing, unknown or without a sensible value.
class UsageError : public text::Error {
public:
    using text::Error::Error;
};

// Exit statuses: a command line that cannot be used is told apart from work that failed.
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

// The one way a command reports a failure: "quillmere-cli COMMAND: message" on err, and the
// detail (the engine's or the system's own words) indented on the lines below; a usage error
// adds the command's synopsis. Returns the exit status: kExitUsage for a UsageError, else
// kExitFailure.
int reportFailure(QTextStream& err, const QString& command, const std::exception& e);

// Splits off the "--" that ends the options: no command takes further arguments, so anything
// after it is refused. Throws UsageError.
QStringList withoutEndOfOptions(const QStringList& args);

// Reads "--name value" and "--name=value" pairs. Throws UsageError naming an option it does not
// know or one without its value.
class Options {
public:
    Options(const QStringList& args, const QStringList& known);
    QString value(const QString& name) const;
    bool has(const QString& name) const { return !value(name).isNull(); }
    // Throws UsageError "missing --NAME" for the first of names that was not given.
    void require(std::initializer_list<const char*> names) const;

private:
    std::vector<std::pair<QString, QString>> values_;
};

} // namespace cli
