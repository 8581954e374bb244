/* Debian's Dear ImGui library leaves the font rasteriser and rectangle packer to the system
   stb; compiling them here keeps the bundle free of a libstb dependency that hosts lack. */
#define STB_TRUETYPE_IMPLEMENTATION
#define STB_RECT_PACK_IMPLEMENTATION
#include <stb/stb_rect_pack.h>
#include <stb/stb_truetype.h>
