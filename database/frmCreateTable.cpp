/*
 * Lets the user rename the tables and fields of chosen statements in an editable tree and then
 * builds SQL from the result. Callers first add statement ids, then run Execute, which loads the
 * statement file, fills the tree and shows the dialog. The loaded statements stay unchanged;
 * statements() lays the tree's current names over a copy, and the name check, GetSQL and GetName
 * work from that copy. The tree must therefore keep the order of the loaded list.
 */
#include "database/frmCreateTable.h"

#include "ui/Icons.h"
#include "ui/qvMessageBoxDlg.h"
#include "database/DatabaseError.h"
#include "platform/DrawingHold.h"

#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The last two columns are hidden: columnID carries the id from the file and columnData, on table
// rows, the statement's SQL.
enum Column { columnTableField = 0, columnName = 1, columnID = 2, columnData = 3 };

// The names grid: Tab and Enter in its editor post the move to the next row to the dialog.
class TNamesTree : public QTreeWidget
{
public:
    TNamesTree(QWidget *parent, std::function<void()> onNameEdited)
        : QTreeWidget(parent), m_onNameEdited(std::move(onNameEdited))
    {}

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override
    {
        // Qt's item delegate sends EditNextItem for Tab and SubmitModelCache for Enter. Both are
        // replaced by NoHint so that the base class does not move the editor by itself as well;
        // other hints, such as the one for Shift+Tab, pass through unchanged.
        const bool next = hint == QAbstractItemDelegate::EditNextItem ||
                          hint == QAbstractItemDelegate::SubmitModelCache;
        QTreeWidget::closeEditor(editor, next ? QAbstractItemDelegate::NoHint : hint);
        if (next)
            m_onNameEdited();
    }

private:
    std::function<void()> m_onNameEdited;
};

void showError(const QString &text)
{
    TqvMessageBoxDlg box;
    box.MessageDlg(text, mtError, mbOK, 0);
}

} // namespace

TfrmCreateTable::TfrmCreateTable(QWidget *owner, TTarget target)
    : QDialog(owner), m_target(std::move(target))
{
    setObjectName(QStringLiteral("frmCreateTable"));
    setWindowTitle(tr("Create Table"));
    auto *layout = new QVBoxLayout(this);
    lbInfo = new QLabel(tr("Change the table/field names below if necessary, then click OK to "
                           "create the table(s). "),
                        this);
    lbInfo->setObjectName(QStringLiteral("lbInfo"));
    lbInfo->setWordWrap(true);
    layout->addWidget(lbInfo);
    tlNames = new TNamesTree(this, [this] { postNameEdited(); });
    tlNames->setObjectName(QStringLiteral("tlNames"));
    tlNames->setColumnCount(4);
    tlNames->setHeaderLabels({tr("Table/Field"), tr("Table/Field name"), QString(), QString()});
    tlNames->setColumnHidden(columnID, true);
    tlNames->setColumnHidden(columnData, true);
    tlNames->setRootIsDecorated(false);
    tlNames->setExpandsOnDoubleClick(false);
    tlNames->header()->setSectionsMovable(false);
    tlNames->header()->setStretchLastSection(true);
    tlNames->setEditTriggers(QAbstractItemView::AllEditTriggers);
    // Grid lines both ways; an item rule of a style sheet also takes over the selection.
    tlNames->setStyleSheet(
        QStringLiteral("QTreeView::item { border: 1px solid #d0d0d0; }"
                       "QTreeView::item:selected { background: palette(highlight); "
                       "color: palette(highlighted-text); }"));
    layout->addWidget(tlNames, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmCreateTable::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmCreateTable::reject);
    layout->addWidget(buttons);
    connect(tlNames, &QTreeWidget::currentItemChanged, this,
            [this](QTreeWidgetItem *current) { tlNamesNodeChanged(current); });
    resize(520, 380);
    setFixedSize(size());
}

int TfrmCreateTable::AddStatement(const QString &Id)
{
    // With two ids already added, the next one gets position 2, which is the Index to pass to
    // GetSQL and GetName later.
    Statements.append(Id);
    return int(Statements.size()) - 1;
}

bool TfrmCreateTable::loadStatements()
{
    XmlFile = QDir(m_target.baseFolder).filePath(QStringLiteral("src/sql.xml"));
    try {
        const auto file = Database::TStatementFile::load(XmlFile);
        m_statements = file.statements(Statements);
        // A database type without a key in the file gets an empty type list instead of a lookup.
        const QString key = Database::statementDatabaseKey(m_target.type);
        m_dataTypes = key.isEmpty() ? QList<Database::TDataType>() : file.dataTypes(key);
    } catch (const TDatabaseError &failure) {
        showError(failure.message());
        return false;
    }
    // Lives until the function returns, so expanding the tree and sizing its column are covered as
    // well as adding the rows.
    const TUpdatesOff drawnOnce(tlNames);
    // Rows are added in the order of m_statements and its fields, because statements() pairs tree
    // rows with them by position alone.
    for (const auto &statement : std::as_const(m_statements)) {
        auto *table = new QTreeWidgetItem(tlNames);
        table->setText(columnTableField, statement.table.desc);
        table->setText(columnName, statement.table.name);
        table->setText(columnID, statement.table.id);
        table->setText(columnData, statement.sql);
        table->setIcon(columnTableField, Icons::image(20));
        table->setFlags(table->flags() | Qt::ItemIsEditable);
        for (const auto &field : statement.fields) {
            auto *row = new QTreeWidgetItem(table);
            row->setText(columnTableField, field.desc);
            row->setText(columnName, field.name);
            row->setText(columnID, field.id);
            row->setIcon(columnTableField, Icons::image(8));
            row->setFlags(row->flags() | Qt::ItemIsEditable);
        }
    }
    tlNames->expandAll();
    tlNames->resizeColumnToContents(columnTableField);
    m_loaded = true;
    return true;
}

