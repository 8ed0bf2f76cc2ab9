/*
 * Builds the line palette panel: one swatch per palette entry, split over two grid columns, with
 * the "Edit Palette" button and a context menu below or beside them. Swatches only read the shared
 * palette when they paint and pass mouse presses on as signals. The panel routes each press
 * through clickEntry, which changes the palette, repaints the swatches and then signals the
 * window. The menu actions work on the palette's context index, which a right click sets before
 * the menu is shown. After the palette changes anywhere else, repaintPalette must be called, since
 * swatches keep no copy of its state.
 */
#include "canvas/ui/PalettePanel.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Hints of the swatches; the fixed-purpose entries name their purpose.
struct FixedHint {
    // index is the zero-based entry index compared with each swatch's index; key is stored on that
    // swatch as its "hintKey" property and english becomes its tooltip.
    int index;
    const char* key;
    const char* english;
};
// Entries not listed here keep the numbered tooltip the swatch constructor sets first.
constexpr FixedHint kFixedHints[] = {
    {kPalletStitchingHole, "LinePaletteHintStitchingHole", "#37 Stitching Hole"},
    {kPalletBoundary, "LinePaletteHintBoundary", "#38 Boundary"},
    {kPalletScale, "LinePaletteHintScale", "#39 Scale"},
    {kPalletOffsetPreview, "LinePaletteHintOffsetPreview", "#40 Offset Preview"},
};

// Which column an entry sits in: the left one holds entries 1-5 and 11-25,
// the right one 6-10 and 26-40 (numbers as the user counts them).
bool inLeftColumn(int index) {
    // index is zero-based, so index 4 (entry 5) is on the left, 5 (entry 6) on the right, 10 and
    // 24 on the left, and every index from 25 up on the right.
    return index < 5 || (index >= 10 && index < 25);
}

} // namespace

// ---------------------------------------------------------------------------

TPalletSwatch::TPalletSwatch(const TLinePalette& palette, int index, QWidget* parent)
    : QWidget(parent), m_palette(palette), m_index(index) {
    // The object name uses the zero-based index and the tooltip the one-based number: index 7
    // gives "pbPallet07" and "#08".
    setObjectName(QStringLiteral("pbPallet%1").arg(index, 2, 10, QLatin1Char('0')));
    setMinimumSize(40, 12);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(QStringLiteral("#%1").arg(index + 1, 2, 10, QLatin1Char('0')));
    // A matching fixed hint replaces the numbered tooltip; if two hints had the same index, the
    // last one would win.
    for (const FixedHint& h : kFixedHints) {
        if (h.index == index) {
            setToolTip(QString::fromLatin1(h.english));
            setProperty("hintKey", QString::fromLatin1(h.key));
        }
    }
}

// The entry is read at every paint, so a plain update() shows any change to the palette.
void TPalletSwatch::paintEvent(QPaintEvent*) {
    const TDrawPallet& e = m_palette.at(m_index);
    const bool dark = e.FIsBlackBackgroundMode;
    QPainter p(this);
    // The background follows the entry's own black-background flag.
    p.fillRect(rect(), QColor::fromRgba(dark ? 0xFF000000u : 0xFFFFFFFFu));
    const double mid = height() / 2.0;
    // FlatCap stops the line at the widget's edges, with no cap reaching past its ends.
    p.setPen(
        QPen(QColor::fromRgba(e.color()), double(e.FThickness), penStyleOf(e.FDash), Qt::FlatCap));
    p.drawLine(QPointF(0, mid), QPointF(width(), mid));
    // The frame is inset by one pixel so the 2-pixel pen stays inside the widget.
    if (e.FIsSelected) {
        p.setPen(QPen(QColor::fromRgba(0xFFFF0000u), 2));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
    }
    // The X takes the colour opposite to the background so it stays visible.
    if (!e.FIsVisible) {
        p.setPen(QPen(dark ? Qt::white : Qt::black, 2));
        p.drawLine(QPointF(0, 0), QPointF(width(), height()));
        p.drawLine(QPointF(0, height()), QPointF(width(), 0));
    }
}

void TPalletSwatch::mousePressEvent(QMouseEvent* e) {
    // Every button is passed on; clickEntry decides what each one does, and the global position is
    // where the context menu opens.
    Q_EMIT pressed(m_index, e->button(), e->modifiers(), e->globalPosition().toPoint());
}

// Only a left double click is passed on.
void TPalletSwatch::mouseDoubleClickEvent(QMouseEvent* e) {
    if (e->button() == Qt::LeftButton)
        Q_EMIT doubleClicked(m_index);
}

// ---------------------------------------------------------------------------

