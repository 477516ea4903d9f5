/*
 * Decodes and converts independent pictures on several threads while giving them back in the order
 * submitted. The slots form a ring: Submit fills the one after the newest job, a worker claims the
 * oldest unstarted job and runs Make on it, and Take waits for the slot at head_. The mutex guards
 * the job counters, the stop flag and each result; head_ and inFlight_ are changed without it, so
 * Submit and Take belong to one thread.
 */
#include "video/FfmpegIntraDecoderPool.h"

#include "video/FfmpegDecoder.h"

namespace mobirel::video {

bool FfmpegIntraDecoderPool::Suits(const AVCodec& codec) {
  const AVCodecDescriptor* descriptor = avcodec_descriptor_get(codec.id);
  // Make expects the picture right after its packet and never drains, which a decoder with a delay
  // would not allow.
  return descriptor != nullptr && (descriptor->props & AV_CODEC_PROP_INTRA_ONLY) != 0 &&
         (codec.capabilities & AV_CODEC_CAP_DELAY) == 0;
}

std::unique_ptr<FfmpegIntraDecoderPool> FfmpegIntraDecoderPool::Open(
    const AVCodec& codec, const AVCodecParameters& parameters, AVRational timebase,
    const BitmapInfoHeader& requested, int workers, int scalerFlags) {
  if (workers < 1)
    return nullptr;
  std::unique_ptr<FfmpegIntraDecoderPool> pool(new FfmpegIntraDecoderPool);
  for (int i = 0; i < workers; ++i) {
    auto worker = std::make_unique<Worker>();
    worker->picture.reset(av_frame_alloc());
    worker->converter = std::make_unique<FfmpegBgrConverter>(requested, scalerFlags);
    // One thread per decoder, because frame threading would hold pictures back by some packets.
    if (worker->picture == nullptr || !worker->converter->Ready() ||
        OpenDecoder(codec, parameters, timebase, 1, worker->decoder) != 0)
      return nullptr;
    pool->workers_.push_back(std::move(worker));
  }
  // Two packets per worker: one being made, one ready to start when it ends.
  pool->slots_.resize(std::size_t(workers) * 2);
  for (Slot& slot : pool->slots_) {
    slot.packet.reset(av_packet_alloc());
    slot.bitmap = pool->workers_.front()->converter->EmptyBitmap();
    if (slot.packet == nullptr)
      return nullptr;
  }
  // Threads start last, since they use the workers and slots without further checks and neither
  // vector may change size after that.
  try {
    for (auto& worker : pool->workers_)
      pool->threads_.emplace_back([raw = pool.get(), w = worker.get()] { raw->Work(*w); });
  } catch (const std::system_error&) {
    return nullptr;  // the destructor stops the threads already started
  }
  return pool;
}

FfmpegIntraDecoderPool::~FfmpegIntraDecoderPool() {
  {
    std::lock_guard lock(mutex_);
    // Set under the mutex so that a worker between testing its condition and falling asleep cannot
    // miss the wake-up.
    stopping_ = true;
  }
  jobReady_.notify_all();
  for (std::thread& thread : threads_)
    thread.join();
}

bool FfmpegIntraDecoderPool::Submit(const AVPacket& packet) {
  if (inFlight_ >= slots_.size())
    return false;
  // With 8 slots, head_ 6 and 3 jobs in flight, the next job goes to slot 9 % 8 = 1.
  const std::size_t index = (head_ + inFlight_) % slots_.size();
  Slot& slot = slots_[index];
  // The slot is idle: no worker holds it until it is queued below.
  if (av_packet_ref(slot.packet.get(), &packet) < 0)
    return false;
  slot.done = false;
  {
    std::lock_guard lock(mutex_);
    // Raised only after the slot is filled: this is what lets a worker claim it, and the mutex
    // makes the packet visible to that thread.
    ++submitted_;
  }
  ++inFlight_;
  jobReady_.notify_one();
  return true;
}

FfmpegIntraDecoderPool::Outcome FfmpegIntraDecoderPool::Take(std::vector<std::uint8_t>& bitmap) {
  if (inFlight_ == 0)
    return Outcome::NotDecoded;
  Slot& slot = slots_[head_];
  {
    std::unique_lock lock(mutex_);
    // Waits for the oldest job even when later ones are done, which keeps the order.
    jobDone_.wait(lock, [&slot] { return slot.done; });
  }
  const Outcome outcome = slot.outcome;
  // The caller's buffer stays in the slot for a later picture, so it must have the size
  // EmptyBitmap gives.
  if (outcome == Outcome::Converted)
    slot.bitmap.swap(bitmap);
  head_ = (head_ + 1) % slots_.size();
  --inFlight_;
  return outcome;
}

void FfmpegIntraDecoderPool::Work(Worker& worker) {
  for (;;) {
    std::size_t index = 0;
    {
      std::unique_lock lock(mutex_);
      jobReady_.wait(lock, [this] { return stopping_ || started_ != submitted_; });
      if (stopping_)
        return;
      // Jobs are claimed in the order Submit queued them, so this index has to follow the same
      // ring. The decoding below runs without the lock, letting workers overlap.
      index = started_++ % slots_.size();
    }
    Slot& slot = slots_[index];
    const Outcome outcome = Make(worker, slot);
    {
      std::lock_guard lock(mutex_);
      slot.outcome = outcome;
      slot.done = true;
    }
    jobDone_.notify_all();
  }
}

FfmpegIntraDecoderPool::Outcome FfmpegIntraDecoderPool::Make(Worker& worker, Slot& slot) {
  const int sent = avcodec_send_packet(worker.decoder.get(), slot.packet.get());
  // The decoder keeps its own reference to the data; the slot's packet must be blank again before
  // the next av_packet_ref, even when sending failed.
  av_packet_unref(slot.packet.get());
  if (sent < 0)
    return Outcome::NotDecoded;
  if (avcodec_receive_frame(worker.decoder.get(), worker.picture.get()) < 0)
    return Outcome::NotDecoded;
  const bool converted = worker.converter->Convert(*worker.picture, slot.bitmap);
  av_frame_unref(worker.picture.get());
  return converted ? Outcome::Converted : Outcome::NotConverted;
}

}  // namespace mobirel::video
