#pragma once

class ReedSolomonEncoder {
public:
    ReedSolomonEncoder();
};
