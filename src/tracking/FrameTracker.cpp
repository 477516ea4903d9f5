#include "tracking/FrameTracker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <numbers>
#include <utility>
#include <vector>

#include "core/Int16.h"
#include "tracking/MotionModel.h"
#include "tracking/SilhouetteColour.h"

namespace mobirel::tracking {

SearchOutcome RingSearch(Screen& screen, ScreenContext dc, const PixelPoint& centre,
                         const ReferenceColour& reference, const EventPump& pump) {
  // The scan point carries over between passes and radii; only its start is the centre.
  std::int32_t sx = centre.x;
  std::int32_t sy = centre.y;
  for (std::int32_t r = 0; r <= kMaxSearchRadius; ++r) {
    // Read afresh: the pump after the previous radius may have moved the centre.
    const std::int32_t px = centre.x;
    const std::int32_t py = centre.y;
    for (sy = py - r; sy <= py + r; ++sy) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sx = px - r; sx <= px + r; ++sx) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sy = py + r; sy >= py - r - 1; --sy) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    for (sx = px + r; sx >= px - r - 1; --sx) {
      if (Examine(screen, dc, sx, sy, reference))
        return {SearchEnd::Found, {sx, sy}};
    }
    if (!pump())
      return {SearchEnd::Stopped, {}};
  }
  return {SearchEnd::NotFound, {}};
}

namespace {

// What a pixel around the find is to the measure.
enum PixelKind : std::uint8_t {
  kUnread = 0,  // not read (beyond the window), or on no picture
  kOther = 1,   // read, of another colour
  kShade = 2,   // of the marker's colour under its light and shade only
  kMatch = 3,   // of the reference colour
};

constexpr int kPatchHalf = kMaxSearchRadius;
constexpr int kPatchSide = 2 * kPatchHalf + 1;

// The pixels read around one find, by kind, each read once; a frame's scratch space.
class Patch {
 public:
  Patch(Screen& screen, ScreenContext dc, ScreenPoint find, const ReferenceColour& reference)
      : screen_(screen),
        dc_(dc),
        find_(find),
        reference_(reference),
        shade_(reference),
        kinds_(static_cast<std::size_t>(kPatchSide) * kPatchSide, kUnread),
        // Left unset: a value is read only where its kind says the pixel was read.
        values_(std::make_unique_for_overwrite<PixelValue[]>(static_cast<std::size_t>(kPatchSide) *
                                                             kPatchSide)) {}

  // Reads (x, y), which lies within kPatchHalf of the find, and paints it when it matches.
  void Read(std::int32_t x, std::int32_t y) {
    const PixelValue value = screen_.ReadPixel(dc_, x, y);
    PixelKind kind = kOther;
    if (value == kUnreadablePixel)
      kind = kUnread;
    else if (MatchesAt(value, reference_))
      kind = kMatch;
    else if (shade_.Usable() && shade_.Contains(value))
      kind = kShade;
    if (kind == kMatch)
      screen_.PaintPixel(dc_, x, y, kMarkColour);
    kinds_[Index(x, y)] = kind;
    values_[Index(x, y)] = value;
  }

  [[nodiscard]] PixelKind Kind(std::int32_t x, std::int32_t y) const { return kinds_[Index(x, y)]; }
  // What the pixel read; only for a pixel whose kind is not kUnread.
  [[nodiscard]] PixelValue Value(std::int32_t x, std::int32_t y) const {
    return values_[Index(x, y)];
  }
  [[nodiscard]] ScreenPoint Find() const { return find_; }

 private:
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y - find_.y + kPatchHalf) * kPatchSide +
           static_cast<std::size_t>(x - find_.x + kPatchHalf);
  }

  Screen& screen_;
  ScreenContext dc_;
  ScreenPoint find_;
  const ReferenceColour& reference_;
  SilhouetteColour shade_;
  std::vector<PixelKind> kinds_;
  std::unique_ptr<PixelValue[]> values_;
};

// A square window around the find: half-width `half`.
struct Window {
  ScreenPoint find;
  int half = kCentroidHalfWidth;
  [[nodiscard]] bool Inside(std::int32_t x, std::int32_t y) const {
    return x >= find.x - half && x <= find.x + half && y >= find.y - half && y <= find.y + half;
  }
  [[nodiscard]] bool OnBorder(std::int32_t x, std::int32_t y) const {
    return x == find.x - half || x == find.x + half || y == find.y - half || y == find.y + half;
  }
};

