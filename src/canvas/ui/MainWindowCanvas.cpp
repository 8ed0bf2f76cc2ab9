// The main window's canvas side: the parts made with the document session
// (tools, layers panel, line palette), the conversion of the canvas's mouse,
// wheel and key events into calls on the tools and the view, and what the
// window shows afterwards (render settings, overlays, status bar, command
// states).

#include "canvas/ui/MainWindow.h"

#include "exchange/ui/PrintCommand.h"

#include "app/ui/UpdateChecker.h"
#include "base/Error.h"
#include "base/ui/NumberBox.h"
#include "canvas/StatusInfo.h"
#include "canvas/tools/EllipseTool.h"
#include "canvas/tools/LineTool.h"
#include "canvas/ui/CanvasWidget.h"
#include "canvas/ui/EditPaletteDialog.h"
#include "canvas/ui/LayersPanel.h"
#include "canvas/ui/PalettePanel.h"
#include "canvas/ui/ToolTabs.h"
#include "commands/EditCommands.h"
#include "commands/PaletteCommands.h"
#include "stitching/ui/PrickingIronsPanel.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QCursor>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QPainter>
#include <QTabWidget>
#include <cmath>

namespace {

// Font size of the warning banners, pixels.
constexpr int kBannerFontPx = 15;

// Turns a Qt button into the tools' button type. Right and Middle keep their meaning and every
// other value becomes Left, including Qt::NoButton, which canvasMoved passes for plain moves.
TMouseButton toolButtonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::RightButton:
        return TMouseButton::Right;
    case Qt::MiddleButton:
        return TMouseButton::Middle;
    default:
        return TMouseButton::Left;
    }
}

} // namespace

// ---------------------------------------------------------------------------
// The parts that need the document session

void TfrmPelm::createSessionParts() {
    // Needs m_session, the panel hosts gbLayers and gbLinePalette, the menus m_layerMenu and
    // m_selectionLayerMenu, the canvas and the tool tabs to exist already. The tool controller is
    // built first because the connect calls at the end use m_tools.
    m_tools = std::make_unique<TToolController>(*m_session);

    // The layers panel owns the layer commands; the window's menus show them.
    m_layersPanel = new TLayersPanel(*m_session, m_layerState, gbLayers);
    // The object name is what lookups by name among the window's children match on.
    m_layersPanel->setObjectName(QStringLiteral("pnlLayers"));
    gbLayers->layout()->addWidget(m_layersPanel);
    // The panel gets the translation table and the language that is current at this moment.
    m_layersPanel->setTranslation(&FMultiLang, FLangID);
    // The panel's delete confirmation and name prompt reuse the window's prompts, so replacing
    // TMainWindowPrompts in tests covers the layers panel too.
    TLayerPanelPrompts layerPrompts;
    layerPrompts.confirmDelete = m_prompts.askYesNo;
    layerPrompts.askLayerName = m_prompts.askText;
    m_layersPanel->setPrompts(layerPrompts);
    // Ctrl+Alt+H aligns the selection; one key cannot run two commands.
    m_layersPanel->actLayer_HideOtherLayers->setShortcut(QKeySequence());
    // The same action objects appear in the panel and in the window's layer menu. A null entry in
    // the list stands for a separator.
    for (QAction* a : m_layersPanel->layerMenuActions()) {
        if (a)
            m_layerMenu->addAction(a);
        else
            m_layerMenu->addSeparator();
    }
    // The canvas variant of the layer commands fills the selection's layer menu, with the same
    // rule that null means a separator.
    for (QAction* a : m_layersPanel->canvasLayerMenuActions()) {
        if (a)
            m_selectionLayerMenu->addAction(a);
        else
            m_selectionLayerMenu->addSeparator();
    }
    // Key presses in the layer list first pass through eventFilter below, which hands the
    // program's single keys to the window.
    m_layersPanel->list()->installEventFilter(this);
    // Each actLayer_ action of the panel joins the window's command list once. The contains check
    // keeps an action that is already listed from being added twice.
    for (QAction* a : m_layersPanel->findChildren<QAction*>()) {
        if (a->objectName().startsWith(QLatin1String("actLayer_")) && !m_commands.contains(a))
            m_commands << a;
    }

    // The palette panel works directly on the window's m_palette, so its changes are what
    // applyCurrentPen and the render settings read later.
    m_palletPanel = new TPalletPanel(m_palette, gbLinePalette);
    m_palletPanel->setObjectName(QStringLiteral("pnlLinePalette"));
    gbLinePalette->layout()->addWidget(m_palletPanel);
    // The four palette commands join the command list without a duplicate check, so this must run
    // only once.
    for (QAction* a :
         {m_palletPanel->actLinePaletteShowHide, m_palletPanel->actLinePaletteSelectAll,
          m_palletPanel->actLinePaletteUnselectLineType,
          m_palletPanel->actLinePaletteUnselectOthers})
        m_commands << a;
    // One edit dialog is created here and reused for every palette edit. Its parent is the window.
    m_frmEditPallet = new TfrmEditPallet(this);

    // The connections come last so that every panel, tool and dialog they connect to already
    // exists.
    connectCanvas();
    connectPanels();
    connectCommands();
}

