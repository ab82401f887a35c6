// SPDX-License-Identifier: GPL-3.0-or-later
// The EXAMPLES of quillmere-cli's manual page, run as a user would type them: each block through
// the shell, in a home folder of its own, and the checks they write read back with pdftotext.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The command blocks (".nf" to ".fi") of the EXAMPLES section, with the page's escapes undone.
QStringList exampleBlocks(const QString& roff)
{
    // Any .SH line switches the state, so lines count only while inside the EXAMPLES section.
    QStringList blocks;
    bool inExamples = false;
    bool inBlock = false;
    QString block;
    for (const QString& line : roff.split(u'\n')) {
        if (line.startsWith(QLatin1String(".SH ")))
            inExamples = line == QLatin1String(".SH EXAMPLES");
        if (!inExamples)
            continue;
        // .nf opens a block and .fi closes it; other requests inside a block are skipped, and text
        // lines have \- turned into - and \e into a backslash.
        if (line == QLatin1String(".nf")) {
            inBlock = true;
            block.clear();
        } else if (line == QLatin1String(".fi")) {
            inBlock = false;
            blocks << block;
        } else if (inBlock && !line.startsWith(u'.')) {
            QString text = line;
            text.replace(QLatin1String("\\-"), QLatin1String("-"));
            text.replace(QLatin1String("\\e"), QLatin1String("\\"));
            block += text + u'\n';
        }
    }
    return blocks;
}

// If pdftotext fails or times out, the text is empty and the caller's contains check fails.
QString pdfText(const QString& pdf)
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(QStringLiteral("pdftotext")), {pdf, QStringLiteral("-")});
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

TEST(ManualPage, ExamplesRunAsWritten)
{
    QFile page(QStringLiteral(QUILLMERE_BINARY_DIR "/packaging/man/quillmere-cli.1"));
    ASSERT_TRUE(page.open(QIODevice::ReadOnly));
    const QStringList blocks = exampleBlocks(QString::fromUtf8(page.readAll()));
    // The manual is expected to hold exactly two example blocks; on failure the blocks are printed
    // joined by "|".
    ASSERT_EQ(blocks.size(), 2) << blocks.join(u'|').toStdString();
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext is missing (poppler-utils): the checks were not read back";

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    // The spreadsheet's file of the second example, in the folder the user types in.
    {
        QFile csv(home.filePath(QStringLiteral("payroll.csv")));
        ASSERT_TRUE(csv.open(QIODevice::WriteOnly));
        // The row with Print False must not reach the PDF; "Not Paid" is checked absent for every
        // block.
        csv.write("Print,CheckNo,CheckDate,Payee1,Amount\n"
                  "True,501,2026-01-15,Jane Payee,1234.50\n"
                  "False,502,2026-01-15,Not Paid,9.99\n");
    }
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
    // The build's cli folder comes first on PATH, so the bare command name in an example runs the
    // tool just built.
    env.insert(QStringLiteral("PATH"), QStringLiteral(QUILLMERE_BINARY_DIR "/src/cli:") + env.value(QStringLiteral("PATH")));

    // expected[i] is the text that block i's checks must contain.
    const char* expected[] = {"1001", "Jane Payee"};
    for (int i = 0; i < blocks.size(); ++i) {
        SCOPED_TRACE(blocks[i].toStdString());
        // The previous block's PDF is removed so it cannot satisfy this block's checks.
        QFile::remove(home.filePath(QStringLiteral("checks.pdf")));
        QProcess shell;
        shell.setProcessEnvironment(env);
        shell.setWorkingDirectory(home.path());
        // With -e the shell stops at the first failing command, so a nonzero exit points at that
        // line.
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-e"), QStringLiteral("-c"), blocks[i]});
        ASSERT_TRUE(shell.waitForFinished(240000));
        EXPECT_EQ(shell.exitCode(), 0) << shell.readAllStandardError().toStdString();
        const QString text = pdfText(home.filePath(QStringLiteral("checks.pdf")));
        EXPECT_TRUE(text.contains(QLatin1String(expected[i]))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Not Paid")));
    }
}

} // namespace
