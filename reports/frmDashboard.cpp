/*
 * Runs a modal dialog for a dashboard's name, layout type and items, and leaves the result in its
 * members and widgets for the caller to read. Each show that is not spontaneous reloads the grid:
 * fillGrid collects candidates and stored rows, and itemBox and sizeBox turn every row into cell
 * widgets. From then on those widgets hold the data and rows() reads them back, so there is no
 * second copy to keep in step. The caller must set ReportName, IsAdd and the table list before
 * Execute. OK goes through accept, which closes the dialog when passesOkChecks finds nothing to
 * refuse.
 */
#include "reports/frmDashboard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QShowEvent>
#include <QTableWidget>
#include <QVBoxLayout>

// A QPointer turns null by itself when the dialog is destroyed, so the destructor has nothing to
// reset. A second dialog built while one exists takes the pointer over.
QPointer<TfrmDashboard> frmDashboard;

namespace {

// This is also the role under which QComboBox::addItem stores its user data, so itemBox can pass
// the names without giving a role and rows() still finds them.
constexpr int kNamesRole = Qt::UserRole; // the object and chart names of an item, apart

} // namespace

TfrmDashboard::TfrmDashboard(TDashboardServices services, QWidget *parent)
    : QDialog(parent), m_services(std::move(services))
{
    frmDashboard = this;
    build();
}

TfrmDashboard::~TfrmDashboard() = default;

void TfrmDashboard::build()
{
    setObjectName(QStringLiteral("frmDashboard"));
    setWindowTitle(tr("Dashboard"));
    resize(620, 400);
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("edName"));
    m_type = new QComboBox(this);
    m_type->setObjectName(QStringLiteral("cbType"));
    m_type->setEditable(true);
    // The box is editable, so typeText() can return text outside the three choices; NoInsert keeps
    // such text from joining the list when Enter is pressed.
    m_type->setInsertPolicy(QComboBox::NoInsert);
    m_type->addItems({tr("Vertical"), tr("Horizontal"), tr("Custom")});
    form->addRow(tr("Name:"), m_name);
    form->addRow(tr("Type:"), m_type);
    layout->addLayout(form);

    m_grid = new QTableWidget(0, 3, this);
    m_grid->setObjectName(QStringLiteral("gDashboard"));
    m_grid->setHorizontalHeaderLabels({tr("Item"), tr("Width (px)"), tr("Height (px)")});
    m_grid->setSortingEnabled(false);
    // rows() reads by logical row, so a dragged row header would make the visible order differ
    // from the returned one.
    m_grid->verticalHeader()->setSectionsMovable(false);
    m_grid->horizontalHeader()->setSectionResizeMode(colItem, QHeaderView::Stretch);
    layout->addWidget(m_grid, 1);

    auto *buttons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TfrmDashboard::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TfrmDashboard::reject);
    connect(buttons, &QDialogButtonBox::helpRequested, this, [this] {
        if (m_services.openHelpFile)
            m_services.openHelpFile(QStringLiteral("dashboardsetup.htm"));
    });
    connect(m_name, &QLineEdit::textChanged, this, [this](const QString &text) {
        ReportName = text;
        updateCaption();
    });
}

bool TfrmDashboard::Execute()
{
    return exec() == QDialog::Accepted;
}

void TfrmDashboard::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored; reloading then would discard what the user has entered in the grid.
    if (event->spontaneous())
        return;
    // Must be taken before fillGrid, which looks the stored dashboard up under this name. It stays
    // fixed while the user edits the name, so the OK checks can compare the two.
    OldReportName = ReportName;
    m_name->setText(ReportName);
    // Called directly because setText emits no textChanged when the box already holds the same
    // text.
    updateCaption();
    fillGrid();
}

void TfrmDashboard::updateCaption()
{
    setWindowTitle(ReportName.isEmpty() ? tr("Dashboard")
                                        : tr("Dashboard") + QStringLiteral(" - ") + ReportName);
}

void TfrmDashboard::fillGrid()
{
    // The single empty candidate is what remains if walkDatabase does not call back; rows is then
    // empty too and the grid gets no rows.
    m_candidates = {Reports::DashboardCandidate{}};
    QList<Reports::DashboardRow> rows;
    Reports::walkDatabase(m_services, [&](const KTVDatabase &database) {
        m_candidates = Reports::dashboardCandidates(database);
        const KTVTablePtr dashboard = IsAdd ? nullptr : database.TableByName(OldReportName);
        rows = Reports::dashboardRows(m_candidates, dashboard.get());
    });
    m_grid->setRowCount(int(rows.size()));
    for (int row = 0; row < rows.size(); ++row) {
        m_grid->setCellWidget(row, colItem, itemBox(rows.at(row)));
        m_grid->setCellWidget(row, colWidth, sizeBox(rows.at(row).width));
        m_grid->setCellWidget(row, colHeight, sizeBox(rows.at(row).height));
    }
}

