#include "base/ui/NumberBox.h"

#include "base/Error.h"
#include "base/MathExpParser.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <cmath>

namespace {

std::function<QString(const TPelmoraError&)>& messageFormatter() {
    static std::function<QString(const TPelmoraError&)> f;
    return f;
}

bool isExpressionChar(QChar c) {
    static const QString allowed = QStringLiteral("0123456789.+-*/^() sqrtSQRT");
    return allowed.contains(c);
}

} // namespace

TNumberBox::TNumberBox(QWidget* parent) : QDoubleSpinBox(parent) {
    // Expressions are read with a point; the box shows numbers the same way.
    setLocale(QLocale::c());
    setKeyboardTracking(false);
}

void TNumberBox::setMessageFormatter(std::function<QString(const TPelmoraError&)> formatter) {
    messageFormatter() = std::move(formatter);
}

QValidator::State TNumberBox::validate(QString& text, int& pos) const {
    for (const QChar c : text) {
        if (!isExpressionChar(c))
            return QValidator::Invalid;
    }
    // While an expression is typed its text is not yet a valid value (and
    // its first numbers may lie beyond the limits).
    QString copy = text;
    int p = pos;
    if (QDoubleSpinBox::validate(copy, p) == QValidator::Acceptable)
        return QValidator::Acceptable;
    return QValidator::Intermediate;
}

bool TNumberBox::textIsModified() const {
    return text() != textFromValue(value());
}

void TNumberBox::revertText() {
    lineEdit()->setText(textFromValue(value()));
}

bool TNumberBox::evaluateText() {
    const QString typed = text();
    try {
        const TExpressionParser parser(QLatin1Char('.'), 2);
        const double v = parser.ParseExpressionToFloat(typed);
        setValue(v);
        revertText(); // shows the value even when it did not change
        return true;
    } catch (const TPelmoraError& e) {
        revertText();
        const QString message = messageFormatter() ? messageFormatter()(e) : e.message();
        Q_EMIT expressionFailed(message);
        if (m_showErrors) {
            // Shown from the event loop: this may run inside a focus change.
            QPointer<TNumberBox> self(this);
            QTimer::singleShot(0, this, [self, message] {
                if (self)
                    QMessageBox::warning(self, QStringLiteral("Pelmora"), message);
            });
        }
        return false;
    }
}

void TNumberBox::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Swallowed: Enter in a dialog's box evaluates, it does not press OK.
        if (evaluateText())
            Q_EMIT editingFinished();
        selectAll();
        event->accept();
        return;
    case Qt::Key_Escape:
        if (textIsModified()) {
            revertText();
            selectAll();
            event->accept();
            return;
        }
        break;
    default:
        break;
    }
    QDoubleSpinBox::keyPressEvent(event);
}

void TNumberBox::focusInEvent(QFocusEvent* event) {
    QDoubleSpinBox::focusInEvent(event);
    if (m_selectAllOnFocus)
        QTimer::singleShot(0, this, [this] { selectAll(); });
}

void TNumberBox::focusOutEvent(QFocusEvent* event) {
    if (textIsModified())
        evaluateText();
    QDoubleSpinBox::focusOutEvent(event);
}

void TNumberBox::enterEvent(QEnterEvent* event) {
    if (m_hintSettings)
        setLengthHint(*this, *m_hintSettings);
    QDoubleSpinBox::enterEvent(event);
}

void TNumberBox::stepBy(int steps) {
    // Page Up and Page Down step by the big increment.
    if (std::abs(steps) == 10) {
        setValue(value() + (steps > 0 ? m_bigStep : -m_bigStep));
        return;
    }
    QDoubleSpinBox::stepBy(steps);
}