void TfrmPelm::connectCanvas() {
    connect(pbox, &TCanvasWidget::mousePressed, this, &TfrmPelm::canvasPressed);
    connect(pbox, &TCanvasWidget::mouseMovedTo, this, &TfrmPelm::canvasMoved);
    connect(pbox, &TCanvasWidget::mouseReleased, this, &TfrmPelm::canvasReleased);
    connect(pbox, &TCanvasWidget::mouseDoubleClicked, this, &TfrmPelm::canvasDoubleClicked);
    connect(pbox, &TCanvasWidget::wheelTurned, this, &TfrmPelm::canvasWheel);
    // A resize repaints only the rulers (rulersOnly = true).
    connect(pbox, &TCanvasWidget::resized, this, [this] { repaintCanvas(true); });

    // Each entry of the tool table has a button action found by buttonName. The result is used
    // without a null check, so every buttonName must name an action that createActions made.
    for (const TToolInfo& t : toolTable()) {
        QAction* a = action(QString::fromLatin1(t.buttonName));
        // The kind is copied into the lambda by value, so each button keeps its own tool.
        const TToolKind kind = t.kind;
        connect(a, &QAction::triggered, this, [this, kind] { chooseTool(kind); });
    }
    // Changed tab values are read into the tools, then the overlay is rebuilt and the widget
    // updated, without the full repaint that repaintCanvas does.
    connect(m_toolTabs, &TToolTabs::settingsChanged, this, [this] {
        readToolSettings();
        updateOverlay();
        pbox->update();
    });
    connect(m_toolTabs, &TToolTabs::reduceOneBladeChanged, this, [this](bool on) {
        m_tools->stitching().setReduceOneBlade(on);
        updateOverlay();
        pbox->update();
    });
    connect(m_toolTabs, &TToolTabs::notchModeChanged, this, [this](bool on) {
        m_tools->setNotchMode(on);
        updateOverlay();
        pbox->update();
    });
    // readToolSettings must run first so that settings.lineLength holds the value just typed. That
    // value is then applied to the selected lines.
    connect(m_toolTabs, &TToolTabs::lineLengthEntered, this, [this] {
        readToolSettings();
        setSelectedLinesLength(*m_session, m_tools->settings.lineLength);
    });
    // The same order as for the line length: read the tabs first, then resize the selected
    // ellipses with the new settings.
    connect(m_toolTabs, &TToolTabs::ellipseSizeEntered, this, [this] {
        readToolSettings();
        setSelectedEllipsesSize(*m_session, m_tools->settings);
    });
    // Each number box keeps a pointer to the options' length format. It stays valid for the
    // window's lifetime because FOptions is a member.
    for (TNumberBox* b : m_toolTabs->numberBoxes())
        b->setLengthHintSettings(&FOptions.FLengthFormatSettings);
}

void TfrmPelm::connectPanels() {
    // Layers.
    connect(m_layersPanel, &TLayersPanel::activeLayerChanged, this, [this] {
        repaintCanvas();
        refreshCommandStates();
    });
    connect(m_layersPanel, &TLayersPanel::shapesDeselected, this, [this] {
        m_tools->deselectAllShapes();
        repaintCanvas();
        refreshCommandStates();
    });
    connect(m_layersPanel, &TLayersPanel::canvasRepaintRequested, this,
            [this] { repaintCanvas(); });
    connect(m_layersPanel, &TLayersPanel::layerModesChanged, this, [this] { repaintCanvas(); });
    connect(m_layersPanel, &TLayersPanel::activateLayerUnderCursorRequested, this,
            &TfrmPelm::activateLayerUnderCursor);

    // Line palette.
    connect(m_palletPanel, &TPalletPanel::entrySelected, this, &TfrmPelm::paletteEntrySelected);
    // Hiding an entry first unselects its shapes, so no hidden shape stays selected. Any
    // visibility change also clears the double-click banner.
    connect(m_palletPanel, &TPalletPanel::entryVisibilityChanged, this,
            [this](int index, bool visible) {
                if (!visible)
                    unselectShapesOfEntry(m_session->document(), index);
                m_dblClickWarning = false;
                repaintCanvas();
                refreshCommandStates();
            });
    // The flag becomes a warning banner through updateRenderSettings (b.dblClickWarning). Choosing
    // a tool or changing an entry's visibility clears it.
    connect(m_palletPanel, &TPalletPanel::entryDoubleClicked, this, [this] {
        m_dblClickWarning = true;
        repaintCanvas();
    });
    // Builds one slot per palette selection command. Each slot runs the command on the document
    // with the entry index, ignores its int result, then repaints and refreshes the command
    // states.
    auto selection = [this](int (*command)(TShapeList&, int)) {
        return [this, command](int index) {
            command(m_session->document(), index);
            repaintCanvas();
            refreshCommandStates();
        };
    };
    connect(m_palletPanel, &TPalletPanel::selectAllOfEntryRequested, this,
            selection(&selectShapesOfEntry));
    connect(m_palletPanel, &TPalletPanel::unselectEntryRequested, this,
            selection(&unselectShapesOfEntry));
    connect(m_palletPanel, &TPalletPanel::unselectOthersRequested, this,
            selection(&unselectShapesNotOfEntry));
    // The translation is set again on each edit because the language may have changed since the
    // last one. After the edit the current pen is applied again, so the session draws with the
    // edited values.
    connect(m_palletPanel, &TPalletPanel::editPaletteRequested, this, [this] {
        m_frmEditPallet->setTranslation(&FMultiLang, FLangID);
        m_frmEditPallet->editPalette(m_palette);
        applyCurrentPen(*m_session, m_palette);
        m_palletPanel->repaintPalette();
        repaintCanvas();
    });

    // Pricking irons.
    connect(m_ironsPanel, &TPrickingIronsPanel::ironChosen, this, [this] {
        // Only with a selected iron: its pitch goes to the tab, the tabs are read into the tools,
        // then the iron and its blade count reach the tools. The overlay is refreshed in every
        // case.
        if (const TPrickingIronPtr& iron = FIrons.FSelectedPrickingIron) {
            m_toolTabs->showIronPitch(iron->FPitch, FOptions.FLengthFormatSettings);
            readToolSettings();
            m_tools->chooseIron(iron, FIrons.FSelectedNumOfBlades);
        }
        updateOverlay();
        pbox->update();
    });
    connect(m_ironsPanel, &TPrickingIronsPanel::toolboxRequested, this,
            &TfrmPelm::openPrickingToolbox);
    // Keys pressed in the irons panel go through the window's own key handling. The handler
    // returns whether the window accepted the key.
    m_ironsPanel->keyHandler = [this](QKeyEvent* e) {
        keyPressEvent(e);
        return e->isAccepted();
    };
    // An iron that is already selected when the parts are made reaches the tools at once, without
    // waiting for an ironChosen signal.
    if (FIrons.FSelectedPrickingIron)
        m_tools->chooseIron(FIrons.FSelectedPrickingIron, FIrons.FSelectedNumOfBlades);
}

