#pragma once
// The two colour pickers: sixteen swatches, "More..." for any colour, Cancel.
// frmColorPick colours the selected text or its highlight; frmColorPickBack
// sets the background of the whole document.

#include <QColor>
#include <QDialog>
#include <QPoint>
#include <QRect>

#include <functional>
#include <optional>

class QAbstractButton;
class RichTextBox;

namespace colorpick {

constexpr int kSwatchCount = 16;

// Colour of swatch i (0..15); an invalid colour outside that range.
QColor swatchColor(int i);

// Where swatch i sits in the window's client area, in twips: four columns, four rows.
QRect swatchRectTwips(int i);

// The window's top-left corner for a pointer at `pointer` (screen pixels): the
// pointer itself, with no pull back onto the screen.
QPoint pickerTopLeft(const QPoint &pointer);

} // namespace colorpick

// What both pickers share: the look, the swatches and the buttons.
class ColorPickWindow : public QDialog
{
    Q_OBJECT
public:
    // The colour dialog behind "More...": returns the picked colour, nothing when cancelled.
    using ChooseColor = std::function<std::optional<QColor>(QWidget *parent, const QColor &initial)>;

    // Applies swatch i and closes.
    void chooseSwatch(int i);
    // "More...": the colour dialog; a picked colour is applied and closes the
    // window, a cancel leaves it open.
    void More();

    // Puts the window's corner at the pointer and runs it modally.
    int execAtPointer();

    // The colour applied, if any.
    std::optional<QColor> chosenColor() const { return m_chosen; }

    // Replaceable in tests; the platform's colour dialog with custom colours by default.
    ChooseColor chooseColor;

    QWidget *swatch(int i) const;
    QAbstractButton *cmdCustom = nullptr;
    QAbstractButton *cmdCancel = nullptr;

protected:
    explicit ColorPickWindow(QWidget *parent);
    virtual void applyColor(const QColor &c) = 0;
    void paintEvent(QPaintEvent *event) override;

private:
    void apply(const QColor &c);

    QWidget *m_swatches[colorpick::kSwatchCount] = {};
    std::optional<QColor> m_chosen;
};

// Text colour, or highlight when highlightMode is on (the format bar's HighlightMode).
class frmColorPick : public ColorPickWindow
{
    Q_OBJECT
public:
    frmColorPick(RichTextBox &text1, bool highlightMode, QWidget *parent = nullptr);

protected:
    void applyColor(const QColor &c) override;

private:
    RichTextBox &m_text1;
    bool m_highlightMode;
};

// Background colour of the whole document control.
class frmColorPickBack : public ColorPickWindow
{
    Q_OBJECT
public:
    explicit frmColorPickBack(RichTextBox &text1, QWidget *parent = nullptr);

protected:
    void applyColor(const QColor &c) override;

private:
    RichTextBox &m_text1;
};

// The QColorDialog call "More..." makes by default.
std::optional<QColor> chooseColorWithDialog(QWidget *parent, const QColor &initial);
