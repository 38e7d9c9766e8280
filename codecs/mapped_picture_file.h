// Reading a picture file that its decoder takes in place: the file is mapped whole, decoded,
// and refused when it lost bytes while it was read (another program shortened it), so that a
// shrinking file is a reading error and never a crash nor a picture of made-up zeros.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

// Runs decode over the file's bytes. Throws ioException Opening when the file cannot be
// opened or is no regular file, Reading when it is empty, cannot be mapped or shrank during
// the read, Closing when releasing it fails; decode's own ioException passes on.
void decodeMappedFile(const std::string& fileName,
                      const std::function<void(std::span<const std::uint8_t>)>& decode);
