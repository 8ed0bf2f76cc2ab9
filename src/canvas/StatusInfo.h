#pragma once

// What the window tells the user about modes and the shape at hand: the
// status-bar texts, the warning banners over the canvas, and which commands
// are enabled for the current selection and document. Texts shown to the
// user come from the translation table by key where the program has one;
// the status bar's fixed words ("Scale", "Pos:", "Length=") stand as they are.

#include "base/Colors.h"
#include "base/Points.h"
#include "base/UnitLengthFormat.h"

#include <QLocale>
#include <QSizeF>
#include <QString>
#include <map>
#include <optional>
#include <vector>

class TDocumentSession;
class TMultiLang;
class TPM_Path;

// --- The status bar

// lblStatus: "Scale 10, Pos: (12.5 mm, 3 mm)" with "<Sticky>" when the
// point is a snap target, and the pending wheel steps. Coordinates in the
// user's unit (inches always as decimals), with unit, short form.
QString statusPositionText(float scale, TPointF point, bool sticky, int pendingRotateSteps,
                           int pendingScaleSteps, const TLengthFormatSettings& settings,
                           const QLocale& locale = QLocale());

struct TShapeInfoTexts {
    QString id;     // lblID
    QString length; // lblLength
    QString range;  // lblRange
};
// showShapeInfo: identifier, size and length, extent, palette entry and
// colour of one shape. selectedCount is the number of selected shapes;
// with more than one the identifier says how many.
TShapeInfoTexts shapeInfoTexts(const TPM_Path& shape, int selectedCount,
                               const TLengthFormatSettings& settings, const TMultiLang& lang,
                               const QString& langId, const QLocale& locale = QLocale());

// lblRange after a release away from its press that ended nothing.
QString releaseAwayText(double pixels, const QLocale& locale = QLocale());

// --- Warning banners

struct TBannerState {
    bool nextHoleMode = false;         // choosing the next stitching hole
    bool selectedPalletHidden = false; // the selected palette entry is invisible
    bool selectToolActive = false;
    bool dblClickWarning = false; // a double click on a palette entry was refused
    bool activeLayerHidden = false;
    bool ignoreLayer = false;
    bool layerMoveMode = false;
    bool activeLayerIndependent = false;
};

enum class TBannerKind {
    NextHole,
    PalletHidden,
    DblClickLineType,
    LayerHidden,
    LayerIgnored,
    LayerMoveMode,
    IndependentLayer,
};

struct TBanner {
    TBannerKind kind;
    QString text;
    TAlphaColor color;
};

// The banners to show, top to bottom, in the interface language.
std::vector<TBanner> warningBanners(const TBannerState& state, const TMultiLang& lang,
                                    const QString& langId);

struct TBannerBox {
    TRectF fill; // pixels, filled with the banner colour
    TRectF text; // where the white text goes
};
// Stacks the banners from the top of the canvas given the size of each text.
std::vector<TBannerBox> layoutBanners(const std::vector<TBanner>& banners,
                                      const std::vector<QSizeF>& textSizes);

// --- Command states

// Facts outside the document the enabled states depend on.
struct TCommandContext {
    bool backdropToolActive = false;
    bool prickingIronPanelShown = false;       // the right panel with the irons tab
    bool selectedLayerRowIsLast = false;       // in the layers list
    bool shapeOnOtherLayerUnderCursor = false; // at the last mouse position
    // The first selected shape lies on a closed loop of shapes joined end to
    // end (the leather simulator's loop search).
    bool firstSelectedOnClosedLoop = false;
};

struct TCommandStates {
    // Action or control name -> enabled. A name missing from the map keeps
    // its current state (the leather picture command with nothing selected).
    std::map<QString, bool> enabled;
    bool isEnabled(const QString& name) const;
    // New texts of the status labels; a label without a value keeps its text.
    std::optional<QString> totalLength;   // lblTotalLength
    std::optional<QString> id;            // lblID
    std::optional<QString> length;        // lblLength
    std::optional<QString> range;         // lblRange
    std::optional<QString> numOfStitches; // lblNumOfStitches
    double measurableLength = 0.0; // sum of the selected lines, curves, ellipses and arcs (mm)
    int measurableCount = 0;
};

// refreshCommandStates: the enabled state of every selection-dependent
// command and the total-length label.
TCommandStates computeCommandStates(const TDocumentSession& session, const TCommandContext& ctx,
                                    const TLengthFormatSettings& settings,
                                    const QLocale& locale = QLocale());
