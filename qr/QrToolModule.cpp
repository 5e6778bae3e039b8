// SPDX-License-Identifier: GPL-3.0-or-later
// pinvaro-qr's loadable module: Qt's picture writers (and giflib's) and the payload builder, opened
// by the tool only for the formats and options that need them.
#include "qr/PictureCodec.h"
#include "qr/QrPayloads.h"
#include "qr/QrToolModuleInterface.h"

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Qt reports some failures as warnings of its own on standard error. The tool's message already says
// what failed, and a second line would break the promise of one line at most.
void discardQtMessage(QtMsgType, const QMessageLogContext&, const QString&) {}

// The handler holds for the whole process. Both entry points that use Qt install it before
// anything else, and installing it again changes nothing.
void quietQt() {
    qInstallMessageHandler(discardQtMessage);
}

// Uses malloc because pinvaro_qr_free releases with free. An empty text still gets one byte, so a
// null result means that memory ran out. No zero is added at the end: the caller must go by the
// size.
char* copied(const char* data, std::size_t size) {
    char* copy = static_cast<char*>(std::malloc(size == 0 ? 1 : size));
    if (copy != nullptr && size > 0)
        std::memcpy(copy, data, size);
    return copy;
}

// Passes out a text or a message, with status telling which. 2 means that no copy could be made;
// *out is then null.
int handBack(const std::string& text, int status, char** out, std::size_t* size) {
    *out = copied(text.data(), text.size());
    *size = text.size();
    return *out != nullptr ? status : 2;
}

// Built from the table of types, so the message for an unknown type follows any change there.
std::string payloadTypeNames() {
    std::string names;
    for (const QrPayloadType& type : qrPayloadTypes())
        names += (names.empty() ? "" : ", ") + type.name.toStdString();
    return names;
}

// Likewise for the fields of one type, in the form's order.
std::string fieldNames(const QrPayloadType& type) {
    std::string names;
    for (const QrPayloadField& field : type.fields)
        names += (names.empty() ? "" : ", ") + field.key.toStdString();
    return names;
}

} // namespace

extern "C" {

// The pixels are copied into a picture of Qt's, encoded, and the bytes copied again into memory
// the caller can hold after the QByteArray is gone.
__attribute__((visibility("default"))) int pinvaro_qr_encode_picture(const std::uint32_t* pixels, int width,
                                                                     int height, int format, char** file,
                                                                     std::size_t* size) {
    quietQt();
    // These checks come before any allocation, and the range of format is what makes the cast to
    // PictureFormat below valid.
    if (pixels == nullptr || !pictureSizeAllowed(width, height) || format < 1 || format > 3)
        return 1;
    QImage picture(width, height, QImage::Format_RGB32);
    // A QImage is null when its memory cannot be had; scanLine must not be used then.
    if (picture.isNull())
        return 1;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        // Both factors are widened first, so the offset is not computed in int. With a width of
        // 100, row 2 starts at pixel 200.
        const std::uint32_t* source = pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
        // The top byte of a source pixel may hold anything, while Format_RGB32 expects 0xFF there:
        // 0x00123456 is stored as 0xFF123456.
        for (int x = 0; x < width; ++x)
            row[x] = source[x] | 0xFF000000u;
    }
    const QByteArray bytes = encodeBitmap(picture, static_cast<PictureFormat>(format));
    if (bytes.isEmpty())
        return 1;
    *file = copied(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    *size = static_cast<std::size_t>(bytes.size());
    return *file != nullptr ? 0 : 1;
}

// Checks the type, then the conflict, then the fields in the order given, and answers with the
// first fault. The type comes first because the fields can only be judged against it.
__attribute__((visibility("default"))) int pinvaro_qr_build_payload(const char* typeName,
                                                                    const char* const* fields,
                                                                    std::size_t fieldCount, int conflicting,
                                                                    char** text, std::size_t* size) {
    quietQt();
    const QrPayloadType* type = qrPayloadTypeNamed(QString::fromUtf8(typeName));
    if (!type)
        return handBack("--payload takes one of " + payloadTypeNames(), 1, text, size);
    if (conflicting != 0)
        return handBack(
            "--payload builds the text from its --field values: no TEXT, --batch or --raw is given", 1, text,
            size);
    // A field given twice counts with its last value.
    QrPayloadValues values;
    for (std::size_t i = 0; i < fieldCount; ++i) {
        const QString typed = QString::fromUtf8(fields[i]);
        // Splits at the first '=', so a value may hold more of them: "ssid=a=b" gives the key
        // "ssid" and the value "a=b".
        const qsizetype equals = typed.indexOf(u'=');
        // -1 means there is no '=', 0 that no key stands before it. "ssid=" passes with an empty
        // value, which counts as a field left out.
        if (equals <= 0)
            return handBack("--field takes KEY=VALUE, as in --field ssid=Office", 1, text, size);
        const QString key = typed.left(equals);
        // buildQrPayload does not look at keys it does not know, so a misspelled one would go
        // unnoticed without this check.
        if (std::none_of(type->fields.begin(), type->fields.end(),
                         [&](const QrPayloadField& known) { return known.key == key; }))
            return handBack("--payload " + type->name.toStdString() + " takes the fields " +
                                fieldNames(*type) + ", not " + key.toStdString(),
                            1, text, size);
        values.insert(key, typed.mid(equals + 1));
    }
    const QrPayload payload = buildQrPayload(type->kind, values);
    if (payload.error)
        return handBack("--field " + payload.error->english.toStdString(), 1, text, size);
    return handBack(payload.text.toStdString(), 0, text, size);
}

// Memory from this module has to come back here, to the allocator it was taken from. Null is
// accepted, as free ignores it.
__attribute__((visibility("default"))) void pinvaro_qr_free(char* bytes) {
    std::free(bytes);
}
}
