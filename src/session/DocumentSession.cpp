/*
 * Owns the open document and its history, and runs the edit, file, clipboard and auto-save
 * operations on it. Changes go through an edit scope from beginEdit. Its willChange, add, insert
 * and remove keep the intersections and the list of touched shapes up to date. commit then
 * recalculates intersections and records an undo snapshot, while a scope dropped without commit
 * puts the document back as the newest snapshot holds it. A snapshot copies the layers,
 * intersections and shapes, sharing each unchanged shape's copy with the previous snapshot.
 * resetHistory records the base snapshot, undo never pops it, and the clipboard and auto-save go
 * through files in the data folder.
 */
#include "session/DocumentSession.h"

#include "base/Error.h"
#include "geometry/PathOperations.h"
#include "geometry/ShapeTransform.h"
#include "model/Duplicates.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <algorithm>
#include <map>

namespace {

constexpr double kSecond = 1.0 / 86400.0; // one second in days

} // namespace

// cloneForHistory relies on this comparison of all fields() to reuse an earlier copy.
bool sameUndoContent(const TPM_Path& a, const TPM_Path& b) {
    return a.fields() == b.fields();
}

TDocumentSession::TDocumentSession(TLoadContext loadContext, QString dataFolder)
    : m_ctx(std::move(loadContext)), m_dataFolder(std::move(dataFolder)),
      m_doc(std::make_unique<TShapeList>(m_ctx.multiLang, m_ctx.langId)) {
    m_doc->clearAll();
    // Picks 0..9999 as the number in this session's auto-save file name.
    m_autoSaveNumber = int(QRandomGenerator::global()->bounded(10000));
    // Records the base snapshot of the empty document, then clears the changed flag that recording
    // set.
    resetHistory();
}

TDocumentSession::~TDocumentSession() = default;

void TDocumentSession::setLanguage(const QString& langId) {
    m_ctx.langId = langId;
    m_doc->setLangID(langId);
}

void TDocumentSession::setCurrentStyle(int palletIndex, TAlphaColor color, float thickness,
                                       TStrokeDash dash) {
    // Stored in the load context, which loading and pasting hand to the shape readers.
    m_ctx.currentPalletIndex = palletIndex;
    m_ctx.currentColor = color;
    m_ctx.currentThickness = thickness;
    m_ctx.currentDash = dash;
}

void TDocumentSession::requestRepaint() {
    if (onRepaint)
        onRepaint();
}

void TDocumentSession::commandStateChanged() {
    if (onCommandStateChanged)
        onCommandStateChanged();
}

void TDocumentSession::markChanged() {
    // autoSaveTick compares FLastChangeTime with FLastSavedTime, so each change must update both
    // the flag and the time.
    m_doc->FIsChanged = true;
    m_doc->FLastChangeTime = clock();
}

// ---------------------------------------------------------------------------
// Edit scope

TDocumentSession::TEditScope TDocumentSession::beginEdit() {
    // Returned by value; the move constructor hands the rollback duty to the new scope.
    return TEditScope(this);
}

TDocumentSession::TEditScope::TEditScope(TEditScope&& o) noexcept
    : m_session(o.m_session), m_changed(std::move(o.m_changed)),
      m_changedSet(std::move(o.m_changedSet)), m_removedAny(o.m_removedAny), m_done(o.m_done) {
    // Marking the source done leaves only the moved-to scope able to roll back.
    o.m_done = true;
}

TDocumentSession::TEditScope::~TEditScope() {
    if (m_done || !touchedAnything())
        return;
    // The command ended early (an error was thrown): put the document back as
    // the newest snapshot holds it, print pages included.
    TDocumentSession& s = *m_session;
    // The print page settings, the changed flag and the change time are taken before restoreFrom
    // and put back after it. The rollback therefore resets only what the snapshot holds, with
    // selection kept.
    const std::vector<TPointF> offsets = s.m_doc->FPrintOffset;
    const std::vector<bool> targets = s.m_doc->FPrintTarget;
    const std::vector<int> scales = s.m_doc->FPrintScalePos;
    const bool changed = s.m_doc->FIsChanged;
    const double changeTime = s.m_doc->FLastChangeTime;
    s.restoreFrom(*s.m_undo.back(), true);
    s.m_doc->FPrintOffset = offsets;
    s.m_doc->FPrintTarget = targets;
    s.m_doc->FPrintScalePos = scales;
    s.m_doc->FIsChanged = changed;
    s.m_doc->FLastChangeTime = changeTime;
}