// ---------------------------------------------------------------------------
// Tools

bool TfrmPelm::chooseTool(TToolKind kind) {
    // The double-click banner is cleared whatever the outcome. When the tool did not change,
    // syncToolUi puts the check mark back on the current tool's button and the call returns false.
    const TCanvasResponse r = m_tools->chooseTool(kind);
    m_dblClickWarning = false;
    if (!r.toolChanged) {
        syncToolUi();
        return false;
    }
    handleToolResponse(r);
    return true;
}

void TfrmPelm::syncToolUi() {
    const TToolKind kind = m_tools->currentTool();
    const TToolInfo& info = toolInfo(kind);
    if (QAction* a = action(QString::fromLatin1(info.buttonName)))
        a->setChecked(true);
    // Home and the tool's own page are shown; the tool's page comes to the front.
    const QString page = m_tools->topTab();
    // The loop starts at 1, so tab 0 always stays visible. Every other tab is visible only when
    // its object name equals the tool's page.
    for (int i = 1; i < tabTop->count(); ++i)
        tabTop->setTabVisible(i, tabTop->widget(i)->objectName() == page);
    // Brings the matching page to the front. If no tab matches, the current tab stays as it is.
    for (int i = 0; i < tabTop->count(); ++i) {
        if (tabTop->widget(i)->objectName() == page)
            tabTop->setCurrentIndex(i);
    }
    // The right-hand panel with the irons is shown only for the stitching tool.
    showRightPanel(kind == TToolKind::Stitch);
}

void TfrmPelm::readToolSettings() {
    // Does nothing until the tools exist, because the parts that need the session come later than
    // the window itself.
    if (!m_tools)
        return;
    const TUnitMode unit = FOptions.FUnitMode;
    // The same tabs fill three groups of settings, all converted with the current unit mode.
    m_toolTabs->readInto(m_tools->settings, unit);
    m_toolTabs->readInto(m_tools->stitching().settings, unit);
    m_toolTabs->readInto(m_tools->corners, unit);
    // The holes take the palette's stitching-hole colours of the mode.
    const TDrawPallet& hole = m_palette.at(kPalletStitchingHole);
    // The plain hole colour comes from the view, which depends on the colour mode. The route hole
    // colour comes from the palette entry.
    m_tools->stitching().settings.holeColor = pbox->view.FColor_StitchingHole;
    m_tools->stitching().settings.routeHoleColor = hole.color();
    TCanvasOptions& o = m_tools->options;
    // A pointer into the window's palette. It stays valid while m_palette lives.
    o.pallets = &m_palette.entries();
    o.ignoreLayer = m_layerState.FIgnoreLayer;
    o.showGrid = pbox->view.FShowGrid;
    // The grid tick depends on the view's scale and the unit, which is why a zoom calls this
    // function again.
    o.gridTick = pbox->view.gridTick(FOptions.FUnitMode);
    o.scaleShown = pbox->view.FShowRuler;
    o.highlightSnapTargets = FOptions.FHighlightSnapTargets;
    o.incrementalSelectionMode = FOptions.FIncrementalSelectionMode;
    o.mentoriWithoutCtrl = FOptions.FMentoriWithoutCtrl;
}

bool TfrmPelm::toolKeepsStyles() const {
    const TToolKind k = m_tools->currentTool();
    // Only these three tools keep the styles of the selection when a palette entry is chosen (see
    // paletteEntrySelected).
    return k == TToolKind::Stitch || k == TToolKind::Offset || k == TToolKind::Tracing;
}

