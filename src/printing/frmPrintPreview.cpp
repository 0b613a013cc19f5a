/*
 * Shows, in a modal dialog, the pages a print job would produce at five zoom levels. Open computes
 * the page geometry from the printer and the job's margins, has the formatter count the pages and
 * sizes one PreviewPicture per zoom. It then selects page 1 and the fourth scale entry through the
 * combo boxes' own handlers. Each page change renders that page into all five pictures, so a zoom
 * change only shows another picture and resets the scroll bars. The Print button only sets
 * PrintAfterPreview; PrintPreviewCommand triggers the Print action once the dialog is gone.
 */
#include "printing/frmPrintPreview.h"

#include "app/frmMainText.h"
#include "appearance/ZurorButton.h"
#include "platform/Printers.h"
#include "platform/RichTextBox.h"
#include "platform/UserDialogs.h"

#include <QAction>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPrinter>
#include <QScreen>
#include <QScrollBar>
#include <QTextDocument>

#include <cmath>

namespace {

int roundEven(double v)
{
    return int(std::nearbyint(v));   // the default rounding mode: halves to even
}

// The bar's range is the part of the picture that overflows the viewport. The small step is
// viewport divided by max, rounded, and at least 1. The large step is a twentieth of max when max
// is 40 or more, never below the small step. Example: picture 900, viewport 500 gives max 400,
// small 1 (1.25 rounded) and large 20.
ScrollBarRange barRange(double picture, double viewport)
{
    ScrollBarRange r;
    r.max = roundEven(picture - viewport);
    // A picture that fits gives max 0, and the steps keep their ScrollBarRange defaults.
    if (r.max <= 0) {
        r.max = 0;
        return r;
    }
    const double quotient = viewport / r.max;
    r.smallChange = quotient >= 1 ? roundEven(quotient) : 1;
    r.largeChange = r.smallChange;
    if (r.max >= 40) r.largeChange = std::max(roundEven(r.max / 20.0), r.smallChange);
    return r;
}

// The zoom buttons' magnifier, with a plus or a minus in the glass.
QPixmap magnifier(bool plus)
{
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(40, 40, 40), 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(12.5, 12.5), QPointF(18, 18));
    p.setBrush(QColor(220, 235, 255));
    p.setPen(QPen(QColor(40, 40, 40), 1.6));
    p.drawEllipse(QPointF(8, 8), 6, 6);
    p.setPen(QPen(QColor(20, 60, 140), 1.6));
    p.drawLine(QPointF(5, 8), QPointF(11, 8));
    if (plus) p.drawLine(QPointF(8, 5), QPointF(8, 11));
    return pm;
}

QPixmap printerPicture()
{
    QPixmap pm(18, 18);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(50, 50, 50), 1.2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 1.5, 8, 6));
    p.setBrush(QColor(150, 150, 160));
    p.drawRoundedRect(QRectF(1.5, 7, 15, 7), 1.5, 1.5);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5, 11, 8, 5.5));
    return pm;
}

// The band behind the top row of controls.
class Band : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        QLinearGradient g(0, 0, 0, height());
        g.setColorAt(0, QColor(0xFF, 0xE8, 0xFF));
        g.setColorAt(0.5, QColor(0xF0, 0xC8, 0xF0));
        g.setColorAt(1, QColor(0xD8, 0xA8, 0xD8));
        p.fillRect(rect(), g);
        p.setPen(QColor(0xA0, 0x70, 0xA0));
        p.drawLine(0, height() - 1, width(), height() - 1);
    }
};

// Each zoom picture's top offset inside PicZ, in twips, indexed by zoom level less one.
constexpr int kTopsTwips[5] = {60, 60, 150, 180, 120};

} // namespace

PreviewScrollBarRanges SetPreviewScrollBars(const QSizeF &pictureInner, const QSizeF &viewportInner)
{
    return {barRange(pictureInner.width(), viewportInner.width()),
            barRange(pictureInner.height(), viewportInner.height())};
}

void PreviewPicture::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), Qt::white);
    // The image is drawn one pixel in, inside the one-pixel black frame drawn after it.
    if (!image.isNull()) p.drawImage(QPoint(1, 1), image);
    p.setPen(Qt::black);
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

