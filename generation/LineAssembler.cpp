/*
 * Decodes each piece, appends it to the pending text and cuts off the lines that are complete. The
 * unfinished rest waits in m_pending for the next feed() or for finish().
 */
#include "generation/LineAssembler.h"

TLineAssembler::TLineAssembler() : m_decoder(QStringDecoder::Utf8) {}

QStringList TLineAssembler::feed(const QByteArray &bytes)
{
    QString text = m_decoder.decode(bytes);
    // A zero character cannot be shown; dropping it keeps the rest of the output.
    text.remove(QChar(u'\0'));
    // Leaving before the flag is updated keeps a CR remembered across a piece that yields no text.
    if (text.isEmpty())
        return {};
    // "ab\r" hands out "ab" at once; the "\n" opening the next piece would otherwise add an empty
    // line.
    if (m_lastPieceEndedWithCr && text.startsWith(QLatin1Char('\n')))
        text.remove(0, 1);
    m_lastPieceEndedWithCr = text.endsWith(QLatin1Char('\r'));
    m_pending += text;
    return splitPending();
}

QStringList TLineAssembler::finish()
{
    QStringList lines = splitPending();
    if (!m_pending.isEmpty())
        lines << m_pending;
    m_pending.clear();
    m_lastPieceEndedWithCr = false;
    return lines;
}

QStringList TLineAssembler::splitPending()
{
    QStringList lines;
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const QChar character = m_pending.at(i);
        if (character != QLatin1Char('\r') && character != QLatin1Char('\n'))
            continue;
        lines << m_pending.mid(start, i - start);
        if (character == QLatin1Char('\r') && i + 1 < m_pending.size() &&
            m_pending.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    m_pending.remove(0, start);
    return lines;
}
