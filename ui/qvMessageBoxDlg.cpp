/*
 * Builds and runs a modal message box from the call's arguments, with the dialog object's fields
 * filling in what they leave open. The convenience calls all lead to Execute, which has Build lay
 * out a fixed-size window by hand and gives it to MessageService::run for the answer. Button
 * titles, hints and the default button are matched by creation order. The tick of the check box is
 * written to ShowAgain while the box is open, so it outlasts the window. The MessageBoxes
 * functions use no widgets: one decodes a flag word, the other formats text.
 */
#include "ui/qvMessageBoxDlg.h"
#include "core/ProgramTitle.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTextDocument>

#include <stdexcept>

namespace {

// Must stay equal to ButtonWidth plus the 5 pixels Build adds after each button, because the row
// is centred by this figure.
constexpr int ButtonSlot = 80; // a button's width and the gap after it
constexpr int ButtonWidth = 75;
constexpr int ButtonPanelHeight = 40;
constexpr int Border = 10;

// The nine buttons a box can show, in the order they are created.
struct TButtonKind
{
    TMsgDlgBtn button;
    const char *caption;
    int result;
};
// The order here fixes each button's index for ButtonTitles and DefaultBtn, counting only the
// buttons present: with Yes, No and Cancel, Cancel has index 2. Reordering the table would
// silently move custom titles and defaults to other buttons.
constexpr TButtonKind ButtonKinds[] = {
    {mbYes, "&Yes", mrYes},          {mbNo, "&No", mrNo},         {mbOK, "OK", mrOk},
    {mbCancel, "Cancel", mrCancel},  {mbAbort, "Abort", mrAbort}, {mbRetry, "&Retry", mrRetry},
    {mbIgnore, "&Ignore", mrIgnore}, {mbAll, "&All", mrAll},      {mbHelp, "&Help", mrNone},
};

// A close from the title bar or Esc answers Cancel, as every box of the program does.
class TMessageWindow : public QDialog
{
public:
    using QDialog::QDialog;
    void reject() override { done(mrCancel); }
};

// mtCustom has no standard icon; Build checks for it first and does not ask the style for the
// value returned at the end.
QStyle::StandardPixmap iconOf(TMsgDlgType kind)
{
    switch (kind) {
    case mtWarning:
        return QStyle::SP_MessageBoxWarning;
    case mtError:
        return QStyle::SP_MessageBoxCritical;
    case mtInformation:
        return QStyle::SP_MessageBoxInformation;
    case mtConfirmation:
        return QStyle::SP_MessageBoxQuestion;
    case mtCustom:
        break;
    }
    return QStyle::SP_CustomBase;
}

// Counts a place even past the end of the list, where the hint is empty, so a short list leaves
// the later widgets without a hint.
QString takeHint(const QStringList &hints, int &next)
{
    return next < hints.size() ? hints.at(next++) : (++next, QString());
}

// Without this the document reads a local file itself when the panel gives it nothing.
class TFetchNothingDocument : public QTextDocument
{
public:
    explicit TFetchNothingDocument(QObject *parent) : QTextDocument(parent)
    {
        // A resource the document does not load itself would go to an application-wide
        // provider, which may fetch it: this document's own provider answers nothing.
        setResourceProvider([](const QUrl &) { return QVariant(); });
    }

protected:
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

} // namespace

TqvTextScrollPanel::TqvTextScrollPanel(QWidget *parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    setLineWrapMode(QTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Installed before any setHtml, so the text goes into this document; replacing it later would
    // drop the content. The panel is its parent and frees it.
    setDocument(new TFetchNothingDocument(this));
}

QVariant TqvTextScrollPanel::loadResource(int, const QUrl &)
{
    return {}; // remote replies are shown, never allowed to make the program fetch something
}

TqvMessageBoxDlg::TqvMessageBoxDlg(QObject *owner) : QObject(owner) {}

// A negative index is ignored and the previous one kept, which is why Build checks this index
// against the upper bound only.
void TqvMessageBoxDlg::setCustomGlyphImageIndex(int index)
{
    if (index >= 0)
        m_customGlyphImageIndex = index;
}

void TqvMessageBoxDlg::setWaveIndex(int index)
{
    if (index >= 0)
        m_waveIndex = index;
}

// Falls back to the whole primary screen when no visible main window or no active window exists,
// and to a nominal 1024 by 768 when there is no screen at all, so placement has a rectangle to
// work with.
QRect TqvMessageBoxDlg::referenceRect() const
{
    QScreen *screen = QGuiApplication::primaryScreen();
    const QRect screenRect = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    switch (RelatePos) {
    case brScreen:
        return screenRect;
    case brScreenWorkArea:
        return screen ? screen->availableGeometry() : screenRect;
    case brMainForm:
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (qobject_cast<QMainWindow *>(widget) && widget->isVisible())
                return widget->frameGeometry();
        return screenRect;
    case brActiveWindow:
        if (QWidget *active = QApplication::activeWindow())
            return active->frameGeometry();
        return screenRect;
    }
    return screenRect;
}

QPoint TqvMessageBoxDlg::placement(const QSize &size) const
{
    QRect area = referenceRect();
    if (Position == bpCustom)
        return area.topLeft() + QPoint(BoxLeft, BoxTop);
    // Relies on the enum listing the nine anchors row by row after bpCustom. bpCenter is 5, so 4
    // gives column 1 and row 1; a 300 by 120 box on a 1920 by 1080 screen then goes to (810, 480).
    // bpBottomRight gives 2 and 2, hence (1620, 960), flush with the corner.
    const int column = (Position - bpTopLeft) % 3; // 0 left, 1 centre, 2 right
    const int row = (Position - bpTopLeft) / 3;
    const int x = area.left() + column * (area.width() - size.width()) / 2;
    const int y = area.top() + row * (area.height() - size.height()) / 2;
    return {x, y};
}

namespace {

bool anyStayOnTopWindowShown()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->windowFlags().testFlag(Qt::WindowStaysOnTopHint))
            return true;
    return false;
}

} // namespace

