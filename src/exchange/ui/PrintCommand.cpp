/*
 * Runs the print command and PDF export, both guarded by begin and ending in runJob, which drives
 * the preview and the actual job. Every dialog and message goes through m_prompts, so it can be
 * swapped out. The long-lived m_printer keeps paper and printer choices for the whole run. PDF
 * export copies its paper from m_printer and writes the result back after page setup. Once any
 * preview has opened, m_printAreaAvailable lets the canvas paint page frames from the preview's
 * layout.
 */
#include "exchange/ui/PrintCommand.h"

#include "app/Options.h"
#include "base/Error.h"
#include "base/MultiLang.h"
#include "exchange/ui/PrintPreviewWindow.h"
#include "model/ShapeList.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

namespace {

const char* const kMSPrint2PDF =
    "100mm scales will be printed at the right bottom corner for both vertical and horizontal "
    "direction. Please measure the actual length of those scales. If they are not exacktly 100mm, "
    "please set the Print Scale Calibration parameter in the option settings from "
    "[Edit]->[Settings...]. There is an instruction for how to perform print calibration  in the "
    "Frequently Asked Questions (FAQ) page of the Pelmora website too.";
const char* const kNoPrinter =
    "At least one printer needs to be registered even ifprinting to PDF. There is an instruction "
    "for how to add a virtual printer to Mac available in the Frequently Asked Questions (FAQ) "
    "page of the Pelmora website. Please refer to that.";

// Restores the cursor however the job ends.
struct TBusyCursor {
    // Non-copyable: a copy would restore the override cursor twice.
    TBusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TBusyCursor() { QApplication::restoreOverrideCursor(); }
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;
};

// Full-page painting while the job runs, the dialog's margins afterwards.
struct TFullPage {
    QPrinter& printer;
    // With full-page painting on, drawing coordinates start at the paper's edge instead of inside
    // the margins.
    explicit TFullPage(QPrinter& p) : printer(p) { printer.setFullPage(true); }
    ~TFullPage() { printer.setFullPage(false); }
    TFullPage(const TFullPage&) = delete;
    TFullPage& operator=(const TFullPage&) = delete;
};

// A resolution of at least 300 dpi when the printer offers one (the first
// such in its list), else its last one. A PDF takes 300 dpi.
void chooseResolution(QPrinter& printer) {
    // The reference resolution is set first and stays when the output is a PDF or the printer
    // reports no resolutions. Otherwise, with {150, 600, 1200} offered, 600 is taken; with {75,
    // 150}, 150.
    printer.setResolution(int(kReferencePrintDpi));
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return;
    const QList<int> offered = printer.supportedResolutions();
    if (offered.isEmpty())
        return;
    for (const int dpi : offered) {
        if (dpi >= int(kReferencePrintDpi)) {
            printer.setResolution(dpi);
            return;
        }
    }
    printer.setResolution(offered.back());
}

// Full-page mode is turned off so the margins apply; 15 mm on each side is the value the dialogs
// open with.
void startWithFifteenMillimetreMargins(QPrinter& printer) {
    printer.setFullPage(false);
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
}

} // namespace

// Margins and paper size come from the page layout in millimetres; the full rect follows the
// layout's orientation.
TPageSetup pageSetupOf(const QPrinter& printer) {
    const QPageLayout pl = printer.pageLayout();
    const QRectF full = pl.fullRect(QPageLayout::Millimeter);
    const QMarginsF m = pl.margins(QPageLayout::Millimeter);
    return TPageSetup::fromDialog(m.left(), m.top(), m.right(), m.bottom(), full.width(),
                                  full.height());
}

