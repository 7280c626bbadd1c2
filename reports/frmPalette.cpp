/*
 * Edits a palette as a list of colour rows and converts it from and to text. SetColors parses text
 * into rows, the tool buttons add, remove or reorder colours, and Colors writes what the rows
 * hold. The property grid is the store: values are reached by generated row name, focus and
 * captions by position. After a row is added or removed the captions are renumbered, then the
 * focus is set and the tool buttons are updated. A row's button opens the colour picker through
 * pickRowColour.
 */
#include "reports/frmPalette.h"

#include "core/ColorText.h"
#include "ui/WebColorForm.h"
#include "ui/WebColordlg.h"
#include "platform/PropertyGrid.h"
#include "reports/PaletteText.h"
#include "settings/ThemeGridBuilder.h"
#include "ui_frmPalette.h"

#include <QDialogButtonBox>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidgetItem>

namespace Reports {

bool pickRowColour(TWebColordlg &picker, TPropertyGrid &grid, const QString &row)
{
    if (grid.kind(row) != TPropertyRowKind::Colour)
        return false;
    const QWidget *cell = grid.editor(row);
    const QScrollBar *scroll = grid.verticalScrollBar();
    // A hidden scroll bar still has a width, so it is counted only while it is visible.
    const int scrollWidth = scroll && scroll->isVisible() ? scroll->width() : 0;
    const QPoint cellBottom = cell->mapToGlobal(QPoint(0, cell->height()));
    const QPoint gridRight = grid.mapToGlobal(QPoint(grid.width(), 0));
    // Puts the picker's right edge 2 pixels left of the scroll bar: with the grid's right edge at
    // x = 500 and a visible bar of 17 pixels, ScreenLeft is 481 - WebColorFormWidth.
    picker.ScreenLeft = gridRight.x() - 2 - scrollWidth - WebColorFormWidth;
    picker.ScreenTop = cellBottom.y();
    picker.OffsetY = cell->height();
    const QString current = grid.value(row);
    QColor colour;
    // A value that cannot be parsed is treated like an empty one, and the picker starts without a
    // colour.
    const bool hasColour = !current.isEmpty() && TryHtmlToColor(current, colour);
    const QString chosen = picker.Execute(hasColour ? ColorToHtml(colour) : QString());
    if (chosen.isEmpty() || !TryHtmlToColor(chosen, colour))
        return false;
    const QString text = ColorToHtml(colour).toLower();
    // Compared in lower case, so picking the same colour for a row that holds "#FF0000" counts as
    // no change and the row is not rewritten.
    if (text == current.toLower())
        return false;
    grid.setValue(row, text);
    return true;
}

} // namespace Reports

TfrmPalette::TfrmPalette(QWidget *parent)
    : QDialog(parent), ui(std::make_unique<Ui::frmPalette>()), m_picker(new TWebColordlg(this))
{
    ui->setupUi(this);
    ui->inspPalette->setCaptionWidth(48);
    ui->inspPalette->setHeaderHidden(true);
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(ui->btnAdd, &QToolButton::clicked, this, &TfrmPalette::btnAddClick);
    connect(ui->btnRemove, &QToolButton::clicked, this, &TfrmPalette::btnRemoveClick);
    connect(ui->btnUp, &QToolButton::clicked, this, &TfrmPalette::btnUpClick);
    connect(ui->btnDown, &QToolButton::clicked, this, &TfrmPalette::btnDownClick);
    connect(ui->inspPalette, &QTreeWidget::currentItemChanged, this,
            &TfrmPalette::inspPaletteItemChanged);
    connect(ui->inspPalette, &TPropertyGrid::rowButtonClicked, this,
            &TfrmPalette::inspPaletteSelectCustomColor);
    // No row exists yet, so no signal has set the tool buttons; this gives them their state for an
    // empty palette.
    inspPaletteItemChanged();
}

// Defined here because the header only declares Ui::frmPalette, and unique_ptr needs the complete
// type to delete it.
TfrmPalette::~TfrmPalette() = default;

QString TfrmPalette::Colors() const
{
    QList<QColor> colours;
    // A row without a usable value is passed on as an invalid QColor, which writePalette can tell
    // from a real colour.
    for (const QString &row : rowNames())
        colours << Reports::paletteColour(ui->inspPalette->value(row).trimmed()).value_or(QColor());
    return Reports::writePalette(colours);
}

