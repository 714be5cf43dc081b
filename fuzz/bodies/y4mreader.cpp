/*
 * Puts the input in an in-memory file and reads it as a YUV4MPEG2 stream. A header must give a
 * positive frame size, every frame must have FrameBytes bytes, and any failure must carry a
 * reason.
 */
#include "encoder/y4mreader.h"
#include "fuzzbodies.h"

#include <sys/mman.h>
#include <unistd.h>

namespace fuzzing {

void FuzzY4mReader(const std::uint8_t* data, std::size_t size) {
    // The reader takes a descriptor: an in-memory file holds the input.
    const int fd = memfd_create("y4m", MFD_CLOEXEC);
    FuzzCheck(fd >= 0, "no in-memory file");
    // write may take only part of the data, so the loop repeats until every byte is written.
    for (std::size_t written = 0; written < size;) {
        const ssize_t n = write(fd, data + written, size - written);
        FuzzCheck(n > 0, "the in-memory file could not be written");
        written += static_cast<std::size_t>(n);
    }
    // Rewound so that the reader starts from the first byte.
    lseek(fd, 0, SEEK_SET);

    encoder::Y4mReader reader(fd);
    std::string error;
    if (reader.ReadHeader(error)) {
        FuzzCheck(reader.Width() > 0 && reader.Height() > 0, "a header without a frame size");
        std::vector<std::uint8_t> frame;
        encoder::Y4mReader::Result result;
        // Frames are read until a result other than Frame; only Failed demands an error text, and
        // any other result ends the loop quietly.
        while ((result = reader.ReadFrame(frame, error)) == encoder::Y4mReader::Result::Frame)
            FuzzCheck(frame.size() == reader.FrameBytes(), "a frame of the wrong size");
        if (result == encoder::Y4mReader::Result::Failed)
            FuzzCheck(!error.empty(), "a failed frame without a reason");
    } else {
        FuzzCheck(!error.empty(), "a refused header without a reason");
    }
    close(fd);
}

}  // namespace fuzzing
