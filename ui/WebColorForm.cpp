/*
 * Converts between colours and web text, and runs a frameless picker dialog on top of that.
 * Hovering, clicking and sampling the screen set m_color and write its text to Edit1, whose change
 * handler validates the text and refreshes the preview. A tab change rebuilds PaletteColors, lays
 * the controls out again and places the window. Timer1 drives the eye-dropper, which grabs the
 * mouse while the pointer is outside the window, so done and the destructor both release that
 * grab.
 */
#include "ui/WebColorForm.h"

#include "ui/qvMessageBoxDlg.h"
#include "platform/SettingsStore.h"

#include <QCursor>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScreen>
#include <QTabBar>
#include <QVBoxLayout>

#include <cctype>
#include <stdexcept>

namespace {

constexpr int SwatchSize = 10;
// A swatch plus a one-pixel gap. Eighteen steps and the leading gap make 199 pixels, which is the
// client width of 207 less a margin on both sides.
constexpr int SwatchStep = 11;
constexpr int Margin = 4;
constexpr int PreviewWidth = 50;
constexpr int PreviewHeight = 21;
constexpr int EditWidth = 89;

// The colour table holds values with a zero alpha byte, while QColor::rgb() reports alpha 255;
// both must be brought to the same alpha before they are compared.
QRgb opaque(QRgb value)
{
    return value | 0xFF000000u;
}

// Platforms that cannot show the screen's pixels to a program; the eye-dropper rests there.
bool canSampleScreen()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           !platform.startsWith(QLatin1String("wayland"));
}

} // namespace

