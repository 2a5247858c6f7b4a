/*
 * Parses a Standard MIDI File into events timed in microseconds. Parse checks the MThd header,
 * walks the chunks and hands each MTrk chunk to ReadTrack through a Reader bounded to that chunk.
 * ReadTrack collects channel, sysex and tempo events with their absolute ticks. All tracks' events
 * are then stable-sorted by tick and track, and a TempoMap fed the tempo events in that order
 * turns every other event's tick into microseconds. The latest tick any track reached gives the
 * song's length.
 */
#include "MidiFile.h"

#include <algorithm>

namespace {

// A song longer than a day is a damaged file, and its length would not fit the millisecond
// positions of a media device.
constexpr int64_t kMaxMicroseconds = 24LL * 3600 * 1000000;

// An event of any track at its absolute tick; one with tempo set only feeds the TempoMap and never
// reaches the song's events.
struct TickEvent {
  int64_t tick;
  int track;
  int order;
  bool tempo;
  uint32_t microsecondsPerQuarter;
  MidiEvent event;
};

// Peek and Byte do not check the bound, so callers test AtEnd or Left before them.
class Reader {
 public:
  Reader(const QByteArray& bytes, qsizetype begin, qsizetype end)
      : data_(reinterpret_cast<const uint8_t*>(bytes.constData())), pos_(begin), end_(end) {}

  bool AtEnd() const { return pos_ >= end_; }
  qsizetype Position() const { return pos_; }
  qsizetype Left() const { return end_ - pos_; }
  uint8_t Peek() const { return data_[pos_]; }
  uint8_t Byte() { return data_[pos_++]; }
  void Skip(qsizetype count) { pos_ += std::min(count, Left()); }
  const char* Here() const { return reinterpret_cast<const char*>(data_ + pos_); }

  // A variable-length quantity of at most four bytes; false when damaged or cut off.
  bool Quantity(uint32_t* value) {
    *value = 0;
    // Seven bits a byte, the high bit set on all but the last: 0x81 0x00 gives 128. Four bytes
    // that all have the high bit set fail, keeping the value within 28 bits.
    for (int i = 0; i < 4; ++i) {
      if (AtEnd()) return false;
      const uint8_t byte = Byte();
      *value = (*value << 7) | (byte & 0x7F);
      if (!(byte & 0x80)) return true;
    }
    return false;
  }

 private:
  const uint8_t* data_;
  qsizetype pos_;
  qsizetype end_;
};

uint32_t BigEndian(const QByteArray& bytes, qsizetype at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<uint8_t>(bytes[at + i]);
  return value;
}

// Program change (0xC0) and channel pressure (0xD0) carry one data byte, the other channel
// messages two.
int DataBytes(uint8_t status) {
  const uint8_t kind = status & 0xF0;
  return kind == 0xC0 || kind == 0xD0 ? 1 : 2;
}

// Reads one track's events up to its end-of-track event, leaving reader just after it; a
// track cut off early simply ends there, as players take it.
bool ReadTrack(Reader& reader, int track, std::vector<TickEvent>* out, int64_t* endTick,
               QString* reason) {
  int64_t tick = 0;
  // Running status: a data byte where a status is expected reuses the last channel status; meta
  // and sysex events leave it unchanged.
  uint8_t running = 0;
  int order = 0;
  while (!reader.AtEnd()) {
    uint32_t delta = 0;
    if (!reader.Quantity(&delta)) break;
    tick += delta;
    // A delta with no event after it ends the track.
    if (reader.AtEnd()) break;
    TickEvent item{tick, track, order++, false, 0, {}};
    uint8_t status = reader.Peek();
    if (status & 0x80) {
      reader.Byte();
    } else if (running) {
      status = running;
    } else {
      *reason = QStringLiteral("data bez stavového bajtu ve stopě %1").arg(track + 1);
      return false;
    }
    if (status == 0xFF) {
      if (reader.AtEnd()) break;
      const uint8_t type = reader.Byte();
      uint32_t size = 0;
      // A meta length beyond the chunk ends the track as cut off.
      if (!reader.Quantity(&size) || size > reader.Left()) break;
      // A Set Tempo event holds microseconds per quarter note in three big-endian bytes; 0x07 0xA1
      // 0x20 gives 500000, 120 beats a minute.
      const bool isTempo = type == 0x51 && size == 3;
      if (isTempo) {
        const QByteArray bytes(reader.Here(), 3);
        item.tempo = true;
        item.microsecondsPerQuarter = BigEndian(bytes, 0, 3);
        out->push_back(item);
      }
      reader.Skip(size);
      // 0x2F is end of track; every other meta type is skipped over.
      if (type == 0x2F) break;
    } else if (status == 0xF0 || status == 0xF7) {
      uint32_t size = 0;
      if (!reader.Quantity(&size) || size > reader.Left()) break;
      QByteArray body(reader.Here(), size);
      reader.Skip(size);
      // The closing 0xF7 is cut from the body; only 0xF0 messages are kept, 0xF7 packets are read
      // past.
      if (body.endsWith('\xF7')) body.chop(1);
      item.event.status = status;
      item.event.sysex = body;
      if (status == 0xF0) out->push_back(item);
    } else if (status >= 0xF0) {
      *reason = QStringLiteral("neplatná událost ve stopě %1").arg(track + 1);
      return false;
    } else {
      running = status;
      item.event.status = status;
      const int count = DataBytes(status);
      // A channel message cut off before its data ends the track.
      if (reader.Left() < count) break;
      item.event.data1 = reader.Byte() & 0x7F;
      if (count == 2) item.event.data2 = reader.Byte() & 0x7F;
      out->push_back(item);
    }
  }
  *endTick = std::max(*endTick, tick);
  return true;
}

// Converts ticks to microseconds along the tempo map of the sorted events.
class TempoMap {
 public:
  explicit TempoMap(uint16_t division) {
    // Top bit set means SMPTE timing: the high byte is minus the frames a second, the low byte
    // ticks a frame. 0xE728 gives 25 frames by 40 ticks, one millisecond a tick; 29 stands for
    // 29.97.
    if (division & 0x8000) {
      const int frames = -static_cast<int8_t>(division >> 8);
      const double fps = frames == 29 ? 29.97 : frames;
      smpteTickSeconds_ = 1.0 / (fps * std::max(1, division & 0xFF));
    } else {
      ticksPerQuarter_ = std::max<int>(1, division);
    }
  }

