// Surfaces saved as image files: JPEG through libjpeg-turbo, the others through
// stb_image_write (its own copy, kept private to this file).
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <jpeglib.h>

#include "SurfaceAccess.h"
#include "d3dx9/D3DX9Tex.h"
#include "win32/Files.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb/stb_image_write.h>

using namespace d3dx9;
using namespace d3dx9_detail;

namespace {

// Passed to jpeg_set_quality on libjpeg's 0 to 100 scale, with force_baseline TRUE, so every JPEG
// saved here uses this one fixed quality.
constexpr int kJpegQuality = 90;

// The file being written; a failed write is remembered, and the file removed unless kept.
class OutputFile {
public:
    // Keeps the caller's path pointer and does not copy the string, so the string must outlive the
    // object; callers check IsOpen before Write or Keep, because neither checks m_file.
    explicit OutputFile(const char* path) : m_path(path), m_file(OpenFile(path, "wb")) {}
    ~OutputFile()
    {
        // A file still open here means Keep was never reached (an encoder returned 0), so the
        // partly written file is closed and deleted.
        if (m_file != nullptr) {
            std::fclose(m_file);
            std::remove(ResolvePath(m_path).c_str());
        }
    }
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool IsOpen() const { return m_file != nullptr; }

    // Matches stb_image_write's write-callback shape, with the OutputFile passed as context; a
    // failure is sticky, so later chunks are still written but Keep reports the loss; sizes of
    // zero or below write nothing.
    static void Write(void* context, void* data, int size)
    {
        auto* self = static_cast<OutputFile*>(context);
        const auto bytes = static_cast<std::size_t>(size);
        if (size > 0 && std::fwrite(data, 1, bytes, self->m_file) != bytes) {
            self->m_failed = true;
        }
    }