// The order matters twice: it is the swatch order of the "Named" tab, and the first of two equal
// values gives its name in WebColorName. The 140 entries must also fit the rows PaletteRows gives
// that tab, 8 * 18 = 144 cells.
const std::array<TNamedWebColor, 140> &NamedWebColors()
{
    static const std::array<TNamedWebColor, 140> colors = {{
        {"White", 0xFFFFFF},
        {"Black", 0x000000},
        {"Silver", 0xC0C0C0},
        {"Gray", 0x808080},
        {"Maroon", 0x800000},
        {"Red", 0xFF0000},
        {"Green", 0x008000},
        {"Lime", 0x00FF00},
        {"Navy", 0x000080},
        {"Blue", 0x0000FF},
        {"Purple", 0x800080},
        {"Magenta", 0xFF00FF},
        {"Olive", 0x808000},
        {"Yellow", 0xFFFF00},
        {"Teal", 0x008080},
        {"AliceBlue", 0xF0F8FF},
        {"AntiqueWhite", 0xFAEBD7},
        {"Aqua", 0x00FFFF},
        {"Aquamarine", 0x7FFFD4},
        {"Azure", 0xF0FFFF},
        {"Beige", 0xF5F5DC},
        {"Bisque", 0xFFE4C4},
        {"BlanchedAlmond", 0xFFEBCD},
        {"BlueViolet", 0x8A2BE2},
        {"Brown", 0xA52A2A},
        {"BurlyWood", 0xDEB887},
        {"Cadetblue", 0x5F9EA0},
        {"Chartreuse", 0x7FFF00},
        {"Chocolate", 0xD2691E},
        {"Coral", 0xFF7F50},
        {"CornflowerBlue", 0x6495ED},
        {"Cornsilk", 0xFFF8DC},
        {"Crimson", 0xDC143C},
        {"DarkBlue", 0x00008B},
        {"DarkCyan", 0x008B8B},
        {"DarkGoldenrod", 0xB8860B},
        {"DarkGray", 0xA9A9A9},
        {"DarkGreen", 0x006400},
        {"Darkkhaki", 0xBDB76B},
        {"DarkMagenta", 0x8B008B},
        {"DarkOliveGreen", 0x556B2F},
        {"DarkOrange", 0xFF8C00},
        {"DarkOrchid", 0x9932CC},
        {"DarkRed", 0x8B0000},
        {"DarkSalmon", 0xE9967A},
        {"DarkSeaGreen", 0x8FBC8F},
        {"DarkSlateBlue", 0x483D8B},
        {"DarkSlateGray", 0x2F4F4F},
        {"DarkTurquoise", 0x00CED1},
        {"DarkViolet", 0x9400D3},
        {"DeepPink", 0xFF1493},
        {"DeepSkyBlue", 0x00BFFF},
        {"DimGray", 0x696969},
        {"Dodgerblue", 0x1E90FF},
        {"FireBrick", 0xB22222},
        {"FloralWhite", 0xFFFAF0},
        {"ForestGreen", 0x228B22},
        {"Fuchsia", 0xFF00FF},
        {"Gainsboro", 0xDCDCDC},
        {"GhostWhite", 0xF8F8FF},
        {"Gold", 0xFFD700},
        {"Goldenrod", 0xDAA520},
        {"GreenYellow", 0xADFF2F},
        {"Honeydew", 0xF0FFF0},
        {"HotPink", 0xFF69B4},
        {"IndianRed", 0xCD5C5C},
        {"Indigo", 0x4B0082},
        {"Ivory", 0xFFFFF0},
        {"Khaki", 0xF0E68C},
        {"Lavender", 0xE6E6FA},
        {"LavenderBlush", 0xFFF0F5},
        {"LawnGreen", 0x7CFC00},
        {"LemonChiffon", 0xFFFACD},
        {"LightBlue", 0xADD8E6},
        {"LightCoral", 0xF08080},
        {"LightCyan", 0xE0FFFF},
        {"LightGoldenrodYellow", 0xFAFAD2},
        {"LightGreen", 0x90EE90},
        {"LightGrey", 0xD3D3D3},
        {"LightPink", 0xFFB6C1},
        {"LightSalmon", 0xFFA07A},
        {"LightSeaGreen", 0x20B2AA},
        {"LightSkyBlue", 0x87CEFA},
        {"LightSlateGray", 0x778899},
        {"LightSteelBlue", 0xB0C4DE},
        {"LightYellow", 0xFFFFE0},
        {"LimeGreen", 0x32CD32},
        {"Linen", 0xFAF0E6},
        {"MediumAquamarine", 0x66CDAA},
        {"MediumBlue", 0x0000CD},
        {"MediumOrchid", 0xBA55D3},
        {"MediumPurple", 0x9370DB},
        {"MediumSeaGreen", 0x3CB371},
        {"MediumSlateBlue", 0x7B68EE},
        {"MediumSpringGreen", 0x00FA9A},
        {"MediumTurquoise", 0x48D1CC},
        {"MediumVioletRed", 0xC71585},
        {"MidnightBlue", 0x191970},
        {"MintCream", 0xF5FFFA},
        {"MistyRose", 0xFFE4E1},
        {"Moccasin", 0xFFE4B5},
        {"NavajoWhite", 0xFFDEAD},
        {"NavyBlue", 0x9FAFDF},
        {"OldLace", 0xFDF5E6},
        {"OliveDrab", 0x6B8E23},
        {"Orange", 0xFFA500},
        {"OrangeRed", 0xFF4500},
        {"Orchid", 0xDA70D6},
        {"PaleGoldenrod", 0xEEE8AA},
        {"PaleGreen", 0x98FB98},
        {"PaleTurquoise", 0xAFEEEE},
        {"PaleVioletRed", 0xDB7093},
        {"PapayaWhip", 0xFFEFD5},
        {"PeachPuff", 0xFFDAB9},
        {"Peru", 0xCD853F},
        {"Pink", 0xFFC0CB},
        {"Plum", 0xDDA0DD},
        {"PowderBlue", 0xB0E0E6},
        {"RosyBrown", 0xBC8F8F},
        {"RoyalBlue", 0x4169E1},
        {"SaddleBrown", 0x8B4513},
        {"Salmon", 0xFA8072},
        {"SandyBrown", 0xF4A460},
        {"SeaGreen", 0x2E8B57},
        {"SeaShell", 0xFFF5EE},
        {"Sienna", 0xA0522D},
        {"SkyBlue", 0x87CEEB},
        {"SlateBlue", 0x6A5ACD},
        {"SlateGray", 0x708090},
        {"Snow", 0xFFFAFA},
        {"SpringGreen", 0x00FF7F},
        {"SteelBlue", 0x4682B4},
        {"Tan", 0xD2B48C},
        {"Thistle", 0xD8BFD8},
        {"Tomato", 0xFF6347},
        {"Turquoise", 0x40E0D0},
        {"Violet", 0xEE82EE},
        {"Wheat", 0xF5DEB3},
        {"WhiteSmoke", 0xF5F5F5},
        {"YellowGreen", 0x9ACD32},
    }};
    return colors;
}

