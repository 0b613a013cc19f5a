#pragma once
// The document control: a QTextEdit that offers the program the rich edit
// control's interface. Positions at this interface count a paragraph break as
// two characters (CR LF), exactly as `Text` shows it, so a position found in
// `Text` selects the same characters through SelStart/SelLength. Lengths are
// twips. A selection property read over characters or paragraphs that differ
// is indeterminate: std::nullopt.

#include <QColor>
#include <QMap>
#include <QString>
#include <QTextEdit>
#include <QTextOption>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "document/FileIO.h"
#include "rtf/RtfModel.h"

class QTextBlock;
class QTextBlockFormat;
class LineIndex;
class TextDecorations;

// One tab stop as the ruler and the Tabs dialog move it: a position with the
// stop's own alignment and leader.
struct TabStop {
    int twips = 0;
    QTextOption::TabType type = QTextOption::LeftTab;
    QChar delimiter;                   // a decimal stop's character
    QChar leader = QLatin1Char(' ');   // ' ' none, '.' dot, '-' hyphen, '_' underline, '=' thick
    bool operator==(const TabStop &) const = default;
};

struct FileResult {
    bool ok = true;
    int errorNumber = 0;   // errno-style number for the "number text" messages
    QString message;       // the platform's error text
    static FileResult failure(int number, const QString &text) { return {false, number, text}; }
};

class RichTextBox : public QTextEdit
{
    Q_OBJECT
public:
    enum FileType { rtfRTF = 0, rtfText = 1 };

    explicit RichTextBox(QWidget *parent = nullptr);
    ~RichTextBox() override;

    // ---- positions and selection (interface positions: CR LF = 2) ----
    int SelStart() const;
    void setSelStart(int pos);              // collapses the selection, as the control does
    int SelLength() const;
    void setSelLength(int len);             // extends from SelStart
    void setSelection(int start, int length);
    QString SelText() const;                // with CR LF between paragraphs
    void setSelText(const QString &text);   // replaces the selection, caret after it
    QByteArray SelRTF() const;
    void setSelRTF(const QByteArray &rtfOrText); // inserts at the caret; plain text if not RTF

    // ---- character format of the selection ----
    std::optional<QString> SelFontName() const;
    void setSelFontName(const QString &name);
    std::optional<double> SelFontSize() const;
    void setSelFontSize(double points);
    std::optional<QColor> SelColor() const;
    void setSelColor(const QColor &c);
    std::optional<bool> SelBold() const;
    void setSelBold(bool on);
    std::optional<bool> SelItalic() const;
    void setSelItalic(bool on);
    std::optional<bool> SelUnderline() const;
    void setSelUnderline(bool on);
    std::optional<bool> SelStrikeThru() const;
    void setSelStrikeThru(bool on);
    std::optional<int> SelCharOffset() const;      // twips, positive raises
    void setSelCharOffset(int twips);
    std::optional<QColor> SelHighlight() const;    // invalid colour = no highlight
    void setSelHighlight(const QColor &c);         // invalid colour removes it

    // ---- paragraph format of the selection ----
    std::optional<int> SelAlignment() const;       // 0 left, 1 right, 2 centre, 3 justified
    void setSelAlignment(int a);
    std::optional<bool> SelBullet() const;
    void setSelBullet(bool on);
    std::optional<rtf::ListKind> SelListStyle() const;
    void setSelListStyle(rtf::ListKind kind);
    // Indents count from the text's left edge to where the lines really start,
    // a list item's level offset included.
    std::optional<int> SelIndent() const;          // first-line left edge
    void setSelIndent(int twips);
    std::optional<int> SelHangingIndent() const;   // later lines relative to the first
    void setSelHangingIndent(int twips);
    std::optional<int> SelRightIndent() const;
    void setSelRightIndent(int twips);
    std::optional<int> SelTabCount() const;
    std::optional<int> SelTabs(int i) const;       // twips from the text's left edge
    void setSelTabs(const QList<int> &twips);      // plain left stops
    // Whole stops, ascending; nullopt when the selected paragraphs' stops differ.
    std::optional<QList<TabStop>> SelTabStops() const;
    // Every selected paragraph gets these stops, sorted; one undo step.
    void setSelTabStops(const QList<TabStop> &stops);
    // What the ruler and the Tabs dialog add up to; a file may bring more, which are kept.
    static constexpr int kMaxTabStops = 32;
    // Line spacing of the selected paragraphs: rule 0 single, 1 one and a half, 2 double.
    void setSelLineSpacingRule(int rule);

