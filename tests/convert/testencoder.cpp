// Stands in for the encoder program where the real one can't produce a case.
// TEST_ENCODER_MODE says what it does with the output file (its last
// argument); it always prints the frames it finds in its current folder.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

void WriteFile(const char* path, const std::string& content) {
    FILE* f = std::fopen(path, "wb");
    if (!f) return;
    std::fwrite(content.data(), 1, content.size(), f);
    std::fclose(f);
}

void PrintFrames() {
    std::vector<std::string> names;
    if (DIR* dir = opendir(".")) {
        while (dirent* e = readdir(dir)) {
            const std::string name = e->d_name;
            if (name.size() > 4 && name.compare(name.size() - 4, 4, ".jpg") == 0)
                names.push_back(name);
        }
        closedir(dir);
    }
    std::sort(names.begin(), names.end());
    std::printf("frames:");
    for (const std::string& n : names) std::printf(" %s", n.c_str());
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
    const char* env = std::getenv("TEST_ENCODER_MODE");
    const std::string mode = env ? env : "ok";
    const char* output = argc > 1 ? argv[argc - 1] : "";
    PrintFrames();
    std::fflush(stdout);

    if (mode == "ok") {
        WriteFile(output, "not really a video");
        return 0;
    }
    if (mode == "empty") {
        WriteFile(output, "");
        return 0;
    }
    if (mode == "nothing") return 0;
    if (mode == "partial-fail") {
        WriteFile(output, "half a video");
        std::fputs("Conversion failed!\n", stderr);
        return 1;
    }
    if (mode == "disk-full") {  // the system's reason, then many more lines, as ffmpeg gives it
        WriteFile(output, "half a video");
        std::fputs("av_interleaved_write_frame(): No space left on device\n", stderr);
        for (int i = 0; i < 12; ++i) std::fprintf(stderr, "[out#0] flushing stream %d\n", i);
        std::fputs("Conversion failed!\n", stderr);
        return 1;
    }
    if (mode == "hang-briefly") {  // reports progress, takes a moment, then writes the output
        std::fputs("frame=   25 fps=0.0 q=-1.0 size=  1kB time=00:00:01.00 bitrate=N/A\r", stderr);
        std::fflush(stderr);
        usleep(300000);
        WriteFile(output, "a video");
        return 0;
    }
    if (mode == "hang") {  // writes part of the output, reports progress, never ends
        WriteFile(output, "half a video");
        std::fputs("frame=   25 fps=0.0 q=-1.0 size=  1kB time=00:00:01.00 bitrate=N/A\r", stderr);
        std::fflush(stderr);
        for (;;) pause();
    }
    return 3;
}