// Alpha is dropped. Each part is padded with a zero to two digits, so 255, 128, 0 becomes
// "#FF8000" and the text always has the seven characters TryWebTextToColor asks for.
QString ColorToWebText(const QColor &color)
{
    return QStringLiteral("#%1%2%3")
        .arg(color.red(), 2, 16, QLatin1Char('0'))
        .arg(color.green(), 2, 16, QLatin1Char('0'))
        .arg(color.blue(), 2, 16, QLatin1Char('0'))
        .toUpper();
}

std::optional<QColor> TryWebTextToColor(const QString &text)
{
    if (text.size() != 7)
        return std::nullopt;
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        // For "#FF8000" the pairs start at 1, 3 and 5: "FF", "80" and "00", giving 255, 128 and 0.
        const QString pair = text.mid(1 + 2 * i, 2);
        // The digits are checked one by one because toInt alone also accepts a sign or leading
        // space, so "+F" would pass as 15.
        for (const QChar c : pair)
            if (!isxdigit(c.toLatin1()) || c.unicode() > 127)
                return std::nullopt;
        parts[i] = pair.toInt(nullptr, 16);
    }
    return QColor(parts[0], parts[1], parts[2]);
}

QString invalidColorMessage(const QString &text)
{
    return u'"' + text + QStringLiteral("\" is not a valid color.");
}

QColor WebTextToColor(const QString &text)
{
    if (const auto color = TryWebTextToColor(text))
        return *color;
    throw std::invalid_argument(invalidColorMessage(text).toStdString());
}

// Only exact matches count. 0xFF00FF is in the table as both Magenta and Fuchsia and yields
// "Magenta", the earlier entry.
QString WebColorName(const QColor &color)
{
    const QRgb wanted = opaque(color.rgb());
    for (const TNamedWebColor &named : NamedWebColors())
        if (opaque(named.color) == wanted)
            return QString::fromLatin1(named.name);
    return {};
}

