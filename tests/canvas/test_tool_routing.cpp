// The tool controller as a router: one object per built tool, the chosen one
// gets the events, a tool that is not built is refused until one is
// installed, and Esc asks the tool for a pending step of its own first.

#include "ToolFixture.h"

#include "canvas/tools/CanvasTool.h"
#include "canvas/tools/ToolRegistry.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace fixtures;

namespace {

// A tool that writes down what reaches it and otherwise behaves as the
// defaults do.
class TProbeTool final : public TCanvasTool {
public:
    explicit TProbeTool(TToolKind kind, std::vector<std::string>* log)
        : TCanvasTool(kind), m_log(log) {}
    bool pending = false;
    TPointF clickedAt;

    void activate(TToolContext&) override { m_log->push_back("activate"); }
    void deactivate(TToolContext&) override { m_log->push_back("deactivate"); }
    void mouseDown(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override {
        m_log->push_back("down");
        TCanvasTool::mouseDown(ctx, ev, r);
    }
    void mouseMove(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override {
        m_log->push_back("move");
        TCanvasTool::mouseMove(ctx, ev, r);
    }
    void mouseUp(TToolContext& ctx, const TPointerEvent& ev, TCanvasResponse& r) override {
        m_log->push_back("up");
        TCanvasTool::mouseUp(ctx, ev, r);
    }
    void doubleClick(TToolContext&, const TPointerEvent&, TCanvasResponse&) override {
        m_log->push_back("double");
    }
    bool click(TToolContext&, TPointF pt, const TPointerEvent&, TCanvasResponse&) override {
        m_log->push_back("click");
        clickedAt = pt;
        return true;
    }
    bool wheel(TToolContext&, int delta, TShiftState) override {
        m_log->push_back("wheel " + std::to_string(delta));
        return true;
    }
    bool escapePending(TToolContext&, TCanvasResponse& r) override {
        if (!pending)
            return false;
        pending = false;
        m_log->push_back("cancel");
        r.repaint = true;
        return true;
    }
    void overlay(const TToolContext&, TCanvasOverlay& o) const override {
        o.toolPreview.dots.push_back({1, 2});
    }

private:
    std::vector<std::string>* m_log;
};

} // namespace

TEST(ToolRouting, EveryToolOfTheTableIsBuiltExactlyWhenItIsAvailable) {
    ToolFixture f;
    for (const TToolInfo& info : toolTable()) {
        EXPECT_EQ(isToolBuilt(info.kind), info.available) << info.buttonName;
        TCanvasTool* t = f.t().tool(info.kind);
        EXPECT_EQ(t != nullptr, info.available) << info.buttonName;
        if (t) {
            EXPECT_EQ(t->kind(), info.kind);
        }
    }
    EXPECT_EQ(builtTools().size(),
              size_t(std::count_if(toolTable().begin(), toolTable().end(),
                                   [](const TToolInfo& i) { return i.available; })));
}

TEST(ToolRouting, AToolThatIsNotBuiltIsRefusedUntilOneIsInstalled) {
    ToolFixture f;
    f.t().chooseTool(TToolKind::Line);
    f.click({0, 0});
    ASSERT_EQ(f.t().clickedPoints().size(), 1u);
    // Refused: nothing changes, not even the line in progress.
    const TCanvasResponse refused = f.t().chooseTool(TToolKind::Text);
    EXPECT_FALSE(refused.toolChanged);
    EXPECT_FALSE(refused.repaint);
    EXPECT_EQ(f.t().currentTool(), TToolKind::Line);
    EXPECT_EQ(f.t().clickedPoints().size(), 1u);
    EXPECT_EQ(f.t().topTab(), "tabTop_Line");

    std::vector<std::string> log;
    ASSERT_TRUE(f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Text, &log)));
    EXPECT_TRUE(log.empty()); // installing does not choose it
    EXPECT_TRUE(f.t().chooseTool(TToolKind::Text).toolChanged);
    EXPECT_EQ(f.t().currentTool(), TToolKind::Text);
    EXPECT_EQ(f.t().topTab(), "tabTop_Text");
    EXPECT_TRUE(f.t().clickedPoints().empty());
    EXPECT_EQ(log, std::vector<std::string>{"activate"});
}

TEST(ToolRouting, EventsGoToTheActiveToolAndItsClickTakesTheSnappedPoint) {
    ToolFixture f;
    f.addLine({0, 0}, {20, 0});
    std::vector<std::string> log;
    f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Text, &log));
    f.t().chooseTool(TToolKind::Text);
    auto* probe = static_cast<TProbeTool*>(f.t().tool(TToolKind::Text));
    log.clear();

    f.click({20.2f, 0.1f}); // near the line's end: it snaps there
    EXPECT_EQ(log, (std::vector<std::string>{"move", "down", "up", "click"}));
    EXPECT_EQ(probe->clickedAt, TPointF(20, 0));
    EXPECT_EQ(f.selectedCount(), 0); // the click was used: no selection click

    log.clear();
    f.t().doubleClick(f.ev({5, 5}));
    EXPECT_TRUE(f.t().wheel(120, alt()));
    EXPECT_EQ(log, (std::vector<std::string>{"double", "wheel 120"}));
    EXPECT_EQ(f.t().overlay().toolPreview.dots, std::vector<TPointF>{TPointF(1, 2)});

    // Another tool gets the events from now on.
    f.t().chooseTool(TToolKind::Select);
    log.clear();
    f.click({5, 5});
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(f.t().wheel(120, alt()));
}

TEST(ToolRouting, EscapeAsksTheToolForItsOwnStepFirst) {
    ToolFixture f;
    std::vector<std::string> log;
    f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Text, &log));
    f.t().chooseTool(TToolKind::Text);
    auto* probe = static_cast<TProbeTool*>(f.t().tool(TToolKind::Text));
    probe->pending = true;
    log.clear();
    EXPECT_TRUE(f.t().escape().repaint);
    EXPECT_EQ(log, std::vector<std::string>{"cancel"});
    EXPECT_EQ(f.t().currentTool(), TToolKind::Text);
    // Nothing of its own, nothing selected: back to Select.
    EXPECT_TRUE(f.t().escape().toolChanged);
    EXPECT_EQ(f.t().currentTool(), TToolKind::Select);
    EXPECT_EQ(log, (std::vector<std::string>{"cancel", "deactivate"}));
}

TEST(ToolRouting, ReplacingTheActiveToolChoosesSelectAndSelectStays) {
    ToolFixture f;
    std::vector<std::string> first, second;
    f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Text, &first));
    f.t().chooseTool(TToolKind::Text);
    EXPECT_TRUE(f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Text, &second)));
    EXPECT_EQ(f.t().currentTool(), TToolKind::Select);
    EXPECT_EQ(first, (std::vector<std::string>{"activate", "deactivate"}));
    EXPECT_TRUE(second.empty());
    // The Select tool's gestures are every tool's default: it is not replaced.
    std::vector<std::string> log;
    EXPECT_FALSE(f.t().installTool(std::make_unique<TProbeTool>(TToolKind::Select, &log)));
    EXPECT_FALSE(f.t().installTool(nullptr));
}
