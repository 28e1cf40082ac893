#include "island_files.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

#include <algorithm>

namespace IslandViews {

QStringList FindIslandFiles(const QStringList& paths) {
    QStringList files;
    for (const QString& path : paths) {
        if (!QFileInfo(path).isDir()) {
            files.append(path);
            continue;
        }
        // Name filters match without regard to case unless told otherwise: game files
        // copied from other systems may carry an upper-case suffix.
        QStringList found;
        QDirIterator it(path, {QStringLiteral("*.scp")}, QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found.append(it.next());
        }
        // The directory order differs between file systems; a sorted list is stable.
        std::sort(found.begin(), found.end());
        files.append(found);
    }
    return files;
}

} // namespace IslandViews
