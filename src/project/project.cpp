#include "project/project.h"

#include <tuple>

#include "imagelist/imagefilelist.h"

namespace project {

namespace {

auto HeldChoices(const ConversionSettings& s) {
    return std::tie(s.audioPath, s.durationMs, s.formatText, s.resolutionIndex, s.encoder, s.fit,
                    s.smoothScaling, s.gifQuality, s.audioEnd, s.transition, s.transitionMs,
                    s.motion);
}

}  // namespace

std::vector<Entry> EntriesOf(const ImageFileList& list) {
    std::vector<Entry> entries;
    entries.reserve(list.Entries().size());
    for (const ImageFileEntry& entry : list.Entries())
        entries.push_back({entry.path, entry.durationMs});
    return entries;
}

bool SameChoices(const ConversionSettings& a, const ConversionSettings& b) {
    return HeldChoices(a) == HeldChoices(b);
}

bool IsProjectFileName(const QString& path) {
    return path.endsWith(kSuffix, Qt::CaseInsensitive);
}

}  // namespace project
