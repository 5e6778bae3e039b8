#include "qr/QrEncoder.h"
#include "base/FileInput.h"
#include "designer/DesignSurface.h"
