/*
 * Runs the print preview dialog: it builds the option controls and a paint box, fills them with
 * English texts keyed by object name, and stacks two rows of controls above the paint box. Most
 * check boxes and the thickness box call relayout. relayout copies the tile settings into
 * m_layout, lays the pages out for the paint box's size, renders the drawing into FCache and
 * repaints. The paint box sends its paint, resize and mouse events back to the window. prepare
 * must hand over a document first: until then FProject is null and relayout, the page buttons and
 * the mouse handlers do nothing.
 */
#include "exchange/ui/PrintPreviewWindow.h"

#include "app/Options.h"
#include "base/MultiLang.h"
#include "base/ui/NumberBox.h"
#include "base/ui/TranslateWidgets.h"
#include "model/ShapeList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Sets the object name that textKeys and findChild match on, and returns the widget so it can be
// created and named in one expression.
template <class T> T* named(T* w, const char* name) {
    w->setObjectName(QString::fromLatin1(name));
    return w;
}

// The page step is ten single steps: a step of 0.1 pages by 1.0. The range is set before the
// value, and the value is set last.
TNumberBox* numberBox(QWidget* parent, const char* name, double minimum, double maximum,
                      double step, int decimals, double value) {
    auto* nb = named(new TNumberBox(parent), name);
    nb->setDecimals(decimals);
    nb->setRange(minimum, maximum);
    nb->setSteps(step, step * 10.0);
    nb->setValue(value);
    nb->setSelectAllOnFocus(true);
    return nb;
}

} // namespace

// Built once on first call. The first key is the dialog's own object name, which the constructor
// and translation map to the window title. The number boxes have no entry because they show no
// text.
const std::vector<std::pair<QString, QString>>& TfrmPreview::textKeys() {
    static const std::vector<std::pair<QString, QString>> keys = {
        {QStringLiteral("frmPreview"), QStringLiteral("Print Preview")},
        {QStringLiteral("lblPPV_LineThickness"), QStringLiteral("Thickness: x")},
        {QStringLiteral("chkPrintStitchingHoleAsDot"),
         QStringLiteral("Print stitching holes as dots")},
        {QStringLiteral("chkShowNotForPrintLines"),
         QStringLiteral("Show shapes to be ignored at printing")},
        {QStringLiteral("chkPreview_RulerInside"), QStringLiteral("Print ruler inside")},
        {QStringLiteral("btnPageSetup"), QStringLiteral("Page Settings")},
        {QStringLiteral("btnExecutePrint"), QStringLiteral("Print")},
        {QStringLiteral("btnClosePrintPreview"), QStringLiteral("Close")},
        {QStringLiteral("chkPrintIntoMergin"),
         QStringLiteral("Print shapes outside the print area")},
        {QStringLiteral("chkPrintSelectedShapesOnly"),
         QStringLiteral("Print selected shapes only")},
        {QStringLiteral("btnAddPage"), QStringLiteral("Page +")},
        {QStringLiteral("btnRemovePage"), QStringLiteral("Page -")},
        {QStringLiteral("chkTilePrint"), QStringLiteral("Tile Print")},
        {QStringLiteral("lblNumTilesX"), QStringLiteral("# of horizontal tiles:")},
        {QStringLiteral("lblTilesOverlap"), QStringLiteral("Overlap length (mm):")},
        {QStringLiteral("chkPrintInColor"), QStringLiteral("Color Print")},
    };
    return keys;
}