void TDocumentSession::TEditScope::willChange(TPM_Path* shape) {
    // Must be called before the shape changes. The first call per shape drops its intersections,
    // which commit computes again; null and repeated calls do nothing.
    if (!shape || !m_changedSet.insert(shape).second)
        return;
    m_session->m_intersections.removeIntersectionsOf(shape);
    m_changed.push_back(shape);
}

TPM_Path* TDocumentSession::TEditScope::add(TPM_PathPtr shape, int layer) {
    TPM_Path* p = shape.get();
    // The document takes ownership; the returned pointer stays valid while the shape is in the
    // document. The shape counts as changed, so commit computes its intersections.
    m_session->m_doc->add(std::move(shape), layer);
    m_changedSet.insert(p);
    m_changed.push_back(p);
    return p;
}

TPM_Path* TDocumentSession::TEditScope::insert(int index, TPM_PathPtr shape) {
    TPM_Path* p = shape.get();
    m_session->m_doc->insert(index, std::move(shape));
    m_changedSet.insert(p);
    m_changed.push_back(p);
    return p;
}

void TDocumentSession::TEditScope::remove(TPM_Path* shape) {
    TDocumentSession& s = *m_session;
    const int idx = s.m_doc->indexOf(shape);
    // A shape not in the document, for example one already removed, is ignored.
    if (idx < 0)
        return;
    s.m_intersections.removeIntersectionsOf(shape);
    // Dropping it from the changed list keeps commit from computing intersections for a shape the
    // document no longer holds.
    if (m_changedSet.erase(shape))
        m_changed.erase(std::remove(m_changed.begin(), m_changed.end(), shape), m_changed.end());
    s.m_historyClone.erase(shape);
    s.m_doc->removeAt(idx);
    m_removedAny = true;
}

void TDocumentSession::TEditScope::commit(bool forceSnapshot) {
    TDocumentSession& s = *m_session;
    // Set first, so the destructor never rolls back a committed scope.
    m_done = true;
    if (!m_changed.empty())
        s.m_intersections.updateIntersectionsOf(*s.m_doc, m_changed);
    const bool touched = touchedAnything();
    // forceSnapshot recounts, repaints and records a snapshot even when nothing was touched.
    if (touched || forceSnapshot) {
        s.m_doc->countNumOfAlwaysShowStitchSimulator();
        s.requestRepaint();
        s.recordUndoSnapshot();
    }
}

// ---------------------------------------------------------------------------
// Undo and redo

void TDocumentSession::normaliseLines() {
    // Runs before every snapshot, so the snapshot and the document hold the same line values. A
    // line's outline is rebuilt when roundPoint4 moves an end or the outline does not have exactly
    // 2 points.
    for (const auto& p : *m_doc) {
        if (!p->isLine())
            continue;
        const TPointF st = roundPoint4(p->FStartPt);
        const TPointF ep = roundPoint4(p->FEndPt);
        p->FCenter = roundPoint4(p->FCenter);
        if (!(st == p->FStartPt) || !(ep == p->FEndPt) || p->FData.count() != 2)
            p->drawLinePath(st, ep);
    }
}

std::shared_ptr<const TPM_Path> TDocumentSession::cloneForHistory(TPM_Path* live) {
    const auto it = m_historyClone.find(live);
    // Example: with 1000 shapes of which one moved, the next snapshot makes one new copy and
    // shares the other 999 with the previous snapshot.
    if (it != m_historyClone.end() && sameUndoContent(*live, *it->second))
        return it->second;
    return std::shared_ptr<const TPM_Path>(live->createCopy());
}

