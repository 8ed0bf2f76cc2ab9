// The main window's commands that act on the drawing: the view commands, the
// edit commands of the Edit menu, the stitching commands with the Pricking
// Iron Toolbox, and the SVG and DXF export. Each converts the window's state
// into a call on a core function and shows what came of it.

#include "canvas/ui/MainWindow.h"
#include "commands/CornerCommands.h"

#include "base/Error.h"
#include "base/MathExpParser.h"
#include "canvas/StatusInfo.h"
#include "canvas/tools/EllipseTool.h"
#include "canvas/tools/LineTool.h"
#include "canvas/ui/CanvasWidget.h"
#include "canvas/ui/LayersPanel.h"
#include "canvas/ui/ToolTabs.h"
#include "commands/EditCommands.h"
#include "commands/PrickingIronCommands.h"
#include "commands/StitchCommands.h"
#include "exchange/ExportDrawing.h"
#include "exchange/ui/ExportOptionsDialog.h"
#include "stitching/HoleShapes.h"
#include "stitching/ui/PrickingIronsPanel.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>

namespace {

// The text of a key, or the English text where the table has none.
QString textOr(const TMultiLang& table, const QString& lang, const QString& key,
               const QString& english) {
    const QString t = table.findTranslation(lang, key);
    return t.isEmpty() ? english : t;
}

} // namespace

// Runs the command and shows any TPelmoraError it throws. The repaint and the command-state
// refresh run after success and after a caught error alike, so partial changes still show. Other
// exception types leave the function before the repaint.
void TfrmPelm::runEdit(const std::function<void()>& command) {
    try {
        command();
    } catch (const TPelmoraError& e) {
        showError(e);
    }
    repaintCanvas();
    refreshCommandStates();
}