TfrmPreview::TfrmPreview(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPreview"));
    setWindowTitle(QStringLiteral("Print Preview"));
    setSizeGripEnabled(true);

    lblPPV_LineThickness = named(new QLabel(this), "lblPPV_LineThickness");
    // The line thickness factor runs from 0.1 to 10 in steps of 0.1 with two decimals and starts
    // at 1.0.
    nbPrintLineThickFactor = numberBox(this, "nbPrintLineThickFactor", 0.1, 10.0, 0.1, 2, 1.0);
    chkPrintStitchingHoleAsDot = named(new QCheckBox(this), "chkPrintStitchingHoleAsDot");
    chkShowNotForPrintLines = named(new QCheckBox(this), "chkShowNotForPrintLines");
    // Shapes ignored at printing are shown by default, and printing into the margin starts
    // checked.
    chkShowNotForPrintLines->setChecked(true);
    chkPreview_RulerInside = named(new QCheckBox(this), "chkPreview_RulerInside");
    btnPageSetup = named(new QPushButton(this), "btnPageSetup");
    btnExecutePrint = named(new QPushButton(this), "btnExecutePrint");
    btnClosePrintPreview = named(new QPushButton(this), "btnClosePrintPreview");
    chkPrintIntoMergin = named(new QCheckBox(this), "chkPrintIntoMergin");
    chkPrintIntoMergin->setChecked(true);
    chkPrintSelectedShapesOnly = named(new QCheckBox(this), "chkPrintSelectedShapesOnly");
    btnAddPage = named(new QPushButton(this), "btnAddPage");
    btnRemovePage = named(new QPushButton(this), "btnRemovePage");
    // Stays disabled until updatePageButtons sees more than one page.
    btnRemovePage->setEnabled(false);
    chkTilePrint = named(new QCheckBox(this), "chkTilePrint");
    lblNumTilesX = named(new QLabel(this), "lblNumTilesX");
    // The tile count is a whole number from 1 to 20 and starts at 2. The overlap runs from 0 to 20
    // with two decimals and starts at 10.
    nbPreview_TileX = numberBox(this, "nbPreview_TileX", 1, 20, 1, 0, 2);
    lblTilesOverlap = named(new QLabel(this), "lblTilesOverlap");
    nbTileOverlapLen = numberBox(this, "nbTileOverlapLen", 0, 20, 1, 2, 10);
    chkPrintInColor = named(new QCheckBox(this), "chkPrintInColor");
    pbPreview = named(new TPreviewPaintBox(this), "pbPreview");

    // English texts until the first translation.
    for (const auto& [key, text] : textKeys()) {
        // A key equal to the dialog's name sets windowTitle, and any other key sets the text of
        // the child with that object name. A key with no matching object is skipped.
        if (QObject* o = key == objectName() ? this : findChild<QObject*>(key))
            o->setProperty(o == this ? "windowTitle" : "text", text);
    }

    auto* row1 = new QHBoxLayout;
    row1->addWidget(lblPPV_LineThickness);
    row1->addWidget(nbPrintLineThickFactor);
    row1->addWidget(chkPrintStitchingHoleAsDot);
    row1->addWidget(chkShowNotForPrintLines);
    row1->addWidget(chkPreview_RulerInside);
    row1->addStretch(1);
    row1->addWidget(btnPageSetup);
    row1->addWidget(btnExecutePrint);
    row1->addWidget(btnClosePrintPreview);
    auto* row2 = new QHBoxLayout;
    row2->addWidget(chkPrintIntoMergin);
    row2->addWidget(chkPrintSelectedShapesOnly);
    row2->addWidget(btnAddPage);
    row2->addWidget(btnRemovePage);
    row2->addWidget(chkTilePrint);
    row2->addWidget(lblNumTilesX);
    row2->addWidget(nbPreview_TileX);
    row2->addWidget(lblTilesOverlap);
    row2->addWidget(nbTileOverlapLen);
    row2->addWidget(chkPrintInColor);
    row2->addStretch(1);
    auto* main = new QVBoxLayout(this);
    main->addLayout(row1);
    main->addLayout(row2);
    // Stretch factor 1 gives all extra height to the paint box. The two control rows keep their
    // natural height.
    main->addWidget(pbPreview, 1);

    // chkTilePrint is left out here because toggling it must also change chkPrintIntoMergin before
    // the relayout.
    for (QCheckBox* box :
         {chkPrintStitchingHoleAsDot, chkShowNotForPrintLines, chkPreview_RulerInside,
          chkPrintIntoMergin, chkPrintSelectedShapesOnly, chkPrintInColor})
        connect(box, &QCheckBox::toggled, this, [this] { relayout(); });
    connect(nbPrintLineThickFactor, &TNumberBox::valueChanged, this, [this] { relayout(); });
    connect(chkTilePrint, &QCheckBox::toggled, this, [this](bool on) { tilePrintToggled(on); });
    // Tile count and overlap changes reset the tile grid and repaint without re-rendering FCache.
    connect(nbPreview_TileX, &TNumberBox::valueChanged, this, [this] { tileSettingsChanged(); });
    connect(nbTileOverlapLen, &TNumberBox::valueChanged, this, [this] { tileSettingsChanged(); });
    connect(btnAddPage, &QPushButton::clicked, this, [this] { addPage(); });
    connect(btnRemovePage, &QPushButton::clicked, this, [this] { removePage(); });
    connect(btnPageSetup, &QPushButton::clicked, this, [this] { pageSetup(); });
    // Print only accepts the dialog and Close rejects it, so the caller acts on the dialog's
    // result.
    connect(btnExecutePrint, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnClosePrintPreview, &QPushButton::clicked, this, &QDialog::reject);
}

