/*
 * Applies a translation table to a window's Qt object tree and keeps stand-alone "mm" labels
 * matched to the unit mode. translateObjectTree sets the window title, then gives every descendant
 * its caption and tool tip, then runs applyUnitLabel on widgets whose caption property is "text".
 * applyUnitLabel stores the millimetre text and its inch replacement as two dynamic properties on
 * the object, so the swap can be undone. A caption set in the loop lands before applyUnitLabel, so
 * a new translation is converted again in inch mode.
 */
#include "base/WindowTranslation.h"

#include "base/MultiLang.h"

#include <QObject>
#include <QRegularExpression>
#include <QVariant>

namespace {

// What the unit rule wrote into the text, and the text it replaced.
const char* const kMmTextProperty = "_pelmoraMmText";
const char* const kInTextProperty = "_pelmoraInText";

const QRegularExpression& mmPattern() {
    // "mm" matches only with whitespace or a text edge on both sides. "10 mm" is matched, while
    // "10mm", "mm." and "mmHg" are not.
    static const QRegularExpression re(QStringLiteral("(?<=\\s|^)mm(?=\\s|$)"));
    return re;
}

// The property that carries the caption of an object, or null when the object
// is not one whose caption is translated.
const char* captionProperty(const QObject* o) {
    if (o->inherits("QGroupBox") || o->inherits("QMenu"))
        return "title";
    if (o->inherits("QLabel") || o->inherits("QAbstractButton") || o->inherits("QAction"))
        return "text";
    return nullptr;
}

} // namespace

QString replaceMmUnitLabel(const QString& text) {
    QString s = text;
    s.replace(mmPattern(), QStringLiteral("in"));
    return s;
}

void applyUnitLabel(QObject* o, TUnitMode unitMode) {
    const QString current = o->property("text").toString();
    const QVariant mmText = o->property(kMmTextProperty);
    const QVariant inText = o->property(kInTextProperty);
    // Only what this rule wrote is undone: a text set since (a new language)
    // is the one to remember.
    const bool ours = inText.isValid() && current == inText.toString();
    if (unitMode == umIN) {
        // Already converted, so repeated calls in inches change nothing.
        if (ours)
            return;
        const QString replaced = replaceMmUnitLabel(current);
        // With no stand-alone "mm", any memory of an earlier text is dropped, so a later switch
        // back restores nothing stale.
        if (replaced == current) {
            o->setProperty(kMmTextProperty, QVariant());
            o->setProperty(kInTextProperty, QVariant());
            return;
        }
        o->setProperty(kMmTextProperty, current);
        o->setProperty(kInTextProperty, replaced);
        o->setProperty("text", replaced);
        return;
    }
    // The millimetre text is restored only if nothing has replaced the inch text since; the memory
    // is cleared in both cases.
    if (ours && mmText.isValid())
        o->setProperty("text", mmText.toString());
    o->setProperty(kMmTextProperty, QVariant());
    o->setProperty(kInTextProperty, QVariant());
}

void translateObjectTree(QObject* window, const TMultiLang& table, const QString& langId,
                         TUnitMode unitMode, const TCustomTextSetter& customSetter) {
    if (!window)
        return;
    if (window->isWidgetType() && !window->objectName().isEmpty()) {
        const QString caption = table.findTranslation(langId, window->objectName());
        if (!caption.isEmpty())
            window->setProperty("windowTitle", caption);
    }
    const QList<QObject*> objects = window->findChildren<QObject*>();
    for (QObject* o : objects) {
        const QVariant explicitKey = o->property("translationKey");
        // A valid but empty translationKey leaves the key empty, so the object is skipped instead
        // of falling back to its name.
        const QString key = explicitKey.isValid() ? explicitKey.toString() : o->objectName();
        if (!key.isEmpty()) {
            const QString text = table.findTranslation(langId, key);
            if (!text.isEmpty()) {
                // The custom setter gets the first chance. If it returns false, the caption
                // property is used, and objects without one stay unchanged.
                if (!customSetter || !customSetter(o, text)) {
                    if (const char* prop = captionProperty(o))
                        o->setProperty(prop, text);
                }
            }
        }
        const QVariant hintKey = o->property("hintKey");
        if (hintKey.isValid()) {
            const QString hint = table.findTranslation(langId, hintKey.toString());
            if (!hint.isEmpty())
                o->setProperty("toolTip", hint);
        }
        const char* prop = captionProperty(o);
        // Actions, group boxes and menus are excluded. The rule runs even when no translation was
        // found.
        if (o->isWidgetType() && prop && qstrcmp(prop, "text") == 0)
            applyUnitLabel(o, unitMode);
    }
}
