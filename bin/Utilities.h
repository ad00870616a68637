#pragma once

// Internal pieces of the utility exports that tests reach directly.

#include <QString>

namespace Bin {

// FolderCheck for a program living in programDir: creates "database",
// "download" and "playlist" in that program's application folder.
void CheckFolders(const QString &programDir);

} // namespace Bin
