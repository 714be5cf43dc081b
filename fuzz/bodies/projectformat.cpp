#include "project/projectformat.h"
#include "fuzzbodies.h"

namespace fuzzing {

// A project read from any bytes fails with a message, or writes out as text
// that reads back as the same project.
void FuzzProjectFormat(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QString folder = QStringLiteral("/p/show");
    const QString name = QStringLiteral("x.imagoreel");
    const base::Result<Show> read = project::ProjectFromBytes(bytes, folder, name);
    if (!read) {
        FuzzCheck(!read.Error().message.isEmpty(), "a refused project has no message");
        return;
    }
    const base::Result<Show> again =
        project::ProjectFromBytes(project::ProjectBytes(*read, folder), folder, name);
    FuzzCheck(again.Ok(), "a written project can't be read back");
    FuzzCheck(again->entries == read->entries, "an entry changed on its way through the file");
    FuzzCheck(again->choices == read->choices, "a choice changed on its way through the file");
}

}  // namespace fuzzing
