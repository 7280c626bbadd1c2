/*
 * Each helper waits for a one-time event and asks for the style's image only then.
 */
#include "ui/ThemeIcons.h"

#include "ui/FirstShow.h"

#include <QAction>
#include <QLineEdit>
#include <QWidget>
#include <QPointer>

namespace Ui {

void clearButtonOnFirstText(QLineEdit &edit)
{
    // A box that already holds text may never signal another change, so its button is enabled at
    // once.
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
    // QPointer turns null if the action is deleted before the first show.
    onFirstShow(holder, [&holder, button = QPointer<QAction>(&action), image] {
        if (button)
            button->setIcon(holder.style()->standardIcon(image));
    });
}

} // namespace Ui
