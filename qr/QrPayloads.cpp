// SPDX-License-Identifier: GPL-3.0-or-later
#include "qr/QrPayloads.h"

#include <QRegularExpression>
#include <QUrl>

namespace {

using Input = QrPayloadField::Input;

// Makes a field of one line. The key must be plain ASCII, since it goes through fromLatin1. The
// empty last member is the list of choices, which only the security field fills.
QrPayloadField line(const char* key, const QString& label, bool required = false) {
    return {QString::fromLatin1(key), label, Input::Line, required, {}};
}

// required is fixed to false here, so a field of several lines may always stay empty. Its line
// breaks survive readValues, in the form \n.
QrPayloadField lines(const char* key, const QString& label) {
    return {QString::fromLatin1(key), label, Input::Lines, false, {}};
}

// The builders look values up by the same key literals as used here. A key renamed in one place
// only raises no error: the lookup just yields an empty string. The order of the fields matters
// too, as readValues stops at the first fault and so reports the earliest field in the list.
QList<QrPayloadType> makeTypes() {
    // These fields are shared by several types. The contact cards take the optional phone and
    // email, while number and to are required, so the telephone, message and mail builders never
    // see them empty.
    const QrPayloadField name = line("name", QStringLiteral("姓名"), true);
    const QrPayloadField phone = line("phone", QStringLiteral("电话"));
    const QrPayloadField email = line("email", QStringLiteral("电子邮件"));
    const QrPayloadField url = line("url", QStringLiteral("网址"));
    const QrPayloadField number = line("number", QStringLiteral("电话号码"), true);
    const QrPayloadField to = line("to", QStringLiteral("收件人"), true);
    const QrPayloadField subject = line("subject", QStringLiteral("主题"));
    // One key may differ in kind between types: address is a field of several lines for the vCard
    // but of a single line for MECARD, where a line break inside it is refused as a control
    // character.
    return {
        {QrPayloadKind::Wifi,
         QStringLiteral("wifi"),
         QStringLiteral("Wi-Fi 网络"),
         {line("ssid", QStringLiteral("网络名称(SSID)"), true),
          {QStringLiteral("security"),
           QStringLiteral("加密方式"),
           Input::Choice,
           false,
           {{QStringLiteral("WPA"), QStringLiteral("WPA/WPA2/WPA3")},
            {QStringLiteral("WEP"), QStringLiteral("WEP")},
            {QStringLiteral("nopass"), QStringLiteral("无密码")}}},
          line("password", QStringLiteral("密码")),
          {QStringLiteral("hidden"), QStringLiteral("隐藏的网络"), Input::Flag, false, {}}}},
        {QrPayloadKind::VCard,
         QStringLiteral("vcard"),
         QStringLiteral("联系人名片(vCard)"),
         {name, line("org", QStringLiteral("单位")), line("title", QStringLiteral("职务")), phone, email,
          lines("address", QStringLiteral("地址")), url, lines("note", QStringLiteral("备注"))}},
        {QrPayloadKind::MeCard,
         QStringLiteral("mecard"),
         QStringLiteral("联系人名片(MECARD)"),
         {name, phone, email, line("address", QStringLiteral("地址")), url,
          line("note", QStringLiteral("备注"))}},
        {QrPayloadKind::Telephone, QStringLiteral("tel"), QStringLiteral("电话号码"), {number}},
        {QrPayloadKind::Sms,
         QStringLiteral("sms"),
         QStringLiteral("短信"),
         {number, lines("message", QStringLiteral("短信内容"))}},
        {QrPayloadKind::Email,
         QStringLiteral("email"),
         QStringLiteral("电子邮件(mailto)"),
         {to, subject, lines("body", QStringLiteral("正文"))}},
        {QrPayloadKind::EmailMessage,
         QStringLiteral("matmsg"),
         QStringLiteral("电子邮件(MATMSG)"),
         {to, subject, lines("body", QStringLiteral("正文"))}},
        {QrPayloadKind::Geo,
         QStringLiteral("geo"),
         QStringLiteral("地理位置"),
         {line("latitude", QStringLiteral("纬度"), true), line("longitude", QStringLiteral("经度"), true)}},
        {QrPayloadKind::Web,
         QStringLiteral("url"),
         QStringLiteral("网址"),
         {line("address", QStringLiteral("网址"), true)}},
    };
}

// Pairs an empty text with the error. The English message gets the field's key in front, as in
// "ssid: is required". readValues needs only the error part and takes it with .error.
QrPayload fault(const QString& field, const QString& message, const QString& english) {
    return {QString(), QrPayloadError{field, message, field + QStringLiteral(": ") + english}};
}

// A line break typed in a field of several lines, in one spelling.
QString withLineFeeds(QString text) {
    // The pair has to go first: replacing \r alone beforehand would turn one "\r\n" into two line
    // feeds. "a\r\nb\rc" becomes "a\nb\nc".
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text;
}

// A tab counts as a control character even where line breaks are allowed. Only \n is let through,
// so the text must have passed withLineFeeds before, or a \r would be refused.
bool holdsControlCharacter(const QString& text, bool lineBreaksAllowed) {
    for (const QChar c : text)
        if ((c.unicode() < 0x20 && !(lineBreaksAllowed && c == u'\n')) || c.unicode() == 0x7F)
            return true;
    return false;
}

// Field values as the builders read them: single lines trimmed (but a network's name and password,
// where spaces count), line breaks in one spelling. A control character anywhere is a fault: it
// would end up invisible in the code.
std::optional<QrPayloadError> readValues(const QrPayloadType& type, const QrPayloadValues& given,
                                         QrPayloadValues& values) {
    // The type's own fields drive the loop, so keys in given that the type doesn't know are
    // dropped, and a key that is absent is stored as an empty string. After a fault, values holds
    // only the fields before it and must not be used.
    for (const QrPayloadField& field : type.fields) {
        QString value = given.value(field.key);
        // A network called "Cafe " with a trailing space is a different one from "Cafe", so
        // trimming would produce a code that doesn't connect.
        const bool keptAsTyped =
            type.kind == QrPayloadKind::Wifi && (field.key == u"ssid" || field.key == u"password");
        if (field.input == Input::Lines)
            value = withLineFeeds(value);
        else if (!keptAsTyped)
            value = value.trimmed();
        // Runs after the trimming, so a line break pasted at the end of a single-line value is
        // silently removed, while one in the middle is a fault.
        if (holdsControlCharacter(value, field.input == Input::Lines))
            return fault(field.key, QStringLiteral("%1不能包含控制字符").arg(field.label),
                         QStringLiteral("holds a control character"))
                .error;
        // For a trimmed field, blanks alone count as empty and fail here. An ssid made of blanks
        // passes, since it is kept as typed.
        if (field.required && value.isEmpty())
            return fault(field.key, QStringLiteral("请输入%1").arg(field.label),
                         QStringLiteral("is required"))
                .error;
        values.insert(field.key, value);
    }
    return std::nullopt;
}

// The empty string passes as well, so callers check the length alongside. The $ would also match
// before a final line feed, but readValues has already refused one in a password.
bool isHexDigits(const QString& text) {
    static const QRegularExpression hex(QStringLiteral("^[0-9A-Fa-f]*$"));
    return hex.match(text).hasMatch();
}

// A number as dialling takes it: digits, a leading +, the visual separators - . ( ) kept, spaces
// dropped; * and # for service codes, # written %23 since it would end a URI.
std::optional<QString> telephoneNumber(const QString& typed) {
    // Spaces go before the pattern is applied, so they don't count towards its limit of 40
    // characters: "+86 138 0013 8000" is matched as "+8613800138000".
    QString number = typed;
    number.remove(u' ');
    static const QRegularExpression form(QStringLiteral("^\\+?[0-9().*#-]{1,40}$"));
    // The form alone would accept a string of separators such as "(-)", so at least one digit is
    // asked for separately.
    static const QRegularExpression digit(QStringLiteral("[0-9]"));
    if (!form.match(number).hasMatch() || !number.contains(digit))
        return std::nullopt;
    // The replacement comes after the match because the form has no place for a percent sign.
    // "*100#" is checked as typed and returned as "*100%23".
    return number.replace(u'#', QStringLiteral("%23"));
}

// The key is a parameter because the same rule serves the field "phone" of the contact cards and
// the field "number" of the telephone and SMS types.
QrPayload numberFault(const QString& key) {
    return fault(
        key, QStringLiteral("电话号码只能包含数字、开头的+号和分隔符 - . ( ),如 +86 138 0013 8000"),
        QStringLiteral("takes digits, a leading + and the separators - . ( ), as in +8613800138000"));
}

// An address of the form local@domain, without blanks or the characters that end an address in a
// list or a URI.
bool isEmailAddress(const QString& address) {
    // Both halves exclude @, so exactly one is accepted. The domain needs no dot: "name@localhost"
    // passes. Leaving out %, & and ? also keeps the address from being read as part of the query
    // in a mailto URI.
    static const QRegularExpression form(
        QStringLiteral("^[^@\\s<>()\\[\\],;:\"\\\\?#%&/]+@[^@\\s<>()\\[\\],;:\"\\\\?#%&/]+$"));
    return form.match(address).hasMatch() && !address.startsWith(u'.') &&
           !address.contains(QStringLiteral(".."));
}

// The key is "email" for the contact cards and "to" for the two mail types, so that the error
// points at the field that was filled in.
QrPayload emailFault(const QString& key) {
    return fault(key, QStringLiteral("请输入有效的电子邮件地址,如 name@example.com"),
                 QStringLiteral("is no e-mail address of the form name@example.com"));
}

// vCard 3.0 text: backslash, comma and semicolon escaped, a line break written \n.
QString vCardText(const QString& value) {
    QString escaped;
    for (const QChar c : value) {
        // Each character of the input is looked at once, so the backslashes added here are not
        // escaped again. "Li, Wei" becomes "Li\, Wei".
        if (c == u'\\' || c == u',' || c == u';')
            escaped += u'\\';
        // A raw line break would end the property and make the rest of the value look like a new
        // one. The continue keeps the original character out of the result.
        if (c == u'\n') {
            escaped += QStringLiteral("\\n");
            continue;
        }
        escaped += c;
    }
    return escaped;
}

// Returns the fault, or std::nullopt when the contact may be built. phone is written only when a
// number was typed; otherwise it keeps the caller's empty string, and the card then has no TEL
// entry.
std::optional<QrPayload> checkContact(const QrPayloadValues& values, QString& phone) {
    if (!values.value(QStringLiteral("phone")).isEmpty()) {
        const std::optional<QString> number = telephoneNumber(values.value(QStringLiteral("phone")));
        if (!number)
            return numberFault(QStringLiteral("phone"));
        phone = *number;
    }
    if (!values.value(QStringLiteral("email")).isEmpty() &&
        !isEmailAddress(values.value(QStringLiteral("email"))))
        return emailFault(QStringLiteral("email"));
    return std::nullopt;
}

// The security value is settled first because the password rules further down compare it with the
// exact spellings "WPA", "WEP" and "nopass", which are also the ones written into the text.
QrPayload wifi(const QrPayloadValues& values) {
    const QString ssid = values.value(QStringLiteral("ssid"));
    const QString password = values.value(QStringLiteral("password"));
    // An absent value counts as WPA, so an open network has to be given as nopass explicitly;
    // leaving the password empty is not enough.
    QString security = values.value(QStringLiteral("security"));
    if (security.isEmpty() || security.compare(QStringLiteral("WPA"), Qt::CaseInsensitive) == 0)
        security = QStringLiteral("WPA");
    else if (security.compare(QStringLiteral("WEP"), Qt::CaseInsensitive) == 0)
        security = QStringLiteral("WEP");
    else if (security.compare(QStringLiteral("nopass"), Qt::CaseInsensitive) == 0)
        security = QStringLiteral("nopass");
    else
        return fault(QStringLiteral("security"), QStringLiteral("加密方式应为 WPA、WEP 或无密码"),
                     QStringLiteral("takes WPA, WEP or nopass"));
    // Unlike the security value, this one is compared with case: "True" is refused. Empty has the
    // same effect as "false".
    const QString hidden = values.value(QStringLiteral("hidden"));
    if (!hidden.isEmpty() && hidden != u"true" && hidden != u"false")
        return fault(QStringLiteral("hidden"), QStringLiteral("隐藏的网络应为 true 或 false"),
                     QStringLiteral("takes true or false"));
    // A network's name is at most 32 bytes on the air.
    if (ssid.toUtf8().size() > 32)
        return fault(QStringLiteral("ssid"), QStringLiteral("网络名称(SSID)不能超过32个字节"),
                     QStringLiteral("takes at most 32 bytes"));
    // A length of 64 is accepted only as hexadecimal digits, since it then stands for the raw
    // 256-bit key and not for a passphrase. 63 letters pass, 64 letters "z" don't.
    if (security == u"WPA" && !(password.size() >= 8 && password.size() <= 63) &&
        !(password.size() == 64 && isHexDigits(password)))
        return fault(QStringLiteral("password"),
                     QStringLiteral("WPA 密码应为8到63个字符(或64位十六进制数字)"),
                     QStringLiteral("a WPA password takes 8 to 63 characters, or 64 hexadecimal digits"));
    // 5 or 13 characters give the 40-bit or 104-bit key directly; 10 or 26 hexadecimal digits
    // spell the same keys with two digits per byte.
    if (security == u"WEP" && password.size() != 5 && password.size() != 13 &&
        !((password.size() == 10 || password.size() == 26) && isHexDigits(password)))
        return fault(QStringLiteral("password"),
                     QStringLiteral("WEP 密码应为5或13个字符(或10或26位十六进制数字)"),
                     QStringLiteral("a WEP key takes 5 or 13 characters, or 10 or 26 hexadecimal digits"));
    if (security == u"nopass" && !password.isEmpty())
        return fault(QStringLiteral("password"), QStringLiteral("无密码的网络不需要填写密码"),
                     QStringLiteral("a network without a password takes no password"));

    // Both values go into one arg call, which fills the placeholders in a single pass. With
    // chained calls, a network named "%2" would be taken for the next placeholder.
    QString text = QStringLiteral("WIFI:T:%1;S:%2;").arg(security, escapedForQrFields(ssid));
    if (security != u"nopass")
        text += QStringLiteral("P:%1;").arg(escapedForQrFields(password));
    if (hidden == u"true")
        text += QStringLiteral("H:true;");
    // The extra semicolon closes the whole record after the one that ends the last field, as in
    // "WIFI:T:nopass;S:Guest;;".
    return {text + u';', std::nullopt};
}

QrPayload vCard(const QrPayloadValues& values) {
    // checkContact has to run before any line is written, as it also supplies the cleaned number
    // for TEL.
    QString phone;
    if (std::optional<QrPayload> failed = checkContact(values, phone))
        return *failed;
    const QString name = vCardText(values.value(QStringLiteral("name")));
    // vCard 3.0 asks for both the structured name and the formatted one; the whole name stands as
    // the family name, which suits names written family first as well as those written given first.
    QStringList lines{QStringLiteral("BEGIN:VCARD"), QStringLiteral("VERSION:3.0"),
                      QStringLiteral("N:%1;;;;").arg(name), QStringLiteral("FN:%1").arg(name)};
    // Leaves out properties without a value. It writes the value unchanged, so callers escape it
    // first, unlike the helper of the same name in meCard.
    const auto add = [&](const char* property, const QString& value) {
        if (!value.isEmpty())
            lines << QString::fromLatin1(property) + u':' + value;
    };
    add("ORG", vCardText(values.value(QStringLiteral("org"))));
    add("TITLE", vCardText(values.value(QStringLiteral("title"))));
    // The number needs no vCardText: telephoneNumber lets through no backslash, comma, semicolon
    // or line break.
    add("TEL", phone);
    add("EMAIL", vCardText(values.value(QStringLiteral("email"))));
    // Tested here and not through add, because the ADR value with its semicolons is never empty,
    // even without an address. The seven parts are separated by six semicolons, and the street is
    // the third.
    const QString address = vCardText(values.value(QStringLiteral("address")));
    if (!address.isEmpty())
        lines << QStringLiteral("ADR:;;%1;;;;").arg(address); // the street part holds the address typed
    add("URL", vCardText(values.value(QStringLiteral("url"))));
    add("NOTE", vCardText(values.value(QStringLiteral("note"))));
    lines << QStringLiteral("END:VCARD");
    // join puts the line ends only between the lines, so the one after END:VCARD is added
    // separately.
    return {lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"), std::nullopt};
}

QrPayload meCard(const QrPayloadValues& values) {
    QString phone;
    if (std::optional<QrPayload> failed = checkContact(values, phone))
        return *failed;
    QString text =
        QStringLiteral("MECARD:N:%1;").arg(escapedForQrFields(values.value(QStringLiteral("name"))));
    // Escapes the value itself, so it must be handed the plain one; escaping beforehand would
    // double the backslashes. A URL value "x:8080" is written as "URL:x\:8080;".
    const auto add = [&](const char* property, const QString& value) {
        if (!value.isEmpty())
            text += QString::fromLatin1(property) + u':' + escapedForQrFields(value) + u';';
    };
    add("TEL", phone);
    add("EMAIL", values.value(QStringLiteral("email")));
    add("ADR", values.value(QStringLiteral("address")));
    add("URL", values.value(QStringLiteral("url")));
    add("NOTE", values.value(QStringLiteral("note")));
    // The record ends with two semicolons, one for the last field and one for the whole, as in
    // "MECARD:N:Li;TEL:12345;;".
    return {text + u';', std::nullopt};
}

QrPayload telephone(const QrPayloadValues& values) {
    // readValues has already refused an empty number, so a failure here means characters or a
    // length that the form doesn't take.
    const std::optional<QString> number = telephoneNumber(values.value(QStringLiteral("number")));
    if (!number)
        return numberFault(QStringLiteral("number"));
    return {QStringLiteral("tel:") + *number, std::nullopt};
}

QrPayload sms(const QrPayloadValues& values) {
    const std::optional<QString> number = telephoneNumber(values.value(QStringLiteral("number")));
    if (!number)
        return numberFault(QStringLiteral("number"));
    // Everything after the number's colon is the message, colons included: the form has no escaping.
    QString message = values.value(QStringLiteral("message"));
    // An empty message still leaves its colon, as in "SMSTO:12345:". The single arg call also
    // keeps a "%1" typed in the message from being replaced.
    return {QStringLiteral("SMSTO:%1:%2").arg(*number, message.replace(u'\n', QStringLiteral("\r\n"))),
            std::nullopt};
}

// RFC 6068: the address and the header values percent-encoded as UTF-8, a line break of the body
// written %0D%0A.
QrPayload mailto(const QrPayloadValues& values) {
    const QString to = values.value(QStringLiteral("to"));
    if (!isEmailAddress(to))
        return emailFault(QStringLiteral("to"));
    // The characters listed stay readable in the address; others outside the unreserved set, such
    // as non-ASCII letters, become %XX. The encoded result is pure ASCII, so fromLatin1 loses
    // nothing.
    QString text = QStringLiteral("mailto:") + QString::fromLatin1(QUrl::toPercentEncoding(to, "@!$'*+="));
    QStringList headers;
    // Nothing is exempted from encoding in the headers, so an & in the subject becomes %26 and
    // can't be mistaken for the separator before the body.
    const QString subject = values.value(QStringLiteral("subject"));
    if (!subject.isEmpty())
        headers << QStringLiteral("subject=") + QString::fromLatin1(QUrl::toPercentEncoding(subject));
    // The line breaks are widened to \r\n before the encoding; afterwards there would be no \n
    // left to find, only %0A.
    QString body = values.value(QStringLiteral("body"));
    if (!body.isEmpty())
        headers << QStringLiteral("body=") + QString::fromLatin1(QUrl::toPercentEncoding(
                                                 body.replace(u'\n', QStringLiteral("\r\n"))));
    // The question mark appears only when there is a header: "mailto:a@b" alone, or
    // "mailto:a@b?subject=Hi&body=Yes".
    if (!headers.isEmpty())
        text += u'?' + headers.join(u'&');
    return {text, std::nullopt};
}

// Unlike mailto, all three fields are written even when empty: without subject and body the result
// is "MATMSG:TO:a@b;SUB:;BODY:;;".
QrPayload matmsg(const QrPayloadValues& values) {
    const QString to = values.value(QStringLiteral("to"));
    if (!isEmailAddress(to))
        return emailFault(QStringLiteral("to"));
    QString body = values.value(QStringLiteral("body"));
    return {QStringLiteral("MATMSG:TO:%1;SUB:%2;BODY:%3;;")
                .arg(escapedForQrFields(to), escapedForQrFields(values.value(QStringLiteral("subject"))),
                     escapedForQrFields(body.replace(u'\n', QStringLiteral("\r\n")))),
            std::nullopt};
}

// A coordinate in decimal degrees as typed, a point for the decimals; std::nullopt outside the range.
std::optional<QString> degrees(const QString& typed, double limit) {
    static const QRegularExpression form(QStringLiteral("^[+-]?[0-9]{1,3}(\\.[0-9]{1,10})?$"));
    if (!form.match(typed).hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = typed.toDouble(&ok);
    // The limits themselves are allowed: with a limit of 90, "90" and "-90" pass and "90.1" fails.
    if (!ok || value < -limit || value > limit)
        return std::nullopt;
    // The typed digits are returned and the double serves only for the check, so no rounding
    // creeps in: "+31.2304" gives "31.2304", and "31.20" keeps its zero.
    return typed.startsWith(u'+') ? typed.mid(1) : typed;
}

// Each coordinate is checked against its own limit, latitude first, so when both are wrong only
// the latitude is reported.
QrPayload geo(const QrPayloadValues& values) {
    const std::optional<QString> latitude = degrees(values.value(QStringLiteral("latitude")), 90);
    if (!latitude)
        return fault(QStringLiteral("latitude"), QStringLiteral("纬度应为 -90 到 90 之间的度数,如 31.2304"),
                     QStringLiteral("takes degrees from -90 to 90, as in 31.2304"));
    const std::optional<QString> longitude = degrees(values.value(QStringLiteral("longitude")), 180);
    if (!longitude)
        return fault(QStringLiteral("longitude"),
                     QStringLiteral("经度应为 -180 到 180 之间的度数,如 121.4737"),
                     QStringLiteral("takes degrees from -180 to 180, as in 121.4737"));
    return {QStringLiteral("geo:%1,%2").arg(*latitude, *longitude), std::nullopt};
}

// A web page: http or https, https added when the address has no scheme ("www.example.com",
// "example.com:8080/x"), and a host.
QrPayload web(const QrPayloadValues& values) {
    QString address = values.value(QStringLiteral("address"));
    // The slashes are part of the pattern on purpose: with the colon alone, "example.com:8080/x"
    // would seem to have the scheme "example.com" and get no https.
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*://"));
    if (!scheme.match(address).hasMatch())
        address.prepend(QStringLiteral("https://"));
    // Strict mode makes malformed input show up as invalid, where the tolerant default would try
    // to repair it.
    const QUrl url(address, QUrl::StrictMode);
    const QString schemeName = url.scheme().toLower();
    if (schemeName != u"http" && schemeName != u"https")
        return fault(QStringLiteral("address"), QStringLiteral("网址应以 http:// 或 https:// 开头"),
                     QStringLiteral("takes an http or https address"));
    if (!url.isValid() || url.host().isEmpty() || address.contains(QRegularExpression(QStringLiteral("\\s"))))
        return fault(QStringLiteral("address"), QStringLiteral("请输入有效的网址,如 www.example.com"),
                     QStringLiteral("is no web address such as www.example.com"));
    return {address, std::nullopt};
}

} // namespace

// Built at the first call and kept until the program ends; C++ makes this initialisation safe
// between threads. The list is const, so pointers to its entries stay valid.
const QList<QrPayloadType>& qrPayloadTypes() {
    static const QList<QrPayloadType> types = makeTypes();
    return types;
}

// The pointer leads into the static list, so the caller must not delete it. This depends on
// qrPayloadTypes returning a reference: with a copy, the pointer would dangle on return.
const QrPayloadType* qrPayloadType(QrPayloadKind kind) {
    for (const QrPayloadType& type : qrPayloadTypes())
        if (type.kind == kind)
            return &type;
    return nullptr;
}

// The comparison respects case: "wifi" is found, "WiFi" gives nullptr.
const QrPayloadType* qrPayloadTypeNamed(const QString& name) {
    for (const QrPayloadType& type : qrPayloadTypes())
        if (type.name == name)
            return &type;
    return nullptr;
}

// Serves the WIFI, MECARD and MATMSG texts, where these characters delimit fields or values. "a;b"
// becomes "a\;b". Line breaks pass through unchanged, unlike in vCardText.
QString escapedForQrFields(const QString& value) {
    QString escaped;
    escaped.reserve(value.size());
    for (const QChar c : value) {
        if (c == u'\\' || c == u';' || c == u',' || c == u':' || c == u'"')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

// The builders rely on what readValues guarantees: trimmed values, required ones present, no stray
// control characters. They must be given values and never given, which is left as it was.
QrPayload buildQrPayload(QrPayloadKind kind, const QrPayloadValues& given) {
    const QrPayloadType* type = qrPayloadType(kind);
    if (!type)
        return {};
    QrPayloadValues values;
    if (std::optional<QrPayloadError> error = readValues(*type, given, values))
        return {QString(), error};
    // Without a default label, compilers can warn when a new kind has no case. A new kind also
    // needs an entry in makeTypes, or the lookup above returns an empty payload before this point.
    switch (kind) {
    case QrPayloadKind::Wifi:
        return wifi(values);
    case QrPayloadKind::VCard:
        return vCard(values);
    case QrPayloadKind::MeCard:
        return meCard(values);
    case QrPayloadKind::Telephone:
        return telephone(values);
    case QrPayloadKind::Sms:
        return sms(values);
    case QrPayloadKind::Email:
        return mailto(values);
    case QrPayloadKind::EmailMessage:
        return matmsg(values);
    case QrPayloadKind::Geo:
        return geo(values);
    case QrPayloadKind::Web:
        return web(values);
    }
    return {};
}