  // Each change rebases the map at its tick, so later ticks count on from there at the new rate;
  // calls must come in tick order.
  void SetTempo(int64_t tick, uint32_t microsecondsPerQuarter) {
    baseMicroseconds_ = At(tick);
    baseTick_ = tick;
    microsecondsPerQuarter_ = microsecondsPerQuarter;
  }

  double At(int64_t tick) const {
    const double ticks = static_cast<double>(tick - baseTick_);
    // SMPTE time does not depend on tempo.
    if (smpteTickSeconds_ > 0) return tick * smpteTickSeconds_ * 1e6;
    // With 480 ticks a quarter at 500000 microseconds, 960 ticks past the base add 1000000
    // microseconds.
    return baseMicroseconds_ + ticks * microsecondsPerQuarter_ / ticksPerQuarter_;
  }

 private:
  double smpteTickSeconds_ = 0;
  int ticksPerQuarter_ = 1;
  int64_t baseTick_ = 0;
  double baseMicroseconds_ = 0;
  uint32_t microsecondsPerQuarter_ = 500000;  // 120 beats a minute until a tempo is set
};

}  // namespace

std::optional<MidiFile> MidiFile::Parse(const QByteArray& bytes, QString* reason) {
  // The MThd header needs 14 bytes: tag, length, format, track count and division.
  if (!LooksLikeMidi(bytes) || bytes.size() < 14) {
    *reason = QStringLiteral("chybí hlavička MThd");
    return std::nullopt;
  }
  const uint32_t headerSize = BigEndian(bytes, 4, 4);
  const uint32_t format = BigEndian(bytes, 8, 2);
  // Formats 0, 1 and 2 are accepted; a header longer than 6 bytes is passed over, as the chunk
  // walk starts after it.
  if (headerSize < 6 || headerSize > static_cast<uint32_t>(bytes.size() - 8) || format > 2) {
    *reason = QStringLiteral("poškozená hlavička MThd");
    return std::nullopt;
  }
  const auto division = static_cast<uint16_t>(BigEndian(bytes, 12, 2));
  std::vector<TickEvent> events;
  int64_t endTick = 0;
  int tracks = 0;
  qsizetype at = 8 + headerSize;
  // A chunk other than MTrk is skipped by its length, which is cut to the file's end when it runs
  // past it.
  while (bytes.size() - at >= 8) {
    const qsizetype size = BigEndian(bytes, at + 4, 4);
    const qsizetype begin = at + 8;
    const bool overlong = size > bytes.size() - begin;
    const qsizetype end = overlong ? bytes.size() : begin + size;
    if (bytes.mid(at, 4) != "MTrk") {
      at = end;
      continue;
    }
    Reader reader(bytes, begin, end);
    if (!ReadTrack(reader, tracks, &events, &endTick, reason)) return std::nullopt;
    ++tracks;
    at = end;
    // A length that runs past the file is a writer's fault, not the song's end: the next
    // track, if any, follows the end-of-track event.
    const qsizetype next = overlong ? bytes.indexOf("MTrk", reader.Position()) : -1;
    if (next >= 0) at = next;
  }
  if (tracks == 0) {
    *reason = QStringLiteral("neobsahuje žádnou stopu MTrk");
    return std::nullopt;
  }
  // Same-tick events keep track order, and within a track their read order, so a tempo change in
  // track 1 applies to a note of track 2 at the same tick.
  std::stable_sort(events.begin(), events.end(), [](const TickEvent& a, const TickEvent& b) {
    return a.tick != b.tick ? a.tick < b.tick : a.track < b.track;
  });
  MidiFile file;
  TempoMap map(division);
  for (TickEvent& item : events) {
    if (item.tempo) {
      map.SetTempo(item.tick, item.microsecondsPerQuarter);
      continue;
    }
    const double time = map.At(item.tick);
    // The negated comparison stops at the first event past a day and drops it with every later
    // one.
    if (!(time <= kMaxMicroseconds)) break;
    item.event.microseconds = static_cast<int64_t>(time);
    file.events_.push_back(std::move(item.event));
  }
  // Every event lies at or before the end, so a sound end bounds them all.
  const double length = map.At(endTick);
  if (!(length <= kMaxMicroseconds)) {
    *reason = QStringLiteral("nesmyslná délka skladby");
    return std::nullopt;
  }
  file.length_ = static_cast<int64_t>(length);
  return file;
}
