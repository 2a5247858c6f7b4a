#include "PulseOutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

#include "AudioFileErrors.h"

namespace {

constexpr const char* kName = "Tirvo Přehrávač";

// The depth of the server's buffer for the stream, and how much room it makes before it asks
// for more (the decoding side's wake-ups). Measured per minute of mp3, player + server, to a
// null sink: 0.097 + 0.047 CPU s at 500/125 ms, 0.084 + 0.016 at 1000/250, 0.073 + 0.020 at
// 2000/500; at 2000/1000 the server runs its sink at the least latency and costs 1.65. No
// underrun at any of the first three with two busy loops loading both cores. A halt drops what
// the server holds, so the depth costs nothing in responsiveness.
constexpr int kBufferMilliseconds = 2000;
constexpr int kRequestMilliseconds = 500;
// A server that does not answer within this long counts as none.
constexpr pa_usec_t kConnectTimeout = 2 * PA_USEC_PER_SEC;

class Locked {
 public:
  explicit Locked(pa_threaded_mainloop* loop) : loop_(loop) { pa_threaded_mainloop_lock(loop_); }
  ~Locked() { pa_threaded_mainloop_unlock(loop_); }
  Locked(const Locked&) = delete;
  Locked& operator=(const Locked&) = delete;

 private:
  pa_threaded_mainloop* loop_;
};

uint32_t Bytes(int milliseconds, int rate, int frameBytes) {
  return static_cast<uint32_t>(int64_t{milliseconds} * rate / 1000 * frameBytes);
}

// Ends the wait for a connection, and frees its own timer.
void OnTimeout(pa_mainloop_api* api, pa_time_event* timer, const timeval*, void* loop) {
  api->time_free(timer);
  pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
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
  if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) return false;
  const pa_usec_t deadline = pa_rtclock_now() + kConnectTimeout;
  pa_time_event* timer = pa_context_rttime_new(context_, deadline, &OnTimeout, loop_);
  pa_context_state_t state;
  while ((state = pa_context_get_state(context_)) != PA_CONTEXT_READY &&
         PA_CONTEXT_IS_GOOD(state) && pa_rtclock_now() < deadline)
    pa_threaded_mainloop_wait(loop_);
  // Before its deadline the timer has not fired. Freed, it would still wake the loop once when
  // it was due, in the middle of a quiet pause; made due now, it fires while the device opens.
  if (pa_rtclock_now() < deadline) pa_context_rttime_restart(context_, timer, pa_rtclock_now());
  return state == PA_CONTEXT_READY;
}

PulseOutput::~PulseOutput() {
  if (!loop_) return;
  if (context_) {
    Locked locked(loop_);
    if (stream_) Drop();
    pa_context_set_state_callback(context_, nullptr, nullptr);
    if (PA_CONTEXT_IS_GOOD(pa_context_get_state(context_))) pa_context_disconnect(context_);
  }
  pa_threaded_mainloop_stop(loop_);
  if (context_) pa_context_unref(context_);
  pa_threaded_mainloop_free(loop_);
}

void PulseOutput::Start(int rate, int channels, Fill fill) {
  Locked locked(loop_);
  if (lost_) throw OutputLostError();
  const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<uint32_t>(rate),
                            static_cast<uint8_t>(channels)};
  stream_ = pa_stream_new(context_, kName, &spec, nullptr);
  if (!stream_) throw NoOutputError(QString::fromUtf8(pa_strerror(pa_context_errno(context_))));
  fill_ = std::move(fill);
  rate_ = rate;
  frameBytes_ = channels * static_cast<int>(sizeof(int16_t));
  history_.emplace(rate * (2 * kBufferMilliseconds + 1000) / 1000, channels);
  ended_ = false;
  heard_ = 0;
  drained_ = false;
  pa_buffer_attr attributes{};
  attributes.maxlength = static_cast<uint32_t>(-1);
  attributes.tlength = Bytes(kBufferMilliseconds, rate, frameBytes_);
  // Playback starts once the whole buffer is queued (the first request fills it at once): a
  // sink that renders far ahead would otherwise start on part of it and run dry at once.
  attributes.prebuf = static_cast<uint32_t>(-1);
  attributes.minreq = Bytes(kRequestMilliseconds, rate, frameBytes_);
  attributes.fragsize = static_cast<uint32_t>(-1);
  pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamChange, this);
  pa_stream_set_write_callback(stream_, &PulseOutput::OnWritable, this);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE);
  if (pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr, nullptr) == 0)
    WaitUntilReady();
  if (pa_stream_get_state(stream_) == PA_STREAM_READY) {
    pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamState, this);
    return;
  }
  const QString reason = QString::fromUtf8(pa_strerror(pa_context_errno(context_)));
  Drop();
  if (lost_) throw OutputLostError();
  throw NoOutputError(reason);
}