void TfrmPelm::connectCommands() {
    // Looks up each action by its object name and connects its triggered signal. With this as the
    // context object, every connection ends when the window is destroyed.
    auto on = [this](const char* name, auto slot) {
        connect(action(QString::fromLatin1(name)), &QAction::triggered, this, slot);
    };
    // Copied by value into the slots that need translated labels.
    auto tr = [this](const QString& key) { return translated(key); };

    // View.
    on("actShowHideGrid", [this] {
        pbox->view.FShowGrid = !pbox->view.FShowGrid;
        readToolSettings();
        repaintCanvas();
    });
    on("actShowHideScale", [this] {
        TViewTransform& v = pbox->view;
        v.FShowRuler = !v.FShowRuler;
        // The fixed flag follows visibility, so hiding the ruler also unfixes it.
        v.FRulerFixed = v.FShowRuler;
        if (v.FShowRuler) {
            // The ruler starts at the tools' sticky point when there is one. Otherwise it starts
            // at the last mouse position, converted from screen to world coordinates.
            const auto sticky = m_tools->stickyPoint();
            v.FRulerRealSt = sticky ? *sticky : v.screenToWorld(v.FLastMousePos, true);
        }
        readToolSettings();
        repaintCanvas();
    });
    on("actSetGridBackgroundBlack", [this] { setColorMode(true); });
    on("actSetGridBackgroundWhite", [this] { setColorMode(false); });
    on("actBackToSelectMode", [this] { chooseTool(TToolKind::Select); });

    // Selection.
    on("actSelectAll", [this] {
        // Selection changes bypass runEdit, so they repaint and refresh the command states
        // themselves.
        selectAllShapes(*m_session, &m_palette.entries());
        repaintCanvas();
        refreshCommandStates();
    });
    on("actDeselectAll", [this] {
        m_tools->deselectAllShapes();
        repaintCanvas();
        refreshCommandStates();
    });

    // Edit.
    on("actDeleteSelectedShapes",
       [this] { runEdit([this] { deleteSelectedShapes(*m_session); }); });
    on("actReversePath", [this] { runEdit([this] { reverseSelectedPaths(*m_session); }); });
    on("actConvertArcToBezier",
       [this] { runEdit([this] { convertSelectedArcsToBeziers(*m_session); }); });
    on("actExtendOrTrimLines",
       [this] { runEdit([this] { extendOrTrimSelectedLines(*m_session); }); });
    on("actDeleteDuplicates", [this] {
        int deleted = 0;
        // deleted is captured by reference and stays 0 if deleteDuplicates throws. The count box
        // then still appears, after the error, reporting 0.
        runEdit([&] { deleted = m_session->deleteDuplicates(); });
        m_prompts.information(this, translated(QStringLiteral("duplicates_deleted")) +
                                        QLatin1Char(' ') + QString::number(deleted));
    });
    // keep is false for actConvertToPath and true for actConvertACopyToPath. Both convert with the
    // current line style.
    auto toTemplate = [this](bool keep) {
        runEdit([this, keep] {
            convertSelectionToTemplate(*m_session, currentLineStyle(*m_session), keep);
        });
    };
    on("actConvertToPath", [toTemplate] { toTemplate(false); });
    on("actConvertACopyToPath", [toTemplate] { toTemplate(true); });
    on("actSeparateTemplateIntoShapes", [this] {
        runEdit([this] { separateSelectedTemplates(*m_session, currentLineStyle(*m_session)); });
    });
    on("actDrawBoundary", [this] {
        // An empty document gets an error and no margin prompt.
        if (m_session->document().isEmpty()) {
            m_prompts.error(this, textOr(FMultiLang, FLangID, QStringLiteral("Require1Shape"),
                                         QStringLiteral("At least one shape is required to "
                                                        "draw boundary.")));
            return;
        }
        // The prompt proposes 5. Cancelling yields no answer and the command ends with nothing
        // changed.
        const auto answer =
            m_prompts.askText(this, QStringLiteral("Mergin"),
                              textOr(FMultiLang, FLangID, QStringLiteral("AskBoundaryMargin"),
                                     QStringLiteral("Please specify the margin length in mm:")),
                              QStringLiteral("5"));
        if (!answer)
            return;
        // Text that is no number is a margin of 0.
        bool ok = false;
        // Text is parsed in the current locale first, then in the C locale with a dot separator.
        // Text like "abc", or a non-finite value such as "inf", fails or is rejected by the check
        // below, so the margin becomes 0.
        float margin = QLocale().toFloat(answer->trimmed(), &ok);
        if (!ok)
            margin = answer->trimmed().toFloat(&ok);
        if (!ok || !std::isfinite(margin))
            margin = 0.0f;
        // The boundary uses the palette entry at kPalletBoundary as its line style.
        const TLineStyle style =
            TLineStyle::fromPallet(m_palette.at(kPalletBoundary), kPalletBoundary);
        // Capturing margin and style by reference is fine because runEdit calls the lambda before
        // this slot returns.
        runEdit([&] { drawBoundaryRectangle(*m_session, margin, style); });
    });
    // The three Bezier control-point commands act through the tools object and share runEdit's
    // error handling and repaint.
    on("actBezierCp_makeOpponentFlat",
       [this] { runEdit([this] { m_tools->bezierCpMakeOpponentFlat(); }); });
    on("actBezierCp_makeOpponentSameLength",
       [this] { runEdit([this] { m_tools->bezierCpMakeOpponentSameLength(); }); });
    on("actBezierCp_makeOpponentSymmetric",
       [this] { runEdit([this] { m_tools->bezierCpMakeOpponentSymmetric(); }); });

    // Stitching.
    on("actChangeStitchingHoleShape", [this] { openPrickingToolbox(); });
    on("actDeleteStitchingHolesOnSelectedPaths",
       [this] { runEdit([this] { deleteHolesOnSelectedPaths(*m_session); }); });
    on("actCountNumOfStitchingHolesOnSelectedPaths", [this, tr] {
        TShapeList& doc = m_session->document();
        // Counts the holes on the selected outlines. The result goes both to the status label and
        // to an information box, and the document is left unchanged.
        const int n = int(holesOnPaths(doc, selectedOutlines(doc)).size());
        lblNumOfStitches->setText(selectedHolesLabel(n, tr));
        m_prompts.information(this, numOfStitchingHolesText(n, tr));
    });

    // Export.
    on("actExportAsSVG", [this] { exportDrawing(TExportFormat::SVG); });
    on("actExportAsDXF", [this] { exportDrawing(TExportFormat::DXF); });

    // Printing and the demo.
    on("actPrint", [this] { printDocument(); });
    on("actExportAsPDF", [this] { exportAsPdf(); });
    on("actShowHidePrintAreas", [this] {
        // A repeat of a held F7 key is ignored, so holding the key toggles the print areas only
        // once.
        if (isKeyRepeat(QStringLiteral("F7")))
            return;
        FShowPrintAreas = !FShowPrintAreas;
        repaintCanvas();
    });
    on("actOpenDemoProject", [this] { openDemoProject(); });
}

