#pragma once

// One open document with everything around it: the shape list, its
// intersections, the undo and redo history, the id counter, the copy buffer
// and the file name. Every change goes through one edit scope, which keeps
// the program's one edit pattern: remove the intersections of what will
// change, change it, compute the intersections of what changed or was added,
// ask for a repaint, record one undo snapshot.

#include "geometry/Intersections.h"
#include "model/ProjectFile.h"

#include <QString>
#include <functional>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <vector>

// The document as one undo step left it. Shapes that did not change between
// two snapshots are shared, so a long history of small edits on a large
// document costs little memory.
struct TUndoSnapshot {
    std::map<int, QString> layerNames;
    std::vector<int> layerOrder;
    std::map<int, bool> layerVisible;
    std::map<int, bool> layerIndependent;
    std::vector<std::shared_ptr<const TPM_Path>> shapes;
    std::vector<TIntersection> intersections; // linked to shapes by id
    bool isChanged = true;
};

class TDocumentSession {
public:
    // The services loading needs (irons, palette, translations) come from
    // loadContext; its current pen and active layer are kept up to date by
    // setCurrentStyle / setActiveLayer. dataFolder is the application-data
    // folder, which holds the copy file and the auto-save files.
    TDocumentSession(TLoadContext loadContext, QString dataFolder);
    ~TDocumentSession();
    TDocumentSession(const TDocumentSession&) = delete;
    TDocumentSession& operator=(const TDocumentSession&) = delete;

    // --- the document
    TShapeList& document() { return *m_doc; }
    const TShapeList& document() const { return *m_doc; }
    const TIntersections& intersections() const { return m_intersections; }
    std::vector<TBackdropRecord>& backdrops() { return m_backdrops; }
    const QString& fileName() const { return m_fileName; }
    void setFileName(const QString& f) { m_fileName = f; }

    // The id counter: new shape and group ids are counter + 1.
    int lastId() const { return m_lastId; }
    int nextId() { return ++m_lastId; }
    void setLastId(int id) { m_lastId = id; }

    // The pen and layer new shapes are made with.
    void setCurrentStyle(int palletIndex, TAlphaColor color, float thickness, TStrokeDash dash);
    void setActiveLayer(int layer) { m_ctx.activeLayer = layer; }
    int activeLayer() const { return m_ctx.activeLayer; }
    // The interface language: new layers are named in it, and so are the
    // documents loaded from now on.
    void setLanguage(const QString& langId);
    const TLoadContext& loadContext() const { return m_ctx; }

    // Called after every change that needs the canvas and rulers painted
    // again, and after every change of what the commands can do.
    std::function<void()> onRepaint;
    std::function<void()> onCommandStateChanged;
    // The clock, in days since 30 December 1899; tests replace it.
    std::function<double()> clock = nowAsDateTime;

    // --- the edit pattern
    class TEditScope {
    public:
        ~TEditScope();
        TEditScope(TEditScope&&) noexcept;
        TEditScope(const TEditScope&) = delete;
        TEditScope& operator=(const TEditScope&) = delete;
        TEditScope& operator=(TEditScope&&) = delete;

        // Before changing a shape of the document: drops its intersections.
        void willChange(TPM_Path* shape);
        // Adds a new shape on the given layer; the document owns it.
        TPM_Path* add(TPM_PathPtr shape, int layer);
        // Inserts a new shape at an index without changing its layer.
        TPM_Path* insert(int index, TPM_PathPtr shape);
        // Removes and destroys a shape of the document.
        void remove(TPM_Path* shape);
        // Computes the intersections of what changed or was added, asks for a
        // repaint and records one snapshot (when anything was touched, or
        // always with forceSnapshot).
        void commit(bool forceSnapshot = false);
        bool touchedAnything() const { return !m_changed.empty() || m_removedAny; }

    private:
        friend class TDocumentSession;
        explicit TEditScope(TDocumentSession* s) : m_session(s) {}
        TDocumentSession* m_session; // not owned
        std::vector<TPM_Path*> m_changed;
        std::unordered_set<TPM_Path*> m_changedSet;
        bool m_removedAny = false;
        bool m_done = false;
    };
    // Opens an edit scope. A scope that ends without commit (an error was
    // thrown) puts the document back as the last snapshot holds it.
    TEditScope beginEdit();