void TfrmPalette::SetColors(const QString &text)
{
    ui->inspPalette->clearRows();
    QStringList notColours;
    for (const Reports::TPaletteEntry &entry : Reports::readPalette(text)) {
        addColourRow(entry.colour ? ColorToHtml(*entry.colour).toLower() : QString());
        // The row has just been added, so rowNames().size() is its 1-based position. If the second
        // and fourth entries are no colours, the status reads: row 2 ("foo"), row 4 ("bar").
        if (!entry.colour)
            notColours << QStringLiteral("%1 (\"%2\")").arg(rowNames().size()).arg(entry.text);
    }
    renumberRows();
    ui->lbStatus->setText(notColours.isEmpty()
                              ? QString()
                              : tr("Not a colour, left without value: row %1.")
                                    .arg(notColours.join(QStringLiteral(", row "))));
    focusRow(0);
    // Needed beside the connected signal, which stays silent when the current item does not change
    // although the number of rows may have.
    inspPaletteItemChanged();
}

bool TfrmPalette::Execute()
{
    return exec() == QDialog::Accepted;
}

QStringList TfrmPalette::rowNames() const
{
    QStringList names;
    for (int i = 0; i < ui->inspPalette->topLevelItemCount(); ++i)
        names << ui->inspPalette->rowNameOf(ui->inspPalette->topLevelItem(i));
    return names;
}

int TfrmPalette::focusedRow() const
{
    QTreeWidgetItem *current = ui->inspPalette->currentItem();
    return current ? ui->inspPalette->indexOfTopLevelItem(current) : -1;
}

// A negative position, or one past the last row, gives a null item and so clears the focus.
void TfrmPalette::focusRow(int position)
{
    QTreeWidgetItem *item = position >= 0 ? ui->inspPalette->topLevelItem(position) : nullptr;
    ui->inspPalette->setCurrentItem(item);
}

QString TfrmPalette::addColourRow(const QString &value)
{
    // The counter does not go back, not even in SetColors, so names stay unique: after Color1 of
    // two rows is removed, the next row is Color3. value, setValue and removeRow find rows by this
    // name.
    const QString name = QStringLiteral("Color%1").arg(++m_nextRow);
    TPropertyRow row = Settings::themeColourRow(name, QString());
    row.emptyText.clear();
    row.value = value;
    ui->inspPalette->addRow(row);
    return name;
}

// The caption column is the row header: each row's 1-based position.
void TfrmPalette::renumberRows()
{
    for (int i = 0; i < ui->inspPalette->topLevelItemCount(); ++i)
        ui->inspPalette->topLevelItem(i)->setText(0, QString::number(i + 1));
}

// Moves the keyboard focus from a cell's editor to the grid before rows are read or changed.
void TfrmPalette::closeEditor()
{
    ui->inspPalette->setFocus();
}

void TfrmPalette::btnAddClick()
{
    closeEditor();
    addColourRow(QString());
    renumberRows();
    focusRow(ui->inspPalette->topLevelItemCount() - 1);
    inspPaletteItemChanged();
}

void TfrmPalette::btnRemoveClick()
{
    closeEditor();
    const int focused = focusedRow();
    if (focused < 0)
        return;
    ui->inspPalette->removeRow(rowNames().at(focused));
    renumberRows();
    // The count is the one after removal: removing the last of three rows passes 2 and 2, a
    // position just past the end.
    focusRow(Reports::focusAfterRemoval(focused, ui->inspPalette->topLevelItemCount()));
    inspPaletteItemChanged();
}

void TfrmPalette::btnUpClick()
{
    moveFocused(-1);
}

void TfrmPalette::btnDownClick()
{
    moveFocused(1);
}

// Rows keep their names and places; moving a colour swaps it with its neighbour's.
void TfrmPalette::moveFocused(int step)
{
    closeEditor();
    const int focused = focusedRow();
    const int target = focused + step;
    const QStringList names = rowNames();
    // With no focused row focused is -1, and a step of 1 then gives the valid target 0, so focused
    // needs its own test.
    if (focused < 0 || target < 0 || target >= names.size())
        return;
    const QString moving = ui->inspPalette->value(names.at(focused));
    ui->inspPalette->setValue(names.at(focused), ui->inspPalette->value(names.at(target)));
    ui->inspPalette->setValue(names.at(target), moving);
    focusRow(target);
    inspPaletteItemChanged();
}

void TfrmPalette::inspPaletteItemChanged()
{
    const Reports::TPaletteTools tools =
        Reports::paletteTools(focusedRow(), ui->inspPalette->topLevelItemCount());
    ui->btnAdd->setEnabled(tools.add);
    ui->btnRemove->setEnabled(tools.remove);
    ui->btnUp->setEnabled(tools.up);
    ui->btnDown->setEnabled(tools.down);
}

void TfrmPalette::inspPaletteSelectCustomColor(const QString &row)
{
    Reports::pickRowColour(*m_picker, *ui->inspPalette, row);
}
