#pragma once

// The jigsaw puzzle's settings: piece length, the piece counts, the random
// seed with "Randomize Seed", straight border edges and flattened paths.
// Created once and reused: the values stay between runs.

#include "generators/Jigsaw.h"
#include "generators/ui/GeneratorDialogSupport.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QPushButton;

// A small picture of the puzzle the values give, so that a new seed can be
// judged before it is drawn.
class TJigsawPreview : public QWidget {
    Q_OBJECT
public:
    explicit TJigsawPreview(QWidget* parent = nullptr);
    void setParams(const TJigsawParams& p);
    QSize sizeHint() const override { return {260, 260}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TJigsawParams m_params;
};

class TfrmJigsaw : public QDialog {
    Q_OBJECT
public:
    explicit TfrmJigsaw(QWidget* parent = nullptr);

    void setUnitMode(const TPM_Options& options);
    void translate(const TMultiLang& table, const QString& langId);

    // The values shown (the piece length in millimetres, counts and seed
    // rounded to whole numbers).
    TJigsawParams params() const;
    void setParams(const TJigsawParams& p);
    // "Randomize Seed": a new seed from the clock (tests replace the clock).
    void randomizeSeed();
    std::function<std::int32_t()> clockSeed;

    TNumberBox* nbJIGSAW_PieceLen1 = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesX = nullptr;
    TNumberBox* nbJIGSAW_NumPiecesY = nullptr;
    TNumberBox* nbJIGSAW_RandomSeed = nullptr;
    QPushButton* btnJIGSAW_Random = nullptr;
    QCheckBox* chkJIGSAW_FlatEdge = nullptr;
    QCheckBox* chkJIGSAW_FlattenPath = nullptr;
    QLabel* lblJIGSAW_Size = nullptr; // the puzzle's overall size
    TJigsawPreview* pbJigsaw = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;

private:
    void valuesChanged();
    TGeneratorUnits m_units;
    TTranslateFn m_tr;
};
