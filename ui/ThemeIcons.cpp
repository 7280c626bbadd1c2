#include "ui/ThemeIcons.h"

#include <QAction>
#include <QEvent>
#include <QLineEdit>
#include <QPointer>

namespace Ui {

namespace {

// Sets the image on the holder's first show event, before its first paint, then goes.
class TIconOnShow : public QObject
{
public:
    TIconOnShow(QWidget &holder, QAction &action, QStyle::StandardPixmap image)
        : QObject(&holder), m_action(&action), m_image(image)
    {
        holder.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == parent() && event->type() == QEvent::Show) {
            if (m_action)
                m_action->setIcon(static_cast<QWidget *>(watched)->style()->standardIcon(m_image));
            watched->removeEventFilter(this);
            deleteLater();
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QPointer<QAction> m_action;
    QStyle::StandardPixmap m_image;
};

} // namespace

void clearButtonOnFirstText(QLineEdit &edit)
{
    if (!edit.text().isEmpty()) {
        edit.setClearButtonEnabled(true);
        return;
    }
    QObject::connect(
        &edit, &QLineEdit::textChanged, &edit,
        [box = &edit](const QString &) { box->setClearButtonEnabled(true); },
        Qt::SingleShotConnection);
}

void standardIconOnFirstShow(QWidget &holder, QAction &action, QStyle::StandardPixmap image)
{
    if (holder.isVisible()) {
        action.setIcon(holder.style()->standardIcon(image));
        return;
    }
    new TIconOnShow(holder, action, image);
}

} // namespace Ui
