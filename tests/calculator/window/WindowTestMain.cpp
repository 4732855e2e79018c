// Runs the calculator window's test classes under one application object,
// as the program itself has one. With a class name as the first argument
// only that class runs (CTest runs each class as its own test).
//
// Run directly, without CTest, the program sets up what CTest gives it: the
// offscreen platform on the common desktop screen and the C locale. Settings
// already in the environment are kept.

#include <QByteArray>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtGlobal>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "WindowTests.h"
#include "platform/qt/Application.h"

namespace {

void SetIfUnset(const char* name, const QByteArray& value) {
    if (!qEnvironmentVariableIsSet(name)) qputenv(name, value);
}

}  // namespace

int main(int argc, char** argv) {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VANTREL_DESKTOP_SCREEN_CONFIG);
        SetIfUnset("VANTREL_TEST_SCREEN", VANTREL_DESKTOP_SCREEN_SIZE);
    }
    // The C locale pins the decimal separator to the point.
    SetIfUnset("LC_ALL", "C");
    // Each run keeps its settings (the recent sessions) in a folder of its
    // own: CTest runs the classes side by side, and none may see another's
    // list or touch the user's.
    QStandardPaths::setTestModeEnabled(true);
    const QTemporaryDir settingsFolder;
    if (!settingsFolder.isValid()) {
        qCritical("no folder for the tests' settings: %s",
                  qPrintable(settingsFolder.errorString()));
        return 2;
    }
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsFolder.path());
    platform::qt::Application application(argc, argv);
    const std::map<std::string, std::function<std::unique_ptr<QObject>()>> classes = {
        {"StartupTest", [] { return MakeStartupTest(); }},
        {"CalculateTest", [] { return MakeCalculateTest(); }},
        {"KeyboardTest", [] { return MakeKeyboardTest(); }},
        {"SpinEditTest", [] { return MakeSpinEditTest(); }},
        {"ErrorBoxTest", [] { return MakeErrorBoxTest(); }},
        {"TooltipTest", [] { return MakeTooltipTest(); }},
        {"TextFitTest", [] { return MakeTextFitTest(); }},
        {"PlacementTest", [] { return MakePlacementTest(); }},
        {"DistributionWindowTest", [] { return MakeDistributionWindowTest(); }},
        {"PlotPaintTest", [] { return MakePlotPaintTest(); }},
        {"CopyTest", [] { return MakeCopyTest(); }},
        {"JudgementsWindowTest", [] { return MakeJudgementsWindowTest(); }},
        {"JudgementsKeyboardTest", [] { return MakeJudgementsKeyboardTest(); }},
        {"JudgementsLayoutTest", [] { return MakeJudgementsLayoutTest(); }},
        {"SessionWindowTest", [] { return MakeSessionWindowTest(); }},
        {"WindowDocumentTest", [] { return MakeWindowDocumentTest(); }},
        {"AccessibilityTest", [] { return MakeAccessibilityTest(); }},
        {"RouletteWindowTest", [] { return MakeRouletteWindowTest(); }},
    };
    if (argc > 1 && argv[1][0] != '-') {
        const auto found = classes.find(argv[1]);
        if (found == classes.end()) {
            qCritical("unknown test class %s", argv[1]);
            return 2;
        }
        argv[1] = argv[0];
        const auto test = found->second();
        return QTest::qExec(test.get(), argc - 1, argv + 1);
    }
    int failures = 0;
    for (const auto& [name, make] : classes) failures += QTest::qExec(make().get(), argc, argv);
    return failures;
}
