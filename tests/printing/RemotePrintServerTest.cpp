// SPDX-License-Identifier: GPL-3.0-or-later
// A print server of the network, played by a scheduler of the test's own listening on TCP: with
// CUPS_SERVER naming it, as CUPS reads it, the print dialog offers its queues.
#include "platform/CupsPrinters.h"
#include "support/PrivateCupsServer.h"
#include "support/SocketPrinter.h"

#include <QComboBox>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>
#include <QTcpServer>

#include <cups/cups.h>
#include <gtest/gtest.h>

namespace {

TEST(RemotePrintServerTest, ThePrintDialogListsTheQueuesOfTheServerCupsServerNames) {
    ASSERT_TRUE(QFileInfo(CupsScheduler).isExecutable()) << "the CUPS scheduler is not installed";
    PrivateCupsServer remote;
    QTcpServer probe;
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    remote.listenOnTcp(port);
    ASSERT_EQ(remote.start(), QString());
    SocketPrinter printer;
    ASSERT_TRUE(printer.listen());
    ASSERT_EQ(remote.addQueue("Shared", printer.deviceUri(), "drv:///sample.drv/zebra.ppd"), QString());
    ASSERT_EQ(remote.addQueue("Office", printer.deviceUri(), "drv:///sample.drv/zebra.ppd"), QString());
    // The station's own scheduler, which the environment names until the test names the server.
    PrivateCupsServer local;
    ASSERT_EQ(local.start(), QString());
    ASSERT_EQ(local.addQueue("LocalOnly", printer.deviceUri(), "drv:///sample.drv/zebra.ppd"), QString());
    ASSERT_EQ(cupsPrinterNames(), QStringList({"LocalOnly"}));

    // The server by its network address, as a station names the print server.
    const QByteArray before = qgetenv("CUPS_SERVER");
    qputenv("CUPS_SERVER", remote.tcpServer().toUtf8());
    cupsSetServer(nullptr);
    EXPECT_EQ(cupsPrinterNames(), QStringList({"Office", "Shared"}));
    {
        QPrinter qprinter;
        QPrintDialog dialog(&qprinter);
        QStringList offered;
        for (const QComboBox* printers : dialog.findChildren<QComboBox*>(QStringLiteral("printers")))
            for (int i = 0; i < printers->count(); ++i)
                offered << printers->itemText(i);
        EXPECT_TRUE(offered.contains(QStringLiteral("Shared"))) << offered.join(u',').toStdString();
        EXPECT_TRUE(offered.contains(QStringLiteral("Office"))) << offered.join(u',').toStdString();
        EXPECT_FALSE(offered.contains(QStringLiteral("LocalOnly"))) << offered.join(u',').toStdString();
    }
    qputenv("CUPS_SERVER", before);
    cupsSetServer(nullptr);
}

} // namespace
