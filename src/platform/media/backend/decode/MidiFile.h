#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// One event of a Standard MIDI File, placed on the time line of the whole song.
struct MidiEvent {
  int64_t microseconds;  // from the start of the song, after the tempo map
  uint8_t status;        // 0x80..0xEF channel message, 0xF0/0xF7 system exclusive
  uint8_t data1 = 0;
  uint8_t data2 = 0;
  QByteArray sysex;  // the message body of a system exclusive event, without its F0 and F7
};

// A Standard MIDI File read into a list of events in playing order. Tempo changes are applied
// while reading, so the length is the song's real length; meta events other than the tempo
// are dropped.
class MidiFile {
 public:
  // Parses bytes (the whole file). When they are not a Standard MIDI File, returns nothing
  // and sets reason to a short text that says why. Never raises.
  static std::optional<MidiFile> Parse(const QByteArray& bytes, QString* reason);

  // Whether bytes start as a Standard MIDI File does.
  static bool LooksLikeMidi(const QByteArray& head) { return head.startsWith("MThd"); }

  const std::vector<MidiEvent>& Events() const { return events_; }
  // The time of the last event of any track (its end-of-track mark included).
  int64_t LengthMicroseconds() const { return length_; }

 private:
  std::vector<MidiEvent> events_;
  int64_t length_ = 0;
};
