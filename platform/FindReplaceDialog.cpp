/*
 * Builds the dialog and turns its buttons into calls on the current editor. Single steps and
 * replaceAll() all go through find(), which reads the search text and check boxes afresh. Each
 * step first records its kind in m_last, and repeat() picks the next step from that.
 */
#include "platform/FindReplaceDialog.h"

#include "platform/CodeEditor.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFindReplaceDialog::TFindReplaceDialog(TCodeEditor *editor, QWidget *parent)
    : QDialog(parent), m_editor(editor)
{
    setObjectName(QStringLiteral("FindReplaceDialog"));
    auto *form = new QFormLayout;
    edFind = new QLineEdit(this);
    edFind->setObjectName(QStringLiteral("edFind"));
    edReplace = new QLineEdit(this);
    edReplace->setObjectName(QStringLiteral("edReplace"));
    form->addRow(tr("Find:"), edFind);
    form->addRow(tr("Replace with:"), edReplace);
    chkCase = new QCheckBox(tr("Match case"), this);
    chkWholeWord = new QCheckBox(tr("Whole words only"), this);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *next = buttons->addButton(tr("Find Next"), QDialogButtonBox::ActionRole);
    m_replaceButton = buttons->addButton(tr("Replace"), QDialogButtonBox::ActionRole);
    m_replaceAllButton = buttons->addButton(tr("Replace All"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Close);
    next->setDefault(true);
    connect(next, &QPushButton::clicked, this, [this] { findNext(); });
    connect(m_replaceButton, &QPushButton::clicked, this, [this] { replaceNext(); });
    connect(m_replaceAllButton, &QPushButton::clicked, this, [this] { replaceAll(); });
    // Closing hides the dialog, so the texts, check boxes and m_last are still there when it is
    // opened again.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(chkCase);
    layout->addWidget(chkWholeWord);
    layout->addWidget(buttons);
}

void TFindReplaceDialog::open(bool replace)
{
    setWindowTitle(replace ? tr("Replace") : tr("Find"));
    edReplace->setVisible(replace);
    // Hiding the field alone would leave its label standing; the form row takes both.
    if (auto *form = findChild<QFormLayout *>())
        form->setRowVisible(edReplace, replace);
    m_replaceButton->setVisible(replace);
    m_replaceAllButton->setVisible(replace);
    // A selection within one line becomes the search text. One that spans lines cannot be typed
    // into the field, so the former text stays.
    if (m_editor->hasSelectedText() && !m_editor->selectedText().contains(QLatin1Char('\n')))
        edFind->setText(m_editor->selectedText());
    show();
    raise();
    activateWindow();
    edFind->setFocus();
    edFind->selectAll();
}

bool TFindReplaceDialog::find(bool fromStart)
{
    // An empty search text counts as no match and leaves the cursor where it is.
    if (edFind->text().isEmpty())
        return false;
    if (fromStart)
        m_editor->setCursorPosition(0, 0);
    // The last argument is the opposite of fromStart: false for replaceAll(), true for the single
    // steps.
    return m_editor->findFirst(edFind->text(), false, chkCase->isChecked(),
                               chkWholeWord->isChecked(), !fromStart);
}

bool TFindReplaceDialog::findNext()
{
    m_last = Action::Find;
    return find(false);
}

bool TFindReplaceDialog::replaceNext()
{
    m_last = Action::Replace;
    const Qt::CaseSensitivity cs = chkCase->isChecked() ? Qt::CaseSensitive : Qt::CaseInsensitive;
    // A selection equal to the search text is replaced where it stands, without a search. With
    // "foo" sought and "Foo" selected, that happens while Match case is off; with it on, the
    // search below runs first.
    if (m_editor->hasSelectedText() && m_editor->selectedText().compare(edFind->text(), cs) == 0) {
        m_editor->replaceSelectedText(edReplace->text());
        return true;
    }
    if (!find(false))
        return false;
    m_editor->replaceSelectedText(edReplace->text());
    return true;
}

int TFindReplaceDialog::replaceAll()
{
    // Recorded as Replace, so a later repeat() replaces one match, not all.
    m_last = Action::Replace;
    int count = 0;
    // The group must be closed on every path, also when nothing is found; hence the single exit
    // below.
    m_editor->beginUndoAction();
    bool found = find(true);
    // A replacement that holds the searched text would be found again; stop after one round.
    const int limit = m_editor->text().size() + 1;
    // The limit is the text's length before the first replacement plus one: a text of 10
    // characters allows at most 11 rounds.
    while (found && count < limit) {
        m_editor->replace(edReplace->text());
        ++count;
        found = m_editor->findNext();
    }
    m_editor->endUndoAction();
    return count;
}

bool TFindReplaceDialog::repeat()
{
    switch (m_last) {
    case Action::Find:
        return findNext();
    case Action::Replace:
        return replaceNext();
    case Action::None:
        break;
    }
    return false;
}
