/*
 * Holds the table of character sets and the drop-down tree that offers them. One shared constant
 * table serves both the code page lookup and the filling of the tree, so a row added to it appears
 * in both. The tree never closes itself: Esc, Enter and a mouse release end in closeRequested,
 * whose flag tells whether the current row is accepted. The last key is stored or cleared before
 * that signal goes out, so a receiver reading lastKey sees the event that caused it.
 */
#include "app/MainFormCharsets.h"

#include "ui/FirstShow.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>

namespace App {

const QList<TCharsetRow> &charsetRows()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The order of the rows is the order the drop-down shows.
    static const QList<TCharsetRow> rows{
        {QStringLiteral("(None)"), QStringLiteral(""), 0},
        {QStringLiteral("Arabic (ISO)"), QStringLiteral("iso-8859-6"), 28596},
        {QStringLiteral("Arabic (Mac)"), QStringLiteral("x-mac-arabic"), 10004},
        {QStringLiteral("Arabic (Windows)"), QStringLiteral("windows-1256"), 1256},
        {QStringLiteral("Baltic (ISO)"), QStringLiteral("iso-8859-4"), 28594},
        {QStringLiteral("Baltic (Windows)"), QStringLiteral("windows-1257"), 1257},
        {QStringLiteral("Central European (DOS)"), QStringLiteral("ibm852"), 852},
        {QStringLiteral("Central European (ISO)"), QStringLiteral("iso-8859-2"), 28592},
        {QStringLiteral("Central European (Mac)"), QStringLiteral("x-mac-ce"), 10029},
        {QStringLiteral("Central European (Windows)"), QStringLiteral("windows-1250"), 1250},
        {QStringLiteral("Chinese Simplified (GB2312)"), QStringLiteral("gb2312"), 936},
        {QStringLiteral("Chinese Simplified (HZ)"), QStringLiteral("hz-gb-2312"), 52936},
        {QStringLiteral("Chinese Traditional (Big5)"), QStringLiteral("big5"), 950},
        {QStringLiteral("Cyrillic (DOS)"), QStringLiteral("cp866"), 866},
        {QStringLiteral("Cyrillic (ISO)"), QStringLiteral("iso-8859-5"), 28595},
        {QStringLiteral("Cyrillic (KOI8-R)"), QStringLiteral("koi8-r"), 20866},
        {QStringLiteral("Cyrillic (KOI8-U)"), QStringLiteral("koi8-u"), 21866},
        {QStringLiteral("Cyrillic (Mac)"), QStringLiteral("x-mac-cyrillic"), 10007},
        {QStringLiteral("Cyrillic (Windows)"), QStringLiteral("windows-1251"), 1251},
        {QStringLiteral("Greek (ISO)"), QStringLiteral("iso-8859-7"), 28597},
        {QStringLiteral("Greek (Mac)"), QStringLiteral("x-mac-greek"), 10006},
        {QStringLiteral("Greek (Windows)"), QStringLiteral("windows-1253"), 1253},
        {QStringLiteral("Hebrew (ISO-Logical)"), QStringLiteral("iso-8859-8-i"), 38598},
        {QStringLiteral("Hebrew (ISO-Visual)"), QStringLiteral("iso-8859-8"), 28598},
        {QStringLiteral("Hebrew (Mac)"), QStringLiteral("x-mac-hebrew"), 10005},
        {QStringLiteral("Hebrew (Windows)"), QStringLiteral("windows-1255"), 1255},
        {QStringLiteral("Icelandic (Mac)"), QStringLiteral("x-mac-icelandic"), 10079},
        {QStringLiteral("Japanese (EUC)"), QStringLiteral("euc-jp"), 51932},
        {QStringLiteral("Japanese (JIS)"), QStringLiteral("iso-2022-jp"), 50220},
        {QStringLiteral("Japanese (Mac)"), QStringLiteral("x-mac-japanese"), 10001},
        {QStringLiteral("Japanese (Shift-JIS)"), QStringLiteral("shift_jis"), 932},
        {QStringLiteral("Korean (EUC)"), QStringLiteral("euc-kr"), 51949},
        {QStringLiteral("Korean (ISO)"), QStringLiteral("iso-2022-kr"), 50225},
        {QStringLiteral("Korean (Johab)"), QStringLiteral("Johab"), 1361},
        {QStringLiteral("Korean (Mac)"), QStringLiteral("x-mac-korean"), 10003},
        {QStringLiteral("Latin 3 (ISO)"), QStringLiteral("iso-8859-3"), 28593},
        {QStringLiteral("Latin 9 (ISO)"), QStringLiteral("iso-8859-15"), 28605},
        {QStringLiteral("Thai (Windows)"), QStringLiteral("windows-874"), 874},
        {QStringLiteral("Turkish (DOS)"), QStringLiteral("ibm857"), 857},
        {QStringLiteral("Turkish (ISO)"), QStringLiteral("iso-8859-9"), 28599},
        {QStringLiteral("Turkish (Mac)"), QStringLiteral("x-mac-turkish"), 10081},
        {QStringLiteral("Turkish (Windows)"), QStringLiteral("windows-1254"), 1254},
        {QStringLiteral("Unicode (Little-Endian)"), QStringLiteral("utf-16"), 1200},
        {QStringLiteral("Unicode (Big-Endian)"), QStringLiteral("unicodeFFFE"), 1201},
        {QStringLiteral("Unicode (UTF-8)"), QStringLiteral("utf-8"), 65001},
        {QStringLiteral("Vietnamese (Windows)"), QStringLiteral("windows-1258"), 1258},
        {QStringLiteral("Western European (DOS)"), QStringLiteral("ibm850"), 850},
        {QStringLiteral("Western European (ISO)"), QStringLiteral("iso-8859-1"), 28591},
        {QStringLiteral("Western European (Mac)"), QStringLiteral("macintosh"), 10000},
        {QStringLiteral("Western European (Windows)"), QStringLiteral("windows-1252"), 1252},
    };
    return rows;
}

