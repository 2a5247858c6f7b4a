#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "media/MediaDevice.h"

// A scripted media device: the test sets lengths, moves the position and makes opens fail.
// Playing does not advance by itself; Advance and FinishTrack stand for time passing.
class FakeMediaDevice : public MediaDevice {
 public:
  void Open(const NativeName& path) override;
  void Close() override;
  bool IsOpen() const override { return open_; }
  void Play() override;
  void Pause() override;
  void Stop() override;
  TMPModes Mode() const override { return open_ ? mode_ : mpNotReady; }
  int Length() const override;
  int Position() const override { return position_; }
  void Seek(int position) override;

  // Script
  void SetLength(const QString& path, int length) { lengths_[path] = length; }
  void SetDefaultLength(int length) { defaultLength_ = length; }
  void FailNextOpen(const QString& message) { failure_ = message; }
  // The next Length raises EMCIDeviceError with the message, as a device reports a lost output:
  // once, from whichever operation comes first.
  void FailNextLength(const QString& message) { lengthFailure_ = message; }
  void SetPosition(int position) { position_ = position; }
  // Time passes: a playing device moves on and stops at the end.
  void Advance(int milliseconds);
  void FinishTrack() { Advance(length_); }

  // Record: the names opened, as shown and with their exact bytes.
  const QStringList& Opened() const { return opened_; }
  const QList<NativeName>& OpenedNames() const { return openedNames_; }
  int PlayCalls() const { return playCalls_; }

 private:
  QMap<QString, int> lengths_;
  int defaultLength_ = 180000;
  QString failure_;
  mutable QString lengthFailure_;
  bool open_ = false;
  TMPModes mode_ = mpNotReady;
  int length_ = 0;
  int position_ = 0;
  QStringList opened_;
  QList<NativeName> openedNames_;
  int playCalls_ = 0;
};
