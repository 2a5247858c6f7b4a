#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <chrono>
#include <memory>

#include "CountingWav.h"
#include "FakeLogind.h"
#include "FakeMediaControls.h"
#include "PrivateSoundServer.h"
#include "PrivateSystemBus.h"
#include "RawNames.h"
#include "Unit1.h"
#include "media/MediaModule.h"
#include "power/PowerServices.h"

namespace {

PrivateSystemBus* bus = nullptr;

// Records the error boxes instead of showing them.
class Boxes : public MessagePresenter {
 public:
  void ShowError(const QString&, const QString& message) override { shown.append(message); }
  QStringList shown;
};

class FormIntegrationTest : public testing::Test {
 protected:
  FormIntegrationTest() : logind(*bus), power(CreatePowerService()) {
    // The media module as the program loads it.
    const auto media = [] { return CreateModuleMediaDevice(QStringLiteral(TIRVO_MEDIA_MODULE)); };
    form = std::make_unique<TForm1>(Services{media, *power, clock, boxes});
    form->ApplicationPath = QStringLiteral(TIRVO_SOURCE_DIR "/");  // its Buttons folder
  }

  // Copies fixtures into a folder of their own under the given names and lists it.
  void List(const std::vector<std::pair<const char*, const char*>>& files) {
    for (const auto& [fixture, name] : files)
      QFile::copy(QStringLiteral(TIRVO_FIXTURES_DIR "/") + fixture, music.filePath(name));
    form->Controls().DirectoryListBox1->SetDirectory(music.path());
  }

  // Lets the event loop run, so the timers tick as they would, until done() holds.
  template <typename Done>
  bool RunUntil(Done done, int timeoutMs = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (!done() && elapsed.elapsed() < timeoutMs)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
  }

