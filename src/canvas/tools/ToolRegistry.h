#pragma once

// The tools built in this version: one factory per tool. The tool table marks
// exactly these as available; the controller builds one of each.

#include "canvas/ToolState.h"

#include <functional>
#include <memory>
#include <vector>

class TCanvasTool;
class TDocumentSession;

struct TToolFactory {
    TToolKind kind;
    std::function<std::unique_ptr<TCanvasTool>(TDocumentSession&)> make;
};

// Every built tool, in no particular order.
const std::vector<TToolFactory>& builtTools();
// A tool of this kind is built.
bool isToolBuilt(TToolKind kind);
