// SPDX-License-Identifier: GPL-3.0-or-later
#include "command_table.h"

#include <QTextStream>

namespace cli {

namespace {

// A function-local static is built on first call, so the static CommandRegistration objects of the
// command files, which run before main in no set order, always find the vector ready.
std::vector<Command>& table()
{
    static std::vector<Command> commands;
    return commands;
}

} // namespace

void addCommand(Command command)
{
    table().push_back(std::move(command));
}

const std::vector<Command>& commands()
{
    return table();
}

// A linear scan in the order of registration; with two commands of one name the first added wins.
// The pointer points into the vector, so a later addCommand may move what it points to.
const Command* findCommand(const QString& name)
{
    for (const Command& c : table())
        if (c.name == name)
            return &c;
    return nullptr;
}

// The message alone stays on the first line; the detail follows it, indented. A UsageError gets
// the synopsis of the named command, or none when no such command is registered.
int reportFailure(QTextStream& err, const QString& command, const std::exception& e)
{
    err << "quillmere-cli " << command << ": " << text::errorMessage(e) << "\n";
    // Indented under the message, so that a script reading the first line gets the message alone.
    const QString detail = text::errorDetail(e);
    if (!detail.isEmpty())
        for (const QString& line : detail.split(u'\n'))
            err << "  " << line << "\n";
    // dynamic_cast also matches any class derived from UsageError, so such errors get the usage
    // exit status too.
    if (!dynamic_cast<const UsageError*>(&e))
        return kExitFailure;
    if (const Command* c = findCommand(command))
        err << "Usage: quillmere-cli " << c->usage << "\n";
    return kExitUsage;
}

// Only the first "--" counts: ["--out", "a.csv", "--"] gives ["--out", "a.csv"], while ["--", "x"]
// throws naming "x".
QStringList withoutEndOfOptions(const QStringList& args)
{
    const qsizetype end = args.indexOf(QStringLiteral("--"));
    if (end < 0)
        return args;
    if (end + 1 < args.size())
        throw UsageError(QStringLiteral("unexpected argument \"%1\": the commands take options only").arg(args[end + 1]));
    return args.mid(0, end);
}

// The name is the text after the first two characters, up to any '='. "--out=a.pdf" gives out =
// "a.pdf". "--out a.pdf" takes the next argument as its value even when that argument begins with
// "--". Repeated options are all kept, in order.
Options::Options(const QStringList& args, const QStringList& known)
{
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        const qsizetype equals = arg.indexOf(u'=');
        const QString name = equals < 0 ? arg.mid(2) : arg.mid(2, equals - 2);
        if (!arg.startsWith(QLatin1String("--")) || !known.contains(name))
            throw UsageError(QStringLiteral("unknown option \"%1\"").arg(equals < 0 ? arg : arg.left(equals)));
        if (equals >= 0) {
            // "--out=" gives an empty value, which the command judges as it would "--out ''".
            QString value = arg.mid(equals + 1);
            // has() tests isNull, so an empty value that is also null would make "--out=" look as
            // if the option were never given; the empty non-null string keeps it present.
            if (value.isNull())
                value = QStringLiteral("");
            values_.emplace_back(name, value);
            continue;
        }
        if (i + 1 >= args.size())
            throw UsageError(QStringLiteral("option \"%1\" needs a value").arg(arg));
        values_.emplace_back(name, args[i + 1]);
        ++i;
    }
}

// The names are checked in the order given, so with both missing, require({"data-folder", "out"})
// reports data-folder.
void Options::require(std::initializer_list<const char*> names) const
{
    for (const char* name : names)
        if (!has(QLatin1String(name)))
            throw UsageError(QStringLiteral("missing --%1").arg(QLatin1String(name)));
}

// A null QString means the option is absent, which has() depends on. A given option always yields
// non-null text, even when empty.
QString Options::value(const QString& name) const
{
    QString found;
    for (const auto& [n, v] : values_)
        if (n == name)
            found = v;  // the last one given wins
    return found;
}

} // namespace cli
