#pragma once

#include <QString>

namespace Model {

// The root element of a report-project file, read by attribute name with the XML reader.
struct ReportProjectHeader
{
    bool readable = false; // the file could be opened and has a root element
    QString root;
    QString formatVersion;
    QString programVersion;
    QString projId;

    // The leading integer of ProgramVersion ("12.0.1" 12, "12.0.0beta" 12, "13" 13); 0 when
    // the text does not start with a digit.
    int programRelease() const;
    // The id that marks the items imported from the file: ProjID, else "Rubricand".
    QString sourceId() const;
};

ReportProjectHeader readReportProjectHeader(const QString &path);
ReportProjectHeader reportProjectHeaderOf(const QByteArray &text);

// The root element that report-project files have.
inline const QString reportProjectRoot = QStringLiteral("VarnistoReportProject");
// The related report program, by name and by short name.
inline const QString relatedProgram = QStringLiteral("Rubricand");
inline const QString relatedProgramShortName = QStringLiteral("Rubricand");

} // namespace Model
