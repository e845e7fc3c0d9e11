/*
 * Turns a PNG file into rows of RGB pixels. The reader walks the chunks, takes the size and format
 * from the header and joins the compressed data, which zlib then inflates in one go. The row
 * filters are undone next, since each row is stored as differences from its decoded neighbours,
 * and alpha is blended over white last. Without zlib the same two functions exist but decode
 * nothing, so tests link in either build and can ask first whether to skip.
 */
#include "report/png_image.h"

#include <cstring>
#include <fstream>
#include <iterator>

#ifdef TEMPHIST_TESTS_HAVE_ZLIB
#include <zlib.h>
#endif

namespace temphist::testing {

#ifdef TEMPHIST_TESTS_HAVE_ZLIB

namespace {

// PNG numbers have their highest byte first; the bytes 00 00 03 20 give 3 * 256 + 32 = 800.
// Widening before the shift keeps a high first byte out of the sign bit of an int.
std::uint32_t big_endian(const unsigned char* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// Picks the neighbour nearest to a + b - c. With a = 10, b = 20, c = 12 the estimate is 18, the
// distances are 8, 2 and 6, and b wins. On a tie a goes before b and b before c; the encoder uses
// the same order, so changing it would corrupt pixels.
int paeth(int a, int b, int c) {
  const int p = a + b - c;
  const int pa = std::abs(p - a);
  const int pb = std::abs(p - b);
  const int pc = std::abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// Undoes the per-row filters in place; `data` holds one filter byte before every row.
bool unfilter(std::vector<unsigned char>& data, std::size_t row_bytes, std::size_t rows,
              std::size_t pixel_bytes, std::vector<unsigned char>& out) {
  out.assign(row_bytes * rows, 0);
  for (std::size_t y = 0; y < rows; ++y) {
    const unsigned char filter = data[y * (row_bytes + 1)];
    const unsigned char* in = &data[y * (row_bytes + 1) + 1];
    unsigned char* row = &out[y * row_bytes];
    // This points into the decoded output, not the filtered input, so rows must be handled from
    // the top down.
    const unsigned char* above = y > 0 ? &out[(y - 1) * row_bytes] : nullptr;
    for (std::size_t x = 0; x < row_bytes; ++x) {
      // The neighbour is the same channel one whole pixel back, hence the step of pixel_bytes.
      // Neighbours outside the image count as 0.
      const int left = x >= pixel_bytes ? row[x - pixel_bytes] : 0;
      const int up = above != nullptr ? above[x] : 0;
      const int up_left = above != nullptr && x >= pixel_bytes ? above[x - pixel_bytes] : 0;
      int predictor = 0;
      switch (filter) {
        case 0:
          break;
        case 1:
          predictor = left;
          break;
        case 2:
          predictor = up;
          break;
        case 3:
          // The sum is taken as int and so does not wrap: 200 and 100 give 150.
          predictor = (left + up) / 2;
          break;
        case 4:
          predictor = paeth(left, up, up_left);
          break;
        default:
          return false;
      }
      // The cast keeps the sum modulo 256, as the filter needs: 250 + 10 becomes 4.
      row[x] = static_cast<unsigned char>(in[x] + predictor);
    }
  }
  return true;
}

}  // namespace

bool png_decoding_available() {
  return true;
}

std::optional<PngImage> read_png(const std::filesystem::path& path, std::string& problem) {
  std::ifstream in(path, std::ios::binary);
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in),
                                        std::istreambuf_iterator<char>()};
  static constexpr unsigned char SIGNATURE[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (file.size() < 8 || std::memcmp(file.data(), SIGNATURE, 8) != 0) {
    problem = "not a PNG file";
    return std::nullopt;
  }
  PngImage image;
  int colour_type = -1;
  std::vector<unsigned char> compressed;
  // A chunk has at least 12 bytes: four each for length, type and checksum, with the body before
  // the checksum.
  for (std::size_t at = 8; at + 12 <= file.size();) {
    const std::uint32_t length = big_endian(&file[at]);
    const std::string type(reinterpret_cast<const char*>(&file[at + 4]), 4);
    const unsigned char* body = &file[at + 8];
    // A chunk cut off by the end of the file ends the walk; the checks after the loop judge what
    // was gathered so far.
    if (at + 12 + length > file.size()) break;
    if (type == "IHDR") {
      image.width = static_cast<int>(big_endian(body));
      image.height = static_cast<int>(big_endian(body + 4));
      colour_type = body[9];
      if (body[8] != 8 || (colour_type != 2 && colour_type != 6) || body[12] != 0) {
        problem = "not 8-bit RGB or RGBA without interlace";
        return std::nullopt;
      }
    } else if (type == "IDAT") {
      // The image data may be split over several chunks that form a single zlib stream, so they
      // are joined before inflating.
      compressed.insert(compressed.end(), body, body + length);
    }
    at += 12 + length;
  }
  if (colour_type < 0) {
    problem = "no header";
    return std::nullopt;
  }
  const std::size_t pixel_bytes = colour_type == 6 ? 4 : 3;
  const std::size_t row_bytes = pixel_bytes * static_cast<std::size_t>(image.width);
  const std::size_t rows = static_cast<std::size_t>(image.height);
  // The exact size is known beforehand, one filter byte per row included: 800 by 450 in RGB takes
  // 2401 * 450 = 1080450 bytes.
  std::vector<unsigned char> filtered((row_bytes + 1) * rows);
  uLongf filtered_size = filtered.size();
  // zlib sets filtered_size to the bytes it produced, so a stream that ends early is refused as
  // well as a damaged one.
  if (uncompress(filtered.data(), &filtered_size, compressed.data(), compressed.size()) != Z_OK ||
      filtered_size != filtered.size()) {
    problem = "bad image data";
    return std::nullopt;
  }
  std::vector<unsigned char> raw;
  if (!unfilter(filtered, row_bytes, rows, pixel_bytes, raw)) {
    problem = "unknown row filter";
    return std::nullopt;
  }
  image.pixels.reserve(rows * static_cast<std::size_t>(image.width));
  for (std::size_t i = 0; i < raw.size(); i += pixel_bytes) {
    const int alpha = pixel_bytes == 4 ? raw[i + 3] : 255;
    auto over_white = [alpha](int c) {
      // Adding 127 rounds to the nearest value. An opaque pixel keeps its colour exactly, and a
      // fully transparent one becomes 255.
      return static_cast<std::uint8_t>((c * alpha + 255 * (255 - alpha) + 127) / 255);
    };
    image.pixels.push_back({over_white(raw[i]), over_white(raw[i + 1]), over_white(raw[i + 2])});
  }
  return image;
}

#else

bool png_decoding_available() {
  return false;
}

std::optional<PngImage> read_png(const std::filesystem::path&, std::string& problem) {
  problem = "built without zlib";
  return std::nullopt;
}

#endif

}  // namespace temphist::testing