void TDocumentSession::recordUndoSnapshot() {
    const double now = clock();
    // autoSaveTick waits 3 seconds after this operation time.
    m_doc->FLastOperatedTime = now;
    markChanged();
    normaliseLines();
    auto snap = std::make_unique<TUndoSnapshot>();
    snap->layerNames = m_doc->FLayerDict;
    snap->layerOrder = m_doc->FLayers;
    snap->layerVisible = m_doc->FLayerVisible;
    snap->layerIndependent = m_doc->FIsIndependentLayer;
    snap->shapes.reserve(size_t(m_doc->count()));
    std::unordered_map<const TPM_Path*, std::shared_ptr<const TPM_Path>> next;
    next.reserve(size_t(m_doc->count()));
    for (const auto& p : *m_doc) {
        auto c = cloneForHistory(p.get());
        next.emplace(p.get(), c);
        snap->shapes.push_back(std::move(c));
    }
    // The map is rebuilt from the current shapes only, so entries of removed shapes drop out.
    m_historyClone = std::move(next);
    snap->intersections = m_intersections.snapshot();
    // Always true here, so restoreFrom marks the document changed whenever undo or redo lands on
    // this snapshot.
    snap->isChanged = true;
    m_undo.push_back(std::move(snap));
    // Any new edit discards the redo steps.
    m_redo.clear();
    commandStateChanged();
}

void TDocumentSession::restoreFrom(const TUndoSnapshot& snap, bool keepSelection) {
    // The memo and the save time belong to the project, not to an edit.
    const QString memo = m_doc->FMemo;
    const double savedTime = m_doc->FLastSavedTime;
    // Intersections are rebuilt at the end from the snapshot, against the new shape copies.
    m_intersections.clear();
    m_doc->clearAll();
    m_doc->FMemo = memo;
    m_doc->FLastSavedTime = savedTime;
    m_doc->FLayerDict = snap.layerNames;
    m_doc->FLayers = snap.layerOrder;
    m_doc->FLayerVisible = snap.layerVisible;
    m_doc->FIsIndependentLayer = snap.layerIndependent;
    m_historyClone.clear();
    m_doc->reserve(int(snap.shapes.size()));
    for (const auto& s : snap.shapes) {
        // Each live shape is a fresh copy, so later edits never touch the snapshot. Mapping it to
        // the snapshot's shape lets the next snapshot share that shape while it stays unchanged.
        TPM_PathPtr c = s->createCopy();
        if (!keepSelection)
            c->FSelected = false;
        m_historyClone.emplace(c.get(), s);
        // Each shape returns to the layer recorded in its own FLayerID.
        const int layer = c->FLayerID;
        m_doc->add(std::move(c), layer);
    }
    if (snap.isChanged)
        markChanged();
    m_intersections.restoreSnapshot(snap.intersections, *m_doc);
    m_doc->countNumOfAlwaysShowStitchSimulator();
    m_doc->FLastOperatedTime = clock();
    requestRepaint();
    commandStateChanged();
}

void TDocumentSession::flushWheelSteps() {
    // A nonzero counter means wheel rotate or scale steps were applied without a snapshot of their
    // own.
    const bool pending = requireSnapshotRotate != 0 || requireSnapshotScale != 0;
    requireSnapshotRotate = 0;
    requireSnapshotScale = 0;
    // Recording them first lets the undo that follows step back over them.
    if (pending)
        recordUndoSnapshot();
}

void TDocumentSession::undo() {
    flushWheelSteps();
    // With only the base snapshot left there is nothing to undo.
    if (m_undo.size() < 2)
        return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    // Undo clears the selection; redo below keeps it.
    restoreFrom(*m_undo.back(), false);
}

void TDocumentSession::redo() {
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    restoreFrom(*m_undo.back(), true);
    markChanged();
}

void TDocumentSession::resetHistory() {
    m_undo.clear();
    m_redo.clear();
    m_historyClone.clear();
    requireSnapshotRotate = requireSnapshotScale = 0;
    recordUndoSnapshot();
    // A new or loaded document does not count as changed. Change time 0 keeps autoSaveTick idle
    // until the next edit.
    m_doc->FIsChanged = false;
    m_doc->FLastChangeTime = 0.0;
    commandStateChanged();
}

