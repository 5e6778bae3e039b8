// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The entry points of pinvaro-qr's loadable module: what the tool needs of Qt only now and then (the
// JPEG, GIF and TIFF writers, and the payload builder), behind plain C functions so that the tool
// itself links no Qt and opens the module only when one of them is asked for. Results are allocated
// by the module and given back to it with pinvaro_qr_free.

#include <cstddef>
#include <cstdint>

extern "C" {

// Pixels (width x height, 0x??RRGGBB, rows from the top, no gaps between rows) as a picture file of
// format (1 JPEG, 2 GIF, 3 TIFF, the engine's picture format numbers). 0 and *file, *size set on
// success; anything else on failure, with nothing to free.
int pinvaro_qr_encode_picture(const std::uint32_t* pixels, int width, int height, int format, char** file,
                              std::size_t* size);
using PinvaroQrEncodePicture = decltype(&pinvaro_qr_encode_picture);

// The text of the --payload type with its --field KEY=VALUE values (UTF-8), refused with the
// message when the type is unknown, when conflicting is not 0 (TEXT, --batch or --raw were given as
// well), or when a field is malformed, unknown or wrong. 0 with *text the payload's UTF-8 text; 1 with
// *text the one-line message; either way *text is to be freed.
int pinvaro_qr_build_payload(const char* type, const char* const* fields, std::size_t fieldCount,
                             int conflicting, char** text, std::size_t* size);
using PinvaroQrBuildPayload = decltype(&pinvaro_qr_build_payload);

void pinvaro_qr_free(char* bytes);
using PinvaroQrFree = decltype(&pinvaro_qr_free);
}
