// SPDX-License-Identifier: GPL-3.0-or-later
#include "designer/ContentFields.h"

#include <gtest/gtest.h>

namespace {

// Cases that concern only the date leave the time out and get 09:05:07.
QDateTime at(int year, int month, int day, int hour = 9, int minute = 5, int second = 7) {
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

// The texts are UTF-8 and go through QString::fromUtf8 before use, as the field names are Chinese.
struct Case {
    const char* content;
    QDateTime moment;
    const char* filled;
};

TEST(ContentFields, FillsDatesAndTimes) {
    // Days are counted on the calendar: 31 January 2026 plus 30 passes the 28 days of February and
    // ends on 2 March. From 29 February 2024, 365 days lead to 28 February 2025.
    const Case cases[] = {
        {"{日期}", at(2026, 12, 21), "2026-12-21"},
        {"EXP {日期+30}", at(2026, 1, 31), "EXP 2026-03-02"},
        // Month ends and leap days: a day back from the first, a day on from the last.
        {"{日期-1}", at(2024, 3, 1), "2024-02-29"},
        {"{日期-1}", at(2023, 3, 1), "2023-02-28"},
        {"{日期+1}", at(2024, 2, 28), "2024-02-29"},
        {"{日期+1}", at(2026, 12, 31), "2027-01-01"},
        {"{日期+365}", at(2024, 2, 29), "2025-02-28"},
        {"{日期:dd.MM.yyyy}", at(2026, 7, 4), "04.07.2026"},
        {"{日期+30:dd.MM.yyyy}", at(2026, 4, 15), "15.05.2026"},
        {"{日期:yyMMdd HH:mm}", at(2026, 7, 4, 23, 59), "260704 23:59"},
        {"{时间}", at(2026, 7, 4, 8, 3, 9), "08:03:09"},
        {"{时间:HH:mm}", at(2026, 7, 4, 8, 3, 9), "08:03"},
        {"批号{日期:yyyyMMdd}-{时间:HHmm}", at(2026, 7, 4, 8, 3), "批号20260704-0803"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillContentFields(QString::fromUtf8(c.content), c.moment), QString::fromUtf8(c.filled))
            << c.content;
}

TEST(ContentFields, DoubledBracesAreLiteralAndOtherBracesStayAsTyped) {
    const QDateTime moment = at(2026, 12, 21);
    // In the triple braces the outer pairs each become one literal brace and the field between
    // them is still filled. Whatever is no field must come back unchanged, never dropped or filled
    // in part.
    const Case cases[] = {
        {"{{日期}}", moment, "{日期}"},
        {"{{{日期}}}", moment, "{2026-12-21}"},
        {"a}}b{{c", moment, "a}b{c"},
        // No field: an unknown name, days that are no number, a time moved by days, an empty format,
        // a brace never closed, and a JSON text as a QR code might carry.
        {"{批号}", moment, "{批号}"},
        {"{日期+x}", moment, "{日期+x}"},
        {"{日期+}", moment, "{日期+}"},
        {"{日期+123456}", moment, "{日期+123456}"},
        {"{日期30}", moment, "{日期30}"},
        {"{时间+1}", moment, "{时间+1}"},
        {"{日期:}", moment, "{日期:}"},
        {"{日期: }", moment, "{日期: }"},
        {"{日期", moment, "{日期"},
        {"{\"id\":7}", moment, "{\"id\":7}"},
        {"}", moment, "}"},
        {"", moment, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fillContentFields(QString::fromUtf8(c.content), c.moment), QString::fromUtf8(c.filled))
            << c.content;
}

TEST(ContentFields, TellsWhetherAContentDependsOnTheMoment) {
    // Must agree with what fillContentFields fills: doubled braces and unknown names are no
    // fields, so such contents do not depend on the moment.
    EXPECT_TRUE(holdsContentFields(u"EXP {日期+30}"));
    EXPECT_TRUE(holdsContentFields(u"{时间:HH}"));
    EXPECT_FALSE(holdsContentFields(u"{{日期}}"));
    EXPECT_FALSE(holdsContentFields(u"{批号}"));
    EXPECT_FALSE(holdsContentFields(u"plain"));
}

TEST(ContentFields, TheClockGivesTheMoment) {
    const QDateTime fixed = at(2024, 2, 29);
    // A given clock is taken at its word, which lets callers fix the moment.
    EXPECT_EQ(fieldMoment([&] { return fixed; }), fixed);
    // An empty clock is allowed and must still yield a valid moment.
    EXPECT_TRUE(fieldMoment({}).isValid());
}

} // namespace
