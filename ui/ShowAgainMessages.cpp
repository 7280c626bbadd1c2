/*
 * Keeps one flag per message id, all on at the start, and shows a message only while its flag is
 * on. Both show functions set up the one shared box for the call, run it, and store its ShowAgain
 * value back as the flag, which decides whether the next call with that id shows anything. The
 * message table stands apart: the lookups at the end search it by id, while the show functions
 * take their text from the caller.
 */
#include "ui/ShowAgainMessages.h"

#include "ui/qvMessageBoxDlg.h"

#include <QCoreApplication>

#include <array>

namespace ShowAgain {

namespace {

// Indexed by the id itself, hence LastId + 1 entries; hasFlag() must pass before an id is used as
// an index.
std::array<bool, LastId + 1> &flags()
{
    static std::array<bool, LastId + 1> values = [] {
        std::array<bool, LastId + 1> on{};
        // The braces above set every entry to false, which would suppress all the messages from
        // the start.
        on.fill(true);
        return on;
    }();
    return values;
}

bool hasFlag(int id)
{
    return id >= FirstId && id <= LastId;
}

const TMsgDlgButtons Ok = mbOK;
const TMsgDlgButtons YesNo = TMsgDlgButtons(mbYes) | mbNo;

} // namespace

TqvMessageBoxDlg &sharedBox()
{
    // Built on the first call, so the application object must exist by then. The same box serves
    // every later call, and a property changed on it stays changed until someone sets it back.
    static TqvMessageBoxDlg *box = [] {
        auto *shared = new TqvMessageBoxDlg(qApp);
        shared->MessageAlignment.Spacing = 5;
        shared->ShowAgainBox = true;
        return shared;
    }();
    return *box;
}

bool isOn(int id)
{
    // An id without a flag counts as on, so its message cannot be suppressed. The order of the two
    // tests also keeps such an id from indexing outside the array.
    return !hasFlag(id) || flags()[id];
}

void setFlag(int id, bool showAgain)
{
    // Other ids are ignored, which lets the show functions call this without checking the id
    // first.
    if (hasFlag(id))
        flags()[id] = showAgain;
}

void resetFlags()
{
    flags().fill(true);
}

// An empty result means the message is turned off and nobody was asked. It is distinct from every
// modal result, so the caller has to decide for itself how to go on, for instance with a Yes/No
// question.
std::optional<int> showAgainDialog(int id, TMsgDlgType type, const QString &message,
                                   TMsgDlgButtons buttons)
{
    if (!isOn(id))
        return std::nullopt;
    TqvMessageBoxDlg &box = sharedBox();
    // The box may still hold false from an earlier message; without this reset that value could be
    // stored under the present id and turn off a message the user never declined.
    box.ShowAgain = true;
    const bool hadBox = box.ShowAgainBox;
    // The check box is offered only for an id whose choice can be kept. The former setting is put
    // back after the run, because other users of sharedBox() see the same property.
    box.ShowAgainBox = hasFlag(id);
    const int result = box.MessageDlg(message, type, buttons, 0);
    box.ShowAgainBox = hadBox;
    // Stored whatever button gave the result. Once it is false, the next call with this id returns
    // at the isOn() test, until setFlag() or resetFlags() turns it on again.
    setFlag(id, box.ShowAgain);
    return result;
}

void showAgainMessage(int id, TMsgDlgType type, const QString &message)
{
    if (!isOn(id))
        return;
    TqvMessageBoxDlg &box = sharedBox();
    box.ShowAgain = true;
    // ShowMessage() is given only the text, so the type travels through this property. Unlike
    // ShowAgainBox it is not put back afterwards.
    box.DlgType = type;
    const bool hadBox = box.ShowAgainBox;
    box.ShowAgainBox = hasFlag(id);
    box.ShowMessage(message);
    box.ShowAgainBox = hadBox;
    setFlag(id, box.ShowAgain);
}

// An id is not a unique key: 40 has two rows with different wordings, so the order of rows decides
// which one messageRow() finds. A null text marks a row that only carries a hint label, and a row
// may have both, as 7 does. The %s marks are left in the texts as they are; the lookups below do
// not fill them in.
const QList<TShowAgainText> &messageTable()
{
    static const QList<TShowAgainText> table = {
        {2, mtWarning, Ok, "Please make sure the primary key is unique.", nullptr},
        {3, mtError, Ok, "This field should not be used as primary key.", nullptr},
        {4, mtError, Ok, "This field is not updatable.", nullptr},
        {6, mtInformation, Ok,
         "Databases usually do not allow updates to a view, you need to perform updates on the "
         "individual tables.\r\nAlthough selecting this checkbox will force generation of the "
         "Add/Copy/Delete/Edit/Multi-Update pages,\r\nthese pages will not work if the view is not "
         "updatable or cannot be updated like a regular table.",
         nullptr},
        {7, mtWarning, Ok,
         "If no primary key is defined, only add/list/search page will be generated.",
         "Default year"},
        {8, mtInformation, Ok, nullptr, "Default quarter"},
        {9, mtWarning, Ok,
         "Data types not matching. Data type of current field is %s but that of the selected "
         "\"link field\"\r\nis %s. Lookup may not work properly.",
         "Default month"},
        {10, mtInformation, Ok, nullptr, "Default value"},
        {11, mtInformation, Ok, nullptr, "Custom value"},
        {12, mtWarning, Ok,
         "The selected parent field '%s' has not been properly setup. Please make sure that the "
         "parent field uses\r\nlookup table. If it uses 'TEXT' Edit Tag, also make sure that "
         "'Force "
         "selection' is enabled.",
         "Default day"},
        {13, mtWarning, Ok,
         "Make sure you have entered the \"Upload folder\" setting in the PHP -> General Options "
         "tab "
         "(global)\r\nor the \"Upload folder\" setting in the Edit Tag panel (field-specific). "
         "This "
         "path should be a subfolder\r\nrelative to project folder, e.g. \"uploads/\". The Web "
         "server "
         "user must have read/write permission\r\nto the folder.",
         "Default values"},
        {18, mtInformation, Ok, "The setting is not applicable to reports.", nullptr},
        {19, mtInformation, Ok, nullptr, "Filter"},
        {23, mtWarning, Ok,
         "Make sure you have enter both sender and recipient email addresses in the PHP -> Email "
         "Settings tab.",
         nullptr},
        {24, mtWarning, Ok,
         "By default the Audit Trail feature writes audit record to a file, make sure you have "
         "entered the \"Audit trail folder\"\r\nsetting in the PHP -> General Options tab. This "
         "path "
         "should be a subfolder relative to project folder,\r\ne.g. \"logs/\". The Web server user "
         "must have read/write permission to the folder.",
         nullptr},
        {25, mtInformation, Ok,
         "If you use filter for the lookup table, make sure the new option added by user will not "
         "be excluded by the filter.",
         nullptr},
        {26, mtWarning, YesNo,
         "No tables are selected to generate. The default page will have no table to display.\r\n"
         "Do you want to continue?",
         nullptr},
        {27, mtWarning, Ok,
         "Data types of User ID field and Parent User ID field not matching. Please make sure they "
         "are both string or both numeric.",
         nullptr},
        {28, mtWarning, Ok,
         "Note that this feature supports GIF, JPEG and PNG images only and requires PHP with GD "
         "library of image functions.",
         nullptr},
        {29, mtInformation, Ok,
         "Please select at least one field for Multi-Update in Field Setup page or \r\nthis page "
         "will not be generated.",
         nullptr},
        {32, mtWarning, Ok,
         "This feature requires CAPTCHA extension, click Tools -> Extensions from the main menu to "
         "enable.\r\nAlso see 'Third-party Tools' in the help file.",
         nullptr},
        {33, mtInformation, Ok,
         "Note that data stored in your database must be in unicode or utf-8 for multi-language to "
         "work properly.\r\nProject charset must be 'utf-8'.\r\n\r\nTo select languages, click "
         "Tools->Languages.",
         nullptr},
        {34, mtInformation, Ok, nullptr, "Upload folder"},
        {35, mtInformation, Ok, nullptr, "Custom attributes"},
        {36, mtInformation, Ok, nullptr, "Custom attributes"},
        {37, mtWarning, Ok, "Allow Search/Sort does not support lookup table filter.", nullptr},
        {38, mtInformation, Ok, nullptr, "Arguments (server-side)"},
        {39, mtInformation, Ok, nullptr, "Arguments (client-side)"},
        {40, mtWarning, Ok,
         "This table has no primary key, 'Selected records' export type is not applicable. Export "
         "type will be changed to 'Current page'.",
         nullptr},
        {40, mtWarning, Ok,
         "Note that 'Selected records' export type is not applicable to tables without primary "
         "key. "
         "Export type for those tables\r\nwill be changed to 'Current page' automatically.",
         nullptr},
        {41, mtWarning, Ok,
         "Note that this feature requires PDF Export extension, click Tools->Extensions from the "
         "main menu to enable.",
         nullptr},
        {42, mtConfirmation, YesNo,
         "The database supports views. It is recommended that you always use database views "
         "whenever possible.\r\nDo you want to create a database view instead of Custom View?",
         nullptr},
        {43, mtInformation, Ok, nullptr, "Default value"},
        {44, mtInformation, Ok, nullptr, "Search default value"},
        {45, mtInformation, Ok, nullptr, "Search default value 2"},
        {46, mtError, Ok,
         "The connection script at the specified URL is not compatible with this version of "
         "Varnisto.\r\nPlease use the varnisto.php script shipped with this version.",
         nullptr},
        {47, mtWarning, Ok,
         "This field is not updatable. Edit Tag will be used in search forms only.", nullptr},
        {48, mtInformation, Ok,
         "Upload folder is unspecified. If you use file upload, please specify an upload folder "
         "and setup write permission.",
         nullptr},
        {49, mtInformation, Ok, "The setting is not applicable to Custom Files.", nullptr},
        {50, mtWarning, YesNo,
         "'%s' is user table which should be accessible to administrators only. Are you really "
         "sure you want to grant permissions to '%s' user level?",
         nullptr},
        {51, mtWarning, YesNo,
         "You have enabled User ID Security but the user table (%s) does not have User ID field "
         "selected\r\nand therefore it is not protected by User ID Security. Do you want to "
         "continue?",
         nullptr},
    };
    return table;
}

// Gives all the wordings of an id in table order: two for 40, one for 2, and an empty list for 8,
// whose text is null, or for an id not in the table.
QStringList messageTexts(int id)
{
    QStringList texts;
    for (const TShowAgainText &row : messageTable())
        if (row.id == id && row.text)
            texts << QString::fromUtf8(row.text);
    return texts;
}

// Stops at the first row with a text, so for 40 it gives the wording about "This table"; the
// second one is reached through messageTexts(). Rows with only a hint label count as not found.
std::optional<TShowAgainText> messageRow(int id)
{
    for (const TShowAgainText &row : messageTable())
        if (row.id == id && row.text)
            return row;
    return std::nullopt;
}

// Looks at the label alone, whether or not the row has a text: 7 gives "Default year" and 8
// "Default quarter", while 2 has no label and gives an empty string. Labels may repeat, as 35 and
// 36 share one, so a label does not lead back to a single id.
QString hintLabel(int id)
{
    for (const TShowAgainText &row : messageTable())
        if (row.id == id && row.hintLabel)
            return QString::fromUtf8(row.hintLabel);
    return {};
}

} // namespace ShowAgain
