#pragma once

// Decodes and converts the packets of an intra-only stream on a few threads at once, each
// with a decoder of its own: every packet is a whole picture, so pictures can be made in
// any order and are handed back in the order their packets were submitted. At most
// Capacity() packets are in flight, so memory does not grow with the video's length.

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "video/AviLibrary.h"
#include "video/FfmpegBgrConverter.h"
#include "video/FfmpegHandles.h"

namespace mobirel::video {

class FfmpegIntraDecoderPool {
 public:
  enum class Outcome { Converted, NotConverted, NotDecoded };

  // True when the codec's packets are whole pictures that its decoder hands back at once.
  [[nodiscard]] static bool Suits(const AVCodec& codec);

  // Null when a decoder cannot be opened for every worker or a thread cannot start.
  // `scalerFlags` as FfmpegBgrConverter's.
  [[nodiscard]] static std::unique_ptr<FfmpegIntraDecoderPool> Open(
      const AVCodec& codec, const AVCodecParameters& parameters, AVRational timebase,
      const BitmapInfoHeader& requested, int workers, int scalerFlags = SWS_BICUBIC);

  ~FfmpegIntraDecoderPool();
  FfmpegIntraDecoderPool(const FfmpegIntraDecoderPool&) = delete;
  FfmpegIntraDecoderPool& operator=(const FfmpegIntraDecoderPool&) = delete;

  [[nodiscard]] std::size_t Capacity() const { return slots_.size(); }
  [[nodiscard]] std::size_t InFlight() const { return inFlight_; }

  // Queues a reference to the packet; false when full or the packet cannot be referenced.
  [[nodiscard]] bool Submit(const AVPacket& packet);
  // Waits for the oldest packet in flight and swaps its bitmap with `bitmap`, which must
  // be of the requested size (it becomes a buffer for a later picture).
  [[nodiscard]] Outcome Take(std::vector<std::uint8_t>& bitmap);

 private:
  struct Slot {
    PacketPtr packet;
    std::vector<std::uint8_t> bitmap;
    bool done = false;
    Outcome outcome = Outcome::NotDecoded;
  };
  struct Worker {
    CodecContextPtr decoder;
    FramePtr picture;
    std::unique_ptr<FfmpegBgrConverter> converter;
  };

  FfmpegIntraDecoderPool() = default;
  void Work(Worker& worker);
  [[nodiscard]] static Outcome Make(Worker& worker, Slot& slot);

  std::vector<Slot> slots_;
  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;
  std::size_t head_ = 0;
  std::size_t inFlight_ = 0;

  std::mutex mutex_;
  std::condition_variable jobReady_;
  std::condition_variable jobDone_;
  // Packets submitted, and packets a worker has started on, counted since the start.
  std::size_t submitted_ = 0;
  std::size_t started_ = 0;
  bool stopping_ = false;
};

}  // namespace mobirel::video