TPrintPrompts TPrintPrompts::standard() {
    TPrintPrompts p;
    p.error = [](QWidget* parent, const QString& text) {
        QMessageBox::critical(parent, QStringLiteral("Pelmora"), text);
    };
    p.information = [](QWidget* parent, const QString& text) {
        QMessageBox::information(parent, QStringLiteral("Pelmora"), text);
    };
    p.printDialog = [](QWidget* parent, QPrinter& printer) {
        QPrintDialog dialog(&printer, parent);
        return dialog.exec() == QDialog::Accepted;
    };
    p.pageSetupDialog = [](QWidget* parent, QPrinter& printer) {
        QPageSetupDialog dialog(&printer, parent);
        // In front of the main window, once it is shown.
        QTimer::singleShot(0, &dialog, [&dialog] {
            dialog.raise();
            dialog.activateWindow();
        });
        return dialog.exec() == QDialog::Accepted;
    };
    p.pdfFileName = [](QWidget* parent, const QString& caption, const QString& filter) {
        return QFileDialog::getSaveFileName(parent, caption, QString(), filter);
    };
    p.runPreview = [](TfrmPreview& preview) { return preview.exec() == QDialog::Accepted; };
    return p;
}

TPrintCommand::TPrintCommand(QWidget* parentWindow, TPrintPrompts prompts)
    : QObject(parentWindow), m_prompts(std::move(prompts)),
      m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {
    // The preview is parented to the window, so it lives for the window's lifetime and keeps its
    // layout between jobs.
    m_preview = new TfrmPreview(parentWindow);
}

TPrintCommand::~TPrintCommand() = default;

// Falls back to the English text when there is no language object or no translation. runJob passes
// "" here so it can detect a missing translation.
QString TPrintCommand::text(const TPrintServices& s, const char* key, const char* english) const {
    if (s.multiLang) {
        const QString t = s.multiLang->findTranslation(s.langId, QString::fromLatin1(key));
        if (!t.isEmpty())
            return t;
    }
    return QString::fromUtf8(english);
}

// A null or empty document stops both commands with an error. Otherwise the calibration note is
// shown on every run, before any dialog.
bool TPrintCommand::begin(const TPrintServices& s) {
    if (s.document == nullptr || s.document->isEmpty()) {
        m_prompts.error(s.parent, text(s, "Nothing2Print", "There is nothing to print."));
        return false;
    }
    m_prompts.information(s.parent, text(s, "MSPrint2PDF", kMSPrint2PDF));
    if (s.prepareWindow)
        s.prepareWindow();
    return true;
}

bool TPrintCommand::print(const TPrintServices& s) {
    if (!begin(s))
        return false;
    QPrinter& printer = *m_printer;
    // Margins are reset to 15 mm on every run before the print dialog; the paper and printer
    // chosen last time stay.
    startWithFifteenMillimetreMargins(printer);
    if (!m_prompts.printDialog(s.parent, printer))
        return false;
    // Checked after the dialog because an invalid printer, for example none installed, only shows
    // up once a printer is chosen.
    if (!printer.isValid()) {
        m_prompts.error(s.parent, text(s, "NoPrinter", kNoPrinter));
        return false;
    }
    if (!m_prompts.pageSetupDialog(s.parent, printer))
        return false;
    chooseResolution(printer);
    m_preview->applyPageSetup(pageSetupOf(printer));
    if (s.showStatus) {
        const QList<int> offered = printer.supportedResolutions();
        const QRect page = printer.pageLayout().fullRectPixels(printer.resolution());
        // Shows the active resolution's index and the last index of the offered list. With {300,
        // 600} and 600 active, it reads "1 of 1". max(0, …) turns the -1 from a missing entry or
        // an empty list into 0.
        s.showStatus(QStringLiteral("Active DPI[%1 of %2]=%3, %4; Printer=[%5, %6]")
                         .arg(std::max(0, int(offered.indexOf(printer.resolution()))))
                         .arg(std::max(0, int(offered.size()) - 1))
                         .arg(double(printer.logicalDpiX()), 0, 'f', 2)
                         .arg(double(printer.logicalDpiY()), 0, 'f', 2)
                         .arg(page.width())
                         .arg(page.height()));
    }
    // An empty file name makes runJob print to the printer.
    return runJob(s, &printer, QString());
}

