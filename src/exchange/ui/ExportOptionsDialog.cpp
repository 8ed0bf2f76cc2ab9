/*
 * Implements an arithmetic-accepting number box and the SVG/DXF export options dialog built on it.
 * Typed text is checked by validate, turned into a value by valueFromText through TExprReader, and
 * rewritten by fixup or Enter. The dialog builds its controls with object names that double as
 * translation keys, so translate can find each one with findChild. execute runs prepare, then the
 * modal loop, then options. options starts from the settings given to prepare and overlays what
 * the controls show. The three choices prepare never loads keep their state between openings.
 */
#include "exchange/ui/ExportOptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>
#include <cmath>

// ---------------------------------------------------------------------------
// Expressions

namespace {

// Recursive descent over: expr = term {(+|-) term}; term = factor {(*|/)
// factor}; factor = [+|-] factor | number | "(" expr ")".
class TExprReader {
public:
    // Holds a reference to the text, so the string must outlive the reader;
    // evaluateNumberBoxExpression keeps it alive for the single run call.
    explicit TExprReader(const QString& t) : m_t(t) {}

    // A parse that stops early fails: in "2 3" expr reads 2, the position stops before "3", and
    // the size check gives no value. An infinite result, such as from a huge literal, also gives
    // none.
    std::optional<double> run() {
        const auto v = expr();
        skipBlanks();
        if (!v || m_pos != m_t.size() || !std::isfinite(*v))
            return std::nullopt;
        return v;
    }

private:
    const QString& m_t;
    qsizetype m_pos = 0;
    // Counts the factor calls currently open, for the nesting limit in factor.
    int m_depth = 0;

