/*
 * The jigsaw settings dialog and its preview. Every change to a box or check box calls
 * valuesChanged, which reads the parameters, hands them to the preview and renews the puzzle-size
 * line. The preview runs makeJigsaw anew on each paint and fits the whole puzzle plus a margin
 * into the widget. Randomize Seed feeds clockSeed, a replaceable function member, to
 * randomJigsawSeed.
 */
#include "generators/ui/JigsawDialog.h"

#include "base/ui/TranslateWidgets.h"

#include <QCheckBox>
#include <QDateTime>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>

TJigsawPreview::TJigsawPreview(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("pbJigsaw"));
    setMinimumSize(200, 200);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TJigsawPreview::setParams(const TJigsawParams& p) {
    m_params = p;
    update();
}

void TJigsawPreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    const float L = m_params.pieceLength;
    // The negated test also turns away a NaN length.
    if (!(L > 0.0f) || m_params.piecesX < 1 || m_params.piecesY < 1)
        return;
    // A local counter from 0, so the preview's shapes use up none of a real id sequence.
    int counter = 0;
    const std::vector<TPM_PathPtr> shapes =
        makeJigsaw(m_params, TLineStyle{0, 0xFF00FFFFu, 1.0f, TStrokeDash::Solid}, counter);
    // The knobs of tabbed borders reach a third of a piece beyond the edge.
    const double margin = L * 0.35;
    const double w = L * m_params.piecesX + 2 * margin;
    const double h = L * m_params.piecesY + 2 * margin;
    const double scale = std::min(width() / w, height() / h);
    QTransform t;
    // Read bottom up: puzzle origin moved in by the margin, scaled, then centred on the leftover
    // width or height.
    t.translate((width() - w * scale) / 2.0, (height() - h * scale) / 2.0);
    t.scale(scale, scale);
    t.translate(margin, margin);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen{QColor::fromRgba(0xFF00FFFFu)};
    pen.setCosmetic(true);
    pen.setWidthF(1.2);
    painter.setPen(pen);
    for (const TPM_PathPtr& s : shapes)
        painter.drawPath(t.map(s->FData.toPainterPath()));
}

TfrmJigsaw::TfrmJigsaw(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmJigsaw"));
    setWindowTitle(QStringLiteral("JigSaw Puzzle Piece Settings"));
    // The milliseconds since the epoch masked to 31 bits, so the seed is never negative.
    clockSeed = [] { return std::int32_t(QDateTime::currentMSecsSinceEpoch() & 0x7FFFFFFF); };

    auto* outer = new QHBoxLayout(this);
    auto* main = new QVBoxLayout;
    outer->addLayout(main);
    pbJigsaw = new TJigsawPreview(this);
    outer->addWidget(pbJigsaw, 1);
    auto* grid = new QGridLayout;
    auto label = [this](const char* name, const char* english) {
        return namedWidget(new QLabel(QString::fromLatin1(english), this), name);
    };
    // Only the piece length is a length box; counts and seed are never converted.
    nbJIGSAW_PieceLen1 = makeGeneratorBox(this, jigsaw::kPieceLength);
    m_units.addLengthBox(nbJIGSAW_PieceLen1, jigsaw::kPieceLength);
    nbJIGSAW_NumPiecesX = makeGeneratorBox(this, jigsaw::kPiecesX);
    nbJIGSAW_NumPiecesY = makeGeneratorBox(this, jigsaw::kPiecesY);
    nbJIGSAW_RandomSeed = makeGeneratorBox(this, jigsaw::kSeed);
    nbJIGSAW_RandomSeed->setMinimumWidth(130);
    grid->addWidget(label("lblJIGSAW_PieceLen1", "JigSaw Piece Length:"), 0, 0);
    grid->addWidget(nbJIGSAW_PieceLen1, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("mm"), this), 0, 2);
    grid->addWidget(label("lblJIGSAW_NumPiecesX", "# of pieces (horizontal):"), 1, 0);
    grid->addWidget(nbJIGSAW_NumPiecesX, 1, 1);
    grid->addWidget(label("lblJIGSAW_NumPiecesY", "# of pieces (vertical):"), 2, 0);
    grid->addWidget(nbJIGSAW_NumPiecesY, 2, 1);
    grid->addWidget(label("lblJIGSAW_RandomSeed", "Random Seed Value:"), 3, 0);
    grid->addWidget(nbJIGSAW_RandomSeed, 3, 1);
    btnJIGSAW_Random =
        namedWidget(new QPushButton(QStringLiteral("Randomize Seed"), this), "btnJIGSAW_Random");
    btnJIGSAW_Random->setAutoDefault(false);
    grid->addWidget(btnJIGSAW_Random, 3, 2);
    grid->setColumnStretch(1, 1);
    main->addLayout(grid);

    chkJIGSAW_FlatEdge = namedWidget(
        new QCheckBox(QStringLiteral("Make the edges straight."), this), "chkJIGSAW_FlatEdge");
    chkJIGSAW_FlatEdge->setChecked(true);
    chkJIGSAW_FlattenPath = namedWidget(
        new QCheckBox(QStringLiteral("Draw pieces as vector paths instead of Bezier curves."),
                      this),
        "chkJIGSAW_FlattenPath");
    main->addWidget(chkJIGSAW_FlatEdge);
    main->addWidget(chkJIGSAW_FlattenPath);
    lblJIGSAW_Size = new QLabel(this);
    lblJIGSAW_Size->setObjectName(QStringLiteral("lblJIGSAW_Size"));
    main->addWidget(lblJIGSAW_Size);
    main->addStretch(1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOK = namedWidget(new QPushButton(QStringLiteral("OK"), this), "btnOK");
    btnCancel = namedWidget(new QPushButton(QStringLiteral("Cancel"), this), "btnCancel");
    btnOK->setAutoDefault(false);
    btnCancel->setAutoDefault(false);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    main->addLayout(buttons);

    connect(btnJIGSAW_Random, &QPushButton::clicked, this, [this] { randomizeSeed(); });
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    for (TNumberBox* b :
         {nbJIGSAW_PieceLen1, nbJIGSAW_NumPiecesX, nbJIGSAW_NumPiecesY, nbJIGSAW_RandomSeed})
        connect(b, &QDoubleSpinBox::valueChanged, this, [this] { valuesChanged(); });
    for (QCheckBox* c : {chkJIGSAW_FlatEdge, chkJIGSAW_FlattenPath})
        connect(c, &QCheckBox::toggled, this, [this] { valuesChanged(); });
    // Fills the preview and the size line once at construction.
    valuesChanged();
}