// ---------------------------------------------------------------------------
// Stitching

void TfrmPelm::showStitchOutcome(const TStitchOutcome& o) {
    // An empty count label means there is nothing to report. Both labels then keep their earlier
    // text, including the pitch label.
    const TTranslateFn tr = [this](const QString& key) { return translated(key); };
    const QString count = stitchCountLabel(o, tr);
    if (count.isEmpty())
        return;
    lblNumOfStitches->setText(count);
    lblLength->setText(stitchPitchLabel(o, tr, FOptions.FLengthFormatSettings));
}

void TfrmPelm::openPrickingToolbox() {
    // The toolbox is created once, parented to the window, and reused. Translation, unit and
    // evaluator are set on every open so that later language or unit changes reach it.
    if (!m_frmToolbox) {
        m_frmToolbox = new TfrmChangeStitchingHoleType(FIrons, this);
        m_frmToolbox->setObjectName(QStringLiteral("frmChangeStitchingHoleType"));
    }
    m_frmToolbox->setTranslation([this](const QString& key) { return translated(key); }, FLangID);
    m_frmToolbox->setLengthUnitInches(FOptions.FUnitMode == umIN);
    // Expressions that fail to parse give nullopt instead of throwing into the toolbox.
    m_frmToolbox->setExpressionEvaluator([](const QString& text) -> std::optional<double> {
        try {
            return TExpressionParser().ParseExpressionToFloat(text);
        } catch (const TPelmoraError&) {
            return std::nullopt;
        }
    });
    // When the runToolbox hook is set, it replaces the toolbox's own openToolbox call.
    const TPrickingIronToolboxResult res =
        m_prompts.runToolbox ? m_prompts.runToolbox(*m_frmToolbox) : m_frmToolbox->openToolbox();

    // The holes the result reaches change in one undo step.
    runEdit([&] { applyToolboxResult(*m_session, res); });
    // Only a changed result validates the iron selection, rebuilds the irons panel and saves the
    // irons. A non-empty save message is shown as an error.
    if (res.changed) {
        FIrons.ensureSelectionValid();
        m_ironsPanel->rebuild();
        const TIronsFileMessage saved = FIrons.save();
        if (!saved.isEmpty())
            m_prompts.error(this, saved.text([this](const QString& k) { return translated(k); }));
    }
    // With a selected iron, its pitch is shown and the tools switch to it with the selected blade
    // count. This happens after runEdit's repaint, which is why the canvas and command states are
    // refreshed again below.
    if (const TPrickingIronPtr& iron = FIrons.FSelectedPrickingIron) {
        m_toolTabs->showIronPitch(iron->FPitch, FOptions.FLengthFormatSettings);
        readToolSettings();
        m_tools->chooseIron(iron, FIrons.FSelectedNumOfBlades);
    }
    repaintCanvas();
    refreshCommandStates();
}

// ---------------------------------------------------------------------------
// Export

