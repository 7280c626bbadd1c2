#pragma once

#include <QObject>
#include <QString>

// The colour picker as the property grids use it: set where it opens, then Execute with the
// cell's colour text. The picker remembers its palette tab under RegPath in the program's
// settings store.
class TWebColordlg : public QObject
{
public:
    explicit TWebColordlg(QObject *owner = nullptr);

    int ScreenLeft = 0; // where the picker's top-left corner goes (the cell's bottom-left)
    int ScreenTop = 0;
    int OffsetY = 0; // the cell's height, to open above the cell near the screen's bottom
    QString RegPath; // settings section holding "Palette"

    // The chosen colour text, or AHTMLColor unchanged when the picker was cancelled. An
    // AHTMLColor that is not a colour text throws std::invalid_argument before anything shows.
    QString Execute(const QString &AHTMLColor);
};