// ---------------------------------------------------------------------------
// Files

void TDocumentSession::newProject() {
    // Cleared before resetHistory, so the base snapshot is the empty document.
    m_intersections.clear();
    m_doc->clearAll();
    m_backdrops.clear();
    m_fileName.clear();
    m_ctx.activeLayer = 0;
    resetHistory();
    requestRepaint();
}

void TDocumentSession::replaceDocument(TLoadedProject&& loaded) {
    m_intersections.clear();
    m_doc = std::move(loaded.document);
    m_backdrops = std::move(loaded.backdrops);
    m_lastId = loaded.idCounter;
    // Computed before resetHistory, so the base snapshot holds the loaded document's
    // intersections.
    m_intersections.recalcAllIntersections(*m_doc);
    // The first layer of the loaded order becomes active, 0 when there are none.
    m_ctx.activeLayer = m_doc->Layers().empty() ? 0 : m_doc->Layers().front();
    resetHistory();
    m_doc->FLastSavedTime = 0.0;
    requestRepaint();
}

int TDocumentSession::loadProject(const QString& fileName) {
    // Everything that can fail happens before the open document is touched.
    TLoadedProject loaded = loadProjectFromFile(fileName, m_ctx);
    // Read before the loaded project is moved away.
    const int duplicates = loaded.duplicates;
    replaceDocument(std::move(loaded));
    // The file name is taken only after loading succeeded.
    m_fileName = fileName;
    return duplicates;
}

void TDocumentSession::saveProject(const QString& fileName) {
    // An empty argument saves under the current name; with both empty the call throws.
    const QString target = fileName.isEmpty() ? m_fileName : fileName;
    if (target.isEmpty())
        throw TPelmoraError(QStringLiteral("FileNotWritable"),
                            QStringLiteral("The file cannot be written:"),
                            QStringLiteral("(no file name)"));
    writeFileAtomically(target, saveProjectToBytes(*m_doc, m_backdrops));
    // The name is adopted, and the document marked saved, only after the write returned; a throw
    // skips these lines.
    m_fileName = target;
    m_doc->FIsChanged = false;
    m_doc->FLastSavedTime = clock();
    commandStateChanged();
}

int TDocumentSession::deleteDuplicates() {
    const TDuplicateScan scan = findDuplicates(*m_doc);
    if (scan.count() == 0)
        return 0;
    // Pointers are collected first because removing shifts indices. A shape listed both by index
    // and through its mandala set is removed once; the second remove finds nothing. The return
    // value is scan.count(), not the number of shapes removed.
    std::vector<TPM_Path*> doomed;
    for (int i : scan.shapeIndices)
        doomed.push_back(m_doc->at(i));
    for (const auto& p : *m_doc) {
        if (p->FMandalaID > 0 && std::find(scan.mandalaIds.begin(), scan.mandalaIds.end(),
                                           p->FMandalaID) != scan.mandalaIds.end())
            doomed.push_back(p.get());
    }
    // One scope, so all removals form one undo step.
    auto scope = beginEdit();
    for (TPM_Path* p : doomed)
        scope.remove(p);
    scope.commit();
    return scan.count();
}

// ---------------------------------------------------------------------------
// Clipboard

QString TDocumentSession::copyFilePath() const {
    // paste reads from this file, not from m_copyBuffer.
    return QDir(m_dataFolder).filePath(QStringLiteral("copied_shapes.json"));
}

std::vector<TPM_Path*> TDocumentSession::selectedShapes() const {
    std::vector<TPM_Path*> res;
    for (const auto& p : *m_doc) {
        if (p->FSelected)
            res.push_back(p.get());
    }
    return res;
}

namespace {

void writeCopyFile(const QString& path, const std::vector<TPM_PathPtr>& buffer) {
    std::vector<const TPM_Path*> shapes;
    shapes.reserve(buffer.size());
    for (const auto& p : buffer)
        shapes.push_back(p.get());
    // The folder is created before the file is written.
    QDir().mkpath(QFileInfo(path).absolutePath());
    writeFileAtomically(path, saveCopiedShapesToBytes(shapes));
}

} // namespace

