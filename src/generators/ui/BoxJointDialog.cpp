/*
 * The Box Joint Maker dialog and the preview it feeds. The constructor makes every number box from
 * the boxjoint value descriptions, registers each with m_units so a unit change converts them
 * together, and connects each box, the same-thickness check box and the radio buttons to rebuild.
 * rebuild reads the shown values with params(), asks checkBoxJoint for a problem, builds the
 * pattern only when there is none, shows the problem text, enables Make Pattern only while a
 * pattern exists, and passes pattern, inner-size text and panel names to the preview. FUpdating
 * and numberBoxConversionDepth() stop rebuild and the thickness copy while values are set by code
 * or converted between units.
 */
#include "generators/ui/BoxJointDialog.h"

#include "base/ui/TranslateWidgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

// ---------------------------------------------------------------------------
// Preview

namespace {

constexpr QRgb kCutColour = 0xFFFFFFFF;
constexpr QRgb kScoreColour = 0xFF800080;
constexpr QRgb kEngraveColour = 0xFFFFFF00;
constexpr QRgb kPanelNameColour = 0xFF87CEEB;

// Bounds of the points' pt coordinates; an empty path gives a null rectangle, which paintEvent's
// width and height test turns away.
QRectF boundsOf(const TPathData& d) {
    if (d.isEmpty())
        return {};
    // Seeding with the first point rather than an empty rectangle keeps the origin out of the
    // bounds.
    TRectF r(d.points.front().pt, d.points.front().pt);
    for (const TPathPoint& p : d.points)
        r.include(p.pt);
    return QRectF(r.left, r.top, r.width(), r.height());
}

} // namespace

TBoxJointPreview::TBoxJointPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbBoxJoint"));
    setMinimumSize(360, 280);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

// Keeps its own copies; update() only schedules the repaint, so several calls in a row paint once.
void TBoxJointPreview::setPattern(const std::optional<TBoxJointPattern>& pattern,
                                  const QString& innerText,
                                  const std::array<QString, 6>& panelNames) {
    m_pattern = pattern;
    m_innerText = innerText;
    m_names = panelNames;
    update();
}

void TBoxJointPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setRenderHint(QPainter::Antialiasing);
    if (!m_pattern)
        return;
    // Only the cut outline sets the fit; score and engrave use the same transform but do not widen
    // it.
    const QRectF box = boundsOf(m_pattern->cut);
    // A zero width or height, as from an empty cut outline, would make the scale below divide by
    // zero.
    if (box.width() <= 0.0 || box.height() <= 0.0)
        return;
    // Fitted with a margin; the text line at the top keeps its room.
    const double top = 24.0;
    const double availW = width();
    const double availH = height() - top;
    // 0.85 leaves a margin of 15 % on the tighter axis. Example: widget 520 x 400, cut 200 x 100
    // mm: availH = 376, min(2.6, 3.76) = 2.6, scale = 2.21 pixels per mm.
    const double scale = 0.85 * std::min(availW / box.width(), availH / box.height());
    // Read bottom up: the box centre moves to the origin, is scaled, then lands on the centre of
    // the area below the text band.
    QTransform t;
    t.translate(availW / 2.0, top + availH / 2.0);
    t.scale(scale, scale);
    t.translate(-box.center().x(), -box.center().y());

    auto stroke = [&](const TPathData& d, QRgb colour) {
        if (d.isEmpty())
            return;
        QPen pen{QColor::fromRgba(colour)};
        pen.setWidthF(1.5);
        // The paths are mapped to pixels before drawing, so the painter has no transform and the
        // width is 1.5 pixels at any scale.
        pen.setCosmetic(true);
        p.setPen(pen);
        p.setBrush(Qt::NoBrush);
        // Mapping the path instead of setting a painter transform keeps pen and later text in
        // plain widget pixels.
        p.drawPath(t.map(d.toPainterPath()));
    };
    stroke(m_pattern->cut, kCutColour);
    stroke(m_pattern->score, kScoreColour);
    stroke(m_pattern->engrave, kEngraveColour);

    p.setPen(QColor::fromRgba(kPanelNameColour));
    // Index 5 is the top panel, named only when the pattern shows one; any panel whose name is
    // empty is skipped.
    for (size_t i = 0; i < 6; ++i) {
        const bool shown = i < 5 || m_pattern->showsTop;
        if (!shown || m_names[i].isEmpty())
            continue;
        const TRectF r = m_pattern->panelRect[i];
        const QRectF screen = t.mapRect(QRectF(r.left, r.top, r.width(), r.height()));
        p.drawText(screen, Qt::AlignCenter, m_names[i]);
    }
    p.setPen(Qt::white);
    // The baseline sits 3 pixels plus the font ascent below the top, inside the 24-pixel band kept
    // free above.
    p.drawText(QPointF(10, 3 + p.fontMetrics().ascent()), m_innerText);
}

