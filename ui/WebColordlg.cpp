/*
 * Execute parses only non-empty colour text, so empty text opens TWebColorForm with no colour set,
 * and returns Edit1's text only if the modal form was accepted.
 */
#include "ui/WebColordlg.h"

#include "ui/WebColorForm.h"

#include <QLineEdit>

#include <optional>

TWebColordlg::TWebColordlg(QObject *owner) : QObject(owner) {}

QString TWebColordlg::Execute(const QString &AHTMLColor)
{
    std::optional<QColor> color;
    if (!AHTMLColor.isEmpty())
        color = WebTextToColor(AHTMLColor);
    TWebColorForm form(ScreenLeft, ScreenTop, OffsetY, RegPath, color);
    if (form.exec() == QDialog::Accepted)
        return form.Edit1->text();
    return AHTMLColor;
}
