#pragma once
// Print Preview: the pages of the document as the current printer's job lays them
// out, one at a time, at 100, 75, 50, 40 or 25 per cent, with page navigation and
// Print. The text is laid out once, on opening; a page change draws that page
// straight from the layout's page table at each zoom's own scale.

#include "platform/FormatRange.h"
#include "printing/modPrinter.h"

#include <QDialog>
#include <QImage>
#include <QSizeF>

#include <memory>

class QAbstractButton;
class QComboBox;
class QLabel;
class QPrinter;
class QScrollBar;
class QTextDocument;
class UserDialogs;
class frmMainText;

// One scroll bar's range for a picture in the viewport (pixels): Max is the part of
// the picture that does not fit, rounded halves to even, and the steps follow it.
struct ScrollBarRange {
    int max = 0;
    int smallChange = 1;
    int largeChange = 1;
};
struct PreviewScrollBarRanges {
    ScrollBarRange horizontal, vertical;
};
PreviewScrollBarRanges SetPreviewScrollBars(const QSizeF &pictureInner, const QSizeF &viewportInner);

// A white, bordered page picture inside the viewport.
class PreviewPicture : public QWidget
{
public:
    using QWidget::QWidget;
    QImage image;
    QSize innerSize() const { return size() - QSize(2, 2); }

protected:
    void paintEvent(QPaintEvent *) override;
};

class frmPrintPreview : public QDialog
{
    Q_OBJECT
public:
    // printer: the current printer, paper and orientation already given; job: margins.
    frmPrintPreview(const QTextDocument &doc, QPrinter &printer, const modPrinter::PrintJob &job,
                    UserDialogs &dialogs, QWidget *parent = nullptr);
    ~frmPrintPreview() override;

    // Opening: lays the text out, counts the pages and shows page 1 at 40 per cent.
    // False when it failed; the message has been shown.
    bool Open();

    static constexpr int kZoomPercent[5] = {100, 75, 50, 40, 25};

    QWidget *Image1 = nullptr;
    QAbstractButton *cmdZoomOut = nullptr;
    QAbstractButton *cmdZoomIn = nullptr;
    QComboBox *cboScale = nullptr;
    QLabel *lblPercent = nullptr;
    QAbstractButton *cmdPrevPage = nullptr;
    QAbstractButton *cmdNextPage = nullptr;
    QComboBox *cboPageNo = nullptr;
    QLabel *lblTotalPages = nullptr;
    QAbstractButton *cmdPrint = nullptr;
    QAbstractButton *cmdClose = nullptr;
    QWidget *PicZ = nullptr;
    QScrollBar *VScroll1 = nullptr;
    QScrollBar *HScroll1 = nullptr;
    PreviewPicture *Pic[5] = {};            // Pic1 .. Pic5

    qint32 PageCount = 0;
    int ZoomLevel = 4;
    bool PrintAfterPreview = false;

    // The number of pages of the opening layout.
    qint32 PageCtnProc();
    // Draws page n (from 1) into the five pictures; a page past the last shows the last.
    bool PrintPreviewPage(qint32 n);
    bool BuildZoomImage(int level, qint32 page);
    void ShowZoomView();
    void UpdatePageButtons();
    qint32 currentPage() const;
    void ZoomIn();
    void ZoomOut();
    void PreviousPage();
    void NextPage();

    const richedit::RichTextFormatter &formatter() const { return *m_formatter; }

private:
    void buildControls();
    void pageSelected(int index);
    void scaleSelected(int index);
    void applyZoomButtons();

    QPrinter &m_printer;
    modPrinter::PrintJob m_job;
    UserDialogs &m_dialogs;
    std::unique_ptr<richedit::RichTextFormatter> m_formatter;
    richedit::FormatRangeRecord m_record;
    QSize m_pageTwips;                      // the printable area
    bool m_opening = false;
};

// File > "Print Preview" and toolbar button 5.
void PrintPreviewCommand(frmMainText &w);
void connectPrintPreviewCommands(frmMainText &w);
