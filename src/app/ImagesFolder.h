#pragma once

#include <QString>
#include <functional>

namespace mobirel {

// Whether a folder can hold the program's files: it exists or can be created, and a
// file can be written in it.
using FolderCheck = std::function<bool(const QString& folder)>;
[[nodiscard]] bool FolderUsable(const QString& folder);

// The preferred folder when it is usable, else the fallback; both end with '/'.
[[nodiscard]] QString ChooseFolder(const QString& preferred, const QString& fallback,
                                   const FolderCheck& usable);

// The folder a path names, with exactly one trailing '/'.
[[nodiscard]] QString WithTrailingSlash(QString folder);

// True for the bin folder of an installed copy, which has its share/mobirel beside it.
[[nodiscard]] bool IsInstalledProgramFolder(const QString& programFolder);

// "Images" beside the executable, or "Images" in the per-user cache folder when that
// one cannot be written or the program is an installed copy. Chosen once at start-up for
// the whole run.
[[nodiscard]] QString DefaultImagesFolder(const FolderCheck& usable = FolderUsable);

// "Resultats" beside the images folder, or "Mobirel/Resultats" in the user's documents
// folder when that one cannot be written or the images folder is the per-user cache one.
[[nodiscard]] QString DefaultResultsFolder(const QString& imagesFolder,
                                           const FolderCheck& usable = FolderUsable);

}  // namespace mobirel
