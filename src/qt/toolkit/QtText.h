#pragma once

#include <QFile>
#include <QString>
#include <string>
#include <string_view>

#include "util/TextEncoding.h"

namespace websaver {

// The one way from the core's text to Qt's: UTF-8 where it is valid UTF-8, else the Western code page in
// which the saver maker's product writes settings files.
inline QString ToQString(std::string_view text) {
    const std::string utf8 = TextAsUtf8(text);
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// The one way from Qt's text to the core's: UTF-8.
inline std::string ToStdString(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return std::string(utf8.constData(), static_cast<size_t>(utf8.size()));
}

// A path of the file system as Qt names the file: through the system's file-name conversion, which names
// the file that the core found by the same bytes.
inline QString FileNameToQString(std::string_view path) {
    return QFile::decodeName(QByteArray(path.data(), static_cast<qsizetype>(path.size())));
}

// A path as Qt names it, in the bytes of the file system.
inline std::string FileNameOf(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

} // namespace websaver
