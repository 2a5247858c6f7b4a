/*
 * Runs the real window with the media module the program loads, the real power service, and a fake
 * logind on a private system bus. The event loop and the timers run in real time, and tests wait
 * on conditions with RunUntil instead of ticking timers by hand. The cases are a set over mixed
 * formats, file names that are not UTF-8, a suspend after an armed set, and the loss of the sound
 * server mid-set. main sets headless defaults and starts the private system bus before the
 * application exists.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>

#include "CountingWav.h"
#include "FakeLogind.h"
#include "PrivateSoundServer.h"
#include "PrivateSystemBus.h"
#include "RawNames.h"
#include "Unit1.h"
#include "media/MediaModule.h"
#include "power/PowerServices.h"

namespace {

// Set by main before any test runs; each fixture's fake logind is built on it.
PrivateSystemBus* bus = nullptr;

// Records the error boxes instead of showing them.
class Boxes : public MessagePresenter {
 public:
  // Captions are dropped; only the message texts are kept, in order.
  void ShowError(const QString&, const QString& message) override { shown.append(message); }
  QStringList shown;
};

class FormIntegrationTest : public testing::Test {
 protected:
  // logind is declared before power, so the fake already exists when CreatePowerService runs.
  FormIntegrationTest() : logind(*bus), power(CreatePowerService()) {
    // The media module as the program loads it.
    const auto media = [] { return CreateModuleMediaDevice(QStringLiteral(TIRVO_MEDIA_MODULE)); };
    // form is declared last, so it is destroyed before the clock, the boxes and the power service
    // it was given.
    form = std::make_unique<TForm1>(Services{media, *power, clock, boxes});
    form->ApplicationPath = QStringLiteral(TIRVO_SOURCE_DIR "/");  // its Buttons folder
  }

  // Copies fixtures into a folder of their own under the given names and lists it.
  void List(const std::vector<std::pair<const char*, const char*>>& files) {
    // The numeric prefixes in the new names give the order the set is expected to follow.
    for (const auto& [fixture, name] : files)
      QFile::copy(QStringLiteral(TIRVO_FIXTURES_DIR "/") + fixture, music.filePath(name));
    form->Controls().DirectoryListBox1->SetDirectory(music.path());
  }

  // Lets the event loop run, so the timers tick as they would, until done() holds.
  template <typename Done>
  bool RunUntil(Done done, int timeoutMs = 20000) {
    QElapsedTimer elapsed;
    elapsed.start();
    // Events are processed for at most 20 ms at a time, with done checked in between.
    while (!done() && elapsed.elapsed() < timeoutMs)
      QApplication::processEvents(QEventLoop::AllEvents, 20);
    // done is checked once more, so a condition met right at the deadline still counts.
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
  // Four tracks over three files: as the expected sequence shows, the fourth track wraps to the
  // first file.
  ui.SpinEdit4->SetValue(4);
  emit ui.Image2->Click();
  QStringList seen;
  const auto record = [&] {
    const QString now = ui.Label2->text() + " | " + ui.Label1->text();
    // Each distinct title and status pair is recorded once, so the list shows track changes rather
    // than ticks.
    if (seen.isEmpty() || seen.last() != now) seen.append(now);
  };
  const bool completed = RunUntil([&] {
    record();
    // The set is complete once four tracks are counted and Timer1 has stopped.
    return form->Pocitadlo == 4 && !form->Timer1.isActive();
  });
  ASSERT_TRUE(completed) << seen.join("; ").toStdString();
  EXPECT_EQ(seen, QStringList({"1-tone.wav | Přehrává se 1. stopa z 4",
                               "2-chirp.mp3 | Přehrává se 2. stopa z 4",
                               "3-notes.mid | Přehrává se 3. stopa z 4",
                               "1-tone.wav | Přehrává se 4. stopa z 4"}));
  // The last track played to its end and is stopped but still loaded.
  EXPECT_EQ(form->MediaPlayer1.Position(), form->MediaPlayer1.Length());
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpStopped);
  EXPECT_TRUE(form->ProgramRunning);
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

// A folder copied from an old Windows disk: names in CP1250 and Latin-1, which are no UTF-8.
TEST_F(FormIntegrationTest, ASetOverNamesThatAreNoUtf8PlaysEveryTrackAndSoDoesThePreview) {
  // QTemporaryDir cannot remove these names through QString, so this clears the folder by bytes.
  // It goes at the end of the test, before the fixture's folder is removed.
  const EmptiedAtEnd emptied(music.path().toUtf8());
  const std::vector<RawName> names = RawNames();
  // names[0] is the CP1250 name and names[2] the Latin-1 one.
  for (const auto& [fixture, name] : {std::pair{"tone.wav", names[0]}, {"chirp.mp3", names[2]}}) {
    QFile file(QStringLiteral(TIRVO_FIXTURES_DIR "/") + fixture);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The ".wav" of the name is cut off and the fixture's own suffix put in its place, so the
    // Latin-1 name is listed as café-garçon.mp3.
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
  // The titles are the shown texts from RawNames, decoded from the bytes on disk.
  EXPECT_EQ(seen, QStringList({"b-čé.wav", "café-garçon.mp3"}));
  EXPECT_EQ(form->MediaPlayer1.Position(), form->MediaPlayer1.Length());
  EXPECT_GT(form->MediaPlayer1.Length(), 0);

  // A double click on the first entry plays it in the preview player.
  ui.FileListBox1->setCurrentIndex(ui.FileListBox1->model()->index(0, 0));
  emit ui.FileListBox1->DblClick();
  // The preview must open the file by its exact bytes, not by a re-encoding of its shown text.
  EXPECT_EQ(form->MediaPlayer2.FileName().Bytes(), music.path().toUtf8() + "/b-\xE8\xE9.wav");
  // Timer2 stops once the preview has played to its end.
  ASSERT_TRUE(RunUntil([&] { return !form->Timer2.isActive(); }));
  EXPECT_EQ(form->MediaPlayer2.Position(), form->MediaPlayer2.Length());
  EXPECT_GT(form->MediaPlayer2.Length(), 0);
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

TEST_F(FormIntegrationTest, AnArmedSetAsksLogindToSuspendAndHoldsTheIdleInhibitorMeanwhile) {
  List({{"tone.wav", "a.wav"}, {"tone.mp3", "b.mp3"}});
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(2);
  // CheckBox1 and RadioButton4 arm an action at the end of the set; the Suspend call expected
  // below shows that it is a suspend.
  ui.CheckBox1->setChecked(true);
  ui.RadioButton4->setChecked(true);
  emit ui.Image2->Click();
  // Fields are tab-separated, as the fake records them. The idle inhibitor is taken when the set
  // starts.
  ASSERT_TRUE(logind.WaitForCall(
      QStringLiteral("Inhibit\tidle\tTirvo Přehrávač\tPřehrává se set skladeb\tblock")))
      << logind.Calls().join("; ").toStdString();
  // The inhibitor must not be released while the set is still playing.
  EXPECT_FALSE(logind.Calls().contains(QStringLiteral("InhibitReleased\t1")));
  // logind's Suspend takes an interactive flag, and here it is false.
  ASSERT_TRUE(RunUntil([&] { return logind.Calls().contains(QStringLiteral("Suspend\tfalse")); }))
      << logind.Calls().join("; ").toStdString();
  // Released at the stop, which comes before the request.
  EXPECT_TRUE(logind.WaitForCall(QStringLiteral("InhibitReleased\t1")));
  // Exactly one suspend is asked for.
  EXPECT_EQ(logind.Calls().filter(QStringLiteral("Suspend")).size(), 1);
  EXPECT_FALSE(form->ProgramRunning);
  // The armed check box is cleared once the action has been taken.
  EXPECT_FALSE(ui.CheckBox1->isChecked());
  EXPECT_TRUE(boxes.shown.isEmpty()) << boxes.shown.join("; ").toStdString();
}

// A sound server that dies mid-set shows one error box, not one per tick, the set stays where
// it was and the program lives on; Stop then brings it to rest.
TEST_F(FormIntegrationTest, ASetSurvivesTheLossOfItsSoundServer) {
  QTemporaryDir pulse;
  PrivateSoundServer server(pulse.path());
  // Skipped wherever Ready is false.
  if (!server.Ready()) GTEST_SKIP() << "no PulseAudio daemon can be started here";
  server.UseIt();
  // The previous SDL driver is saved for the end, and pulseaudio is forced so that playback goes
  // through the server that is killed below.
  const QByteArray driver = qgetenv("SDL_AUDIODRIVER");
  qputenv("SDL_AUDIODRIVER", "pulseaudio");
  WriteCountingWav(music.filePath(QStringLiteral("long.wav")), 20);
  form->Controls().DirectoryListBox1->SetDirectory(music.path());
  Ui::TForm1& ui = form->Controls();
  ui.SpinEdit4->SetValue(3);
  emit ui.Image2->Click();
  // Waits until playback has really begun, past 500 ms, so the loss comes mid-track.
  ASSERT_TRUE(RunUntil([&] {
    return form->MediaPlayer1.Mode() == mpPlaying && form->MediaPlayer1.Position() > 500;
  })) << boxes.shown.join("; ").toStdString();
  server.Kill(true);
  int ticks = 0;
  // Ticks are counted only from the kill onwards.
  QObject::connect(&form->Timer1, &QTimer::timeout, [&] { ++ticks; });
  // The loss shows at the first tick after it was noticed; three more ticks add nothing.
  ASSERT_TRUE(RunUntil([&] { return !boxes.shown.isEmpty(); }, 5000));
  // The tick count when the box appeared; three more ticks must pass without a second box.
  const int seen = ticks;
  ASSERT_TRUE(RunUntil([&] { return ticks >= seen + 3; }, 5000));
  EXPECT_EQ(boxes.shown.join(" | ").toStdString(),
            "Zvukové zařízení bylo odpojeno a žádné jiné není k dispozici.");
  EXPECT_TRUE(form->ProgramRunning);
  // The set is still at its first track.
  EXPECT_EQ(form->Pocitadlo, 1);
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpStopped);
  // The click on Stop brings the set to rest: the timer stops, the device closes (mpNotReady) and
  // the stop button is hidden.
  emit ui.Image3->Click();
  EXPECT_FALSE(form->ProgramRunning);
  EXPECT_FALSE(form->Timer1.isActive());
  EXPECT_EQ(form->MediaPlayer1.Mode(), mpNotReady);
  EXPECT_TRUE(ui.Image3->isHidden());
  EXPECT_EQ(boxes.shown.size(), 1);
  qputenv("SDL_AUDIODRIVER", driver);
}

}  // namespace

int main(int argc, char** argv) {
  // These are only defaults, so an environment that sets either variable keeps its own. offscreen
  // needs no display, and the dummy SDL driver needs no sound device.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) qputenv("SDL_AUDIODRIVER", "dummy");
  // Before anything reaches for the system bus: nothing here may talk to a real one.
  PrivateSystemBus privateBus;
  // The global lets the fixtures reach the bus, which lives as long as main and so outlasts every
  // test.
  bus = &privateBus;
  // The application is made before the tests run, since they create widgets.
  QApplication app(argc, argv);
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
