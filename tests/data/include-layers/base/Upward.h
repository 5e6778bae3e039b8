#pragma once
#include <QImage>
#include "qr/QrEncoder.h"
#include <platform/Dialogs.h>
