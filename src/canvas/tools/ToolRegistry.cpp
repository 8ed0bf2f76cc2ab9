/*
 * Lists the built tools as factories, one per tool class, each pairing the class's kind with a
 * function that builds it; the list is made once and then shared.
 */
#include "canvas/tools/ToolRegistry.h"

#include "canvas/tools/ArcTool.h"
#include "canvas/tools/BevelTool.h"
#include "canvas/tools/BezierTool.h"
#include "canvas/tools/DotTool.h"
#include "canvas/tools/EllipseTool.h"
#include "canvas/tools/LineTool.h"
#include "canvas/tools/RectangleTool.h"
#include "canvas/tools/SelectTool.h"
#include "canvas/tools/StitchingTool.h"
#include "canvas/tools/TrimTool.h"

#include <algorithm>
#include <type_traits>

namespace {

// The factory of tool class T; a tool that needs the session gets it.
template <class T> TToolFactory tool() {
    return {T::kKind, [](TDocumentSession& session) -> std::unique_ptr<TCanvasTool> {
                // if constexpr chooses at compile time: a class constructible from the session
                // receives it and any other is default-constructed, so both fit the one factory
                // signature.
                if constexpr (std::is_constructible_v<T, TDocumentSession&>)
                    return std::make_unique<T>(session);
                else
                    return std::make_unique<T>();
            }};
}

} // namespace

const std::vector<TToolFactory>& builtTools() {
    // One line per tool.
    static const std::vector<TToolFactory> tools = {
        tool<TSelectTool>(),  tool<TDotTool>(),  tool<TLineTool>(),      tool<TBezierTool>(),
        tool<TEllipseTool>(), tool<TArcTool>(),  tool<TRectangleTool>(), tool<TStitchingTool>(),
        tool<TBevelTool>(),   tool<TTrimTool>(),
    };
    return tools;
}

bool isToolBuilt(TToolKind kind) {
    const auto& tools = builtTools();
    // A linear search over the factories; a kind that none of them has gives false.
    return std::any_of(tools.begin(), tools.end(),
                       [&](const TToolFactory& f) { return f.kind == kind; });
}