void TDocumentSession::copySelection() {
    const std::vector<TPM_Path*> sel = selectedShapes();
    if (sel.empty())
        return;
    m_copyBuffer.clear();
    // With 1 the first paste lands 5 mm right of and below the originals. Cut sets 0, so its first
    // paste lands where the cut shapes were.
    m_pasteCount = 1;
    for (TPM_Path* p : sel)
        m_copyBuffer.push_back(p->createCopy());
    writeCopyFile(copyFilePath(), m_copyBuffer);
    commandStateChanged();
}

void TDocumentSession::cutSelection() {
    const std::vector<TPM_Path*> sel = selectedShapes();
    if (sel.empty())
        return;
    m_copyBuffer.clear();
    m_pasteCount = 0;
    std::vector<int> sets;
    std::vector<TPM_Path*> doomed;
    for (TPM_Path* p : sel) {
        if (p->FMandalaID != 0) {
            // A mandala set travels as one of its shapes and is deleted whole.
            if (std::find(sets.begin(), sets.end(), p->FMandalaID) == sets.end())
                sets.push_back(p->FMandalaID);
        } else {
            m_copyBuffer.push_back(p->createCopy());
            doomed.push_back(p);
        }
    }
    // The shapes are removed before the copy file is written. If writing throws, the scope is
    // still uncommitted and its destructor puts them back.
    auto scope = beginEdit();
    for (TPM_Path* p : doomed)
        scope.remove(p);
    for (int set : sets) {
        std::vector<TPM_Path*> members;
        for (const auto& p : *m_doc) {
            if (p->FMandalaID == set)
                members.push_back(p.get());
        }
        if (members.empty())
            continue;
        // Only the set's first member in document order goes into the buffer.
        m_copyBuffer.push_back(members.front()->createCopy());
        for (TPM_Path* p : members)
            scope.remove(p);
    }
    writeCopyFile(copyFilePath(), m_copyBuffer);
    // A snapshot is recorded only when something was removed.
    if (scope.touchedAnything())
        scope.commit();
    commandStateChanged();
}

std::vector<TPM_Path*> TDocumentSession::paste() {
    const QString path = copyFilePath();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw TPelmoraError(QStringLiteral("FileNotReadable"),
                            QStringLiteral("The file cannot be read:"),
                            path + QStringLiteral(" (") + f.errorString() + QStringLiteral(")"));
    std::vector<TPM_PathPtr> read = loadCopiedShapesFromBytes(f.readAll(), m_ctx);
    // The buffer becomes the file's contents. If the file holds no shapes, the document is left
    // untouched.
    m_copyBuffer = std::move(read);
    if (m_copyBuffer.empty())
        return {};
    // Example: after a copy the count is 1, so the first paste is offset by (5, 5) mm and the
    // second by (10, 10).
    const TPointF offset{5.0f * float(m_pasteCount), 5.0f * float(m_pasteCount)};

    // Deselected before the scope, so only the pasted shapes end up selected.
    for (const auto& p : *m_doc)
        p->FSelected = false;

    // Outside mandala mode every buffered shape is pasted and loses its
    // mandala set; mandala mode chooses one shape per set and multiplies it.
    std::map<int, int> newGroup;
    std::map<int, int> newHoleId;
    std::vector<TPM_Path*> pasted;
    auto scope = beginEdit();
    for (const auto& b : m_copyBuffer) {
        TPM_PathPtr c = b->createCopy();
        // Each distinct old group id maps to one new id. Shapes grouped together stay grouped
        // among themselves but apart from the originals.
        if (c->FGroupID != 0) {
            auto it = newGroup.find(c->FGroupID);
            if (it == newGroup.end())
                it = newGroup.emplace(c->FGroupID, nextId()).first;
            c->FGroupID = it->second;
        }
        moveShapeBy(*c, offset);
        const int oldId = c->FID;
        // Every pasted shape gets a new id; holes record old to new, so their stitching links can
        // be rewritten afterwards.
        c->FID = nextId();
        if (c->isHole())
            newHoleId[oldId] = c->FID;
        c->FSelected = true;
        c->FMandalaID = 0;
        c->FMandalaSectionID = 0;
        // Pasted shapes go to the active layer, whatever layer they came from.
        pasted.push_back(scope.add(std::move(c), m_ctx.activeLayer));
    }
    ++m_pasteCount;
    // Stitching order links survive only between holes pasted together.
    for (TPM_Path* p : pasted) {
        if (!p->isHole())
            continue;
        // Example: holes 3 and 4 linked 3→4 but pasted without 4 leave the new copy of 3 with next
        // link -1.
        auto relink = [&newHoleId](int id) {
            const auto it = newHoleId.find(id);
            return it == newHoleId.end() ? -1 : it->second;
        };
        p->FPrevStitchID = relink(p->FPrevStitchID);
        p->FNextStitchID = relink(p->FNextStitchID);
    }
    scope.commit(true);
    return pasted;
}

