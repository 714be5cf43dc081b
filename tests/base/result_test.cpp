// The error value: a failure found two layers down reaches the message a user
// reads unchanged, with the system's reason and the item it concerns.
#include <gtest/gtest.h>

#include <QLocale>

#include "base/result.h"
#include "base/text.h"

namespace {

using namespace Qt::StringLiterals;

using base::Failure;
using base::Result;

// A lower layer: reads a number or says why not.
Result<int> ReadCount(const QString& text) {
    bool ok = false;
    const int n = text.toInt(&ok);
    // Emptiness is checked after toInt, so "" reports a missing count with no reason and no item,
    // rather than a bad number.
    if (text.isEmpty()) return Failure{u"The count is missing."_s, {}, {}};
    // The item set here is the raw text. CheckCount's About replaces it, so "x1" reaches the user
    // as "@list.txt".
    if (!ok) return Failure{u"The count is not a number."_s, u"invalid digits"_s, text};
    return n;
}

// A middle layer: passes a failure on, names the item.
Result<void> CheckCount(const QString& text, const QString& item) {
    const Result<int> count = ReadCount(text);
    if (!count) return count.Error().About(item);
    // The bound is exclusive: "11" fails, while "10" would pass.
    if (*count > 10) return Failure{u"Too many."_s, {}, item};
    return base::Done();
}

// The top: what the user sees.
QString Shown(const QString& text) {
    const Result<void> checked = CheckCount(text, u"list.txt"_s);
    // MessageWithReason adds the reason on a new line only when there is one. "Too many." has
    // none, so no line break appears.
    return checked ? u"ok"_s : checked.Error().MessageWithReason() + u" @"_s + checked.Error().item;
}

TEST(Result, AFailureTravelsUpTwoLayersToTheMessageShown) {
    const struct {
        QString input;
        QString shown;
    } cases[] = {
        {u"3"_s, u"ok"_s},
        {u""_s, u"The count is missing. @list.txt"_s},
        {u"x1"_s, u"The count is not a number.\ninvalid digits @list.txt"_s},
        {u"11"_s, u"Too many. @list.txt"_s},
    };
    for (const auto& c : cases) EXPECT_EQ(Shown(c.input), c.shown) << c.input.toStdString();
}

TEST(Result, ValueOrAndMovesOut) {
    EXPECT_EQ(ReadCount(u"7"_s).ValueOr(-1), 7);
    // A failed read gives the fallback: "no" is not a number, so -1.
    EXPECT_EQ(ReadCount(u"no"_s).ValueOr(-1), -1);
    Result<QString> text = QString(u"moved"_s);
    // Value is called on an rvalue Result, which hands back the string; only the value is checked.
    const QString out = std::move(text).Value();
    EXPECT_EQ(out, u"moved"_s);
}

TEST(TrimBlanks, RemovesSpacesAndControlCharactersAtEitherEndOnly) {
    EXPECT_EQ(base::TrimBlanks(u"\t a b \r\n"), u"a b"_s);
    EXPECT_EQ(base::TrimBlanks(u" \x01 "), u""_s);
    EXPECT_EQ(base::TrimBlanks(u"\u00a0x\u00a0"), u"\u00a0x\u00a0"_s);  // no-break space stays
    // Control characters such as \x01 and \x1f are trimmed along with blanks, mixed in any order
    // at either end, while the inner space stays.
    EXPECT_EQ(base::TrimBlanks(u"\x01\t \r\n a b \x1f\r\n"), u"a b"_s);
    EXPECT_EQ(base::TrimBlanks(u" \r\n "), QString());
}

TEST(SecondsText, GeneralFormatWithPointWhateverTheLocale) {
    const struct {
        int ms;
        const char* text;
    } cases[] = {{1000, "1"},
                 {500, "0.5"},
                 {40, "0.04"},
                 {1, "0.001"},
                 {100, "0.1"},
                 {333, "0.333"},
                 {999999999, "999999.999"},
                 {1500, "1.5"},
                 {60000, "60"},
                 {123456789, "123456.789"}};
    // The default locale is saved here and restored at the end, so later tests are not run in the
    // last locale set.
    const QLocale previous;
    // de_DE and fr_FR normally write a decimal comma, yet the expected text always uses a point.
    for (const char* locale : {"C", "de_DE", "fr_FR", "en_US"}) {
        QLocale::setDefault(QLocale(QString::fromLatin1(locale)));
        for (const auto& c : cases)
            EXPECT_EQ(base::SecondsText(c.ms), QString::fromLatin1(c.text))
                << c.ms << " in " << locale;
    }
    QLocale::setDefault(previous);
}

}  // namespace
