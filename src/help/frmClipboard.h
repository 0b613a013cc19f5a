#pragma once
// The clipboard viewer: what the clipboard offers, with sizes, and the best
// view of it, kept live as the clipboard changes. It only reads.

#include <QPixmap>
#include <QWidget>

class QLabel;
class QListWidget;
class QMimeData;
class QStackedWidget;
class QPlainTextEdit;
class QTextBrowser;

class frmClipboard : public QWidget
{
    Q_OBJECT
public:
    explicit frmClipboard(QWidget *owner);

    enum class View { Empty, RichText, Html, Image, Files, Text };
    View shownView() const { return m_view; }
    QString formatsText() const;          // the list of formats, one a line
    QString viewText() const;             // the shown text (or the file list), for the reader
    QString noteText() const;

    // Shows this data (the clipboard's, normally).
    void showData(const QMimeData *data);
    void refresh();
    // Centred on the owner (the screen when hidden), wholly on the screen.
    void placeOver(const QWidget *owner);

    static constexpr int kTextLimit = 1024 * 1024;

protected:
    void resizeEvent(QResizeEvent *e) override;

private:
    void fitImage();

    QListWidget *m_formats = nullptr;
    QStackedWidget *m_stack = nullptr;
    QTextBrowser *m_text = nullptr;       // rich text and HTML
    QPlainTextEdit *m_plain = nullptr;    // plain text, which can be long
    QLabel *m_image = nullptr;
    QListWidget *m_files = nullptr;
    QLabel *m_empty = nullptr;
    QLabel *m_note = nullptr;
    QPixmap m_pixmap;
    View m_view = View::Empty;
};