// Index 0 doubles as "nothing matched", which works because the first candidate is the empty one.
// If the second candidate matches, count() is 2 right after it is added, so chosen becomes 1.
QComboBox *TfrmDashboard::itemBox(const Reports::DashboardRow &row)
{
    auto *box = new QComboBox(m_grid);
    int chosen = 0;
    for (const Reports::DashboardCandidate &candidate : m_candidates) {
        const QIcon icon =
            candidate.image >= 0 && m_services.image ? m_services.image(candidate.image) : QIcon();
        box->addItem(icon, candidate.text(),
                     QStringList{candidate.objectName, candidate.chartName});
        if (candidate.objectName == row.objectName && candidate.chartName == row.chartName)
            chosen = box->count() - 1;
    }
    // A stored item whose candidate is gone keeps its row and is written back unchanged.
    if (chosen == 0 && !row.objectName.isEmpty()) {
        // This entry exists in this one box and not in m_candidates, so its index lies past the
        // last candidate.
        const Reports::DashboardCandidate kept{row.objectName, row.chartName};
        box->addItem(kept.text(), QStringList{row.objectName, row.chartName});
        chosen = box->count() - 1;
    }
    box->setCurrentIndex(chosen);
    box->installEventFilter(this);
    return box;
}

QLineEdit *TfrmDashboard::sizeBox(const QString &text)
{
    auto *edit = new QLineEdit(text, m_grid);
    // The whole text must match: "", "5" and "1200" are accepted, "12345" and "12px" are not. The
    // validator is owned by the edit and goes with it.
    edit->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), edit));
    edit->installEventFilter(this);
    return edit;
}

// Watches the cell widgets made by itemBox and sizeBox. Returning true keeps the widget from
// handling Delete as well, so a size box loses its whole text and not one character.
bool TfrmDashboard::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Delete) {
        if (auto *box = qobject_cast<QComboBox *>(watched)) {
            box->setCurrentIndex(0);
            return true;
        }
        if (auto *edit = qobject_cast<QLineEdit *>(watched)) {
            edit->clear();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmDashboard::chooseItem(int row, int candidate)
{
    if (auto *box = qobject_cast<QComboBox *>(m_grid->cellWidget(row, colItem)))
        box->setCurrentIndex(candidate);
}

void TfrmDashboard::setSize(int row, int column, const QString &text)
{
    auto *edit = qobject_cast<QLineEdit *>(m_grid->cellWidget(row, column));
    if (!edit)
        return;
    // setText does not consult the validator, so the text is checked by hand and a refused one
    // leaves the old size. validate takes a non-const reference, hence the copy.
    QString typed = text;
    int position = 0;
    if (edit->validator()->validate(typed, position) == QValidator::Acceptable)
        edit->setText(typed);
}

QString TfrmDashboard::typeText() const
{
    return m_type->currentText();
}

QList<Reports::DashboardRow> TfrmDashboard::rows() const
{
    QList<Reports::DashboardRow> result;
    for (int row = 0; row < m_grid->rowCount(); ++row) {
        const auto *box = qobject_cast<QComboBox *>(m_grid->cellWidget(row, colItem));
        // value() gives an empty string past the end of the list, so a missing box or an entry
        // without names still yields a row. The result has one entry per grid row, blank ones
        // included.
        const QStringList names = box ? box->currentData(kNamesRole).toStringList() : QStringList();
        const auto sizeOf = [this, row](int column) {
            const auto *edit = qobject_cast<QLineEdit *>(m_grid->cellWidget(row, column));
            return edit ? edit->text() : QString();
        };
        result.append({names.value(0), names.value(1), sizeOf(colWidth), sizeOf(colHeight)});
    }
    return result;
}

// The checks use ReportName and not the box's text, so accept must store the trimmed name first.
bool TfrmDashboard::passesOkChecks()
{
    const auto failure = Reports::firstFailedDashboardCheck(ReportName, OldReportName,
                                                            m_tableList.names(), typeText());
    if (!failure)
        return true;
    Reports::showRefusal(failure->message, failure->kind);
    if (failure->focus == Reports::DashboardFocus::NameBox)
        m_name->setFocus();
    else if (failure->focus == Reports::DashboardFocus::TypeBox)
        m_type->setFocus();
    return false;
}

void TfrmDashboard::accept()
{
    // Trimmed once: the checks, the new report and its tree node all see the same name.
    ReportName = m_name->text().trimmed();
    if (passesOkChecks())
        QDialog::accept();
}
