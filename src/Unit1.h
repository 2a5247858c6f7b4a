#pragma once

#include <QTimer>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <memory>
#include <utility>

#include "Application.h"
#include "Faces.h"
#include "Services.h"
#include "TimerSwitch.h"
#include "desktop/MediaControls.h"
#include "media/TMediaPlayer.h"
#include "rtl/DateTime.h"
#include "ui_Unit1.h"

class SeekBar;

// The captions of Button3 while the window is expanded and while it is collapsed.
inline const QString kExpandedCaption = QStringLiteral("^ ^ ^");
inline const QString kCollapsedCaption = QStringLiteral("v v v");

// The main window: its controls (from Unit1.ui), the state its handlers share, and one handler
// per event. Handlers are defined in the file of their subsystem: playback.cpp, preview.cpp,
// power.cpp, browser.cpp, and mediacontrols.cpp for the requests of the desktop's media controls.
class TForm1 : public QWidget, private Ui::TForm1, private MediaControlsTarget {
  Q_OBJECT

 public:
  explicit TForm1(const Services& services, QWidget* parent = nullptr);
  ~TForm1() override;

  // Shell (Unit1.cpp)
  void FormCreate();
  void FormActivate();
  void Button3Click();

  // Set playback (playback.cpp)
  void Image2Click();
  void Image3Click();
  void Timer1Timer();
  void SpinEdit4Change();
  void Button17MouseDown(int x);
  void Button17MouseMove(int x);
  void Button17MouseUp();

  // Preview (preview.cpp)
  void Image4Click();
  void Timer2Timer();
  void FileListBox1DblClick();
  void Button4MouseDown(int x);
  void Button4MouseMove(int x);
  void Button4MouseUp();

  // Power-off (power.cpp)
  void CheckBox1Click();
  void Image1Click();
  void RadioButton6Click();
  void RadioButton7Click();
  void SpinEdit2Change();
  void SpinEdit3Change();
  void Timer3Timer();
  void UkoncitWindows(std::int8_t aAkce);

  // Browser (browser.cpp)
  void FileListBox1Change();
  // Opens a folder given on the command line; a failure shows the error box as usual.
  void OpenFolder(const NativeName& folder);

  // The desktop's media controls (mediacontrols.cpp): publishes the set player to them; they
  // must outlive the window.
  void PublishMediaControls(MediaControls& controls);

  // Picture buttons' mouse feedback (Unit1.cpp)
  void Image2MouseDown();
  void Image2MouseMove();
  void Image2MouseUp();
  void Image2MouseLeave();
  void Image3MouseDown();
  void Image3MouseMove();
  void Image3MouseUp();
  void Image3MouseLeave();
  void Image4MouseDown();
  void Image4MouseMove();
  void Image4MouseUp();
  void Image4MouseLeave();

  // The window's outer height, title bar and borders included.
  int OuterHeight() const;

  // The controls and the state, for the tests to drive and read.
  const Ui::TForm1& Controls() const { return *this; }
  Ui::TForm1& Controls() { return *this; }

  TMediaPlayer MediaPlayer1;
  TMediaPlayer MediaPlayer2;
  QTimer Timer1;
  QTimer Timer2;
  QTimer Timer3;

  std::int32_t Pocitadlo = 0;
  std::int32_t PlayListPos = 0;
  bool ProgramRunning = false;
  TDateTime CasStart = 0;
  TDateTime CasOdpocet = 0;
  TDateTime CasInterval = 0;
  QString ApplicationPath;
  std::int32_t x1 = 0;
  std::int32_t x2 = 0;
  bool stisk = false;
  bool stisk2 = false;

 protected:
  bool event(QEvent* event) override;

 private:
  void ApplyDesignValues();
  void WireShell();
  void WirePlayback();
  void WirePreview();
  void WirePower();
  void WireBrowser();

  template <typename Signal, typename Sender, typename... Args>
  void Bind(Sender* sender, Signal signal, void (TForm1::*handler)(Args...));
  // Binds a picture button's leave, which an error box of the window must not run.
  void BindLeave(TImage* image, void (TForm1::*handler)());

  int DecorationHeight() const;
  void SetOuterHeight(int outerHeight);
  // A label sizes itself to its text.
  static void SetCaption(QLabel* label, const QString& caption);

  // Skin pictures: ApplicationPath + "Buttons" + separator + name.
  QString SkinPath(const QString& name) const;
  void LoadSkin(TImage* image, const QString& name);
  // Tag first, then the face's up picture.
  void SetFace(TImage* image, int face);
  // The up, down or mmove picture of the face the button shows.
  void LoadFacePicture(TImage* image, const QString& state);

  // Runs a change made by code whose event handler must act as if called in place: an
  // exception that the handler raises ends the caller as well.
  template <typename Change>
  void ByCode(Change&& change);
  // Runs a bound handler inside the exception barrier.
  template <typename Handler>
  void Dispatch(Handler&& handler);
  // The barrier's error box; boxOpen_ holds while it is shown.
  void ShowError(const std::exception& error);

  // Set playback steps (playback.cpp)
  void Transport();
  void StartSet();
  void StartTrack(const NativeName& item);
  QString CounterText() const;
  void ShowTrack();

  // Preview steps (preview.cpp)
  void SilencePreview();
  void StartPreview(const NativeName& fileName);

  // Requests of the desktop's media controls (mediacontrols.cpp)
  void Raise() override;
  void Quit() override;
  void PlayPause() override;
  void Play() override;
  void Pause() override;
  void Stop() override;
  void Seek(qint64 offsetUs) override;
  void SetPosition(const QString& trackId, qint64 positionUs) override;
  qint64 PositionUs() override;
  // Runs a request like a click: through the barrier, and not while an error box is open.
  template <typename Request>
  void Command(Request&& request);
  bool ClickWouldPlay() const;
  bool ClickWouldPause() const;
  bool TrackSeekable() const;
  // Moves the set's track as a drag of its knob to that position would, and announces it.
  void DragSetKnobTo(qint64 positionMs);
  void AnnounceSeek();
  // The set player's state as the window last saw it; never asks the device.
  NowPlaying PlayerState() const;
  // Tells the media controls the state after every event; cannot raise.
  void UpdateMediaControls() noexcept;

  // Countdown steps and power checks (power.cpp)
  void ShowIntervalControls();
  void BuildInterval();
  void StartCountdown();
  void FreezeCountdown();
  void ResumeCountdown();
  void PowerChecks(const QRadioButton* mode);
  void Disarm();

  Services services_;
  std::unique_ptr<SeekBar> setBar_;
  std::unique_ptr<SeekBar> previewBar_;
  bool forwarding_ = false;
  std::exception_ptr pending_;
  bool boxOpen_ = false;
  MediaControls* mediaControls_ = nullptr;
};

template <typename Handler>
inline void TForm1::Dispatch(Handler&& handler) {
  try {
    handler();
  } catch (const std::exception& error) {
    if (forwarding_) {
      pending_ = std::current_exception();
    } else {
      // The desktop sees the state as it is while the error box is open.
      UpdateMediaControls();
      ShowError(error);
    }
  }
  // Reads only what the window holds, so it cannot raise and needs no barrier of its own.
  UpdateMediaControls();
}

template <typename Change>
inline void TForm1::ByCode(Change&& change) {
  struct Restore {
    bool& flag;
    bool outer;
    ~Restore() { flag = outer; }
  } restore{forwarding_, std::exchange(forwarding_, true)};
  change();
  if (std::exception_ptr error = std::exchange(pending_, nullptr)) std::rethrow_exception(error);
}

// The one instance, set when the window is made.
extern TForm1* Form1;
