#pragma once

// Reads the first video stream's headers of an AVI file exactly as stored, from a file or
// from bytes in memory. Every length taken from the input is checked against what is
// available, and at most kMaxHeaderListBytes of the header list are read, so arbitrary
// input can neither crash it nor make it allocate without bound.

#include <cstdint>
#include <span>
#include <string>

#include "video/AviLibrary.h"

namespace mobirel::video {

inline constexpr std::uint32_t kMaxHeaderListBytes = 1u << 20;

enum class RiffStatus {
  Ok,
  NotAvi,         // no 'RIFF' .... 'AVI ' signature (empty files included)
  Truncated,      // a chunk or list claims more bytes than the input holds
  TooLarge,       // the header list exceeds kMaxHeaderListBytes
  NoHeaderList,   // no 'hdrl' list before the data
  NoVideoStream,  // no stream of type 'vids'
  Malformed,      // a video stream header or format too short to hold its fields
  Unreadable,     // the file could not be opened or read
};

// The first 'vids' stream's 'strh' and 'strf' (BITMAPINFOHEADER) fields.
struct RiffVideoHeader {
  // Index of the stream among the 'strl' lists; FFmpeg's stream index for AVI.
  int streamIndex = -1;
  std::uint32_t fccType = 0;
  std::uint32_t fccHandler = 0;
  std::uint32_t dwScale = 0;
  std::uint32_t dwRate = 0;
  std::uint32_t dwStart = 0;
  std::uint32_t dwLength = 0;
  // As stored; zero when the header is too short to hold it.
  FrameRect rcFrame;
  std::int32_t biWidth = 0;
  // Negative for top-down rows.
  std::int32_t biHeight = 0;
  std::uint16_t biBitCount = 0;
  std::uint32_t biCompression = 0;
};

struct RiffReadResult {
  RiffStatus status = RiffStatus::NotAvi;
  RiffVideoHeader header;
  // The file holds fewer bytes than its RIFF header claims: it was cut short (a copy that
  // did not finish, a recording that stopped), whatever its headers say.
  bool shorterThanClaimed = false;
  [[nodiscard]] bool ok() const { return status == RiffStatus::Ok; }
};

[[nodiscard]] RiffReadResult ReadFirstVideoHeader(std::span<const std::uint8_t> bytes);
[[nodiscard]] RiffReadResult ReadFirstVideoHeaderFromFile(const std::string& path);

// The frame rectangle the stream shows: the stored one, or when it is empty (all zero)
// the stream format's width and height.
[[nodiscard]] FrameRect EffectiveFrameRect(const RiffVideoHeader& header);

// Fills the library's stream information from the stored headers (codec left empty).
[[nodiscard]] AviStreamInfo ToStreamInfo(const RiffVideoHeader& header);

}  // namespace mobirel::video
