/*
 * Turns session and shape data into the texts, banners and enabled states the window shows. Each
 * function works only from its arguments and keeps no state between calls. The helpers at the top
 * fix how numbers, lengths and coordinates are formatted for the public functions. warningBanners
 * and layoutBanners work as a pair: the caller measures each banner text in the order
 * warningBanners returned them and passes those sizes to layoutBanners. computeCommandStates walks
 * the document twice, first over every selected shape and then over one representative per mandala
 * set.
 */
#include "canvas/StatusInfo.h"

#include "base/MultiLang.h"
#include "geometry/PathMeasure.h"
#include "session/DocumentSession.h"

#include <cmath>
#include <set>
#include <unordered_set>

namespace {

// A number as the general format writes it: shortest form, locale separator.
QString generalNumber(double v, const QLocale& locale) {
    // The locale is copied because the caller's is const. Dropping the group separator writes
    // 1234.5 as "1234.5", and 'g' with 15 digits drops trailing zeros, so 10.0 gives "10".
    QLocale l = locale;
    l.setNumberOptions(QLocale::OmitGroupSeparator);
    return l.toString(v, 'g', 15);
}

// Lengths read by the user: the options' settings, with unit, long form.
QString lengthText(const TLengthFormatSettings& s, double mm, const QLocale& locale) {
    return formatLength(s, true, false, mm, locale);
}

// Coordinates: decimal inches, no unit, short form.
QString coordText(const TLengthFormatSettings& s, double mm, const QLocale& locale) {
    // Works on a copy so the caller's settings keep their inch mode; coordinates always show
    // inches as decimals.
    TLengthFormatSettings c = s;
    c.InchDisplayMode = idmDecimal;
    return formatLength(c, false, true, mm, locale);
}

// The palette index is shown one-based: FPalletIndex 0 reads "Palette=1". The text ends in "; " so
// it can close a label.
QString palletAndColour(const TPM_Path& p) {
    return QStringLiteral("Palette=%1; Color=%2; ")
        .arg(p.FPalletIndex + 1)
        .arg(colorToText(p.FColor));
}

// Only these four types add to the measured total in computeCommandStates; any other shape type is
// counted out.
bool isMeasurable(const TPM_Path& p) {
    return p.isLine() || p.isBezier() || p.isEllipse() || p.isArc();
}

} // namespace

// ---------------------------------------------------------------------------
// Status bar

QString statusPositionText(float scale, TPointF point, bool sticky, int pendingRotateSteps,
                           int pendingScaleSteps, const TLengthFormatSettings& settings,
                           const QLocale& locale) {
    // Works on a copy with decimal inches, as coordText does, but the position keeps its unit.
    TLengthFormatSettings s = settings;
    s.InchDisplayMode = idmDecimal;
    QString suffix = sticky ? QStringLiteral("<Sticky>") : QString();
    // With sticky on, rotate 3 and scale 0, the suffix is "<Sticky>;  Rotate: 3"; with both steps
    // set it is ";  Rotate: 3; Scale: -2". With no steps there is no separator at all.
    if (pendingRotateSteps != 0 || pendingScaleSteps != 0) {
        suffix += QStringLiteral(";  ");
        if (pendingRotateSteps != 0)
            suffix += QStringLiteral("Rotate: ") + QString::number(pendingRotateSteps);
        if (pendingRotateSteps != 0 && pendingScaleSteps != 0)
            suffix += QStringLiteral("; ");
        if (pendingScaleSteps != 0)
            suffix += QStringLiteral("Scale: ") + QString::number(pendingScaleSteps);
    }
    // Cut to two decimals; the small allowance keeps a scale stored as
    // 4.5999999 (the float nearest 4.6) from showing 4.59.
    const double shownScale = std::trunc(double(scale) * 100.0 + 1e-4) / 100.0;
    return QStringLiteral("Scale ") + generalNumber(shownScale, locale) +
           QStringLiteral(", Pos: (") + formatLength(s, true, true, point.x, locale) +
           QStringLiteral(", ") + formatLength(s, true, true, point.y, locale) +
           QStringLiteral(")") + suffix;
}

