// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A delimited-text document: lines of text fields, loaded from and written as text.
//
// Every line is kept as one UTF-8 text in a normalised encoding (fields joined by the
// separator, a field enclosed only when its content holds the separator, a line end, or
// starts with the enclosing character) together with its field count. Loaded lines stay
// inside the load buffer, compacted in place; only lines changed afterwards own their text.
// The current line is also held split: while it is unchanged, as the places of its fields in
// its stored text (a field is decoded when it is read); once changed, as field texts, and its
// stored text is written again when another line becomes current.

#include "text/error.h"

#include <QByteArray>
#include <QChar>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class ECsvError : public text::Error {
public:
    explicit ECsvError(const QString& Message) : text::Error(Message) {}
};

enum TCsvEndOfLine { ceCr, ceLf, ceCrLf };

class TCsv {
public:
    TCsv(QChar FieldSeparator, bool Enclosing, QChar EnclosingChar);
    ~TCsv();

    TCsv(const TCsv&) = delete;
    TCsv& operator=(const TCsv&) = delete;

    int LineCount() const { return int(FLines.size()); }
    void SetLineCount(int Value);

    int GetFieldCount(int LineIndex) const;
    void SetFieldCount(int LineIndex, int Value);
    QString GetField(int LineIndex, int FieldIndex);
    void SetField(int LineIndex, int FieldIndex, const QString& Value);

    void DeleteLine(int LineIndex);
    void DeleteField(int LineIndex, int FieldIndex);
    void InsertLine(int LineIndex);
    void InsertField(int LineIndex, int FieldIndex);

    QChar FieldSeparator() const { return FFieldSeparator; }
    void SetFieldSeparator(QChar Value);
    // When true, fields holding a blank or a tab are enclosed on output.
    bool Enclosing() const { return FEnclosing; }
    void SetEnclosing(bool Value);
    QChar EnclosingChar() const { return FEnclosingChar; }
    void SetEnclosingChar(QChar Value);

    // Loads append the parsed lines; a load that fails adds nothing. Errors carry the
    // line and column of the fault, counted in UTF-16 code units (bytes for ANSI text).
    void LoadString(const QString& Text);
    void LoadWideString(const QString& Text);
    // 8-bit text in the Windows-1252 code page.
    void LoadAnsiString(const QByteArray& Text);
    // UTF-8, with or without a byte-order mark; malformed sequences become U+FFFD.
    void LoadUtf8(const QByteArray& Text);
    void LoadUtf8File(const QString& FileName);
    void LoadAnsiFile(const QString& FileName);

    QByteArray ToUtf8(TCsvEndOfLine EndOfLine);
    QString ToString(TCsvEndOfLine EndOfLine);
    // Written whole or not at all: an existing file stays as it was when writing fails.
    void ToUtf8File(const QString& FileName, TCsvEndOfLine EndOfLine);

private:
    struct TCsvLine {
        const char* Data;  // normalised UTF-8; inside a load buffer unless owned
        quint32 Size;      // length, with kOwnedFlag when Data was allocated for this line
        qint32 FieldCount;
    };
    static constexpr quint32 kOwnedFlag = 0x80000000u;

    // One field of the current line, inside its stored text.
    struct TCsvFieldSpan {
        const char* Begin;
        qint32 Size;
        bool Enclosed;  // still in its enclosing characters, doubled ones not yet made single
    };

    struct TCsvBuffer;  // the bytes of one load, which its lines point into

    void LoadUtf8Buffer(std::unique_ptr<TCsvBuffer> Buffer);
    void LoadBuffer(std::unique_ptr<TCsvBuffer> Buffer, qsizetype Start);
    void CheckLineIndex(int LineIndex) const;
    void MakeCurrent(int LineIndex);
    void EditCurrent(int LineIndex);
    void StoreCurrent();
    void SplitSpans(const TCsvLine& Line, std::vector<TCsvFieldSpan>& Spans) const;
    QString SpanText(const TCsvFieldSpan& Span) const;
    QStringList SplitLine(const TCsvLine& Line) const;
    QByteArray EncodeFields(const QStringList& Fields, int Count) const;
    void ReEncodeAll(QChar NewSeparator, QChar NewEnclosingChar);

    static qsizetype Length(const TCsvLine& Line) { return qsizetype(Line.Size & ~kOwnedFlag); }
    static void Release(TCsvLine& Line);
    static void Assign(TCsvLine& Line, const QByteArray& Text);

    std::vector<TCsvLine> FLines;
    std::vector<std::unique_ptr<TCsvBuffer>> FBuffers;  // load buffers that loaded lines point into
    int FCurrentLine = -1;
    std::vector<TCsvFieldSpan> FCurrentSpans;  // the current line's fields while FCurrentDirty is false
    QStringList FCurrentFields;                // and once it is true
    bool FCurrentDirty = false;  // the current line's fields differ from its stored text
    bool FEnclosing;
    QChar FEnclosingChar;
    QChar FFieldSeparator;
};
