#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;

// A message box with two or three captioned buttons: btn1 answers Yes, btn2 No and
// btnCancel Cancel. With btnCancel removed, Esc and the window manager's close are refused,
// so the box always answers with one of its two buttons.
class TDLLForm : public QDialog
{
    Q_OBJECT

public:
    explicit TDLLForm(QWidget *owner = nullptr);

    QLabel *Label1 = nullptr;
    QWidget *ButtonPanel = nullptr;
    QPushButton *btn1 = nullptr;
    QPushButton *btn2 = nullptr;
    QPushButton *btnCancel = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QWidget *TextPanel = nullptr;

    bool cancelAllowed() const { return btnCancel != nullptr; }
    void removeCancel();

    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;
};

// Shows a TDLLForm with the caption and text; Buttons is a comma list of two or three button
// captions. The result is mrYes, mrNo or mrCancel (MessageService's modal results).
int ShowTimedMessageBox(const QString &Caption, const QString &Text, const QString &Buttons,
                        QWidget *owner = nullptr);
