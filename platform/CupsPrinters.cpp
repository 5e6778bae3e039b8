// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CupsPrinters.h"

#include "platform/CupsHandles.h"

namespace {

// Looks up CUPS destinations, lists their names, and works out the resolution and colour ability a
// job has to be rastered for. Names are joined as "queue/instance" and namedDestination splits
// them the same way, so a listed name or the default one can be handed to cupsPrinterRaster. Each
// function asks CUPS afresh and keeps nothing here between calls. The value below stands in when a
// resolution is missing or implausible.
constexpr int UnknownResolution = 300;

// Splits at the first slash: "office/draft" asks for queue "office" with instance "draft", and
// plain "office" passes a null instance. A name without a queue part, such as "/draft", gives null
// without asking CUPS.
CupsDestination namedDestination(const QString& name) {
    const qsizetype slash = name.indexOf(u'/');
    const QByteArray queue = (slash < 0 ? name : name.first(slash)).toLocal8Bit();
    const QByteArray instance = slash < 0 ? QByteArray() : name.mid(slash + 1).toLocal8Bit();
    if (queue.isEmpty())
        return nullptr;
    return CupsDestination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.constData(),
                                            instance.isEmpty() ? nullptr : instance.constData()));
}

int defaultResolution(cups_dest_t* destination) {
    const CupsDestinationInfo info(cupsCopyDestInfo(CUPS_HTTP_DEFAULT, destination));
    if (!info)
        return UnknownResolution;
    ipp_attribute_t* resolution =
        cupsFindDestDefault(CUPS_HTTP_DEFAULT, destination, info.get(), "printer-resolution");
    if (resolution == nullptr || ippGetValueTag(resolution) != IPP_TAG_RESOLUTION)
        return UnknownResolution;
    ipp_res_t units = IPP_RES_PER_INCH;
    int vertical = 0;
    int horizontal = ippGetResolution(resolution, 0, &vertical, &units);
    // Converts dots per centimetre and rounds to the nearest whole number: 118 * 2.54 + 0.5 is
    // 300.22, which gives 300.
    if (units == IPP_RES_PER_CM)
        horizontal = static_cast<int>(horizontal * 2.54 + 0.5);
    // A printer of absurd resolution would only make huge pictures; such a number is no real printer.
    if (horizontal < 50 || horizontal > 4800)
        return UnknownResolution;
    return horizontal;
}

} // namespace

// May block the caller for the length of the timeout when nothing answers. The connection is
// closed again unused.
bool cupsSchedulerReachable() {
    // A connection is all it takes: a scheduler that listens answers lookups.
    constexpr int TimeoutMs = 5000;
    http_t* connection =
        httpConnect2(cupsServer(), ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, TimeoutMs, nullptr);
    if (connection == nullptr)
        return false;
    httpClose(connection);
    return true;
}

QString cupsDefaultPrinter() {
    const CupsDestination destination(cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr));
    if (!destination)
        return QString();
    QString name = QString::fromLocal8Bit(destination->name);
    if (destination->instance != nullptr)
        name += u'/' + QString::fromLocal8Bit(destination->instance);
    return name;
}

std::optional<PrinterRaster> cupsPrinterRaster(const QString& name) {
    const CupsDestination destination = namedDestination(name);
    if (!destination)
        return std::nullopt;
    PrinterRaster raster;
    raster.dotsPerInch = defaultResolution(destination.get());
    // Without the colour bit the printer has only black: its dots are decided here, not dithered later.
    const char* type = cupsGetOption("printer-type", destination->num_options, destination->options);
    if (type != nullptr) {
        bool ok = false;
        const unsigned bits = QByteArray(type).toUInt(&ok);
        // A type that is not a number counts as colour, since ok is false then. Without the option
        // the initial value in PrinterRaster stands.
        raster.monochrome = ok && (bits & CUPS_PRINTER_COLOR) == 0;
    }
    return raster;
}

QStringList cupsPrinterNames() {
    cups_dest_t* destinations = nullptr;
    const int count = cupsGetDests2(CUPS_HTTP_DEFAULT, &destinations);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromLocal8Bit(destinations[i].name);
        if (destinations[i].instance != nullptr)
            name += u'/' + QString::fromLocal8Bit(destinations[i].instance);
        names << name;
    }
    // The names were copied into QStrings above, so the array can go before they are sorted and
    // returned.
    cupsFreeDests(count, destinations);
    names.sort();
    return names;
}