// ---------------------------------------------------------------------------
// Auto-save

QString TDocumentSession::autoSaveFilePath() const {
    return QDir(m_dataFolder).filePath(QStringLiteral("autosave_%1.tmp").arg(m_autoSaveNumber));
}

bool TDocumentSession::autoSaveTick(bool useOwnFile) {
    TShapeList& d = *m_doc;
    // There is nothing to save unless a change came after the last save.
    if (!d.FIsChanged || !(d.FLastChangeTime > d.FLastSavedTime))
        return false;
    const double now = clock();
    // clock() is in days here, so this waits until 3 seconds have passed since both the last
    // operation and the last save.
    if (now - d.FLastOperatedTime < 3 * kSecond || now - d.FLastSavedTime < 3 * kSecond)
        return false;
    const QString own = m_fileName;
    // With useOwnFile and a known name the project file itself is written; otherwise the numbered
    // auto-save file is used.
    const QString target = (useOwnFile && !own.isEmpty()) ? own : autoSaveFilePath();
    struct Restore {
        TDocumentSession* s;
        QString own;
        // This runs on a normal return and also when the write throws.
        ~Restore() {
            // Whatever happened, the document keeps its own name and stays
            // changed, so closing the window still asks to save.
            s->m_fileName = own;
            s->m_doc->FIsChanged = true;
        }
    } restore{this, own};
    QDir().mkpath(m_dataFolder);
    writeFileAtomically(target, saveProjectToBytes(d, m_backdrops));
    // Set only after a successful write, so the next tick waits for a newer change.
    d.FLastSavedTime = now;
    return true;
}

void TDocumentSession::removeAutoSaveFile() {
    // Only this session's numbered file is removed.
    QFile::remove(autoSaveFilePath());
}

TDocumentSession::TRecovery TDocumentSession::recoverAutoSave() {
    TRecovery r;
    QDir dir(m_dataFolder);
    const QStringList files =
        dir.entryList({QStringLiteral("autosave*.tmp")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        const QString from = dir.filePath(name);
        // A listed file may be gone by now.
        if (!QFile::exists(from))
            continue;
        // Only the file name changes, never the folder it lies in.
        QString newName = name;
        // Example: autosave_42.tmp becomes delete_anytime_42.tmp, or delete_anytime_42a.tmp when
        // that exists, then delete_anytime_42aa.tmp, and so on.
        newName.replace(QStringLiteral("autosave"), QStringLiteral("delete_anytime"));
        while (QFile::exists(dir.filePath(newName)))
            newName.replace(QStringLiteral(".tmp"), QStringLiteral("a.tmp"));
        const QString to = dir.filePath(newName);
        // A file that cannot be renamed is skipped.
        if (!QFile::rename(from, to))
            continue;
        try {
            loadProject(to);
        } catch (const TPelmoraError& e) {
            // Kept under its new name so that nothing of it is lost.
            r.failedFiles << to;
            r.failureTexts << e.message();
            continue;
        }
        // The recovered document gets no file name and is marked changed again, since
        // loadProject's resetHistory cleared the flag. The loop stops at the first file that
        // loads.
        QFile::remove(to);
        m_fileName.clear();
        markChanged();
        r.restored = true;
        r.restoredFrom = to;
        break;
    }
    return r;
}
