// The design values of the window that its layout file cannot hold: fonts, colours, ranges,
// faces, built-in pictures, hint timing and timer intervals.
#include <QFont>
#include <QPalette>

#include "Unit1.h"

namespace {
const QColor kSkyBlue(166, 202, 240);

QFont Tahoma(int pixelSize, bool bold = false) {
  QFont font(QStringLiteral("Tahoma"));
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

void SetFaceColour(QWidget* widget) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::Base, palette.color(QPalette::Button));
  widget->setPalette(palette);
}

void SetRange(TSpinEdit* spin, int minValue, int maxValue, int value) {
  spin->SetMinValue(minValue);
  spin->SetMaxValue(maxValue);
  spin->SetValue(value);
}
}  // namespace

// The pictures live in the static library, whose resources are not registered by themselves.
static void RegisterBuiltInPictures() {
  Q_INIT_RESOURCE(Unit1);
}

void TForm1::ApplyDesignValues() {
  RegisterBuiltInPictures();
  setFixedSize(685, 608);
  setFont(Tahoma(11));
  // From a pixmap: an icon made from a file name first looks through Qt's icon engine plugins.
  setWindowIcon(QIcon(QPixmap(QStringLiteral(":/res/icon.png"))));

  Label1->setFont(Tahoma(13));
  Label2->setFont(Tahoma(15));
  Button3->setFont(Tahoma(13, true));
  SpinEdit4->setFont(Tahoma(17));  // a cell height of 20 pixels
  SpinEdit2->setFont(Tahoma(13));
  SpinEdit3->setFont(Tahoma(13));
  QPalette red = Label7->palette();
  red.setColor(QPalette::WindowText, Qt::red);
  Label7->setPalette(red);
  for (QLabel* label : {Label1, Label2, Label3, Label4, Label7}) label->adjustSize();

  for (QWidget* widget : std::initializer_list<QWidget*>{
           FileListBox1, DirectoryListBox1, DriveComboBox1, SpinEdit2, SpinEdit3, SpinEdit4})
    SetFaceColour(widget);
  QPalette highlight = CheckBox1->palette();
  highlight.setColor(QPalette::Window, highlight.color(QPalette::Light));
  CheckBox1->setPalette(highlight);
  CheckBox1->setAutoFillBackground(true);
  QPalette progress = ProgressBar1->palette();
  progress.setColor(QPalette::Highlight, kSkyBlue);
  ProgressBar1->setPalette(progress);

  SetRange(SpinEdit4, 1, 1000, 10);
  SetRange(SpinEdit2, 0, 99, 0);
  SetRange(SpinEdit3, 1, 59, 30);
  for (QWidget* hinted : std::initializer_list<QWidget*>{Button3, SpinEdit4, Label7})
    hinted->setToolTipDuration(2500);

  Image2->SetTag(kPlayFace);
  Image4->SetTag(kPlayFace);
  const QImage play(QStringLiteral(":/res/play.jpg"));
  Image2->SetPicture(play);
  Image4->SetPicture(play);
  Image3->SetPicture(QImage(QStringLiteral(":/res/stop.jpg")));
  Image1->SetPicture(QImage(QStringLiteral(":/res/power.png")));

  FileListBox1->SetMask(QStringLiteral("*.mp3;*.wav;*.wma;*.au;*.aiff;*.mid;*.midi"));
  DriveComboBox1->SetDirList(DirectoryListBox1);
  DirectoryListBox1->SetFileList(FileListBox1);

  Timer1.setInterval(500);
  Timer2.setInterval(500);
  Timer3.setInterval(1000);
}
