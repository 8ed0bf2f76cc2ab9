#pragma once

// The one exception type of the program: an unexpected failure that ends a
// command. It carries the translation key of its message, the English text,
// and a detail (a file name, a member name) shown after the message.

#include <QString>
#include <stdexcept>

class TPelmoraError : public std::runtime_error {
public:
    TPelmoraError(QString key, QString englishText, QString detail = {})
        : std::runtime_error(
              (englishText + (detail.isEmpty() ? QString() : QStringLiteral(" ") + detail))
                  .toStdString()),
          m_key(std::move(key)), m_text(std::move(englishText)), m_detail(std::move(detail)) {}

    const QString& key() const { return m_key; }
    const QString& englishText() const { return m_text; }
    const QString& detail() const { return m_detail; }
    // The English message with its detail.
    QString message() const { return QString::fromStdString(what()); }

private:
    QString m_key;
    QString m_text;
    QString m_detail;
};
