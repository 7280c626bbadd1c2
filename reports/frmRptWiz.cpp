#include "reports/frmRptWiz.h"

#include "ui_frmRptWiz.h"

#include "app/CommaText.h"
#include "app/ListEscaping.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

const QString kAscending = QStringLiteral("ascending");
const QString kDescending = QStringLiteral("descending");

// The name and the value of a list entry "name=value", the name unescaped.
std::pair<QString, QString> splitEntry(const QString &entry)
{
    const qsizetype equals = entry.lastIndexOf(QLatin1Char('='));
    if (equals < 0)
        return {UnescapeListChars(entry), QString()};
    return {UnescapeListChars(entry.left(equals)), entry.mid(equals + 1)};
}

// A box that asks its owner for its items each time it opens.
class TRebuiltComboBox : public QComboBox
{
public:
    TRebuiltComboBox(std::function<QStringList()> items, QWidget *parent)
        : QComboBox(parent), m_items(std::move(items))
    {}

    void showPopup() override
    {
        const QString current = currentText();
        {
            const QSignalBlocker blocker(this);
            clear();
            addItems(m_items());
            setCurrentIndex(std::max(0, findText(current, Qt::MatchFixedString)));
        }
        QComboBox::showPopup();
    }

private:
    std::function<QStringList()> m_items;
};

} // namespace

TfrmRptWiz::TfrmRptWiz(QWidget *parent) : QDialog(parent), ui(std::make_unique<Ui::frmRptWiz>())
{
    ui->setupUi(this);
    buildSortPage();
    connect(ui->buttonBox, &QDialogButtonBox::accepted, this, &TfrmRptWiz::accept);
    connect(ui->buttonBox, &QDialogButtonBox::rejected, this, &TfrmRptWiz::reject);
}

TfrmRptWiz::~TfrmRptWiz() = default;

void TfrmRptWiz::buildSortPage()
{
    for (int box = 1; box <= sortBoxCount; ++box) {
        auto *combo = new TRebuiltComboBox([this, box] { return dropDownItems(box); }, ui->tsSort);
        combo->setObjectName(QStringLiteral("cbSortField%1").arg(box));
        combo->setMinimumWidth(240);
        auto *order = new QToolButton(ui->tsSort);
        order->setObjectName(QStringLiteral("btnSortOrder%1").arg(box));
        order->setMinimumWidth(90);
        ui->gridSort->addWidget(new QLabel(QString::number(box), ui->tsSort), box - 1, 0);
        ui->gridSort->addWidget(combo, box - 1, 1);
        ui->gridSort->addWidget(order, box - 1, 2);
        m_sortBoxes << combo;
        m_orderButtons << order;
        m_orderCodes << 1;
        setOrder(box, 1);
        connect(order, &QToolButton::clicked, this,
                [this, box] { setOrder(box, orderCode(box) == 1 ? 2 : 1); });
    }
}

void TfrmRptWiz::SetSortOnly(bool sortOnly)
{
    m_sortOnly = sortOnly;
    if (!sortOnly)
        return;
    setWindowTitle(tr("Sort"));
    for (QWidget *page : {ui->tsGeneral, ui->tsGroup, ui->tsSummary}) {
        const int index = ui->PageControl1->indexOf(page);
        if (index >= 0)
            ui->PageControl1->removeTab(index);
    }
    ui->PageControl1->tabBar()->hide();
    ui->PageControl1->setCurrentWidget(ui->tsSort);
    if (QPushButton *help = ui->buttonBox->button(QDialogButtonBox::Help))
        help->hide();
}

bool TfrmRptWiz::Execute()
{
    if (ui->PageControl1->currentWidget() == ui->tsSort)
        showSortPage();
    return exec() == QDialog::Accepted;
}

void TfrmRptWiz::accept()
{
    // Taken over as on leaving the page; sort-only mode has no checks.
    if (ui->PageControl1->currentWidget() == ui->tsSort)
        leaveSortPage();
    QDialog::accept();
}

QComboBox *TfrmRptWiz::sortBox(int box) const
{
    return box >= 1 && box <= sortBoxCount ? m_sortBoxes.at(box - 1) : nullptr;
}

QToolButton *TfrmRptWiz::orderButton(int box) const
{
    return box >= 1 && box <= sortBoxCount ? m_orderButtons.at(box - 1) : nullptr;
}

int TfrmRptWiz::orderCode(int box) const
{
    return box >= 1 && box <= sortBoxCount ? m_orderCodes.at(box - 1) : 1;
}

void TfrmRptWiz::setOrder(int box, int code)
{
    m_orderCodes[box - 1] = code;
    m_orderButtons.at(box - 1)->setText(code == 2 ? kDescending : kAscending);
}

QStringList TfrmRptWiz::groupNames() const
{
    QStringList names;
    for (const QString &entry : splitCommaText(m_groupFields))
        names << splitEntry(entry).first;
    return names;
}

void TfrmRptWiz::showSortPage()
{
    const QStringList groups = groupNames();
    QStringList candidates;
    for (const TField &field : std::as_const(m_selectedFields)) {
        if (!groups.contains(field.name)) // exact comparison
            candidates << field.name;
    }
    for (int box = 1; box <= sortBoxCount; ++box) {
        QComboBox *combo = sortBox(box);
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItem(QString());
        combo->addItems(candidates);
        combo->setCurrentIndex(0);
        setOrder(box, 1);
    }
    int box = 1;
    for (const QString &entry : splitCommaText(m_sortFields)) {
        if (box > sortBoxCount)
            break;
        const auto [name, value] = splitEntry(entry);
        int found = -1;
        for (int i = 0; i < candidates.size() && found < 0; ++i) {
            if (candidates.at(i).compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            continue;
        sortBox(box)->setCurrentIndex(found + 1);
        setOrder(box, value == QLatin1String("1") ? 1 : 2);
        ++box;
    }
}

void TfrmRptWiz::leaveSortPage()
{
    QStringList entries;
    for (int box = 1; box <= sortBoxCount; ++box) {
        const QString name = sortBox(box)->currentText();
        if (!name.isEmpty())
            entries << EscapeListChars(name) + QLatin1Char('=') + QString::number(orderCode(box));
    }
    m_sortFields = joinCommaText(entries);
}

QStringList TfrmRptWiz::dropDownItems(int box) const
{
    QStringList taken = groupNames();
    for (int other = 1; other <= sortBoxCount; ++other) {
        // A box keeps its own choice among its items.
        if (other != box && !sortBox(other)->currentText().isEmpty())
            taken << sortBox(other)->currentText();
    }
    QStringList items{QString()};
    for (const TField &field : std::as_const(m_selectedFields)) {
        if (!taken.contains(field.name, Qt::CaseInsensitive))
            items << field.name;
    }
    return items;
}
