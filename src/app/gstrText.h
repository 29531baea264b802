// Texts between the core's byte strings (UTF-8) and Qt's strings.
#pragma once

#include <QByteArray>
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

}  // namespace korval
