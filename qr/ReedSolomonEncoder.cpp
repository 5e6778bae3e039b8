#include "qr/ReedSolomonEncoder.h"

ReedSolomonEncoder::ReedSolomonEncoder() = default;
