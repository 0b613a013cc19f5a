/*
 * Shows the clipboard's contents in a separate window: a list of every offered format with its
 * size, one chosen view of the data, and a note saying what is shown. refresh reads the system
 * clipboard and hands its data to showData. It also runs on each dataChanged signal, so the view
 * stays current. showData picks one page of the stacked widget and records it in m_view, and
 * viewText reads m_view to return the matching text. fitImage rescales a shown picture to the page
 * on every resize.
 */
#include "help/frmClipboard.h"

#include "rtf/RtfReader.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QMimeData>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSplitter>
#include <QStackedWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

namespace {
// HTML from another program is shown, never fetched from: no files, no network.
class OfflineBrowser : public QTextBrowser
{
public:
    using QTextBrowser::QTextBrowser;
    // Every resource request returns an empty value, so the pictures, style sheets and other files
    // an HTML fragment names are never loaded.
    QVariant loadResource(int, const QUrl &) override { return {}; }
};

// What the X selection protocol itself offers beside the data: no format of the data.
bool selectionMachinery(const QString &format)
{
    // These are X11 selection targets for the protocol itself and would only clutter the format
    // list.
    static const QStringList names{QStringLiteral("TARGETS"), QStringLiteral("MULTIPLE"), QStringLiteral("TIMESTAMP"),
                                   QStringLiteral("SAVE_TARGETS"), QStringLiteral("DELETE"), QStringLiteral("INCR"),
                                   QStringLiteral("INSERT_SELECTION"), QStringLiteral("INSERT_PROPERTY")};
    return names.contains(format);
}

QString sizeText(qsizetype bytes)
{
    // Exactly one byte is written in the singular. Any other count is grouped by the current
    // locale, for example "2,048 bytes".
    return bytes == 1 ? QStringLiteral("1 byte") : QLocale().toString(qlonglong(bytes)) + QStringLiteral(" bytes");
}
} // namespace

frmClipboard::frmClipboard(QWidget *owner)
    : QWidget(owner, Qt::Window)
{
    setObjectName(QStringLiteral("frmClipboard"));
    setWindowTitle(QStringLiteral("Clipboard"));
    resize(620, 440);

    m_formats = new QListWidget(this);
    // The format list is for reading only: it takes no selection and no focus.
    m_formats->setSelectionMode(QAbstractItemView::NoSelection);
    m_formats->setFocusPolicy(Qt::NoFocus);

    m_stack = new QStackedWidget(this);
    auto *text = new OfflineBrowser(m_stack);
    // Links are neither followed nor opened outside, so clicking a link in pasted HTML does
    // nothing.
    text->setOpenLinks(false);
    text->setOpenExternalLinks(false);
    text->setReadOnly(true);
    m_text = text;
    m_image = new QLabel(m_stack);
    m_image->setAlignment(Qt::AlignCenter);
    // A minimum of 1 x 1 lets the label shrink below its pixmap, so the splitter and the window
    // can be made smaller than the picture.
    m_image->setMinimumSize(1, 1);
    m_plain = new QPlainTextEdit(m_stack);
    m_plain->setReadOnly(true);
    m_files = new QListWidget(m_stack);
    m_empty = new QLabel(QStringLiteral("The clipboard is empty."), m_stack);
    m_empty->setAlignment(Qt::AlignCenter);
    // Pages are chosen later with setCurrentWidget, so their order here does not matter.
    for (QWidget *page : {static_cast<QWidget *>(m_empty), static_cast<QWidget *>(m_text),
                          static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_files),
                          static_cast<QWidget *>(m_plain)})
        m_stack->addWidget(page);

    m_note = new QLabel(this);
    m_note->setWordWrap(true);

    auto *split = new QSplitter(Qt::Vertical, this);
    split->addWidget(m_formats);
    split->addWidget(m_stack);
    split->setStretchFactor(0, 1);
    split->setStretchFactor(1, 4);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(split);
    layout->addWidget(m_note);

    // Each clipboard change redraws the viewer; refresh is then called once so the window opens
    // already filled.
    if (QClipboard *c = QGuiApplication::clipboard())
        connect(c, &QClipboard::dataChanged, this, &frmClipboard::refresh);
    refresh();
}

void frmClipboard::refresh()
{
    const QClipboard *c = QGuiApplication::clipboard();
    // Only the clipboard mode is read, never the X selection.
    showData(c ? c->mimeData(QClipboard::Clipboard) : nullptr);
}

