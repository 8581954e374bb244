/*
 * Keeps the dialog icon in one process-wide store. loadDialogIcon reads a file's bytes and resets
 * the store. dialogIconPixels decodes those bytes on its first call after each load and caches
 * either the pixels or the failure. decodeIcon uses stb_image, built here for PNG only and without
 * its stdio loader. The store's mutex lets loading and decoding run on different threads.
 */
#include "DialogIcon.h"

#include "Dialogs/DialogSession.h"
#include "Log/LogMessage.h"

#include <fstream>
#include <iterator>
#include <limits>
#include <mutex>

#define STB_IMAGE_IMPLEMENTATION
#define STB_IMAGE_STATIC
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_LINEAR
#define STBI_NO_HDR
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#pragma GCC diagnostic ignored "-Wsign-compare"
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image.h>
#pragma GCC diagnostic pop

namespace Vexa::Dialogs {

namespace {

// An icon is small; a file claiming more is not one.
constexpr int maxIconEdge = 1024;

// decoded marks that the current bytes were already tried; after a failed attempt, pixels stays
// null until the next load.
struct IconStore {
    std::mutex mutex;
    std::string path;
    std::vector<std::uint8_t> bytes;
    std::string readError;
    bool decoded = false;
    std::shared_ptr<const IconPixels> pixels;
};

IconStore& iconStore()
{
    // Allocated once and never destroyed, so the store outlives the static destruction of other
    // objects.
    static IconStore* const store = new IconStore;
    return *store;
}

} // namespace

void loadDialogIcon(const std::string& iconPath)
{
    // The file is read before the lock is taken, so a slow read never blocks a thread waiting in
    // dialogIconPixels.
    std::ifstream in(iconPath, std::ios::binary);
    std::vector<std::uint8_t> bytes;
    if (in)
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    IconStore& store = iconStore();
    const std::lock_guard lock(store.mutex);
    store.path = iconPath;
    store.bytes = std::move(bytes);
    store.readError = in ? std::string() : "cannot read " + iconPath;
    store.decoded = false;
    store.pixels.reset();
}

std::shared_ptr<const IconPixels> decodeIcon(const std::vector<std::uint8_t>& bytes, std::string& reason)
{
    // stb takes the length as an int, so a buffer longer than that is refused before the cast
    // below.
    if (bytes.empty() || bytes.size() > static_cast<std::size_t>(std::numeric_limits<int>::max())) {
        reason = "no icon data";
        return nullptr;
    }
    int width = 0;
    int height = 0;
    int channels = 0;
    const auto* data = bytes.data();
    const int size = static_cast<int>(bytes.size());
    // Only the header is read first, so an image that is too large is refused before any pixels
    // are allocated.
    if (!stbi_info_from_memory(data, size, &width, &height, &channels)) {
        reason = stbi_failure_reason();
        return nullptr;
    }
    if (width <= 0 || height <= 0 || width > maxIconEdge || height > maxIconEdge) {
        reason = "icon of " + std::to_string(width) + " x " + std::to_string(height) + " pixels is too large";
        return nullptr;
    }
    // Asking for 4 components makes stb expand grey or RGB input to RGBA; a 32 x 32 icon gives
    // 4096 bytes.
    stbi_uc* pixels = stbi_load_from_memory(data, size, &width, &height, &channels, 4);
    if (!pixels) {
        reason = stbi_failure_reason();
        return nullptr;
    }
    auto icon = std::make_shared<IconPixels>();
    icon->width = width;
    icon->height = height;
    icon->rgba.assign(pixels, pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return icon;
}

std::shared_ptr<const IconPixels> dialogIconPixels()
{
    IconStore& store = iconStore();
    const std::lock_guard lock(store.mutex);
    if (!store.decoded) {
        // Set before the attempt, so a failure is logged once per load and not on every call.
        store.decoded = true;
        std::string reason = store.path.empty() ? std::string("no icon file was given") : store.readError;
        if (reason.empty())
            store.pixels = decodeIcon(store.bytes, reason);
        if (!store.pixels)
            logMessage("Failed to load icon for dialog: " + reason, LogLevel::warning);
    }
    return store.pixels;
}

} // namespace Vexa::Dialogs