// The unit mode is ignored and the widgets are always translated in millimetres.
void TfrmPreview::translate(const TMultiLang& table, const QString& langId, TUnitMode unitMode) {
    // The overlap and the sheet are millimetres in either unit mode: the
    // "(mm)" of the overlap label stays.
    (void)unitMode;
    translateWidget(this, table, langId, umMM);
}

// project is dereferenced without a check, so it must not be null. The calibration ratio uses the
// orientation of the sheet already held in m_layout, which persists between jobs.
void TfrmPreview::prepare(TShapeList* project, const TPrintPaintContext& paint,
                          const TPM_Options& options, std::function<void()> onPagesChanged) {
    FProject = project;
    m_paint = paint;
    m_onPagesChanged = std::move(onPagesChanged);
    FIsMouseDown = false;
    // An empty page list goes through clearPrintPagesInfo and the change is reported before the
    // layout reads the pages.
    if (FProject->printPageCount() == 0) {
        FProject->clearPrintPagesInfo();
        if (m_onPagesChanged)
            m_onPagesChanged();
    }
    const std::optional<TRectF> bounds = printBounds(*FProject);
    // A document with no print bounds gets a default TRectF as its boundary.
    m_layout.FBoundary = bounds ? *bounds : TRectF();
    m_printCalibration = options.FPrintCalibration;
    m_layout.FCalibrationRatio =
        calibrationRatio(m_printCalibration, m_layout.FPageSetup.isPortrait());
    {
        // The blockers stop each setChecked from triggering its own relayout. The single relayout
        // below covers both changes.
        const QSignalBlocker a(chkPrintInColor), b(chkPreview_RulerInside);
        chkPrintInColor->setChecked(options.FPrintInColor);
        chkPreview_RulerInside->setChecked(options.FPrintRulerInside);
    }
    relayout();
    updatePageButtons();
}

void TfrmPreview::storeOptions(TPM_Options& options) const {
    options.FPrintInColor = chkPrintInColor->isChecked();
    options.FPrintRulerInside = chkPreview_RulerInside->isChecked();
}

// The calibration ratio depends on the sheet's orientation, so it is recomputed with every new
// sheet. Without a document only the values are stored.
void TfrmPreview::applyPageSetup(const TPageSetup& setup) {
    m_layout.FPageSetup = setup;
    m_layout.FCalibrationRatio = calibrationRatio(m_printCalibration, setup.isPortrait());
    if (FProject)
        relayout();
}

