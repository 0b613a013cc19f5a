// The document control's input: clipboard formats, keys, mouse, focus and drops.
#include "platform/RichTextBox.h"

#include "rtf/RtfReader.h"
#include "rtf/RtfWriter.h"

#include <QImage>
#include <QKeyEvent>
#include <QMimeData>
#include <QTextCursor>
#include <QTextDocument>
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
    if (source->hasHtml() || !source->hasImage()) {
        QTextEdit::insertFromMimeData(source);
        return;
    }
    const QImage img = qvariant_cast<QImage>(source->imageData());
    if (img.isNull()) return;
    static int counter = 0;
    const QUrl name(QStringLiteral("pasted://%1").arg(++counter));
    document()->addResource(QTextDocument::ImageResource, name, img);
    QTextImageFormat f;
    f.setName(name.toString());
    f.setWidth(img.width());
    f.setHeight(img.height());
    textCursor().insertImage(f);
}

// ---------------------------------------------------------------- events

void RichTextBox::keyPressEvent(QKeyEvent *e)
{
    int key = e->key();
    emit KeyDown(key, e->modifiers());
    if (key == 0) {
        e->accept();
        return;
    }
    if (e->key() == Qt::Key_Insert && e->modifiers() == Qt::NoModifier) {
        setOverwriteMode(!overwriteMode());
        e->accept();
        return;
    }
    QTextEdit::keyPressEvent(e);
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
    emit GotFocus();
}

void RichTextBox::dragEnterEvent(QDragEnterEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        bool accept = false;
        emit FileDragOver(e->mimeData(), accept);
        if (accept) { e->acceptProposedAction(); return; }
    }
    QTextEdit::dragEnterEvent(e);
}

void RichTextBox::dragMoveEvent(QDragMoveEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        bool accept = false;
        emit FileDragOver(e->mimeData(), accept);
        if (accept) { e->acceptProposedAction(); return; }
    }
    QTextEdit::dragMoveEvent(e);
}

void RichTextBox::dropEvent(QDropEvent *e)
{
    if (e->mimeData()->hasUrls()) {
        bool accept = false;
        emit FileDragOver(e->mimeData(), accept);
        if (accept) {
            emit FileDrop(e->mimeData());
            e->acceptProposedAction();
            return;
        }
    }
    QTextEdit::dropEvent(e);
}
