#include "platform/qt/ProgramTitle.h"

#include <QString>

namespace platform::qt {

std::string TitleFromProgramPath(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    name = name.substr(0, name.find('.'));
    // Through QString, so that a name outside ASCII changes case as well.
    const QString text = QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
    if (text.isEmpty()) return {};
    // The first character stays as the file name has it; every later one is
    // lower-cased. A first character outside the basic plane is two UTF-16
    // units; keep it whole.
    const qsizetype firstLength = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    const QString title = text.left(firstLength) + text.mid(firstLength).toLower();
    return title.toStdString();
}

}  // namespace platform::qt
