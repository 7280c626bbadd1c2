#pragma once

#include "model/KTV.h"
#include "model/KTVTables.h"
#include "model/KTVLanguage.h"
#include "settings/LanguageFiles.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

// The multi-language property editor's logic without widgets: the 20 property kinds, the rows a
// kind gives for a project (with each cell's phrase address and shown text), and storing,
// resetting and marking a kind's phrases.
namespace Settings {

enum class TCaptionScope { Site, Menu, Table, Chart, Field };

struct TPropertyKind
{
    int number = 0;
    QString tag;
    QString caption;
    QString firstColumn;
};

// Kind 1 to 20; nullptr outside.
const TPropertyKind *propertyKind(int number);
// The kinds in the order the editor lists them.
QList<int> propertyKindOrder();
TCaptionScope kindScope(int number);
// "Multi-Language Property Editor (" + caption + ")".
QString captionEditorTitle(int number);

// The address of one cell.
struct TCellProp
{
    QString TableName;
    QString FieldName;
    QString PropId;
    QString LangId;
    bool operator==(const TCellProp &) const = default;
};

// The icon a row is drawn with.
enum class TRowIcon {
    None,
    Table,
    View,
    CustomView,
    LinkTable,
    Report,
    Crosstab,
    Dashboard,
    CustomReport,
    Field,
    Chart,
    Page,
    Site,
    Menu,
    MenuLink
};

struct TCaptionRow
{
    QString caption;
    TRowIcon icon = TRowIcon::None;
    // One per language column, when the row has cells; empty otherwise.
    QList<TCellProp> cells;
    QStringList values;
    std::vector<TCaptionRow> children;
};

// The languages the editor shows: every selected file of a multi-language project, otherwise
// only the project's default language; each with Id and Desc read from its file.
QList<TLangProp> editorLanguages(const QList<TLangProp> &files, const QString &folder,
                                 bool multiLanguage, const QString &defaultLanguage);

// The rows of a kind. beforeEach runs before each object and each menu item (the dialog lets
// pending events run there). A kind outside 1 to 20 gives no rows.
std::vector<TCaptionRow> buildCaptionRows(KTV &root, int kind, const QList<TLangProp> &languages,
                                          const std::function<void()> &beforeEach = {});

// Writes every cell of every row, at any depth, with the put operation of the kind's scope.
void storeCaptionRows(KTVLanguage &language, int kind, const std::vector<TCaptionRow> &rows);

// Removes the kind's phrases in all languages; the numbered kinds (6 and 15) go on from 1 as
// long as the next numbered tag has phrases.
void resetKindPhrases(KTVLanguage &language, int kind);
// Some language has a phrase of the kind (the kinds list draws it in bold).
bool kindHasPhrases(const KTVLanguage &language, int kind);

// The object's pages: the highest page number of its fields that counts (one below 0 or above
// the number of fields counts as 0); multi-page when its fields use more than one page number.
int GetPageCount(const KTVTable &table);
bool IsMultiPage(const KTVTable &table);

// The user-value rows of a field's text: (tag number, caption, label), the numbers counted
// among the non-empty entries, also those that give no row.
struct TUserValueCaption
{
    int number = 0;
    QString caption;
    QString label;
};
QList<TUserValueCaption> userValueCaptions(const QString &userValues);

} // namespace Settings
