#pragma once

// An AVI layer made of plain values, for tests of the import: every call can be made to
// fail, every frame can be made undeliverable, and each call and release is logged.

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "video/AviLibrary.h"

namespace mobirel::video::testing {

// A packed bitmap: the 40-byte header then sizeImage pixel bytes, all set to fill.
inline std::vector<std::uint8_t> MakePackedFrame(std::int32_t width, std::int32_t height,
                                                 std::uint16_t bitCount, std::uint32_t sizeImage,
                                                 std::uint8_t fill) {
  BitmapInfoHeader header;
  header.biWidth = width;
  header.biHeight = height;
  header.biBitCount = bitCount;
  header.biSizeImage = sizeImage;
  std::vector<std::uint8_t> bytes(sizeof header + sizeImage, fill);
  std::memcpy(bytes.data(), &header, sizeof header);
  return bytes;
}

// A 24-bit frame of the requested size whose pixel bytes all hold fill.
inline std::vector<std::uint8_t> MakeRequestedFrame(const BitmapInfoHeader& requested,
                                                    std::uint8_t fill) {
  return MakePackedFrame(requested.biWidth, requested.biHeight, 24, requested.biSizeImage, fill);
}

struct FakeVideo {
  std::int32_t openResult = 0;
  std::int32_t streamResult = 0;
  std::int32_t start = 0;
  std::int32_t length = 3;
  std::int32_t fileInfoResult = 0;
  std::int32_t streamInfoResult = 0;
  bool hasDecoder = true;
  AviStreamInfo info = [] {
    AviStreamInfo i;
    i.dwRate = 25;
    i.dwScale = 1;
    i.rcFrame = {0, 0, 2, 2};
    return i;
  }();
  // Positions whose picture cannot be delivered.
  std::set<std::int32_t> undeliverable;
};

class FakeAviLibrary final : public AviLibrary {
 public:
  FakeVideo video;
  std::vector<std::string> log;
  std::vector<std::string> openedPaths;
  std::vector<BitmapInfoHeader> requestedFormats;

  std::int32_t Open(const std::string& path, std::unique_ptr<AviFile>& file) override {
    log.push_back("open");
    openedPaths.push_back(path);
    if (video.openResult == 0)
      file = std::make_unique<File>(*this);
    return video.openResult;
  }

  // The pixel fill of position n, so tests can tell which picture a file holds.
  static std::uint8_t FillOf(std::int32_t n) { return static_cast<std::uint8_t>(10 + n % 200); }

 private:
  class Frames final : public AviFrames {
   public:
    Frames(FakeAviLibrary& lib, BitmapInfoHeader requested) : lib_(lib), requested_(requested) {}
    ~Frames() override { lib_.log.push_back("release frames"); }
    std::span<const std::uint8_t> GetFrame(std::int32_t n) override {
      lib_.log.push_back("frame " + std::to_string(n));
      if (lib_.video.undeliverable.count(n) != 0)
        return {};
      bytes_ = MakeRequestedFrame(requested_, FillOf(n));
      return bytes_;
    }

   private:
    FakeAviLibrary& lib_;
    BitmapInfoHeader requested_;
    std::vector<std::uint8_t> bytes_;
  };

  class Stream final : public AviStream {
   public:
    explicit Stream(FakeAviLibrary& lib) : lib_(lib) {}
    ~Stream() override { lib_.log.push_back("release stream"); }
    std::int32_t Start() override { return lib_.video.start; }
    std::int32_t Length() override { return lib_.video.length; }
    std::int32_t Info(AviStreamInfo& info) override {
      if (lib_.video.streamInfoResult == 0)
        info = lib_.video.info;
      return lib_.video.streamInfoResult;
    }
    std::unique_ptr<AviFrames> GetFrameOpen(const BitmapInfoHeader& requested) override {
      lib_.requestedFormats.push_back(requested);
      if (!lib_.video.hasDecoder)
        return nullptr;
      return std::make_unique<Frames>(lib_, requested);
    }

   private:
    FakeAviLibrary& lib_;
  };

  class File final : public AviFile {
   public:
    explicit File(FakeAviLibrary& lib) : lib_(lib) {}
    ~File() override { lib_.log.push_back("release file"); }
    std::int32_t Info() override { return lib_.video.fileInfoResult; }
    std::int32_t GetStream(std::unique_ptr<AviStream>& stream) override {
      if (lib_.video.streamResult == 0)
        stream = std::make_unique<Stream>(lib_);
      return lib_.video.streamResult;
    }

   private:
    FakeAviLibrary& lib_;
  };
};

}  // namespace mobirel::video::testing
