#include "PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <chrono>
#include <utility>

#include "AudioFileErrors.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kName = "Tirvo Přehrávač";

// The depth of the server's buffer for the stream, and how much room it makes before it asks
// for more (the decoding side's wake-ups). Measured per minute of mp3, player + server, to a
// null sink: 0.097 + 0.047 CPU s at 500/125 ms, 0.084 + 0.016 at 1000/250, 0.073 + 0.020 at
// 2000/500; at 2000/1000 the server runs its sink at the least latency and costs 1.65. No
// underrun at any of the first three with two busy loops loading both cores. A halt drops what
// the server holds, so the depth costs nothing in responsiveness.
constexpr int kBufferMilliseconds = 2000;
constexpr int kRequestMilliseconds = 500;
// How long a call waits for an answer that a working server gives at once (a few milliseconds,
// also on a busy machine: the server runs at a high priority). Calls come from the user
// interface thread, which must never wait long.
constexpr std::chrono::milliseconds kAnswerWait = 50ms;
// While a stream plays, the server answers at least every kRequestMilliseconds (it asks for
// more) and sends timing every 1.5 s. Silent for this long while an answer is awaited, it is
// lost.
constexpr std::chrono::nanoseconds kSilenceLimit = 3s;
// How far past the server's last answer the heard position may run on by the stream's own
// clock: as far as the server's next request for more. A server that stopped did so within
// that span, unheard of; a working one that asks a little late only holds the position as
// long.
constexpr std::chrono::nanoseconds kHeardGrace = std::chrono::milliseconds(kRequestMilliseconds);

class Locked {
 public:
  explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

// The loop's lock as a condition variable takes it: released while waiting.
struct LoopLock {
  pa_threaded_mainloop* loop;
  void lock() { pa_threaded_mainloop_lock(loop); }
  void unlock() { pa_threaded_mainloop_unlock(loop); }
};

uint32_t Bytes(int milliseconds, int rate, int frameBytes) {
  return static_cast<uint32_t>(int64_t{milliseconds} * rate / 1000 * frameBytes);
}

int64_t Now() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t Frames(std::chrono::nanoseconds time, int rate) {
  return time.count() * rate / 1000000000;
}

bool Running(pa_operation* operation) {
  return operation && pa_operation_get_state(operation) == PA_OPERATION_RUNNING;
}

// Lets go of an operation; one still running will not call back.
bool Finish(pa_operation* operation) {
  if (!operation) return false;
  const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
  if (Running(operation)) pa_operation_cancel(operation);
  pa_operation_unref(operation);
  return done;
}

}  // namespace

PulseOutput::PulseOutput() = default;

std::unique_ptr<PulseOutput> PulseOutput::Connect() {
  std::unique_ptr<PulseOutput> output(new PulseOutput);
  if (!output->Open()) return nullptr;
  return output;
}

bool PulseOutput::Open() {
  loop_ = pa_threaded_mainloop_new();
  if (!loop_) return false;
  pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
  context_ = pa_context_new(api, kName);
  if (!context_ || pa_threaded_mainloop_start(loop_) < 0) return false;
  Locked locked(loop_);
  pa_context_set_state_callback(context_, &PulseOutput::OnContextState, this);
  quietSince_ = Now();
  awaiting_ = true;
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  WaitFor([this] {
    const pa_context_state_t state = pa_context_get_state(context_);
    return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
  });
  return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

// Nothing here waits for the server: the streams and the connection end with the loop.
PulseOutput::~PulseOutput() {
  if (!loop_) return;
  if (context_) {
    Locked locked(loop_);
    if (stream_) Drop();
    for (pa_stream* stream : dropping_) {
      pa_stream_set_state_callback(stream, nullptr, nullptr);
      pa_stream_unref(stream);
    }
    dropping_.clear();
    pa_context_set_state_callback(context_, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) pa_context_disconnect(context_);
  }
  pa_threaded_mainloop_stop(loop_);
  if (context_) pa_context_unref(context_);
  pa_threaded_mainloop_free(loop_);
}

// Waits, holding the loop's lock, until done holds, the output is lost or kAnswerWait has
// passed; the output's thread runs meanwhile.
template <typename Done>
void PulseOutput::WaitFor(Done done) const {
  LoopLock lock{loop_};
  answered_.wait_for(lock, kAnswerWait, [&] { return lost_ || done(); });
}

void PulseOutput::Start(int rate, int channels, Fill fill) {
  Locked locked(loop_);
  if (lost_ || Lost()) throw OutputLostError();
  fill_ = std::move(fill);
  rate_ = rate;
  channels_ = channels;
  frameBytes_ = channels * static_cast<int>(sizeof(int16_t));
  history_.emplace(rate * (2 * kBufferMilliseconds + 1000) / 1000, channels);
  ended_ = false;
  heard_ = 0;
  timedAnswer_ = false;
  drained_ = false;
  quietSince_ = Now();
  awaiting_ = true;
  if (pa_context_get_state(context_) != PA_CONTEXT_READY) {
    startPending_ = true;
    return;
  }
  starting_ = true;
  if (Begin()) WaitFor([this] { return pa_stream_get_state(stream_) != PA_STREAM_CREATING; });
  starting_ = false;
  // Ready, or not answered yet: it plays once the server answers.
  if (stream_ && PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) && !lost_) return;
  const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
  if (stream_) Drop();
  awaiting_ = false;
  if (lost_) throw OutputLostError();
  throw NoOutputError(reason);
}