void frmClipboard::showData(const QMimeData *data)
{
    // Every page is emptied first, so nothing from the previous data lingers on a page that is not
    // shown now.
    m_formats->clear();
    m_files->clear();
    m_text->clear();
    m_plain->clear();
    m_note->clear();
    m_pixmap = QPixmap();
    m_image->clear();

    QStringList formats = data ? data->formats() : QStringList();
    formats.removeIf(selectionMachinery);
    // Each listed size reads that format's whole data. data is not null here, because formats can
    // be non-empty only when data was given.
    for (const QString &f : formats) m_formats->addItem(f + QStringLiteral("  (") + sizeText(data->data(f).size()) + u')');

    // show keeps m_view and the visible page in step, and viewText depends on that pairing.
    auto show = [this](View v, QWidget *page) {
        m_view = v;
        m_stack->setCurrentWidget(page);
    };
    // When nothing is left after the protocol targets are removed, the clipboard counts as empty
    // and no note is shown.
    if (formats.isEmpty()) {
        show(View::Empty, m_empty);
        return;
    }
    // The views are tried in a fixed order of preference: RTF under three names, then a picture,
    // HTML, a URL list and plain text. RTF that fails looksLikeRtf or the reader moves on to the
    // next name, and then to the other views.
    for (const char *type : {"text/rtf", "application/rtf", "text/richtext"}) {
        const QByteArray rtfData = data->data(QLatin1String(type));
        if (rtfData.isEmpty() || !rtf::looksLikeRtf(rtfData)) continue;
        QTextDocument doc;
        if (!rtf::readDocument(rtfData, &doc).ok) continue;
        // The reader fills a local document, so a clone owned by m_text is what stays on screen
        // after doc goes away.
        m_text->setDocument(doc.clone(m_text));
        m_note->setText(QStringLiteral("Shown: rich text."));
        show(View::RichText, m_text);
        return;
    }
    if (data->hasImage()) {
        const QImage image = qvariant_cast<QImage>(data->imageData());
        if (!image.isNull()) {
            // The full-size pixmap is kept so that each resize rescales from the original rather
            // than from an already shrunken copy.
            m_pixmap = QPixmap::fromImage(image);
            m_note->setText(QStringLiteral("Shown: a picture of %1 x %2 pixels, scaled to fit.")
                                .arg(image.width())
                                .arg(image.height()));
            show(View::Image, m_image);
            // The picture is fitted after the page is shown; fitImage scales to the stack's
            // current size.
            fitImage();
            return;
        }
    }
    if (data->hasHtml()) {
        m_text->setHtml(data->html());
        m_note->setText(QStringLiteral("Shown: a web page's text, without the pictures or files it names."));
        show(View::Html, m_text);
        return;
    }
    if (data->hasUrls()) {
        // Local files are shown as paths and other URLs in full; the note counts the resulting
        // rows.
        for (const QUrl &u : data->urls()) m_files->addItem(u.isLocalFile() ? u.toLocalFile() : u.toString());
        m_note->setText(QStringLiteral("Shown: a list of %1 file(s).").arg(m_files->count()));
        show(View::Files, m_files);
        return;
    }
    if (data->hasText()) {
        QString t = data->text();
        // kTextLimit counts UTF-16 code units of the QString, not bytes, so a longer text is cut
        // to its first 1048576 units.
        if (t.size() > kTextLimit) {
            t.truncate(kTextLimit);
            m_note->setText(QStringLiteral("Shown: the first 1 MB of the text only."));
        } else {
            m_note->setText(QStringLiteral("Shown: plain text."));
        }
        m_plain->setPlainText(t);
        show(View::Text, m_plain);
        return;
    }
    // Formats exist, but none of the five views applies to them.
    m_note->setText(QStringLiteral("None of these formats can be shown here."));
    show(View::Empty, m_empty);
}

void frmClipboard::placeOver(const QWidget *owner)
{
    // A visible owner's screen is used, otherwise the primary screen. With no screen, or an
    // invalid area, the window keeps its size and place.
    QScreen *screen = owner && owner->isVisible() ? owner->screen() : QGuiApplication::primaryScreen();
    const QRect room = screen ? screen->availableGeometry() : QRect();
    if (!room.isValid()) return;
    // Room for the window manager's frame around the window.
    const QSize frame(16, 40);
    // The window first shrinks to fit the screen less a 16 x 40 frame allowance. Then the framed
    // rectangle is centred and pulled inside the screen. For example, a 620 x 440 window becomes a
    // 636 x 480 rectangle centred on the owner; if its right edge lands past the screen, it moves
    // left to end at the edge.
    resize(size().boundedTo(room.size() - frame));
    QRect r(QPoint(), size() + frame);
    r.moveCenter(owner && owner->isVisible() ? owner->frameGeometry().center() : room.center());
    // Right and bottom are clamped before left and top, so a rectangle still larger than the area
    // keeps its top-left corner on the screen.
    r.moveRight(std::min(r.right(), room.right()));
    r.moveBottom(std::min(r.bottom(), room.bottom()));
    r.moveLeft(std::max(r.left(), room.left()));
    r.moveTop(std::max(r.top(), room.top()));
    move(r.topLeft());
}

void frmClipboard::fitImage()
{
    if (m_pixmap.isNull()) return;
    const QSize room = m_stack->size();
    // Only pictures larger than the page in either direction are scaled, keeping their
    // proportions. Smaller ones are shown at their own size and never enlarged.
    const QPixmap scaled = m_pixmap.width() > room.width() || m_pixmap.height() > room.height()
                               ? m_pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                               : m_pixmap;
    m_image->setPixmap(scaled);
}

void frmClipboard::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    // The picture is rescaled after the base class has handled the resize, always from the
    // original in m_pixmap.
    fitImage();
}

QString frmClipboard::formatsText() const
{
    QStringList lines;
    for (int i = 0; i < m_formats->count(); ++i) lines << m_formats->item(i)->text();
    return lines.join(u'\n');
}

QString frmClipboard::viewText() const
{
    if (m_view == View::Files) {
        QStringList lines;
        for (int i = 0; i < m_files->count(); ++i) lines << m_files->item(i)->text();
        return lines.join(u'\n');
    }
    if (m_view == View::Empty) return m_empty->text();
    // A picture has no text to return.
    if (m_view == View::Image) return {};
    if (m_view == View::Text) return m_plain->toPlainText();
    // RichText and Html both live in m_text and are returned as its plain text.
    return m_text->toPlainText();
}

QString frmClipboard::noteText() const { return m_note->text(); }
