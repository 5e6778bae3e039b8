#pragma once

#include <QString>

#include <cstdint>

// The tag text of a placed element: the kind letter, 0x05, then the kind's fields separated by 0x03
// (and, for text, 0x06 before the text itself).
enum class ElementKind { None, Text, Barcode, Qr, Picture };

inline constexpr QChar KindEnd = QChar(0x05);
inline constexpr QChar FieldSeparator = QChar(0x03);
inline constexpr QChar TextSeparator = QChar(0x06);

// The fields of the three kinds that share the three-field form, named so they cannot be swapped: the
// barcode keeps height before width, the picture width before height.
struct BarcodeFields {
    QString content;
    QString heightMm;
    QString widthMm;
};
struct QrFields {
    QString content;
    QString sizeMm;
};
struct PictureFields {
    QString path;
    QString widthMm;
    QString heightMm;
};

struct ElementDescriptor {
    ElementKind kind = ElementKind::None;
    QString kindLetter; // the text before the first 0x05

    // Text ("w"): style characters, alignment 1/2/3, font, size and colour texts, the text itself.
    bool bold = false;
    bool italic = false;
    bool underline = false;
    std::int16_t alignment = 1;
    QString fontName;
    QString size;
    QString colour;
    QString text;

    // Barcode ("t"): content, height mm, width mm. QR ("e"): content, size mm, "1".
    // Picture ("p"): path, width mm, height mm. The last field keeps everything after its separator.
    // Read them through the typed views below.
    QString first;
    QString second;
    QString third;

    BarcodeFields barcode() const { return {first, second, third}; }
    QrFields qr() const { return {first, second}; }
    PictureFields picture() const { return {first, second, third}; }
};

ElementDescriptor parseDescriptor(const QString& tag);

// Whether a field holds one of the three bytes that split a descriptor: stored, the field would be cut
// there and the rest read as the next field. Panels refuse such fields; only the text element's text,
// which runs to the descriptor's end, may hold them.
bool holdsDescriptorSeparator(const QString& field);

QString composeTextDescriptor(bool bold, bool italic, bool underline, std::int16_t alignment,
                              const QString& fontName, const QString& size, std::uint32_t colour,
                              const QString& text);
QString composeBarcodeDescriptor(const QString& content, const QString& heightMm, const QString& widthMm);
QString composeQrDescriptor(const QString& content, const QString& sizeMm);
QString composePictureDescriptor(const QString& path, const QString& widthMm, const QString& heightMm);