// A set of the patch's pixels, as a mark per pixel and a list.
class Region {
 public:
  explicit Region(ScreenPoint find)
      : find_(find), in_(static_cast<std::size_t>(kPatchSide) * kPatchSide, 0) {}

  [[nodiscard]] bool Contains(std::int32_t x, std::int32_t y) const {
    return in_[Index(x, y)] != 0;
  }
  bool Add(std::int32_t x, std::int32_t y) {
    std::uint8_t& mark = in_[Index(x, y)];
    if (mark != 0)
      return false;
    mark = 1;
    points_.push_back({x, y});
    return true;
  }
  [[nodiscard]] const std::vector<ScreenPoint>& Points() const { return points_; }
  [[nodiscard]] ScreenPoint Find() const { return find_; }

 private:
  [[nodiscard]] std::size_t Index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>(y - find_.y + kPatchHalf) * kPatchSide +
           static_cast<std::size_t>(x - find_.x + kPatchHalf);
  }
  ScreenPoint find_;
  std::vector<std::uint8_t> in_;
  std::vector<ScreenPoint> points_;
};

// Adds to `region` every pixel of kind `least` or more connected (8 neighbours) to
// `seed` within the window, the seed included when it is of such a kind.
void Connect(const Patch& patch, const Window& window, ScreenPoint seed, PixelKind least,
             Region& region) {
  if (patch.Kind(seed.x, seed.y) < least || !region.Add(seed.x, seed.y))
    return;
  std::vector<ScreenPoint> pending{seed};
  while (!pending.empty()) {
    const ScreenPoint at = pending.back();
    pending.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const std::int32_t x = at.x + dx;
        const std::int32_t y = at.y + dy;
        if (window.Inside(x, y) && patch.Kind(x, y) >= least && region.Add(x, y))
          pending.push_back({x, y});
      }
    }
  }
}

bool TouchesBorder(const Region& region, const Window& window) {
  return std::any_of(region.Points().begin(), region.Points().end(),
                     [&window](const ScreenPoint& p) { return window.OnBorder(p.x, p.y); });
}

bool Within(const Region& region, const Window& window) {
  return std::all_of(region.Points().begin(), region.Points().end(),
                     [&window](const ScreenPoint& p) { return window.Inside(p.x, p.y); });
}

// The matches of the window and what of the marker's colour connects to them.
Region MatchesAndTheirShade(const Patch& patch, const Window& window, PixelKind least) {
  Region region(window.find);
  for (std::int32_t y = window.find.y - window.half; y <= window.find.y + window.half; ++y)
    for (std::int32_t x = window.find.x - window.half; x <= window.find.x + window.half; ++x)
      if (patch.Kind(x, y) == kMatch)
        Connect(patch, window, {x, y}, least, region);
  return region;
}

// True when the pixels of the marker's shade outnumber its matches: a lit ball, whose
// matches are a band on one side. A flat marker's shade is at most the blended ring at
// its edge, and its matches alone measure it as they always did.
bool Shaded(const Patch& patch, const Region& region) {
  const auto matches =
      std::count_if(region.Points().begin(), region.Points().end(),
                    [&patch](const ScreenPoint& p) { return patch.Kind(p.x, p.y) == kMatch; });
  return static_cast<std::size_t>(2 * matches) <= region.Points().size();
}

// Fills each row of the region from its first pixel to its last: the highlight of a ball
// and the noise within it leave holes that would pull its centre aside.
void FillRows(Region& region) {
  std::map<std::int32_t, std::pair<std::int32_t, std::int32_t>> rows;
  for (const ScreenPoint& p : region.Points()) {
    auto [row, added] = rows.try_emplace(p.y, p.x, p.x);
    if (!added) {
      row->second.first = std::min(row->second.first, p.x);
      row->second.second = std::max(row->second.second, p.x);
    }
  }
  for (const auto& [y, span] : rows)
    for (std::int32_t x = span.first + 1; x < span.second; ++x)
      (void)region.Add(x, y);
}