// Makes the stream and asks the server for it.
bool PulseOutput::Begin() {
  startPending_ = false;
  const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate_),
                            static_cast<uint8_t>(channels_)};
  stream_ = pa_stream_new(context_, kName, &spec, nullptr);
  if (!stream_) return false;
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = Bytes(kBufferMilliseconds, rate_, frameBytes_);
  // Playback starts once the whole buffer is queued (the first request fills it at once): a
  // sink that renders far ahead would otherwise start on part of it and run dry at once.
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = Bytes(kRequestMilliseconds, rate_, frameBytes_);
  attributes.fragsize = static_cast<uint32_t>(-1);
  pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
  pa_stream_set_write_callback(stream_, &PulseOutput::OnWritable, this);
  pa_stream_set_latency_update_callback(stream_, &PulseOutput::OnTiming, this);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  return pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) == 0;
}

AudioOutput::Halted PulseOutput::Stop() {
  Locked locked(loop_);
  startPending_ = false;
  awaiting_ = false;
  if (!stream_) return {};
  if (!lost_ && pa_stream_get_state(stream_) == PA_STREAM_READY && !HaltExactly()) Estimate();
  Halted halted{heard_, history_->From(heard_)};
  Drop();
  return halted;
}

// The stream is corked first, which silences it at once; then the server's count of what it
// played (its read index, which a cork winds back over what the sink had taken but not yet
// played) says exactly where the sound stopped. False when the server has not answered at
// once: the cork still silences it when it does.
bool PulseOutput::HaltExactly() {
  pa_operation* cork = pa_stream_cork(stream_, 1, &PulseOutput::OnDone, this);
  pa_operation* timing = pa_stream_update_timing_info(stream_, &PulseOutput::OnDone, this);
  WaitFor([&] { return !Running(cork) && !Running(timing); });
  const bool corked = Finish(cork);
  const bool timed = Finish(timing);
  const pa_timing_info* info = pa_stream_get_timing_info(stream_);
  if (lost_ || !corked || !timed || !info || info->read_index < 0) return false;
  heard_ = std::min(info->read_index / frameBytes_, history_->Frames());
  return true;
}

int64_t PulseOutput::Heard() const {
  Locked locked(loop_);
  return Estimate();
}

// By the stream's own clock while the server answers; once it has been silent for a while, the
// frames heard at its last answer and kHeardGrace beyond. Never goes back, never beyond what
// fill has given; stands still once the output is lost.
int64_t PulseOutput::Estimate() const {
  if (!stream_ || lost_) return heard_;
  const std::chrono::nanoseconds quiet(Now() - quietSince_);
  pa_usec_t time = 0;
  int64_t heard = heard_;
  if (quiet <= kHeardGrace && pa_stream_get_time(stream_, &time) == 0)
    heard = static_cast<int64_t>(time * rate_ / PA_USEC_PER_SEC);
  else if (timedAnswer_)
    heard = heardAtAnswer_ + Frames(std::min(quiet, kHeardGrace), rate_);
  heard_ = std::min(std::max(heard_, heard), history_->Frames());
  return heard_;
}

// A server that stays silent while an answer is awaited is as good as gone.
bool PulseOutput::Lost() const {
  const auto silent = [this] {
    return !lost_ && awaiting_ && std::chrono::nanoseconds(Now() - quietSince_) > kSilenceLimit;
  };
  if (silent()) {
    Locked locked(loop_);
    if (silent()) Lose();
  }
  return lost_;
}

