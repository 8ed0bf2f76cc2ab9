#pragma once

// The main window. For now it opens a project and shows its shapes fitted
// into a plain drawing surface.

#include "model/UProjectFile.h"

#include <QMainWindow>
#include <memory>

class TSimpleCanvas;

class TfrmPelm : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmPelm(QWidget* parent = nullptr);
    ~TfrmPelm() override;

    // Loads a project; on failure shows the message and keeps the open document.
    bool openProjectFile(const QString& fileName);
    const TShapeList& document() const { return *m_doc; }

private:
    void updateCaption();
    std::unique_ptr<TShapeList> m_doc;
    TPrickingIronGroups m_irons;
    QString m_fileName;
    TSimpleCanvas* m_canvas = nullptr; // owned by the window
};
