#pragma once

// The palette editor "Edit Line Settings": one line type at a time, chosen in
// cmbLineTypeNum, with its colour (picker or "#RRGGBB" text), thickness,
// dash and "Ignore at printing", and an example figure drawn with it. The
// dialog edits copies of the 40 entries; OK (result 1) hands them back,
// Cancel (2) or closing the window drops them, Default (5) asks for the
// built-in palette.

#include "model/LinePalette.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TColorPickerPanel;
class TMultiLang;
class TNumberBox;

// The sample figure in one entry's style, on black whatever the colour mode.
class TPalletExample : public QWidget {
    Q_OBJECT
public:
    explicit TPalletExample(QWidget* parent = nullptr);
    void setEntry(const TDrawPallet& entry);
    QSize sizeHint() const override { return {320, 240}; }

protected:
    void paintEvent(QPaintEvent*) override;

private:
    TDrawPallet m_entry;
};

class TfrmEditPallet : public QDialog {
    Q_OBJECT
public:
    enum Result { ResultOK = 1, ResultCancel = 2, ResultDefault = 5 };

    explicit TfrmEditPallet(QWidget* parent = nullptr);

    // The table the dialog is translated with each time it opens (not owned;
    // null keeps the English texts).
    void setTranslation(const TMultiLang* table, const QString& langId);
    void translate();

    // Copies of the entries to edit.
    void setPalletList(const TPalletList& entries);
    // Fills the line-type box with the 40 entries and shows the given one.
    void initPallet(int selectedIndex);
    const TPalletList& workingList() const { return m_working; }
    int shownIndex() const;
    // The working entries' core values into the palette.
    void copyTo(TLinePalette& palette) const;

    // The whole command: translate, fill, run modally and apply the result
    // to the palette (OK: the edited entries; Default: the built-in table;
    // otherwise nothing). The palette's pen follows. Returns the result.
    int editPalette(TLinePalette& palette);
    // What a result does to the palette.
    void applyResult(int result, TLinePalette& palette) const;

    // The controls, named as translation and tests know them.
    QComboBox* cmbLineTypeNum = nullptr;
    TColorPickerPanel* colorPicker = nullptr;
    TNumberBox* nbThickness = nullptr;
    QRadioButton* rbSolid = nullptr;
    QRadioButton* rbDash = nullptr;
    QRadioButton* rbDot = nullptr;
    QRadioButton* rbDashDot = nullptr;
    QRadioButton* rbDashDotDot = nullptr;
    QCheckBox* chkIgnoreInPrinting = nullptr;
    TNumberBox* nbPaletteR = nullptr;
    TNumberBox* nbPaletteG = nullptr;
    TNumberBox* nbPaletteB = nullptr;
    QLineEdit* edColor = nullptr;
    TPalletExample* pbExample = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnDefault = nullptr;

public Q_SLOTS:
    // Closing the window counts as Cancel.
    void reject() override { done(ResultCancel); }

private:
    void loadEntry(int index);
    // Writes the controls into the shown working entry.
    void updatePallet(bool fromColorText);
    // Red, green and blue of the sample, and (withText) its colour text.
    void updateColorValues(bool withText);
    void colorTextEdited(const QString& text);
    QString text(const char* key, const char* english) const;

    TPalletList m_working;
    bool m_filling = false;
    const TMultiLang* m_table = nullptr; // not owned
    QString m_lang = QStringLiteral("en");
};