    void skipBlanks() {
        while (m_pos < m_t.size() && m_t[m_pos].isSpace())
            ++m_pos;
    }
    // Blanks before each operator or parenthesis are skipped here. As a result "1 + 2" and "1+2"
    // read the same.
    bool take(char c) {
        skipBlanks();
        if (m_pos < m_t.size() && m_t[m_pos] == QLatin1Char(c)) {
            ++m_pos;
            return true;
        }
        return false;
    }
    // Left-associative: "8-3-2" folds as (8-3)-2 = 3. One failed term turns the whole sum into no
    // value, and the loop then stops.
    std::optional<double> expr() {
        auto v = term();
        while (v) {
            if (take('+')) {
                const auto r = term();
                v = r ? std::optional<double>(*v + *r) : std::nullopt;
            } else if (take('-')) {
                const auto r = term();
                v = r ? std::optional<double>(*v - *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    // "/" by an exact zero gives no value instead of an infinity, so "1/0" and "1/(2-2)" both
    // fail. "2*3/4" folds left to 1.5.
    std::optional<double> term() {
        auto v = factor();
        while (v) {
            if (take('*')) {
                const auto r = factor();
                v = r ? std::optional<double>(*v * *r) : std::nullopt;
            } else if (take('/')) {
                const auto r = factor();
                v = (r && *r != 0.0) ? std::optional<double>(*v / *r) : std::nullopt;
            } else {
                break;
            }
        }
        return v;
    }
    // Unary signs recurse, so "--3" is 3 and "-(1+2)" is -3. A "(" without a matching ")" fails.
    std::optional<double> factor() {
        // Deep nesting is refused rather than risking the stack.
        if (++m_depth > 200)
            return std::nullopt;
        std::optional<double> v;
        if (take('-')) {
            const auto r = factor();
            v = r ? std::optional<double>(-*r) : std::nullopt;
        } else if (take('+')) {
            v = factor();
        } else if (take('(')) {
            v = expr();
            if (v && !take(')'))
                v = std::nullopt;
        } else {
            v = number();
        }
        --m_depth;
        return v;
    }
    std::optional<double> number() {
        skipBlanks();
        const qsizetype start = m_pos;
        while (m_pos < m_t.size() && (m_t[m_pos].isDigit() || m_t[m_pos] == QLatin1Char('.')))
            ++m_pos;
        if (m_pos == start)
            return std::nullopt;
        bool ok = false;
        // QString::toDouble reads "." in every locale.
        const double v = m_t.mid(start, m_pos - start).toDouble(&ok);
        if (!ok)
            return std::nullopt;
        return v;
    }
};

} // namespace

// An empty or all-blank text gives no value before any parsing.
std::optional<double> evaluateNumberBoxExpression(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    return TExprReader(text).run();
}

TExpressionNumberBox::TExpressionNumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    setLocale(QLocale::c()); // the box reads and shows "." as decimal separator
    // valueChanged fires only when editing finishes or Enter is pressed, not on every keystroke of
    // a half-typed expression.
    setKeyboardTracking(false);
}

// Any other character is refused outright. A parsable text is Acceptable; otherwise it is
// Intermediate, so partial input such as "3*(" can still be typed.
QValidator::State TExpressionNumberBox::validate(QString& input, int& pos) const {
    (void)pos;
    static const QString allowed = QStringLiteral("0123456789.+-*/() ");
    for (const QChar c : input) {
        if (!allowed.contains(c))
            return QValidator::Invalid;
    }
    return evaluateNumberBoxExpression(input) ? QValidator::Acceptable : QValidator::Intermediate;
}

// Text that does not evaluate leaves the current value. Example: "10/3" gives 3.333…, rounded to
// 3.33. "7" in the dot box (range 0.01–3) clamps to 3.
double TExpressionNumberBox::valueFromText(const QString& text) const {
    const auto v = evaluateNumberBoxExpression(text);
    if (!v)
        return value();
    // Two decimals, then the box's own range.
    return std::clamp(std::round(*v * 100.0) / 100.0, minimum(), maximum());
}

// Qt calls this for text left Intermediate; the text is replaced by the value it maps to, or by
// the current value.
void TExpressionNumberBox::fixup(QString& input) const {
    input = textFromValue(valueFromText(input));
}

void TExpressionNumberBox::keyPressEvent(QKeyEvent* e) {
    // Accepting the event keeps Enter from reaching the dialog, whose default button is Export.
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        // Evaluate and show the result; the dialog stays open.
        setValue(valueFromText(lineEdit()->text()));
        lineEdit()->setText(textFromValue(value()));
        selectAll();
        e->accept();
        return;
    }
    QDoubleSpinBox::keyPressEvent(e);
}

void TExpressionNumberBox::mousePressEvent(QMouseEvent* e) {
    QDoubleSpinBox::mousePressEvent(e);
    // Deferred to the next event-loop pass so the selection is made after the base handler has
    // placed the cursor.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TExpressionNumberBox::focusInEvent(QFocusEvent* e) {
    QDoubleSpinBox::focusInEvent(e);
    // Deferred for the same reason as in mousePressEvent: the focus handling would otherwise
    // replace the selection.
    QTimer::singleShot(0, this, [this] { selectAll(); });
}

// ---------------------------------------------------------------------------
// The dialog

const std::vector<std::pair<QString, QString>>& TfrmSVGExportOptions::textKeys() {
    // Each key equals the object name of a control, which is how translate finds it. The number
    // box and the "mm" label have no entry and are not translated.
    static const std::vector<std::pair<QString, QString>> keys = {
        {QStringLiteral("gbSVG_StitchingHole"), QStringLiteral("Stitching Holes Shape")},
        {QStringLiteral("lblSVG_HoleShape"), QStringLiteral("Stitching hole shape:")},
        {QStringLiteral("rbHole_AsIs"), QStringLiteral("Export as is")},
        {QStringLiteral("rbHole_AsDot"), QStringLiteral("Export as dots")},
        {QStringLiteral("lblSVG_Diameter"), QStringLiteral("Diameter:")},
        {QStringLiteral("lblSVG_BladeAsLine"),
         QStringLiteral("If you want to export a stitching hole not a dot but as a line, please "
                        "set the width of the blade to 0(zero)mm in the pricking iron toolbox then "
                        "each stitching hole will be exported as a single line. ")},
        {QStringLiteral("gbSVG_Options"), QStringLiteral("Export Options")},
        {QStringLiteral("chkSVG_Out_Text"), QStringLiteral("Include text shapes to SVG/DXF")},
        {QStringLiteral("chkSVG_Out_Template"),
         QStringLiteral("Include repository templates to SVG/DXF")},
        {QStringLiteral("chkSVGOPT_ExportOnlySelected"),
         QStringLiteral("Export only the selected shapes to SVG/DXF.")},
        {QStringLiteral("chkSVGOPT_DoNotOutputStrokeDash"),
         QStringLiteral("Do not include stroke dash information in SVG export")},
        {QStringLiteral("chkSVGOPT_DoNotExportHiddenLineType"),
         QStringLiteral("Do not export the shapes with hidden line type(s).")},
        {QStringLiteral("chkDXFExportFlipY"),
         QStringLiteral("Invert Y-Axis when exporting as DXF")},
        {QStringLiteral("rbDxfR12"), QStringLiteral("DXF R12")},
        {QStringLiteral("rbDxfR14"), QStringLiteral("DXF R14")},
        {QStringLiteral("btnExport"), QStringLiteral("Export")},
        {QStringLiteral("btnCancel"), QStringLiteral("Cancel")},
    };
    // Built once on first call and shared by every dialog.
    return keys;
}

TfrmSVGExportOptions::TfrmSVGExportOptions(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmSVGExportOptions"));
    // Object names are required: translate looks controls up by them.
    auto named = [](QWidget* w, const char* name) {
        w->setObjectName(QLatin1String(name));
        return w;
    };

    gbSVG_StitchingHole = new QGroupBox(this);
    named(gbSVG_StitchingHole, "gbSVG_StitchingHole");
    lblSVG_HoleShape = new QLabel(gbSVG_StitchingHole);
    named(lblSVG_HoleShape, "lblSVG_HoleShape");
    rbHole_AsIs = new QRadioButton(gbSVG_StitchingHole);
    named(rbHole_AsIs, "rbHole_AsIs");
    rbHole_AsDot = new QRadioButton(gbSVG_StitchingHole);
    named(rbHole_AsDot, "rbHole_AsDot");
    // Each pair of radio buttons gets its own group, so the two choices stay exclusive
    // independently.
    auto* holeGroup = new QButtonGroup(this);
    holeGroup->addButton(rbHole_AsIs);
    holeGroup->addButton(rbHole_AsDot);
    lblSVG_Diameter = new QLabel(gbSVG_StitchingHole);
    named(lblSVG_Diameter, "lblSVG_Diameter");
    // The box holds the diameter in mm; prepare and options convert from and to the stored radius.
    // The value 1.0 is only a placeholder until prepare runs.
    nbSVGDotRadius = new TExpressionNumberBox(gbSVG_StitchingHole);
    named(nbSVGDotRadius, "nbSVGDotRadius");
    nbSVGDotRadius->setDecimals(2);
    nbSVGDotRadius->setRange(0.01, 3.0);
    nbSVGDotRadius->setSingleStep(0.05);
    nbSVGDotRadius->setValue(1.0);
    lblSVG_Diameter->setBuddy(nbSVGDotRadius);
    auto* unit = new QLabel(QStringLiteral("mm"), gbSVG_StitchingHole);
    lblSVG_BladeAsLine = new QLabel(gbSVG_StitchingHole);
    named(lblSVG_BladeAsLine, "lblSVG_BladeAsLine");
    lblSVG_BladeAsLine->setWordWrap(true);

    auto* holeLayout = new QVBoxLayout(gbSVG_StitchingHole);
    auto* shapeRow = new QHBoxLayout;
    shapeRow->addWidget(lblSVG_HoleShape);
    shapeRow->addWidget(rbHole_AsIs);
    shapeRow->addWidget(rbHole_AsDot);
    shapeRow->addStretch();
    holeLayout->addLayout(shapeRow);
    auto* diameterRow = new QHBoxLayout;
    diameterRow->addWidget(lblSVG_Diameter);
    diameterRow->addWidget(nbSVGDotRadius);
    diameterRow->addWidget(unit);
    diameterRow->addStretch();
    holeLayout->addLayout(diameterRow);
    holeLayout->addWidget(lblSVG_BladeAsLine);

    gbSVG_Options = new QGroupBox(this);
    named(gbSVG_Options, "gbSVG_Options");
    // Uses gbSVG_Options as parent, so it must be created after that group box.
    auto check = [this](const char* name) {
        auto* c = new QCheckBox(gbSVG_Options);
        c->setObjectName(QLatin1String(name));
        return c;
    };
    chkSVG_Out_Text = check("chkSVG_Out_Text");
    chkSVG_Out_Template = check("chkSVG_Out_Template");
    chkSVGOPT_ExportOnlySelected = check("chkSVGOPT_ExportOnlySelected");
    chkSVGOPT_DoNotOutputStrokeDash = check("chkSVGOPT_DoNotOutputStrokeDash");
    chkSVGOPT_DoNotExportHiddenLineType = check("chkSVGOPT_DoNotExportHiddenLineType");
    // The choices kept only while the program runs start like this.
    chkSVGOPT_ExportOnlySelected->setChecked(false);
    chkSVGOPT_DoNotOutputStrokeDash->setChecked(true);
    chkSVGOPT_DoNotExportHiddenLineType->setChecked(true);

    pnlDXF = new QWidget(gbSVG_Options);
    named(pnlDXF, "pnlDXF");
    rbDxfR12 = new QRadioButton(pnlDXF);
    named(rbDxfR12, "rbDxfR12");
    rbDxfR14 = new QRadioButton(pnlDXF);
    named(rbDxfR14, "rbDxfR14");
    auto* dxfGroup = new QButtonGroup(this);
    dxfGroup->addButton(rbDxfR12);
    dxfGroup->addButton(rbDxfR14);
    chkDXFExportFlipY = new QCheckBox(pnlDXF);
    named(chkDXFExportFlipY, "chkDXFExportFlipY");
    // Only R12 output follows the y-inversion choice.
    connect(rbDxfR14, &QRadioButton::toggled, this,
            [this](bool r14) { chkDXFExportFlipY->setEnabled(!r14); });
    auto* dxfLayout = new QVBoxLayout(pnlDXF);
    dxfLayout->setContentsMargins(0, 0, 0, 0);
    auto* flavourRow = new QHBoxLayout;
    flavourRow->addWidget(rbDxfR12);
    flavourRow->addWidget(rbDxfR14);
    flavourRow->addStretch();
    dxfLayout->addLayout(flavourRow);
    dxfLayout->addWidget(chkDXFExportFlipY);

    auto* optLayout = new QVBoxLayout(gbSVG_Options);
    for (QWidget* w :
         {static_cast<QWidget*>(chkSVG_Out_Text), static_cast<QWidget*>(chkSVG_Out_Template),
          static_cast<QWidget*>(chkSVGOPT_ExportOnlySelected),
          static_cast<QWidget*>(chkSVGOPT_DoNotOutputStrokeDash),
          static_cast<QWidget*>(chkSVGOPT_DoNotExportHiddenLineType), pnlDXF})
        optLayout->addWidget(w);

    btnExport = new QPushButton(this);
    named(btnExport, "btnExport");
    btnExport->setDefault(true);
    btnCancel = new QPushButton(this);
    named(btnCancel, "btnCancel");
    connect(btnExport, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnExport);
    buttons->addWidget(btnCancel);

    auto* main = new QVBoxLayout(this);
    main->addWidget(gbSVG_StitchingHole);
    main->addWidget(gbSVG_Options);
    main->addLayout(buttons);

    // Puts the English texts in place so the dialog reads correctly even before prepare.
    translate({});
}

// A translation that is empty, or that comes back as the key itself, keeps the English text.
void TfrmSVGExportOptions::translate(const TTranslate& tr) {
    auto text = [&tr](const QString& key, const QString& english) {
        if (tr) {
            const QString t = tr(key);
            if (!t.isEmpty() && t != key)
                return t;
        }
        return english;
    };
    // Group boxes get a title; labels, check boxes, radio buttons and push buttons get their text.
    // A key without a matching child is skipped.
    for (const auto& [key, english] : textKeys()) {
        const QString t = text(key, english);
        QWidget* w = findChild<QWidget*>(key);
        if (auto* g = qobject_cast<QGroupBox*>(w))
            g->setTitle(t);
        else if (auto* l = qobject_cast<QLabel*>(w))
            l->setText(t);
        else if (auto* b = qobject_cast<QAbstractButton*>(w))
            b->setText(t);
    }
}

// The selection, dash and hidden-line-type boxes are not loaded from opt, so they keep whatever
// the last opening left.
void TfrmSVGExportOptions::prepare(TExportFormat format, const TExportOptions& opt,
                                   const TTranslate& tr) {
    // Kept so options returns every field of opt, including those no control shows.
    m_base = opt;
    const bool dxf = format == TExportFormat::DXF;
    setWindowTitle((dxf ? QStringLiteral("DXF") : QStringLiteral("SVG")) +
                   QStringLiteral(" Export Options"));
    pnlDXF->setVisible(dxf);
    translate(tr);
    chkSVG_Out_Text->setChecked(opt.FSVG_with_text_shapes);
    chkSVG_Out_Template->setChecked(opt.FSVG_with_templates);
    rbDxfR14->setChecked(opt.FUseDXFR14);
    rbDxfR12->setChecked(!opt.FUseDXFR14);
    rbHole_AsDot->setChecked(opt.FSVG_as_dots);
    rbHole_AsIs->setChecked(!opt.FSVG_as_dots);
    // A stored radius of 0.5 shows as 1.00. The box's range limits what can be shown.
    nbSVGDotRadius->setValue(2.0 * double(opt.FSVGDotRadius));
    chkDXFExportFlipY->setChecked(opt.FDXFExportInvertY);
    chkDXFExportFlipY->setEnabled(!opt.FUseDXFR14);
}

TExportOptions TfrmSVGExportOptions::options() const {
    TExportOptions o = m_base;
    o.FSVG_with_text_shapes = chkSVG_Out_Text->isChecked();
    o.FSVG_with_templates = chkSVG_Out_Template->isChecked();
    o.FSVG_as_dots = rbHole_AsDot->isChecked();
    // The text as it stands, also when it was typed without Enter.
    o.FSVGDotRadius = float(nbSVGDotRadius->valueFromText(nbSVGDotRadius->cleanText()) / 2.0);
    o.FDXFExportInvertY = chkDXFExportFlipY->isChecked();
    o.FUseDXFR14 = rbDxfR14->isChecked();
    o.FExportOnlySelected = chkSVGOPT_ExportOnlySelected->isChecked();
    o.FNoStrokeDash = chkSVGOPT_DoNotOutputStrokeDash->isChecked();
    o.FSkipHiddenLineTypes = chkSVGOPT_DoNotExportHiddenLineType->isChecked();
    return o;
}

// Returns no value when the dialog is closed other than through Export.
std::optional<TExportOptions> TfrmSVGExportOptions::execute(TExportFormat format,
                                                            const TExportOptions& opt,
                                                            const TTranslate& tr) {
    prepare(format, opt, tr);
    if (exec() != QDialog::Accepted)
        return std::nullopt;
    return options();
}
