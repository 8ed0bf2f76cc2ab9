#pragma once

// The print preview: the drawing as it will be printed with the pages laid
// over it. Pages are added and removed, dragged, switched between printed
// and skipped (right button) and given their ruler corner (a click); tile
// printing lays them out as a regular grid of overlapping tiles. The page
// list lives in the document; the window edits it and reports each change.
// Created once and reused: the sheet, margins and check boxes keep their
// state for the run.

#include "base/UnitLengthFormat.h"
#include "exchange/PrintLayout.h"
#include "exchange/PrintPage.h"

#include <QDialog>
#include <QImage>
#include <functional>
#include <optional>

class QCheckBox;
class QLabel;
class QPushButton;
class TMultiLang;
class TNumberBox;
class TPreviewPaintBox;
struct TPM_Options;

class TfrmPreview : public QDialog {
    Q_OBJECT
public:
    explicit TfrmPreview(QWidget* parent = nullptr);

    // The page-setup dialog: given the current sheet, the sheet the user
    // chose, or nothing when cancelled.
    using TPageSetupDialog = std::function<std::optional<TPageSetup>(const TPageSetup&)>;
    void setPageSetupDialog(TPageSetupDialog dialog) { m_pageSetupDialog = std::move(dialog); }

    // Readies one print job: the document (not owned; it must outlive the
    // job) and how to paint it, the print bounds around its shapes, the
    // calibration, "Color Print" and "Print ruler inside" from the options.
    // onPagesChanged runs after every change of the page list.
    void prepare(TShapeList* project, const TPrintPaintContext& paint, const TPM_Options& options,
                 std::function<void()> onPagesChanged);
    // Writes "Color Print" and "Print ruler inside" back to the options.
    void storeOptions(TPM_Options& options) const;
    void translate(const TMultiLang& table, const QString& langId, TUnitMode unitMode);

    // The sheet of a page-setup dialog; the calibration follows the sheet's
    // orientation. Re-lays out when a job is prepared.
    void applyPageSetup(const TPageSetup& setup);
    // Runs the page-setup dialog with the current sheet; true on OK.
    bool pageSetup();

    // --- the layout and its operations
    const TPrintLayout& layout() const { return m_layout; }
    const TPageSetup& pageSetupValues() const { return m_layout.FPageSetup; }
    TPointF getOffsetRealPt(int pageIndex) const;
    int getNumTileX() const { return m_layout.getNumTileX(); }
    std::pair<int, int> getTileColRow(int index) const { return m_layout.getTileColRow(index); }
    void resetTile();
    float getPrintThicknessFactor() const;
    // The choices that decide how pages are painted.
    TPrintOptions printOptions() const;
    // Lays the preview out for the paint box's size and renders the drawing.
    void relayout();
    // The rendered drawing (FCache).
    const QImage& cache() const { return FCache; }

    // --- editing pages (the buttons and the mouse on the paint box)
    void addPage();    // "Page +"
    void removePage(); // "Page -"
    // Mouse on the paint box, preview pixels.
    void pageMousePress(TPointF pos, Qt::MouseButton button);
    void pageMouseMove(TPointF pos);
    void pageMouseRelease(TPointF pos);

    // Controls, named as the translation table knows them.
    QLabel* lblPPV_LineThickness = nullptr;
    TNumberBox* nbPrintLineThickFactor = nullptr;
    QCheckBox* chkPrintStitchingHoleAsDot = nullptr;
    QCheckBox* chkShowNotForPrintLines = nullptr;
    QCheckBox* chkPreview_RulerInside = nullptr;
    QPushButton* btnPageSetup = nullptr;
    QPushButton* btnExecutePrint = nullptr;
    QPushButton* btnClosePrintPreview = nullptr;
    QCheckBox* chkPrintIntoMergin = nullptr;
    QCheckBox* chkPrintSelectedShapesOnly = nullptr;
    QPushButton* btnAddPage = nullptr;
    QPushButton* btnRemovePage = nullptr;
    QCheckBox* chkTilePrint = nullptr;
    QLabel* lblNumTilesX = nullptr;
    TNumberBox* nbPreview_TileX = nullptr;
    QLabel* lblTilesOverlap = nullptr;
    TNumberBox* nbTileOverlapLen = nullptr;
    QCheckBox* chkPrintInColor = nullptr;
    TPreviewPaintBox* pbPreview = nullptr;

    // The English texts of the translation keys the window uses, in order.
    static const std::vector<std::pair<QString, QString>>& textKeys();

protected:
    void showEvent(QShowEvent* event) override;

private:
    friend class TPreviewPaintBox;
    void paintPreview(QPainter& painter);
    void pagesChanged();
    void tileSettingsChanged();
    void tilePrintToggled(bool on);
    void updatePageButtons();

    TShapeList* FProject = nullptr; // not owned
    TPrintPaintContext m_paint;
    TPrintLayout m_layout;
    TPointF m_printCalibration{100.0f, 100.0f};
    QImage FCache;
    std::function<void()> m_onPagesChanged;
    TPageSetupDialog m_pageSetupDialog;

    // Page dragging.
    TPointF FOrgOffset;
    TPointF FMouseDownPos;
    bool FIsMouseDown = false;
    int FDraggingPageIdx = -1;
    int m_pressedPageIdx = -1;
};

// The paint box of the preview: the rendered drawing with the pages over it;
// mouse events go to the window.
class TPreviewPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit TPreviewPaintBox(TfrmPreview* owner);
    QSize sizeHint() const override { return {960, 640}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    TfrmPreview* m_owner; // not owned: the parent window
};
