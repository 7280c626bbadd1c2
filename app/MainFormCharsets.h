#pragma once

#include <QList>
#include <QString>
#include <QTreeWidget>

class QKeyEvent;
class QMouseEvent;

namespace App {

// One row of the character-set list: its name, the charset text and the code page (0 for
// the empty first row).
struct TCharsetRow
{
    QString name;
    QString charset;
    int codePage = 0;
};

// The 50 character sets the HTML settings offer, in the order shown.
const QList<TCharsetRow> &charsetRows();
// The code page of a charset text, compared exactly; 0 when the text is not in the list.
int codePageOfCharset(const QString &charset);

} // namespace App

// The drop-down list of the charset editor: three columns "Charset Name", "Charset",
// "CodePage". The mouse selects the row under it and a release closes the list on a row; a
// key press is kept as the last key, Esc closes it, Enter closes it on a row.
class TCharsetDropDown : public QTreeWidget
{
    Q_OBJECT

public:
    explicit TCharsetDropDown(QWidget *parent = nullptr);

    int lastKey() const { return m_lastKey; }
    // The selected row's "Charset" column; empty with no selection.
    QString selectedCharset() const;

signals:
    // The drop-down is to close (ClosePopupForm); accepted is false after Esc.
    void closeRequested(bool accepted);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    int m_lastKey = 0;
};
