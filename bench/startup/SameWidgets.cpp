// The second reference of startup.sh: the player's window with the same widgets at the same
// places, built from the same layout, but with none of the player behind it: no pictures, no
// fonts of its own, no folder listed, no media or power services.
#include <QApplication>
#include <QWidget>

#include "ui_Unit1.h"

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  Ui::TForm1 layout;
  layout.setupUi(&window);
  window.setFixedSize(685, 608);
  window.show();
  return QApplication::exec();
}
