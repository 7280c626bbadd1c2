#pragma once

#include "ui/MessageService.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QPixmap>
#include <QRect>
#include <QStringList>
#include <QTextBrowser>
#include <QVariantList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QDialog;
class QLabel;

// Anchor of the box in its reference rectangle, and the rectangle itself.
enum TLMDDlgPosition {
    bpCustom,
    bpTopLeft,
    bpTopCenter,
    bpTopRight,
    bpCenterLeft,
    bpCenter,
    bpCenterRight,
    bpBottomLeft,
    bpBottomCenter,
    bpBottomRight
};
enum TLMDDlgPosRel { brScreen, brScreenWorkArea, brMainForm, brActiveWindow };

// The rich-text panel of the box's HTML mode. It shows Qt's rich-text subset of what a remote
// peer sent and never fetches anything: images, style sheets and other resources resolve to
// nothing, whatever their address, and links are not followed.
class TqvTextScrollPanel : public QTextBrowser
{
public:
    explicit TqvTextScrollPanel(QWidget *parent = nullptr);

    int ScrollX = -1;
    int ScrollY = -1; // -1: two pixels per arrow step

    QVariant loadResource(int type, const QUrl &name) override;
};

// The widgets of one built box, for Execute and for tests that inspect the layout.
struct TqvMessageBoxWindow
{
    std::unique_ptr<QDialog> window;
    QWidget *messageLabel = nullptr; // icon and text (plain mode)
    QLabel *iconLabel = nullptr;
    QLabel *textLabel = nullptr;
    TqvTextScrollPanel *htmlPanel = nullptr;
    QWidget *buttonPanel = nullptr;
    QCheckBox *showAgainCheck = nullptr;
    int contentWidth = 0;
    TMessageShown shown; // with the live buttons
};

// The program's message box: an icon, the message, a centred row of buttons and, when asked,
// a "Don't show again" box. Each Execute builds a fresh modal window and frees it afterwards;
// every box runs through MessageService, so tests see and answer it.
class TqvMessageBoxDlg : public QObject
{
public:
    struct TMessageAlignment
    {
        int Spacing = 0; // pixels between the icon and the text
    };

    explicit TqvMessageBoxDlg(QObject *owner = nullptr);

    TMsgDlgType DlgType = mtCustom;
    TMsgDlgButtons Buttons = mbOK;
    QString CaptionTitle;
    QFont CaptionFont;
    QFont MessageFont;
    QFont ButtonFont;
    int CaptionFont3D = 0; // painted-title effects have no counterpart here
    int MessageFont3D = 0;
    Qt::Alignment CaptionAlignment = Qt::AlignLeft;
    bool CaptionFill = false; // a gradient title bar: accepted, the desktop draws the title
    int Colors = 32;
    QColor Color; // invalid: the desktop's window colour
    TMessageAlignment MessageAlignment;
    QStringList ButtonTitles; // entry i replaces the caption of the button created i-th
    QStringList Hints;
    bool ShowHints = false;
    bool CustomGlyph = false;
    QList<QList<QPixmap>> CustomGlyphImageList;
    int CustomGlyphListIndex = 0;
    QList<QList<QPixmap>> ImageList; // background image of the box
    int ListIndex = 0;
    int ImageIndex = 0;
    int BoxLeft = 0;
    int BoxTop = 0;
    int BoxWidth = 0;
    int BoxHeight = 0;
    TLMDDlgPosition Position = bpCenter;
    TLMDDlgPosRel RelatePos = brScreen;
    bool PlayWave = false; // sounds: accepted, nothing is played
    QStringList WaveList;
    bool ShowAgain = true; // true: keep showing; the box shows ticked when false
    bool ShowAgainBox = false;
    bool HTMLViewer = false;
    std::function<void()> OnHelpClick;

    int CustomGlyphImageIndex() const { return m_customGlyphImageIndex; }
    void setCustomGlyphImageIndex(int index);
    int WaveIndex() const { return m_waveIndex; }
    void setWaveIndex(int index);

    // Builds and shows the box and returns its modal result. Kind -1 means DlgType, an empty
    // set means Buttons, an empty caption CaptionTitle (then the application's name).
    // The text is shown as it stands unless Params are given: then it is formatted with them.
    // DefaultBtn is the 0-based creation index of the focused button. HelpCtx, X and Y are
    // accepted and not used; placement comes from Position, RelatePos, BoxLeft and BoxTop.
    int Execute(const QString &Caption, const QString &MessageTxt,
                const std::optional<QVariantList> &Params, TMsgDlgButtons Buttons, int Kind,
                int HelpCtx, int X, int Y, int DefaultBtn);

    // The build step of Execute: the window with its label, buttons, check box, sizes and
    // focused button, placed but not shown.
    TqvMessageBoxWindow Build(const QString &Caption, const QString &MessageTxt,
                              const std::optional<QVariantList> &Params, TMsgDlgButtons Buttons,
                              int Kind, int DefaultBtn);

    int ShowMessage(const QString &MessageTxt);
    int MessageDlg(const QString &Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx);
    int MessageDlgPos(const QString &Msg, TMsgDlgType AType, TMsgDlgButtons AButtons, int HelpCtx,
                      int X, int Y);
    int ShowMessageFmt(const QString &Msg, const QVariantList &Params);
    int MessageBox(const QString &Text, const QString &Caption, int Flags);
    int MessageBox(const QString &Text, const QString &Caption)
    {
        return MessageBox(Text, Caption, 0);
    }
    int MessageBox(const QString &Text, int Flags) { return MessageBox(Text, QString(), Flags); }
    int MessageBox(const QString &Text) { return MessageBox(Text, QString(), 0); }

    // The reference rectangle of RelatePos, and where a window of `size` goes in it.
    QRect referenceRect() const;
    QPoint placement(const QSize &size) const;

private:
    int m_customGlyphImageIndex = 0;
    int m_waveIndex = 0;
};

namespace MessageBoxes {

// The message box's flag fields: buttons, kind (-1: the box's own) and default button.
struct TMessageBoxFlags
{
    TMsgDlgButtons buttons;
    int kind = -1;
    int defaultButton = 0;
};
TMessageBoxFlags decodeMessageBoxFlags(int flags);

// The program's text formatting: %s, %d, %u, %x, %f, %e, %g, %n, %m with optional index,
// "-", width and precision, and "%%" for one percent sign. A specifier that does not fit the
// arguments throws std::invalid_argument naming the format.
QString formatText(const QString &format, const QVariantList &args);

} // namespace MessageBoxes