// On the output's thread, whenever the server says anything.
void PulseOutput::Answer() {
  quietSince_ = Now();
  pa_usec_t time = 0;
  if (stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY &&
      pa_stream_get_time(stream_, &time) == 0) {
    heardAtAnswer_ = static_cast<int64_t>(time * rate_ / PA_USEC_PER_SEC);
    timedAnswer_ = true;
  }
  answered_.notify_all();
}

// Freezes the heard position where the sound stopped; a lost output stays lost. The loop's
// lock is held.
void PulseOutput::Lose() const {
  if (lost_) return;
  Estimate();
  lost_ = true;
  answered_.notify_all();
}

// Called whenever the server has room: decodes straight into the server's memory, as much as
// it takes, and once the sound has ended asks to hear when all of it has been played.
void PulseOutput::Write() {
  while (!ended_ && !lost_) {
    std::size_t bytes = pa_stream_writable_size(stream_);
    if (bytes == static_cast<std::size_t>(-1) || bytes < static_cast<std::size_t>(frameBytes_))
      return;
    void* data = nullptr;
    if (pa_stream_begin_write(stream_, &data, &bytes) < 0 || !data) return;
    const int frames = static_cast<int>(bytes / frameBytes_);
    const int count = fill_(static_cast<int16_t*>(data), frames);
    if (count > 0) {
      history_->Append(static_cast<const int16_t*>(data), count);
      pa_stream_write(stream_, data, static_cast<std::size_t>(count) * frameBytes_, nullptr, 0,
                      PA_SEEK_RELATIVE);
    } else {
      pa_stream_cancel_write(stream_);
    }
    if (count < frames) {
      ended_ = true;
      pa_operation* drain = pa_stream_drain(stream_, &PulseOutput::OnDrained, this);
      if (drain) pa_operation_unref(drain);
    }
  }
}

// Lets go of the stream at once: fill will not run again, and the server's confirmation that
// the stream has ended is taken on the output's thread whenever it comes.
void PulseOutput::Drop() {
  pa_stream* stream = std::exchange(stream_, nullptr);
  fill_ = nullptr;
  awaiting_ = false;
  pa_stream_set_write_callback(stream, nullptr, nullptr);
  pa_stream_set_latency_update_callback(stream, nullptr, nullptr);
  pa_stream_set_state_callback(stream, &PulseOutput::OnDropped, this);
  dropping_.push_back(stream);
  Release(stream);
}

// A dropped stream is ended once ready and freed once ended; one still being made comes back
// here when the server has made it.
void PulseOutput::Release(pa_stream* stream) {
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    pa_stream_disconnect(stream);
  } else if (!PA_STREAM_IS_GOOD(state)) {
    pa_stream_set_state_callback(stream, nullptr, nullptr);
    dropping_.erase(std::find(dropping_.begin(), dropping_.end(), stream));
    pa_stream_unref(stream);
  }
}

void PulseOutput::OnContextState(pa_context* context, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    output->Answer();
    if (output->startPending_ && !output->Begin()) output->Lose();
    if (!output->stream_) output->awaiting_ = false;
  } else if (!PA_CONTEXT_IS_GOOD(state)) {
    output->Lose();
  }
  output->answered_.notify_all();
}

// A stream that fails once Start has returned, while the connection stands, was killed by the
// server (its sink went away and no other could take it) or refused by it.
void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  const pa_stream_state_t state = pa_stream_get_state(stream);
  if (state == PA_STREAM_READY) output->Answer();
  if (!PA_STREAM_IS_GOOD(state) && !output->starting_) output->Lose();
  output->answered_.notify_all();
}

void PulseOutput::OnDropped(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->Answer();
  output->Release(stream);
}

void PulseOutput::OnWritable(pa_stream*, std::size_t, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  output->Answer();
  output->Write();
}

void PulseOutput::OnTiming(pa_stream*, void* self) {
  static_cast<PulseOutput*>(self)->Answer();
}

void PulseOutput::OnDrained(pa_stream* stream, int success, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (success && stream == output->stream_) output->drained_ = true;
  output->Answer();
}

void PulseOutput::OnDone(pa_stream*, int, void* self) {
  static_cast<PulseOutput*>(self)->Answer();
}
