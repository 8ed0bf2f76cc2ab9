/*
 * Translates a window with the core object-tree translation, plus a hook that writes a tab page's
 * translated caption onto its tab widget's tab.
 */
#include "base/ui/TranslateWidgets.h"

#include <QStackedWidget>
#include <QTabWidget>

void translateWidget(QWidget* window, const TMultiLang& table, const QString& langId,
                     TUnitMode unitMode) {
    translateObjectTree(window, table, langId, unitMode, [](QObject* o, const QString& text) {
        auto* page = qobject_cast<QWidget*>(o);
        // The hook takes only a page whose parent is a QStackedWidget inside a QTabWidget; for any
        // other object, or a page the tabs do not list, it returns false.
        if (!page || !qobject_cast<QStackedWidget*>(page->parentWidget()))
            return false;
        auto* tabs = qobject_cast<QTabWidget*>(page->parentWidget()->parentWidget());
        if (!tabs)
            return false;
        const int index = tabs->indexOf(page);
        if (index < 0)
            return false;
        tabs->setTabText(index, text);
        return true;
    });
}
