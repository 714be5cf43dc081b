/*
 * Lists a folder's image files in natural name order: NaturalNameLess walks two names together,
 * comparing digit runs by value through CompareNumbers and other characters case-folded, and
 * ListImageFilesInFolder sorts the folder's names with it before joining and filtering them.
 */
#include "imagelist/folderlisting.h"

#include "imaging/imageextensions.h"

#include "platform/foldernames.h"

#include <algorithm>

namespace {

bool IsDigit(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Compares the digit runs starting at a[i] and b[j] by value and moves both
// indices past them. Negative, zero or positive like a three-way compare.
int CompareNumbers(const QString& a, qsizetype& i, const QString& b, qsizetype& j) {
    while (i < a.size() && a[i] == u'0' && i + 1 < a.size() && IsDigit(a[i + 1])) ++i;
    while (j < b.size() && b[j] == u'0' && j + 1 < b.size() && IsDigit(b[j + 1])) ++j;
    // Leading zeros were skipped above but the last digit is kept, so "007" starts at "7" and
    // "000" at its final "0".
    qsizetype endA = i;
    qsizetype endB = j;
    while (endA < a.size() && IsDigit(a[endA])) ++endA;
    while (endB < b.size() && IsDigit(b[endB])) ++endB;
    int result = 0;
    // A longer run without leading zeros is the larger number, so "10" beats "9"; equal lengths
    // compare digit by digit.
    if (endA - i != endB - j) {
        result = endA - i < endB - j ? -1 : 1;
    } else {
        result = QStringView(a).sliced(i, endA - i).compare(QStringView(b).sliced(j, endB - j));
    }
    i = endA;
    j = endB;
    return result;
}

}  // namespace

bool NaturalNameLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            const int result = CompareNumbers(a, i, b, j);
            if (result != 0) return result < 0;
            continue;
        }
        const char32_t ca = QChar::toCaseFolded(a[i].unicode());
        const char32_t cb = QChar::toCaseFolded(b[j].unicode());
        if (ca != cb) return ca < cb;
        ++i;
        ++j;
    }
    // One name ran out first: the shorter one, such as "img" against "img2", is less.
    if (i < a.size() || j < b.size()) return j < b.size();
    // Equal by the natural rules, such as "007" and "7": the exact compare decides.
    return a < b;
}

QStringList ListImageFilesInFolder(const QString& folder) {
    QStringList names = platform::FileNamesInFolder(folder);
    std::sort(names.begin(), names.end(), NaturalNameLess);
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    QStringList paths;
    for (const QString& name : names) {
        const QString path = prefix + name;
        if (IsSupportedImageFile(path)) paths.append(path);
    }
    return paths;
}
