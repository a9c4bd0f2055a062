#ifndef TARVIK_TARVIKCORE_APP_FOLDER_TROUBLE_H_
#define TARVIK_TARVIKCORE_APP_FOLDER_TROUBLE_H_

namespace tarvik {

// What keeps a folder from holding Tarvik's state for a Mac: why the state is kept on this
// computer instead of the Mac's data folder, or why a folder for it on this computer is refused.
enum class FolderTrouble { link, notFolder, otherUser, readOnly, notWritable, unreadable };

}  // namespace tarvik

#endif  // TARVIK_TARVIKCORE_APP_FOLDER_TROUBLE_H_
