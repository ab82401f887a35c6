// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Text for the metafile format, whose text records carry bytes of one Windows code page: the code
// page is named by the character set of the font the text is drawn with.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace report::WmfCharsets {

// A stretch of a text in one code page.
struct Run {
    QByteArray bytes;
    uint8_t charset = 0;   // the font's character set: 0 Western, 238 Central European, 204 Cyrillic, ...
    qsizetype start = 0;   // where the stretch starts in the text, in UTF-16 units
    qsizetype length = 0;  // and its length in UTF-16 units
};

struct Encoded {
    std::vector<Run> runs;
    int replaced = 0;  // characters that no code page holds, written as '?'
};

// The text in as few runs as the single-byte Windows code pages (1250 to 1258 and 874) allow:
// each run in the code page that holds the most of the text from its start on, the Western page
// where several do. Empty text gives no run.
Encoded encode(const QString& text);

// The Windows code page of a character set (1252 for 0, 1250 for 238, ...); 0 for an unknown one.
int codePage(uint8_t charset);

// The character a code page's byte stands for (0 where it stands for none).
char16_t decode(uint8_t charset, uint8_t byte);

} // namespace report::WmfCharsets
