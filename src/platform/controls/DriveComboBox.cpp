#include "DriveComboBox.h"

DriveComboBox::DriveComboBox(QWidget* parent) : QComboBox(parent) {}

QString DriveComboBox::SystemDrive() {
#ifdef _WIN32
  return QStringLiteral("C");
#else
  return QStringLiteral("/");
#endif
}

QString DriveComboBox::RootOf(const QString& drive) {
#ifdef _WIN32
  return drive + QStringLiteral(":\\");
#else
  return drive;
#endif
}
