#pragma once

#include <QDialog>
#include <QIcon>
#include <QObject>
#include <QString>

class QLabel;
class QPushButton;

// The about box's form: application name, system, copyright, extra text, the physical
// memory and the program's icon.
class TfrmAboutDlg : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmAboutDlg(QWidget *parent = nullptr);

    QLabel *lblApplicationName = nullptr;
    QLabel *lblTargetOS = nullptr;
    QLabel *lblCopyright = nullptr;
    QLabel *lblExtraInformation = nullptr;
    QLabel *lblPhysicalMemory = nullptr;
    QLabel *lblPhMem = nullptr;
    QLabel *ImgIcon = nullptr;
    QPushButton *btnOk = nullptr;
};

// The about box component: its properties are set once and Execute shows a fresh form.
class TZkCustomAboutDialog : public QObject
{
    Q_OBJECT

public:
    explicit TZkCustomAboutDialog(QObject *owner = nullptr);

    QString AppName;
    QString Caption;
    QString Copyright;
    QString ExtraInfo;
    QIcon Icon;
    QString PhysicalMem = defaultPhysicalMemoryLabel();

    // True when the box was closed with OK.
    bool Execute(QWidget *parent = nullptr);

    // Fills a form from the properties, as Execute shows it.
    void fill(TfrmAboutDlg &form) const;

    // The machine's physical memory in KB with the locale's separators and " KB"; empty
    // when the system does not say.
    static QString physicalMemoryText();
    // "Physical Memory Available to <this system>:", the system named as its users name it.
    static QString defaultPhysicalMemoryLabel();
    static QString systemName(const QString &kernelType, const QString &prettyName);
};
