/*
 * Edits a level's name and its rights, a bit mask shown as one check box per right. load spreads
 * the mask over the boxes and permit gathers it again; Execute runs the two around the modal loop,
 * so the caller's variables change only on OK. accept first asks closeProblem, which depends on
 * UserLevels and on the flag load stored.
 */
#include "settings/frmUserLevel.h"

#include "ui/qvMessageBoxDlg.h"
#include "settings/SecurityLevels.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLineEdit>
#include <QVBoxLayout>

TfrmUserLevel::TfrmUserLevel(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmUserLevel"));
    setWindowTitle(tr("User Level"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    edName = new QLineEdit(this);
    edName->setObjectName(QStringLiteral("edName"));
    form->addRow(tr("User Level Name"), edName);
    layout->addLayout(form);
    const QList<std::pair<const char *, int>> rights{
        {"Add/Copy", Settings::PermitAdd},  {"Delete", Settings::PermitDelete},
        {"Edit", Settings::PermitEdit},     {"List", Settings::PermitList},
        {"Search", Settings::PermitSearch}, {"View", Settings::PermitView},
        {"Lookup", Settings::PermitLookup}};
    auto *grid = new QGridLayout;
    for (const auto &[caption, bit] : rights) {
        auto *box = new QCheckBox(tr(caption), this);
        // Built from the untranslated caption, so the name is the same in every language:
        // "Add/Copy" gives "chkAddCopy".
        box->setObjectName(QStringLiteral("chk") + QString::fromLatin1(caption).remove('/'));
        // The box carries its own bit, so load and permit don't depend on the order of the boxes.
        box->setProperty("tag", bit);
        // The size before appending is the new box's index, four to a row: index 3 goes to row 0,
        // column 3, and index 4 to row 1, column 0.
        grid->addWidget(box, int(boxes.size()) / 4, int(boxes.size()) % 4);
        boxes << box;
    }
    layout->addLayout(grid);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmUserLevel::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmUserLevel::reject);
    layout->addWidget(buttons);
}

void TfrmUserLevel::load(const QString &desc, int permit, bool checkExist)
{
    edName->setText(desc);
    for (QCheckBox *box : boxes)
        box->setChecked(permit & box->property("tag").toInt());
    m_checkExist = checkExist;
}

QString TfrmUserLevel::desc() const
{
    return edName->text();
}

int TfrmUserLevel::permit() const
{
    int mask = 0;
    for (const QCheckBox *box : boxes) {
        if (box->isChecked())
            mask |= box->property("tag").toInt();
    }
    return mask;
}

std::optional<QString> TfrmUserLevel::closeProblem() const
{
    return Settings::levelNameProblem(edName->text(), UserLevels, m_checkExist);
}

void TfrmUserLevel::accept()
{
    if (const auto problem = closeProblem()) {
        TqvMessageBoxDlg box;
        box.MessageDlg(*problem, mtError, mbOK, 0);
        edName->setFocus();
        // The dialog stays open, with the name ready to be corrected.
        return;
    }
    QDialog::accept();
}

void TfrmUserLevel::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The dialog is reused, so without this the focus could still be where the last use left it.
    edName->setFocus();
}

bool TfrmUserLevel::Execute(QString &ADesc, int &APermit, bool CheckExist)
{
    load(ADesc, APermit, CheckExist);
    if (exec() != QDialog::Accepted)
        return false;
    ADesc = desc();
    APermit = permit();
    return true;
}
