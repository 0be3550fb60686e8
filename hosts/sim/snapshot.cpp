/*
 * Turns the emulated display and recorded tones into files. CellsJson reads each text row through
 * ScreenRowCells and quotes it with JsonString. WriteShotPng renders the display with RenderVga
 * and hands packed RGB bytes to libpng's simplified writer. ToneLines formats tones as
 * tab-separated text, and WriteTextFile writes such text, reporting failures with the C library's
 * error message.
 */
#include "hosts/sim/snapshot.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "hosts/common/screen_cells.h"
#include "machine/cp437.h"

std::string JsonString(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char buffer[8];
                    std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                    out += buffer;
                } else {
                    out += ch;  // UTF-8 passes through whole
                }
        }
    }
    return out + "\"";
}

std::string CellsJson(const Vga& v) {
    std::vector<std::string> rows(TextRows);
    std::vector<std::string> colours(TextRows);
    for (int r = 0; r < TextRows; ++r) {
        std::string text, numbers;
        // ScreenRowCells numbers rows from 1, hence r + 1.
        for (const ScreenCell& cell : ScreenRowCells(v, r + 1)) {
            AppendUtf8(text, cell.character);
            if (!numbers.empty()) numbers += ", ";
            numbers += std::to_string(cell.colour);
        }
        rows[r] = JsonString(text);
        colours[r] = "[" + numbers + "]";
    }

    std::string json = "{\"mode\": " + std::to_string(v.mode) + ",\n \"cursor\": [" +
                       std::to_string(v.cursorRow) + ", " + std::to_string(v.cursorColumn) +
                       "],\n \"rows\": [\n";
    // A comma goes after every row but the last, because JSON allows no trailing comma; the colour
    // rows below follow the same rule.
    for (int r = 0; r < TextRows; ++r) json += "  " + rows[r] + (r + 1 < TextRows ? ",\n" : "\n");
    json += " ],\n \"colours\": [\n";
    for (int r = 0; r < TextRows; ++r)
        json += "  " + colours[r] + (r + 1 < TextRows ? ",\n" : "\n");
    json += " ]}\n";
    return json;
}

bool WriteShotPng(const Vga& v, const std::string& path, std::string& error) {
    // The buffer is sized for the largest render. Only the first width × height pixels that
    // RenderVga reports are used.
    std::vector<uint32_t> argb(MaxRenderPixels);
    int width = 0, height = 0;
    RenderVga(v, argb.data(), width, height);

    std::vector<png_byte> rgb(static_cast<size_t>(width) * static_cast<size_t>(height) * 3);
    for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i) {
        // Red comes from bits 16–23, green from bits 8–15 and blue from bits 0–7. The alpha byte
        // is dropped because the image is written as PNG_FORMAT_RGB.
        rgb[3 * i + 0] = static_cast<png_byte>(argb[i] >> 16);
        rgb[3 * i + 1] = static_cast<png_byte>(argb[i] >> 8);
        rgb[3 * i + 2] = static_cast<png_byte>(argb[i]);
    }

    png_image image;
    // The simplified libpng API requires a zeroed png_image with `version` set before writing.
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGB;
    // A row stride of 0 tells libpng the rows are packed at width × 3 bytes. On failure the
    // image's message names the cause and its internal state is released.
    if (!png_image_write_to_file(&image, path.c_str(), 0, rgb.data(), 0, nullptr)) {
        error = "cannot write " + path + ": " + image.message;
        png_image_free(&image);
        return false;
    }
    return true;
}

std::string ToneLines(const std::vector<ToneRecord>& tones) {
    std::string out;
    char line[96];
    for (const ToneRecord& t : tones) {
        // Each line carries 4 decimals: start 12.5, 440 Hz, 0.25 ticks gives
        // "12.5000\t440\t0.2500".
        std::snprintf(line, sizeof line, "%.4f\t%d\t%.4f\n", t.start, t.frequency, t.duration);
        out += line;
    }
    return out;
}

bool WriteTextFile(const std::string& path, const std::string& text, std::string& error) {
    // "wb" replaces an existing file. The deleter closes the file on the early return paths.
    std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "wb"), std::fclose);
    if (!file) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // The file is released before fclose so the deleter cannot close it twice. fclose's result is
    // checked because buffered data is flushed there and can fail.
    if (std::fwrite(text.data(), 1, text.size(), file.get()) != text.size() ||
        std::fclose(file.release()) != 0) {
        error = "cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    return true;
}
