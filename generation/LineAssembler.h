#pragma once

#include <QByteArray>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

// Turns a process's output, arriving in pieces of any size, into text lines: UTF-8 decoded
// across pieces, lines ended by CR, LF or CR LF (a CR LF split between two pieces still ends
// one line), and a last line without a break handed out by finish().
class TLineAssembler
{
public:
    TLineAssembler();

    // The lines completed by this piece, in order.
    QStringList feed(const QByteArray &bytes);
    // What is left after the last piece, as one line; empty when nothing is left.
    QStringList finish();

private:
    QStringList splitPending();

    QStringDecoder m_decoder;
    QString m_pending;
    bool m_lastPieceEndedWithCr = false;
};