    // ---- whole control ----
    QString Text() const;                          // paragraphs split by CR LF
    void setText(const QString &text);
    QByteArray TextRTF() const;
    bool setTextRTF(const QByteArray &rtf);        // false when it is not RTF (content unchanged)
    QColor BackColor() const;
    void setBackColor(const QColor &c);
    int RightMargin() const { return m_rightMargin; }
    void setRightMargin(int twips);                // 0 wraps at the window
    bool DataChanged() const { return m_dataChanged; }
    void setDataChanged(bool on)
    {
        m_dataChanged = on;
        emit DataChangedSet(on);
    }
    bool autoUrlDetect() const { return m_autoUrlDetect; }
    // Web and mail addresses shown as links (the look only; the text is untouched).
    void setAutoUrlDetect(bool on);
    // Looks kept in the paragraphs' layouts (the link look); made on first use.
    TextDecorations *textLooks();

    // Looks drawn over the text that never reach the document, its undo, the clipboard
    // or print (spelling underlines): each layer keeps its own list and
    // the control draws them all, later layers over earlier ones.
    void setOverlay(int layer, const QList<QTextEdit::ExtraSelection> &looks);
    QList<QTextEdit::ExtraSelection> overlay(int layer) const { return m_overlays.value(layer); }

    FileResult LoadFile(const QString &path, FileType type = rtfRTF);
    // Written whole or not at all: a failed save leaves the old file as it was.
    fileio::SaveResult SaveFile(const QString &path, FileType type = rtfRTF,
                                fileio::LineBreak lineBreak = fileio::kPlatformLineBreak) const;

    // ---- the line messages (laid-out lines; a wrapped paragraph has several) ----
    int textLength() const;                        // WM_GETTEXTLENGTH
    int lineCount() const;                         // EM_GETLINECOUNT
    int lineFromChar(int index) const;             // EM_LINEFROMCHAR; -1 = caret
    int lineIndex(int line) const;                 // EM_LINEINDEX; -1 = caret's line; -1 if none
    int charFromPos(const QPoint &pixels) const;   // EM_CHARFROMPOS
    bool canUndo() const;
    void undoEdit();
    void cutSel();
    void copySel();
    void pasteClip();
    void clearSel();                               // WM_CLEAR: delete the selection
    void selectAllText();

    // ---- mapping between interface positions and Qt document positions ----
    int toQt(int pos) const;
    int fromQt(int qtPos) const;

    // Twips <-> pixels on this screen (1440 per inch).
    static double twipsPerPixel();

signals:
    void Change();
    void DataChangedSet(bool on);          // a caller set the modified flag (a load or save is done)
    void SelChange();
    // Set keyCode to 0 to swallow the key.
    void KeyDown(int &keyCode, Qt::KeyboardModifiers shift);
    void KeyUp(int keyCode, Qt::KeyboardModifiers shift);
    void MouseMove(Qt::MouseButtons button, Qt::KeyboardModifiers shift, int xTwips, int yTwips);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int xTwips, int yTwips);
    void GotFocus(Qt::FocusReason reason);
    void FileDragOver(const QMimeData *data, bool &accept);
    void FileDrop(const QMimeData *data);

protected:
    bool event(QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void keyReleaseEvent(QKeyEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;
    void inputMethodEvent(QInputMethodEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void focusInEvent(QFocusEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;
    bool canInsertFromMimeData(const QMimeData *source) const override;
    QMimeData *createMimeDataFromSelection() const override;
    void insertFromMimeData(const QMimeData *source) override;
    QVariant loadResource(int type, const QUrl &name) override;

private:
    struct CharSummary;
    struct BlockSummary;
    enum CharField : unsigned {
        CharFont = 1, CharSize = 2, CharColor = 4, CharBold = 8, CharItalic = 16,
        CharUnderline = 32, CharStrike = 64, CharOffset = 128, CharHighlight = 256
    };
    const CharSummary &charSummary(unsigned fields) const;
    const BlockSummary &blockSummary() const;
    void invalidateSummaries();
    void mergeChar(const QTextCharFormat &f);
    void mergeBlock(const std::function<void(QTextBlockFormat &)> &change);
    void mergeBlock(const std::function<void(const QTextBlock &, QTextBlockFormat &)> &change);
    void loadDocument(const std::function<void()> &fill);
    void applyWrap();

    QMap<int, QList<QTextEdit::ExtraSelection>> m_overlays;
    int m_rightMargin = 0;
    bool m_dataChanged = false;
    bool m_autoUrlDetect = false;
    TextDecorations *m_looks = nullptr;
    int m_linkLook = -1;                   // the link look's provider
    mutable std::unique_ptr<CharSummary> m_char;
    mutable std::unique_ptr<BlockSummary> m_block;
    std::unique_ptr<LineIndex> m_lines;
    std::pair<int, int> m_lastSelection{0, 0};
    // Typed text held back while the keyboard runs ahead of a long document's layout.
    void flushTypeahead();
    QString m_typeahead;
    int m_typeaheadKey = 0;
    qint64 m_lastInsertNs = 0;             // how long the last typed character took
    bool m_flushQueued = false;
};
