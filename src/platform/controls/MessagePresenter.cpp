/*
 * Shows each error in a modal QMessageBox parented to the active window, blocking in exec until
 * the user closes it.
 */
#include "MessagePresenter.h"

#include <QApplication>
#include <QMessageBox>

void MessageBoxPresenter::ShowError(const QString& caption, const QString& message) {
  QMessageBox box(QMessageBox::Critical, caption, message, QMessageBox::Ok,
                  QApplication::activeWindow());
  box.exec();
}
