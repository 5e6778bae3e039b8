// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

// Texts that phones act on when they read a QR code: join a Wi-Fi network, add a contact, call,
// write a message or an e-mail, show a place on the map, open a web page. Each kind has its fields,
// named the same in the QR panel's form and on pinvaro-qr's command line; a builder checks them and
// writes the text in the form readers expect, with that form's escaping.

enum class QrPayloadKind { Wifi, VCard, MeCard, Telephone, Sms, Email, EmailMessage, Geo, Web };

struct QrPayloadChoice {
    QString value; // what the text holds and the command line takes
    QString label; // what the form shows
};

struct QrPayloadField {
    enum class Input { Line, Lines, Choice, Flag };

    QString key;   // the command line's KEY in --field KEY=VALUE
    QString label; // the form's caption
    Input input = Input::Line;
    bool required = false;
    QList<QrPayloadChoice> choices; // Choice: the first is the default
};

struct QrPayloadType {
    QrPayloadKind kind;
    QString name;  // the command line's TYPE in --payload TYPE
    QString title; // the menu item and the form's title
    QList<QrPayloadField> fields;
};

// Every kind, in the order the QR panel's menu lists them.
const QList<QrPayloadType>& qrPayloadTypes();
const QrPayloadType* qrPayloadType(QrPayloadKind kind);
const QrPayloadType* qrPayloadTypeNamed(const QString& name);

// Values by field key. A field left out is empty; a flag is "true" or "false" (empty is false).
using QrPayloadValues = QMap<QString, QString>;

struct QrPayloadError {
    QString field;   // the key of the field at fault
    QString message; // for the panel, in Chinese
    QString english; // for the command line, one line
};

struct QrPayload {
    QString text;                        // what the QR code holds; empty when error is set
    std::optional<QrPayloadError> error; // the first field that is missing or wrong
};

// The text of kind made of values, or the first fault of the values. Keys that kind does not have are
// not looked at (the command line refuses them before).
QrPayload buildQrPayload(QrPayloadKind kind, const QrPayloadValues& values);

// The escaping of the Wi-Fi, MECARD and MATMSG forms: a backslash before each of \ ; , : and ".
QString escapedForQrFields(const QString& value);
