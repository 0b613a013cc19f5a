// The document control's input: clipboard formats, keys, mouse, focus and drops.
#include "platform/RichTextBox.h"
#include "platform/SafeResources.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QImage>
#include <QKeyEvent>
#include <QElapsedTimer>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QUrl>

namespace {
// What other Linux programs offer and read rich text under.
QStringList rtfMimeTypes()
{
    return {QStringLiteral("text/rtf"), QStringLiteral("text/richtext"), QStringLiteral("application/rtf")};
}
} // namespace

// ---------------------------------------------------------------- clipboard

QMimeData *RichTextBox::createMimeDataFromSelection() const
{
    QMimeData *data = QTextEdit::createMimeDataFromSelection();
    const QTextCursor c = textCursor();
    const QByteArray rtfBytes = rtf::writeRange(document(), c.selectionStart(), c.selectionEnd());
    for (const QString &type : rtfMimeTypes()) data->setData(type, rtfBytes);
    return data;
}

bool RichTextBox::canInsertFromMimeData(const QMimeData *source) const
{
    for (const QString &type : rtfMimeTypes())
        if (source->hasFormat(type)) return true;
    return QTextEdit::canInsertFromMimeData(source);
}

void RichTextBox::insertFromMimeData(const QMimeData *source)
{
    if (!source || isReadOnly()) return;
    for (const QString &type : rtfMimeTypes()) {
        if (!source->hasFormat(type)) continue;
        const QByteArray data = source->data(type);
        if (!rtf::looksLikeRtf(data)) continue;
        QTextCursor c = textCursor();
        c.beginEditBlock();
        rtf::insertAt(data, c);
        c.endEditBlock();
        setTextCursor(c);
        ensureCursorVisible();
        return;
    }

    // Rich text is taken in the order Qt takes it, but parsed here: Qt's own
    // parse would read every file its pictures and style sheets name.
    QTextCursor c = textCursor();
    const QStringList formats = source->formats();
    if (acceptRichText() && !formats.isEmpty() && formats.first() == QLatin1String("text/markdown")) {
        saferes::insertRichText(c, QString::fromUtf8(source->data(QStringLiteral("text/markdown"))),
                                saferes::RichFormat::Markdown);
    } else if (acceptRichText() && source->hasFormat(QStringLiteral("application/x-qrichtext"))) {
        // Always UTF-8, and marked as Qt's own rich text.
        saferes::insertRichText(c,
                                QStringLiteral("<meta name=\"qrichtext\" content=\"1\" />")
                                    + QString::fromUtf8(source->data(QStringLiteral("application/x-qrichtext"))),
                                saferes::RichFormat::Html);
    } else if (acceptRichText() && source->hasHtml()) {
        saferes::insertRichText(c, source->html(), saferes::RichFormat::Html);
    } else if (const QImage img = source->hasHtml() ? QImage() : saferes::clipboardImage(source); !img.isNull()) {
        const QUrl name = saferes::newPastedName();
        document()->addResource(QTextDocument::ImageResource, name, img);
        QTextImageFormat f;
        f.setName(name.toString());
        f.setWidth(img.width());
        f.setHeight(img.height());
        c.insertImage(f);
    } else if (const QString text = source->text(); !text.isNull()) {
        c.insertFragment(QTextDocumentFragment::fromPlainText(text));
    }
    setTextCursor(c);
    ensureCursorVisible();
}

// Whatever the document names and does not hold is answered here, never read.
QVariant RichTextBox::loadResource(int type, const QUrl &name)
{
    return saferes::documentResource(type, name);
}

// ---------------------------------------------------------------- events

namespace {
// Qt lays out everything after an edit again, so in a long document one typed
// character can take longer than the next key takes to come. From this size on,
// keys that arrive while the previous one was slow are typed together.
constexpr int kTypeaheadFromChars = 1000000;
constexpr qint64 kSlowKeyNs = 12'000'000;

bool typesText(const QKeyEvent *e)
{
    const QString t = e->text();
    return !t.isEmpty() && t.at(0).isPrint()
           && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}
} // namespace

