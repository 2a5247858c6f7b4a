// The folder browser's share of the window: the Play picture buttons follow the list.
#include "Unit1.h"

void TForm1::FileListBox1Change() {
  const bool hasFiles = FileListBox1->Count() > 0;
  MediaPlayer1.SetEnabled(hasFiles);
  Image2->setEnabled(hasFiles);
  Image4->setEnabled(hasFiles);
}

void TForm1::OpenFolder(const NativeName& folder) {
  Dispatch([this, &folder] { DirectoryListBox1->SetDirectory(folder); });
}
