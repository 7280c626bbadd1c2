/*
 * Shows one object in a read-only dialog, from members the caller fills before the window opens.
 * The constructor builds all three pages once, and each showing runs FormShow, which copies SQL,
 * Error and the stored object into them and hides the pages that have no text. A value set while
 * the window is open therefore stays unseen until the next showing. propertiesImage stands apart
 * and turns a kind code into the image number a caller can pass to setObject.
 */
#include "objects/frmProperties.h"
#include "model/KTVFields.h"

#include "ui/Icons.h"
#include "objects/ObjectKinds.h"
#include "platform/CodeEditor.h"
#include "platform/PropertyGrid.h"
#include "reports/ReportKinds.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// The table is read for codes 4 and 7 to 9 alone, yet as a reference it must be valid for every
// code. Code 8 asks GetReportImageIndex, while -1 reaches the default and gives 0.
int propertiesImage(int kindCode, const KTVTable &table)
{
    switch (kindCode) {
    case 1:
        return 20;
    case 2:
        return 27;
    case 3:
        return 71;
    case 4:
    case 7:
    case 8:
    case 9:
        return Reports::GetReportImageIndex(table);
    case 5:
        return 120;
    case 6:
        return 122;
    default:
        return 0;
    }
}

TfrmProperties::TfrmProperties(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmProperties"));
    setWindowTitle(tr("Properties"));
    resize(520, 440);
    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    PageControl->setStyleSheet(QStringLiteral("QTabBar::tab { min-width: 100px; }"));

    tsVariables = new QWidget;
    tsVariables->setObjectName(QStringLiteral("tsVariables"));
    vgVariables = new TPropertyGrid(tsVariables);
    vgVariables->setObjectName(QStringLiteral("vgVariables"));
    vgVariables->header()->resizeSection(0, 223);
    auto *variablesLayout = new QVBoxLayout(tsVariables);
    variablesLayout->setContentsMargins(0, 0, 0, 0);
    variablesLayout->addWidget(vgVariables);

    tsSQL = new QWidget;
    tsSQL->setObjectName(QStringLiteral("tsSQL"));
    mmSQL = new TCodeEditor(tsSQL);
    mmSQL->setObjectName(QStringLiteral("mmSQL"));
    mmSQL->setScheme(TCodeScheme::SQL);
    mmSQL->setWrapMode(QsciScintilla::WrapWord);
    mmSQL->setReadOnlyLook(true);
    auto *sqlLayout = new QVBoxLayout(tsSQL);
    sqlLayout->setContentsMargins(0, 0, 0, 0);
    sqlLayout->addWidget(mmSQL);

    tsError = new QWidget;
    tsError->setObjectName(QStringLiteral("tsError"));
    mmError = new QPlainTextEdit(tsError);
    mmError->setObjectName(QStringLiteral("mmError"));
    mmError->setReadOnly(true);
    mmError->setFrameShape(QFrame::NoFrame);
    mmError->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette errorPalette = mmError->palette();
    // Base is the background of a text edit; giving it the button colour sets the error text apart
    // from an editable field.
    errorPalette.setColor(QPalette::Base, errorPalette.color(QPalette::Button));
    mmError->setPalette(errorPalette);
    auto *errorLayout = new QVBoxLayout(tsError);
    errorLayout->setContentsMargins(0, 0, 0, 0);
    errorLayout->addWidget(mmError);

    PageControl->addTab(tsVariables, tr("Variables"));
    PageControl->addTab(tsSQL, tr("SQL"));
    PageControl->addTab(tsError, tr("Error"));

    DlgButtons = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    // The button changes its caption but keeps the reject role, so closing goes through rejected
    // and Execute returns false.
    DlgButtons->button(QDialogButtonBox::Cancel)->setText(tr("Close"));
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    layout->addWidget(DlgButtons);
}

void TfrmProperties::setObject(KTVTablePtr table, int image)
{
    m_table = std::move(table);
    // Tests the member because the move has already emptied the parameter.
    m_image = m_table ? image : 20;
}

bool TfrmProperties::Execute()
{
    // Without a parent the placement is left to Qt. With a parent centred at (800, 500) and a 520
    // x 440 dialog, rect().center() is (259, 219) and the window moves to (541, 281).
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    return exec() == QDialog::Accepted;
}

// Fills the pages before the base class handles the event. Each showing comes through here, so
// FormShow has to rebuild everything from scratch.
void TfrmProperties::showEvent(QShowEvent *event)
{
    FormShow();
    QDialog::showEvent(event);
}

void TfrmProperties::AddVariableRow(const QString &caption, const QString &value, int imageIndex)
{
    TPropertyRow row;
    // Row names of their own: an object and one of its fields may share a name.
    row.name = QStringLiteral("row") + QString::number(++m_rows);
    row.caption = caption;
    row.value = value;
    row.readOnly = true;
    vgVariables->addRow(row);
    // Finds the row by its name, so it has to follow addRow.
    vgVariables->setRowImage(row.name, imageIndex, Icons::image(imageIndex));
}

void TfrmProperties::FormShow()
{
    setWindowTitle(tr("Properties - ") + (m_table ? m_table->TblName() : QString()));
    mmSQL->loadText(SQL);
    mmError->setPlainText(Error);
    DlgButtons->setVisible(!m_table || m_table->TblType() != QLatin1String("REPORT"));
    PageControl->setTabVisible(PageControl->indexOf(tsSQL), !SQL.isEmpty());
    PageControl->setTabVisible(PageControl->indexOf(tsError), !Error.isEmpty());
    vgVariables->beginUpdate();
    vgVariables->clearRows();
    // Restarts the numbering together with the emptied grid: an object with two fields gets row1,
    // row2 and row3 at every showing.
    m_rows = 0;
    if (m_table) {
        AddVariableRow(m_table->TblName(), m_table->TblVar(), m_image);
        const KTVFieldsPtr fields = m_table->Fields();
        // Fields count from 1 to Count() inclusive; a null collection ends the loop before Count()
        // is called.
        for (int i = 1; fields && i <= fields->Count(); ++i) {
            const KTVFieldPtr field = fields->Item(i);
            AddVariableRow(field->Name(), field->FldVar(), Objects::fieldImage);
        }
    }
    vgVariables->endUpdate();
    // The variables page is the one FormShow does not hide, so it is a valid start even if another
    // page was current at the last showing.
    PageControl->setCurrentWidget(tsVariables);
}
