// SPDX-License-Identifier: GPL-3.0-or-later
#include "progress_line.h"

#include <unistd.h>

#include <QByteArray>

namespace cli {

namespace {

// This flag is shared by the whole process. It only affects lines constructed after silence,
// because enabled_ is fixed in the constructor.
bool silenced = false;

// Milliseconds between two drawings of the line.
constexpr qint64 kRedrawMs = 200;

void writeAll(int fd, const QByteArray& bytes)
{
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        // write may send fewer bytes than asked, so the loop carries on from where the last call
        // stopped.
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n <= 0)
            return;  // a terminal that went away: the progress is only a courtesy
        data += n;
        left -= n;
    }
}

} // namespace

ProgressLine::ProgressLine(const QString& what, int fd)
    : what_(what)
    , fd_(fd)
    , enabled_(!silenced && ::isatty(fd) == 1)
{
    clock_.start();
}

ProgressLine::~ProgressLine()
{
    finish();
}

void ProgressLine::silence()
{
    silenced = true;
}

void ProgressLine::takeQuietOption(QStringList& args)
{
    if (args.removeAll(QStringLiteral("--quiet")) > 0)
        silence();
}

void ProgressLine::update(qint64 done, qint64 total)
{
    if (!enabled_)
        return;
    const qint64 now = clock_.elapsed();
    const bool complete = total > 0 && done >= total;
    // The first drawing and the complete state always draw; otherwise redraws are at least 200 ms
    // apart. With updates every 50 ms, about every fourth one is drawn.
    if (drawn_ && !complete && now - lastDraw_ < kRedrawMs)
        return;
    lastDraw_ = now;
    draw(done, total);
}

void ProgressLine::draw(qint64 done, qint64 total)
{
    const double seconds = double(clock_.elapsed()) / 1000.0;
    // A total of 0 or less leaves out the "/total" part.
    QString text = total > 0 ? QStringLiteral("%1: %2/%3").arg(what_).arg(done).arg(total)
                             : QStringLiteral("%1: %2").arg(what_).arg(done);
    // The rate is done divided by the elapsed seconds, truncated. For example, 300 done after 1.5
    // s shows "(200/s)"; at 0 ms elapsed it shows "(-/s)".
    if (seconds > 0.0)
        text += QStringLiteral(" (%1/s)").arg(qint64(double(done) / seconds));
    else
        text += QStringLiteral(" (-/s)");
    const int width = int(text.size());
    // Spaces wipe what a longer line before left behind.
    if (width < lastWidth_)
        text += QString(lastWidth_ - width, QLatin1Char(' '));
    lastWidth_ = width;
    // A leading carriage return moves back to the start of the line, so each drawing overwrites
    // the last.
    writeAll(fd_, QByteArray("\r") + text.toUtf8());
    drawn_ = true;
}

void ProgressLine::finish()
{
    // A newline is written only when something was drawn. Resetting drawn_ keeps the destructor
    // from adding a second newline after an explicit finish.
    if (enabled_ && drawn_)
        writeAll(fd_, QByteArray("\n"));
    drawn_ = false;
}

} // namespace cli