// Returns false both when no page-setup dialog was supplied and when the user cancels. Only OK
// applies the chosen sheet.
bool TfrmPreview::pageSetup() {
    if (!m_pageSetupDialog)
        return false;
    const std::optional<TPageSetup> chosen = m_pageSetupDialog(m_layout.FPageSetup);
    if (!chosen)
        return false;
    applyPageSetup(*chosen);
    return true;
}

// Without a document the offset is a default TPointF.
TPointF TfrmPreview::getOffsetRealPt(int pageIndex) const {
    return FProject ? m_layout.getOffsetRealPt(*FProject, pageIndex) : TPointF();
}

// Reports the page change only when the layout says the tiles actually changed.
void TfrmPreview::resetTile() {
    if (FProject && m_layout.resetTile(*FProject))
        pagesChanged();
}

float TfrmPreview::getPrintThicknessFactor() const {
    return float(nbPrintLineThickFactor->value());
}

TPrintOptions TfrmPreview::printOptions() const {
    TPrintOptions o;
    o.FLineFactor = getPrintThicknessFactor();
    o.FHolesAsDots = chkPrintStitchingHoleAsDot->isChecked();
    o.FShowIgnored = chkShowNotForPrintLines->isChecked();
    o.FRulerInside = chkPreview_RulerInside->isChecked();
    o.FPrintIntoMargin = chkPrintIntoMergin->isChecked();
    o.FSelectedOnly = chkPrintSelectedShapesOnly->isChecked();
    o.FColorPrint = chkPrintInColor->isChecked();
    return o;
}

// The tile settings are copied before the document check, so they are current when prepare later
// lays out. The count is rounded, so 2.6 becomes 3.
void TfrmPreview::relayout() {
    m_layout.FTiles.FTilePrint = chkTilePrint->isChecked();
    m_layout.FTiles.FNumTilesX = int(std::lround(nbPreview_TileX->value()));
    m_layout.FTiles.FOverlap = float(nbTileOverlapLen->value());
    if (!FProject)
        return;
    // The size is at least 16 by 16, so a paint box that has not been laid out yet still gets a
    // usable layout and image.
    const QSize size = pbPreview->size().expandedTo(QSize(16, 16));
    // layoutFor returns true when it changed the page list, and that change is reported before the
    // drawing is rendered for the new layout.
    if (m_layout.layoutFor(size.width(), size.height(), *FProject))
        pagesChanged();
    FCache = renderPreviewDrawing(size, *FProject, m_layout, printOptions(), m_paint);
    pbPreview->update();
}

// Unlike relayout, this keeps the cached drawing and only redraws the pages over it.
void TfrmPreview::tileSettingsChanged() {
    m_layout.FTiles.FNumTilesX = int(std::lround(nbPreview_TileX->value()));
    m_layout.FTiles.FOverlap = float(nbTileOverlapLen->value());
    resetTile();
    pbPreview->update();
}

// Unchecking happens under a blocker, so the one relayout at the end covers it. Turning tiles off
// re-enables the box but leaves it unchecked.
void TfrmPreview::tilePrintToggled(bool on) {
    // Tiles are cut at their margins: nothing may be printed into them.
    if (on) {
        const QSignalBlocker block(chkPrintIntoMergin);
        chkPrintIntoMergin->setChecked(false);
    }
    chkPrintIntoMergin->setEnabled(!on);
    relayout();
}

// Every change to the page list ends here: the callback runs, the Page - button follows the new
// count and the paint box repaints.
void TfrmPreview::pagesChanged() {
    if (m_onPagesChanged)
        m_onPagesChanged();
    updatePageButtons();
    pbPreview->update();
}

// Needs at least two pages, so the button can never remove the last page.
void TfrmPreview::updatePageButtons() {
    btnRemovePage->setEnabled(FProject && FProject->printPageCount() > 1);
}

void TfrmPreview::addPage() {
    if (!FProject)
        return;
    m_layout.addPage(*FProject);
    pagesChanged();
}

void TfrmPreview::removePage() {
    if (FProject && m_layout.removeLastPage(*FProject))
        pagesChanged();
}

