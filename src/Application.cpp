#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QProxyStyle>

#include "controls/MessagePresenter.h"
#include "rtl/Exceptions.h"

namespace Application {

namespace {
// Tahoma ships with Wine's fonts on Debian but fontconfig does not list it.
const char* const kTahomaFaces[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                    "/usr/share/wine/fonts/tahomabd.ttf"};

class HintStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};
}  // namespace

void Initialize() {
  for (const char* face : kTahomaFaces)
    QFontDatabase::addApplicationFont(QString::fromLatin1(face));
  QApplication::setStyle(new HintStyle);
}

QString TitleOf(const QString& executablePath) {
  QString name = QFileInfo(executablePath).fileName();
  name = name.left(name.indexOf(u'.') < 0 ? name.size() : name.indexOf(u'.'));
  return name.left(1) + name.mid(1).toLower();
}

QString Title() {
  return TitleOf(QCoreApplication::applicationFilePath());
}

QString BoxText(const QString& message) {
  if (!message.isEmpty() && message.back() > u'.') return message + u'.';
  return message;
}

void HandleException(const std::exception& error, MessagePresenter& presenter) {
  const auto* known = dynamic_cast<const Exception*>(&error);
  const QString message = known ? known->Message() : QString::fromUtf8(error.what());
  presenter.ShowError(Title(), BoxText(message));
}

}  // namespace Application
