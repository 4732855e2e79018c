// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotExport.h"

#include <QBuffer>
#include <QFile>
#include <QMimeData>
#include <QPainter>
#include <QRegularExpression>
#include <QSvgGenerator>

namespace plot {
namespace {

void Paint(QPaintDevice& device, const Picture& picture) {
    QPainter painter(&device);
    painter.setFont(picture.font);
    PaintFit(painter, QRectF(QPointF(0, 0), QSizeF(kExportSize)), *picture.result, picture.view,
             picture.colors);
}

}  // namespace

QImage RenderImage(const Picture& picture) {
    QImage image(kExportSize * kPngScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPngScale);
    // 96 pixels per inch at the drawing's own size.
    const int dotsPerMeter = static_cast<int>(96 * kPngScale / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(picture.colors.background);
    Paint(image, picture);
    return image;
}

QByteArray RenderSvg(const Picture& picture) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(kExportSize);
    generator.setViewBox(QRect(QPoint(0, 0), kExportSize));
    generator.setResolution(96);
    generator.setTitle(QStringLiteral("Fitted Beta distribution"));
    Paint(generator, picture);
    // The generator gives the page in millimetres at its resolution, which
    // viewers turn back into pixels at resolutions of their own; the page in
    // pixels is the same size everywhere.
    const QRegularExpression page(
        QStringLiteral("(<svg[^>]*?) width=\"[^\"]*\" height=\"[^\"]*\""));
    const QString text =
        QString::fromUtf8(svg).replace(page, QStringLiteral("\\1 width=\"%1\" height=\"%2\"")
                                                 .arg(kExportSize.width())
                                                 .arg(kExportSize.height()));
    return text.toUtf8();
}

bool SaveImage(const Picture& picture, const QString& path) {
    if (path.endsWith(QStringLiteral(".svg"), Qt::CaseInsensitive)) {
        QFile file(path);
        const QByteArray svg = RenderSvg(picture);
        return file.open(QIODevice::WriteOnly) && file.write(svg) == svg.size() && file.flush();
    }
    return RenderImage(picture).save(path, "PNG");
}

QMimeData* ImageMimeData(const Picture& picture) {
    auto* data = new QMimeData;
    data->setImageData(RenderImage(picture));
    data->setData(QString::fromLatin1(kSvgMimeType), RenderSvg(picture));
    return data;
}

}  // namespace plot