bool TPrintCommand::exportAsPdf(const TPrintServices& s) {
    if (!begin(s))
        return false;
    QString file = m_prompts.pdfFileName(s.parent, text(s, "actExportAsPDF", "Export As PDF"),
                                         QStringLiteral("PDF (*.pdf)"));
    if (file.isEmpty())
        return false;
    // Only a name with no suffix gets ".pdf": "plan" becomes "plan.pdf", while "plan.v2" is kept
    // as is.
    if (QFileInfo(file).suffix().isEmpty())
        file += QStringLiteral(".pdf");
    // A PDF "printer" on the same paper as the last print job.
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(file);
    // The paper and orientation come from the print printer; the margins are reset to 15 mm just
    // after.
    pdf.setPageLayout(m_printer->pageLayout());
    startWithFifteenMillimetreMargins(pdf);
    if (!m_prompts.pageSetupDialog(s.parent, pdf))
        return false;
    m_preview->applyPageSetup(pageSetupOf(pdf));
    // The PDF's paper is remembered for the next job.
    m_printer->setPageLayout(pdf.pageLayout());
    // This local printer only feeds page setup in the preview; the file itself is written by
    // printToPdfFile.
    return runJob(s, &pdf, file);
}

bool TPrintCommand::runJob(const TPrintServices& s, QPrinter* printer, const QString& pdfFile) {
    TfrmPreview& preview = *m_preview;
    if (s.multiLang)
        preview.translate(*s.multiLang, s.langId, s.unitMode);
    // The page-setup callback captures the printer pointer, which may be the local PDF printer. It
    // is cleared again before returning, so the preview never reaches a destroyed printer.
    preview.setPageSetupDialog([this, printer](const TPageSetup&) -> std::optional<TPageSetup> {
        if (!m_prompts.pageSetupDialog(m_preview, *printer))
            return std::nullopt;
        return pageSetupOf(*printer);
    });
    // Set before the preview opens, so the canvas can show page frames from then on, even if the
    // preview is cancelled.
    m_printAreaAvailable = true;
    preview.prepare(s.document, s.paint, *s.options, s.onPagesChanged);
    const bool go = m_prompts.runPreview(preview);
    // The preview's settings are stored whether or not printing goes ahead.
    preview.storeOptions(*s.options);
    preview.setPageSetupDialog({});
    bool done = false;
    if (go) {
        try {
            // Having no page marked for printing is raised as an error, so it reaches the same
            // message path as errors from the print functions.
            if (printedPages(*s.document).empty())
                throw TPelmoraError(QStringLiteral("NoPageToPrint"),
                                    QStringLiteral("No page is marked for printing."));
            // Scoped inside the try block, so the cursor comes back even when an exception is
            // thrown.
            const TBusyCursor busy;
            if (!pdfFile.isEmpty()) {
                printToPdfFile(pdfFile, *s.document, preview.layout(), preview.printOptions(),
                               s.paint, s.title);
            } else {
                // Printers get full-page painting only for the job; the PDF path does not use the
                // printer object.
                const TFullPage fullPage(*printer);
                printer->setDocName(s.title);
                printPages(*printer, *s.document, preview.layout(), preview.printOptions(),
                           s.paint);
            }
            done = true;
        } catch (const TPelmoraError& e) {
            // The error's key is tried as a translation key, falling back to its English text,
            // with any detail appended after a space.
            QString message = text(s, e.key().toLatin1().constData(), "");
            if (message.isEmpty())
                message = e.englishText();
            if (!e.detail().isEmpty())
                message += QLatin1Char(' ') + e.detail();
            m_prompts.error(s.parent, message);
        }
    }
    // Runs whatever the outcome, because the page frames may have changed in the preview.
    if (s.repaintCanvas)
        s.repaintCanvas();
    return done;
}

void TPrintCommand::paintPageFrames(QPainter& painter, const TViewTransform& view,
                                    const TShapeList& doc) const {
    // Nothing is drawn until a preview has opened in this run.
    if (!m_printAreaAvailable)
        return;
    ::paintPageFrames(painter, view, doc, m_preview->layout());
}
