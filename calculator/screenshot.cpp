// Renders the calculator window right after its first calculation into a PNG
// file (by default docs/screenshot.png), for the documentation. Runs under
// Qt's offscreen platform unless another one is asked for, so it needs no
// display. With four more arguments they are typed into the lower
// percentage, lower x, upper percentage and upper x boxes first.
//
// Usage: vantrel-screenshot [output.png [LQ LX UQ UX]]

#include <QAbstractButton>
#include <QByteArray>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPixmap>
#include <QString>
#include <cstdio>

#include "calculator/MainUnit.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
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

}  // namespace

int main(int argc, char** argv) {
    const QString output = argc > 1 ? QString::fromLocal8Bit(argv[1]) : "docs/screenshot.png";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");

    platform::qt::Application application(argc, argv);
    StderrReporter reporter;
    application.SetErrorReporter(&reporter);
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    application.ShowForms();

    platform::qt::FormWindow* window = application.WindowOf(*Vantrel);
    if (argc == 6) {
        const platform::Control* boxes[] = {Vantrel->SpinEdit1, Vantrel->Edit1, Vantrel->SpinEdit2,
                                            Vantrel->Edit2};
        for (int i = 0; i < 4; ++i) {
            auto* box = qobject_cast<QLineEdit*>(window->WidgetOf(*boxes[i]));
            box->setText(QString::fromLocal8Bit(argv[2 + i]));
        }
    } else if (argc > 2) {
        std::fprintf(stderr, "usage: vantrel-screenshot [output.png [LQ LX UQ UX]]\n");
        platform::DestroyForms();
        return 2;
    }
    auto* calculate = qobject_cast<QAbstractButton*>(window->WidgetOf(*Vantrel->Button1));
    calculate->click();
    QCoreApplication::processEvents();

    const bool saved = !reporter.failed && window->grab().save(output, "PNG");
    platform::DestroyForms();
    if (reporter.failed) return 1;
    if (!saved) {
        std::fprintf(stderr, "vantrel-screenshot: cannot write %s\n",
                     output.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
