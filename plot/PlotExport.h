// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The plot as a picture to keep: a PNG at twice the pixels (sharp on
// high-density screens and in print), an SVG of the same drawing, a file
// chosen by its suffix (PNG, SVG or PDF), and both kinds at once on the clipboard.

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QSize>
#include <QString>
#include <functional>

#include "fit/FitResult.h"
#include "plot/JudgementPlot.h"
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
    // With a set, the fit is drawn with its judgements marked.
    const fit::JudgementSet* judgements = nullptr;
    JudgementMarks marks;
};

// kExportSize · kPngScale pixels.
QImage RenderImage(const Picture& picture);

// An SVG document of kExportSize.
QByteArray RenderSvg(const Picture& picture);

// An SVG document of size pixels drawn by paint (on a painter with no font
// set), its page given in pixels: the generator writes millimetres at its
// resolution, which viewers turn back into pixels at resolutions of their
// own, so a picture would differ in size from one viewer to the next.
QByteArray SvgDocument(QSize size, const QString& title,
                       const std::function<void(QPainter&)>& paint);

// Writes a PNG, an SVG or a PDF (one page of the drawing's size) by the
// path's suffix (any case). Empty when the file was written; else why not,
// in words for the user (an unknown suffix, or the system's reason). A file
// already there is replaced only once the new one is whole.
QString SaveImage(const Picture& picture, const QString& path);

// The PNG as the clipboard's image, with the SVG beside it.
QMimeData* ImageMimeData(const Picture& picture);

}  // namespace plot
