/*
 * Checks the fixed-size conversion window. clientSizeWithin takes an outer size and the window
 * manager's frame margins and returns the client size. A shown frmConvert must have exactly
 * outerSize() as its frame geometry, with the label centred inside it. The table test covers the
 * arithmetic on its own, and the window test repeats it with the real margins of the shown window.
 */
#include "document/frmConvert.h"

#include <QLabel>
#include <QScreen>
#include <QWindow>
#include <QtTest>

class tst_frmConvert : public QObject
{
    Q_OBJECT
private slots:
    void clientSize_data();
    void clientSize();
    void wholeWindowHasTheFixedSize();
};

void tst_frmConvert::clientSize_data()
{
    QTest::addColumn<QSize>("outer");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QSize>("client");
    QTest::newRow("no window manager") << QSize(259, 84) << QMargins() << QSize(259, 84);
    // Each client dimension is the outer one minus both margins on that axis: 259 - 4 - 4 = 251
    // and 84 - 24 - 4 = 56.
    QTest::newRow("title bar and borders") << QSize(259, 84) << QMargins(4, 24, 4, 4) << QSize(251, 56);
    QTest::newRow("uneven frame") << QSize(259, 84) << QMargins(1, 30, 7, 0) << QSize(251, 54);
    // 259 - 400 and 84 - 120 are both negative, and the expected result is held at 1 x 1 rather
    // than an empty or negative size.
    QTest::newRow("frame larger than the window") << QSize(259, 84) << QMargins(200, 60, 200, 60) << QSize(1, 1);
}

void tst_frmConvert::clientSize()
{
    QFETCH(QSize, outer);
    QFETCH(QMargins, frame);
    QFETCH(QSize, client);
    QCOMPARE(clientSizeWithin(outer, frame), client);
}

void tst_frmConvert::wholeWindowHasTheFixedSize()
{
    // Shown over a visible owner and alone on the screen: the frame included, the
    // window is 3885 x 1260 twips and centred; the label stays centred in what is left.
    for (bool withOwner : {true, false}) {
        QWidget owner;
        owner.setGeometry(100, 100, 800, 600);
        // The owner is shown only in the first pass, so the second pass centres on the screen's
        // available area instead of the owner.
        if (withOwner) {
            owner.show();
            QVERIFY(QTest::qWaitForWindowExposed(&owner));
        }
        frmConvert w(&owner);
        w.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QSize outer = frmConvert::outerSize();
        // The frame size is polled until it matches, because it can settle after the window is
        // first exposed.
        QTRY_COMPARE(w.frameGeometry().size(), outer);
        // Equal minimum and maximum sizes mean the user cannot resize the window.
        QCOMPARE(w.minimumSize(), w.maximumSize());
        const QMargins frame = w.windowHandle()->frameMargins();
        QCOMPARE(w.size(), clientSizeWithin(outer, frame));
        const QRect area = withOwner ? owner.frameGeometry() : w.screen()->availableGeometry();
        // A one-pixel tolerance absorbs integer rounding of the centres, and the pass flag is
        // printed to tell the two passes apart.
        QVERIFY2(qAbs(w.frameGeometry().center().x() - area.center().x()) <= 1, qPrintable(QString::number(withOwner)));
        QVERIFY(qAbs(w.frameGeometry().center().y() - area.center().y()) <= 1);
        const QRect label = w.lblConvert->geometry();
        QVERIFY(qAbs(label.center().x() - w.rect().center().x()) <= 1);
        QVERIFY(qAbs(label.center().y() - w.rect().center().y()) <= 1);
        QCOMPARE(w.lblConvert->alignment(), Qt::AlignCenter);
    }
}

QTEST_MAIN(tst_frmConvert)
#include "tst_frmconvert.moc"
