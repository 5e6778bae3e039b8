#include "qr/GaloisField.h"
GaloisField::GaloisField() = default;
