/*
 * Connects the main window's three generator commands to handlers that run a dialog and place its
 * pattern into the session. The three dialogs are created once, as children of the window, and
 * reused on every run. Each handler translates its dialog and sets its units, shows it through
 * execDialog, and on Accepted calls the placing command with line styles taken from the line
 * palette. Placing problems are reported through the window's prompts. afterPlacing then repaints
 * the canvas and refreshes the command states.
 */
#include "canvas/ui/GeneratorMenu.h"

#include "canvas/ui/MainWindow.h"
#include "canvas/ui/PalettePanel.h"
#include "commands/CornerCommands.h"
#include "commands/GeneratorCommands.h"
#include "commands/PaletteCommands.h"
#include "generators/ui/BoxJointDialog.h"
#include "generators/ui/JigsawDialog.h"
#include "generators/ui/WatchWizardDialog.h"

#include <QAction>

// The window is the QObject parent, so this object is destroyed together with it.
TGeneratorMenu::TGeneratorMenu(TfrmPelm& window) : QObject(&window), m_window(window) {
    setObjectName(QStringLiteral("generatorMenu"));
    m_watch = new TfrmWatchWizard(&window);
    m_jigsaw = new TfrmJigsaw(&window);
    m_box = new TfrmBoxJoint(&window);
    // By default the dialog runs modally. Assigning another function replaces only this step.
    execDialog = [](QDialog& d) { return d.exec(); };
    // Connects only actions the window actually has. An unknown name leaves that command
    // unconnected without any error.
    auto on = [this](const char* name, void (TGeneratorMenu::*slot)()) {
        if (QAction* a = m_window.action(QString::fromLatin1(name)))
            connect(a, &QAction::triggered, this, slot);
    };
    on("actWatchBandWizard", &TGeneratorMenu::runWatchBand);
    on("actJigsawPuzzle", &TGeneratorMenu::runJigsaw);
    on("actBoxJointMaker", &TGeneratorMenu::runBoxJoint);
}

void TGeneratorMenu::afterPlacing() {
    m_window.repaintCanvas();
    m_window.refreshCommandStates();
}

void TGeneratorMenu::runWatchBand() {
    TDocumentSession& session = m_window.session();
    const TTranslateFn tr = [this](const QString& k) { return m_window.translated(k); };
    const TLengthFormatSettings& fmt = m_window.options().FLengthFormatSettings;
    // The strap is drawn at the origin of a drawing of its own.
    if (!session.document().isEmpty()) {
        m_window.prompts().error(&m_window, requireNewProjectProblem().text(tr, fmt));
        return;
    }
    m_watch->prepareRun();
    m_watch->translate(m_window.multiLang(), m_window.languageId());
    m_watch->setUnitMode(m_window.options());
    // An accepted dialog with no calculated values also ends the command without placing anything.
    if (execDialog(*m_watch) != QDialog::Accepted || !m_watch->calculatedParams())
        return;
    TLinePalette& palette = m_window.linePalette();
    // The fold lines take the style of palette entry 5. The outline takes the session's current
    // line style.
    const TLineStyle fold = TLineStyle::fromPallet(palette.at(5), 5);
    const TGeneratorOutcome o =
        placeWatchBand(session, *m_watch->calculatedParams(), currentLineStyle(session), fold);
    if (!o.ok()) {
        m_window.prompts().error(&m_window, o.problem->text(tr, fmt));
        return;
    }
    // The pen goes back to the strap's outline style, as a click on it.
    m_window.palettePanel()->clickEntry(1, Qt::LeftButton, Qt::NoModifier);
    m_window.resetView();
    afterPlacing();
}

// Unlike the other two, this places into the current drawing without checking whether it is empty
// and without checking an outcome.
void TGeneratorMenu::runJigsaw() {
    m_jigsaw->translate(m_window.multiLang(), m_window.languageId());
    m_jigsaw->setUnitMode(m_window.options());
    if (execDialog(*m_jigsaw) != QDialog::Accepted)
        return;
    TDocumentSession& session = m_window.session();
    placeJigsaw(session, m_jigsaw->params(), currentLineStyle(session));
    afterPlacing();
}

void TGeneratorMenu::runBoxJoint() {
    TDocumentSession& session = m_window.session();
    const TTranslateFn tr = [this](const QString& k) { return m_window.translated(k); };
    // The selection is cleared and shown cleared before the dialog opens, and cleared again just
    // before placing.
    m_window.tools().deselectAllShapes();
    m_window.repaintCanvas();
    m_box->translate(m_window.multiLang(), m_window.languageId());
    m_box->setUnitMode(m_window.options());
    // The dialog's title is the action's text with its mnemonic ampersands removed.
    if (QAction* a = m_window.action(QStringLiteral("actBoxJointMaker")))
        m_box->setWindowTitle(a->text().remove(QLatin1Char('&')));
    if (execDialog(*m_box) != QDialog::Accepted)
        return;
    const TBoxJointParams params = m_box->params();
    // The pattern is built only when checkBoxJoint reports nothing. It is used only to choose the
    // pen afterwards, while placeBoxJoint works from the parameters themselves.
    const std::optional<TBoxJointPattern> pattern =
        checkBoxJoint(params) ? std::nullopt : std::optional(buildBoxJoint(params));
    TLinePalette& palette = m_window.linePalette();
    auto style = [&](int i) { return TLineStyle::fromPallet(palette.at(i), i); };
    m_window.tools().deselectAllShapes();
    const TGeneratorOutcome o =
        placeBoxJoint(session, params,
                      {style(boxjoint::kCutPallet), style(boxjoint::kScorePallet),
                       style(boxjoint::kEngravePallet)});
    if (!o.ok()) {
        m_window.prompts().error(&m_window,
                                 o.problem->text(tr, m_window.options().FLengthFormatSettings));
        return;
    }
    // The pen is the last line type the pattern used.
    int last = boxjoint::kCutPallet;
    // For example, a pattern with no score lines but some engraving ends on the engrave entry.
    // With no pattern, the pen stays on the cut entry.
    if (pattern && !pattern->score.isEmpty())
        last = boxjoint::kScorePallet;
    if (pattern && !pattern->engrave.isEmpty())
        last = boxjoint::kEngravePallet;
    palette.selectEntry(last);
    // Selecting the entry changes only the palette. applyCurrentPen then makes the session draw
    // with it, and the panel is repainted to show it.
    applyCurrentPen(session, palette);
    m_window.palettePanel()->repaintPalette();
    m_window.resetView();
    afterPlacing();
}
