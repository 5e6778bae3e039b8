// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QString>
#include <QStringView>

#include <functional>

// Fields in the content of a text, QR code or barcode that are filled when the label is drawn:
//
//   {日期}              today, as yyyy-MM-dd
//   {日期+30} {日期-1}   today plus or minus whole days (an expiry date)
//   {日期:dd.MM.yyyy}   in a date format of Qt's (after the days, when both are given)
//   {时间} {时间:HH:mm}  the time of day, as HH:mm:ss unless a format is given
//   {{ and }}           a literal brace
//
// Anything else between braces (an unknown name, days that are no number, an empty format, a brace
// never closed) is no field and stays as typed, so a content that merely holds braces, such as a JSON
// text in a QR code, is drawn as it was written.
//
// Filling is a pure function of the content and the moment: a run gives every label of a job the same
// moment, and worker threads may fill contents side by side.

// The moment fields are filled from; tests put a fixed one in. Empty: the local clock.
using FieldClock = std::function<QDateTime()>;
QDateTime fieldMoment(const FieldClock& clock);

// The content with every field filled for moment and each doubled brace made single.
QString fillContentFields(QStringView content, const QDateTime& moment);

// Whether the content holds a date or time field, so that its drawing depends on the moment.
bool holdsContentFields(QStringView content);