std::optional<MarkerMeasure> MeasureOf(const Region& region) {
  // A point beyond the 16-bit coordinate range lies on no screen and is left out.
  std::int64_t sumX = 0;
  std::int64_t sumY = 0;
  int count = 0;
  for (const ScreenPoint& p : region.Points()) {
    if (!ToInt16(p.x) || !ToInt16(p.y))
      continue;
    sumX += p.x;
    sumY += p.y;
    ++count;
  }
  if (count == 0)
    return std::nullopt;
  MarkerMeasure measure;
  measure.x = static_cast<double>(sumX) / count;
  measure.y = static_cast<double>(sumY) / count;
  measure.size = count;
  const std::optional<std::int16_t> x = ToInt16(measure.x);
  const std::optional<std::int16_t> y = ToInt16(measure.y);
  if (!x || !y)
    return std::nullopt;
  measure.position = {*x, *y};
  return measure;
}

struct Colour {
  double r = 0.0;
  double g = 0.0;
  double b = 0.0;
};

Colour ColourOf(PixelValue value) {
  return {static_cast<double>(value & 0xFFu), static_cast<double>((value >> 8) & 0xFFu),
          static_cast<double>((value >> 16) & 0xFFu)};
}

// A colour's brightness, as a video's luma carries it (BT.709 weights; the older BT.601
// ones differ by a few hundredths).
double Luma(const Colour& c) {
  return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b;
}
// Levels of brightness between a flat marker and its background from which its edge is
// weighed by brightness alone.
constexpr double kLumaApart = 40.0;
// How far, as a share of the distance between the marker's colour and the background's, a
// pixel's colour may lie from their mixes and still be weighed by its brightness: a
// video's blurred colour leaves the edge's pixels off them by up to about half.
constexpr double kOffMixes = 0.6;