    // Closes the file; true when every byte reached it.
    bool Keep()
    {
        // The fclose result is checked because buffered bytes can fail to flush only at close;
        // nulling m_file stops the destructor from closing again or deleting a kept file.
        const bool closed = std::fclose(m_file) == 0;
        m_file = nullptr;
        if (m_failed || !closed) {
            std::remove(ResolvePath(m_path).c_str());
            return false;
        }
        return true;
    }

private:
    const char* m_path;
    std::FILE* m_file;
    bool m_failed = false;
};

// base comes first so that the jpeg_error_mgr pointer the library keeps in info->err can be cast
// back to the whole JpegErrors in JpegFail.
struct JpegErrors {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

// Stands in for libjpeg's default error_exit, which ends the process; it jumps back to the setjmp
// in EncodeJpeg instead.
[[noreturn]] void JpegFail(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegErrors*>(info->err)->jump, 1);
}

// RGB rows into a JPEG in memory (freed with std::free); false on any library error.
// Only plain data lives here, so the library's error jump skips no destructor.
bool EncodeJpeg(const std::uint8_t* rgb, JDIMENSION width, JDIMENSION height, unsigned char** out, unsigned long* size)
{
    jpeg_compress_struct info{};
    JpegErrors errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = JpegFail;
    // setjmp returns 0 on the first pass and 1 after JpegFail; the jump point is set before
    // jpeg_create_compress so that an error while creating is caught as well.
    if (setjmp(errors.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, out, size);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, kJpegQuality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // One scanline per call; next_scanline counts the rows written so far, so each row starts at
    // scanline*width*3 bytes, e.g. width 640, scanline 2 gives 3840. The const_cast only fits the
    // library's non-const row type, since the rows are read and not written.
    while (info.next_scanline < info.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + static_cast<std::size_t>(info.next_scanline) * width * 3);
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// Interleaved 8-bit channels: r, g, b and, with four channels, a.
std::vector<std::uint8_t> Interleave(const ArgbImage& image, int channels)
{
    // Packed 0xAARRGGBB pixels become bytes in r, g, b order, then a; e.g. 0x80FF4020 gives FF 40
    // 20, with 80 added for four channels.
    std::vector<std::uint8_t> bytes;
    bytes.reserve(image.pixels.size() * static_cast<std::size_t>(channels));
    for (const std::uint32_t c : image.pixels) {
        bytes.push_back(static_cast<std::uint8_t>(c >> 16));
        bytes.push_back(static_cast<std::uint8_t>(c >> 8));
        bytes.push_back(static_cast<std::uint8_t>(c));
        if (channels == 4) {
            bytes.push_back(static_cast<std::uint8_t>(c >> 24));
        }
    }
    return bytes;
}

} // namespace

// Checks the arguments, decodes the rectangle into an ArgbImage, interleaves it and encodes it to
// the chosen file kind; the palette argument is ignored.
HRESULT D3DXSaveSurfaceToFileA(const char* path, D3DXIMAGE_FILEFORMAT fileFormat, IDirect3DSurface9* surface,
                               const PALETTEENTRY* /*palette*/, const RECT* rect)
{
    if (path == nullptr || surface == nullptr) {
        return D3DERR_INVALIDCALL;
    }
    if (fileFormat != D3DXIFF_BMP && fileFormat != D3DXIFF_JPG && fileFormat != D3DXIFF_TGA &&
        fileFormat != D3DXIFF_PNG) {
        return D3DERR_INVALIDCALL;
    }
    D3DSURFACE_DESC desc{};
    if (FAILED(surface->GetDesc(&desc))) {
        return D3DERR_INVALIDCALL;
    }
    const ImageFormat format = SurfaceFormat(desc.Format);
    // A null rect means the whole surface, e.g. a 256x128 surface gives {0, 0, 256, 128}.
    const RECT area =
        rect != nullptr ? *rect : RECT{0, 0, static_cast<LONG>(desc.Width), static_cast<LONG>(desc.Height)};
    if (format == ImageFormat::Unknown || !RectInside(area, desc.Width, desc.Height)) {
        return D3DERR_INVALIDCALL;
    }

    ArgbImage pixels;
    {
        // Held in an inner scope, so the surface is unlocked before any encoding or file writing
        // starts.
        const SurfaceLock lock(surface, area, D3DLOCK_READONLY);
        if (FAILED(lock.Result())) {
            return D3DERR_INVALIDCALL;
        }
        DecodeRows(lock.Bits(), lock.Pitch(), format, static_cast<std::uint32_t>(area.right - area.left),
                   static_cast<std::uint32_t>(area.bottom - area.top), pixels);
    }

    // Alpha is kept only for PNG and TGA; BMP and JPEG get three channels, and EncodeJpeg accepts
    // only three.
    const bool alpha = HasAlpha(format) && (fileFormat == D3DXIFF_PNG || fileFormat == D3DXIFF_TGA);
    const int channels = alpha ? 4 : 3;
    const std::vector<std::uint8_t> bytes = Interleave(pixels, channels);
    const auto w = static_cast<int>(pixels.width);
    const auto h = static_cast<int>(pixels.height);

    // The file is opened only after decoding succeeds, so earlier failures leave no file behind.
    OutputFile file(path);
    if (!file.IsOpen()) {
        return D3DERR_INVALIDCALL;
    }
    int written = 0;
    switch (fileFormat) {
    case D3DXIFF_BMP: written = stbi_write_bmp_to_func(OutputFile::Write, &file, w, h, channels, bytes.data()); break;
    case D3DXIFF_JPG: {
        unsigned char* jpeg = nullptr;
        unsigned long size = 0;
        // The size must fit the int that Write takes; written becomes 1 even if the write fails,
        // because that loss comes back through Keep.
        if (EncodeJpeg(bytes.data(), pixels.width, pixels.height, &jpeg, &size) && size <= INT32_MAX) {
            OutputFile::Write(&file, jpeg, static_cast<int>(size));
            written = 1;
        }
        std::free(jpeg);
        break;
    }
    case D3DXIFF_TGA: written = stbi_write_tga_to_func(OutputFile::Write, &file, w, h, channels, bytes.data()); break;
    // Only PNG reaches here after the format check at the top; the stride has no row padding, e.g.
    // w 100 with four channels gives 400.
    default:
        written = stbi_write_png_to_func(OutputFile::Write, &file, w, h, channels, bytes.data(), w * channels);
        break;
    }
    // stb writers return 0 on failure; the file then stays open and the destructor deletes it.
    if (written == 0 || !file.Keep()) {
        return D3DERR_INVALIDCALL;
    }
    return D3D_OK;
}