// pageAt gives a negative index when no page is under the pointer, and the press is then ignored.
// The right button toggles whether that page is printed and starts no drag.
void TfrmPreview::pageMousePress(TPointF pos, Qt::MouseButton button) {
    if (!FProject)
        return;
    const int idx = m_layout.pageAt(*FProject, pos);
    if (idx < 0)
        return;
    if (button == Qt::RightButton) {
        if (m_layout.toggleTarget(*FProject, idx))
            pagesChanged();
        return;
    }
    // A tile grid moves as a whole with its first page.
    FDraggingPageIdx = m_layout.FTiles.FTilePrint ? 0 : idx;
    // The pressed page is kept apart from the dragged page because in tile mode they differ. The
    // click on release cycles the rulers of the pressed page.
    m_pressedPageIdx = idx;
    FOrgOffset = FProject->FPrintOffset[size_t(FDraggingPageIdx)];
    FMouseDownPos = pos;
    FIsMouseDown = true;
}

// The new offset is the offset at press plus the pointer travel, so moves do not accumulate
// rounding. For example, an offset of (20,30), a press at (100,50) and the pointer now at (110,45)
// give (30,25). The count check drops moves for a page index that no longer exists.
void TfrmPreview::pageMouseMove(TPointF pos) {
    if (!FIsMouseDown || !FProject || FDraggingPageIdx >= FProject->printPageCount())
        return;
    if (m_layout.movePage(*FProject, FDraggingPageIdx, FOrgOffset + (pos - FMouseDownPos)))
        pagesChanged();
}

void TfrmPreview::pageMouseRelease(TPointF pos) {
    if (!FIsMouseDown || !FProject)
        return;
    FIsMouseDown = false;
    const TPointF d = pos - FMouseDownPos;
    // Travel of at most one pixel on each axis counts as a click: (0.5,-1) is a click and (1.5,0)
    // is a drag. A drag needs nothing more here because each move was already reported.
    if (std::fabs(d.x) <= 1.0f && std::fabs(d.y) <= 1.0f &&
        m_pressedPageIdx < FProject->printPageCount()) {
        // A click: the page stays where it was and its rulers move on.
        m_layout.movePage(*FProject, FDraggingPageIdx, FOrgOffset);
        m_layout.cycleRulerPosition(*FProject, m_pressedPageIdx);
        pagesChanged();
    }
}

// Resizes while hidden do not relayout, so the layout is refreshed once the dialog is shown.
void TfrmPreview::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    relayout();
}

// The cached drawing is painted at the origin and the pages are painted over it. Without a
// document only the white background shows.
void TfrmPreview::paintPreview(QPainter& painter) {
    painter.fillRect(pbPreview->rect(), Qt::white);
    if (!FProject)
        return;
    painter.drawImage(QPointF(0, 0), FCache);
    paintPreviewPages(painter, *FProject, m_layout);
}

// ---------------------------------------------------------------------------

TPreviewPaintBox::TPreviewPaintBox(TfrmPreview* owner) : QWidget(owner), m_owner(owner) {
    setMinimumSize(200, 150);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TPreviewPaintBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    m_owner->paintPreview(p);
}

void TPreviewPaintBox::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Relayouts only while the window is visible. showEvent covers the resizes that happen before
    // that.
    if (m_owner->isVisible())
        m_owner->relayout();
}

void TPreviewPaintBox::mousePressEvent(QMouseEvent* event) {
    // Positions are converted to float preview pixels and handed to the window's page handlers.
    const QPointF p = event->position();
    m_owner->pageMousePress({float(p.x()), float(p.y())}, event->button());
}

void TPreviewPaintBox::mouseMoveEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    m_owner->pageMouseMove({float(p.x()), float(p.y())});
}

void TPreviewPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    const QPointF p = event->position();
    m_owner->pageMouseRelease({float(p.x()), float(p.y())});
}
