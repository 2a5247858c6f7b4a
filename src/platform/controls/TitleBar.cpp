/*
 * Draws a replacement title bar at the top of a frameless window and turns clicks on it into
 * window actions. Install shifts the window's children down and grows the window. The private
 * constructor then lays the bar and a border frame over them and filters the window's events to
 * follow its size, title, icon and activation. The paint and mouse handlers share hovered_ and
 * pressed_: the hovered button is tinted, and a press acts only when released over the same
 * button.
 */
#include "TitleBar.h"

#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace {
constexpr int kButtonWidth = 34;
constexpr int kIconSize = 16;
constexpr int kGlyphSize = 10;
constexpr int kMargin = 6;

// A line around the window. It lies over every control but lets the mouse through; no control
// reaches the window's edge, so it hides nothing.
QWidget* MakeBorder(QWidget* window) {
  auto* border = new QFrame(window);
  border->setObjectName(QStringLiteral("TitleBarBorder"));
  border->setFrameStyle(QFrame::Box | QFrame::Plain);
  border->setLineWidth(1);
  QPalette line = border->palette();
  line.setColor(QPalette::WindowText, line.color(QPalette::Dark));
  border->setPalette(line);
  border->setAttribute(Qt::WA_TransparentForMouseEvents);
  border->setGeometry(window->rect());
  return border;
}
}  // namespace

bool TitleBar::FrameLeftToProgram() {
  // Matches any platform name that begins with "wayland", not only that exact name.
  return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

TitleBar* TitleBar::Install(QWidget* window) {
  // Only direct children that are not windows of their own are moved; their own children follow
  // them, and child windows keep their place.
  const QList<QWidget*> children = window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children)
    if (!child->isWindow()) child->move(child->pos() + QPoint(0, kHeight));
  window->setWindowFlag(Qt::FramelessWindowHint);
  // Fixing the size forbids resizing; for example, a 300x200 window becomes 300x226, with the bar
  // taking the top 26 pixels.
  window->setFixedSize(window->width(), window->height() + kHeight);
  return new TitleBar(window);
}

TitleBar::TitleBar(QWidget* window) : QWidget(window), border_(MakeBorder(window)) {
  setObjectName(QStringLiteral("TitleBar"));
  setMouseTracking(true);
  QFont bold = QGuiApplication::font();
  bold.setBold(true);
  setFont(bold);
  setGeometry(0, 0, window->width(), kHeight);
  // The bar is raised over the children moved under it, and the border over the bar, so the frame
  // line is drawn last at the edges.
  raise();
  border_->raise();
  // From here on, the window's resize, title, icon and activation events reach eventFilter.
  window->installEventFilter(this);
}

QRect TitleBar::CloseButton() const {
  // The buttons are right-aligned: in a bar 400 wide, Close covers x 366 to 399 and Minimize, just
  // left of it, x 332 to 365.
  return {width() - kButtonWidth, 0, kButtonWidth, kHeight};
}

QRect TitleBar::MinimizeButton() const {
  return CloseButton().translated(-kButtonWidth, 0);
}

bool TitleBar::eventFilter(QObject* watched, QEvent* event) {
  switch (event->type()) {
    case QEvent::Resize:
      setGeometry(0, 0, window()->width(), kHeight);
      border_->setGeometry(window()->rect());
      break;
    case QEvent::WindowTitleChange:
    case QEvent::WindowIconChange:
    case QEvent::ActivationChange:
      update();
      break;
    default:
      break;
  }
  return QWidget::eventFilter(watched, event);
}

