// Renders the calculator window right after its first calculation into a PNG
// file (by default docs/screenshot.png), for the documentation. Runs under
// Qt's offscreen platform unless another one is asked for, so it needs no
// display.
//
// Usage: vantrel-screenshot [--distribution] [--cumulative]
//                           [--inputs LQ LX UQ UX] [--judgements J [--band]]
//                           [--open-session FILE.vantrel [--pool]] [output.png]
//
// --distribution  the distribution window beside the calculator, opened as
//                 a double-click on the "Alpha" result opens it
// --cumulative    that window showing the distribution function
// --inputs        the two statements typed in before "Calculate Parameters"
// --judgements J  the judgements window alone, with the judgements J (one
//                 argument in the judgement grammar, "q 5 0.1, mode 0.2")
//                 fitted; --cumulative shows its distribution function view
//                 and --band its sensitivity band
// --open-session FILE  the judgements window with the session read from FILE,
//                 its first expert shown; --pool shows the pool's page

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QString>
#include <QStringList>
#include <QTabWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>

#include "calculator/DistributionWindow.h"
#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "fit/Judgement.h"
#include "judgements/JudgementsWindow.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "session/SessionFile.h"
#include "solver/ParamUnit.h"

namespace {

// No one is there to close a modal box: an error is reported on standard
// error and the picture is not taken.
class StderrReporter : public platform::qt::ErrorReporter {
  public:
    void Show(const platform::qt::ErrorBox& box, QWidget* /*owner*/) override {
        std::fprintf(stderr, "vantrel-screenshot: %s\n", box.text.toLocal8Bit().constData());
        failed = true;
    }
    bool failed = false;
};

struct Options {
    QString output = QStringLiteral("docs/screenshot.png");
    bool distribution = false;
    bool cumulative = false;
    QStringList inputs;  // LQ LX UQ UX, or empty for the window's own
    std::optional<QString> judgements;
    std::optional<QString> session;
    bool pool = false;
    bool band = false;
    bool valid = true;
};

Options ReadOptions(int argc, char** argv) {
    Options options;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (arg == QLatin1String("--distribution")) {
            options.distribution = true;
        } else if (arg == QLatin1String("--cumulative")) {
            options.distribution = true;
            options.cumulative = true;
        } else if (arg == QLatin1String("--judgements") && i + 1 < argc) {
            options.judgements = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--open-session") && i + 1 < argc) {
            options.session = QString::fromLocal8Bit(argv[++i]);
        } else if (arg == QLatin1String("--pool")) {
            options.pool = true;
        } else if (arg == QLatin1String("--band")) {
            options.band = true;
        } else if (arg == QLatin1String("--inputs") && i + 4 < argc) {
            for (int k = 1; k <= 4; ++k) options.inputs << QString::fromLocal8Bit(argv[i + k]);
            i += 4;
        } else if (!arg.startsWith(QLatin1String("--"))) {
            options.output = arg;
        } else {
            options.valid = false;
        }
    }
    return options;
}

void Type(platform::qt::FormWindow& window, platform::Control* box, const QString& text) {
    if (auto* edit = qobject_cast<QLineEdit*>(window.WidgetOf(*box))) edit->setText(text);
}

// The two windows side by side on the window colour, as on a desktop.
QImage SideBySide(QWidget& left, QWidget& right) {
    const QPixmap a = left.grab();
    const QPixmap b = right.grab();
    const int gap = 16;
    const qreal ratio = a.devicePixelRatio();
    const QSize logical(a.width() / ratio + gap + b.width() / ratio,
                        std::max(a.height() / ratio, b.height() / ratio));
    QImage image(logical * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(left.palette().color(QPalette::Mid));
    QPainter painter(&image);
    painter.drawPixmap(QPointF(0, 0), a);
    painter.drawPixmap(QPointF(a.width() / ratio + gap, 0), b);
    return image;
}

// The judgements window alone, after its fit (and with a session its pool)
// has arrived.
int Judgements(const Options& options) {
    std::unique_ptr<judgements::JudgementsWindow> made;
    if (options.session) {
        try {
            made = std::make_unique<judgements::JudgementsWindow>(
                session::LoadSession(options.session->toStdString()), *options.session);
        } catch (const std::exception& error) {
            std::fprintf(stderr, "vantrel-screenshot: %s\n", error.what());
            return 2;
        }
        if (options.pool) made->findChild<QTabWidget*>(QStringLiteral("pages"))->setCurrentIndex(1);
    } else {
        const fit::JudgementParse parse = fit::ParseJudgements(options.judgements->toStdString());
        if (!parse.ok()) {
            std::fprintf(stderr, "vantrel-screenshot: %s\n", parse.error.c_str());
            return 2;
        }
        made = std::make_unique<judgements::JudgementsWindow>(parse.set.judgements);
    }
    judgements::JudgementsWindow& window = *made;
    // Its own size, whatever the screen without a display offers.
    window.resize(1100, 680);
    if (options.cumulative) window.SetView(plot::View::Cumulative);
    if (options.band) window.findChild<QAbstractButton*>(QStringLiteral("bandButton"))->click();
    window.show();
    QDeadlineTimer deadline(60000);
    while ((window.Fitting() || !window.Fit() || window.Pooling()) && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    QCoreApplication::processEvents();
    if (!window.Fit()) {
        std::fprintf(stderr, "vantrel-screenshot: the judgements have no fit\n");
        return 1;
    }
    if (!window.grab().save(options.output, "PNG")) {
        std::fprintf(stderr, "vantrel-screenshot: cannot write %s\n",
                     options.output.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    platform::qt::Application application(argc, argv);
    const Options options = ReadOptions(argc, argv);
    if (!options.valid) {
        std::fprintf(stderr,
                     "usage: vantrel-screenshot [--distribution] [--cumulative] "
                     "[--inputs LQ LX UQ UX] [--judgements J [--band]] "
                     "[--open-session FILE.vantrel [--pool]] [output.png]\n");
        return 2;
    }
    if (options.judgements || options.session) return Judgements(options);
    StderrReporter reporter;
    application.SetErrorReporter(&reporter);
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    application.ShowForms();

    platform::qt::FormWindow* window = application.WindowOf(*Vantrel);
    calculator::ResultActions* actions = calculator::ResultActions::Attach(*window);
    if (options.inputs.size() == 4) {
        Type(*window, Vantrel->SpinEdit1, options.inputs[0]);
        Type(*window, Vantrel->Edit1, options.inputs[1]);
        Type(*window, Vantrel->SpinEdit2, options.inputs[2]);
        Type(*window, Vantrel->Edit2, options.inputs[3]);
    }
    auto* calculate = qobject_cast<QAbstractButton*>(window->WidgetOf(*Vantrel->Button1));
    calculate->click();
    QCoreApplication::processEvents();

    bool saved = false;
    if (!reporter.failed && options.distribution) {
        actions->ShowDistribution();
        calculator::DistributionWindow* distribution = actions->Distribution();
        if (distribution != nullptr) {
            if (options.cumulative) distribution->SetView(plot::View::Cumulative);
            QCoreApplication::processEvents();
            saved = SideBySide(*window, *distribution).save(options.output, "PNG");
        }
    } else if (!reporter.failed) {
        saved = window->grab().save(options.output, "PNG");
    }
    platform::DestroyForms();
    if (reporter.failed) return 1;
    if (!saved) {
        std::fprintf(stderr, "vantrel-screenshot: cannot write %s\n",
                     options.output.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
