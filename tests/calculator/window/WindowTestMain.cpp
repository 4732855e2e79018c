// Runs the calculator window's test classes under one application object,
// as the program itself has one. With a class name as the first argument
// only that class runs (CTest runs each class as its own test).

#include <QTest>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include "WindowTests.h"
#include "platform/qt/Application.h"

int main(int argc, char** argv) {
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
        {"SessionWindowTest", [] { return MakeSessionWindowTest(); }},
        {"AccessibilityTest", [] { return MakeAccessibilityTest(); }},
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
