#pragma once
// Misspelled words in the document get a red wavy underline as the user types.
// Only the paragraphs on screen are looked at, after a pause, never inside a key
// press; verdicts are cached per word by the spelling control, and idle moments
// warm that cache through the rest of the document. The underline is a look of
// the control, not a format of the text.

#include <QObject>
#include <QTimer>

#include <optional>

class RichTextBox;
class WSpell;

class SpellUnderline : public QObject
{
    Q_OBJECT
public:
    static constexpr int kLayer = 10;   // decoration layer of the document control

    SpellUnderline(RichTextBox &text, WSpell &spell, QObject *parent = nullptr);

    void setEnabled(bool on);
    bool isEnabled() const { return m_on; }
    // Underlines the paragraphs on screen now.
    void refreshNow();
    // The misspelled word at a document position: start and length.
    std::optional<std::pair<int, int>> misspelledAt(int position);
    // Underlined ranges as document positions (start, length), in order.
    QList<std::pair<int, int>> underlined() const;

    static constexpr int kTypingPauseMs = 400;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void contentsChanged(int position, int removed, int added);
    void warmSlice();
    bool usable();

    RichTextBox &m_text;
    QObject *m_viewport = nullptr;   // kept: the filter still hears the viewport while the control is being destroyed
    WSpell &m_spell;
    bool m_on = true;
    bool m_unusable = false;         // no dictionary: nothing to underline until the language changes
    QTimer m_editTimer;              // the pause after typing
    QTimer m_viewTimer;              // scrolling, resizing, a new document
    QTimer m_warmTimer;
    int m_typedAt = -1;              // the word being typed ends here; left alone until the pause ends
    int m_warmFrom = -1;             // next document position to warm; -1 when done
    int m_warmed = 0;
};
