/*
 * Reads the root element's name and three attributes from the start of a report-project file,
 * without parsing the rest.
 */
#include "model/ReportProjectHeader.h"

#include <QFile>
#include <QXmlStreamReader>

namespace Model {

int ReportProjectHeader::programRelease() const
{
    const QString text = programVersion.trimmed();
    qsizetype digits = 0;
    // isDigit also accepts digits of other scripts, so the limit of 128 keeps to ASCII. " 12.0.1"
    // is trimmed, stops at the dot and gives 12.
    while (digits < text.size() && text[digits].isDigit() && text[digits].unicode() < 128)
        ++digits;
    return digits == 0 ? 0 : text.left(digits).toInt();
}

QString ReportProjectHeader::sourceId() const
{
    // A ProjID of blanks counts as missing, but any other is returned untrimmed.
    return projId.trimmed().isEmpty() ? relatedProgramShortName : projId;
}

ReportProjectHeader reportProjectHeaderOf(const QByteArray &text)
{
    ReportProjectHeader header;
    QXmlStreamReader xml(text);
    // Empty input or text without a root element leaves readable false and the strings empty.
    if (!xml.readNextStartElement())
        return header;
    header.readable = true;
    header.root = xml.name().toString();
    const QXmlStreamAttributes attributes = xml.attributes();
    header.formatVersion = attributes.value(QLatin1String("FormatVersion")).toString();
    header.programVersion = attributes.value(QLatin1String("ProgramVersion")).toString();
    header.projId = attributes.value(QLatin1String("ProjID")).toString();
    return header;
}

ReportProjectHeader readReportProjectHeader(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The root element comes first; its start tag is all that is read.
    return reportProjectHeaderOf(file.read(64 * 1024));
}

} // namespace Model