TPointerEvent TfrmPelm::pointerEvent(TPointF pos, Qt::KeyboardModifiers mods,
                                     Qt::MouseButton button) {
    // Runs for every pointer event, so each mouse event works with the current tab values, grid
    // and options.
    readToolSettings();
    TPointerEvent ev;
    // The screen position becomes world coordinates. The scale passed on is the x scale alone.
    ev.mm = pbox->view.screenToWorld(pos, false);
    ev.mods = shiftStateFrom(mods);
    ev.scale = pbox->view.FScale.x;
    ev.button = toolButtonOf(button);
    return ev;
}

void TfrmPelm::canvasPressed(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    if (!m_session)
        return;
    // The canvas takes keyboard focus on any press.
    pbox->setFocus(Qt::MouseFocusReason);
    TViewTransform& v = pbox->view;
    // The Ctrl state is stored in the view before the tool sees the event.
    v.FCtrlHeld = mods.testFlag(Qt::ControlModifier);
    // Right and middle presses start a pan. A middle press also records its position for the click
    // test in canvasReleased.
    if (button == Qt::RightButton || button == Qt::MiddleButton)
        v.beginPan(pos);
    m_middlePressed = button == Qt::MiddleButton;
    m_middlePressPos = pos;
    handleToolResponse(m_tools->mouseDown(pointerEvent(pos, mods, button)));
}

void TfrmPelm::canvasMoved(TPointF pos, Qt::MouseButtons, Qt::KeyboardModifiers mods) {
    if (!m_session)
        return;
    TViewTransform& v = pbox->view;
    v.FCtrlHeld = mods.testFlag(Qt::ControlModifier);
    v.mouseMoved(pos);
    // The mouse buttons argument is ignored. Moves reach the tools as Qt::NoButton, which
    // toolButtonOf turns into Left.
    const TCanvasResponse r = m_tools->mouseMove(pointerEvent(pos, mods, Qt::NoButton));
    // Dragged shapes move in the document itself; everything else that
    // follows the cursor is overlay.
    handleToolResponse(r, !m_tools->isShapeDragging());
    // While the ruler is shown or the screen is being dragged, the overlay is rebuilt and the
    // widget updated, even when the tool asked for no repaint.
    if (v.FShowRuler || v.FIsScreenDragging) {
        updateOverlay();
        pbox->update();
    }
    updateStatusPosition();
}

void TfrmPelm::canvasReleased(TPointF pos, Qt::MouseButton button, Qt::KeyboardModifiers mods) {
    if (!m_session)
        return;
    TViewTransform& v = pbox->view;
    if (button == Qt::RightButton || button == Qt::MiddleButton)
        v.endPan();
    // A middle click means press and release less than 1 pixel apart. Example: pressed at
    // (100,100) and released at (100.5,100) gives a distance of 0.5, so it is a click; released at
    // (102,100) gives 2, so it was a pan only.
    const bool middleClick =
        button == Qt::MiddleButton && m_middlePressed && calcDistance(pos, m_middlePressPos) < 1.0f;
    // Reset before the tool call, so the next release starts clean whatever the tool does.
    m_middlePressed = false;
    handleToolResponse(m_tools->mouseUp(pointerEvent(pos, mods, button)));
    // A middle click deletes the selection.
    if (middleClick) {
        // The action is found by name and used without a null check. Delete runs only while the
        // action is enabled.
        QAction* del = action(QStringLiteral("actDeleteSelectedShapes"));
        if (del->isEnabled())
            del->trigger();
    }
}

void TfrmPelm::canvasDoubleClicked(TPointF pos, Qt::MouseButton button,
                                   Qt::KeyboardModifiers mods) {
    // Only left double clicks reach the tools.
    if (!m_session || button != Qt::LeftButton)
        return;
    handleToolResponse(m_tools->doubleClick(pointerEvent(pos, mods, button)));
}

void TfrmPelm::canvasWheel(TPointF pos, QPoint angleDelta, Qt::KeyboardModifiers mods) {
    if (!m_session)
        return;
    TViewTransform& v = pbox->view;
    // The wheel position becomes the last mouse position, which the status bar and later hit tests
    // read.
    v.FLastMousePos = pos;
    // Alt turns the wheel sideways on some systems.
    int d = angleDelta.y();
    if (d == 0)
        d = angleDelta.x();
    if (d == 0)
        return;
    const bool arcTool = m_tools->currentTool() == TToolKind::Arc;
    // The view decides what the turn does, from the modifiers, whether the arc tool is active and
    // the reverse-zoom option.
    switch (v.handleWheel(d, mods, arcTool, FOptions.FReverseMouseWheelZoomDirection)) {
    case TWheelAction::Zoom:
    case TWheelAction::PanHorizontal:
    case TWheelAction::PanVertical:
        readToolSettings(); // the grid step follows the scale
        repaintCanvas();
        break;
    case TWheelAction::ArcToolStep:
        // wheel returns true when the arc values changed. Only then are the new values shown in
        // the tab and the overlay refreshed.
        if (m_tools->wheel(d, shiftStateFrom(mods))) {
            m_toolTabs->showArcValues(m_tools->settings, FOptions.FLengthFormatSettings);
            updateOverlay();
            pbox->update();
        }
        break;
    case TWheelAction::ScaleSelection:
    case TWheelAction::RotateSelection:
    case TWheelAction::ThicknessStep:
        // Rotating, scaling and thickness steps of the selection are not built.
        break;
    }
    updateStatusPosition();
}

