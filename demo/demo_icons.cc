#include "demo/demo_icons.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>
#include <vector>

namespace tarvik::demo {
namespace {

// Samples per pixel side for the edges' coverage.
constexpr int kSamples = 4;

struct Pixel {
  std::array<std::uint8_t, 3> rgb;
  std::uint8_t alpha;
};

// How much of a shape covers the pixel at (x, y), from kSamples² samples, 0 to 1.
template <class Inside>
double coverage(int x, int y, Inside inside) {
  int hits = 0;
  for (int i = 0; i < kSamples; ++i)
    for (int j = 0; j < kSamples; ++j)
      if (inside(x + (i + 0.5) / kSamples, y + (j + 0.5) / kSamples)) ++hits;
  return double(hits) / (kSamples * kSamples);
}

// The icon at `side` pixels: the rounded square fills 13/16 of the side, the ring lies in its
// middle.
std::vector<Pixel> draw(std::uint32_t rgb, int side) {
  const double inset = side * 3.0 / 32;
  const double square = side - 2 * inset;
  const double radius = square * 0.225;
  const double centre = side / 2.0;
  const double outer = square * 0.3;
  const double inner = square * 0.18;
  const auto inSquare = [&](double x, double y) {
    const double dx = std::max(std::abs(x - centre) - (square / 2 - radius), 0.0);
    const double dy = std::max(std::abs(y - centre) - (square / 2 - radius), 0.0);
    return dx * dx + dy * dy <= radius * radius;
  };
  const auto inRing = [&](double x, double y) {
    const double d = std::hypot(x - centre, y - centre);
    return d <= outer && d >= inner;
  };
  const std::array<double, 3> colour{double((rgb >> 16) & 0xFF), double((rgb >> 8) & 0xFF),
                                     double(rgb & 0xFF)};
  std::vector<Pixel> pixels;
  pixels.reserve(std::size_t(side) * side);
  for (int y = 0; y < side; ++y) {
    for (int x = 0; x < side; ++x) {
      const double fill = coverage(x, y, inSquare);
      const double ring = coverage(x, y, inRing);
      Pixel pixel{};
      for (int c = 0; c < 3; ++c) {
        pixel.rgb[c] = std::uint8_t(std::lround(colour[c] + (255 - colour[c]) * ring));
      }
      pixel.alpha = std::uint8_t(std::lround(255 * fill));
      pixels.push_back(pixel);
    }
  }
  return pixels;
}

// Appends `bytes` in the format's run-length code: a byte n below 128 and n + 1 bytes as they
// are, or a byte n of 128 or more and one byte repeated n - 125 times.
void appendRuns(std::string& out, const std::vector<std::uint8_t>& bytes) {
  std::size_t i = 0;
  const auto repeats = [&](std::size_t at) {
    std::size_t run = 1;
    while (at + run < bytes.size() && run < 130 && bytes[at + run] == bytes[at]) ++run;
    return run;
  };
  while (i < bytes.size()) {
    if (const std::size_t run = repeats(i); run >= 3) {
      out += char(0x80 + run - 3);
      out += char(bytes[i]);
      i += run;
      continue;
    }
    const std::size_t start = i;
    while (i < bytes.size() && i - start < 128 && repeats(i) < 3) ++i;
    out += char(i - start - 1);
    out.append(reinterpret_cast<const char*>(bytes.data() + start), i - start);
  }
}

void appendBigEndian(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += char((value >> shift) & 0xFF);
}

void appendElement(std::string& out, std::string_view type, const std::string& data) {
  out.append(type);
  appendBigEndian(out, std::uint32_t(8 + data.size()));
  out += data;
}

}  // namespace

std::string demoIcon(std::uint32_t rgb) {
  struct Size {
    int side;
    std::string_view colours;
    std::string_view mask;
  };
  constexpr std::array sizes{Size{16, "is32", "s8mk"}, Size{32, "il32", "l8mk"},
                             Size{128, "it32", "t8mk"}};
  std::string elements;
  for (const Size& size : sizes) {
    const std::vector<Pixel> pixels = draw(rgb, size.side);
    // The largest size's colours begin with four zero bytes.
    std::string colours = size.side == 128 ? std::string(4, '\0') : std::string();
    for (int c = 0; c < 3; ++c) {
      std::vector<std::uint8_t> plane;
      for (const Pixel& pixel : pixels) plane.push_back(pixel.rgb[c]);
      appendRuns(colours, plane);
    }
    std::string mask;
    for (const Pixel& pixel : pixels) mask += char(pixel.alpha);
    appendElement(elements, size.colours, colours);
    appendElement(elements, size.mask, mask);
  }
  std::string file = "icns";
  appendBigEndian(file, std::uint32_t(8 + elements.size()));
  return file + elements;
}

}  // namespace tarvik::demo
