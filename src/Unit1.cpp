/*
 * Builds the player's main window. The constructor makes two media players from the services'
 * factory and clock and lays out the designed widgets. It then makes two seek bars over them: the
 * set bar on MediaPlayer1 with the progress fill, and the preview bar on MediaPlayer2 without one.
 * After that it sets the global Form1, connects every signal, and finally runs FormCreate. Each
 * handler reached from a signal runs inside Dispatch, the same wrapper the folder and drive
 * controls get as their guard. The picture buttons load their skins from ApplicationPath's Buttons
 * folder by face and mouse state.
 */
#include "Unit1.h"

#include <QDir>
#include <QEvent>
#include <QScopedValueRollback>
#include <utility>

#include "Application.h"
#include "SeekBar.h"
#include "rtl/Paths.h"

TForm1* Form1 = nullptr;

namespace {
constexpr int kExpandedHeight = 635;
constexpr int kCollapsedHeight = 300;
}  // namespace

TForm1::TForm1(const Services& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      MediaPlayer1(services.media(), services.clock),
      MediaPlayer2(services.media(), services.clock),
      services_(services) {
  // setupUi must come before the seek bars, whose parts are widget pointers that it creates.
  setupUi(this);
  ApplyDesignValues();
  setBar_ = std::make_unique<SeekBar>(SeekBar::Parts{GroupBox1, Button17, &MediaPlayer1, &Timer1,
                                                     Image2, &x1, &stisk, ProgressBar1});
  previewBar_ = std::make_unique<SeekBar>(
      SeekBar::Parts{GroupBox2, Button4, &MediaPlayer2, &Timer2, Image4, &x2, &stisk2, nullptr});
  // Form1 is set before the wiring and FormCreate, so code reached from them through the global
  // finds this window.
  Form1 = this;
  WireShell();
  WirePlayback();
  WirePreview();
  WirePower();
  WireBrowser();
  // FormCreate runs last, once every connection is in place.
  Dispatch([this] { FormCreate(); });
}

TForm1::~TForm1() {
  // Cleared only while it still points here, so destroying another window leaves the current one
  // registered.
  if (Form1 == this) Form1 = nullptr;
}

// The lambda takes the handler's own parameter types, so Qt passes it only as many of the signal's
// arguments as the handler accepts.
template <typename Signal, typename Sender, typename... Args>
void TForm1::Bind(Sender* sender, Signal signal, void (TForm1::*handler)(Args...)) {
  connect(sender, signal, this,
          [this, handler](Args... args) { Dispatch([&] { (this->*handler)(args...); }); });
}

void TForm1::BindLeave(TImage* image, void (TForm1::*handler)()) {
  connect(image, &TImage::MouseLeave, this, [this, handler] {
    // The window takes no input while an error box is open: a leave then is the one that
    // opening the box sends to the picture last under the mouse, and it would load again.
    if (!boxOpen_) Dispatch([&] { (this->*handler)(); });
  });
}

void TForm1::ShowError(const std::exception& error) {
  // boxOpen_ stays true while the box is open and gets its earlier value back on return or on a
  // throw.
  const QScopedValueRollback<bool> open(boxOpen_, true);
  Application::HandleException(error, services_.messages);
}

void TForm1::WireShell() {
  Bind(Button3, &QPushButton::clicked, &TForm1::Button3Click);
  Bind(Image2, &TImage::MouseDown, &TForm1::Image2MouseDown);
  Bind(Image2, &TImage::MouseMove, &TForm1::Image2MouseMove);
  Bind(Image2, &TImage::MouseUp, &TForm1::Image2MouseUp);
  BindLeave(Image2, &TForm1::Image2MouseLeave);
  Bind(Image3, &TImage::MouseDown, &TForm1::Image3MouseDown);
  Bind(Image3, &TImage::MouseMove, &TForm1::Image3MouseMove);
  Bind(Image3, &TImage::MouseUp, &TForm1::Image3MouseUp);
  BindLeave(Image3, &TForm1::Image3MouseLeave);
  Bind(Image4, &TImage::MouseDown, &TForm1::Image4MouseDown);
  Bind(Image4, &TImage::MouseMove, &TForm1::Image4MouseMove);
  Bind(Image4, &TImage::MouseUp, &TForm1::Image4MouseUp);
  BindLeave(Image4, &TForm1::Image4MouseLeave);
}

void TForm1::WirePlayback() {
  Bind(Image2, &TImage::Click, &TForm1::Image2Click);
  Bind(Image3, &TImage::Click, &TForm1::Image3Click);
  Bind(&Timer1, &QTimer::timeout, &TForm1::Timer1Timer);
  Bind(SpinEdit4, &TSpinEdit::Change, &TForm1::SpinEdit4Change);
  Bind(Button17, &TButton::MouseDown, &TForm1::Button17MouseDown);
  Bind(Button17, &TButton::MouseMove, &TForm1::Button17MouseMove);
  connect(Button17, &TButton::MouseUp, this, [this] { Dispatch([this] { Button17MouseUp(); }); });
}

void TForm1::WirePreview() {
  Bind(Image4, &TImage::Click, &TForm1::Image4Click);
  Bind(&Timer2, &QTimer::timeout, &TForm1::Timer2Timer);
  Bind(FileListBox1, &FileListBox::DblClick, &TForm1::FileListBox1DblClick);
  Bind(Button4, &TButton::MouseDown, &TForm1::Button4MouseDown);
  Bind(Button4, &TButton::MouseMove, &TForm1::Button4MouseMove);
  connect(Button4, &TButton::MouseUp, this, [this] { Dispatch([this] { Button4MouseUp(); }); });
}

void TForm1::WirePower() {
  Bind(CheckBox1, &TCheckBox::Click, &TForm1::CheckBox1Click);
  Bind(Image1, &TImage::Click, &TForm1::Image1Click);
  Bind(RadioButton6, &TRadioButton::Click, &TForm1::RadioButton6Click);
  Bind(RadioButton7, &TRadioButton::Click, &TForm1::RadioButton7Click);
  Bind(SpinEdit2, &TSpinEdit::Change, &TForm1::SpinEdit2Change);
  Bind(SpinEdit3, &TSpinEdit::Change, &TForm1::SpinEdit3Change);
  Bind(&Timer3, &QTimer::timeout, &TForm1::Timer3Timer);
}

void TForm1::WireBrowser() {
  Bind(FileListBox1, &FileListBox::Change, &TForm1::FileListBox1Change);
  // Opening a folder and choosing a drive are the controls' own actions; they can fail.
  const auto barrier = [this](const std::function<void()>& action) { Dispatch(action); };
  DirectoryListBox1->SetGuard(barrier);
  DriveComboBox1->SetGuard(barrier);
}

void TForm1::FormCreate() {
  // A window system may leave a new window inactive while the mouse already moves over the
  // picture buttons, which load their pictures from here.
  ApplicationPath = ApplicationFolder();
  // A new window starts with no tracks counted and no set running.
  Pocitadlo = 0;
  ProgramRunning = false;
  DriveComboBox1->SetDrive(DriveComboBox::SystemDrive());
  DirectoryListBox1->SetDirectory(DriveComboBox::RootOf(DriveComboBox::SystemDrive()));
  MediaPlayer1.SetNotify(true);
  SetCaption(Label1, QString());
  SetCaption(Label2, QString());
}

void TForm1::FormActivate() {
  ApplicationPath = ApplicationFolder();
}

bool TForm1::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate) Dispatch([this] { FormActivate(); });
  return QWidget::event(event);
}