void TfrmPelm::handleToolResponse(const TCanvasResponse& r, bool hoverOnly) {
    // The steps run in this order so that each one sees the state the earlier ones left.
    if (r.toolChanged)
        syncToolUi();
    // The command states first: they empty the labels the shape information
    // and the stitching results then fill.
    if (r.commandStatesChanged)
        refreshCommandStates();
    if (r.stitched)
        showStitchOutcome(*r.stitched);
    if (r.shapeInfo)
        showShapeInfo(r.shapeInfo);
    // A palette index picked on the canvas selects that entry, applies it as the current pen and
    // repaints the palette panel.
    if (r.pickPalletIndex) {
        m_palette.selectEntry(*r.pickPalletIndex);
        applyCurrentPen(*m_session, m_palette);
        m_palletPanel->repaintPalette();
    }
    if (r.activateLayerOfShapeUnderCursor)
        activateLayerUnderCursor();
    // Writes into lblRange, overwriting what showShapeInfo put there just before.
    if (r.releaseAwayPx)
        lblRange->setText(releaseAwayText(*r.releaseAwayPx));
    if (r.repaint) {
        // hoverOnly rebuilds only the overlay and updates the widget; otherwise the whole canvas
        // is repainted.
        if (hoverOnly) {
            updateOverlay();
            pbox->update();
        } else {
            repaintCanvas();
        }
    }
    // The rulers are updated after every response, even when no repaint was asked for.
    pbRulerX->update();
    pbRulerY->update();
    // A message is shown as an error, unless the response carries a stitching outcome; then it is
    // shown as information.
    if (r.hasMessage())
        showMessage(r.message, !r.stitched);
    if (r.contextMenu != TContextMenu::None) {
        const char* name = r.contextMenu == TContextMenu::BezierControlPoint
                               ? "pmForBezierControlPoints"
                               : "pmForSelectedItems";
        // The menu is looked up by object name among the window's children and opens at the global
        // cursor position. If no menu matches, nothing opens.
        if (auto* menu = findChild<QMenu*>(QString::fromLatin1(name)))
            menu->popup(QCursor::pos());
    }
}

void TfrmPelm::escapePressed() {
    // Escape also ends the layer move mode and hides the ruler and unfixes it, before the tool's
    // own escape. A full repaint follows whatever the tool answers.
    m_layersPanel->cancelMoveMode();
    pbox->view.FShowRuler = false;
    pbox->view.FRulerFixed = false;
    handleToolResponse(m_tools->escape());
    repaintCanvas();
}

void TfrmPelm::activateLayerUnderCursor() {
    const TPointF mm = pbox->view.screenToWorld(pbox->view.FLastMousePos, false);
    TToolController& c = *m_tools;
    const float scale = pbox->view.FScale.x;
    // The first hit test is at the last mouse position. When it finds nothing, a second test runs
    // that differs only in its fifth argument. If that also finds nothing, an empty list goes to
    // the panel.
    auto hits = c.hitTestShapes(mm, scale, false, true, false, false);
    if (hits.empty())
        hits = c.hitTestShapes(mm, scale, false, true, true, false);
    m_layersPanel->activateLayerOfHits({hits.begin(), hits.end()});
}

// ---------------------------------------------------------------------------
// Keys

