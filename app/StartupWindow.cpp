#include "app/StartupWindow.h"

#include <QLabel>
#include <QVBoxLayout>

StartupWindow::StartupWindow(QWidget* parent) : QWidget(parent, Qt::Dialog) {
    setWindowTitle(Caption);
    setFixedSize(160, 66);
    auto* message = new QLabel(Message, this);
    message->setObjectName(QStringLiteral("startupMessage"));
    message->setAlignment(Qt::AlignCenter);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(message);
}