bool TfrmCreateTable::Execute()
{
    // False can mean a failed load, already reported by loadStatements, or a dialog the user
    // cancelled.
    if (!loadStatements())
        return false;
    return exec() == QDialog::Accepted;
}

void TfrmCreateTable::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TfrmCreateTable::FormShow()
{
    tlNames->setFocus();
    // The editor opens once the dialog is on the screen.
    QTimer::singleShot(0, this, [this] {
        if (QTreeWidgetItem *first = tlNames->topLevelItem(0))
            focusRow(first);
    });
}

void TfrmCreateTable::focusRow(QTreeWidgetItem *row)
{
    // Making a row current opens its editor through the change signal, but Qt sends no such signal
    // for the row that is already current. That case, for instance a bad name in the focused row,
    // opens the editor directly below.
    if (tlNames->currentItem() != row) {
        tlNames->setCurrentItem(row, columnName); // opens the editor (tlNamesNodeChanged)
        return;
    }
    tlNames->setCurrentItem(row, columnName);
    if (isVisible())
        tlNames->editItem(row, columnName);
}

void TfrmCreateTable::tlNamesNodeChanged(QTreeWidgetItem *current)
{
    // While the tree is filled before the dialog is shown, a change of the current row must not
    // open an editor.
    if (current && isVisible())
        tlNames->editItem(current, columnName);
}

QList<QTreeWidgetItem *> TfrmCreateTable::rowsInOrder() const
{
    // Each table comes directly before its fields. Two tables with two fields and one field give
    // positions 0 to 4, with the second table at 3. FormCloseQuery uses the position from
    // firstUnusableName as an index into this list.
    QList<QTreeWidgetItem *> rows;
    for (int i = 0; i < tlNames->topLevelItemCount(); ++i) {
        QTreeWidgetItem *table = tlNames->topLevelItem(i);
        rows.append(table);
        for (int j = 0; j < table->childCount(); ++j)
            rows.append(table->child(j));
    }
    return rows;
}

void TfrmCreateTable::postNameEdited()
{
    // Posted instead of called, so the old editor finishes closing before the next one opens. Qt's
    // event queue takes ownership of the event and deletes it.
    QCoreApplication::postEvent(this, new QEvent(QEvent::Type(WMNameEditedType)));
}

bool TfrmCreateTable::event(QEvent *event)
{
    if (event->type() == QEvent::Type(WMNameEditedType)) {
        WMNameEdited();
        return true;
    }
    return QDialog::event(event);
}

void TfrmCreateTable::WMNameEdited()
{
    const QList<QTreeWidgetItem *> rows = rowsInOrder();
    // The position is -1 when no row is current; then, as on the last row, nothing moves.
    const qsizetype at = rows.indexOf(tlNames->currentItem());
    if (at < 0 || at + 1 >= rows.size())
        return; // the last row keeps the focus
    focusRow(rows.at(at + 1));
}

QList<Database::TCreateTableStatement> TfrmCreateTable::statements() const
{
    QList<Database::TCreateTableStatement> result = m_statements;
    // Both bounds are checked, so before the tree is filled, or if it had fewer rows, the names
    // from the file stay in place.
    for (int i = 0; i < result.size() && i < tlNames->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *table = tlNames->topLevelItem(i);
        result[i].table.name = table->text(columnName);
        for (int j = 0; j < result[i].fields.size() && j < table->childCount(); ++j)
            result[i].fields[j].name = table->child(j)->text(columnName);
    }
    return result;
}

bool TfrmCreateTable::FormCloseQuery()
{
    // The result is a position in display order, counting table and field rows together; a
    // negative one means that every name passed.
    const int bad = Database::firstUnusableName(statements());
    if (bad < 0)
        return true;
    TqvMessageBoxDlg box;
    box.MessageDlg(tr("Table/Field names should not contain spaces."), mtWarning, mbOK, 0);
    focusRow(rowsInOrder().at(bad));
    return false;
}

void TfrmCreateTable::accept()
{
    if (!FormCloseQuery())
        return;
    // Runs after the check and before the dialog closes, so GetSQL and GetName called afterwards
    // see the adjusted names. A rejected name leaves the user's spelling untouched.
    ChangeCase();
    QDialog::accept();
}

void TfrmCreateTable::ChangeCase()
{
    for (QTreeWidgetItem *row : rowsInOrder())
        row->setText(columnName, Database::adjustNameCase(row->text(columnName), m_target.type));
}

QString TfrmCreateTable::GetSQL(int Index, const QString &InputSQL) const
{
    // Built anew from the tree on each call, so the names are those shown now, not those in the
    // file.
    const auto rows = statements();
    if (Index < 0 || Index >= rows.size())
        return {};
    return Database::statementSql(rows.at(Index), InputSQL, m_target.type, m_target.quotes,
                                  m_target.schema, m_dataTypes);
}

QString TfrmCreateTable::GetName(int Index) const
{
    const auto rows = statements();
    return Index >= 0 && Index < rows.size() ? rows.at(Index).table.name : QString();
}

QString TfrmCreateTable::GetName(int Index, const QString &Id) const
{
    const auto rows = statements();
    if (Index < 0 || Index >= rows.size())
        return {};
    // Fields are matched by their exact id from the file, not by the name the user may have
    // changed. An unknown id gives an empty string.
    for (const auto &field : rows.at(Index).fields) {
        if (field.id == Id)
            return field.name;
    }
    return {};
}
