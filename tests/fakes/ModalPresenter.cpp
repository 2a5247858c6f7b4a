#include "ModalPresenter.h"

#include <QApplication>
#include <QMessageBox>
#include <QScopedValueRollback>
#include <QTest>

void ModalPresenter::ShowError(const QString& caption, const QString& message) {
  RecordingPresenter::ShowError(caption, message);
  if (open_) {
    ++nested;
    return;
  }
  const QScopedValueRollback<bool> open(open_, true);
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  // As a window manager does, the box takes the activation from the window behind it.
  box.activateWindow();
  if (!QTest::qWaitFor([&] { return box.isActiveWindow(); }, 5000)) allActivated = false;
  box.close();
}
