#pragma once
// PngFile: the tool's one PNG writer. EncodePng makes the file's bytes from 8-bit pixels
// (`channels` per pixel, rows packed, row 0 at the top; empty when encoding fails); WritePngFile
// encodes and replaces the file whole through engine::ReplaceFile, false with the reason in
// `error`. Any thread (distinct targets).

#include <cstdint>
#include <string>
#include <vector>

namespace texture_maker {

std::vector<std::uint8_t> EncodePng(int width, int height, int channels, const std::uint8_t* pixels);
bool WritePngFile(const std::string& file, int width, int height, int channels, const std::uint8_t* pixels,
                  std::string& error);

}  // namespace texture_maker