void PulseOutput::WaitUntilReady() {
  while (pa_stream_get_state(stream_) == PA_STREAM_CREATING && !lost_)
    pa_threaded_mainloop_wait(loop_);
}

// The stream is corked first, which silences it at once; then the server's count of what it
// played (its read index, which a cork winds back over what the sink had taken but not yet
// played) says exactly where the sound stopped.
AudioOutput::Halted PulseOutput::Stop() {
  Locked locked(loop_);
  if (!stream_) return {};
  if (!lost_ && Wait(pa_stream_cork(stream_, 1, &PulseOutput::OnDone, this)) &&
      Wait(pa_stream_update_timing_info(stream_, &PulseOutput::OnDone, this))) {
    const pa_timing_info* timing = pa_stream_get_timing_info(stream_);
    if (timing && timing->read_index >= 0)
      heard_ = std::min(timing->read_index / frameBytes_, history_->Frames());
  }
  Halted halted{heard_, history_->From(heard_)};
  Drop();
  return halted;
}

int64_t PulseOutput::Heard() const {
  Locked locked(loop_);
  pa_usec_t time = 0;
  if (stream_ && !lost_ && pa_stream_get_time(stream_, &time) == 0)
    heard_ = std::min(static_cast<int64_t>(time * rate_ / PA_USEC_PER_SEC), history_->Frames());
  return heard_;
}

bool PulseOutput::Wait(pa_operation* operation) {
  if (!operation) return false;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING && !lost_)
    pa_threaded_mainloop_wait(loop_);
  const bool done = pa_operation_get_state(operation) == PA_OPERATION_DONE;
  pa_operation_unref(operation);
  return done && !lost_;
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

// Waits for the server to confirm, so that no late reply wakes this process afterwards.
void PulseOutput::Drop() {
  pa_stream_set_state_callback(stream_, &PulseOutput::OnStreamChange, this);
  pa_stream_set_write_callback(stream_, nullptr, nullptr);
  if (pa_stream_disconnect(stream_) == 0)
    while (PA_STREAM_IS_GOOD(pa_stream_get_state(stream_)) && !lost_)
      pa_threaded_mainloop_wait(loop_);
  pa_stream_set_state_callback(stream_, nullptr, nullptr);
  pa_stream_unref(stream_);
  stream_ = nullptr;
  fill_ = nullptr;
}

void PulseOutput::OnContextState(pa_context* context, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context))) output->lost_ = true;
  pa_threaded_mainloop_signal(output->loop_, 0);
}

// A stream that fails once it played, while the connection stands, was killed by the server:
// its sink went away and no other could take it.
void PulseOutput::OnStreamState(pa_stream* stream, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream))) output->lost_ = true;
  pa_threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::OnStreamChange(pa_stream*, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}

void PulseOutput::OnWritable(pa_stream*, std::size_t, void* self) {
  static_cast<PulseOutput*>(self)->Write();
}

void PulseOutput::OnDrained(pa_stream* stream, int success, void* self) {
  auto* output = static_cast<PulseOutput*>(self);
  if (success && stream == output->stream_) output->drained_ = true;
  pa_threaded_mainloop_signal(output->loop_, 0);
}

void PulseOutput::OnDone(pa_stream*, int, void* self) {
  pa_threaded_mainloop_signal(static_cast<PulseOutput*>(self)->loop_, 0);
}
