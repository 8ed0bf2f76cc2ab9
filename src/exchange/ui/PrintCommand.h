#pragma once

// The print command and "Export As PDF": the checks, the system print and
// page-setup dialogs, the preview, and the print job through QPrinter (or a
// PDF file). The main window creates one TPrintCommand at start-up and
// lends each command what it needs in a TPrintServices; it also paints the
// page frames on its canvas through paintPageFrames.
//
// "Export As PDF" prints into a PDF file: Qt offers PDF as a printer on every
// platform, so the file name is asked, the page setup and the preview follow,
// and the file is written directly at true size.

#include "base/UnitLengthFormat.h"
#include "exchange/PrintPage.h"

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class QPainter;
class QPrinter;
class QWidget;
class TfrmPreview;
class TMultiLang;
class TShapeList;
struct TPM_Options;

// What the main window lends one print command.
struct TPrintServices {
    QWidget* parent = nullptr;             // parent of the dialogs
    TShapeList* document = nullptr;        // the document (not owned)
    TPM_Options* options = nullptr;        // calibration, colour, ruler inside (not owned)
    TPrintPaintContext paint;              // palette, colour mode, tracing images
    const TMultiLang* multiLang = nullptr; // null: English texts
    QString langId = QStringLiteral("en");
    TUnitMode unitMode = umMM;
    QString title; // the PDF's title: the project's name
    // Before the dialogs: hide the template repository window, switch to the
    // selection tool.
    std::function<void()> prepareWindow;
    // After every change of the document's page list: mark the document
    // changed.
    std::function<void()> onPagesChanged;
    std::function<void(const QString&)> showStatus;
    // The canvas shows the page frames: repaint it after a job.
    std::function<void()> repaintCanvas;
};

// The dialogs and questions of printing; standard() gives Qt's. Tests
// replace them.
struct TPrintPrompts {
    std::function<void(QWidget* parent, const QString& text)> error;
    std::function<void(QWidget* parent, const QString& text)> information;
    // The system print dialog on the printer; true on OK.
    std::function<bool(QWidget* parent, QPrinter& printer)> printDialog;
    // The page-setup dialog on the printer; true on OK.
    std::function<bool(QWidget* parent, QPrinter& printer)> pageSetupDialog;
    // The PDF file to write, or empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter)>
        pdfFileName;
    // Shows the preview modally; true when "Print" was pressed.
    std::function<bool(TfrmPreview& preview)> runPreview;

    static TPrintPrompts standard();
};

class TPrintCommand : public QObject {
    Q_OBJECT
public:
    explicit TPrintCommand(QWidget* parentWindow,
                           TPrintPrompts prompts = TPrintPrompts::standard());
    ~TPrintCommand() override;

    // actPrint: true when pages went to the printer.
    bool print(const TPrintServices& services);
    // actExportAsPDF: true when the PDF file was written.
    bool exportAsPdf(const TPrintServices& services);

    // A preview has been opened in this run: the canvas can show page frames.
    bool isPrintAreaAvailable() const { return m_printAreaAvailable; }
    // The page frames of the last layout on the canvas (F7), unless no
    // preview has been opened yet.
    void paintPageFrames(QPainter& painter, const TViewTransform& view,
                         const TShapeList& doc) const;

    TfrmPreview* preview() const { return m_preview; }
    QPrinter& printer() { return *m_printer; }

private:
    // The checks and notes both commands start with; false when the
    // document holds nothing to print.
    bool begin(const TPrintServices& s);
    bool runJob(const TPrintServices& s, QPrinter* printer, const QString& pdfFile);
    QString text(const TPrintServices& s, const char* key, const char* english) const;

    TPrintPrompts m_prompts;
    TfrmPreview* m_preview = nullptr;    // owned through the Qt parent
    std::unique_ptr<QPrinter> m_printer; // kept for the run: its choices stay
    bool m_printAreaAvailable = false;
};

// The sheet of a printer's page layout: paper size and margins, millimetres,
// oriented as the printer prints.
TPageSetup pageSetupOf(const QPrinter& printer);
