/*
 * Converts an RGB565 picture to 8-bit RGB and encodes it to a PNG in memory with libpng's
 * simplified API. Only after that succeeds is the file opened, so a failed encoding never touches
 * the file. The bytes are then written through OutputFile. Every error message names the path, and
 * file errors keep their code.
 */
#include "host/png/PngWriter.h"

#include "host/OutputFile.h"
#include "host/display/WindowView.h"

#include <png.h>

#include <cstring>
#include <string_view>
#include <vector>

namespace host {

Result<void> writePng(const std::string& path, std::span<const std::uint16_t> pixels, int width, int height) {
    // Non-positive sizes are rejected before multiplying; 320 x 240 needs exactly 76800 pixels.
    if (width <= 0 || height <= 0 ||
        pixels.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height))
        return Error::withMessage("writePng: the pixels do not match the size");

    std::vector<std::uint8_t> rgb(pixels.size() * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        // The colour comes as 0xRRGGBB; its bytes are taken from high to low, three per pixel, so
        // a row is width * 3 bytes.
        std::uint32_t colour = rgb565ToRgb888(pixels[i]);
        rgb[i * 3] = static_cast<std::uint8_t>(colour >> 16);
        rgb[i * 3 + 1] = static_cast<std::uint8_t>(colour >> 8);
        rgb[i * 3 + 2] = static_cast<std::uint8_t>(colour);
    }

    png_image image;
    // The simplified API needs a zeroed png_image with its version set.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // Made in memory and written through an OutputFile: libpng's own file
    // writer removes its target when a write fails, whatever it was.
    png_alloc_size_t size = 0;
    std::vector<std::uint8_t> encoded;
    // The first call only measures the encoded size, then the buffer is sized and the second call
    // encodes. `size` is updated to the bytes actually written.
    bool made = png_image_write_get_memory_size(image, size, 0, rgb.data(), width * 3, nullptr);
    if (made) {
        encoded.resize(size);
        made = png_image_write_to_memory(&image, encoded.data(), &size, 0, rgb.data(), width * 3, nullptr);
    }
    if (!made) {
        // The message is copied before `png_image_free` releases the image's state.
        std::string reason = image.message;
        png_image_free(&image);
        return Error::withMessage("writePng: " + path + ": " + reason);
    }
    auto file = OutputFile::create(path);
    if (!file)
        return Error::withMessage("writePng: " + path + ": " + file.error().message, file.error().code);
    // Whether the write succeeded is taken from `finish`.
    file.value()->write(std::string_view(reinterpret_cast<const char*>(encoded.data()), size));
    if (auto finished = file.value()->finish(); !finished)
        return Error::withMessage("writePng: " + path + ": " + finished.error().message,
                                  finished.error().code);
    return {};
}

} // namespace host
