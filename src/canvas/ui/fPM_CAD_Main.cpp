/*
 * A minimal main window that owns one TShapeList and shows it read-only in a black canvas, with
 * Open and Exit in a File menu. The canvas keeps a raw, non-owning pointer to the document, so
 * every replacement of m_doc must re-point it, as openProjectFile does. Loading goes through
 * loadProjectFromFile with the window's iron catalogue; on a TPelmoraError a message box appears
 * and the previous document, file name and caption stay as they were.
 */
#include "canvas/ui/fPM_CAD_Main.h"

#include "model/UError.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QWidget>

class TSimpleCanvas : public QWidget {
public:
    explicit TSimpleCanvas(QWidget* parent) : QWidget(parent) {
        setAutoFillBackground(true);
        QPalette p = palette();
        p.setColor(QPalette::Window, Qt::black);
        setPalette(p);
        setMinimumSize(400, 300);
    }
    const TShapeList* doc = nullptr; // not owned

protected:
    // Nothing is drawn for a null or empty document; the black palette background still shows.
    void paintEvent(QPaintEvent*) override {
        if (!doc || doc->isEmpty())
            return;
        // The box unites the boundaries of all shapes, hidden layers included, so hiding a layer
        // does not change the framing.
        TRectF box;
        bool first = true;
        for (const auto& s : *doc) {
            const TRectF b = s->getBoundary(false);
            if (first)
                box = b, first = false;
            else
                box.unite(b);
        }
        // The 1e-3 floor stops a division by zero when the drawing is a point or a straight
        // horizontal or vertical line.
        const double w = std::max(1e-3, double(box.width()));
        const double h = std::max(1e-3, double(box.height()));
        // Fits the box into the widget less a 10 px margin per side, keeping the aspect ratio.
        // Example: a 420×320 widget and a 100×50 box give min(400/100, 300/50) = 4.
        const double scale = std::min((width() - 20) / w, (height() - 20) / h);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Centres the scaled box: with the numbers above, x = 10 + (400 − 400)/2 = 10 and y = 10 +
        // (300 − 200)/2 = 60.
        painter.translate(10 + (width() - 20 - w * scale) / 2,
                          10 + (height() - 20 - h * scale) / 2);
        painter.scale(scale, scale);
        painter.translate(-box.left, -box.top);
        for (const auto& s : *doc) {
            if (!doc->GetlayerVisible(s->FLayerID))
                continue;
            QPen pen(QColor::fromRgba(s->FColor));
            // A cosmetic pen keeps its width in screen pixels whatever the painter's scale, and
            // the width is never thinner than 1 px.
            pen.setCosmetic(true);
            pen.setWidthF(std::max(1.0f, s->FThickness));
            painter.setPen(pen);
            painter.drawPath(s->FData.toPainterPath());
        }
    }
};

TfrmPelm::TfrmPelm(QWidget* parent) : QMainWindow(parent), m_doc(std::make_unique<TShapeList>()) {
    m_doc->clearAll();
    // Fills m_irons, which each later load reads through ctx.irons.
    addBuiltInIrons(m_irons, false, QStringLiteral("en"));
    m_canvas = new TSimpleCanvas(this);
    m_canvas->doc = m_doc.get();
    setCentralWidget(m_canvas);
    QMenu* file = menuBar()->addMenu(tr("&File"));
    file->addAction(tr("&Open..."), this, [this] {
        const QString f = QFileDialog::getOpenFileName(this, tr("Open"), QString(),
                                                       QStringLiteral("Pelmora (*.pel)"));
        if (!f.isEmpty())
            openProjectFile(f);
    });
    file->addAction(tr("E&xit"), this, &QWidget::close);
    resize(1000, 700);
    updateCaption();
}

TfrmPelm::~TfrmPelm() = default;

bool TfrmPelm::openProjectFile(const QString& fileName) {
    try {
        TLoadContext ctx;
        ctx.irons = &m_irons;
        TLoadedProject loaded = loadProjectFromFile(fileName, ctx);
        m_doc = std::move(loaded.document);
        // Must follow the move: the canvas still pointed at the document that the assignment just
        // destroyed.
        m_canvas->doc = m_doc.get();
        m_fileName = fileName;
        updateCaption();
        m_canvas->update();
        return true;
    } catch (const TPelmoraError& e) {
        QMessageBox::critical(this, QStringLiteral("Pelmora"), e.message());
        return false;
    }
}

void TfrmPelm::updateCaption() {
    const QString app = QStringLiteral("Pelmora ver3.0.0");
    // With a file the title reads "<name> - <app>", using only the file name, e.g. "/a/b/bag.pel"
    // gives "bag.pel - " followed by the app text.
    setWindowTitle(m_fileName.isEmpty()
                       ? app
                       : QFileInfo(m_fileName).fileName() + QStringLiteral(" - ") + app);
}
