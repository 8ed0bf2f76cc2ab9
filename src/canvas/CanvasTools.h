#pragma once

// Every tool of the canvas as one object: drawing, selecting and dragging
// (TToolController), and the tools that work on what is already drawn:
// stitching holes (TStitchingTool), beveling corners, trimming and notches.
// The canvas widget converts each Qt event into millimetres and forwards it
// here; the answer tells the window what to refresh and what to report. The
// object also builds what the renderer paints for the tools.

#include "canvas/NotchTool.h"
#include "canvas/ToolController.h"
#include "commands/CornerCommands.h"
#include "geometry/Corners.h"
#include "render/Renderer.h"
#include "stitching/StitchPlacement.h"

#include <QLocale>
#include <optional>
#include <vector>

// What the window does after an event, with what the non-drawing tools did.
struct TCanvasToolResponse : TCanvasResponse {
    // The stitching tool placed holes, or tried to and says why not.
    std::optional<TStitchOutcome> stitched;
    // A message for the user (empty key: none): a refused bevel or trim.
    TUserMessage message;
    bool hasMessage() const { return !message.key.isEmpty() || !message.english.isEmpty(); }
};

// The values of the tool tabs the beveling and trimming tools read.
struct TCornerToolSettings {
    float bevelRadius = 5.0f; // nbR, millimetres
    bool notchMode = false;   // chkTrim_NotchMode
    float notchDepth = 2.0f;  // nbNotchDepth1, millimetres
    float notchAngle = 45.0f; // nbNotchAngle, degrees
};

// Colours the overlay takes from the view and the palette.
struct TOverlayStyle {
    TLengthFormatSettings lengthFormat; // labels of the rubber bands
    QLocale locale;
    float currentThickness = 1.5f; // thickness of the current pen
};

class TCanvasTools {
public:
    // The session is not owned and must outlive the tools.
    explicit TCanvasTools(TDocumentSession& session);
    TCanvasTools(const TCanvasTools&) = delete;
    TCanvasTools& operator=(const TCanvasTools&) = delete;

    TToolController& controller() { return m_tools; }
    const TToolController& controller() const { return m_tools; }
    TStitchingTool& stitching() { return m_stitch; }
    const TNotchTool& notch() const { return m_notch; }
    TCornerToolSettings corners;

    TToolKind currentTool() const { return m_tools.currentTool(); }

    // --- the tool switch
    // A tool button or its hot key; tools not built are refused (toolChanged
    // stays false).
    TCanvasToolResponse chooseTool(TToolKind kind);
    TCanvasToolResponse chooseToolByKey(QChar ch);
    // Esc: a stitch in progress ends, a notch waiting for its second click is
    // dropped; otherwise the controller's steps (clicked points, selection,
    // back to Select or to the last tool).
    TCanvasToolResponse escape();
    // "Notching Mode" switched: a waiting notch is dropped.
    void setNotchMode(bool on);
    // An iron or blade count was chosen in the irons tree: the stitching tool
    // takes it and recomputes its candidate points.
    void chooseIron(const TPrickingIronPtr& iron, int blades);

    // --- events (millimetres, modifiers, scale)
    TCanvasToolResponse mouseDown(const TPointerEvent& ev);
    TCanvasToolResponse mouseMove(const TPointerEvent& ev);
    TCanvasToolResponse mouseUp(const TPointerEvent& ev);
    TCanvasToolResponse doubleClick(const TPointerEvent& ev);
    void modifiersChanged(TShiftState mods, TCanvasResponse* response = nullptr);
    bool wheel(int delta, TShiftState mods) { return m_tools.wheel(delta, mods); }

    // --- painting
    // What the renderer draws for the tools at this view.
    TToolOverlay overlay(const TViewTransform& view, const TOverlayStyle& style) const;
    // Intersection markers are shown (and hidden while shapes are dragged,
    // when they are stale until the drop).
    bool showIntersections() const;

    // The selected shapes in the order they were selected (the beveling
    // tool bevels pairs in that order).
    const std::vector<TPM_Path*>& selectionOrder() const { return m_selectionOrder; }

private:
    bool toolClick(TPointF pt, const TPointerEvent& ev, TCanvasResponse& r);
    void afterEvent(TCanvasToolResponse& r);
    void bevelIfReady(TCanvasToolResponse& r);
    void trackSelectionOrder();
    void appendStitchPreview(TToolOverlay& o, const TViewTransform& view) const;

    TDocumentSession& m_session; // not owned
    TToolController m_tools;
    TStitchingTool m_stitch;
    TNotchTool m_notch;
    std::vector<TPM_Path*> m_selectionOrder;
    TPointF m_hoverMm;  // the snapped cursor of the last event
    TShiftState m_mods; // modifiers of the last event
    bool m_hovering = false;

    // What the click hook did during the current event.
    std::optional<TStitchOutcome> m_pendingStitch;
    TUserMessage m_pendingMessage;
    bool m_bevelClick = false;
};