// ---------------------------------------------------------------------------
// Dialog

namespace {

// Object name and English text of the six thickness rows; row i edits boxjoint::thickness(i + 1),
// and rebuild takes the panel names from these labels in the same order.
const char* const kThicknessLabels[6][2] = {
    {"lblBJ_Thickness_1", "Bottom:"}, {"lblBJ_Thickness_2", "Right:"},
    {"lblBJ_Thickness_3", "Front:"},  {"lblBJ_Thickness_4", "Back:"},
    {"lblBJ_Thickness_5", "Left:"},   {"lblBJ_Thickness_6", "Top:"},
};

} // namespace

TfrmBoxJoint::TfrmBoxJoint(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmBoxJoint"));
    setWindowTitle(QStringLiteral("Box Joint Maker"));
    auto* main = new QVBoxLayout(this);
    auto* body = new QHBoxLayout;
    main->addLayout(body, 1);
    auto* left = new QVBoxLayout;
    body->addLayout(left);

    // One labelled row: a box from the value description, the label as its buddy, the box
    // registered as a length box, and a unit label after it; returns label and box.
    auto addRow = [this](QGridLayout* grid, int row, int col, const char* label,
                         const char* english, const TGeneratorNumber& n) {
        auto* l = namedWidget(new QLabel(QString::fromLatin1(english), this), label);
        TNumberBox* nb = makeGeneratorBox(this, n);
        l->setBuddy(nb);
        m_units.addLengthBox(nb, n);
        grid->addWidget(l, row, col);
        grid->addWidget(nb, row, col + 1);
        grid->addWidget(new QLabel(QStringLiteral("mm"), this), row, col + 2);
        return std::pair{l, nb};
    };

    // Box Dimensions (Outer)
    gbBJ_Dimensions = namedWidget(new QGroupBox(QStringLiteral("Box Dimensions (Outer)"), this),
                                  "gbBJ_Dimensions");
    auto* dims = new QGridLayout(gbBJ_Dimensions);
    nbBJ_BoxWidth = addRow(dims, 0, 0, "lblBJ_BoxWidth", "Box Width:", boxjoint::kWidth).second;
    nbBJ_BoxHeight = addRow(dims, 1, 0, "lblBJ_BoxHeight", "Box Height:", boxjoint::kHeight).second;
    nbBJ_BoxDepth = addRow(dims, 2, 0, "lblBJ_BoxDepth", "Box Depth:", boxjoint::kDepth).second;
    nbBJ_PinWidth = addRow(dims, 3, 0, "lblBJ_PinWidth", "Pin Width:", boxjoint::kPinWidth).second;
    nbBJ_PinOverhang =
        addRow(dims, 4, 0, "lblBJ_PinOverhang", "Pin Overhanging:", boxjoint::kPinOverhang).second;
    nbBJ_BottomOffset =
        addRow(dims, 5, 0, "lblBJ_BottomOffset", "Bottom Offset:", boxjoint::kBottomOffset).second;
    left->addWidget(gbBJ_Dimensions);

    // Board Thickness and Kerf
    gbBJ_Thickness = namedWidget(new QGroupBox(QStringLiteral("Board Thickness and Kerf"), this),
                                 "gbBJ_Thickness");
    auto* thick = new QGridLayout(gbBJ_Thickness);
    chkBJ_IsSameThickness =
        namedWidget(new QCheckBox(QStringLiteral("Same thickness"), this), "chkBJ_IsSameThickness");
    chkBJ_IsSameThickness->setChecked(true);
    thick->addWidget(chkBJ_IsSameThickness, 0, 0, 1, 6);
    // Rows 1 to 3, two columns of three: i = 0..2 go to column 0, i = 3..5 to column 3; e.g. i = 4
    // (Left) lands on row 2, column 3, below the check box spanning all six columns of row 0.
    for (int i = 0; i < 6; ++i) {
        auto [l, nb] = addRow(thick, 1 + i % 3, (i / 3) * 3, kThicknessLabels[i][0],
                              kThicknessLabels[i][1], boxjoint::thickness(i + 1));
        lblBJ_Thickness[size_t(i)] = l;
        nbBJ_Thickness[size_t(i)] = nb;
    }
    nbBJ_Kerf = addRow(thick, 4, 0, "lblBJ_Kerf", "Laser Kerf Loss:", boxjoint::kKerf).second;
    left->addWidget(gbBJ_Thickness);

    // Lid Options
    gbBJ_LidOptions =
        namedWidget(new QGroupBox(QStringLiteral("Lid Options"), this), "gbBJ_LidOptions");
    auto* lid = new QGridLayout(gbBJ_LidOptions);
    rbBJ_ClosedBox =
        namedWidget(new QRadioButton(QStringLiteral("Closed Box"), this), "rbBJ_ClosedBox");
    rbBJ_OpenBox =
        namedWidget(new QRadioButton(QStringLiteral("Open Top Box"), this), "rbBJ_OpenBox");
    // Two button groups split the five radio buttons into independent choices: closed or open, and
    // the kind of lid.
    auto* boxGroup = new QButtonGroup(this);
    boxGroup->addButton(rbBJ_ClosedBox);
    boxGroup->addButton(rbBJ_OpenBox);
    rbBJ_ClosedBox->setChecked(true);
    rbBJ_NoLid = namedWidget(new QRadioButton(QStringLiteral("No Lid"), this), "rbBJ_NoLid");
    rbBJ_WithLid = namedWidget(new QRadioButton(QStringLiteral("With Lid"), this), "rbBJ_WithLid");
    rbBJ_WithSlidingLid = namedWidget(new QRadioButton(QStringLiteral("With Sliding Lid"), this),
                                      "rbBJ_WithSlidingLid");
    auto* lidGroup = new QButtonGroup(this);
    for (QRadioButton* rb : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        lidGroup->addButton(rb);
    rbBJ_NoLid->setChecked(true);
    lid->addWidget(rbBJ_ClosedBox, 0, 0);
    lid->addWidget(rbBJ_OpenBox, 0, 1, 1, 2);
    auto* lidRow = new QHBoxLayout;
    // Indents the lid choices under the closed and open buttons.
    lidRow->setContentsMargins(20, 0, 0, 0);
    for (QRadioButton* rb : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        lidRow->addWidget(rb);
    lidRow->addStretch(1);
    lid->addLayout(lidRow, 1, 0, 1, 3);
    nbBJ_GrooveOffset = addRow(lid, 2, 0, "lblBJ_GrooveOffset",
                               "Slide Groove Offset from Top:", boxjoint::kGrooveOffset)
                            .second;
    nbBJ_GrooveDepth =
        addRow(lid, 3, 0, "lblBJ_GrooveDepth", "Slide Lid Groove Depth:", boxjoint::kGrooveDepth)
            .second;
    left->addWidget(gbBJ_LidOptions);
    left->addStretch(1);

    // The preview and what is wrong with the values.
    auto* right = new QVBoxLayout;
    body->addLayout(right, 1);
    pbBoxJoint = new TBoxJointPreview(this);
    right->addWidget(pbBoxJoint, 1);
    lblBJ_Problem = makeProblemLabel(this, "lblBJ_Problem");
    right->addWidget(lblBJ_Problem);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnBJ_MakePattern =
        namedWidget(new QPushButton(QStringLiteral("Make Pattern"), this), "btnBJ_MakePattern");
    btnBJ_Cancel = namedWidget(new QPushButton(QStringLiteral("Cancel"), this), "btnBJ_Cancel");
    // Neither button becomes the dialog's default, so Enter in a number box presses neither.
    btnBJ_MakePattern->setAutoDefault(false);
    btnBJ_Cancel->setAutoDefault(false);
    buttons->addWidget(btnBJ_MakePattern);
    buttons->addWidget(btnBJ_Cancel);
    main->addLayout(buttons);

    // Every change rebuilds the pattern.
    for (const TGeneratorNumber* n : boxjoint::numbers()) {
        auto* nb = findChild<TNumberBox*>(QString::fromLatin1(n->control));
        connect(nb, &QDoubleSpinBox::valueChanged, this, [this] { rebuild(); });
    }
    // The first thickness box has two connections: rebuild runs first (params() already treats box
    // 1 as all six), then thicknessOneChanged copies the value into the others and rebuilds again.
    connect(nbBJ_Thickness[0], &QDoubleSpinBox::valueChanged, this,
            [this] { thicknessOneChanged(); });
    connect(chkBJ_IsSameThickness, &QCheckBox::toggled, this,
            [this](bool on) { sameThicknessToggled(on); });
    // toggled fires for the button going off as well as the one going on; reacting only to the
    // latter gives one rebuild per switch.
    for (QRadioButton* rb :
         {rbBJ_ClosedBox, rbBJ_OpenBox, rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        connect(rb, &QRadioButton::toggled, this, [this](bool on) {
            if (on)
                rebuild();
        });
    // Rebuilding first makes the accepted pattern match the values shown; refused values leave the
    // dialog open.
    connect(btnBJ_MakePattern, &QPushButton::clicked, this, [this] {
        rebuild();
        if (m_pattern)
            accept();
    });
    connect(btnBJ_Cancel, &QPushButton::clicked, this, &QDialog::reject);
    // The check box was checked before this connection existed, so the disabling and copying are
    // done by hand here.
    sameThicknessToggled(true);
    resize(980, 640);
    rebuild();
}

// Conversion changes each box's value; FUpdating holds off those rebuilds, and a single rebuild
// follows.
void TfrmBoxJoint::setUnitMode(const TPM_Options& options) {
    FUpdating = true;
    m_units.setUnitMode(options);
    FUpdating = false;
    rebuild();
}

// The translator serves the problem text and the inner-size line; the rebuild renews them and
// takes the panel names from the freshly translated labels.
void TfrmBoxJoint::translate(const TMultiLang& table, const QString& langId) {
    m_tr = translatorFor(&table, langId);
    translateWidget(this, table, langId, m_units.unitMode());
    rebuild();
}

TBoxJointParams TfrmBoxJoint::params() const {
    TBoxJointParams p;
    for (const TGeneratorNumber* n : boxjoint::numbers()) {
        const auto* nb = findChild<TNumberBox*>(QString::fromLatin1(n->control));
        // Box values are turned to millimetres and narrowed to float.
        boxjoint::field(p, *n) = float(m_units.valueMm(nb));
    }
    // With "Same thickness" the first box stands for all six, whatever the
    // others show while it is being typed.
    if (chkBJ_IsSameThickness->isChecked())
        p.thickness.fill(p.thickness[0]);
    p.closedBox = rbBJ_ClosedBox->isChecked();
    // A closed box always gets no lid, whatever the lid buttons show; an open box with none of
    // them checked also gets none.
    p.lid = p.closedBox                        ? TBoxLid::None
            : rbBJ_WithLid->isChecked()        ? TBoxLid::Lid
            : rbBJ_WithSlidingLid->isChecked() ? TBoxLid::Sliding
                                               : TBoxLid::None;
    return p;
}

void TfrmBoxJoint::setParams(const TBoxJointParams& p) {
    FUpdating = true;
    // field() needs a modifiable parameter set even for reading, so it reads from a copy.
    TBoxJointParams copy = p;
    // Thicknesses count as the same only when all six equal the first exactly.
    const bool same = std::all_of(p.thickness.begin(), p.thickness.end(),
                                  [&](float t) { return t == p.thickness[0]; });
    chkBJ_IsSameThickness->setChecked(same);
    for (const TGeneratorNumber* n : boxjoint::numbers()) {
        auto* nb = findChild<TNumberBox*>(QString::fromLatin1(n->control));
        m_units.setValueMm(nb, boxjoint::field(copy, *n));
    }
    (p.closedBox ? rbBJ_ClosedBox : rbBJ_OpenBox)->setChecked(true);
    (p.lid == TBoxLid::Lid       ? rbBJ_WithLid
     : p.lid == TBoxLid::Sliding ? rbBJ_WithSlidingLid
                                 : rbBJ_NoLid)
        ->setChecked(true);
    FUpdating = false;
    rebuild();
}

// Skipped while values are set by code or converted, where copying would overwrite the other
// boxes' own values; FUpdating then mutes the five setValue rebuilds in favour of one.
void TfrmBoxJoint::thicknessOneChanged() {
    if (FUpdating || numberBoxConversionDepth() > 0 || !chkBJ_IsSameThickness->isChecked())
        return;
    FUpdating = true;
    for (size_t i = 1; i < 6; ++i)
        nbBJ_Thickness[i]->setValue(nbBJ_Thickness[0]->value());
    FUpdating = false;
    rebuild();
}

// Boxes 2 to 6 are editable only with the check box off; turning it on copies the first value into
// them, turning it off leaves them as they are.
void TfrmBoxJoint::sameThicknessToggled(bool on) {
    for (size_t i = 1; i < 6; ++i)
        nbBJ_Thickness[i]->setEnabled(!on);
    if (on) {
        FUpdating = true;
        for (size_t i = 1; i < 6; ++i)
            nbBJ_Thickness[i]->setValue(nbBJ_Thickness[0]->value());
        FUpdating = false;
    }
    rebuild();
}

// Lid choices count only for an open box, the groove boxes only for an open box with a sliding
// lid.
void TfrmBoxJoint::updateEnabled() {
    const bool open = rbBJ_OpenBox->isChecked();
    for (QRadioButton* rb : {rbBJ_NoLid, rbBJ_WithLid, rbBJ_WithSlidingLid})
        rb->setEnabled(open);
    const bool sliding = open && rbBJ_WithSlidingLid->isChecked();
    nbBJ_GrooveOffset->setEnabled(sliding);
    nbBJ_GrooveDepth->setEnabled(sliding);
}

// Gives "Inner Dimension: Width=… / Height=… / Depth=…", each length formatted in the dialog's
// current unit; each key is its own fallback text.
QString TfrmBoxJoint::innerText() const {
    if (!m_pattern)
        return QString();
    auto tr = [this](const char* key) {
        return translatedText(m_tr, QString::fromLatin1(key), QString::fromLatin1(key));
    };
    auto len = [this](float mm) { return formatLength(m_units.settings(), true, false, mm); };
    return translatedText(m_tr, QStringLiteral("BJ_STR_INNER_DIM"),
                          QStringLiteral("Inner Dimension:")) +
           QStringLiteral(" %1%2 / %3%4 / %5%6")
               .arg(tr("Width="), len(m_pattern->innerWidth), tr("Height="),
                    len(m_pattern->innerHeight), tr("Depth="), len(m_pattern->innerDepth));
}

// The check comes first, so a refused set of values never reaches buildBoxJoint and leaves the
// pattern empty.
void TfrmBoxJoint::rebuild() {
    if (FUpdating || numberBoxConversionDepth() > 0)
        return;
    updateEnabled();
    const TBoxJointParams p = params();
    m_problem = checkBoxJoint(p);
    if (m_problem)
        m_pattern.reset();
    else
        m_pattern = buildBoxJoint(p);
    showProblem(lblBJ_Problem, m_problem ? m_problem->text(m_tr, m_units.settings()) : QString());
    btnBJ_MakePattern->setEnabled(m_pattern.has_value());
    std::array<QString, 6> names;
    for (size_t i = 0; i < 6; ++i) {
        QString n = lblBJ_Thickness[i]->text();
        // Strips both the ASCII and the full-width colon, so "Bottom:" becomes "Bottom" and
        // translated labels lose theirs too.
        n.remove(QLatin1Char(':')).remove(QChar(0xFF1A));
        names[i] = n.trimmed();
    }
    pbBoxJoint->setPattern(m_pattern, innerText(), names);
}

// Rebuilds on every showing, as the dialog is reused and values, units or language may have
// changed since it was last shown.
void TfrmBoxJoint::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    rebuild();
}
