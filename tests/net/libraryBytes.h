// Test support for image libraries: the bytes of headers, images and named
// images, put together with + into whole library files or parts of them.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>

namespace korval::test {

// Bytes given as numbers, so that zeros and runs read plainly.
inline std::string bytes(std::initializer_list<int> values) {
    std::string text;
    for (int value : values) text.push_back(char(uint8_t(value)));
    return text;
}

inline std::string header(int16_t originX, int16_t originY, int16_t width, int16_t height, uint32_t dataSize) {
    std::string text;
    for (int16_t field : {originX, originY, width, height}) {
        text.push_back(char(uint16_t(field) >> 8));
        text.push_back(char(uint16_t(field) & 0xFF));
    }
    for (int shift = 24; shift >= 0; shift -= 8) text.push_back(char(dataSize >> shift & 0xFF));
    return text;
}

// A header at origin 0, 0 and its data.
inline std::string image(int16_t width, int16_t height, const std::string& data) {
    return header(0, 0, width, height, uint32_t(data.size())) + data;
}

inline std::string named(const std::string& name, const std::string& imageBytes) {
    return name + std::string(1, '\0') + imageBytes;
}

}  // namespace korval::test