void TForm1::Button3Click() {
  // Any caption other than the expanded one expands the window, so it only collapses when the
  // caption is exactly the expanded one.
  if (Button3->text() != kExpandedCaption) {
    SetOuterHeight(kExpandedHeight);
    Button3->setText(kExpandedCaption);
  } else {
    SetOuterHeight(kCollapsedHeight);
    Button3->setText(kCollapsedCaption);
  }
}

int TForm1::OuterHeight() const {
  return height() + DecorationHeight();
}

int TForm1::DecorationHeight() const {
  // While hidden the frame is not yet known, so the decoration counts as zero and the outer height
  // equals the client height.
  return isVisible() ? frameGeometry().height() - geometry().height() : 0;
}

void TForm1::SetOuterHeight(int outerHeight) {
  // E.g. a visible window whose frame is 30 px taller than its client gets a 270 px client from
  // SetOuterHeight(300).
  setFixedHeight(outerHeight - DecorationHeight());
}

void TForm1::SetCaption(QLabel* label, const QString& caption) {
  label->setText(caption);
  // adjustSize resizes the label to its new text, so a longer caption is not cut off.
  label->adjustSize();
}

QString TForm1::SkinPath(const QString& name) const {
  // ApplicationPath is joined without a separator, so it must end with one; e.g. "/opt/tirvo/"
  // gives "/opt/tirvo/Buttons/Play up.jpg".
  return ApplicationPath + QStringLiteral("Buttons") + QDir::separator() + name;
}

void TForm1::LoadSkin(TImage* image, const QString& name) {
  image->LoadFromFile(SkinPath(name));
}

void TForm1::SetFace(TImage* image, int face) {
  // The Tag keeps the face for later mouse states, and the picture returns to its up state.
  image->SetTag(face);
  LoadFacePicture(image, QStringLiteral("up"));
}

void TForm1::LoadFacePicture(TImage* image, const QString& state) {
  // Any Tag other than kPauseFace shows the Play pictures, including a Tag that was never set.
  const QString face =
      image->Tag() == kPauseFace ? QStringLiteral("Pause") : QStringLiteral("Play");
  // E.g. Tag kPauseFace with the state "mmove" loads "Pause mmove.jpg".
  LoadSkin(image, face + u' ' + state + QStringLiteral(".jpg"));
}

void TForm1::Image2MouseDown() {
  LoadFacePicture(Image2, QStringLiteral("down"));
}
void TForm1::Image2MouseMove() {
  LoadFacePicture(Image2, QStringLiteral("mmove"));
}
void TForm1::Image2MouseUp() {
  LoadFacePicture(Image2, QStringLiteral("up"));
}
void TForm1::Image2MouseLeave() {
  LoadFacePicture(Image2, QStringLiteral("up"));
}
void TForm1::Image3MouseDown() {
  LoadSkin(Image3, QStringLiteral("Stop down.jpg"));
}
void TForm1::Image3MouseMove() {
  LoadSkin(Image3, QStringLiteral("Stop mmove.jpg"));
}
void TForm1::Image3MouseUp() {
  LoadSkin(Image3, QStringLiteral("Stop up.jpg"));
}
void TForm1::Image3MouseLeave() {
  LoadSkin(Image3, QStringLiteral("Stop up.jpg"));
}
void TForm1::Image4MouseDown() {
  LoadFacePicture(Image4, QStringLiteral("down"));
}
void TForm1::Image4MouseMove() {
  LoadFacePicture(Image4, QStringLiteral("mmove"));
}
void TForm1::Image4MouseUp() {
  LoadFacePicture(Image4, QStringLiteral("up"));
}
void TForm1::Image4MouseLeave() {
  LoadFacePicture(Image4, QStringLiteral("up"));
}
