#pragma once

// The line palette panel: 40 swatches (pbPallet00 ... pbPallet39) in two
// columns, the button "Edit Palette" and the context menu pmLinePalette.
// Left click selects an entry as the pen, Ctrl+left click shows or hides the
// line type, right click opens the context menu for that entry. The panel
// changes the palette itself; what the document must follow is signalled.

#include "model/LinePalette.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;

// One entry's swatch: a line across the box in the entry's style, a red
// frame when it is the selected entry and an X when its line type is hidden.
class TPalletSwatch : public QWidget {
    Q_OBJECT
public:
    // The palette is not owned and must outlive the swatch.
    TPalletSwatch(const TLinePalette& palette, int index, QWidget* parent = nullptr);
    int index() const { return m_index; }
    QSize sizeHint() const override { return {64, 14}; }

Q_SIGNALS:
    void pressed(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                 QPoint globalPos);
    void doubleClicked(int index);

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;

private:
    const TLinePalette& m_palette;
    int m_index;
};

class TPalletPanel : public QWidget {
    Q_OBJECT
public:
    // The palette is not owned and must outlive the panel.
    explicit TPalletPanel(TLinePalette& palette, QWidget* parent = nullptr);

    // What a click on an entry does (the digit keys use it too): left with
    // Ctrl toggles the entry's visibility, left selects it, right makes it
    // the context entry and opens the context menu at globalPos.
    void clickEntry(int index, Qt::MouseButton button, Qt::KeyboardModifiers modifiers,
                    QPoint globalPos = QPoint());
    // Paints every swatch again (after the palette changed elsewhere).
    void repaintPalette();

    TPalletSwatch* swatch(int index) const { return m_swatches.at(size_t(index)); }
    QMenu* contextMenu() const { return pmLinePalette; }
    // How the context menu is shown; tests replace it.
    std::function<void(QMenu* menu, QPoint globalPos)> popupMenu;

    QPushButton* btnEditPalette = nullptr;
    QAction* actLinePaletteShowHide = nullptr;
    QAction* actLinePaletteSelectAll = nullptr;
    QAction* actLinePaletteUnselectLineType = nullptr;
    QAction* actLinePaletteUnselectOthers = nullptr;

Q_SIGNALS:
    // The entry became the pen. Unless the current tool keeps the styles
    // (stitching, offset, backdrop), the window restyles the selected shapes
    // (restyleSelectionWithEntry) and takes the new pen (applyCurrentPen).
    void entrySelected(int index);
    // The entry's line type was shown or hidden: the window unselects the
    // shapes of a hidden type (unselectShapesOfEntry), ends the double-click
    // banner and repaints the canvas.
    void entryVisibilityChanged(int index, bool visible);
    // A double click on a swatch: the window shows the banner that Ctrl+click
    // now shows and hides line types.
    void entryDoubleClicked(int index);
    // The context menu's selections, for the entry it was opened on.
    void selectAllOfEntryRequested(int index);
    void unselectEntryRequested(int index);
    void unselectOthersRequested(int index);
    // "Edit Palette": the window runs the palette editor.
    void editPaletteRequested();

private:
    TLinePalette& m_palette;
    std::vector<TPalletSwatch*> m_swatches; // owned through Qt parents
    QMenu* pmLinePalette = nullptr;
};