// Scans the rows from the top and stops at the first match: "koi8-r" gives 20866. A result of 0
// stands for both an empty and an unknown text, so callers cannot tell the two apart.
int codePageOfCharset(const QString &charset)
{
    if (charset.isEmpty())
        return 0;
    // The lookup is exact: "UTF-8" typed in capitals is kept as typed, with no code page.
    for (const TCharsetRow &row : charsetRows()) {
        // QString's == respects case, so "Johab" gives 1361 while "johab" matches no row and ends
        // in 0.
        if (row.charset == charset)
            return row.codePage;
    }
    return 0;
}

} // namespace App

// Fills the tree once from the shared table. The items get the tree as parent, which owns and
// deletes them.
TCharsetDropDown::TCharsetDropDown(QWidget *parent) : QTreeWidget(parent)
{
    setObjectName(QStringLiteral("LMDListBox1"));
    setColumnCount(3);
    setHeaderLabels(
        {QStringLiteral("Charset Name"), QStringLiteral("Charset"), QStringLiteral("CodePage")});
    setRootIsDecorated(false);
    // Without tracking, Qt sends move events only while a button is held down, and mouseMoveEvent
    // could not follow the pointer.
    setMouseTracking(true);
    for (const App::TCharsetRow &row : App::charsetRows()) {
        // The order of the texts must match the header labels, and selectedCharset relies on the
        // charset being column 1. A code page of 0 becomes an empty cell, while 1252 is shown as
        // "1252".
        new QTreeWidgetItem(this, {row.name, row.charset,
                                   row.codePage ? QString::number(row.codePage) : QString()});
    }
    // The columns fit their texts from the first drop-down on: measuring every row is left out
    // while the list waits, never shown, on its hidden tab.
    Ui::onFirstShow(*this,
                    [this] { header()->setSectionResizeMode(QHeaderView::ResizeToContents); });
}

QString TCharsetDropDown::selectedCharset() const
{
    // In Qt an item can be current without being selected, so both are tested before its text
    // counts as a choice.
    const QTreeWidgetItem *item = currentItem();
    return item && item->isSelected() ? item->text(1) : QString();
}

void TCharsetDropDown::keyPressEvent(QKeyEvent *event)
{
    // Stored before the signals below, and for every key that arrives here, including those passed
    // on to the tree.
    m_lastKey = event->key();
    if (event->key() == Qt::Key_Escape) {
        emit closeRequested(false);
        return;
    }
    // With no current row, Enter does not close the list but falls through to the tree's own
    // handling.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentItem()) {
        emit closeRequested(true);
        return;
    }
    // The remaining keys, such as the arrows, keep the tree's normal navigation.
    QTreeWidget::keyPressEvent(event);
}

void TCharsetDropDown::mouseMoveEvent(QMouseEvent *event)
{
    // itemAt returns null where there is no row, and the current row then stays as it was.
    if (QTreeWidgetItem *item = itemAt(event->position().toPoint()))
        setCurrentItem(item);
    QTreeWidget::mouseMoveEvent(event);
}

void TCharsetDropDown::mouseReleaseEvent(QMouseEvent *event)
{
    // The tree finishes its own release handling first, so the selection is settled before a
    // receiver of closeRequested reads it.
    QTreeWidget::mouseReleaseEvent(event);
    // Cleared before the signal, so a receiver can tell a mouse choice from a key: after Down and
    // then a click, lastKey is 0 and not Qt::Key_Down.
    m_lastKey = 0;
    if (currentItem())
        emit closeRequested(true);
}