void TfrmPelm::keyPressEvent(QKeyEvent* e) {
    // Before a session exists, keys get Qt's default handling.
    if (!m_session) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    const int key = e->key();
    const Qt::KeyboardModifiers mods = e->modifiers();
    const bool ctrl = mods.testFlag(Qt::ControlModifier);
    const bool alt = mods.testFlag(Qt::AltModifier);
    const QString text = e->text();
    // ch stays null when the key's text is not exactly one character, as for function keys.
    const QChar ch = text.size() == 1 ? text.at(0) : QChar();
    // A key is accepted by default. The branches that do not handle it call ignore and pass it on.
    e->accept();

    if (key == Qt::Key_Escape) {
        escapePressed();
        return;
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9) {
        // "1" to "9" are the first nine entries, "0" the tenth.
        const int index = key == Qt::Key_0 ? 9 : key - Qt::Key_1;
        m_palletPanel->clickEntry(index, Qt::LeftButton, mods);
        return;
    }
    // Backspace acts like Delete, through the same enabled check.
    if (key == Qt::Key_Delete || key == Qt::Key_Backspace) {
        QAction* del = action(QStringLiteral("actDeleteSelectedShapes"));
        if (del->isEnabled())
            del->trigger();
        return;
    }
    if (key == Qt::Key_Shift) {
        TCanvasResponse r;
        // The Shift state goes to the tools. Afterwards only the overlay is rebuilt.
        m_tools->modifiersChanged(shiftStateFrom(mods), &r);
        updateOverlay();
        pbox->update();
        return;
    }
    // With the stitching tool, keys pressed with Shift are consumed here, except '!' and '#'; they
    // only update the widget.
    if (mods.testFlag(Qt::ShiftModifier) && m_tools->currentTool() == TToolKind::Stitch &&
        key != Qt::Key_Exclam && key != Qt::Key_NumberSign) {
        pbox->update();
        return;
    }
    const bool arrow =
        key == Qt::Key_Left || key == Qt::Key_Right || key == Qt::Key_Up || key == Qt::Key_Down;
    if (arrow && !ctrl) {
        const TArrowKey k = key == Qt::Key_Left    ? TArrowKey::Left
                            : key == Qt::Key_Right ? TArrowKey::Right
                            : key == Qt::Key_Up    ? TArrowKey::Up
                                                   : TArrowKey::Down;
        // Arrow keys without Ctrl pan the view. The option picks the direction of the pan.
        pbox->view.panByArrowKey(k, FOptions.FReverseCursorKeyGridAreaMove);
        repaintCanvas();
        updateStatusPosition();
        return;
    }
    if (arrow) {
        // Ctrl: 1 mm, with Shift 0.1 mm, with Alt 0.01 mm.
        const float step = alt ? 0.01f : mods.testFlag(Qt::ShiftModifier) ? 0.1f : 1.0f;
        const TPointF d = key == Qt::Key_Left    ? TPointF{-step, 0.0f}
                          : key == Qt::Key_Right ? TPointF{step, 0.0f}
                          : key == Qt::Key_Up    ? TPointF{0.0f, -step}
                                                 : TPointF{0.0f, step};
        runEdit([&] { moveSelectionBy(*m_session, d); });
        return;
    }
    // Keys with Ctrl or Alt, and keys without a single character, go on to QMainWindow so that
    // other handlers and shortcuts can take them.
    if (ctrl || alt || ch.isNull()) {
        e->ignore();
        QMainWindow::keyPressEvent(e);
        return;
    }
    // '<' and '>' both toggle the same path-direction display.
    if (ch == QLatin1Char('<') || ch == QLatin1Char('>')) {
        pbox->renderSettings.showPathDirection = !pbox->renderSettings.showPathDirection;
        repaintCanvas();
        return;
    }
    // Upper-casing makes 'i' and 'I' (and the other letters) act the same.
    switch (ch.toUpper().unicode()) {
    case u'I':
        m_tools->setShowIntersections(!m_tools->showIntersections());
        repaintCanvas();
        return;
    case u'G':
        action(QStringLiteral("actShowHideGrid"))->trigger();
        return;
    case u'S':
        action(QStringLiteral("actShowHideScale"))->trigger();
        return;
    case u'F':
        // F moves the ruler start to the snapped cursor, but only while the ruler is shown.
        if (pbox->view.FShowRuler) {
            pbox->view.FRulerRealSt = m_tools->snappedCursor();
            repaintCanvas();
        }
        return;
    case u'Z':
        if (action(QStringLiteral("actExtendOrTrimLines"))->isEnabled())
            action(QStringLiteral("actExtendOrTrimLines"))->trigger();
        return;
    default:
        break;
    }
    // Any remaining character that names a tool switches tools. The response is handled only when
    // the tool really changed.
    if (toolForKey(ch)) {
        const TCanvasResponse r = m_tools->chooseToolByKey(ch);
        m_dblClickWarning = false;
        if (r.toolChanged)
            handleToolResponse(r);
        return;
    }
    e->ignore();
    QMainWindow::keyPressEvent(e);
}

