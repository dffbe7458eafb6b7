#include "gui/command_logic/image_writers.hpp"

#include <csetjmp>
#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

// libjpeg's header needs size_t and FILE declared before it.
#include <jpeglib.h>
#include <png.h>

#include "ktools/io/logger.hpp"
#include "ktools/io/message_catalog.hpp"

namespace KelImage {

namespace {

void WarnOpen(const KTools::String& fileName)
{
    KTools::Logger::Instance().Warning(KTools::Translate("Error opening file %s"), fileName.CStr());
}

void WarnWrite(const KTools::String& fileName)
{
    KTools::Logger::Instance().Warning(KTools::Translate("Error writing file %s"), fileName.CStr());
}

// The file a writer opened: closed and removed again when the writer fails, so that no
// truncated picture stays under the user's name.
class OutputFile {
public:
    explicit OutputFile(const KTools::String& fileName) : name_(fileName), file_(std::fopen(fileName.CStr(), "wb")) {}
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile()
    {
        if (file_ != nullptr) Discard();
    }
    std::FILE* Get() const { return file_; }
    /// Closes the file; true when every byte reached it.
    bool Close()
    {
        const bool written = std::fflush(file_) == 0 && std::ferror(file_) == 0;
        const bool closed = std::fclose(file_) == 0;
        file_ = nullptr;
        return written && closed;
    }
    /// Closes (when open) and removes the file.
    void Discard()
    {
        if (file_ != nullptr) std::fclose(file_);
        file_ = nullptr;
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(name_.CStr()), ec);
    }

private:
    KTools::String name_;
    std::FILE* file_;
};

// Image row `row` as bytes red, green, blue per pixel.
void RgbRow(const Array2D<unsigned>& image, int row, unsigned char* out)
{
    const unsigned* in = image.Row(row);
    for (int c = 0; c < image.width; ++c) {
        out[3 * c] = static_cast<unsigned char>((in[c] >> 16) & 0xffu);
        out[3 * c + 1] = static_cast<unsigned char>((in[c] >> 8) & 0xffu);
        out[3 * c + 2] = static_cast<unsigned char>(in[c] & 0xffu);
    }
}

// libjpeg's own error exit ends the process; this one returns to the writer instead.
struct JpegError {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

[[noreturn]] void JpegErrorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// The compression proper, apart from any object with a destructor, so that the library's error
// jump leaves nothing undestroyed. The caller owns the row buffer (3 x width bytes).
bool CompressJpeg(std::FILE* file, const Array2D<unsigned>& image, unsigned char* row)
{
    jpeg_compress_struct info;
    JpegError error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegErrorExit;
    if (setjmp(error.jump) != 0) {
        jpeg_destroy_compress(&info);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = static_cast<JDIMENSION>(image.width);
    info.image_height = static_cast<JDIMENSION>(image.height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_start_compress(&info, TRUE);
    // Top row first: the image's last row.
    for (int r = image.height - 1; r >= 0; --r) {
        RgbRow(image, r, row);
        JSAMPROW rows[1] = {row};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

// As above for libpng; `rows` holds the output rows, top row first.
bool CompressPng(std::FILE* file, const Array2D<unsigned>& image, png_bytepp rows)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (png == nullptr) return false;
    png_infop info = png_create_info_struct(png);
    if (info == nullptr) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png)) != 0) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_set_rows(png, info, rows);
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool Empty(const Array2D<unsigned>& image) { return image.width <= 0 || image.height <= 0 || !image.rows; }

}  // namespace

bool WriteJpegImage(const KTools::String& fileName, const Array2D<unsigned>& image)
{
    OutputFile file(fileName);
    if (file.Get() == nullptr) {
        WarnOpen(fileName);
        return false;
    }
    if (Empty(image)) {
        file.Discard();
        WarnWrite(fileName);
        return false;
    }
    std::vector<unsigned char> row(3 * static_cast<std::size_t>(image.width));
    if (!CompressJpeg(file.Get(), image, row.data()) || !file.Close()) {
        file.Discard();
        WarnWrite(fileName);
        return false;
    }
    return true;
}

bool WritePngImage(const KTools::String& fileName, const Array2D<unsigned>& image)
{
    OutputFile file(fileName);
    if (file.Get() == nullptr) {
        WarnOpen(fileName);
        return false;
    }
    if (Empty(image)) {
        file.Discard();
        WarnWrite(fileName);
        return false;
    }
    const std::size_t stride = 3 * static_cast<std::size_t>(image.width);
    std::vector<unsigned char> bytes(stride * static_cast<std::size_t>(image.height));
    std::vector<png_bytep> rows(static_cast<std::size_t>(image.height));
    for (int i = 0; i < image.height; ++i) {
        // Output row i is image row height - 1 - i: the file starts at the top of the view.
        rows[i] = bytes.data() + stride * static_cast<std::size_t>(i);
        RgbRow(image, image.height - 1 - i, rows[i]);
    }
    if (!CompressPng(file.Get(), image, rows.data()) || !file.Close()) {
        file.Discard();
        WarnWrite(fileName);
        return false;
    }
    return true;
}

bool IsJpegFileName(const KTools::String& fileName)
{
    const KTools::String extension = fileName.Extension().ToLower();
    return extension == "jpg" || extension == "jpeg";
}

bool WriteImageFile(const KTools::String& fileName, const Array2D<unsigned>& image)
{
    return IsJpegFileName(fileName) ? WriteJpegImage(fileName, image) : WritePngImage(fileName, image);
}

}  // namespace KelImage