// No guard is needed here: valuesChanged returns by itself during conversion and runs once after
// it.
void TfrmJigsaw::setUnitMode(const TPM_Options& options) {
    m_units.setUnitMode(options);
    valuesChanged();
}

void TfrmJigsaw::translate(const TMultiLang& table, const QString& langId) {
    m_tr = translatorFor(&table, langId);
    translateWidget(this, table, langId, m_units.unitMode());
    valuesChanged();
}

TJigsawParams TfrmJigsaw::params() const {
    TJigsawParams p;
    p.pieceLength = float(m_units.valueMm(nbJIGSAW_PieceLen1));
    // The counts and seed come from double-valued boxes, so they are rounded rather than
    // truncated.
    p.piecesX = int(std::lround(nbJIGSAW_NumPiecesX->value()));
    p.piecesY = int(std::lround(nbJIGSAW_NumPiecesY->value()));
    p.seed = std::int32_t(std::llround(nbJIGSAW_RandomSeed->value()));
    p.straightEdges = chkJIGSAW_FlatEdge->isChecked();
    p.flattenPath = chkJIGSAW_FlattenPath->isChecked();
    return p;
}

// Each setValue or setChecked that changes a value emits its signal, so the preview may redraw
// several times here.
void TfrmJigsaw::setParams(const TJigsawParams& p) {
    m_units.setValueMm(nbJIGSAW_PieceLen1, p.pieceLength);
    nbJIGSAW_NumPiecesX->setValue(p.piecesX);
    nbJIGSAW_NumPiecesY->setValue(p.piecesY);
    nbJIGSAW_RandomSeed->setValue(p.seed);
    chkJIGSAW_FlatEdge->setChecked(p.straightEdges);
    chkJIGSAW_FlattenPath->setChecked(p.flattenPath);
}

void TfrmJigsaw::randomizeSeed() {
    // setValue emits valueChanged, which refreshes the preview with the new seed.
    nbJIGSAW_RandomSeed->setValue(randomJigsawSeed(clockSeed()));
}

void TfrmJigsaw::valuesChanged() {
    // Skipped while boxes are converted between units, where the piece length is half changed.
    if (numberBoxConversionDepth() > 0)
        return;
    const TJigsawParams p = params();
    pbJigsaw->setParams(p);
    const QString text = translatedText(m_tr, QStringLiteral("JIGSAW_Size"),
                                        QStringLiteral("Puzzle size: %1 × %2, %3 pieces"));
    // Sizes are piece length times count in the current unit; e.g. 20 mm pieces, 10 x 8 give 200
    // mm × 160 mm and 80 pieces, the count in the default locale's format.
    lblJIGSAW_Size->setText(
        text.arg(formatLength(m_units.settings(), true, false, p.pieceLength * p.piecesX),
                 formatLength(m_units.settings(), true, false, p.pieceLength * p.piecesY),
                 QLocale().toString(p.piecesX * p.piecesY)));
}
