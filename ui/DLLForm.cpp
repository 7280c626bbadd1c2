/*
 * Builds a modal message dialog with two or three captioned buttons and returns the code of the
 * one chosen. ShowTimedMessageBox fills a stack-allocated form, sizes it to its text, and hands it
 * to MessageService together with a description of what it shows. The captions must be set before
 * that description is made, because it copies them from the buttons. Clicks, Esc and window
 * closing all end in done() with an mr code.
 */
#include "ui/DLLForm.h"

#include "ui/MessageService.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

// CustomizeWindowHint with only the title hint leaves the title bar without a close button.
TDLLForm::TDLLForm(QWidget *owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("DLLForm"));
    auto *layout = new QVBoxLayout(this);
    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);
    ProgressBar = new QProgressBar(this);
    TextPanel = new QWidget(this);
    layout->addWidget(ProgressBar);
    layout->addWidget(TextPanel);

    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *buttons = new QHBoxLayout(ButtonPanel);
    buttons->addStretch();
    btn1 = new QPushButton(ButtonPanel);
    btn1->setObjectName(QStringLiteral("btn1"));
    btn1->setDefault(true);
    btn2 = new QPushButton(ButtonPanel);
    btn2->setObjectName(QStringLiteral("btn2"));
    btnCancel = new QPushButton(tr("Cancel"), ButtonPanel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (QPushButton *button : {btn1, btn2, btnCancel})
        buttons->addWidget(button);
    buttons->addStretch();
    layout->addWidget(ButtonPanel);

    connect(btn1, &QPushButton::clicked, this, [this] { done(mrYes); });
    connect(btn2, &QPushButton::clicked, this, [this] { done(mrNo); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TDLLForm::removeCancel()
{
    // Deleting the widget also takes it out of the button layout; the pointer must become null
    // because describe() tests it.
    delete btnCancel;
    btnCancel = nullptr;
}

// Esc arrives here; the override returns mrCancel instead of QDialog's own Rejected, and does
// nothing when cancelling is not allowed.
void TDLLForm::reject()
{
    if (cancelAllowed())
        done(mrCancel);
}

void TDLLForm::closeEvent(QCloseEvent *event)
{
    if (cancelAllowed())
        QDialog::closeEvent(event);
    else
        event->ignore();
}

namespace {

TMessageShown describe(const TDLLForm &form, const QString &caption, const QString &text)
{
    TMessageShown shown;
    shown.caption = caption;
    shown.text = text;
    shown.kind = mtCustom;
    shown.defaultButton = 0;
    shown.buttons.append({form.btn1->text(), mrYes, form.btn1});
    shown.buttons.append({form.btn2->text(), mrNo, form.btn2});
    if (form.btnCancel)
        shown.buttons.append({form.btnCancel->text(), mrCancel, form.btnCancel});
    return shown;
}

// Needs the label text set first, since the wrapped height depends on it. A text 10 high gives 46,
// raised to 50; one 40 high gives 76, each plus the button panel.
void sizeToText(TDLLForm &form)
{
    const int width = qMax(form.width(), 360);
    form.Label1->setFixedWidth(width - 32);
    const int textHeight = form.Label1->heightForWidth(width - 32);
    const int clientHeight = qMax(textHeight + 36, 50) + form.ButtonPanel->sizeHint().height();
    form.resize(width, clientHeight);
}

} // namespace

int ShowTimedMessageBox(const QString &Caption, const QString &Text, const QString &Buttons,
                        QWidget *owner)
{
    TDLLForm form(owner);
    form.setWindowTitle(Caption);
    form.Label1->setText(Text);
    form.ProgressBar->hide();
    form.TextPanel->hide();
    const QStringList captions = Buttons.split(QLatin1Char(','));
    // "Save,Discard" drops Cancel, so Save returns mrYes and Discard mrNo; a third caption renames
    // Cancel, which still returns mrCancel.
    if (captions.size() == 2) {
        form.removeCancel();
        form.btn1->setText(captions.at(0));
        form.btn2->setText(captions.at(1));
    } else if (captions.size() == 3) {
        form.btn1->setText(captions.at(0));
        form.btn2->setText(captions.at(1));
        form.btnCancel->setText(captions.at(2));
    }
    sizeToText(form);
    return MessageService::run(form, describe(form, Caption, Text));
}
