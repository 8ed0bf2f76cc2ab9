#pragma once

// Translating a window of widgets: the object-tree translation of the core,
// plus the captions of tab pages (a tab's text belongs to its tab widget).

#include "base/WindowTranslation.h"

class QWidget;

void translateWidget(QWidget* window, const TMultiLang& table, const QString& langId,
                     TUnitMode unitMode);
