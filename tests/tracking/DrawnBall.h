#pragma once

// Pictures of a ball as a camera films one, drawn in memory: lit from the upper left with
// a highlight, anti-aliased, smeared along its motion by the shutter, with sensor noise,
// over a textured background, beside look-alikes of its colour.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/Screen.h"

namespace mobirel::tracking {

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
};

struct LookAlike {
  double x = 0;
  double y = 0;
  double radius = 0;
};

// A flat rectangle of some colour (a sign, a brick wall) standing behind the ball.
struct Panel {
  double left = 0;
  double top = 0;
  double right = 0;
  double bottom = 0;
  Rgb colour;
};

struct BallScene {
  int width = 640;
  int height = 480;
  double radius = 14;
  Rgb colour{230, 80, 40};
  bool shaded = true;
  // Distance the ball moves while the shutter is open, as a share of its motion over
  // one frame (0: sharp).
  double shutter = 0.0;
  // Half-range of the noise added to every channel.
  double noise = 0.0;
  // Whole-picture brightness factor (light flicker).
  double brightness = 1.0;
  // Flat discs of the ball's colour, standing still.
  std::vector<LookAlike> lookAlikes;
  std::vector<Panel> panels;
  bool texturedBackground = true;
  // The wall's one colour when it is not textured.
  Rgb wall{128, 128, 128};
  // Stored as a video stores its pictures: the colour (BT.709 Cb and Cr) kept once for
  // every two by two pixels, their mean, the brightness on every pixel.
  bool colourHalved = false;
};

namespace drawn {

inline double Clamp255(double v) {
  return std::clamp(v, 0.0, 255.0);
}

inline PixelValue Pack(Rgb c) {
  const auto byte = [](double v) { return static_cast<PixelValue>(std::lround(Clamp255(v))); };
  return byte(c.r) | byte(c.g) << 8 | byte(c.b) << 16;
}

// The ball's colour at (dx, dy) from its centre, in units of its radius; inside only.
inline Rgb BallAt(const BallScene& scene, double dx, double dy) {
  if (!scene.shaded)
    return scene.colour;
  const double z = std::sqrt(std::max(0.0, 1.0 - dx * dx - dy * dy));
  // Light from the upper left and the front.
  const double lx = -0.5;
  const double ly = -0.5;
  const double lz = 0.707;
  const double lambert = std::max(0.0, dx * lx + dy * ly + z * lz);
  const double shade = 0.3 + 0.75 * lambert;
  // Highlight: the half vector between the light and the viewer.
  const double hx = lx;
  const double hy = ly;
  const double hz = lz + 1.0;
  const double hn = std::sqrt(hx * hx + hy * hy + hz * hz);
  const double glint = std::pow(std::max(0.0, (dx * hx + dy * hy + z * hz) / hn), 40.0) * 200.0;
  return {scene.colour.r * shade + glint, scene.colour.g * shade + glint,
          scene.colour.b * shade + glint};
}

inline Rgb BackgroundAt(const BallScene& scene, int u, int v) {
  if (!scene.texturedBackground)
    return scene.wall;
  // Soft gradients and a faint pattern, greenish grey.
  const double base =
      90 + 50.0 * u / scene.width + 20.0 * std::sin(v * 0.05) + 8.0 * std::sin(u * 0.21 + v * 0.13);
  return {base * 0.9, base, base * 0.85};
}

// Small deterministic noise in [-1, 1].
inline double Noise(std::uint32_t seed) {
  seed ^= seed >> 16;
  seed *= 0x7feb352du;
  seed ^= seed >> 15;
  seed *= 0x846ca68bu;
  seed ^= seed >> 16;
  return static_cast<double>(seed & 0xFFFFu) / 32767.5 - 1.0;
}

// Keeps the colour of each two by two block of pixels once, as a 4:2:0 video does, and
// softened as its encoder softens it: every pixel's own brightness (BT.709 luma) with its
// block's Cb and Cr, the blocks' mean blurred over their neighbours ([1 2 1] / 4 across and
// down, twice).
inline void HalveColour(std::vector<PixelValue>& pixels, int width, int height) {
  const auto rgb = [](PixelValue p) {
    return Rgb{double(p & 0xFFu), double((p >> 8) & 0xFFu), double((p >> 16) & 0xFFu)};
  };
  const auto luma = [](Rgb c) { return 0.2126 * c.r + 0.7152 * c.g + 0.0722 * c.b; };
  const int w = width / 2;
  const int h = height / 2;
  std::vector<double> cb(std::size_t(w) * h);
  std::vector<double> cr(cb.size());
  for (int v = 0; v < h; ++v) {
    for (int u = 0; u < w; ++u) {
      for (int k = 0; k < 4; ++k) {
        const Rgb c = rgb(pixels[std::size_t(2 * v + k / 2) * width + 2 * u + k % 2]);
        cb[std::size_t(v) * w + u] += (c.b - luma(c)) / 1.8556 / 4;
        cr[std::size_t(v) * w + u] += (c.r - luma(c)) / 1.5748 / 4;
      }
    }
  }
  const auto soften = [w, h](std::vector<double>& plane) {
    for (int pass = 0; pass < 2; ++pass) {
      std::vector<double> across(plane.size());
      for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u) {
          const std::size_t at = std::size_t(v) * w;
          across[at + u] = (plane[at + std::max(u - 1, 0)] + 2 * plane[at + u] +
                            plane[at + std::min(u + 1, w - 1)]) /
                           4;
        }
      for (int v = 0; v < h; ++v)
        for (int u = 0; u < w; ++u)
          plane[std::size_t(v) * w + u] = (across[std::size_t(std::max(v - 1, 0)) * w + u] +
                                           2 * across[std::size_t(v) * w + u] +
                                           across[std::size_t(std::min(v + 1, h - 1)) * w + u]) /
                                          4;
    }
  };
  soften(cb);
  soften(cr);
  for (int v = 0; v < 2 * h; ++v) {
    for (int u = 0; u < 2 * w; ++u) {
      PixelValue& pixel = pixels[std::size_t(v) * width + u];
      const double y = luma(rgb(pixel));
      const double r = y + 1.5748 * cr[std::size_t(v / 2) * w + u / 2];
      const double b = y + 1.8556 * cb[std::size_t(v / 2) * w + u / 2];
      const double g = (y - 0.2126 * r - 0.0722 * b) / 0.7152;
      pixel = Pack({r, g, b});
    }
  }
}

}  // namespace drawn

