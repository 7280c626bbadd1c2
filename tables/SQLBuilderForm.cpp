/*
 * Runs the dialog in which a filter is typed, or built by dragging field names from a tree into
 * the text. The event filter takes over drags on the editor's viewport and hands a drop to
 * dropSelectedField, which has Tables::filterToken quote the name and then inserts it. SetFields
 * reads the table name for its root, so SetTableName must come first. Lines end in LF inside the
 * editor and in CR LF in the result.
 */
#include "tables/SQLBuilderForm.h"

#include "ui_SQLBuilderForm.h"

#include "platform/SettingsStore.h"
#include "platform/WindowPlacement.h"
#include "tables/TableEditors.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTreeWidget>

namespace {

const QString kPlacement = QStringLiteral("FilterEditorForm");
constexpr QSize kLeastSize(524, 405);

} // namespace

TSQLBuilderForm::TSQLBuilderForm(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::SQLBuilderForm>())
{
    ui->setupUi(this);
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(13);
    ui->mmWhere->setFont(font);
    ui->lbNote->setText(Tables::filterNote().replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    ui->splitter->setSizes({148, 360});
    // Drag events of a scroll-area editor arrive at its viewport, so the filter must sit there and
    // not on mmWhere itself.
    ui->mmWhere->viewport()->installEventFilter(this);
    ui->mmWhere->setAcceptDrops(true);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TSQLBuilderForm::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &TSQLBuilderForm::reject);
}

TSQLBuilderForm::~TSQLBuilderForm() = default;

QTreeWidget *TSQLBuilderForm::fieldTree() const
{
    return ui->tlWhereFlds;
}

QPlainTextEdit *TSQLBuilderForm::editor() const
{
    return ui->mmWhere;
}

void TSQLBuilderForm::SetFields(const QIcon &rootIcon, const QStringList &fields,
                                const QIcon &fieldIcon)
{
    ui->tlWhereFlds->clear();
    auto *root = new QTreeWidgetItem(ui->tlWhereFlds, {m_tableName});
    root->setIcon(0, rootIcon);
    // The root names the object, not a field, so it must not start a drag; dropSelectedField
    // refuses it as well.
    root->setFlags(root->flags() & ~Qt::ItemIsDragEnabled);
    for (const QString &field : fields) {
        auto *child = new QTreeWidgetItem(root, {field});
        child->setIcon(0, fieldIcon);
    }
    ui->tlWhereFlds->expandAll();
}

void TSQLBuilderForm::SetText(const QString &text)
{
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    ui->mmWhere->setPlainText(lines);
}

QString TSQLBuilderForm::Result() const
{
    return Tables::filterResult(ui->mmWhere->toPlainText());
}

void TSQLBuilderForm::showEvent(QShowEvent *event)
{
    // Placement is restored on the first show only, so hiding and showing the dialog again leaves
    // it where the user moved it.
    if (!m_placed) {
        m_placed = true;
        TWindowPlacement(TSettingsStore::program(), kPlacement, kLeastSize).restore(*this);
    }
    QDialog::showEvent(event);
    ui->mmWhere->setFocus();
}

// QDialog's accept() and reject() both end here, so the placement is saved after OK and Cancel
// alike.
void TSQLBuilderForm::done(int result)
{
    TWindowPlacement(TSettingsStore::program(), kPlacement, kLeastSize).save(*this);
    QDialog::done(result);
}

void TSQLBuilderForm::dropSelectedField(int position)
{
    QTreeWidgetItem *item = ui->tlWhereFlds->currentItem();
    if (!item || !item->parent())
        return; // nothing, or the object itself
    const QString token = Tables::filterToken(item->text(0), m_quotes, position == 0);
    QTextCursor cursor(ui->mmWhere->document());
    // characterCount() includes the final paragraph separator, so the last valid position is one
    // less: an empty document counts 1 and allows only 0.
    cursor.setPosition(std::clamp(position, 0, ui->mmWhere->document()->characterCount() - 1));
    const int start = cursor.position();
    cursor.beginEditBlock();
    cursor.insertText(token);
    cursor.endEditBlock();
    cursor.setPosition(start + int(token.size()));
    ui->mmWhere->setTextCursor(cursor);
}

bool TSQLBuilderForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != ui->mmWhere->viewport())
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // QDragEnterEvent derives from QDragMoveEvent, so one cast serves both events. Returning
        // true keeps the editor's own drag handling from running.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (drag->source() != ui->tlWhereFlds) {
            drag->ignore();
            return true;
        }
        drag->acceptProposedAction();
        // The caret follows the pointer.
        ui->mmWhere->setFocus();
        ui->mmWhere->setTextCursor(ui->mmWhere->cursorForPosition(drag->position().toPoint()));
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (drop->source() != ui->tlWhereFlds)
            return true; // text from the editor itself inserts nothing
        drop->acceptProposedAction();
        dropSelectedField(ui->mmWhere->cursorForPosition(drop->position().toPoint()).position());
        return true;
    }
    default:
        return QDialog::eventFilter(watched, event);
    }
}