TqvMessageBoxWindow TqvMessageBoxDlg::Build(const QString &Caption, const QString &MessageTxt,
                                            const std::optional<QVariantList> &Params,
                                            TMsgDlgButtons Buttons_, int Kind, int DefaultBtn)
{
    // Any Kind outside the enum's range, such as the -1 of decodeMessageBoxFlags, selects DlgType;
    // this needs mtCustom to stay the highest value.
    const TMsgDlgType kind = Kind < 0 || Kind > mtCustom ? DlgType : TMsgDlgType(Kind);
    const TMsgDlgButtons buttons = Buttons_ ? Buttons_ : Buttons;
    QString caption = Caption.isEmpty() ? CaptionTitle : Caption;
    if (caption.isEmpty())
        caption = App::programTitle();
    // No Params and an empty list differ: without Params "100%" is shown as it stands, while an
    // empty list sends it to formatText, which throws on the lone percent sign. HTML text is not
    // formatted even when Params are given.
    const QString text =
        HTMLViewer || !Params ? MessageTxt : MessageBoxes::formatText(MessageTxt, *Params);

    // The window is the only owned member; the other pointers are to its child widgets and die
    // with it, so they must not be used after the window is freed.
    TqvMessageBoxWindow built;
    built.window = std::make_unique<TMessageWindow>();
    QDialog *window = built.window.get();
    window->setWindowTitle(caption);
    window->setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    window->setObjectName(QStringLiteral("qvMessageBox"));
    // A window that stays on top (the progress console) would hide the box, which then blocks
    // that window's buttons unseen: the box stays on top too.
    if (anyStayOnTopWindowShown())
        window->setWindowFlag(Qt::WindowStaysOnTopHint, true);
    if (Color.isValid()) {
        QPalette palette = window->palette();
        palette.setColor(QPalette::Window, Color);
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    }
    // Writes the same palette role as Color above, so a background image takes the place of the
    // colour.
    if (!ImageList.isEmpty() && ListIndex < ImageList.size() &&
        ImageIndex < ImageList.at(ListIndex).size()) {
        QPalette palette = window->palette();
        palette.setBrush(QPalette::Window, QBrush(ImageList.at(ListIndex).at(ImageIndex)));
        window->setPalette(palette);
        window->setAutoFillBackground(true);
    }
    int nextHint = 0;
    int contentWidth = 0;
    int contentHeight = 0;

    if (HTMLViewer) {
        built.htmlPanel = new TqvTextScrollPanel(window);
        built.htmlPanel->setHtml(text);
        // The panel has a fixed size and scrolls. Its 9 extra pixels of height are the gap to the
        // button row: the panel ends at 160 and the row's panel starts at 10 + 159 = 169.
        built.htmlPanel->setGeometry(Border, Border, 450, 150);
        contentWidth = 450 + 6;
        contentHeight = 150 + 9;
    } else {
        auto *label = new QWidget(window);
        auto *layout = new QHBoxLayout(label);
        layout->setContentsMargins(0, 0, 0, 0);
        // The text keeps clear of the icon whatever spacing is asked for.
        layout->setSpacing(qMax(MessageAlignment.Spacing, 10));
        built.iconLabel = new QLabel(label);
        QPixmap glyph;
        // CustomGlyph rules out the standard icon even when its indexes find no picture; the glyph
        // then stays null and the box has no icon.
        if (CustomGlyph) {
            if (CustomGlyphListIndex >= 0 && CustomGlyphListIndex < CustomGlyphImageList.size() &&
                m_customGlyphImageIndex < CustomGlyphImageList.at(CustomGlyphListIndex).size())
                glyph = CustomGlyphImageList.at(CustomGlyphListIndex).at(m_customGlyphImageIndex);
        } else if (kind != mtCustom) {
            const int size = window->style()->pixelMetric(QStyle::PM_MessageBoxIconSize);
            glyph = window->style()->standardIcon(iconOf(kind)).pixmap(size, size);
        }
        built.iconLabel->setPixmap(glyph);
        // Uses the size in logical pixels, so a 64-pixel glyph with a device ratio of 2 takes 32
        // in the layout.
        if (!glyph.isNull())
            built.iconLabel->setFixedSize(glyph.deviceIndependentSize().toSize());
        // A hidden widget takes no room or spacing in a layout, so this must be settled before
        // sizeHint is measured below.
        built.iconLabel->setVisible(!glyph.isNull());
        built.iconLabel->setAlignment(Qt::AlignTop);
        layout->addWidget(built.iconLabel, 0, Qt::AlignTop);
        built.textLabel = new QLabel(label);
        // Keeps markup in the message as literal characters; the label's default format would
        // detect and render it.
        built.textLabel->setTextFormat(Qt::PlainText);
        built.textLabel->setFont(MessageFont);
        built.textLabel->setText(QString(text).replace(QLatin1String("\r\n"), QLatin1String("\n")));
        built.textLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(built.textLabel, 1, Qt::AlignVCenter);
        // In plain mode entry 0 of Hints belongs to the message and the first button gets entry 1;
        // in HTML mode the first button gets entry 0. The entry is used up even when ShowHints is
        // off.
        const QString hint = takeHint(Hints, nextHint);
        if (ShowHints)
            label->setToolTip(hint);
        const QSize measured = label->sizeHint();
        contentWidth = measured.width() + 10;
        contentHeight = measured.height() + 10;
        label->setGeometry(Border, Border, contentWidth, contentHeight);
        // Places the icon and text now, since a layout otherwise waits until the window is shown
        // and Build returns before that.
        layout->activate();
        built.messageLabel = label;
    }

    int count = 0;
    for (const TButtonKind &kindOfButton : ButtonKinds)
        if (buttons.testFlag(kindOfButton.button))
            ++count;

    // Taken before contentHeight grows by the button row and the check box, so it marks the end of
    // the message.
    const int panelTop = Border + contentHeight;
    int panelHeight = ButtonPanelHeight;
    if (buttons) {
        built.buttonPanel = new QWidget(window);
        contentHeight += ButtonPanelHeight;
    }
    if (ShowAgainBox) {
        QWidget *parent = built.buttonPanel ? built.buttonPanel : window;
        built.showAgainCheck = new QCheckBox(QStringLiteral("Don't show again"), parent);
        built.showAgainCheck->setFont(MessageFont);
        // Ticked means the opposite of ShowAgain. It is set before the connection so that the
        // starting state does not count as a click; later toggles take effect at once, however the
        // box is closed.
        built.showAgainCheck->setChecked(!ShowAgain);
        QObject::connect(built.showAgainCheck, &QCheckBox::toggled, this,
                         [this](bool ticked) { ShowAgain = !ticked; });
        const QSize checkSize = built.showAgainCheck->sizeHint();
        // Sits inside the panel just under the button row. A check box 20 high makes the panel 60
        // high but adds only 17 to the content, so the panel reaches 3 pixels into the bottom
        // border.
        built.showAgainCheck->setGeometry(0, ButtonPanelHeight, checkSize.width(),
                                          checkSize.height());
        contentWidth = std::max(contentWidth, checkSize.width() + 3);
        contentHeight += checkSize.height() - 3;
        panelHeight = ButtonPanelHeight + checkSize.height();
    }
    // Widens a short message to hold its buttons: three of them need 3 * 80 + 10 = 250.
    contentWidth = std::max(contentWidth, count * ButtonSlot + 10);
    if (built.buttonPanel)
        built.buttonPanel->setGeometry(Border, panelTop, contentWidth, panelHeight);
    if (built.messageLabel)
        built.messageLabel->resize(contentWidth, built.messageLabel->height());
    built.contentWidth = contentWidth;

    // Zero means size to the content. A given size changes only the window, 300 becoming 304 wide,
    // while label and buttons remain laid out on contentWidth.
    const int width = BoxWidth != 0 ? BoxWidth + 4 : contentWidth + 2 * Border;
    const int height = BoxHeight != 0 ? BoxHeight + 20 : contentHeight + 2 * Border;
    window->setFixedSize(width, height);

    built.shown.caption = caption;
    built.shown.text = text;
    built.shown.kind = kind;
    built.shown.showAgainBox = ShowAgainBox;
    built.shown.showAgainTicked = ShowAgainBox && !ShowAgain;
    built.shown.html = HTMLViewer;

    if (HTMLViewer)
        nextHint = 0;
    // Each button is placed at x + 5, so 5 is taken off first. With contentWidth 250 and three
    // buttons x starts at (250 - 240) / 2 - 5 = 0, and the buttons stand at 5, 85 and 165.
    int x = (contentWidth - count * ButtonSlot) / 2 - 5;
    int index = 0;
    for (const TButtonKind &kindOfButton : ButtonKinds) {
        if (!buttons.testFlag(kindOfButton.button))
            continue;
        const QString title = index < ButtonTitles.size()
                                  ? ButtonTitles.at(index)
                                  : QString::fromLatin1(kindOfButton.caption);
        auto *button = new QPushButton(title, built.buttonPanel);
        button->setFont(ButtonFont);
        const QString hint = takeHint(Hints, nextHint);
        if (ShowHints)
            button->setToolTip(hint);
        const int buttonHeight = std::max(25, button->sizeHint().height());
        button->setGeometry(x + 5, 10, ButtonWidth, buttonHeight);
        x += ButtonWidth + 5;
        const int result = kindOfButton.result;
        // Help leaves the box open. OnHelpClick is read at the click, so an unset handler simply
        // does nothing.
        if (kindOfButton.button == mbHelp) {
            QObject::connect(button, &QPushButton::clicked, this, [this] {
                if (OnHelpClick)
                    OnHelpClick();
            });
        } else {
            QObject::connect(button, &QPushButton::clicked, window,
                             [window, result] { window->done(result); });
        }
        // An index beyond the last button matches none, so no button is focused here and
        // shown.defaultButton keeps its initial value.
        if (index == DefaultBtn) {
            button->setDefault(true);
            button->setFocus();
            built.shown.defaultButton = index;
        }
        built.shown.buttons.append({title, result, button});
        ++index;
    }

    // Comes after setFixedSize, because the anchor arithmetic needs the final size.
    window->move(placement(window->size()));
    return built;
}

