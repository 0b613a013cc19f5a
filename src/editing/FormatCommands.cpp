/*
 * Formatting commands that act on a RichTextBox selection. Each one reads or writes the document's
 * Sel* properties. FontDialog wraps its dialog between prefillFontChoice and applyFontChoice, and
 * the caller's FontChoice carries values from one use to the next.
 */
#include "editing/FormatCommands.h"

#include "platform/RichTextBox.h"

#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace FormatCommands {

void ShiftBaseline(RichTextBox &doc, int twips)
{
    // Adds to the current offset: two superscripts give +110, and a superscript then a subscript
    // bring it back to 0.
    doc.setSelCharOffset(doc.SelCharOffset().value_or(0) + twips);
    doc.setFocus();
}

void ApplyListStyle(RichTextBox &doc, int style)
{
    // Bullets go off first, so style 0 or any value outside 1..6 only removes bullets and sets no
    // list style.
    doc.setSelBullet(false);
    doc.setFocus();
    if (style >= 1 && style <= 6) doc.setSelListStyle(rtf::ListKind(style));
}

void SetLineSpacing(RichTextBox &doc, int rule)
{
    // Out-of-range rules are clamped: 5 gives double and -1 gives single.
    doc.setSelLineSpacingRule(std::clamp(rule, 0, 2));
}

FontChoice prefillFontChoice(const RichTextBox &doc, FontChoice c)
{
    const auto name = doc.SelFontName();
    // With mixed colours, for example, family and size come from the selection, while colour and
    // the four styles keep the previous values.
    if (!name) return c;
    c.family = *name;
    const auto size = doc.SelFontSize();
    if (!size) return c;
    c.size = *size;
    const auto color = doc.SelColor();
    if (!color) return c;
    c.color = *color;
    const auto bold = doc.SelBold();
    if (!bold) return c;
    c.bold = *bold;
    const auto italic = doc.SelItalic();
    if (!italic) return c;
    c.italic = *italic;
    const auto underline = doc.SelUnderline();
    if (!underline) return c;
    c.underline = *underline;
    const auto strike = doc.SelStrikeThru();
    if (!strike) return c;
    c.strike = *strike;
    return c;
}

void applyFontChoice(RichTextBox &doc, const FontChoice &c)
{
    // Every field is written, so the whole selection ends up with one font, size, colour and
    // style.
    doc.setSelFontName(c.family);
    doc.setSelFontSize(c.size);
    doc.setSelBold(c.bold);
    doc.setSelItalic(c.italic);
    doc.setSelColor(c.color);
    doc.setSelStrikeThru(c.strike);
    doc.setSelUnderline(c.underline);
}

bool FontDialog(QWidget *parent, RichTextBox &doc, FontChoice &last)
{
    FontChoice c = prefillFontChoice(doc, last);

    // Qt's font dialog has the effects but no colour: it sits inside a dialog that adds one.
    QDialog dlg(parent);
    dlg.setWindowTitle(QStringLiteral("Font"));
    auto *layout = new QVBoxLayout(&dlg);
    auto *fonts = new QFontDialog(&dlg);
    fonts->setOptions(QFontDialog::NoButtons | QFontDialog::DontUseNativeDialog | QFontDialog::ScalableFonts
                      | QFontDialog::NonScalableFonts);
    QFont f(c.family);
    // A size of 0 or below shows as 10 points.
    f.setPointSizeF(c.size > 0 ? c.size : 10);
    f.setBold(c.bold);
    f.setItalic(c.italic);
    f.setUnderline(c.underline);
    f.setStrikeOut(c.strike);
    fonts->setCurrentFont(f);
    layout->addWidget(fonts);

    auto *colorRow = new QHBoxLayout;
    auto *colorLabel = new QLabel(QStringLiteral("Color:"), &dlg);
    auto *colorButton = new QPushButton(&dlg);
    colorButton->setAccessibleName(QStringLiteral("Color"));
    QColor chosen = c.color;
    // The lambda captures chosen and colorButton by reference; it is only called while dlg and
    // these locals exist.
    auto showColor = [&] {
        QPixmap swatch(32, 14);
        swatch.fill(chosen);
        colorButton->setIcon(swatch);
        colorButton->setText(chosen.name());
    };
    showColor();
    QObject::connect(colorButton, &QPushButton::clicked, &dlg, [&] {
        const QColor picked = QColorDialog::getColor(chosen, &dlg, QStringLiteral("Color"));
        if (picked.isValid()) {
            chosen = picked;
            showColor();
        }
    });
    colorRow->addWidget(colorLabel);
    colorRow->addWidget(colorButton);
    colorRow->addStretch(1);
    layout->addLayout(colorRow);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    layout->addWidget(buttons);

    // Cancel returns before last is touched, so the next use still prefills from the earlier
    // values.
    if (dlg.exec() != QDialog::Accepted) return false;
    const QFont picked = fonts->currentFont();
    c.family = picked.family();
    c.size = picked.pointSizeF();
    c.bold = picked.bold();
    c.italic = picked.italic();
    c.underline = picked.underline();
    c.strike = picked.strikeOut();
    c.color = chosen;
    // last keeps the full choice, colour included, for the next prefill.
    last = c;
    applyFontChoice(doc, c);
    doc.setFocus();
    return true;
}

} // namespace FormatCommands
