// SPDX-License-Identifier: GPL-3.0-or-later
// The payload builders: the texts phones act on, their escaping, and the faults of their fields.
#include "qr/QrPayloads.h"
#include "DecodeHelpers.h"
#include "qr/QrGenerator.h"

#include <gtest/gtest.h>

namespace {

// One row gives the fields as a user would enter them and the exact text they must become. The
// name goes into the trace, so a failure tells which row it was.
struct BuildCase {
    const char* name;
    QrPayloadKind kind;
    // Pairs of field name and value. A field left out is not the same as a wrong one: Wi-Fi
    // without a security field is built as WPA.
    QrPayloadValues values;
    // Compared as a whole, so the order of the parts, the separators and the closing ones are all
    // fixed.
    QString text;
};

const BuildCase BuildCases[] = {
    {"wifiWpa",
     QrPayloadKind::Wifi,
     {{"ssid", "Office"}, {"password", "secret123"}},
     "WIFI:T:WPA;S:Office;P:secret123;;"},
    {"wifiEscapesAndHidden",
     QrPayloadKind::Wifi,
     {{"ssid", "a;b,c:d\"e\\f"}, {"security", "wpa"}, {"password", "p;ss:w,rd\""}, {"hidden", "true"}},
     "WIFI:T:WPA;S:a\\;b\\,c\\:d\\\"e\\\\f;P:p\\;ss\\:w\\,rd\\\";H:true;;"},
    {"wifiSpacesKept",
     QrPayloadKind::Wifi,
     {{"ssid", " 咖啡馆 "}, {"security", "nopass"}},
     "WIFI:T:nopass;S: 咖啡馆 ;;"},
    {"wifiWepHexKey",
     QrPayloadKind::Wifi,
     {{"ssid", "old"}, {"security", "WEP"}, {"password", "0123456789"}, {"hidden", "false"}},
     "WIFI:T:WEP;S:old;P:0123456789;;"},
    {"vcard",
     QrPayloadKind::VCard,
     {{"name", "张三"},
      {"org", "Pinvaro, Inc."},
      {"phone", "+86 138 0013 8000"},
      {"email", "zhang@pinvaro.example"},
      {"address", "上海市\n南京路 1 号;3 楼"},
      {"note", "a\\b"}},
     "BEGIN:VCARD\r\nVERSION:3.0\r\nN:张三;;;;\r\nFN:张三\r\nORG:Pinvaro\\, Inc.\r\nTEL:+8613800138000\r\n"
     "EMAIL:zhang@pinvaro.example\r\nADR:;;上海市\\n南京路 1 号\\;3 楼;;;;\r\nNOTE:a\\\\b\r\nEND:VCARD\r\n"},
    {"mecard",
     QrPayloadKind::MeCard,
     {{"name", "Li, Si"}, {"phone", "010-1234 5678"}, {"url", "https://pinvaro.example/"}},
     "MECARD:N:Li\\, Si;TEL:010-12345678;URL:https\\://pinvaro.example/;;"},
    {"telephone", QrPayloadKind::Telephone, {{"number", " +1 (555) 010-9999 "}}, "tel:+1(555)010-9999"},
    {"serviceCode", QrPayloadKind::Telephone, {{"number", "*100#"}}, "tel:*100%23"},
    {"sms",
     QrPayloadKind::Sms,
     {{"number", "10086"}, {"message", "CX: 余额\n谢谢"}},
     "SMSTO:10086:CX: 余额\r\n谢谢"},
    {"smsWithoutText", QrPayloadKind::Sms, {{"number", "10086"}}, "SMSTO:10086:"},
    {"mailto",
     QrPayloadKind::Email,
     {{"to", "sales@pinvaro.example"}, {"subject", "订单 #42 & more"}, {"body", "line 1\nline 2"}},
     "mailto:sales@pinvaro.example?subject=%E8%AE%A2%E5%8D%95%20%2342%20%26%20more&body=line%201%0D%0Aline%"
     "202"},
    {"mailtoAddressOnly",
     QrPayloadKind::Email,
     {{"to", "a+b@pinvaro.example"}},
     "mailto:a+b@pinvaro.example"},
    {"matmsg",
     QrPayloadKind::EmailMessage,
     {{"to", "x@pinvaro.example"}, {"subject", "Re: hi"}, {"body", "a;b"}},
     "MATMSG:TO:x@pinvaro.example;SUB:Re\\: hi;BODY:a\\;b;;"},
    {"geo",
     QrPayloadKind::Geo,
     {{"latitude", "+31.2304"}, {"longitude", "-121.4737"}},
     "geo:31.2304,-121.4737"},
    {"geoEdges", QrPayloadKind::Geo, {{"latitude", "-90"}, {"longitude", "180.0"}}, "geo:-90,180.0"},
    {"webAddsHttps",
     QrPayloadKind::Web,
     {{"address", " www.pinvaro.example/p?id=1 "}},
     "https://www.pinvaro.example/p?id=1"},
    {"webHostAndPort", QrPayloadKind::Web, {{"address", "localhost:8080/x"}}, "https://localhost:8080/x"},
    {"webKeepsScheme", QrPayloadKind::Web, {{"address", "HTTP://pinvaro.example"}}, "HTTP://pinvaro.example"},
};

// Each text, and the symbol the QR element makes of it, which a scanner reads back byte for byte.
TEST(QrPayloads, BuildTheTextsWithTheirEscapingAndTheSymbolsHoldThem) {
    // The rows use all nine kinds, so a new kind needs a row here to be covered.
    for (const BuildCase& c : BuildCases) {
        SCOPED_TRACE(c.name);
        const QrPayload payload = buildQrPayload(c.kind, c.values);
        // The message is evaluated only when the assertion fails, which is when error holds a
        // value, so reading through it here is sound. A failed ASSERT also leaves the whole test,
        // and the rows after it don't run.
        ASSERT_FALSE(payload.error) << payload.error->english.toStdString();
        EXPECT_EQ(payload.text, c.text);

        QrGenerator generator;
        // Text mode 0 stores UTF-8, which the comparison at the end relies on. Version 0 lets the
        // symbol grow with the text, from a short phone number to a whole vCard.
        ASSERT_TRUE(generator.encodeText(payload.text, 0, 0, 1, -1, 0, 0xFFFFFF));
        const QImage picture = QImage::fromData(generator.renderPicture(400, 4), "PNG");
        // Goes the full way through builder, generator, PNG and decoder. Comparing bytes rather
        // than text also shows up a changed line ending or a lost space.
        EXPECT_EQ(decodeQr(picture), payload.text.toUtf8());
    }
}

// A row pairs faulty input with the field to blame, so the panel can point at the right box.
struct FaultCase {
    const char* name;
    QrPayloadKind kind;
    QrPayloadValues values;
    // Plain ASCII, the same key as in values. It is also the start of the English message.
    const char* field;
    // Only a fragment, so the rest of the wording can change without breaking the test. The file's
    // literals are read as UTF-8.
    const char* chinese; // part of the panel's message
};

// Many rows sit just past a limit. Eleven characters of 3 UTF-8 bytes make 33, one over the 32
// allowed for a network name, so length counts in bytes and not characters. WPA passwords of 7 and
// of 64 characters fail, the latter of the letter z and so not hex digits. A line break is refused
// in a MECARD note, though a vCard address may have one. An address of spaces counts as missing.
// The control character's literal is split because b would be read as part of the hex escape.
const FaultCase FaultCases[] = {
    {"ssidMissing", QrPayloadKind::Wifi, {{"password", "secret123"}}, "ssid", "请输入网络名称"},
    {"ssidTooLong",
     QrPayloadKind::Wifi,
     {{"ssid", QString(11, QChar(0x4E2D))}, {"security", "nopass"}},
     "ssid",
     "32个字节"},
    {"wpaTooShort", QrPayloadKind::Wifi, {{"ssid", "x"}, {"password", "1234567"}}, "password", "WPA"},
    {"wpaTooLong", QrPayloadKind::Wifi, {{"ssid", "x"}, {"password", QString(64, 'z')}}, "password", "WPA"},
    {"wepWrongLength",
     QrPayloadKind::Wifi,
     {{"ssid", "x"}, {"security", "WEP"}, {"password", "123456"}},
     "password",
     "WEP"},
    {"passwordWithoutSecurity",
     QrPayloadKind::Wifi,
     {{"ssid", "x"}, {"security", "nopass"}, {"password", "p"}},
     "password",
     "无密码"},
    {"securityUnknown", QrPayloadKind::Wifi, {{"ssid", "x"}, {"security", "WPA4"}}, "security", "加密方式"},
    {"hiddenNotABoolean",
     QrPayloadKind::Wifi,
     {{"ssid", "x"}, {"security", "nopass"}, {"hidden", "yes"}},
     "hidden",
     "true"},
    {"controlCharacter",
     QrPayloadKind::Wifi,
     {{"ssid", "a\x05"
               "b"},
      {"security", "nopass"}},
     "ssid",
     "控制字符"},
    {"lineBreakInALine", QrPayloadKind::MeCard, {{"name", "x"}, {"note", "a\nb"}}, "note", "控制字符"},
    {"nameMissing", QrPayloadKind::VCard, {{"phone", "123"}}, "name", "请输入姓名"},
    {"contactPhone", QrPayloadKind::VCard, {{"name", "x"}, {"phone", "call me"}}, "phone", "电话号码"},
    {"contactEmail", QrPayloadKind::MeCard, {{"name", "x"}, {"email", "x@"}}, "email", "电子邮件"},
    {"plusInside", QrPayloadKind::Telephone, {{"number", "12+34"}}, "number", "电话号码"},
    {"noDigits", QrPayloadKind::Sms, {{"number", "()"}}, "number", "电话号码"},
    {"mailtoWithQuery", QrPayloadKind::Email, {{"to", "a@b?cc=c@d"}}, "to", "电子邮件"},
    {"matmsgNoAt", QrPayloadKind::EmailMessage, {{"to", "nobody"}}, "to", "电子邮件"},
    {"latitudeRange", QrPayloadKind::Geo, {{"latitude", "90.5"}, {"longitude", "0"}}, "latitude", "纬度"},
    {"longitudeComma", QrPayloadKind::Geo, {{"latitude", "0"}, {"longitude", "121,47"}}, "longitude", "经度"},
    {"webOtherScheme", QrPayloadKind::Web, {{"address", "ftp://pinvaro.example"}}, "address", "http"},
    {"webBlank", QrPayloadKind::Web, {{"address", "pinvaro example"}}, "address", "有效的网址"},
    {"webMissing", QrPayloadKind::Web, {{"address", "   "}}, "address", "请输入网址"},
};

// A fault names its field, in Chinese for the panel and in one English line for the command line.
TEST(QrPayloads, RefuseMissingAndMalformedFieldsWithTheField) {
    for (const FaultCase& c : FaultCases) {
        SCOPED_TRACE(c.name);
        const QrPayload payload = buildQrPayload(c.kind, c.values);
        // The checks below read through error, so the test must stop here if it is empty.
        ASSERT_TRUE(payload.error);
        // A refused payload carries no partial text, so a caller can't encode half a result by
        // mistake.
        EXPECT_TRUE(payload.text.isEmpty());
        EXPECT_EQ(payload.error->field, QString::fromLatin1(c.field));
        // The fragment is decoded from UTF-8, while the field name above is plain Latin-1.
        EXPECT_TRUE(payload.error->message.contains(QString::fromUtf8(c.chinese)))
            << payload.error->message.toStdString();
        // The form is the field name, a colon and a space, such as "ssid: ", followed by the
        // reason.
        EXPECT_TRUE(payload.error->english.startsWith(QString::fromLatin1(c.field) + ": "));
        // The command line prints the fault as one line, so no line break may get in, not even for
        // input that contains one.
        EXPECT_FALSE(payload.error->english.contains(u'\n'));
    }
}

// The command line and the panel name the kinds and fields alike; each kind has a required field.
TEST(QrPayloads, EveryKindIsNamedAndHasARequiredField) {
    // The count makes the test fail when a kind is added or removed, a reminder to look at the
    // tables above too.
    EXPECT_EQ(qrPayloadTypes().size(), 9);
    for (const QrPayloadType& type : qrPayloadTypes()) {
        // Compares addresses, not contents. Both lookups must return the entry inside the one
        // lasting list, so callers may hold the pointer; a list returned as a copy would fail
        // here.
        EXPECT_EQ(qrPayloadTypeNamed(type.name), &type);
        EXPECT_EQ(qrPayloadType(type.kind), &type);
        // A kind with no required field could be built from nothing at all.
        EXPECT_TRUE(std::any_of(type.fields.begin(), type.fields.end(), [](const QrPayloadField& field) {
            return field.required;
        })) << type.name.toStdString();
    }
    // An unknown name gives a null pointer, which callers must check before use.
    EXPECT_EQ(qrPayloadTypeNamed(QStringLiteral("fax")), nullptr);
}

} // namespace
