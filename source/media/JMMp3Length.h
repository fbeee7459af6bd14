#pragma once
// The length of an MP3 (layer III) file read from its first frame, before
// any of it is decoded. Thread: any.
#include <cstddef>

namespace zelo {

// Seconds of the file: the frame count of its Xing/Info or VBRI header less
// the encoder's delay and padding (the encoder tag that follows it, as the
// common encoders write it), else the bytes over the first frame's bit
// rate; NaN when no frame header is found.
double mp3Seconds(const unsigned char* bytes, size_t length);

} // namespace zelo