TPalletPanel::TPalletPanel(TLinePalette& palette, QWidget* parent)
    : QWidget(parent), m_palette(palette) {
    setObjectName(QStringLiteral("pnlPallet"));
    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("pnlPalletLeft"));
    auto* right = new QWidget(this);
    right->setObjectName(QStringLiteral("pnlPalletRight"));
    auto* leftGrid = new QGridLayout(left);
    auto* rightGrid = new QGridLayout(right);
    // Column 0 holds the digit labels and column 1 the swatches, which take all the extra width.
    for (QGridLayout* g : {leftGrid, rightGrid}) {
        g->setContentsMargins(0, 0, 0, 0);
        g->setHorizontalSpacing(2);
        g->setVerticalSpacing(3);
        g->setColumnStretch(1, 1);
    }
    // Each column counts its own rows, so every swatch goes to the next free row of the column it
    // belongs to.
    int leftRow = 0, rightRow = 0;
    for (int i = 0; i < kPalletCount; ++i) {
        const bool onLeft = inLeftColumn(i);
        QWidget* column = onLeft ? left : right;
        QGridLayout* grid = onLeft ? leftGrid : rightGrid;
        int& row = onLeft ? leftRow : rightRow;
        auto* box = new TPalletSwatch(m_palette, i, column);
        m_swatches.push_back(box);
        if (i < 10) {
            // The digit key that selects the entry.
            auto* label = new QLabel(QStringLiteral("  %1").arg((i + 1) % 10), column);
            label->setObjectName(QStringLiteral("lblPallet%1").arg(i, 2, 10, QLatin1Char('0')));
            grid->addWidget(label, row, 0);
        }
        grid->addWidget(box, row, 1);
        ++row;
        // The lambda drops nothing: clickEntry gets the press and checks the index itself.
        connect(box, &TPalletSwatch::pressed, this,
                [this](int index, Qt::MouseButton b, Qt::KeyboardModifiers m, QPoint at) {
                    clickEntry(index, b, m, at);
                });
        connect(box, &TPalletSwatch::doubleClicked, this, &TPalletPanel::entryDoubleClicked);
    }

    btnEditPalette = new QPushButton(QStringLiteral("Edit Palette"), this);
    btnEditPalette->setObjectName(QStringLiteral("btnEditPalette"));
    connect(btnEditPalette, &QPushButton::clicked, this, &TPalletPanel::editPaletteRequested);

    pmLinePalette = new QMenu(this);
    pmLinePalette->setObjectName(QStringLiteral("pmLinePalette"));
    auto makeAction = [this](const char* name, const char* caption) {
        auto* a = new QAction(QString::fromLatin1(caption), this);
        a->setObjectName(QString::fromLatin1(name));
        pmLinePalette->addAction(a);
        return a;
    };
    actLinePaletteShowHide = makeAction("actLinePaletteShowHide", "Show/hide this line type");
    actLinePaletteSelectAll =
        makeAction("actLinePaletteSelectAll", "Select all shapes with this line type");
    actLinePaletteUnselectLineType =
        makeAction("actLinePaletteUnselectLineType", "Unselect all shapes with this line type");
    actLinePaletteUnselectOthers =
        makeAction("actLinePaletteUnselectOthers", "Unselect all shapes other than this line type");
    // Acts on the entry last right-clicked and emits the same signal as a Ctrl+click on it.
    connect(actLinePaletteShowHide, &QAction::triggered, this, [this] {
        const int i = m_palette.contextIndex();
        const bool visible = m_palette.toggleVisibility(i);
        repaintPalette();
        Q_EMIT entryVisibilityChanged(i, visible);
    });
    connect(actLinePaletteSelectAll, &QAction::triggered, this,
            [this] { Q_EMIT selectAllOfEntryRequested(m_palette.contextIndex()); });
    connect(actLinePaletteUnselectLineType, &QAction::triggered, this,
            [this] { Q_EMIT unselectEntryRequested(m_palette.contextIndex()); });
    connect(actLinePaletteUnselectOthers, &QAction::triggered, this,
            [this] { Q_EMIT unselectOthersRequested(m_palette.contextIndex()); });
    // popup() returns at once; the chosen action runs later, when the user picks it.
    popupMenu = [](QMenu* menu, QPoint at) { menu->popup(at); };

    auto* columns = new QHBoxLayout;
    columns->setSpacing(4);
    // AlignTop keeps the shorter column from being centred next to the taller one.
    columns->addWidget(left, 1, Qt::AlignTop);
    columns->addWidget(right, 1, Qt::AlignTop);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addLayout(columns);
    layout->addWidget(btnEditPalette);
    layout->addStretch(1);
}

void TPalletPanel::clickEntry(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                              QPoint globalPos) {
    // An index out of range, for example from a digit key, is ignored without a signal.
    if (!TLinePalette::isValidIndex(index))
        return;
    // Ctrl is tested first, since the plain left-button branch would otherwise catch the press;
    // other buttons do nothing.
    if (button == Qt::LeftButton && (modifiers & Qt::ControlModifier)) {
        const bool visible = m_palette.toggleVisibility(index);
        repaintPalette();
        Q_EMIT entryVisibilityChanged(index, visible);
    } else if (button == Qt::LeftButton) {
        m_palette.selectEntry(index);
        repaintPalette();
        Q_EMIT entrySelected(index);
    } else if (button == Qt::RightButton) {
        // The context index must be set before the menu opens, because every action reads it when
        // triggered.
        m_palette.setContextIndex(index);
        // With popupMenu empty, a right click only sets the context index.
        if (popupMenu)
            popupMenu(pmLinePalette, globalPos);
    }
}

void TPalletPanel::repaintPalette() {
    for (TPalletSwatch* s : m_swatches)
        s->update();
}