TWebColorForm::TWebColorForm(int screenLeft, int screenTop, int offsetY, const QString &regPath,
                             const std::optional<QColor> &color, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
    , m_regPath(regPath)
    , m_left(screenLeft)
    , m_top(screenTop)
    , m_offsetY(offsetY)
{
    // Without a given colour the member's default, black, stays.
    if (color)
        m_color = *color;
    setObjectName(QStringLiteral("WebColorForm"));
    buildControls();
    Timer1.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    // The timer already runs before the window is shown; Timer1Timer ignores its ticks until then.
    Timer1.start();
}

TWebColorForm::~TWebColorForm()
{
    releaseEyeDropper();
}

// Creates the controls without placing them: those inside the client widget are in no layout and
// get their geometry from ArrangeControls. The order of the tabs must match TPaletteType, because
// the tab index is cast to that type.
void TWebColorForm::buildControls()
{
    auto *border = new QFrame(this);
    border->setFrameStyle(QFrame::Box | QFrame::Plain);
    border->setLineWidth(1);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(border);

    auto *client = new QWidget(border);
    client->setObjectName(QStringLiteral("client"));
    auto *clientLayout = new QVBoxLayout(border);
    clientLayout->setContentsMargins(1, 1, 1, 1);
    clientLayout->addWidget(client);

    Shape1 = new QFrame(client);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setFrameStyle(QFrame::Box | QFrame::Plain);
    Shape1->setAutoFillBackground(true);
    Edit1 = new QLineEdit(client);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFrame(true);
    Edit1->installEventFilter(this);
    connect(Edit1, &QLineEdit::textChanged, this, [this] { Edit1Change(); });
    Panel1 = new QWidget(client);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    // Without tracking, Panel1 would get move events only while a button is held, and hovering
    // would not pick colours.
    Panel1->setMouseTracking(true);
    Panel1->setCursor(Qt::CrossCursor);
    Panel1->installEventFilter(this);
    Label1 = new QLabel(client);
    Label1->setObjectName(QStringLiteral("Label1"));
    cxTabControl1 = new QTabBar(client);
    cxTabControl1->setObjectName(QStringLiteral("cxTabControl1"));
    cxTabControl1->setShape(QTabBar::RoundedSouth);
    cxTabControl1->setDrawBase(false);
    cxTabControl1->setExpanding(false);
    cxTabControl1->addTab(QStringLiteral("Browser"));
    cxTabControl1->addTab(QStringLiteral("Named"));
    cxTabControl1->addTab(QStringLiteral("Grayscale"));
    cxTabControl1->setFocusPolicy(Qt::StrongFocus);
    cxTabControl1->setUsesScrollButtons(false);
    fitTabsIntoWidth();
    // Connected after the tabs are added, since adding the first one already changes the current
    // index and would run the handler on a half-built window.
    connect(cxTabControl1, &QTabBar::currentChanged, this, [this] { cxTabControl1Change(); });
}

// The picker is only 207 pixels wide; a desktop font that makes the three tabs wider gets a
// smaller tab font rather than scroll arrows hiding a tab.
void TWebColorForm::fitTabsIntoWidth()
{
    QFont font = cxTabControl1->font();
    // A font sized in pixels reports a point size of -1, which ends the loop at once and leaves
    // the font as it is.
    while (cxTabControl1->sizeHint().width() > WebColorFormWidth && font.pointSizeF() > 6) {
        font.setPointSizeF(font.pointSizeF() - 0.5);
        cxTabControl1->setFont(font);
    }
}

// Rows needed at 18 swatches each: 216 browser colours fill 12 rows, 140 named ones need 8 and 256
// grays need 15. The largest, 15 * 18 = 270, is SwatchCount, so a new palette with more rows needs
// a larger array.
int TWebColorForm::PaletteRows(TPaletteType type)
{
    switch (type) {
    case pSafe:
        return 12;
    case pNamed:
        return 8;
    case pGray:
        return 15;
    }
    return 15;
}

void TWebColorForm::CreateColor(TPaletteType APalType)
{
    switch (APalType) {
    case pSafe:
        // Six levels per channel in steps of 51, green changing slowest and blue fastest. Index 18
        // is green 0, red 3, blue 0, so (153, 0, 0); index 215 is white. Later entries keep their
        // old values, which the 12 visible rows do not reach.
        for (int g = 0; g < 6; ++g)
            for (int r = 0; r < 6; ++r)
                for (int b = 0; b < 6; ++b)
                    PaletteColors[36 * g + 6 * r + b] = qRgb(r * 51, g * 51, b * 51);
        break;
    case pNamed:
        // The table is shorter than its rows, so the cells after the last colour are set to black
        // rather than left over from another palette.
        PaletteColors.fill(qRgb(0, 0, 0));
        for (size_t i = 0; i < NamedWebColors().size(); ++i)
            PaletteColors[i] = opaque(NamedWebColors()[i].color);
        break;
    case pGray:
        PaletteColors.fill(qRgb(0, 0, 0));
        for (int i = 0; i < 256; ++i)
            PaletteColors[i] = qRgb(i, i, i);
        break;
    }
}

// Index 19 is column 1, row 1, so its square starts at (12, 12).
QRect TWebColorForm::swatchRect(int index) const
{
    return {1 + SwatchStep * (index % SwatchesPerRow), 1 + SwatchStep * (index / SwatchesPerRow),
            SwatchSize, SwatchSize};
}

int TWebColorForm::swatchAt(const QPoint &point) const
{
    if (point.x() < 1 || point.y() < 1)
        return -1;
    const int column = (point.x() - 1) / SwatchStep;
    const int row = (point.y() - 1) / SwatchStep;
    const int rows = PaletteRows(TPaletteType(std::max(0, cxTabControl1->currentIndex())));
    if (column >= SwatchesPerRow || row >= rows)
        return -1;
    const int index = row * SwatchesPerRow + column;
    // The division also assigns the gap to a cell: x = 11 gives column 0, whose square ends at x =
    // 10. This last test turns such a point into -1.
    return swatchRect(index).contains(point) ? index : -1;
}

void TWebColorForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    FormShow();
}