// A flat marker's centre with the pixels at its edge counted by the share of them it
// covers: each pixel of its matches and of the rings around them weighs where it lies
// between the background and the marker (its inner matches' mean), from 0 to 1. The
// matches alone cut the edge at the colour test's threshold, and the picture's blur, its
// compression and its chroma grid move that cut by a pixel here and there. Where the
// marker is at least kLumaApart levels brighter or darker than the outermost ring the
// window holds (up to six), the share is read from the brightness over every ring inside
// that one, the background being the outer ring's median brightness; otherwise from the
// colour over two rings, the background being the third ring's mean colour. A marker too
// close in colour to what surrounds it, or within three pixels of the window's edge,
// keeps the plain mean of its matches.
std::optional<MarkerMeasure> EdgeWeighted(const Patch& patch, const Window& window,
                                          const Region& matches) {
  std::optional<MarkerMeasure> plain = MeasureOf(matches);
  if (!plain)
    return plain;
  // The rings around the matches, by 8-neighbour steps, within the window's read pixels.
  // The pixels reached so far, in the matches' bounding box widened by the rings.
  std::int32_t left = matches.Points().front().x;
  std::int32_t right = left;
  std::int32_t top = matches.Points().front().y;
  std::int32_t bottom = top;
  for (const ScreenPoint& p : matches.Points()) {
    left = std::min(left, p.x);
    right = std::max(right, p.x);
    top = std::min(top, p.y);
    bottom = std::max(bottom, p.y);
  }
  // Up to kBrightRings rings are made; the colour's edge needs kColourRings of them.
  constexpr std::size_t kColourRings = 3;
  constexpr std::size_t kBrightRings = 6;
  constexpr std::int32_t kRings = static_cast<std::int32_t>(kBrightRings);
  const std::int32_t width = right - left + 1 + 2 * kRings;
  std::vector<std::uint8_t> reachedMarks(
      static_cast<std::size_t>(width) * static_cast<std::size_t>(bottom - top + 1 + 2 * kRings), 0);
  const auto reach = [&](std::int32_t x, std::int32_t y) {
    std::uint8_t& mark = reachedMarks[static_cast<std::size_t>(y - top + kRings) * width +
                                      static_cast<std::size_t>(x - left + kRings)];
    const bool fresh = mark == 0;
    mark = 1;
    return fresh;
  };
  for (const ScreenPoint& p : matches.Points())
    (void)reach(p.x, p.y);
  std::vector<std::vector<ScreenPoint>> rings{matches.Points()};
  while (rings.size() <= kBrightRings) {
    std::vector<ScreenPoint> next;
    bool whole = true;
    for (const ScreenPoint& at : rings.back()) {
      for (int dy = -1; dy <= 1 && whole; ++dy) {
        for (int dx = -1; dx <= 1 && whole; ++dx) {
          const std::int32_t x = at.x + dx;
          const std::int32_t y = at.y + dy;
          whole = window.Inside(x, y) && patch.Kind(x, y) != kUnread;
          if (whole && reach(x, y))
            next.push_back({x, y});
        }
      }
    }
    if (!whole)
      break;
    rings.push_back(std::move(next));
  }
  if (rings.size() <= kColourRings)
    return plain;
  const auto mean = [&patch](const std::vector<ScreenPoint>& points, auto keep) {
    Colour sum;
    int count = 0;
    for (const ScreenPoint& p : points) {
      if (!keep(p))
        continue;
      const Colour c = ColourOf(patch.Value(p.x, p.y));
      sum.r += c.r;
      sum.g += c.g;
      sum.b += c.b;
      ++count;
    }
    return count == 0 ? std::optional<Colour>{}
                      : std::optional<Colour>{Colour{sum.r / count, sum.g / count, sum.b / count}};
  };
  const auto inner = [&matches](const ScreenPoint& p) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (!matches.Contains(p.x + dx, p.y + dy))
          return false;
    return true;
  };
  std::optional<Colour> marker = mean(rings[0], inner);
  if (!marker)
    marker = mean(rings[0], [](const ScreenPoint&) { return true; });
  const auto all = [](const ScreenPoint&) { return true; };
  const std::optional<Colour> background = mean(rings[kColourRings], all);
  if (!marker || !background)
    return plain;
  const Colour towards{marker->r - background->r, marker->g - background->g,
                       marker->b - background->b};
  const double length2 = towards.r * towards.r + towards.g * towards.g + towards.b * towards.b;
  // Less than 40 levels apart: the shares would be mostly noise.
  if (length2 < 40.0 * 40.0)
    return plain;
  // Where the marker and its background differ in brightness, the share is read from the
  // brightness alone, over more rings: a video carries its brightness on every pixel but
  // its colour on one pixel of four, blurred over two or three pixels, so that the colour
  // test leaves out a rim of the marker and its colour tints the pixels around it.
  std::size_t weighed = kColourRings;
  std::optional<double> brightness;
  {
    // As many rings as the window holds, up to kBrightRings; the last one is the background.
    const std::size_t outer = rings.size() - 1;
    std::vector<double> lumas;
    for (const ScreenPoint& p : rings[outer])
      lumas.push_back(Luma(ColourOf(patch.Value(p.x, p.y))));
    if (lumas.empty())
      return plain;
    std::nth_element(lumas.begin(), lumas.begin() + static_cast<long>(lumas.size() / 2),
                     lumas.end());
    const double around = lumas[lumas.size() / 2];
    if (std::abs(Luma(*marker) - around) >= kLumaApart) {
      brightness = around;
      weighed = outer;
    }
  }
  const auto shareOf = [&](const Colour& c) {
    const double along = ((c.r - background->r) * towards.r + (c.g - background->g) * towards.g +
                          (c.b - background->b) * towards.b) /
                         length2;
    if (brightness) {
      // Something else beside the marker (another marker, a shadow) is as bright as a
      // share of it, but of a colour off the marker's and the background's mixes.
      const Colour off{c.r - background->r - along * towards.r,
                       c.g - background->g - along * towards.g,
                       c.b - background->b - along * towards.b};
      if (off.r * off.r + off.g * off.g + off.b * off.b > kOffMixes * kOffMixes * length2)
        return 0.0;
      return (Luma(c) - *brightness) / (Luma(*marker) - *brightness);
    }
    return along;
  };
  double sumX = 0.0;
  double sumY = 0.0;
  double sumW = 0.0;
  for (std::size_t ring = 0; ring < weighed; ++ring) {
    for (const ScreenPoint& p : rings[ring]) {
      if (!ToInt16(p.x) || !ToInt16(p.y))
        continue;
      const double w = std::clamp(shareOf(ColourOf(patch.Value(p.x, p.y))), 0.0, 1.0);
      sumX += w * p.x;
      sumY += w * p.y;
      sumW += w;
    }
  }
  if (sumW <= 0.0)
    return plain;
  MarkerMeasure measure = *plain;
  measure.x = sumX / sumW;
  measure.y = sumY / sumW;
  const std::optional<std::int16_t> x = ToInt16(measure.x);
  const std::optional<std::int16_t> y = ToInt16(measure.y);
  if (!x || !y)
    return plain;
  measure.position = {*x, *y};
  return measure;
}