TShapeInfoTexts shapeInfoTexts(const TPM_Path& shape, int selectedCount,
                               const TLengthFormatSettings& settings, const TMultiLang& lang,
                               const QString& langId, const QLocale& locale) {
    TShapeInfoTexts t;
    // With 3 selected and FID 17, id is "(Sel=3) ID=17; ".
    if (selectedCount > 1)
        t.id = QStringLiteral("(Sel=%1) ").arg(selectedCount);
    t.id += QStringLiteral("ID=%1; ").arg(shape.FID);

    // The outline length is computed once. Ellipses and arcs show it after the round-distance
    // word, and other shapes show it as Length.
    const double outline = calcTotalLength(shape);
    const QString roundDist = lang.getTranslation(langId, QStringLiteral("rounddist"));
    QString rangePart;
    if (shape.isEllipse()) {
        // Width and height within 0.01 mm count as a circle, so a single diameter is shown;
        // otherwise both dx and dy appear.
        const QString size =
            std::fabs(double(shape.FWidth) - shape.FHeight) <= 0.01
                ? lengthText(settings, shape.FWidth, locale)
                : QStringLiteral("dx=") + lengthText(settings, shape.FWidth, locale) +
                      QStringLiteral(";dy=") + lengthText(settings, shape.FHeight, locale);
        t.length = lang.getTranslation(langId, QStringLiteral("diameter")) + size +
                   QStringLiteral("; ") + roundDist + lengthText(settings, outline, locale) +
                   QStringLiteral(" ");
    } else {
        // Ellipses get no range part, so their range label starts with the space before the
        // palette text.
        rangePart = QStringLiteral("Range=(") + coordText(settings, shape.FStartPt.x, locale) +
                    QStringLiteral(", ") + coordText(settings, shape.FStartPt.y, locale) +
                    QStringLiteral(")-(") + coordText(settings, shape.FEndPt.x, locale) +
                    QStringLiteral(", ") + coordText(settings, shape.FEndPt.y, locale) +
                    QStringLiteral("); ");
        if (shape.isArc()) {
            // For an arc, FWidth is shown as the radius R. The sweep is shown unsigned with one
            // decimal, so -90 reads "90.0deg".
            t.length = QStringLiteral("R=") + lengthText(settings, shape.FWidth, locale) +
                       QStringLiteral(", ") +
                       locale.toString(std::fabs(double(shape.FSweepAngle)), 'f', 1) +
                       QStringLiteral("deg, ") + roundDist + lengthText(settings, outline, locale) +
                       QStringLiteral(" ");
        } else {
            t.length = QStringLiteral("Length=") + lengthText(settings, outline, locale) +
                       QStringLiteral("; ");
        }
    }
    t.range = rangePart + QStringLiteral(" ") + palletAndColour(shape);
    return t;
}

QString releaseAwayText(double pixels, const QLocale& locale) {
    return QStringLiteral("Mouse up pos is not same as the first pos. ") +
           generalNumber(pixels, locale);
}

// ---------------------------------------------------------------------------
// Banners

std::vector<TBanner> warningBanners(const TBannerState& s, const TMultiLang& lang,
                                    const QString& langId) {
    // ARGB values; the leading FF makes every banner fully opaque.
    constexpr TAlphaColor red = 0xFFFF0000u;
    constexpr TAlphaColor orange = 0xFFFFA500u;
    constexpr TAlphaColor green = 0xFF008000u;
    auto tr = [&](const char* key) {
        return lang.getTranslation(langId, QString::fromLatin1(key));
    };
    std::vector<TBanner> res;
    // The order of these pushes is the order of the banners from the top down, and layoutBanners
    // stacks them in that order.
    if (s.nextHoleMode)
        res.push_back({TBannerKind::NextHole, tr("selectNextStitchingHoleMode"), red});
    // The hidden-palette warning is held back while the select tool is active.
    if (s.selectedPalletHidden && !s.selectToolActive)
        res.push_back({TBannerKind::PalletHidden, tr("palletIsNotVisible"), red});
    if (s.dblClickWarning)
        res.push_back({TBannerKind::DblClickLineType, tr("DblClickLineTypeChangeDisabled"), red});
    if (s.activeLayerHidden)
        res.push_back({TBannerKind::LayerHidden, tr("LayerIsNotVisible"), red});
    // This banner's text is two translations joined, the second in brackets.
    if (s.ignoreLayer)
        res.push_back({TBannerKind::LayerIgnored,
                       tr("LayerIgnored") + QStringLiteral("(") + tr("Cancel_LayerIgnored_win") +
                           QStringLiteral(")"),
                       red});
    if (s.layerMoveMode)
        res.push_back({TBannerKind::LayerMoveMode, tr("LayerMoveModeOn"), orange});
    if (s.activeLayerIndependent)
        res.push_back({TBannerKind::IndependentLayer,
                       QStringLiteral("** ") + tr("IndependentLayer") + QStringLiteral(" **"),
                       green});
    return res;
}

std::vector<TBannerBox> layoutBanners(const std::vector<TBanner>& banners,
                                      const std::vector<QSizeF>& textSizes) {
    std::vector<TBannerBox> res;
    float y = 0;
    // The loop stops at the shorter vector, so a banner without a measured size gets no box.
    for (size_t i = 0; i < banners.size() && i < textSizes.size(); ++i) {
        const float w = float(textSizes[i].width());
        const float h = float(textSizes[i].height());
        // Boxes are given by their corners. A 100×12 text at y = 0 gets a fill from (0,0) to
        // (104,16) and text from (2,2) to (102,14). The next banner then starts at y = 18: the
        // height plus 6, or plus 5 after the NextHole banner, leaving a 2 or 1 pixel gap below
        // each fill.
        res.push_back({TRectF(0, y, w + 4, y + h + 4), TRectF(2, y + 2, w + 2, y + h + 2)});
        y += h + (banners[i].kind == TBannerKind::NextHole ? 5 : 6);
    }
    return res;
}

// ---------------------------------------------------------------------------
// Command states

