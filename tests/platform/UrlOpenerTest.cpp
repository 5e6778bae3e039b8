// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UrlOpener.h"
#include "platform/DesktopUrlOpener.h"

#include <gtest/gtest.h>

namespace {

TEST(UrlOpener, OnlyWebAddressesWithAHostAreOpenable) {
    const struct {
        const char* address;
        bool openable;
    } cases[] = {
        {"https://www.pinvaro.example/", true},
        {"http://127.0.0.1:8080/help?id=1", true},
        {"HTTPS://shop.pinvaro.example/a", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:support@pinvaro.example", false},
        {"ftp://files.pinvaro.example/", false},
        {"", false},
        {"www.pinvaro.example/index.php", false},
        {"/index.php", false},
        {"https://", false},
        {"http:///path", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(isOpenableAddress(QUrl(QString::fromUtf8(c.address))), c.openable) << c.address;
}

// Both addresses are also false rows in the table above, so the opener has to agree with
// isOpenableAddress here.
TEST(UrlOpener, DesktopOpenerRefusesOtherAddresses) {
    DesktopUrlOpener opener;
    EXPECT_FALSE(opener.openUrl(QUrl("file:///etc/passwd")));
    EXPECT_FALSE(opener.openUrl(QUrl("javascript:alert(1)")));
}

} // namespace