frmPrintPreview::frmPrintPreview(const QTextDocument &doc, QPrinter &printer, const modPrinter::PrintJob &job,
                                 UserDialogs &dialogs, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_printer(printer)
    , m_job(job)
    , m_dialogs(dialogs)
    , m_formatter(std::make_unique<richedit::RichTextFormatter>(doc))
{
    setObjectName(QStringLiteral("frmPrintPreview"));
    setModal(true);
    buildControls();
}

frmPrintPreview::~frmPrintPreview() = default;

void frmPrintPreview::buildControls()
{
    const double tpp = RichTextBox::twipsPerPixel();
    // The dialog is 10500 by 7500 twips; at 15 twips per pixel that is 700 by 500 pixels.
    const QSize client(roundEven(10500 / tpp), roundEven(7500 / tpp));
    setFixedSize(client);
    const int bandHeight = 36, bar = 17;

    Image1 = new Band(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setGeometry(0, 0, client.width(), bandHeight);

    auto button = [this](const QString &name, const QString &caption, int x, int w) {
        auto *b = new ZurorButton(caption, this);
        b->setObjectName(name);
        b->setGeometry(x, 4, w, 28);
        return b;
    };
    auto *zoomOut = button(QStringLiteral("cmdZoomOut"), QString(), 4, 30);
    zoomOut->setPicture(magnifier(false));
    zoomOut->setToolTip(QStringLiteral("Zoom Out"));
    cmdZoomOut = zoomOut;
    auto *zoomIn = button(QStringLiteral("cmdZoomIn"), QString(), 36, 30);
    zoomIn->setPicture(magnifier(true));
    zoomIn->setToolTip(QStringLiteral("Zoom In"));
    cmdZoomIn = zoomIn;
    cboScale = new QComboBox(this);
    cboScale->setObjectName(QStringLiteral("cboScale"));
    cboScale->setGeometry(72, 7, 56, 22);
    lblPercent = new QLabel(QStringLiteral("%"), this);
    lblPercent->setGeometry(131, 10, 14, 16);
    cmdPrevPage = button(QStringLiteral("cmdPrevPage"), QStringLiteral("< Previous"), 150, 84);
    cmdNextPage = button(QStringLiteral("cmdNextPage"), QStringLiteral("  Next >"), 238, 84);
    cboPageNo = new QComboBox(this);
    cboPageNo->setObjectName(QStringLiteral("cboPageNo"));
    cboPageNo->setGeometry(328, 7, 72, 22);
    lblTotalPages = new QLabel(this);
    lblTotalPages->setObjectName(QStringLiteral("lblTotalPages"));
    lblTotalPages->setGeometry(404, 10, 110, 16);
    auto *print = button(QStringLiteral("cmdPrint"), QStringLiteral("    Print"), 516, 84);
    print->setPicture(printerPicture());
    print->setPictureAlignment(2);
    cmdPrint = print;
    cmdClose = button(QStringLiteral("cmdClose"), QStringLiteral("Close"), client.width() - 92, 84);

    PicZ = new QWidget(this);
    PicZ->setObjectName(QStringLiteral("PicZ"));
    // PicZ fills the space between the band and the scroll bars. It stays hidden until Open has
    // drawn page 1.
    PicZ->setGeometry(0, bandHeight, client.width() - bar, client.height() - bandHeight - bar);
    PicZ->setAutoFillBackground(true);
    QPalette pal = PicZ->palette();
    pal.setColor(QPalette::Window, QColor(0x9E, 0x9E, 0x9E));
    PicZ->setPalette(pal);
    PicZ->setVisible(false);
    VScroll1 = new QScrollBar(Qt::Vertical, this);
    VScroll1->setObjectName(QStringLiteral("VScroll1"));
    VScroll1->setGeometry(client.width() - bar, bandHeight, bar, client.height() - bandHeight - bar);
    HScroll1 = new QScrollBar(Qt::Horizontal, this);
    HScroll1->setObjectName(QStringLiteral("HScroll1"));
    HScroll1->setGeometry(0, client.height() - bar, client.width() - bar, bar);
    for (int i = 0; i < 5; ++i) {
        Pic[i] = new PreviewPicture(PicZ);
        Pic[i]->setObjectName(QStringLiteral("Pic%1").arg(i + 1));
        Pic[i]->hide();
    }

    connect(cboPageNo, &QComboBox::currentIndexChanged, this, &frmPrintPreview::pageSelected);
    connect(cboScale, &QComboBox::currentIndexChanged, this, &frmPrintPreview::scaleSelected);
    connect(cmdZoomIn, &QAbstractButton::clicked, this, &frmPrintPreview::ZoomIn);
    connect(cmdZoomOut, &QAbstractButton::clicked, this, &frmPrintPreview::ZoomOut);
    connect(cmdPrevPage, &QAbstractButton::clicked, this, &frmPrintPreview::PreviousPage);
    connect(cmdNextPage, &QAbstractButton::clicked, this, &frmPrintPreview::NextPage);
    // Print only records the request and closes the dialog; the printing runs after the dialog is
    // destroyed.
    connect(cmdPrint, &QAbstractButton::clicked, this, [this] {
        PrintAfterPreview = true;
        accept();
    });
    connect(cmdClose, &QAbstractButton::clicked, this, &QDialog::reject);
    connect(HScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        // Scrolling moves the visible picture by minus the bar's value inside PicZ.
        PreviewPicture *box = Pic[ZoomLevel - 1];
        box->move(-v, box->y());
    });
    connect(VScroll1, &QScrollBar::valueChanged, this, [this](int v) {
        PreviewPicture *box = Pic[ZoomLevel - 1];
        box->move(box->x(), -v);
    });
}

bool frmPrintPreview::Open()
{
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The guard restores the wait cursor on every return from Open.
    struct Restore {
        ~Restore() { QGuiApplication::restoreOverrideCursor(); }
    } restore;
    setWindowTitle(QLatin1Char(' ') + m_job.documentName + QStringLiteral(" - Keswin's Quillet:  Print Preview"));
    if (QScreen *s = screen()) move(s->availableGeometry().center() - rect().center());
    PrintAfterPreview = false;

    const modPrinter::PageGeometry g =
        modPrinter::PageGeometryFor(m_printer, m_job.left, m_job.top, m_job.right, m_job.bottom);
    // Margins that leave no printable area are reported over the main window, and Open returns
    // false, so the dialog is never shown.
    if (!g.hasRoom()) {
        modPrinter::PrintResult r;
        r.errorNumber = modPrinter::kErrNoRoom;
        r.reason = QStringLiteral("The margins leave no room for text on this paper.");
        modPrinter::ReportPrintFailure(m_dialogs, parentWidget(), r);
        return false;
    }
    m_record.hdcTarget = &m_printer;
    m_record.rc = g.drawRect;
    m_record.rcPage = g.pageRect;
    m_pageTwips = g.pageRect.size();

    const double tpp = RichTextBox::twipsPerPixel();
    // Level 1 (index 0) is the page in screen pixels plus 2 for the frame. The other levels scale
    // the page by their kZoomPercent. Every picture is at least 3 by 3 pixels.
    for (int i = 0; i < 5; ++i) {
        QSize outer;
        if (i == 0)
            outer = QSize(roundEven(m_pageTwips.width() / tpp) + 2, roundEven(m_pageTwips.height() / tpp) + 2);
        else
            outer = QSize(roundEven(kZoomPercent[i] * m_pageTwips.width() / 100.0 / tpp),
                          roundEven(kZoomPercent[i] * m_pageTwips.height() / 100.0 / tpp));
        Pic[i]->setGeometry(0, roundEven(kTopsTwips[i] / tpp), std::max(3, outer.width()), std::max(3, outer.height()));
    }

    // While m_opening is set, pageSelected draws but does not show the zoom view, because no scale
    // has been chosen yet.
    m_opening = true;
    PageCount = PageCtnProc();
    lblTotalPages->setText(QStringLiteral("of ") + QString::number(PageCount) + QStringLiteral(" pages"));
    UpdatePageButtons();
    QStringList pages;
    pages.reserve(PageCount);
    for (qint32 i = 1; i <= PageCount; ++i) pages << QString::number(i);
    {
        const QSignalBlocker quiet(cboPageNo);
        cboPageNo->addItems(pages);
        // Both lists start with no selection, so the setCurrentIndex calls below change the index
        // and fire their handlers.
        cboPageNo->setCurrentIndex(-1);
    }
    {
        const QSignalBlocker quiet(cboScale);
        for (int p : kZoomPercent) cboScale->addItem(QString::number(p));
        cboScale->setCurrentIndex(-1);
    }
    ZoomLevel = 4;
    // Page 1, drawn at every zoom, then 40 per cent; both through the lists' own handlers.
    cboPageNo->setCurrentIndex(0);
    // A failed build restores the previous, null image, so a null first picture means page 1 could
    // not be drawn.
    const bool drawn = !Pic[0]->image.isNull();
    m_opening = false;
    if (!drawn) return false;
    cboScale->setCurrentIndex(3);
    PicZ->setVisible(true);
    ShowZoomView();
    return true;
}

qint32 frmPrintPreview::PageCtnProc()
{
    // The formatter runs once over m_record. At least one page is counted, so an empty document
    // still gets a page 1.
    m_formatter->formatRange(false, &m_record);
    return std::max(1, m_formatter->pageCount());
}

qint32 frmPrintPreview::currentPage() const
{
    // An index of -1, with nothing selected, gives page 0.
    return cboPageNo->currentIndex() + 1;
}

bool frmPrintPreview::BuildZoomImage(int level, qint32 page)
{
    PreviewPicture *box = Pic[level - 1];
    const qreal dpr = devicePixelRatioF();
    const QSize inner = box->innerSize();
    QImage img;
    // The image is allocated only when its pixel count, device ratio included, stays under 2^29.
    // For example, 1000 by 800 at ratio 2 is 3.2 million pixels.
    if (inner.width() > 0 && inner.height() > 0 && qint64(inner.width()) * inner.height() * dpr * dpr < (1LL << 29))
        img = QImage((QSizeF(inner) * dpr).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (img.isNull()) {
        m_dialogs.message(this, QStringLiteral("Error occurred in sizing images. Cannot continue"),
                          QStringLiteral("Quillet"), MsgIcon::None);
        return false;
    }
    img.setDevicePixelRatio(dpr);
    img.fill(Qt::white);
    {
        QPainter p(&img);
        p.setRenderHint(QPainter::Antialiasing);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        // From the printer's pixels to this picture's.
        const double deviceW = m_pageTwips.width() * double(m_printer.logicalDpiX()) / 1440.0;
        const double deviceH = m_pageTwips.height() * double(m_printer.logicalDpiY()) / 1440.0;
        p.scale(deviceW > 0 ? inner.width() / deviceW : 1, deviceH > 0 ? inner.height() / deviceH : 1);
        // A copy of the record receives this painter, so m_record itself is never pointed at it.
        richedit::FormatRangeRecord r = m_record;
        r.hdc = &p;
        // Pages are 1-based here and 0-based in the formatter.
        m_formatter->renderPage(page - 1, r);
    }
    box->image = img;
    box->update();
    return true;
}

bool frmPrintPreview::PrintPreviewPage(qint32 n)
{
    // An out-of-range page number is clamped to the range from 1 to the page count.
    const qint32 page = std::clamp<qint32>(n, 1, std::max(1, m_formatter->pageCount()));
    // Built aside, so a failure leaves the previous view as it was.
    QImage previous[5];
    for (int i = 0; i < 5; ++i) previous[i] = Pic[i]->image;
    for (int level = 1; level <= 5; ++level) {
        if (!BuildZoomImage(level, page)) {
            for (int i = 0; i < 5; ++i) Pic[i]->image = previous[i];
            return false;
        }
    }
    return true;
}

void frmPrintPreview::pageSelected(int index)
{
    if (index < 0) return;
    UpdatePageButtons();
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    // The list index is 0-based, while pages are 1-based.
    const bool ok = PrintPreviewPage(index + 1);
    QGuiApplication::restoreOverrideCursor();
    if (ok && !m_opening) ShowZoomView();
}

void frmPrintPreview::applyZoomButtons()
{
    // ZoomIn moves toward level 1 and ZoomOut toward level 5; each button is disabled at its end.
    cmdZoomIn->setEnabled(ZoomLevel != 1);
    cmdZoomOut->setEnabled(ZoomLevel != 5);
}

void frmPrintPreview::scaleSelected(int index)
{
    if (index < 0) return;
    ZoomLevel = index + 1;
    applyZoomButtons();
    ShowZoomView();
}

void frmPrintPreview::ZoomIn()
{
    if (ZoomLevel == 1) return;
    --ZoomLevel;
    // Setting the list index fires scaleSelected, which sets the same level and shows the view.
    cboScale->setCurrentIndex(ZoomLevel - 1);
    applyZoomButtons();
}

void frmPrintPreview::ZoomOut()
{
    if (ZoomLevel == 5) return;
    ++ZoomLevel;
    cboScale->setCurrentIndex(ZoomLevel - 1);
    applyZoomButtons();
}

void frmPrintPreview::ShowZoomView()
{
    PreviewPicture *box = Pic[ZoomLevel - 1];
    for (int i = 0; i < 5; ++i) Pic[i]->setVisible(i == ZoomLevel - 1);
    // Level 1 sits at the left edge; the other levels are centred across PicZ.
    box->move(ZoomLevel == 1 ? 0 : (PicZ->width() - box->width()) / 2, box->y());
    const PreviewScrollBarRanges r = SetPreviewScrollBars(QSizeF(box->innerSize()), QSizeF(PicZ->size()));
    auto apply = [](QScrollBar *bar, const ScrollBarRange &range) {
        bar->setMaximum(range.max);
        bar->setSingleStep(range.smallChange);
        bar->setPageStep(range.largeChange);
    };
    apply(HScroll1, r.horizontal);
    apply(VScroll1, r.vertical);
}

void frmPrintPreview::UpdatePageButtons()
{
    const qint32 page = currentPage();
    // With a single page both buttons are disabled.
    cmdPrevPage->setEnabled(PageCount != 1 && page != 1);
    cmdNextPage->setEnabled(PageCount != 1 && page != PageCount);
}

void frmPrintPreview::PreviousPage()
{
    if (PageCount == 1 || currentPage() <= 1) return;
    cboPageNo->setCurrentIndex(cboPageNo->currentIndex() - 1);
}

void frmPrintPreview::NextPage()
{
    if (PageCount == 1 || currentPage() >= PageCount) return;
    cboPageNo->setCurrentIndex(cboPageNo->currentIndex() + 1);
}

// ---------------------------------------------------------------- the command

void PrintPreviewCommand(frmMainText &w)
{
    CurrentPrinter &printer = w.printer();
    PrinterError error;
    if (!printer.DeviceName(&error)) {
        ShowPrintError(w.dialogs(), &w, error);
        return;
    }
    // The preview shows the pages the job would print: paper and orientation of the page setup.
    const modPrinter::PrintJob job =
        modPrinter::PrepareJob(printer, w.PageSetup, modPrinter::DocumentName(w.CurrentFileName));
    bool printAfter = false;
    {
        frmPrintPreview preview(*w.Text1->document(), printer.device(), job, w.dialogs(), &w);
        if (!preview.Open()) return;
        preview.exec();
        printAfter = preview.PrintAfterPreview;
    }
    // The Print action fires only after the preview is destroyed, so printing runs through the
    // full Print command, selection question included.
    if (printAfter)
        if (QAction *print = w.action(QStringLiteral("xxxmnuPrint"))) print->trigger();
}

void connectPrintPreviewCommands(frmMainText &w)
{
    if (QAction *a = w.action(QStringLiteral("xxxmnuPrintPreview")))
        QObject::connect(a, &QAction::triggered, &w, [&w] { PrintPreviewCommand(w); });
}
