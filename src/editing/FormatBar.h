#pragma once
// The format bar: font and size lists, character toggles, alignment, lists,
// line spacing, highlight and case change, each at its place on the strip.

#include <QString>
#include <QWidget>
#include <optional>

class QComboBox;
class QToolButton;
class RichTextBox;
class ZurorButton;

// What the bar shows for a selection. Unset optionals leave a box's text alone.
struct FormatBarLooks {
    std::optional<QString> fontName;
    std::optional<QString> sizeText;
    bool bold = false, italic = false, underline = false;
    int alignmentDown = -1; // 0 left, 1 right, 2 centre; -1 all up
    bool bullet = false;
    bool numbered = false;
};

// The bar's rules for the selection of the document.
FormatBarLooks formatBarLooks(const RichTextBox &doc);

// The size box's text for a size in points: the integer part of (size + 0.5).
QString sizeBoxText(double points);

class FormatBar : public QWidget
{
    Q_OBJECT
public:
    explicit FormatBar(QWidget *parent = nullptr);

    void showLooks(const FormatBarLooks &looks);

    QComboBox *cboFont = nullptr;
    QComboBox *cboSize = nullptr;
    QToolButton *butBold = nullptr;
    QToolButton *butItalic = nullptr;
    QToolButton *butUnderline = nullptr;
    ZurorButton *butColor = nullptr;
    QToolButton *butAlign[3] = {}; // left, centre, right as laid out
    QToolButton *butbullet = nullptr;
    QToolButton *butnumber = nullptr;
    QToolButton *butnumberArrow = nullptr;
    ZurorButton *butSpacing = nullptr;
    ZurorButton *butHighlight = nullptr;
    ZurorButton *butCaseChange = nullptr;

signals:
    void emptyAreaClicked();

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
};