void TWebColorForm::FormShow()
{
    Label1->clear();
    const int stored =
        TSettingsStore::program().readInteger(m_regPath, QStringLiteral("Palette"), 0);
    const int tab = stored >= 0 && stored < cxTabControl1->count() ? stored : 0;
    {
        // The signal is blocked because it comes only when the index really changes; the direct
        // call below then runs the handler exactly once in either case.
        const QSignalBlocker blocker(cxTabControl1);
        cxTabControl1->setCurrentIndex(tab);
    }
    cxTabControl1Change();
    // Called directly since setText emits no change signal when the text is already the same.
    showColor(m_color);
    Edit1->setText(ColorToWebText(m_color));
    // Focus goes to the tabs because Edit1 gaining it would stop the eye-dropper.
    cxTabControl1->setFocus();
}

// The order counts: the colours must be ready before the repaint, and placeWindow needs the height
// that ArrangeControls has just set for this palette's rows.
void TWebColorForm::cxTabControl1Change()
{
    // currentIndex is -1 for a bar without a current tab; max turns that into the first palette.
    CreateColor(TPaletteType(std::max(0, cxTabControl1->currentIndex())));
    ApplyPalette();
    ArrangeControls();
    placeWindow();
}

void TWebColorForm::ApplyPalette()
{
    // The old index would mark an unrelated swatch in the new palette.
    m_hovered = -1;
    Panel1->update();
}

void TWebColorForm::ArrangeControls()
{
    const int rows = PaletteRows(TPaletteType(std::max(0, cxTabControl1->currentIndex())));
    Shape1->setGeometry(Margin, Margin, PreviewWidth, PreviewHeight);
    Edit1->setGeometry(Margin + PreviewWidth + Margin, Margin, EditWidth, PreviewHeight);
    const int panelTop = Margin + PreviewHeight + Margin;
    Panel1->setGeometry(Margin, panelTop, SwatchesPerRow * SwatchStep + 1, rows * SwatchStep + 1);
    const int labelHeight = Label1->sizeHint().height();
    Label1->setGeometry(Margin, panelTop + Panel1->height() + Margin,
                        WebColorFormWidth - 2 * Margin, labelHeight);
    // By these sums the tabs start 38 pixels below the rows and label together, and the height
    // computed next adds 60, so a tab row of up to 22 pixels fits without making the window
    // taller.
    const int tabsTop = Label1->geometry().bottom() + 1 + Margin;
    const int tabsHeight = cxTabControl1->sizeHint().height();
    cxTabControl1->setGeometry(0, tabsTop, WebColorFormWidth, tabsHeight);
    // the picker keeps 39 pixels for the margins and the tabs; a taller tab row of
    // this desktop's style gets its room
    const int height =
        std::max(rows * SwatchStep + PreviewHeight + labelHeight + 39, tabsTop + tabsHeight);
    // The 4 extra pixels are the frame's line and the layout's margin, one each on both sides.
    setFixedSize(WebColorFormWidth + 4, height + 4); // the client plus the thin border
}