    // --- undo and redo
    void recordUndoSnapshot();
    bool canUndo() const { return m_undo.size() > 1; }
    bool canRedo() const { return !m_redo.empty(); }
    void undo();
    void redo();
    // Net mouse-wheel rotation and scaling steps since the last snapshot; a
    // run of them becomes one snapshot (on key release or before an undo).
    int requireSnapshotRotate = 0;
    int requireSnapshotScale = 0;
    void flushWheelSteps();
    int undoCount() const { return int(m_undo.size()); }
    int redoCount() const { return int(m_redo.size()); }
    const TUndoSnapshot& snapshotAt(int i) const { return *m_undo[size_t(i)]; }
    // Empties both stacks and records the current state as the base.
    void resetHistory();

    // --- files
    // An empty document with one layer; the id counter keeps its value.
    void newProject();
    // Loads a project. On error throws TPelmoraError and leaves everything
    // as it was. Returns the number of duplicated shapes found.
    int loadProject(const QString& fileName);
    // Saves to fileName (or the current name) through a temporary file and
    // rename; stamps the save time and clears the changed flag.
    void saveProject(const QString& fileName = QString());
    // Deletes duplicated shapes (one snapshot); returns how many.
    int deleteDuplicates();

    // --- clipboard
    QString copyFilePath() const;
    std::vector<TPM_Path*> selectedShapes() const;
    void copySelection();
    void cutSelection();
    // Pastes the copy file's shapes (selected, on the active layer, offset by
    // 5 mm times the paste count). Throws TPelmoraError when the copy file
    // cannot be read. Returns the pasted shapes.
    std::vector<TPM_Path*> paste();
    int pasteCount() const { return m_pasteCount; }
    const std::vector<TPM_PathPtr>& copyBuffer() const { return m_copyBuffer; }

    // --- auto-save
    // The per-window number of the auto-save file name (0..9999).
    int autoSaveNumber() const { return m_autoSaveNumber; }
    void setAutoSaveNumber(int n) { m_autoSaveNumber = n; }
    QString autoSaveFilePath() const;
    // One tick of the auto-save timer. useOwnFile: the option that saves a
    // named document into its own file. Returns true when it saved; throws
    // TPelmoraError when the save failed (the document keeps its name and
    // stays changed).
    bool autoSaveTick(bool useOwnFile);
    void removeAutoSaveFile();
    // Start-up recovery: loads the first left-over auto-save file of the data
    // folder as an unnamed, changed document. Files that fail to load are
    // kept under their new name and reported in failures.
    struct TRecovery {
        bool restored = false;
        QString restoredFrom;     // the renamed file that was loaded (now deleted)
        QStringList failedFiles;  // renamed files that did not load (kept)
        QStringList failureTexts; // their error messages
    };
    TRecovery recoverAutoSave();

    // Marks the document changed and stamps the change time.
    void markChanged();

private:
    friend class TEditScope;
    void restoreFrom(const TUndoSnapshot& snap, bool keepSelection);
    void replaceDocument(TLoadedProject&& loaded);
    void requestRepaint();
    void commandStateChanged();
    void normaliseLines();
    std::shared_ptr<const TPM_Path> cloneForHistory(TPM_Path* live);

    TLoadContext m_ctx;
    QString m_dataFolder;
    std::unique_ptr<TShapeList> m_doc;
    TIntersections m_intersections;
    std::vector<TBackdropRecord> m_backdrops;
    QString m_fileName;
    int m_lastId = 0;

    std::vector<std::unique_ptr<TUndoSnapshot>> m_undo;
    std::vector<std::unique_ptr<TUndoSnapshot>> m_redo;
    // For each live shape, its clone in the newest snapshot.
    std::unordered_map<const TPM_Path*, std::shared_ptr<const TPM_Path>> m_historyClone;

    std::vector<TPM_PathPtr> m_copyBuffer;
    int m_pasteCount = 1;
    int m_autoSaveNumber = 0;
};

// The content undo keeps (TPM_PathFields, what a clone copies) is equal.
bool sameUndoContent(const TPM_Path& a, const TPM_Path& b);