// The picture with the ball's centre at (x, y) at mid-exposure, moving by (vx, vy) pixels
// per frame; `hidden` leaves the ball out (behind something). Row by row, 0x00BBGGRR.
inline std::vector<PixelValue> DrawBall(const BallScene& scene, double x, double y, double vx,
                                        double vy, int frame, bool hidden = false) {
  using namespace drawn;
  std::vector<PixelValue> pixels(static_cast<std::size_t>(scene.width) * scene.height);
  constexpr int kSub = 3;  // samples per pixel side
  const int steps = scene.shutter > 0 ? 7 : 1;
  const double reach = scene.radius + 2 + scene.shutter * std::hypot(vx, vy);
  for (int v = 0; v < scene.height; ++v) {
    for (int u = 0; u < scene.width; ++u) {
      Rgb c = BackgroundAt(scene, u, v);
      for (const Panel& panel : scene.panels) {
        if (u + 0.5 >= panel.left && u + 0.5 < panel.right && v + 0.5 >= panel.top &&
            v + 0.5 < panel.bottom)
          c = panel.colour;
      }
      for (const LookAlike& other : scene.lookAlikes) {
        if (std::hypot(u + 0.5 - other.x, v + 0.5 - other.y) <= other.radius)
          c = scene.colour;
      }
      const bool near = !hidden && std::abs(u + 0.5 - x) <= reach && std::abs(v + 0.5 - y) <= reach;
      if (near) {
        Rgb sum{};
        for (int s = 0; s < steps; ++s) {
          const double t = steps == 1 ? 0.0 : (s / double(steps - 1) - 0.5) * scene.shutter;
          const double bx = x + t * vx;
          const double by = y + t * vy;
          for (int j = 0; j < kSub; ++j) {
            for (int i = 0; i < kSub; ++i) {
              const double px = u + (i + 0.5) / kSub;
              const double py = v + (j + 0.5) / kSub;
              const double dx = (px - bx) / scene.radius;
              const double dy = (py - by) / scene.radius;
              const Rgb here = dx * dx + dy * dy <= 1.0 ? BallAt(scene, dx, dy) : c;
              sum.r += here.r;
              sum.g += here.g;
              sum.b += here.b;
            }
          }
        }
        const double n = steps * kSub * kSub;
        c = {sum.r / n, sum.g / n, sum.b / n};
      }
      const std::uint32_t seed = static_cast<std::uint32_t>(frame) * 2654435761u ^
                                 static_cast<std::uint32_t>(v * 7919 + u);
      const double k = scene.brightness;
      c = {c.r * k + scene.noise * Noise(seed), c.g * k + scene.noise * Noise(seed + 1),
           c.b * k + scene.noise * Noise(seed + 2)};
      pixels[static_cast<std::size_t>(v) * scene.width + u] = Pack(c);
    }
  }
  if (scene.colourHalved)
    HalveColour(pixels, scene.width, scene.height);
  return pixels;
}

}  // namespace mobirel::tracking
