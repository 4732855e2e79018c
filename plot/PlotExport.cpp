// SPDX-License-Identifier: GPL-3.0-or-later
#include "plot/PlotExport.h"

#include <QBuffer>
#include <QFileInfo>
#include <QMimeData>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgGenerator>

#include "platform/SafeText.h"

namespace plot {
namespace {

void Paint(QPainter& painter, const Picture& picture) {
    painter.setFont(picture.font);
    const QRectF rect(QPointF(0, 0), QSizeF(kExportSize));
    if (picture.judgements != nullptr) {
        PaintJudgementFit(painter, rect, *picture.result, *picture.judgements, picture.view,
                          picture.colors, picture.marks);
        return;
    }
    PaintFit(painter, rect, *picture.result, picture.view, picture.colors);
}

void Paint(QPaintDevice& device, const Picture& picture) {
    QPainter painter(&device);
    Paint(painter, picture);
}

}  // namespace

QImage RenderImage(const Picture& picture) {
    QImage image(kExportSize * kPngScale, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(kPngScale);
    // Drawn at 96 pixels per inch of the drawing's own size, as the SVG is:
    // the pixel ratio alone doubles the pixels. An image's resolution also
    // sizes the fonts drawn on it, so the file's 192 pixels per inch (the
    // drawing's size on paper) is set only once it is drawn.
    const auto dotsPerMeter = [](int dotsPerInch) {
        return static_cast<int>(dotsPerInch / 0.0254 + 0.5);
    };
    image.setDotsPerMeterX(dotsPerMeter(96));
    image.setDotsPerMeterY(dotsPerMeter(96));
    image.fill(picture.colors.background);
    Paint(image, picture);
    image.setDotsPerMeterX(dotsPerMeter(96 * kPngScale));
    image.setDotsPerMeterY(dotsPerMeter(96 * kPngScale));
    return image;
}

QByteArray SvgDocument(QSize size, const QString& title,
                       const std::function<void(QPainter&)>& paint) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    generator.setResolution(96);
    // The generator writes its title into the markup as it stands.
    generator.setTitle(QString::fromStdString(platform::MarkupText(title.toStdString())));
    {
        QPainter painter(&generator);
        paint(painter);
    }
    const QRegularExpression page(
        QStringLiteral("(<svg[^>]*?) width=\"[^\"]*\" height=\"[^\"]*\""));
    // The generator escapes the markup characters of drawn text (a legend's
    // expert names) but copies control characters, which no XML may hold:
    // they are dropped, as they would draw nothing.
    const QRegularExpression controls(QStringLiteral(
        "[\\x{0}-\\x{8}\\x{B}\\x{C}\\x{E}-\\x{1F}\\x{7F}-\\x{9F}\\x{FFFE}\\x{FFFF}]"));
    const QString text = QString::fromUtf8(svg).remove(controls).replace(
        page,
        QStringLiteral("\\1 width=\"%1\" height=\"%2\"").arg(size.width()).arg(size.height()));
    return text.toUtf8();
}

QByteArray RenderSvg(const Picture& picture) {
    return SvgDocument(kExportSize, QStringLiteral("Fitted Beta distribution"),
                       [&picture](QPainter& painter) { Paint(painter, picture); });
}

QString SaveImage(const Picture& picture, const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix.isEmpty())
        return QStringLiteral("The name has no suffix; end it in .png, .svg or .pdf.");
    if (suffix != QLatin1String("png") && suffix != QLatin1String("svg") &&
        suffix != QLatin1String("pdf"))
        return QStringLiteral("Cannot save as .%1; end the name in .png, .svg or .pdf.")
            .arg(suffix);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return file.errorString();
    bool written = true;
    if (suffix == QLatin1String("svg")) {
        const QByteArray svg = RenderSvg(picture);
        written = file.write(svg) == svg.size();
    } else if (suffix == QLatin1String("pdf")) {
        QPdfWriter pdf(&file);
        pdf.setCreator(QStringLiteral("Vantrel"));
        pdf.setTitle(QStringLiteral("Fitted Beta distribution"));
        pdf.setResolution(96);
        // A page of the drawing's size: 96 pixels are 72 points.
        pdf.setPageSize(QPageSize(QSizeF(kExportSize) * 0.75, QPageSize::Point));
        pdf.setPageMargins(QMarginsF(0, 0, 0, 0));
        Paint(pdf, picture);
    } else {
        written = RenderImage(picture).save(&file, "PNG");
    }
    if (!written) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason.isEmpty() ? QStringLiteral("The image could not be written.") : reason;
    }
    if (!file.commit()) return file.errorString();
    return {};
}

QMimeData* ImageMimeData(const Picture& picture) {
    auto* data = new QMimeData;
    data->setImageData(RenderImage(picture));
    data->setData(QString::fromLatin1(kSvgMimeType), RenderSvg(picture));
    return data;
}

}  // namespace plot
