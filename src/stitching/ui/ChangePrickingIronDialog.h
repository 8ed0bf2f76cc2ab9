#pragma once

// The Pricking Iron Toolbox: lists the catalogue's irons, edits one at a time
// with live previews of its hole, adds, deletes and reorders irons. It works
// directly on the catalogue; an edit gives the group a new iron object and
// reports the replacement, so the document's holes change only when the
// caller applies the result in an edit scope (applyToolboxResult).

#include "stitching/HoleShapes.h"
#include "stitching/PrickingIronCatalogue.h"

#include <QDialog>
#include <QDoubleSpinBox>
#include <QMessageBox>
#include <QPainterPath>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTimer;
class TIronPreview;

// A number box of the toolbox. Lengths are kept in millimetres and shown in
// the current unit; the text may be an expression when an evaluator is set.
class TIronNumberBox : public QDoubleSpinBox {
    Q_OBJECT
public:
    using TEvaluator = std::function<std::optional<double>(const QString& text)>;
    explicit TIronNumberBox(QWidget* parent = nullptr);

    void setEvaluator(TEvaluator eval) { m_eval = std::move(eval); }
    // Shows no trailing zeros, however many decimals the box keeps.
    QString textFromValue(double value) const override;
    double valueFromText(const QString& text) const override;
    QValidator::State validate(QString& text, int& pos) const override;

private:
    QString bareText(const QString& text) const;
    TEvaluator m_eval;
};

// The three previews of the toolbox.
enum class TIronPreviewKind {
    Magnified,  // one hole at rotation 0, optionally with its axis cross
    Horizontal, // a row of holes at rotation -90 degrees, one pitch apart
    Vertical,   // a column of holes at rotation 0, one pitch apart
};
// The outlines a preview of the given pixel size draws, in pixels: one path
// per hole. Rows and columns are empty for a pitch of 0 or below.
std::vector<QPainterPath> buildIronPreview(TIronPreviewKind kind, const TPrickingIronPtr& iron,
                                           bool reversed, bool showAxis, QSizeF size);

// The answers the toolbox asks for; message boxes unless a test replaces them.
struct TToolboxPrompts {
    std::function<void(QWidget* parent, const QString& text)> error;
    // True when the user chose Yes.
    std::function<bool(QWidget* parent, const QString& text)> confirmDelete;
    // Yes, No or Cancel.
    std::function<QMessageBox::StandardButton(QWidget* parent, const QString& text)> askApply;
};

class TfrmChangeStitchingHoleType : public QDialog {
    Q_OBJECT
public:
    explicit TfrmChangeStitchingHoleType(TPrickingIronCatalogue& catalogue,
                                         QWidget* parent = nullptr);
    ~TfrmChangeStitchingHoleType() override;

    // Texts are looked up when the dialog opens; "ja" puts an iron name first
    // in the delete question.
    void setTranslation(TTranslateFn tr, QString langId);
    // Inch mode shows and reads lengths in inches (the catalogue keeps mm).
    void setLengthUnitInches(bool inches);
    void setExpressionEvaluator(const TIronNumberBox::TEvaluator& eval);
    void setPrompts(TToolboxPrompts prompts);

    // Translates, lists the catalogue and runs the dialog modally.
    TPrickingIronToolboxResult openToolbox();
    // What a closed dialog reports (also after show()/accept() in tests).
    TPrickingIronToolboxResult toolboxResult() const;

    // Puts the current texts of the translation into the controls.
    void translate();
    // Lists the catalogue's irons again, keeping the selected row when it exists.
    void refreshList();

    // The edits behind the buttons.
    bool applyChanges();
    void addNewGroup();
    void deleteSelectedGroup();
    void moveSelectedGroup(int delta);
    // OK: asks about unapplied edits first.
    void confirmAndClose();

    bool isMarkedChanged() const { return m_changed; }
    // A copy of the selected iron with the values in the fields (none when no
    // group is selected): what the previews draw.
    TPrickingIronPtr previewIron() const;
    bool reverseBlade() const;
    bool showAxis() const;
    int selectedRow() const;

protected:
    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;

private:
    void buildControls();
    void fillFromSelection();
    void markEdited();
    void repaintPreviews();
    QString text(const char* key, const char* english) const;
    // Box value in mm (lengths) or as shown (angle).
    double boxValue(const TIronNumberBox* box) const;
    void setBoxValue(TIronNumberBox* box, double v);
    // The iron's value unless the user changed the box since it was filled.
    float editedValue(const TIronNumberBox* box, float original) const;

    TPrickingIronCatalogue& m_cat;
    TTranslateFn m_tr;
    QString m_lang = QStringLiteral("en");
    TToolboxPrompts m_prompts;
    double m_unitMm = 1.0; // millimetres per shown length unit
    bool m_changed = false;
    TIronReplacements m_replaced; // since the dialog was opened
    bool m_filling = false;
    // Box values right after filling, to tell untouched fields from edits.
    double m_shownWidth = 0, m_shownHeight = 0, m_shownAngle = 0, m_shownPitch = 0;
    int m_shownKind = -1;

    // Controls (owned by the dialog through Qt parents).
    QListWidget* lbPrickingIronGroups = nullptr;
    QPushButton* btnCreateNewGroup = nullptr;
    QPushButton* btnDeletePrickingIronGroup = nullptr;
    QPushButton* btnUp = nullptr;
    QPushButton* btnDown = nullptr;
    QWidget* pnlEdit = nullptr;
    QLineEdit* edPrickingIronName = nullptr;
    QComboBox* cmbStitchingHoleType = nullptr;
    TIronNumberBox* nbWidth1 = nullptr;
    TIronNumberBox* nbHeight1 = nullptr;
    TIronNumberBox* nbAngle = nullptr;
    TIronNumberBox* nbPitch1 = nullptr;
    QLineEdit* edNumOfBlades = nullptr;
    TIronPreview* pbMag = nullptr;
    TIronPreview* pbHorizontal = nullptr;
    TIronPreview* pbVertical = nullptr;
    QCheckBox* chkShow5mm = nullptr;
    QCheckBox* chkPTB_Invert = nullptr;
    QPushButton* btnPTB_ApplyChange = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QTimer* m_previewTimer = nullptr;
    // Controls whose caption comes from the translation, with the English text.
    std::vector<std::pair<QWidget*, QString>> m_captions;
};