// The part of a silhouette that took in something of its hue beside the marker: the
// pixels within the expected radius (and a pixel) of a centre moved, from the expected
// place, to the mean of what that disc covers, three times.
Region WithinExpectedDisc(const Region& silhouette, const ExpectedMarker& expected) {
  const double reach = std::sqrt(expected.size / std::numbers::pi) + 1.0;
  double cx = expected.x;
  double cy = expected.y;
  for (int round = 0; round < 3; ++round) {
    double sumX = 0.0;
    double sumY = 0.0;
    int count = 0;
    for (const ScreenPoint& p : silhouette.Points()) {
      if (std::hypot(p.x - cx, p.y - cy) <= reach) {
        sumX += p.x;
        sumY += p.y;
        ++count;
      }
    }
    if (count == 0)
      break;
    cx = sumX / count;
    cy = sumY / count;
  }
  Region disc(silhouette.Find());
  for (const ScreenPoint& p : silhouette.Points())
    if (std::hypot(p.x - cx, p.y - cy) <= reach)
      (void)disc.Add(p.x, p.y);
  return disc;
}

}  // namespace

std::optional<MarkerMeasure> MeasureMarker(Screen& screen, ScreenContext dc, ScreenPoint find,
                                           const ReferenceColour& reference, const EventPump& pump,
                                           bool& stopped, const ExpectedMarker* expected) {
  stopped = false;
  Patch patch(screen, dc, find, reference);
  Window window{find, kCentroidHalfWidth};
  for (std::int32_t y = find.y - window.half; y <= find.y + window.half; ++y) {
    for (std::int32_t x = find.x - window.half; x <= find.x + window.half; ++x) {
      patch.Read(x, y);
      if (!pump()) {
        stopped = true;
        return std::nullopt;
      }
    }
  }
  const Window first = window;
  // Grows while the marker around the find reaches the window's border.
  while (true) {
    Region marker(find);
    Connect(patch, window, find, kShade, marker);
    if (!TouchesBorder(marker, window))
      break;
    if (window.half >= kMaxSearchRadius) {
      // Spread to the limit: beyond a ball's shade, a wall or a floor of its hue. The
      // exact matches alone then say where the marker is.
      Region strict(find);
      Connect(patch, window, find, kMatch, strict);
      if (Within(strict, first))
        return MeasureOf(MatchesAndTheirShade(patch, first, kMatch));
      return MeasureOf(strict);
    }
    const Window grown{find, std::min(window.half + kWindowGrowth, kMaxSearchRadius)};
    for (std::int32_t y = find.y - grown.half; y <= find.y + grown.half; ++y) {
      bool read = false;
      for (std::int32_t x = find.x - grown.half; x <= find.x + grown.half; ++x) {
        if (window.Inside(x, y))
          continue;
        patch.Read(x, y);
        read = true;
      }
      if (read && !pump()) {
        stopped = true;
        return std::nullopt;
      }
    }
    window = grown;
  }
  const bool grown = window.half > kCentroidHalfWidth;
  Region marker(find);
  if (grown)
    Connect(patch, window, find, kShade, marker);
  else
    marker = MatchesAndTheirShade(patch, window, kShade);
  if (!Shaded(patch, marker)) {
    // A flat marker: its matches alone, their edge weighed.
    Region matches(find);
    if (grown)
      Connect(patch, window, find, kMatch, matches);
    else
      matches = MatchesAndTheirShade(patch, window, kMatch);
    return EdgeWeighted(patch, window, matches);
  }
  FillRows(marker);
  if (expected && expected->size > 0.0 &&
      static_cast<double>(marker.Points().size()) > 1.4 * expected->size) {
    // Unless the disc finds too little of the marker where it is expected (the motion
    // changed): the silhouette stands then.
    const Region disc = WithinExpectedDisc(marker, *expected);
    if (static_cast<double>(disc.Points().size()) >= 0.5 * expected->size)
      return MeasureOf(disc);
  }
  return MeasureOf(marker);
}