  SteadyClock clock;
  Boxes boxes;
  FakeLogind logind;
  std::unique_ptr<PowerService> power;
  QTemporaryDir music;
  std::unique_ptr<TForm1> form;
};

TEST_F(FormIntegrationTest, ASetOfFourOverThreeKindsPlaysInListOrderAndCompletes) {
  List({{"tone.wav", "1-tone.wav"}, {"chirp.mp3", "2-chirp.mp3"}, {"notes.mid", "3-notes.mid"}});
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(4);
  emit ui.Image2->Click();
  QStringList seen;
  const auto record = [&] {
    const QString now = ui.Label2->text() + " | " + ui.Label1->text();
    if (seen.isEmpty() || seen.last() != now) seen.append(now);
  };
  const bool completed = RunUntil([&] {
    record();
    return form->Pocitadlo == 4 && !form->Timer1.isActive();
  });
  ASSERT_TRUE(completed) << seen.join("; ").toStdString();
  EXPECT_EQ(seen, QStringList({"1-tone.wav | Přehrává se 1. stopa z 4",
                               "2-chirp.mp3 | Přehrává se 2. stopa z 4",
                               "3-notes.mid | Přehrává se 3. stopa z 4",
                               "1-tone.wav | Přehrává se 4. stopa z 4"}));
  EXPECT_EQ(form->MediaPlayer1.Position(), form->MediaPlayer1.Length());
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpStopped);
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

// A folder copied from an old Windows disk: names in CP1250 and Latin-1, which are no UTF-8.
TEST_F(FormIntegrationTest, ASetOverNamesThatAreNoUtf8PlaysEveryTrackAndSoDoesThePreview) {
  const EmptiedAtEnd emptied(music.path().toUtf8());
  const std::vector<RawName> names = RawNames();
  for (const auto& [fixture, name] : {std::pair{"tone.wav", names[0]}, {"chirp.mp3", names[2]}}) {
    QFile file(QStringLiteral(TIRVO_FIXTURES_DIR "/") + fixture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = name.bytes.chopped(3) + QFileInfo(fixture).suffix().toLatin1();
    ASSERT_TRUE(MakeRawFile(music.path().toUtf8() + '/' + bytes, file.readAll()));
  }
  form->Controls().DirectoryListBox1->SetDirectory(music.path());
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(2);
  emit ui.Image2->Click();
  QStringList seen;
  const bool completed = RunUntil([&] {
    if (seen.isEmpty() || seen.last() != ui.Label2->text()) seen.append(ui.Label2->text());
    return form->Pocitadlo == 2 && !form->Timer1.isActive();
  });
  ASSERT_TRUE(completed) << seen.join("; ").toStdString() << boxes.shown.join("; ").toStdString();
  EXPECT_EQ(seen, QStringList({"b-čé.wav", "café-garçon.mp3"}));
  EXPECT_EQ(form->MediaPlayer1.Position(), form->MediaPlayer1.Length());
  EXPECT_GT(form->MediaPlayer1.Length(), 0);

  ui.FileListBox1->setCurrentIndex(ui.FileListBox1->model()->index(0, 0));
  emit ui.FileListBox1->DblClick();
  EXPECT_EQ(form->MediaPlayer2.FileName().Bytes(), music.path().toUtf8() + "/b-\xE8\xE9.wav");
  ASSERT_TRUE(RunUntil([&] { return !form->Timer2.isActive(); }));
  EXPECT_EQ(form->MediaPlayer2.Position(), form->MediaPlayer2.Length());
  EXPECT_GT(form->MediaPlayer2.Length(), 0);
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

TEST_F(FormIntegrationTest, AnArmedSetAsksLogindToSuspendAndHoldsTheIdleInhibitorMeanwhile) {
  List({{"tone.wav", "a.wav"}, {"tone.mp3", "b.mp3"}});
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(2);
  ui.CheckBox1->setChecked(true);
  ui.RadioButton4->setChecked(true);
  emit ui.Image2->Click();
  ASSERT_TRUE(logind.WaitForCall(
      QStringLiteral("Inhibit\tidle\tTirvo Přehrávač\tPřehrává se set skladeb\tblock")))
      << logind.Calls().join("; ").toStdString();
  EXPECT_FALSE(logind.Calls().contains(QStringLiteral("InhibitReleased\t1")));
  ASSERT_TRUE(RunUntil([&] { return logind.Calls().contains(QStringLiteral("Suspend\tfalse")); }))
      << logind.Calls().join("; ").toStdString();
  // Released at the stop, which comes before the request.
  EXPECT_TRUE(logind.WaitForCall(QStringLiteral("InhibitReleased\t1")));
  EXPECT_EQ(logind.Calls().filter(QStringLiteral("Suspend")).size(), 1);
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_FALSE(ui.CheckBox1->isChecked());
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

// A sound server that dies mid-set shows one error box, not one per tick, the set stays where
// it was and the program lives on; Stop then brings it to rest.
TEST_F(FormIntegrationTest, ASetSurvivesTheLossOfItsSoundServer) {
  QTemporaryDir pulse;
  PrivateSoundServer server(pulse.path());
  if (!server.Ready()) GTEST_SKIP() << "no PulseAudio daemon can be started here";
  server.UseIt();
  const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
  qputenv("SDL_AUDIODRIVER", "pulseaudio");
  WriteCountingWav(music.filePath(QStringLiteral("long.wav")), 20);
  form->Controls().DirectoryListBox1->SetDirectory(music.path());
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(3);
  emit ui.Image2->Click();
  ASSERT_TRUE(RunUntil([&] {
    return form->MediaPlayer1.Mode() == mpPlaying && form->MediaPlayer1.Position() > 500;
  })) << boxes.shown.join("; ").toStdString();
  server.Kill(true);
  int ticks = 0;
  QObject::connect(&form->Timer1, &QTimer::timeout, [&] { ++ticks; });
  // The loss shows at the first tick after it was noticed; three more ticks add nothing.
  ASSERT_TRUE(RunUntil([&] { return !boxes.shown.isEmpty(); }, 5000));
  const int seen = ticks;
  ASSERT_TRUE(RunUntil([&] { return ticks >= seen + 3; }, 5000));
  EXPECT_EQ(boxes.shown.join(" | ").toStdString(),
            "Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici.");
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_EQ(form->Pocitadlo, 1);
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpStopped);
  emit ui.Image3->Click();
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  EXPECT_TRUE(ui.Image3->isHidden());
  EXPECT_EQ(boxes.shown.size(), 1);
  qputenv("SDL_AUDIODRIVER", driver);
}

// The window on a private PulseAudio daemon, its set player published to the desktop's media
// controls (whose report after every event once read the device and let a loss escape).
class SoundServerFormTest : public FormIntegrationTest {
 protected:
  void SetUp() override {
    if (!server.Ready()) GTEST_SKIP() << "no PulseAudio daemon can be started here";
    server.UseIt();
    qputenv("SDL_AUDIODRIVER", "pulseaudio");
    form->PublishMediaControls(controls);
  }
  void TearDown() override {
    server.Thaw();
    form.reset();
    qputenv("SDL_AUDIODRIVER", driver);
  }

  // Counting files of these lengths in seconds, listed.
  void ListCounting(const std::vector<std::pair<const char*, double>>& files) {
    for (const auto& [name, seconds] : files)
      WriteCountingWav(music.filePath(QString::fromUtf8(name)), seconds);
    form->Controls().DirectoryListBox1->SetDirectory(music.path());
  }
  bool PlaysBeyond(int position) {
    return RunUntil([&] {
      return form->MediaPlayer1.Mode() == mpPlaying && form->MediaPlayer1.Position() > position;
    });
  }
  // A click on a picture, and how long the window took to answer it (steady clock).
  static std::chrono::duration<double, std::milli> TimedClick(TImage* image) {
    const auto start = std::chrono::steady_clock::now();
    emit image->Click();
    return std::chrono::steady_clock::now() - start;
  }
  std::string Shown() const { return boxes.shown.join(" | ").toStdString(); }

  const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
  QTemporaryDir pulse;
  PrivateSoundServer server{pulse.path()};
  FakeMediaControls controls;
};

const QString kLost =
    QStringLiteral("Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici.");
// The longest the window may take to answer a click while the server does not answer.
constexpr std::chrono::milliseconds kPrompt{100};

// The server dies while the pointer moves over the Play and Stop pictures, as a user reaching
// for Pause: the moves do not ask the player, a Position read over the bus answers from what
// the window holds, and the loss shows once, at the next tick; the program lives on.
TEST_F(SoundServerFormTest, TheServerDyingUnderPointerMovesShowsOneBoxAndTheProgramLives) {
  ListCounting({{"long.wav", 20}});
  Ui::TForm1& ui = form->Controls();
  emit ui.Image2->Click();
  ASSERT_TRUE(PlaysBeyond(500)) << Shown();
  QTimer mover;
  QObject::connect(&mover, &QTimer::timeout, [&] {
    emit ui.Image2->MouseMove();
    emit ui.Image3->MouseMove();
  });
  mover.start(5);
  server.Kill(true);
  const auto start = std::chrono::steady_clock::now();
  const qint64 position = controls.Desktop().PositionUs();
  EXPECT_LT(std::chrono::steady_clock::now() - start, kPrompt);
  EXPECT_GT(position, 500000);
  int ticks = 0;
  QObject::connect(&form->Timer1, &QTimer::timeout, [&] { ++ticks; });
  ASSERT_TRUE(RunUntil([&] { return !boxes.shown.isEmpty(); }, 5000));
  const int seen = ticks;
  ASSERT_TRUE(RunUntil([&] { return ticks >= seen + 3; }, 5000));
  EXPECT_EQ(boxes.shown, QStringList{kLost});
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpStopped);
  EXPECT_EQ(controls.state.status, NowPlaying::Status::Stopped);
  EXPECT_EQ(controls.state.title, QStringLiteral("long.wav"));
}

// The server stops answering while a set plays: Pause and Play are answered at once, each
// face shows at once, and once the server answers again the set plays on.
TEST_F(SoundServerFormTest, AFrozenServerHoldsNoClickAndTheSetPlaysOnAfterIt) {
  ListCounting({{"long.wav", 20}});
  Ui::TForm1& ui = form->Controls();
  emit ui.Image2->Click();
  ASSERT_TRUE(PlaysBeyond(1000)) << Shown();
  server.Freeze();
  auto took = TimedClick(ui.Image2);
  EXPECT_LT(took, kPrompt) << "Pause took " << took.count() << " ms";
  EXPECT_EQ(ui.Image2->Tag(), kPlayFace);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(controls.state.status, NowPlaying::Status::Paused);
  const int halted = form->MediaPlayer1.Position();
  took = TimedClick(ui.Image2);
  EXPECT_LT(took, kPrompt) << "Play took " << took.count() << " ms";
  EXPECT_EQ(ui.Image2->Tag(), kPauseFace);
  EXPECT_TRUE(form->Timer1.isActive());
  EXPECT_EQ(controls.state.status, NowPlaying::Status::Playing);
  server.Thaw();
  EXPECT_TRUE(PlaysBeyond(halted + 1000)) << "stands at " << form->MediaPlayer1.Position();
  EXPECT_EQ(boxes.shown, QStringList()) << Shown();
}

// The server dies during a set and is started again: one box, then a click on the Play picture
// plays the track on from where it stopped, the set plays its remaining tracks with the counter
// right, and the sleep armed for after the set comes due.
TEST_F(SoundServerFormTest, AfterTheServerIsBackTheNextPlayGoesOnAndTheSetCompletes) {
  ListCounting({{"1-a.wav", 4}, {"2-b.wav", 1}, {"3-c.wav", 1}});
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(3);
  ui.CheckBox1->setChecked(true);
  ui.RadioButton4->setChecked(true);
  QStringList seen;
  const auto record = [&] {
    const QString now = ui.Label2->text() + " | " + ui.Label1->text();
    // The stop before the sleep clears the texts.
    if (!ui.Label2->text().isEmpty() && (seen.isEmpty() || seen.last() != now)) seen.append(now);
  };
  emit ui.Image2->Click();
  ASSERT_TRUE(PlaysBeyond(1000)) << Shown();
  record();
  server.Kill(true);
  ASSERT_TRUE(RunUntil([&] { return !boxes.shown.isEmpty(); }, 5000));
  const int stopped = form->MediaPlayer1.Position();
  server.Start();
  ASSERT_TRUE(server.Ready());
  emit ui.Image2->Click();
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpPlaying) << Shown();
  const int resumed = form->MediaPlayer1.Position();
  EXPECT_GE(resumed, stopped);
  EXPECT_LT(resumed, stopped + 100);
  ASSERT_TRUE(RunUntil([&] {
    record();
    return logind.Calls().contains(QStringLiteral("Suspend\tfalse"));
  })) << seen.join("; ").toStdString()
      << "; " << Shown();
  EXPECT_EQ(seen,
            QStringList({"1-a.wav | Přehrává se 1. stopa z 3", "2-b.wav | Přehrává se 2. stopa z 3",
                         "3-c.wav | Přehrává se 3. stopa z 3"}));
  EXPECT_EQ(boxes.shown, QStringList{kLost});
  EXPECT_FALSE(form->ProgramRunning);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  // Before anything reaches for the system bus: nothing here may talk to a real one.
  PrivateSystemBus privateBus;
  bus = &privateBus;
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
