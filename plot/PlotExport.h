// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plot as a picture to keep: a PNG at twice the pixels (sharp on
// high-density screens and in print), an SVG of the same drawing, a file
// chosen by its suffix, and both kinds at once on the clipboard.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QSize>
#include <QString>

#include "fit/FitResult.h"
#include "plot/PlotPainter.h"

class QMimeData;

namespace plot {

// The exported drawing's size in device-independent pixels.
inline constexpr QSize kExportSize{800, 500};
// The PNG's pixels per device-independent pixel.
inline constexpr int kPngScale = 2;

// The MIME type under which the clipboard holds the SVG.
inline constexpr char kSvgMimeType[] = "image/svg+xml";

struct Picture {
    const fit::FitResult* result = nullptr;
    View view = View::Density;
    Colors colors;
    QFont font;
};

// kExportSize · kPngScale pixels.
QImage RenderImage(const Picture& picture);

// An SVG document of kExportSize.
QByteArray RenderSvg(const Picture& picture);

// Writes an SVG when the path ends in ".svg" (any case), a PNG otherwise.
// False when the file cannot be written.
bool SaveImage(const Picture& picture, const QString& path);

// The PNG as the clipboard's image, with the SVG beside it.
QMimeData* ImageMimeData(const Picture& picture);

}  // namespace plot
