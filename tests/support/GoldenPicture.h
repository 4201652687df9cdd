#pragma once
// Golden pictures: a frame drawn into the renderer's 16-bit picture, compared with a PNG under
// the golden folder within a small tolerance. QM_UPDATE_GOLDEN=1 writes the picture as the new
// golden file instead; a failing comparison writes the picture it got as "<name>.got.png" in
// the working folder.

#include <cstdint>
#include <string>

#include "host/HostImage.h"

namespace testing_support {

// The 16-bit picture's first width pixels of each row as A8R8G8B8.
host::TImageData PictureToArgb(const host::TImageData& picture, int32_t width);

// The picture shrunk by factor each way (the mean of every factor x factor block, partial blocks
// at the right and bottom dropped), each channel rounded to 5 bits. The golden file of a detailed,
// grainy scene then stays small, while a change that moves a block's mean still shows.
host::TImageData ReducedPicture(const host::TImageData& argb, int32_t factor);

// Compares (or with QM_UPDATE_GOLDEN=1 writes) folder + name + ".png". Fails the test on a
// difference and skips it after writing.
void ExpectGoldenPicture(const host::TImageData& argb, const std::string& folder,
                         const std::string& name);

}  // namespace testing_support