// Keeps the picker on the screen that holds its anchor point: it moves left at the right edge and
// flips above the anchor at the bottom. With top 700, height 209, offset 20 and a work area ending
// at 768, 909 is too low, so top becomes 700 - 229 = 471 and the window ends at 680, 20 above the
// anchor.
void TWebColorForm::placeWindow()
{
    QScreen *screen = QGuiApplication::screenAt(QPoint(m_left, m_top));
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    int left = m_left;
    // QRect::right() is the last pixel inside, hence the + 1 for the edge.
    if (left + width() > area.right() + 1)
        left = area.right() + 1 - width();
    int top = m_top;
    if (top + height() > area.bottom() + 1)
        top = m_top - (height() + m_offsetY);
    move(left, top);
}

// Runs from the event filter while Panel1 handles its paint event, the time when Qt allows
// painting on a widget. The black background shows through as the grid lines.
void TWebColorForm::paintSwatches()
{
    QPainter painter(Panel1);
    painter.fillRect(Panel1->rect(), Qt::black);
    const int rows = PaletteRows(TPaletteType(std::max(0, cxTabControl1->currentIndex())));
    for (int index = 0; index < rows * SwatchesPerRow && index < SwatchCount; ++index) {
        const QRect cell = swatchRect(index);
        const QColor fill = QColor::fromRgb(PaletteColors[index]);
        painter.fillRect(cell, fill);
        painter.setPen(index == m_hovered ? QColor(Qt::white) : fill);
        // drawRect with a one-pixel pen covers one pixel more than the rectangle's size, so it is
        // shrunk to keep the outline inside the swatch.
        painter.drawRect(cell.adjusted(0, 0, -1, -1));
    }
}

// Changes the preview alone and leaves m_color and Edit1 untouched, so Edit1Change can call it
// without a loop.
void TWebColorForm::showColor(const QColor &color)
{
    QPalette palette = Shape1->palette();
    palette.setColor(QPalette::Window, color);
    palette.setColor(QPalette::WindowText, Qt::black);
    Shape1->setPalette(palette);
}

// Moving over a swatch already makes it the current colour, before any click. An index of -1 only
// removes the highlight and keeps the last colour.
void TWebColorForm::hoverSwatch(int index)
{
    if (index != m_hovered) {
        m_hovered = index;
        Panel1->update();
    }
    if (index < 0)
        return;
    const QColor color = QColor::fromRgb(PaletteColors[index]);
    if (color == m_color)
        return;
    m_color = color;
    Edit1->setText(ColorToWebText(color));
    showColor(color);
    Label1->setText(WebColorName(color));
}

// Needs an index from swatchAt that is not -1, as it is used on the array unchecked.
void TWebColorForm::selectSwatch(int index)
{
    m_color = QColor::fromRgb(PaletteColors[index]);
    Edit1->setText(ColorToWebText(m_color));
    accept();
}

// Runs for typed text and for text set by the picker itself, keeping m_textValid in step with what
// Edit1 shows. A text that is no colour turns red and explains itself in the tool tip, while the
// preview keeps the last valid colour.
void TWebColorForm::Edit1Change()
{
    const std::optional<QColor> color = TryWebTextToColor(Edit1->text());
    m_textValid = color.has_value();
    Edit1->setProperty("invalid", !m_textValid);
    QPalette palette = Edit1->palette();
    palette.setColor(QPalette::Text, m_textValid ? QGuiApplication::palette().color(QPalette::Text)
                                                 : QColor(Qt::red));
    Edit1->setPalette(palette);
    Edit1->setToolTip(m_textValid ? QString() : invalidColorMessage(Edit1->text()));
    if (color)
        showColor(*color);
}

