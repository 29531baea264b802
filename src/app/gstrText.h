// Texts between the core's byte strings (UTF-8) and Qt's strings, and the
// alphabetical order of what the operator chooses from (French, as the interface).
#pragma once

#include <QByteArray>
#include <QCollator>
#include <QLocale>
#include <QString>

#include "foundation/gstr.h"

namespace korval {

inline QString qstringOf(const gstr& text) {
    const std::string_view bytes = text.view();
    return QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
}

inline gstr gstrOf(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    return gstr(std::string_view(bytes.constData(), std::size_t(bytes.size())));
}

// Whether a comes before b in alphabetical order, accents ignored as in a dictionary.
inline bool alphabeticallyBefore(const QString& a, const QString& b) {
    static thread_local const QCollator order{QLocale(QLocale::French)};
    return order.compare(a, b) < 0;
}

}  // namespace korval
