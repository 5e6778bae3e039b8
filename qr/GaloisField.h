#pragma once

class GaloisField {
public:
    GaloisField();
};
