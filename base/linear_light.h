// Lookup tables between 8-bit colour values and 12-bit linear light, so that pixel averages
// are taken in linear light, and the n × n averaging filter built on them.
#pragma once

#include <array>
#include <cstdint>

// toLinear[i] = floor((i / 255)^2.2 × 4095 + 0.5).
extern const std::array<std::int16_t, 256> toLinear;
// toGamma[j] = floor((j / 4095)^(1 / 2.2) × 255 + 0.5).
extern const std::array<std::uint8_t, 4096> toGamma;

// Reduces n source rows (each n × outputCount pixels, stored one after another without
// padding) to one destination row of outputCount pixels by averaging n × n blocks in linear
// light. With 4 bytes per pixel the fourth byte is averaged as it is.
void downsampleLinear(int n, int outputCount, int bytesPerPixel, const std::uint8_t* source,
                      std::uint8_t* destination);