int TqvMessageBoxDlg::Execute(const QString &Caption, const QString &MessageTxt,
                              const std::optional<QVariantList> &Params, TMsgDlgButtons Buttons_,
                              int Kind, int, int, int, int DefaultBtn)
{
    // The local owns the window for the whole modal run and frees it on return, after the result
    // has been taken.
    TqvMessageBoxWindow built = Build(Caption, MessageTxt, Params, Buttons_, Kind, DefaultBtn);
    return MessageService::run(*built.window, built.shown, built.showAgainCheck);
}

// Returns 1 however the box was closed; a caller that needs the answer must use Execute or
// MessageDlg.
int TqvMessageBoxDlg::ShowMessage(const QString &MessageTxt)
{
    Execute(QString(), MessageTxt, std::nullopt, mbOK, DlgType, -1, -1, -1, 0);
    return 1;
}

int TqvMessageBoxDlg::MessageDlg(const QString &Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                 int HelpCtx)
{
    return Execute(QString(), Msg, std::nullopt, AButtons, AType, HelpCtx, -1, -1, 0);
}

int TqvMessageBoxDlg::MessageDlgPos(const QString &Msg, TMsgDlgType AType, TMsgDlgButtons AButtons,
                                    int HelpCtx, int X, int Y)
{
    return Execute(QString(), Msg, std::nullopt, AButtons, AType, HelpCtx, X, Y, 0);
}

