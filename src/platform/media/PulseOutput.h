#pragma once

#include <atomic>
#include <memory>
#include <optional>

#include "AudioOutput.h"
#include "SampleHistory.h"

struct pa_context;
struct pa_operation;
struct pa_stream;
struct pa_threaded_mainloop;

// Output to a PulseAudio server (or PipeWire's) through its own client library: one
// connection per open device, one stream while it plays. The stream holds a deep buffer, so
// the server and this process wake seldom and a busy machine does not break the sound; it is
// corked and dropped to halt, which silences it at once however much it holds. The heard
// position comes from the stream's own timing, and the end is the moment it has drained.
class PulseOutput : public AudioOutput {
 public:
  // Connects to the server that PULSE_SERVER names, or the user's own; never starts one.
  // Returns null when none answers.
  static std::unique_ptr<PulseOutput> Connect();

  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  void Start(int rate, int channels, Fill fill) override;
  Halted Stop() override;
  int64_t Heard() const override;
  bool Drained() const override { return drained_; }
  bool Lost() const override { return lost_; }

 private:
  PulseOutput();
  bool Open();
  bool Wait(pa_operation* operation);
  void WaitUntilReady();
  void Write();
  void Drop();

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnStreamChange(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnDrained(pa_stream* stream, int success, void* self);
  static void OnDone(pa_stream* stream, int success, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  Fill fill_;
  int rate_ = 0;
  int frameBytes_ = 0;
  // What the stream was given, kept for as long as the server may hold it.
  std::optional<SampleHistory> history_;
  // Fill has ended the sound; nothing more is written.
  bool ended_ = false;
  mutable int64_t heard_ = 0;
  std::atomic<bool> drained_{false};
  std::atomic<bool> lost_{false};
};