bool TfrmPelm::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses in the layer list are filtered. Shift still counts as plain, Ctrl and Alt
    // do not.
    if (m_layersPanel && watched == m_layersPanel->list() && event->type() == QEvent::KeyPress) {
        auto* e = static_cast<QKeyEvent*>(event);
        const bool plain = !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
        const QString text = e->text();
        // A typed key is one printable character other than space, so space stays with the list.
        const bool typed =
            plain && text.size() == 1 && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ');
        if (typed || e->key() == Qt::Key_Escape || e->key() == Qt::Key_Delete) {
            keyPressEvent(e);
            // A key the window ignores makes the filter return false, so the list still gets it.
            return e->isAccepted();
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmPelm::keyReleaseEvent(QKeyEvent* e) {
    // Releasing Shift updates the tools and the overlay, so a Shift constraint on the overlay
    // ends. The release always goes on to QMainWindow.
    if (m_session && e->key() == Qt::Key_Shift) {
        TCanvasResponse r;
        m_tools->modifiersChanged(shiftStateFrom(e->modifiers()), &r);
        updateOverlay();
        pbox->update();
    }
    QMainWindow::keyReleaseEvent(e);
}

// ---------------------------------------------------------------------------
// What the window shows

void TfrmPelm::updateRenderSettings() {
    if (!m_session)
        return;
    TRenderSettings& rs = pbox->renderSettings;
    rs.pallets = &m_palette.entries();
    rs.activeLayer = m_session->activeLayer();
    rs.ignoreLayer = m_layerState.FIgnoreLayer;
    rs.noLayerHighlight = m_layerState.FNoLayerHighlight;
    rs.lengthFormat = FOptions.FLengthFormatSettings;
    rs.multiLang = &FMultiLang;
    rs.langId = FLangID;
    rs.intersections = &m_session->intersections();
    // Intersections show only when the tools exist and say the markers are shown.
    rs.showIntersections = m_tools && m_tools->intersectionMarkersShown();
    // The print-area hook exists only when a print command exists, the areas are switched on and
    // they are available. It reads the document when it paints, not now.
    if (m_print && FShowPrintAreas && m_print->isPrintAreaAvailable())
        rs.hooks.printAreas = [this](QPainter& p) {
            m_print->paintPageFrames(p, pbox->view, m_session->document());
        };
    else
        rs.hooks.printAreas = nullptr;

    // The warning banners, top left.
    TBannerState b;
    b.selectedPalletHidden = !m_palette.selected().FIsVisible;
    // Counts as the select tool also while the tools do not exist yet.
    b.selectToolActive = !m_tools || m_tools->currentTool() == TToolKind::Select;
    b.dblClickWarning = m_dblClickWarning;
    const TShapeList& doc = m_session->document();
    const int active = m_session->activeLayer();
    // hasLayer is checked first, so an active layer id that is not in the document gives no
    // banner.
    b.activeLayerHidden = doc.hasLayer(active) && !doc.GetlayerVisible(active);
    b.ignoreLayer = m_layerState.FIgnoreLayer;
    b.layerMoveMode = m_layerState.FIsLayerMoveMode;
    b.activeLayerIndependent = doc.hasLayer(active) && doc.GetIsIndependentLayer(active);
    const std::vector<TBanner> banners = warningBanners(b, FMultiLang, FLangID);
    // With no banners the hook is cleared, so nothing is painted for them.
    if (banners.empty()) {
        rs.hooks.banners = nullptr;
        return;
    }
    // The banners are captured by value, so the hook keeps its own copy until the next update.
    // Each box is paired with the banner of the same index, with white text on the banner's
    // colour.
    rs.hooks.banners = [banners](QPainter& p) {
        QFont f = p.font();
        f.setPixelSize(kBannerFontPx);
        p.setFont(f);
        const QFontMetricsF fm(f);
        std::vector<QSizeF> sizes;
        for (const TBanner& banner : banners)
            sizes.push_back(fm.size(Qt::TextSingleLine, banner.text));
        const std::vector<TBannerBox> boxes = layoutBanners(banners, sizes);
        p.setOpacity(1.0);
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TRectF& fill = boxes[i].fill;
            const TRectF& at = boxes[i].text;
            p.fillRect(QRectF(fill.left, fill.top, fill.width(), fill.height()),
                       QColor::fromRgba(banners[i].color));
            p.setPen(QColor::fromRgba(0xFFFFFFFFu));
            p.drawText(QRectF(at.left, at.top, at.width(), at.height()),
                       Qt::AlignLeft | Qt::AlignVCenter, banners[i].text);
        }
    };
}

void TfrmPelm::updateOverlay() {
    if (!m_tools)
        return;
    TOverlayStyle style;
    style.lengthFormat = FOptions.FLengthFormatSettings;
    style.currentThickness = m_palette.currentThickness();
    TToolOverlay o = m_tools->overlay(pbox->view, style);
    if (pbox->view.FShowRuler) {
        TPointF e = m_tools->snappedCursor();
        // Shift is read from the application's current keyboard state, not from an event. It
        // constrains the ruler end relative to the ruler start.
        if (QGuiApplication::keyboardModifiers().testFlag(Qt::ShiftModifier))
            e = constrainScaleEnd(pbox->view.FRulerRealSt, e);
        o.scaleEnd = e;
    }
    pbox->overlay = std::move(o);
    // Intersection markers follow the tool (and hide while shapes are dragged).
    const bool show = m_tools->intersectionMarkersShown();
    // The drawing is invalidated only when the value changes, not on every call.
    if (pbox->renderSettings.showIntersections != show) {
        pbox->renderSettings.showIntersections = show;
        pbox->invalidateDrawing();
    }
}

void TfrmPelm::updateStatusPosition() {
    if (!m_tools)
        return;
    const TViewTransform& v = pbox->view;
    const std::optional<TPointF> sticky = m_tools->stickyPoint();
    // A sticky point from the tool takes the place of the mouse position. The flag tells
    // statusPositionText which of the two is shown.
    const TPointF at = sticky ? *sticky : v.screenToWorld(v.FLastMousePos, false);
    lblStatus->setText(
        statusPositionText(v.FScale.x, at, bool(sticky), m_session->requireSnapshotRotate,
                           m_session->requireSnapshotScale, FOptions.FLengthFormatSettings));
}

void TfrmPelm::showShapeInfo(const TPM_Path* shape) {
    // Null shapes and shapes that are no longer in the document (indexOf < 0) are ignored.
    if (!shape || m_session->document().indexOf(shape) < 0)
        return;
    const int selected = int(m_session->selectedShapes().size());
    const TShapeInfoTexts t =
        shapeInfoTexts(*shape, selected, FOptions.FLengthFormatSettings, FMultiLang, FLangID);
    lblID->setText(t.id);
    lblLength->setText(t.length);
    lblRange->setText(t.range);
}

QLabel* TfrmPelm::statusLabel(const QString& name) const {
    // A linear search by object name among the six status labels. It returns nullptr when no label
    // matches.
    for (QLabel* l : {lblStatus, lblID, lblLength, lblRange, lblNumOfStitches, lblTotalLength}) {
        if (l->objectName() == name)
            return l;
    }
    return nullptr;
}

void TfrmPelm::showMessage(const TUserMessage& m, bool isError) {
    // Without a key the English text is used. A translation that is empty or equals the key also
    // falls back to English. Example: key "msgX" with no entry in the table shows m.english.
    QString text = m.key.isEmpty() ? m.english : translated(m.key);
    if (text.isEmpty() || text == m.key)
        text = m.english;
    if (isError)
        m_prompts.error(this, text);
    else
        m_prompts.information(this, text);
}

void TfrmPelm::refreshCommandStates() {
    if (!m_session || !m_tools)
        return;
    const TShapeList& doc = m_session->document();
    const int active = m_session->activeLayer();
    TCommandContext ctx;
    // Whether the irons panel is visible becomes part of the context the states are computed from.
    ctx.prickingIronPanelShown = pnlRight2->isVisible();
    // When no layer lies below the active one, the active row is taken as the last.
    ctx.selectedLayerRowIsLast = !layerBelow(doc, active).has_value();
    {
        const TViewTransform& v = pbox->view;
        const TPointF mm = v.screenToWorld(v.FLastMousePos, false);
        // The flag is set by the first hit under the cursor that lies on another layer; the loop
        // stops there.
        for (const TPM_Path* p :
             m_tools->hitTestShapes(mm, v.FScale.x, false, true, false, false)) {
            if (p->FLayerID != active) {
                ctx.shapeOnOtherLayerUnderCursor = true;
                break;
            }
        }
    }
    const TCommandStates st = computeCommandStates(*m_session, ctx, FOptions.FLengthFormatSettings);
    // An action is enabled only when the computed state is on and the command is built. Names
    // without an action are skipped.
    for (const auto& [name, on] : st.enabled) {
        if (QAction* a = action(name))
            a->setEnabled(on && isBuiltCommandName(name));
    }
    // These direct settings come after the loop and override what it set for the same actions.
    bool anySelected = false, anyPath = false;
    for (const auto& p : doc) {
        if (!p->FSelected)
            continue;
        anySelected = true;
        anyPath |= p->isLine() || p->isBezier() || p->isArc();
    }
    action(QStringLiteral("actSelectAll"))->setEnabled(!doc.isEmpty());
    action(QStringLiteral("actDeselectAll"))->setEnabled(anySelected);
    action(QStringLiteral("actReversePath"))->setEnabled(anyPath);
    action(QStringLiteral("actDeleteDuplicates"))->setEnabled(!doc.isEmpty());
    action(QStringLiteral("actDrawBoundary"))->setEnabled(!doc.isEmpty());
    // Follows actConvertToPath, so it must come after the loop that set that action.
    action(QStringLiteral("actConvertACopyToPath"))
        ->setEnabled(action(QStringLiteral("actConvertToPath"))->isEnabled());
    action(QStringLiteral("actVisitWebsite"))->setEnabled(m_updateChecker->isEnabled());
    m_layersPanel->updateLayerCommandStates();
    // The layer below must exist for the selection to go there.
    const bool below = anySelected && !ctx.selectedLayerRowIsLast;
    m_layersPanel->actLayer_MoveSelectedShapesToTheLayerBelow->setEnabled(below);
    m_layersPanel->actLayer_DuplicateSelectedShapesOnBelowLayer->setEnabled(below);

    // A label changes only when a text was computed for it; otherwise it keeps its text.
    auto setLabel = [](QLabel* l, const std::optional<QString>& t) {
        if (t)
            l->setText(*t);
    };
    setLabel(lblTotalLength, st.totalLength);
    setLabel(lblID, st.id);
    setLabel(lblLength, st.length);
    setLabel(lblRange, st.range);
    setLabel(lblNumOfStitches, st.numOfStitches);
}

void TfrmPelm::setColorMode(bool dark) {
    TViewTransform& v = pbox->view;
    // A copy of the palette entries goes to the view for the mode change.
    TPalletList entries = m_palette.entries();
    v.setColorMode(dark, entries, FOptions.FWhiteBGColor);
    m_palette.setBlackBackgroundMode(dark);
    applyCurrentPen(*m_session, m_palette);
    m_palletPanel->repaintPalette();
    action(dark ? QStringLiteral("actSetGridBackgroundBlack")
                : QStringLiteral("actSetGridBackgroundWhite"))
        ->setChecked(true);
    // The ruler corner follows the rulers' colour.
    if (auto* corner = findChild<QWidget*>(QStringLiteral("pnlRulerCorner"))) {
        QPalette cp = corner->palette();
        // Dark mode gives the corner a dark grey, light mode a light grey.
        cp.setColor(QPalette::Window, QColor::fromRgba(dark ? 0xFF303030u : 0xFFE0E0E0u));
        corner->setPalette(cp);
    }
    // Runs after the view's mode change, so the mode's hole colour reaches the stitching settings.
    readToolSettings();
    repaintCanvas();
}

void TfrmPelm::paletteEntrySelected(int index) {
    // The stitching, offset and tracing tools keep the styles of the selection.
    if (!toolKeepsStyles() && restyleSelectionWithEntry(*m_session, m_palette, index) > 0)
        m_tools->deselectAllShapes();
    applyCurrentPen(*m_session, m_palette);
    repaintCanvas();
    refreshCommandStates();
}
