#pragma once

// Translating a window: every named object of a window gets its text from the
// translation table, keyed by its object name. Objects are reached through Qt's
// object tree and their properties, so this needs no widget code:
//   - the window itself: "windowTitle";
//   - labels, buttons (also check boxes, radio buttons, tool buttons) and
//     actions: "text"; group boxes and menus: "title";
//   - an object with a dynamic property "translationKey" is looked up by that
//     key instead of its name (a button showing an action's caption);
//   - an object with a dynamic property "hintKey" gets its tool tip from it.
// An empty result keeps the object's own text. Input controls (line edits,
// spin boxes, combo boxes) are never touched.
//
// Unit labels: in inches, a stand-alone "mm" in the text of a label or button
// becomes "in"; back in millimetres the text it had is put back. "mm." and
// "10mm" are left alone.

#include "base/UnitLengthFormat.h"

#include <QString>
#include <functional>

class QObject;
class TMultiLang;

// Sets an object's text for the window code that knows more kinds of objects
// (tab pages); returns true when it handled the object.
using TCustomTextSetter = std::function<bool(QObject* object, const QString& text)>;

void translateObjectTree(QObject* window, const TMultiLang& table, const QString& langId,
                         TUnitMode unitMode, const TCustomTextSetter& customSetter = {});

// The unit-label rule on one text: every stand-alone "mm" becomes "in".
QString replaceMmUnitLabel(const QString& text);
// Applies the unit-label rule to one object's "text" property, remembering
// (on the object) the text to put back in millimetres.
void applyUnitLabel(QObject* object, TUnitMode unitMode);