namespace {

// Holds the frame's screen context and gives it back, whatever way the frame ends.
class FrameContext {
 public:
  explicit FrameContext(Screen& screen) : screen_(screen), dc_(screen.OpenContext()) {}
  ~FrameContext() { screen_.CloseContext(dc_); }
  FrameContext(const FrameContext&) = delete;
  FrameContext& operator=(const FrameContext&) = delete;
  ScreenContext dc() const { return dc_; }

 private:
  Screen& screen_;
  ScreenContext dc_;
};

}  // namespace

namespace {

// Reads through to the screen beneath and remembers what every painted pixel held before
// its mark, so that a second search of the same frame can see the picture as it was.
class RememberingScreen final : public Screen {
 public:
  explicit RememberingScreen(Screen& inner) : inner_(inner) {}

  // From now on reads of painted pixels give what they held before.
  void SeeBeneathMarks() {
    std::sort(beneath_.begin(), beneath_.end());
    seeBeneath_ = true;
  }

  ScreenContext OpenContext() override { return inner_.OpenContext(); }
  PixelValue ReadPixel(ScreenContext dc, std::int32_t x, std::int32_t y) override {
    if (seeBeneath_) {
      const Key key = KeyOf(x, y);
      const auto at = std::lower_bound(beneath_.begin(), beneath_.end(), std::pair{key, 0u});
      if (at != beneath_.end() && at->first == key)
        return at->second;
    }
    const PixelValue value = inner_.ReadPixel(dc, x, y);
    last_ = {KeyOf(x, y), value};
    return value;
  }
  void PaintPixel(ScreenContext dc, std::int32_t x, std::int32_t y, PixelValue colour) override {
    // The measure paints a pixel right after reading it.
    if (!seeBeneath_ && last_.first == KeyOf(x, y))
      beneath_.push_back(last_);
    inner_.PaintPixel(dc, x, y, colour);
  }
  void CloseContext(ScreenContext dc) override { inner_.CloseContext(dc); }
  void ReadCursor(CursorPoint& point) override { inner_.ReadCursor(point); }

 private:
  using Key = std::uint64_t;
  static Key KeyOf(std::int32_t x, std::int32_t y) {
    return static_cast<Key>(static_cast<std::uint32_t>(y)) << 32 | static_cast<std::uint32_t>(x);
  }
  Screen& inner_;
  bool seeBeneath_ = false;
  std::pair<Key, PixelValue> last_{~Key{0}, 0};
  std::vector<std::pair<Key, PixelValue>> beneath_;
};

double Hundredth(double value) {
  return std::round(value * 100.0) / 100.0;
}

std::optional<TrackedPoint> RowOf(const MotionFind& find, bool doubtful) {
  const std::optional<std::int16_t> x = ToInt16(find.x);
  const std::optional<std::int16_t> y = ToInt16(find.y);
  if (!x || !y)
    return std::nullopt;
  return TrackedPoint{{*x, *y},
                      static_cast<std::int16_t>(find.frame),
                      doubtful,
                      false,
                      FinePoint{Hundredth(find.x), Hundredth(find.y)}};
}

MotionFind FindOf(const MarkerMeasure& measure, int frame) {
  return {frame, measure.x, measure.y, static_cast<double>(measure.size)};
}

}  // namespace

FrameEnd AnalyseFrame(Screen& screen, PixelPoint& centre, const ReferenceColour& reference,
                      const EventPump& pump, std::int16_t frame, Trajectory& trajectory,
                      std::size_t capacity) {
  // Without a memory of the motion, every frame is searched from the last position.
  MotionModel none;
  return AnalyseFrame(screen, centre, reference, pump, frame, trajectory, capacity, none);
}

