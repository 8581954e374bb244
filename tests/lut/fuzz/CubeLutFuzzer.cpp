#include "Lut/CubeLut.h"

#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

// Any byte sequence may reach the reader; it must end with a status, never a crash.
// Successfully read tables are written back too, so the writer sees every shape the
// reader accepts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    Vexa::CubeLut lut;
    lut.read(in);
    if (lut.getStatus() == Vexa::CubeStatus::Success) {
        std::ostringstream out;
        lut.write(out);
    }
    return 0;
}