bool TCommandStates::isEnabled(const QString& name) const {
    // A name that is absent from the map reads as disabled.
    const auto it = enabled.find(name);
    return it != enabled.end() && it->second;
}

TCommandStates computeCommandStates(const TDocumentSession& session, const TCommandContext& ctx,
                                    const TLengthFormatSettings& settings, const QLocale& locale) {
    const TShapeList& doc = session.document();
    // The selection list: one representative per mandala set.
    std::vector<const TPM_Path*> sel;
    std::unordered_set<int> mandalaSets;
    bool anyArc = false, anyOther = false;
    int holes = 0;
    // The arc, template and hole facts are gathered before the mandala check, so they see every
    // selected shape. sel keeps only the first selected member of each mandala set: three selected
    // shapes of set 5 add 3 to holes but 1 to sel.
    for (const auto& p : doc) {
        if (!p->FSelected)
            continue;
        anyArc |= p->isArc();
        anyOther |= p->FShapeType == ShapeType::Other;
        holes += p->isHole() ? 1 : 0;
        if (p->FMandalaID > 0 && !mandalaSets.insert(p->FMandalaID).second)
            continue;
        sel.push_back(p.get());
    }
    int beziers = 0, lines = 0, ungrouped = 0, catalogue = 0, mandala = 0;
    std::set<int> groups;
    TCommandStates st;
    // The counts from here on are taken per representative, so a whole mandala set counts as one
    // shape.
    for (const TPM_Path* p : sel) {
        beziers += p->isBezier() ? 1 : 0;
        lines += p->isLine() ? 1 : 0;
        if (isMeasurable(*p)) {
            ++st.measurableCount;
            st.measurableLength += calcTotalLength(*p);
        }
        if (p->FGroupID > 0)
            groups.insert(p->FGroupID);
        else
            ++ungrouped;
        catalogue += p->FCatalogGUID.isNull() ? 0 : 1;
        mandala += p->FMandalaID > 0 ? 1 : 0;
    }
    const int n = int(sel.size());
    auto set = [&](const char* name, bool on) { st.enabled[QString::fromLatin1(name)] = on; };
    for (const char* a : {"actConvertToPath", "actCountNumOfStitchingHolesOnSelectedPaths",
                          "actCopyToClipboard", "actCutToClipboard", "actFlipHorizontally",
                          "actFlipVertically", "actDeleteSelectedShapes"})
        set(a, n > 0);
    // Alignment needs at least two representatives.
    for (const char* a : {"actAlignLeft", "actAlignRight", "actAlignTop", "actAlignBottom",
                          "actAlignMiddleH", "actAlignMiddleV"})
        set(a, n >= 2);
    set("actDeleteStitchingHolesOnSelectedPaths", true);
    set("actPasteFromClipboard", true);
    set("actConvertArcToBezier", anyArc);
    set("actSeparateTemplateIntoShapes", anyOther);
    set("actChangeStitchingHoleShape", holes > 0 || ctx.prickingIronPanelShown);
    set("actSelectNextStitchingHole", holes == 1);
    set("actEndsStitchHere", holes == 1);
    set("actUndo", session.undoCount() > 1 || ctx.backdropToolActive);
    set("actRedo", session.redoCount() > 0 || ctx.backdropToolActive);
    set("btnLineSymmetry", n > 0 && doc.count() > 1);
    set("actUngroup", !groups.empty());
    set("actCreateGroup", ungrouped > 1 || groups.size() > 1 || (!groups.empty() && ungrouped > 0));
    set("actLeatherSim_RotateImage", catalogue > 0);
    set("actShowHideBeizerOffsetSupportLInes", beziers > 0);
    set("actExtendOrTrimLines", n == 2 && lines == 2);
    set("actEditLineAngle", n == 2 && lines == 2);
    set("actMirrorMandalaItem", mandala > 0);
    set("actLayer_ActivateLayerOfSelectedShape", ctx.shapeOnOtherLayerUnderCursor);
    set("actLayer_MoveSelectedShapesToTheLayerBelow", n > 0 && !ctx.selectedLayerRowIsLast);
    set("actLayer_DuplicateSelectedShapesOnBelowLayer", n > 0 && !ctx.selectedLayerRowIsLast);
    // With nothing selected, the map gets no entry for this name at all.
    if (n > 0)
        set("actSimulateWithLeatherPicture", ctx.firstSelectedOnClosedLoop);

    // With two or more measurable shapes the total label shows their sum. With exactly one it is
    // emptied, while id, length and range stay unset and keep their texts. With none, all five
    // labels are emptied, and range then names the last representative in document order, if there
    // is one.
    if (st.measurableCount >= 2) {
        st.totalLength = QStringLiteral("Total Length=") +
                         formatLength(settings, true, false, st.measurableLength, locale) +
                         QStringLiteral("  ");
    } else if (st.measurableCount == 1) {
        st.totalLength = QString();
    } else {
        st.id = st.length = st.range = st.numOfStitches = st.totalLength = QString();
        if (n > 0) {
            const TPM_Path& last = *sel.back();
            st.range = QStringLiteral("ID=%1; ").arg(last.FID) + palletAndColour(last);
        }
    }
    return st;
}
