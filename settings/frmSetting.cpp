#include "settings/frmSetting.h"

#include "platform/PropertyGrid.h"
#include "platform/SettingsStore.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QFile>
#include <QPushButton>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

const QString kGeneralSection = QStringLiteral("Settings\\General");

QDomDocument parseDefinition(const QString &fileNameOrXml)
{
    QByteArray content;
    QString origin = QStringLiteral("the settings definition");
    if (fileNameOrXml.trimmed().startsWith(QLatin1String("<?xml"), Qt::CaseInsensitive)) {
        content = fileNameOrXml.toUtf8();
    } else {
        QFile file(fileNameOrXml);
        if (!file.open(QIODevice::ReadOnly))
            throw std::runtime_error(QStringLiteral("Cannot open the file \"%1\": %2")
                                         .arg(fileNameOrXml, file.errorString())
                                         .toStdString());
        content = file.readAll();
        origin = QStringLiteral("the file \"%1\"").arg(fileNameOrXml);
    }
    QDomDocument document;
    QString message;
    int line = 0;
    if (!document.setContent(content, &message, &line))
        throw std::runtime_error(QStringLiteral("%1 is not valid XML (line %2: %3).")
                                     .arg(origin)
                                     .arg(line)
                                     .arg(message)
                                     .toStdString());
    if (document.documentElement().tagName() != QLatin1String("qv-setting"))
        throw std::runtime_error(
            QStringLiteral("%1 is not a \"qv-setting\" definition.").arg(origin).toStdString());
    return document;
}

TPropertyRowKind rowKind(const QString &type)
{
    if (type.compare(QLatin1String("Memo"), Qt::CaseInsensitive) == 0)
        return TPropertyRowKind::Memo;
    if (type.compare(QLatin1String("Boolean"), Qt::CaseInsensitive) == 0)
        return TPropertyRowKind::Check;
    return TPropertyRowKind::Text;
}

QString asCheckText(const QString &value)
{
    return TSettingsStore::parseBool(value).value_or(false) ? QStringLiteral("True")
                                                            : QStringLiteral("False");
}

QList<QDomElement> childElements(const QDomElement &parent, const QString &tag)
{
    QList<QDomElement> elements;
    for (QDomElement child = parent.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        elements << child;
    return elements;
}

// Rows chosen by ticking carry a check image beside their caption.
void showCheckImage(TPropertyGrid &grid, const QString &name)
{
    const QWidget *editor = grid.editor(name);
    for (QTreeWidgetItemIterator it(&grid); *it; ++it)
        if (grid.itemWidget(*it, 1) == editor) {
            (*it)->setCheckState(0, Qt::Unchecked);
            return;
        }
}

} // namespace

TfrmSetting::TfrmSetting(QWidget *parent, KTVPtr root) : QDialog(parent), m_root(std::move(root))
{
    setObjectName(QStringLiteral("frmSetting"));
    auto *layout = new QVBoxLayout(this);
    vgSetting = new TPropertyGrid(this);
    vgSetting->setObjectName(QStringLiteral("vgSetting"));
    layout->addWidget(vgSetting);
    DlgButtons = new QDialogButtonBox(
        QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Help, this);
    DlgButtons->setObjectName(QStringLiteral("DlgButtons"));
    layout->addWidget(DlgButtons);
    connect(DlgButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(DlgButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(DlgButtons, &QDialogButtonBox::helpRequested, this,
            [this] { emit helpRequested(Help); });
}

void TfrmSetting::LoadFromFile(const QString &fileNameOrXml, bool useCheckbox)
{
    const QDomDocument document = parseDefinition(fileNameOrXml);
    vgSetting->search(QString());
    vgSetting->clearRows();
    const QList<QDomElement> sections =
        childElements(document.documentElement(), QStringLiteral("section"));
    const bool withCategories = sections.size() > 1;
    for (const QDomElement &section : sections) {
        const QString sectionName = section.attribute(QStringLiteral("name"));
        QString category;
        if (withCategories) {
            category = QStringLiteral("section:") + sectionName;
            vgSetting->addCategory(category, sectionName);
        }
        for (const QDomElement &setting : childElements(section, QStringLiteral("setting"))) {
            TPropertyRow row;
            row.name = setting.attribute(QStringLiteral("id"));
            row.caption = setting.attribute(QStringLiteral("name"), row.name);
            row.kind = rowKind(setting.attribute(QStringLiteral("type")));
            row.value =
                startValue(sectionName, row.name, setting.attribute(QStringLiteral("value")));
            if (row.kind == TPropertyRowKind::Check)
                row.value = asCheckText(row.value);
            if (row.name.isEmpty() || !vgSetting->addRow(row, category))
                continue;
            if (useCheckbox)
                showCheckImage(*vgSetting, row.name);
        }
    }
}

QString TfrmSetting::startValue(const QString &section, const QString &id,
                                const QString &ownValue) const
{
    const auto isSection = [&section](const char *name) {
        return section.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
    };
    if (isSection("project") || isSection("locale")) {
        const QString value = m_root ? m_root->Setting(id).toString() : QString();
        return value;
    }
    if (isSection("convert"))
        return ownValue;
    if (isSection("general"))
        return TSettingsStore::program().readString(kGeneralSection, id, QString());
    return {};
}

bool TfrmSetting::Execute()
{
    return exec() == QDialog::Accepted;
}

QStringList TfrmSetting::editorRowNames() const
{
    QStringList names;
    for (const QString &name : vgSetting->rowNames())
        if (!vgSetting->isCategory(name))
            names << name;
    return names;
}

QString TfrmSetting::rowValue(const QString &name) const
{
    return vgSetting->value(name);
}
