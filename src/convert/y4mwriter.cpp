#include "convert/y4mwriter.h"

#include <QByteArray>

bool Y4mWriter::Write(const YuvFrame& frame) {
    if (frames_ == 0) {
        // 4:2:0 with the chroma sited as JPEG and MPEG-1 site it (ffmpeg's
        // yuv420p), square pixels, progressive, the video range.
        const QByteArray header = QByteArrayLiteral("YUV4MPEG2 W") +
                                  QByteArray::number(frame.width) + QByteArrayLiteral(" H") +
                                  QByteArray::number(frame.height) + QByteArrayLiteral(" F") +
                                  QByteArray::number(fps_) +
                                  QByteArrayLiteral(":1 Ip A1:1 C420jpeg XCOLORRANGE=LIMITED\n");
        if (!sink_(header.constData(), std::size_t(header.size()))) return false;
    }
    static constexpr char kFrame[] = "FRAME\n";
    if (!sink_(kFrame, sizeof kFrame - 1)) return false;
    if (!sink_(reinterpret_cast<const char*>(frame.bytes.data()), frame.bytes.size())) return false;
    ++frames_;
    return true;
}
