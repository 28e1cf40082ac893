#pragma once
// The island files named by a list of paths, in the order the window's island list
// shows them. Shared by the window and every command that takes island paths, so
// both walk the same files in the same order.
#include <QString>
#include <QStringList>

namespace IslandViews {

// Each path in the order given: a folder contributes every "*.scp" file below it at any
// depth, the suffix matched without regard to case, sorted by their full paths; anything
// else (a file, or a path that does not exist) is taken as one island file as it stands,
// so that reading it reports the problem.
QStringList FindIslandFiles(const QStringList& paths);

} // namespace IslandViews