void TfrmPelm::exportDrawing(TExportFormat format) {
    // The saved choices come from the options; the dialog keeps the others.
    TExportOptions opt = m_exportOptions;
    // The saved choices are copied from FOptions into the copy of the last dialog result. The
    // dimension-shape setting comes from the render settings and is never written back.
    opt.FSVG_with_text_shapes = FOptions.FSVG_with_text_shapes;
    opt.FSVG_with_templates = FOptions.FSVG_with_templates;
    opt.FSVG_as_dots = FOptions.FSVG_as_dots;
    opt.FSVGDotRadius = FOptions.FSVGDotRadius;
    opt.FDXFExportInvertY = FOptions.FDXFExportInvertY;
    opt.FUseDXFR14 = FOptions.FUseDXFR14;
    opt.FShowDimensionShapes = pbox->renderSettings.showDimensionShapes;

    std::optional<TExportOptions> chosen;
    // The exportOptions hook, when set, replaces the dialog. Otherwise the dialog is created once,
    // parented to the window, and reused.
    if (m_prompts.exportOptions) {
        chosen = m_prompts.exportOptions(this, format, opt);
    } else {
        if (!m_frmExport) {
            m_frmExport = new TfrmSVGExportOptions(this);
            m_frmExport->setObjectName(QStringLiteral("frmSVGExportOptions"));
        }
        chosen =
            m_frmExport->execute(format, opt, [this](const QString& k) { return translated(k); });
    }
    // Cancelling leaves both m_exportOptions and FOptions unchanged.
    if (!chosen)
        return;
    // The whole choice is remembered for the next export, but only the six saved fields go back to
    // FOptions.
    m_exportOptions = *chosen;
    FOptions.FSVG_with_text_shapes = chosen->FSVG_with_text_shapes;
    FOptions.FSVG_with_templates = chosen->FSVG_with_templates;
    FOptions.FSVG_as_dots = chosen->FSVG_as_dots;
    FOptions.FSVGDotRadius = chosen->FSVGDotRadius;
    FOptions.FDXFExportInvertY = chosen->FDXFExportInvertY;
    FOptions.FUseDXFR14 = chosen->FUseDXFR14;

    const TShapeList& doc = m_session->document();
    // The same "nothing to export" text serves the check before the file prompt and the
    // zero-written case after it.
    const QString nothing = textOr(FMultiLang, FLangID, QString::fromLatin1(kNothingToExportKey),
                                   QString::fromLatin1(kNothingToExportText));
    // Nothing to write: say so before asking for a file.
    if (planExport(doc, m_palette.entries(), *chosen).shapeCount() == 0) {
        m_prompts.information(this, nothing);
        return;
    }
    const TExportFileKind kind = exportFileKind(format);
    QString start;
    // The proposed file sits next to the drawing with the kind's extension. completeBaseName keeps
    // inner dots, so "case.old.dat" proposes "case.old" plus that extension.
    if (!m_session->fileName().isEmpty()) {
        const QFileInfo fi(m_session->fileName());
        start =
            fi.absoluteDir().filePath(fi.completeBaseName() + QLatin1Char('.') + kind.extension);
    }
    QString file = m_prompts.saveFileName(this, kind.saveTitle, start, kind.filter);
    if (file.isEmpty())
        return;
    // The extension is added only when the chosen name has no suffix at all. So "bag" gains it,
    // while "bag.txt" is kept as typed.
    if (QFileInfo(file).suffix().isEmpty())
        file += QLatin1Char('.') + kind.extension;
    int written = 0;
    // The wait cursor is restored on the error path before showError and on the normal path after
    // writing.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        written = exportDrawingToFile(file, doc, m_palette.entries(), *chosen, format);
    } catch (const TPelmoraError& e) {
        QApplication::restoreOverrideCursor();
        showError(e);
        return;
    }
    QApplication::restoreOverrideCursor();
    // A write that produced no shapes reports "nothing to export" even though the plan had counted
    // some.
    if (written == 0) {
        m_prompts.information(this, nothing);
        return;
    }
    // The success message adds the file path in the platform's native separators.
    m_prompts.information(this, textOr(FMultiLang, FLangID, kind.doneKey, kind.doneEnglish) +
                                    QLatin1Char('\n') + QDir::toNativeSeparators(file));
}
