/*
 * Declares the factories through which the test runner's main makes each test object as a plain
 * QObject, without seeing its class; the caller owns what it gets.
 */
#pragma once
// The calculator window's test classes, one per concern.

#include <QObject>
#include <memory>

// A factory declared here runs only if main's table also lists it, under the name given as first
// argument.
std::unique_ptr<QObject> MakeStartupTest();
std::unique_ptr<QObject> MakeCalculateTest();
std::unique_ptr<QObject> MakeKeyboardTest();
std::unique_ptr<QObject> MakeSpinEditTest();
std::unique_ptr<QObject> MakeErrorBoxTest();
std::unique_ptr<QObject> MakeTooltipTest();
std::unique_ptr<QObject> MakeTextFitTest();
std::unique_ptr<QObject> MakePlacementTest();
std::unique_ptr<QObject> MakeDistributionWindowTest();
std::unique_ptr<QObject> MakePlotPaintTest();
std::unique_ptr<QObject> MakeCopyTest();
std::unique_ptr<QObject> MakeJudgementsWindowTest();
std::unique_ptr<QObject> MakeJudgementsKeyboardTest();
std::unique_ptr<QObject> MakeJudgementsLayoutTest();
std::unique_ptr<QObject> MakeWindowDocumentTest();
std::unique_ptr<QObject> MakeSessionWindowTest();
// Runs first when no class is named: main's map goes by name, not by the order here.
std::unique_ptr<QObject> MakeAccessibilityTest();
std::unique_ptr<QObject> MakeRouletteWindowTest();
