// The floor of the start-up benchmark: a bare Qt widgets window of the player's size and title,
// with nothing behind it.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("Tirvo Přehrávač 1.0"));
  window.resize(755, 635);
  window.show();
  return QApplication::exec();
}
