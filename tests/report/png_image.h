// Just enough of a PNG reader for the renderer's output: 8-bit RGB or RGBA, not interlaced.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace temphist::testing {

struct Rgb {
  std::uint8_t r, g, b;
  bool operator==(const Rgb&) const = default;
};

struct PngImage {
  int width = 0;
  int height = 0;
  std::vector<Rgb> pixels;  // row by row, alpha laid over white
  Rgb at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// Whether this build can decode PNG files (zlib was found).
bool png_decoding_available();
// The image, or nothing with `problem` set.
std::optional<PngImage> read_png(const std::filesystem::path& path, std::string& problem);

}  // namespace temphist::testing
