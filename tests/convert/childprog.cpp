// A small child program for the console runner tests. The first argument
// names what it does; output goes to stdout unless said otherwise.
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "silent") return 0;
    if (mode == "no-newline") {
        std::fputs("last line without end", stdout);
        return 0;
    }
    if (mode == "long") {  // 1000 numbered bytes on stdout, then a line on stderr
        for (int i = 0; i < 1000; ++i) std::putchar('0' + i % 10);
        std::fflush(stdout);
        std::fputs("\nfrom stderr\n", stderr);
        return 0;
    }
    if (mode == "utf8-split") {  // "ä" written byte by byte, 255 bytes apart
        std::string s(254, 'a');
        s += "\xc3";
        std::fwrite(s.data(), 1, s.size(), stdout);
        std::fflush(stdout);
        usleep(50000);
        std::fputs("\xa4 end\n", stdout);
        return 0;
    }
    if (mode == "zero-byte") {
        std::fwrite("kept\0dropped\n", 1, 13, stdout);
        return 0;
    }
    if (mode == "args") {  // each argument on its own line, framed
        for (int i = 2; i < argc; ++i) std::printf("[%s]\n", argv[i]);
        return 0;
    }
    if (mode == "pwd") {
        char buf[4096];
        std::puts(getcwd(buf, sizeof buf) ? buf : "?");
        return 0;
    }
    if (mode == "stdin") {  // reads standard input to its end
        int c, n = 0;
        while ((c = std::getchar()) != EOF) ++n;
        std::printf("read %d\n", n);
        return 0;
    }
    if (mode == "exit") return std::atoi(argc > 2 ? argv[2] : "1");
    if (mode == "crash") {
        raise(SIGSEGV);
        return 0;
    }
    if (mode == "late-grandchild") {  // exits at once; its child writes after that
        std::printf("from the child\n");
        std::fflush(stdout);
        if (fork() == 0) {
            usleep(500000);
            std::printf("from the grandchild, late\n");
            return 0;
        }
        return 0;
    }
    if (mode == "hang-with-child") {  // a grandchild keeps the pipe open; both sleep
        std::printf("started\n");
        std::fflush(stdout);
        if (fork() == 0) {
            if (argc > 2) {  // record the grandchild's pid for the test
                FILE* f = std::fopen(argv[2], "w");
                std::fprintf(f, "%d\n", getpid());
                std::fclose(f);
            }
            for (;;) pause();
        }
        for (;;) pause();
    }
    std::fprintf(stderr, "unknown mode\n");
    return 2;
}