void TitleBar::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const bool active = window()->isActiveWindow();
  const QPalette::ColorGroup group = active ? QPalette::Active : QPalette::Inactive;
  const QColor face =
      active ? palette().color(group, QPalette::Highlight) : palette().color(group, QPalette::Mid);
  const QColor ink = active ? palette().color(group, QPalette::HighlightedText)
                            : palette().color(group, QPalette::WindowText);
  painter.fillRect(rect(), face);

  // The icon is drawn from its largest picture at the screen's scale, so it stays sharp.
  const QRect icon(kMargin, (kHeight - kIconSize) / 2, kIconSize, kIconSize);
  window()->windowIcon().paint(&painter, icon);

  // The title runs from just after the icon to the Minimize button; in a bar 400 wide it starts at
  // x 27 and is 305 wide, and elidedText cuts a longer title with an ellipsis.
  const QRect title(icon.right() + kMargin, 0, MinimizeButton().left() - icon.right() - kMargin,
                    kHeight);
  painter.setPen(ink);
  painter.drawText(
      title, Qt::AlignLeft | Qt::AlignVCenter,
      fontMetrics().elidedText(window()->windowTitle(), Qt::ElideRight, title.width()));
  PaintButton(painter, Button::Minimize, ink);
  PaintButton(painter, Button::Close, ink);
}

void TitleBar::PaintButton(QPainter& painter, Button button, const QColor& ink) {
  const QRect area = button == Button::Close ? CloseButton() : MinimizeButton();
  if (hovered_ == button) {
    const QColor hover = button == Button::Close ? QColor(196, 43, 28) : ink;
    // A translucent tint (alpha 60 of 255): a fixed colour for Close, the text colour for
    // Minimize.
    painter.fillRect(area, QColor(hover.red(), hover.green(), hover.blue(), 60));
  }
  // Lines, not pictures: sharp at every scale.
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(ink, 1.2));
  // A 10-pixel square centred on the button; Close draws its two diagonals, Minimize its
  // horizontal middle line.
  const QRectF glyph(area.center().x() - kGlyphSize / 2.0 + 0.5,
                     area.center().y() - kGlyphSize / 2.0 + 0.5, kGlyphSize, kGlyphSize);
  if (button == Button::Close) {
    painter.drawLine(glyph.topLeft(), glyph.bottomRight());
    painter.drawLine(glyph.bottomLeft(), glyph.topRight());
  } else {
    painter.drawLine(QPointF(glyph.left(), glyph.center().y()),
                     QPointF(glyph.right(), glyph.center().y()));
  }
  painter.restore();
}

TitleBar::Button TitleBar::ButtonAt(const QPoint& point) const {
  if (CloseButton().contains(point)) return Button::Close;
  if (MinimizeButton().contains(point)) return Button::Minimize;
  return Button::None;
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
  const QPoint point = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    ShowWindowMenu(event->globalPosition().toPoint());
  } else if (event->button() == Qt::LeftButton) {
    // Remembered so that the release can check it lands on the same button.
    pressed_ = ButtonAt(point);
    // A double click lands here too: it moves, as the bar neither maximizes nor restores.
    if (pressed_ == Button::None && window()->windowHandle())
      window()->windowHandle()->startSystemMove();
  }
}

void TitleBar::mouseMoveEvent(QMouseEvent* event) {
  const Button hovered = ButtonAt(event->position().toPoint());
  if (hovered == hovered_) return;
  hovered_ = hovered;
  update();
}

void TitleBar::mouseReleaseEvent(QMouseEvent* event) {
  const Button pressed = pressed_;
  // Cleared on every release, whatever the button, so a later release cannot act on an old press.
  pressed_ = Button::None;
  if (event->button() == Qt::LeftButton && pressed != Button::None &&
      ButtonAt(event->position().toPoint()) == pressed)
    Press(pressed);
}

void TitleBar::leaveEvent(QEvent*) {
  hovered_ = Button::None;
  update();
}

void TitleBar::Press(Button button) {
  if (button == Button::Close) {
    window()->close();
  } else {
    window()->showMinimized();
  }
}

void TitleBar::ShowWindowMenu(const QPoint& globalPos) {
  QMenu menu(this);
  menu.addAction(QStringLiteral("Minimalizovat"), this, [this] { Press(Button::Minimize); });
  menu.addSeparator();
  menu.addAction(QStringLiteral("Zavřít"), this, [this] { Press(Button::Close); });
  // exec blocks until an action is chosen or the menu closes; the menu is destroyed on return.
  menu.exec(globalPos);
}
