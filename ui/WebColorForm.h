#pragma once

#include <QColor>
#include <QDialog>
#include <QString>
#include <QTimer>

#include <array>
#include <optional>

class QFrame;
class QLabel;
class QLineEdit;
class QTabBar;

enum TPaletteType { pSafe, pNamed, pGray };

struct TNamedWebColor
{
    const char *name;
    QRgb color;
};

// The 140 named web colours, in the order the "Named" palette shows them.
const std::array<TNamedWebColor, 140> &NamedWebColors();

// "#" and two upper-case hexadecimal digits each for red, green and blue.
QString ColorToWebText(const QColor &color);
// Characters 2-3, 4-5 and 6-7 as red, green and blue, whatever the first one is; nullopt for
// a text that is not seven characters giving three hexadecimal pairs.
std::optional<QColor> TryWebTextToColor(const QString &text);
// The same, throwing std::invalid_argument with the picker's error text.
QColor WebTextToColor(const QString &text);
// The text of the error box for a text that is not a colour.
QString invalidColorMessage(const QString &text);
// The name of the first named colour with exactly this value, or an empty text.
QString WebColorName(const QColor &color);

// The picker's client width; callers align its right edge with their grid.
constexpr int WebColorFormWidth = 207;

// The small borderless colour picker that opens under a colour cell: three swatch palettes on
// tabs at the bottom, a preview, the colour text, the name of a named colour, and an
// eye-dropper that samples the screen while the mouse is outside the window.
class TWebColorForm : public QDialog
{
public:
    static constexpr int SwatchCount = 270;
    static constexpr int SwatchesPerRow = 18;

    TWebColorForm(int screenLeft, int screenTop, int offsetY, const QString &regPath,
                  const std::optional<QColor> &color, QWidget *parent = nullptr);
    ~TWebColorForm() override;

    QTabBar *cxTabControl1 = nullptr;
    QFrame *Shape1 = nullptr;
    QLineEdit *Edit1 = nullptr;
    QWidget *Panel1 = nullptr;
    QLabel *Label1 = nullptr;
    QTimer Timer1;

    std::array<QRgb, SwatchCount> PaletteColors{};

    static int PaletteRows(TPaletteType type);
    void CreateColor(TPaletteType APalType);
    QColor currentColor() const { return m_color; }
    // The swatch under a point of Panel1, or -1 (the gaps and hidden rows hold none).
    int swatchAt(const QPoint &point) const;
    QRect swatchRect(int index) const;
    bool textIsValid() const { return m_textValid; }

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();
    void fitTabsIntoWidth();
    void FormShow();
    void cxTabControl1Change();
    void ApplyPalette();
    void ArrangeControls();
    void placeWindow();
    void hoverSwatch(int index);
    void selectSwatch(int index);
    void Edit1Change();
    void confirmText();
    void Timer1Timer();
    void PickScreenColor();
    void showColor(const QColor &color);
    void paintSwatches();
    void releaseEyeDropper();

    QColor m_color = Qt::black;
    QString m_regPath;
    int m_left = 0;
    int m_top = 0;
    int m_offsetY = 0;
    int m_hovered = -1;
    bool m_textValid = true;
    bool m_capturing = false;
};