FrameEnd AnalyseFrame(Screen& shown, PixelPoint& centre, const ReferenceColour& reference,
                      const EventPump& pump, std::int16_t frame, Trajectory& trajectory,
                      std::size_t capacity, MotionModel& motion) {
  RememberingScreen screen(shown);
  const FrameContext context(screen);
  const std::optional<Prediction> prediction = motion.Predict(frame);
  PixelPoint searchCentre = centre;
  if (prediction) {
    const std::optional<std::int16_t> x = ToInt16(prediction->x);
    const std::optional<std::int16_t> y = ToInt16(prediction->y);
    if (x && y)
      searchCentre = {*x, *y};
  }
  // A press during the frame moves `centre`: the search follows it, and the motion so far
  // no longer tells where the marker is.
  const PixelPoint pressedBefore = centre;
  bool pressed = false;
  const EventPump watch = [&] {
    const bool goOn = pump();
    if (centre != pressedBefore && !pressed) {
      pressed = true;
      motion.Forget();
    }
    if (pressed)
      searchCentre = centre;
    return goOn;
  };
  const SearchOutcome search = RingSearch(screen, context.dc(), searchCentre, reference, watch);
  if (search.end == SearchEnd::Stopped)
    return FrameEnd::Stopped;
  if (search.end == SearchEnd::NotFound)
    return FrameEnd::NotFound;
  bool stopped = false;
  std::optional<ExpectedMarker> expected;
  if (prediction && prediction->moving)
    expected = ExpectedMarker{prediction->x, prediction->y, prediction->size};
  std::optional<MarkerMeasure> found =
      MeasureMarker(screen, context.dc(), search.find, reference, watch, stopped,
                    expected ? &*expected : nullptr);
  if (stopped)
    return FrameEnd::Stopped;
  // Empty only when the screen or the reference changed after the search's find.
  if (!found)
    return FrameEnd::NotFound;
  Verdict verdict =
      prediction && !pressed ? motion.Judge(*prediction, FindOf(*found, frame)) : Verdict::Sound;
  // The finds of a new motion the model recognised: earlier refused ones, then this one.
  std::vector<MotionFind> changed;
  if (verdict == Verdict::Foreign) {
    changed = motion.Reaches(FindOf(*found, frame));
    MotionFind refused = FindOf(*found, frame);
    const std::optional<MotionFind> last = motion.LastSound();
    if (changed.empty() && last) {
      // Where the marker was last seen for sure: after a sudden change it is near there.
      const std::optional<std::int16_t> x = ToInt16(last->x);
      const std::optional<std::int16_t> y = ToInt16(last->y);
      screen.SeeBeneathMarks();
      const SearchOutcome again =
          x && y ? RingSearch(screen, context.dc(), {*x, *y}, reference, watch) : SearchOutcome{};
      if (again.end == SearchEnd::Stopped)
        return FrameEnd::Stopped;
      if (again.end == SearchEnd::Found && !pressed) {
        const std::optional<MarkerMeasure> near =
            MeasureMarker(screen, context.dc(), again.find, reference, watch, stopped);
        if (stopped)
          return FrameEnd::Stopped;
        if (near && std::hypot(near->x - found->x, near->y - found->y) > 1.0) {
          refused = FindOf(*near, frame);
          changed = motion.Reaches(refused);
          if (!changed.empty())
            found = near;
        }
      }
    }
    if (changed.empty()) {
      motion.Refuse(refused);
      return FrameEnd::NotFound;
    }
    // The find that shows the new motion is in line with it; only the refused finds before
    // it, nearer the change, are doubtful.
    verdict = Verdict::Sound;
  }
  // Refused finds of the pictures before, recognised now as the marker's.
  for (std::size_t k = 0; k + 1 < changed.size(); ++k) {
    if (trajectory.size() >= capacity)
      return FrameEnd::Full;
    if (std::optional<TrackedPoint> row = RowOf(changed[k], true))
      trajectory.push_back(*row);
  }
  if (trajectory.size() >= capacity)
    return FrameEnd::Full;
  trajectory.push_back({found->position, frame, verdict == Verdict::Doubtful, false,
                        FinePoint{Hundredth(found->x), Hundredth(found->y)}});
  if (changed.empty())
    motion.Learn(FindOf(*found, frame), verdict);
  centre = found->position;
  return FrameEnd::Found;
}

}  // namespace mobirel::tracking
