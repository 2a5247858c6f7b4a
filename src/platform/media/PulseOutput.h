#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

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
//
// The calling thread never waits on the server for longer than a moment (kAnswerWait): what
// the server has not answered by then goes on without it, on the output's own thread. A
// server that stays silent for 3 s while the output waits for it counts as lost.
class PulseOutput : public AudioOutput {
 public:
  // Connects to the server that PULSE_SERVER names, or the user's own; never starts one.
  // Returns null when there is none (the connection fails at once). A server that has not
  // answered within a moment is not waited for: a stream started meanwhile begins once it has
  // answered, and the output counts as lost if it stays silent.
  static std::unique_ptr<PulseOutput> Connect();

  ~PulseOutput() override;
  PulseOutput(const PulseOutput&) = delete;
  PulseOutput& operator=(const PulseOutput&) = delete;

  void Start(int rate, int channels, Fill fill) override;
  Halted Stop() override;
  int64_t Heard() const override;
  bool Drained() const override { return drained_; }
  bool Lost() const override;

 private:
  PulseOutput();
  bool Open();
  bool Begin();
  bool HaltExactly();
  template <typename Done>
  void WaitFor(Done done) const;
  int64_t Estimate() const;
  void Answer();
  void Lose() const;
  void Write();
  void Drop();
  void Release(pa_stream* stream);

  static void OnContextState(pa_context* context, void* self);
  static void OnStreamState(pa_stream* stream, void* self);
  static void OnDropped(pa_stream* stream, void* self);
  static void OnWritable(pa_stream* stream, std::size_t bytes, void* self);
  static void OnTiming(pa_stream* stream, void* self);
  static void OnDrained(pa_stream* stream, int success, void* self);
  static void OnDone(pa_stream* stream, int success, void* self);

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  // Halted streams whose end the server has not confirmed yet.
  std::vector<pa_stream*> dropping_;
  // Signalled on the output's thread whenever the server answers or the output is lost.
  mutable std::condition_variable_any answered_;
  Fill fill_;
  int rate_ = 0;
  int channels_ = 0;
  int frameBytes_ = 0;
  // What the stream was given, kept for as long as the server may hold it.
  std::optional<SampleHistory> history_;
  // A stream was asked for before the connection was ready; it begins once it is.
  bool startPending_ = false;
  // Start waits for the server's first answer on the stream.
  bool starting_ = false;
  // Fill has ended the sound; nothing more is written.
  bool ended_ = false;
  mutable int64_t heard_ = 0;
  // What the server said had been heard at its last answer (heardAtAnswer_ holds one).
  int64_t heardAtAnswer_ = 0;
  bool timedAnswer_ = false;
  // The moment of the server's last answer, or of the last request made when none was awaited
  // (steady clock, nanoseconds), and whether an answer is awaited now.
  std::atomic<int64_t> quietSince_{0};
  std::atomic<bool> awaiting_{false};
  std::atomic<bool> drained_{false};
  mutable std::atomic<bool> lost_{false};
};
