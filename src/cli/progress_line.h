// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The progress of long work on a terminal: one line on standard error that rewrites itself with
// the work done, the work in all and the rate. Nothing at all when standard error is not a
// terminal (a pipe, a log file) or when --quiet was given.

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

namespace cli {

class ProgressLine {
public:
    // `what` names the work ("checks", "rows"); `fd` is where the line goes.
    explicit ProgressLine(const QString& what, int fd = 2);
    ~ProgressLine();
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    // `done` of `total` (total 0 or less: not known). Redraws at most a few times a second, and
    // always when the work is complete.
    void update(qint64 done, qint64 total);
    // Ends the line, so that what follows starts on a line of its own.
    void finish();

    bool shown() const { return enabled_; }

    // --quiet: no progress for the rest of the run.
    static void silence();
    // Removes --quiet from `args`; silences the progress when it was there.
    static void takeQuietOption(QStringList& args);

private:
    void draw(qint64 done, qint64 total);

    QString what_;
    int fd_ = 2;
    bool enabled_ = false;
    bool drawn_ = false;
    QElapsedTimer clock_;
    qint64 lastDraw_ = -1;
    int lastWidth_ = 0;
};

} // namespace cli