// Passes Params even when the list is empty, so percent signs in Msg are specifiers here. A bad
// format throws before any window is created, unless HTMLViewer is on, which skips formatting.
int TqvMessageBoxDlg::ShowMessageFmt(const QString &Msg, const QVariantList &Params)
{
    return Execute(QString(), Msg, Params, mbOK, DlgType, -1, -1, -1, 0);
}

int TqvMessageBoxDlg::MessageBox(const QString &Text, const QString &Caption, int Flags)
{
    const MessageBoxes::TMessageBoxFlags decoded = MessageBoxes::decodeMessageBoxFlags(Flags);
    const int result = Execute(Caption, Text, std::nullopt, decoded.buttons, decoded.kind, 0, -1,
                               -1, decoded.defaultButton);
    // Results outside mrOk to mrNo, those of buttons other calls can show, are reported as 0.
    return result >= mrOk && result <= mrNo ? result : 0;
}

namespace MessageBoxes {

// Three fields share the word: the low four bits choose the buttons, the next four the kind, and
// bits 8 and 9 the default button. For 292, which is 256 + 32 + 4, that gives Yes and No,
// mtConfirmation and default index 1, so No is focused.
TMessageBoxFlags decodeMessageBoxFlags(int flags)
{
    TMessageBoxFlags decoded;
    switch (flags & 15) {
    case 1:
        decoded.buttons = TMsgDlgButtons(mbOK) | mbCancel;
        break;
    case 2:
        decoded.buttons = TMsgDlgButtons(mbAbort) | mbRetry | mbIgnore;
        break;
    case 3:
        decoded.buttons = TMsgDlgButtons(mbYes) | mbNo | mbCancel;
        break;
    case 4:
        decoded.buttons = TMsgDlgButtons(mbYes) | mbNo;
        break;
    case 5:
        decoded.buttons = TMsgDlgButtons(mbRetry) | mbCancel;
        break;
    default:
        decoded.buttons = mbOK;
        break;
    }
    switch (flags & 240) {
    case 16:
        decoded.kind = mtError;
        break;
    case 32:
        decoded.kind = mtConfirmation;
        break;
    case 48:
        decoded.kind = mtWarning;
        break;
    case 64:
        decoded.kind = mtInformation;
        break;
    // No kind bits, or a combination not listed such as 80, leave the choice to DlgType.
    default:
        decoded.kind = -1;
        break;
    }
    decoded.defaultButton = (flags & 768) >> 8;
    return decoded;
}

namespace {

// Being noreturn, it lets the type checks in formatOne act as guards and its default case end
// without a value.
[[noreturn]] void badFormat(const QString &format)
{
    throw std::invalid_argument(QStringLiteral("Format '%1' invalid or incompatible with argument")
                                    .arg(format)
                                    .toStdString());
}

// Turns one argument into text without width padding. Types are checked, not converted: the string
// "12" given to %d throws. Upper-case specifiers act like lower-case ones, and a precision of -1
// means none was written.
QString formatOne(QChar type, const QVariant &arg, int precision, const QString &format)
{
    const QLocale c = QLocale::c();
    const auto isInteger = [&arg] {
        const auto id = arg.metaType().id();
        return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
               id == QMetaType::ULongLong || id == QMetaType::Long || id == QMetaType::ULong;
    };
    const auto isNumber = [&arg, &isInteger] {
        return isInteger() || arg.metaType().id() == QMetaType::Double ||
               arg.metaType().id() == QMetaType::Float;
    };
    switch (type.toLower().unicode()) {
    case 's':
        if (arg.metaType().id() != QMetaType::QString && arg.metaType().id() != QMetaType::QChar)
            badFormat(format);
        // For strings the precision is a maximum length: "%.3s" of "abcdef" gives "abc".
        return precision >= 0 ? arg.toString().left(precision) : arg.toString();
    case 'd':
    case 'u': {
        if (!isInteger())
            badFormat(format);
        // Zeros are added to the bare digits and the sign last, so "%.5d" of -42 gives "-00042"
        // with the sign outside the count.
        QString digits = QString::number(std::abs(arg.toLongLong()));
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        return arg.toLongLong() < 0 ? u'-' + digits : digits;
    }
    case 'x': {
        if (!isInteger())
            badFormat(format);
        // The precision is a minimum number of digits: "%.4x" of 255 gives "00FF".
        QString digits = QString::number(arg.toULongLong(), 16).toUpper();
        if (precision > digits.size())
            digits = QString(precision - digits.size(), u'0') + digits;
        return digits;
    }
    case 'f':
    case 'm':
        if (!isNumber())
            badFormat(format);
        return c.toString(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    // Alone among the number formats this one follows the user's locale, so its separators vary
    // between machines; the others use the C locale and stay the same.
    case 'n':
        if (!isNumber())
            badFormat(format);
        return QLocale::system().toString(arg.toDouble(), 'f', precision < 0 ? 2 : precision);
    case 'e':
        if (!isNumber())
            badFormat(format);
        return c.toString(arg.toDouble(), 'E', precision < 0 ? 14 : precision);
    case 'g':
        if (!isNumber())
            badFormat(format);
        return c.toString(arg.toDouble(), 'g', precision < 0 ? 15 : precision);
    default:
        badFormat(format);
    }
}

} // namespace

// Copies plain characters and reads each specifier left to right as index and colon, minus, width,
// precision and type. For "%1:-8.3f" the index is 1, the field is left-aligned to 8 and three
// decimals are kept. Arguments left over are ignored, while a missing one throws.
QString formatText(const QString &format, const QVariantList &args)
{
    QString out;
    int nextArg = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format.at(i) != u'%') {
            out += format.at(i);
            continue;
        }
        if (++i >= format.size())
            badFormat(format);
        if (format.at(i) == u'%') {
            out += u'%';
            continue;
        }
        // Moves i past the digits it reads and returns -1 when there are none, which keeps an
        // absent number apart from a written 0.
        const auto number = [&]() {
            int value = -1;
            while (i < format.size() && format.at(i).isDigit())
                value = std::max(value, 0) * 10 + format.at(i++).digitValue();
            return value;
        };
        // The first number is ambiguous until the next character is seen: in "%8d" no colon
        // follows, so 8 is used as the width below.
        int index = number();
        if (i < format.size() && format.at(i) == u':') {
            // An index also moves the running position, so in "%1:s %s" the second specifier takes
            // argument 2. A colon with no number sets -1, which the check below rejects.
            nextArg = index;
            ++i;
            index = -1;
        }
        const bool leftAlign = i < format.size() && format.at(i) == u'-';
        if (leftAlign)
            ++i;
        const int width = index >= 0 ? index : number();
        int precision = -1;
        if (i < format.size() && format.at(i) == u'.') {
            ++i;
            // A point without digits means precision 0, not the default: "%.f" of 3.2 gives "3".
            precision = std::max(0, number());
        }
        // Guards both lookups in the next statement, against a format that ends before its type
        // letter and against an argument that is not there.
        if (i >= format.size() || nextArg < 0 || nextArg >= args.size())
            badFormat(format);
        QString field = formatOne(format.at(i), args.at(nextArg++), precision, format);
        // Width is only a minimum, filled with spaces: "%5d" of 42 gets three in front, and a
        // longer field is not cut.
        if (width > field.size())
            field = leftAlign ? field.leftJustified(width) : field.rightJustified(width);
        out += field;
    }
    return out;
}

} // namespace MessageBoxes
