// Reading into a document that an editor lays out: the reader leaves the layout
// of what is off screen to the editor's background work.

#include "rtf/RtfModel.h"
#include "rtf/RtfReader.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QtTest>

class TstRtfReaderLayout : public QObject
{
    Q_OBJECT
private slots:
    void longDocumentIsLaidOutOnlyAtItsStart_data();
    void longDocumentIsLaidOutOnlyAtItsStart();
};

void TstRtfReaderLayout::longDocumentIsLaidOutOnlyAtItsStart_data()
{
    // Page properties go on the root frame, which must not ask for a layout of everything.
    QTest::addColumn<QByteArray>("header");
    QTest::newRow("text only") << QByteArray();
    QTest::newRow("with page properties") << QByteArray("\\paperw11906\\margl1134 ");
}

void TstRtfReaderLayout::longDocumentIsLaidOutOnlyAtItsStart()
{
    QFETCH(QByteArray, header);
    QByteArray rtf = "{\\rtf1\\ansi " + header;
    for (int i = 0; i < 3000; ++i)
        rtf += "Paragraph " + QByteArray::number(i) + " of a long document, long enough to fill the screen.\\par ";
    rtf += "The end.}";
    QTextDocument doc;
    doc.setTextWidth(600);
    QVERIFY(doc.documentLayout());
    doc.setPlainText(QStringLiteral("what was there before"));
    QVERIFY(rtf::readDocument(rtf, &doc).ok);
    QCOMPARE(doc.rootFrame()->frameFormat().hasProperty(rtf::DocPageRtf), !header.isEmpty());
    QVERIFY(doc.firstBlock().layout()->lineCount() > 0);
    QCOMPARE(doc.lastBlock().layout()->lineCount(), 0);
    doc.documentLayout()->documentSize();
    QVERIFY(doc.lastBlock().layout()->lineCount() > 0);
    QCOMPARE(doc.blockCount(), 3001);
    QCOMPARE(doc.lastBlock().text(), QStringLiteral("The end."));
}

QTEST_MAIN(TstRtfReaderLayout)
#include "tst_rtfreaderlayout.moc"