void TWebColorForm::confirmText()
{
    if (m_textValid) {
        accept();
        return;
    }
    // An invalid text does not close the picker; after the error box the user is back in the text.
    TqvMessageBoxDlg box;
    box.MessageDlg(invalidColorMessage(Edit1->text()), mtError, mbOK, 0);
    Edit1->setFocus();
}

void TWebColorForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        reject();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        confirmText();
        break;
    default:
        QDialog::keyPressEvent(event);
    }
}

bool TWebColorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Panel1) {
        switch (event->type()) {
        case QEvent::Paint:
            // Returning true keeps Panel1's own paint handler from running after this.
            paintSwatches();
            return true;
        case QEvent::MouseMove:
            hoverSwatch(swatchAt(static_cast<QMouseEvent *>(event)->position().toPoint()));
            return true;
        case QEvent::Leave:
            hoverSwatch(-1);
            return false;
        case QEvent::MouseButtonRelease: {
            const int index = swatchAt(static_cast<QMouseEvent *>(event)->position().toPoint());
            // A release in a gap is passed on and selects nothing. While the eye-dropper holds the
            // mouse, mouseReleaseEvent does the choosing instead.
            if (index >= 0 && !m_capturing)
                selectSwatch(index);
            return index >= 0 && !m_capturing;
        }
        default:
            break;
        }
    } else if (watched == Edit1 && event->type() == QEvent::FocusIn) {
        // typing a colour: the eye-dropper must not overwrite it
        Timer1.stop();
        // The timer is started only in the constructor, so once Edit1 has had the focus the
        // eye-dropper stays off for this picker.
        releaseEyeDropper();
    }
    return QDialog::eventFilter(watched, event);
}

// Each tick follows the pointer. Inside the window the grab is given up so that swatches, tabs and
// text get their mouse events; outside, the pixel is sampled and the mouse grabbed, without which
// a click there would go to another window.
void TWebColorForm::Timer1Timer()
{
    if (!canSampleScreen() || !isVisible())
        return;
    if (frameGeometry().contains(QCursor::pos())) {
        releaseEyeDropper();
        return;
    }
    PickScreenColor();
    if (!m_capturing) {
        grabMouse(Qt::CrossCursor);
        m_capturing = true;
    }
}

void TWebColorForm::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_capturing) {
        // Sampled once more, since the last tick can be 100 ms old and the pointer may have moved.
        PickScreenColor();
        releaseEyeDropper();
        accept();
        return;
    }
    QDialog::mouseReleaseEvent(event);
}

// Leaves the current colour as it was when no screen lies under the pointer or the grab gives no
// pixel.
void TWebColorForm::PickScreenColor()
{
    if (!canSampleScreen())
        return;
    const QPoint position = QCursor::pos();
    QScreen *screen = QGuiApplication::screenAt(position);
    if (!screen)
        return;
    // grabWindow counts from the screen's own corner, while the cursor position is global: at x =
    // 2000 on a screen starting at 1920, the pixel is at 80.
    const QPoint local = position - screen->geometry().topLeft();
    const QPixmap pixel = screen->grabWindow(0, local.x(), local.y(), 1, 1);
    if (pixel.isNull())
        return;
    const QImage image = pixel.toImage();
    if (image.isNull() || image.width() < 1 || image.height() < 1)
        return;
    m_color = image.pixelColor(0, 0);
    m_color.setAlpha(255);
    Edit1->setText(ColorToWebText(m_color));
    showColor(m_color);
}

// Does nothing without a grab, so it can be called from each closing path and more than once.
void TWebColorForm::releaseEyeDropper()
{
    if (m_capturing) {
        releaseMouse();
        m_capturing = false;
    }
}

// accept and reject both end here, so the timer and the grab stop and the tab index is stored on
// cancelling too.
void TWebColorForm::done(int result)
{
    Timer1.stop();
    releaseEyeDropper();
    TSettingsStore::program().writeInteger(m_regPath, QStringLiteral("palette"),
                                           std::max(0, cxTabControl1->currentIndex()));
    QDialog::done(result);
}
