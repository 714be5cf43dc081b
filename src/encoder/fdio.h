#pragma once

#include <cstddef>
#include <string>

namespace encoder {

enum class IoResult { Done, End, Failed };

// Reads exactly size bytes. End when the stream ends before the first byte; Failed when it ends
// in the middle, on a read error or when a stop signal arrived (error says which).
IoResult ReadFully(int fd, void* data, std::size_t size, std::string& error);

// Writes all bytes. Failed when the reader has gone (EPIPE), on another error or on a stop signal.
IoResult WriteFully(int fd, const void* data, std::size_t size, std::string& error);

// Makes a pipe whose ends a started child does not inherit (it gets only the ends it is given
// as its standard streams). False when the system refuses.
bool MakePipe(int fds[2]);

// Makes the pipe buffer larger so that whole frames pass with fewer context switches; a refusal
// by the kernel only costs speed.
void EnlargePipe(int fd);

}  // namespace encoder
