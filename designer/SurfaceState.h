// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

// One object of the design surface with every property that is saved with it.
struct SurfaceObject {
    std::int32_t id = 0;
    QImage picture;
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t scaleX = 1000;
    std::int32_t scaleY = 1000;
    bool visible = true;
    QString tag;
};

// The whole content of a surface: objects in creation order and the stacking order, a permutation of
// their ids, bottom first.
struct SurfaceContent {
    std::vector<SurfaceObject> objects;
    std::vector<std::int32_t> stacking;
};

// The saved form: magic "PVSS", a format version, the object count, each object (id, left, top,
// scaleX, scaleY, visible, tag as UTF-8, picture as PNG) and the stacking order. Numbers are
// little-endian; texts and pictures are preceded by their byte length.
QByteArray writeSurfaceState(const SurfaceContent& content);

// Reads a block written by writeSurfaceState; anything else (wrong tag or version, truncation,
// trailing bytes, duplicate or non-positive ids, a stacking order that is not a permutation,
// undecodable or oversized pictures, more pixels than a document may hold) gives nothing.
std::optional<SurfaceContent> readSurfaceState(const QByteArray& state);

// The PNG form a picture takes in the saved block; empty for a null picture.
QByteArray encodeSurfacePicture(const QImage& picture);