bool RichTextBox::event(QEvent *e)
{
    // Qt asks before every key whether it is a shortcut; one that may be acts on the
    // document as typed so far.
    if (e->type() == QEvent::ShortcutOverride && !typesText(static_cast<QKeyEvent *>(e))) flushTypeahead();
    return QTextEdit::event(e);
}

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    emit KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    if (typesText(e) && !overwriteMode()
        && (!m_typeahead.isEmpty()
            || (m_lastInsertNs > kSlowKeyNs && document()->characterCount() > kTypeaheadFromChars))) {
        // Typed with whatever else is already queued, once the pending input is handled.
        m_typeahead += e->text();
        m_typeaheadKey = key;
        if (!m_flushQueued) {
            m_flushQueued = true;
            QMetaObject::invokeMethod(this, [this] { flushTypeahead(); }, Qt::QueuedConnection);
        }
        e->accept();
        return;
    }
    flushTypeahead();
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        e->accept();
        return;
    }
    QElapsedTimer took;
    took.start();
    QTextEdit::keyPressEvent(e);
    if (typesText(e)) m_lastInsertNs = took.nsecsElapsed();
}

void RichTextBox::flushTypeahead()
{
    m_flushQueued = false;
    if (m_typeahead.isEmpty()) return;
    QKeyEvent typed(QEvent::KeyPress, 0, Qt::NoModifier, m_typeahead);
    m_typeahead.clear();
    QElapsedTimer took;
    took.start();
    QTextEdit::keyPressEvent(&typed);
    m_lastInsertNs = took.nsecsElapsed();
    // The caret moved after the last key's release was reported.
    emit KeyUp(m_typeaheadKey, Qt::NoModifier);
}

void RichTextBox::mousePressEvent(QMouseEvent *e)
{
    flushTypeahead();
    QTextEdit::mousePressEvent(e);
}

void RichTextBox::focusOutEvent(QFocusEvent *e)
{
    flushTypeahead();
    QTextEdit::focusOutEvent(e);
}

void RichTextBox::inputMethodEvent(QInputMethodEvent *e)
{
    flushTypeahead();
    QTextEdit::inputMethodEvent(e);
}

void RichTextBox::keyReleaseEvent(QKeyEvent *e)
{
    emit KeyUp(e->key(), e->modifiers());
    QTextEdit::keyReleaseEvent(e);
}

void RichTextBox::mouseMoveEvent(QMouseEvent *e)
{
    const QPointF p = e->position();
    emit MouseMove(e->buttons(), e->modifiers(), rtf::pxToTwips(p.x()), rtf::pxToTwips(p.y()));
    QTextEdit::mouseMoveEvent(e);
}

void RichTextBox::mouseReleaseEvent(QMouseEvent *e)
{
    QTextEdit::mouseReleaseEvent(e);
    const QPointF p = e->position();
    emit MouseUp(e->button(), e->modifiers(), rtf::pxToTwips(p.x()), rtf::pxToTwips(p.y()));
}

void RichTextBox::focusInEvent(QFocusEvent *e)
{
    QTextEdit::focusInEvent(e);
    emit GotFocus(e->reason());
}

// Only file lists are dropped on the document, and always as a copy: text from
// elsewhere, links and text dragged inside the document are refused, and a
// proposed move would let the source delete the file once we took it.
namespace {
bool takeAsCopy(QDropEvent *e)
{
    if (e->possibleActions() & Qt::CopyAction) e->setDropAction(Qt::CopyAction);
    else if (e->possibleActions() & Qt::LinkAction) e->setDropAction(Qt::LinkAction);
    else return false;
    e->accept();
    return true;
}
} // namespace

void RichTextBox::dragEnterEvent(QDragEnterEvent *e)
{
    dragMoveEvent(e);
}

void RichTextBox::dragMoveEvent(QDragMoveEvent *e)
{
    bool accept = false;
    emit FileDragOver(e->mimeData(), accept);
    if (!accept || !takeAsCopy(e)) e->ignore();
}

void RichTextBox::dropEvent(QDropEvent *e)
{
    bool accept = false;
    emit FileDragOver(e->mimeData(), accept);
    if (!accept || !takeAsCopy(e)) {
        e->ignore();
        return;
    }
    emit FileDrop(e->mimeData());
}
