#include "Application.h"

#include <QApplication>
#include <QFileInfo>
#include <QFontDatabase>
#include <QPainter>
#include <QProxyStyle>
#include <QStyleOptionProgressBar>
#include <algorithm>

#include "controls/MessagePresenter.h"
#include "rtl/Exceptions.h"

namespace Application {

namespace {
// Tahoma ships with Wine's fonts on Debian but fontconfig does not list it.
const char* const kTahomaFaces[] = {"/usr/share/wine/fonts/tahoma.ttf",
                                    "/usr/share/wine/fonts/tahomabd.ttf"};

// The part of a (horizontal) progress bar's groove that its value fills, in one colour, inside the
// groove's frame.
void DrawStillFill(const QStyleOption* option, QPainter* painter) {
  const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
  const qint64 range = bar ? qint64{bar->maximum} - bar->minimum : 0;
  if (range <= 0 || bar->progress <= bar->minimum) return;
  const QRect groove = bar->rect.adjusted(1, 1, -1, -1);
  const auto filled = static_cast<int>(
      groove.width() * std::min(qint64{bar->progress} - bar->minimum, range) / range);
  painter->fillRect(QRect(groove.left(), groove.top(), filled, groove.height()),
                    bar->palette.highlight());
}

// A progress bar's groove: a field of the base colour in a one-pixel frame.
void DrawFlatGroove(const QStyleOption* option, QPainter* painter) {
  painter->fillRect(option->rect, option->palette.color(QPalette::Window).darker(140));
  painter->fillRect(option->rect.adjusted(1, 1, -1, -1), option->palette.base());
}

// The platform's style with two changes: tool tips wake after 500 ms, and a progress bar is drawn
// flat, its groove framed and its fill in one colour. The style's own bar strokes a gradient,
// rounded corners and stripes across its whole width at every paint, on helper threads, which
// cost more than all the rest of a playing set's tick (the fill moves twice a second).
class PlayerStyle : public QProxyStyle {
 public:
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    if (hint == SH_ToolTip_WakeUpDelay) return 500;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }

  void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                   const QWidget* widget) const override {
    if (element == CE_ProgressBarGroove) return DrawFlatGroove(option, painter);
    if (element == CE_ProgressBarContents) return DrawStillFill(option, painter);
    QProxyStyle::drawControl(element, option, painter, widget);
  }
};
}  // namespace

void Initialize() {
  for (const char* face : kTahomaFaces)
    QFontDatabase::addApplicationFont(QString::fromLatin1(face));
  QApplication::setStyle(new PlayerStyle);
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
