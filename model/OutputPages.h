#pragma once

#include "model/OtherFiles.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace Model {

class Project;
class Table;

// The page manifest of a template package (pages.json): which object pages and other files a
// generated application has. The generator reads the same file.
struct PageManifest
{
    struct ObjectPage
    {
        QString id;
        QString kind;
        QString fieldFlag; // "onList", "onView", "onAdd", "onEdit"
        QStringList options;
        QStringList kinds; // the object kinds that get the page ("TABLE", "VIEW", ...), upper case
        bool needsKey = false;
        bool hasNoHeaderFooter = false;
        QString remark;
    };
    struct File
    {
        QString id;
        QString fileName;
        QString builder;
        bool hasNoHeaderFooter = false;
        QString remark;
    };
    std::vector<ObjectPage> objectPages;
    std::vector<File> otherFiles;
};

namespace OutputPages {

// Reads "pages.json" out of the template package; nullopt with *error set when it cannot.
std::optional<PageManifest> readManifest(const QString &templateFile, QString *error);
std::optional<PageManifest> parseManifest(const QByteArray &json, QString *error);

// Rebuilds every object's output pages and the project's other files from the manifest, the
// project's naming options and the selections ("id=code", code 1 output + 2 no header/footer;
// an id not selected is output). Gives the number of pages and files.
int update(Project &project, const PageManifest &manifest);

// The objects the generator writes pages for, in the order it takes their names: generate flag
// on, a table, view, custom view, linked table or summary report.
bool isGenerated(const Table &table);

} // namespace OutputPages

} // namespace Model
