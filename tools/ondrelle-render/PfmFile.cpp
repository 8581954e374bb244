/*
 * Writes an RGBA image as a colour PFM: a text header with magic, size and scale, then for each
 * row three 32-bit floats per pixel, starting with the image's last row.
 */
#include "PfmFile.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

namespace Vexa::Render {

bool writePfm(std::ostream& out, const RgbaImage& image) {
  // A negative scale marks little-endian samples.
  out << "PF\n" << image.width << ' ' << image.height << "\n-1.0\n";
  std::vector<unsigned char> row(static_cast<std::size_t>(image.width) * 3 * sizeof(float));
  for (int y = image.height - 1; y >= 0; --y) {
    unsigned char* at = row.data();
    for (int x = 0; x < image.width; ++x) {
      for (int c = 0; c < 3; ++c) {
        std::uint32_t bits = std::bit_cast<std::uint32_t>(image.pixel(x, y)[c]);
        // Samples are byte-swapped on big-endian hosts so the data matches the little-endian mark
        // in the header.
        if constexpr (std::endian::native == std::endian::big) bits = __builtin_bswap32(bits);
        std::memcpy(at, &bits, sizeof bits);
        at += sizeof bits;
      }
    }
    out.write(reinterpret_cast<const char*>(row.data()), static_cast<std::streamsize>(row.size()));
  }
  out.flush();
  return static_cast<bool>(out);
}

}  // namespace Vexa::Render
