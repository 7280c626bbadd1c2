#include "app/AboutBox.h"
#include "core/ProgramTitle.h"

#include "ui/MessageService.h"

#include <QApplication>
#include <QDate>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QSysInfo>

TfrmAboutDlg::TfrmAboutDlg(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmAboutDlg"));
    auto *layout = new QGridLayout(this);
    const auto label = [this](const char *name) {
        auto *created = new QLabel(this);
        created->setObjectName(QString::fromLatin1(name));
        return created;
    };
    ImgIcon = label("ImgIcon");
    lblApplicationName = label("lblApplicationName");
    QFont big = lblApplicationName->font();
    big.setBold(true);
    // Scales the platform's own font instead of fixing a size: 10 pt becomes 13 pt.
    big.setPointSizeF(big.pointSizeF() * 1.3);
    lblApplicationName->setFont(big);
    lblTargetOS = label("lblTargetOS");
    lblCopyright = label("lblCopyright");
    lblExtraInformation = label("lblExtraInformation");
    lblExtraInformation->setWordWrap(true);
    lblPhysicalMemory = label("lblPhysicalMemory");
    lblPhMem = label("lblPhMem");
    btnOk = new QPushButton(tr("OK"), this);
    btnOk->setObjectName(QStringLiteral("btnOk"));
    btnOk->setDefault(true);
    // accept() gives the dialog the result Accepted, the value Execute compares with.
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);

    layout->addWidget(ImgIcon, 0, 0, 3, 1, Qt::AlignTop);
    layout->addWidget(lblApplicationName, 0, 1, 1, 2);
    layout->addWidget(lblTargetOS, 1, 1, 1, 2);
    layout->addWidget(lblCopyright, 2, 1, 1, 2);
    layout->addWidget(lblExtraInformation, 3, 1, 1, 2);
    layout->addWidget(lblPhysicalMemory, 4, 1);
    layout->addWidget(lblPhMem, 4, 2);
    layout->addWidget(btnOk, 5, 2, Qt::AlignRight);
}

// The year is taken when the component is constructed, not when the box is shown.
TZkCustomAboutDialog::TZkCustomAboutDialog(QObject *owner)
    : QObject(owner), Copyright(QStringLiteral("Copyright (c) %1").arg(QDate::currentDate().year()))
{}

QString TZkCustomAboutDialog::physicalMemoryText()
{
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    if (!meminfo.open(QIODevice::ReadOnly))
        return {};
    // With the multiline option ^ matches at each line start, so MemTotal need not come first in
    // the file. "MemTotal:  16314532 kB" captures 16314532, shown as "16,314,532 KB" in a US
    // English locale.
    static const QRegularExpression total(QStringLiteral("^MemTotal:\\s+(\\d+)\\s*kB"),
                                          QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = total.match(QString::fromLatin1(meminfo.readAll()));
    if (!match.hasMatch())
        return {};
    return QLocale().toString(match.captured(1).toLongLong()) + QStringLiteral(" KB");
}

QString TZkCustomAboutDialog::systemName(const QString &kernelType, const QString &prettyName)
{
    if (kernelType == QLatin1String("linux"))
        return QStringLiteral("Linux");
    if (kernelType == QLatin1String("darwin"))
        return QStringLiteral("macOS");
    if (kernelType == QLatin1String("winnt"))
        return QStringLiteral("Windows");
    // Other kernels go by the product name, and by "the System" when that is empty too, so the
    // label never ends in a gap.
    return prettyName.isEmpty() ? QStringLiteral("the System") : prettyName;
}

QString TZkCustomAboutDialog::defaultPhysicalMemoryLabel()
{
    return QStringLiteral("Physical Memory Available to %1:")
        .arg(systemName(QSysInfo::kernelType(), QSysInfo::prettyProductName()));
}

void TZkCustomAboutDialog::fill(TfrmAboutDlg &form) const
{
    const QString title = App::programTitle();
    form.lblApplicationName->setText(AppName.isEmpty() ? title : AppName);
    // The fallback uses the program title even when AppName is set, so the heading and the window
    // title can differ.
    form.setWindowTitle(Caption.isEmpty() ? QStringLiteral("About ") + title : Caption);
    form.lblCopyright->setText(Copyright);
    form.lblExtraInformation->setText(ExtraInfo);
    const QIcon icon = Icon.isNull() ? QApplication::windowIcon() : Icon;
    form.ImgIcon->setPixmap(icon.pixmap(48, 48));
    form.lblPhysicalMemory->setText(PhysicalMem);
    form.lblPhMem->setText(physicalMemoryText());
    form.lblTargetOS->setText(QSysInfo::prettyProductName());
}

bool TZkCustomAboutDialog::Execute(QWidget *parent)
{
    TfrmAboutDlg form(parent);
    fill(form);
    TMessageShown shown;
    shown.caption = form.windowTitle();
    shown.text = form.lblApplicationName->text();
    // The entry points at the form's own button, so it is valid only while this local form lives.
    shown.buttons.append({form.btnOk->text(), mrOk, form.btnOk});
    return MessageService::run(form, shown) == QDialog::Accepted;
}
