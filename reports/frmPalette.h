#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>

class TPropertyGrid;
class TWebColordlg;

namespace Ui {
class frmPalette;
}

namespace Reports {
// Opens the colour picker below the grid's focused colour row, at the grid's right edge, and
// puts the chosen colour into the row as "#rrggbb". Cancel keeps the row's colour; an empty row
// stays empty. True when the row's value changed.
bool pickRowColour(TWebColordlg &picker, TPropertyGrid &grid, const QString &row);
} // namespace Reports

// The chart's colour palette, caption "Color Palette": one colour row per palette entry in
// inspPalette, with tools to add, remove and reorder rows. Takes and gives palette text.
class TfrmPalette : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPalette(QWidget *parent = nullptr);
    ~TfrmPalette() override;

    // Every row with a colour, in order, as lower-case "#rrggbb" joined by "|".
    QString Colors() const;
    // Rebuilds the rows, one per entry; an entry that is no colour gives a row without value,
    // which the status line names. Focuses the first row.
    void SetColors(const QString &text);
    bool Execute();

    void btnAddClick();
    void btnRemoveClick();
    void btnUpClick();
    void btnDownClick();
    void inspPaletteItemChanged();
    void inspPaletteSelectCustomColor(const QString &row);

    // The rows in order, and the focused one's position (0-based, -1 for none).
    QStringList rowNames() const;
    int focusedRow() const;
    void focusRow(int position);

private:
    QString addColourRow(const QString &value);
    void renumberRows();
    void moveFocused(int step);
    void closeEditor();

    std::unique_ptr<Ui::frmPalette> ui;
    TWebColordlg *m_picker = nullptr;
    int m_nextRow = 0;
};
