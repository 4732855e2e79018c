// The calculator: the application object, then the calculator window (the
// main window, created first), the evaluator and the solver (hidden), then
// the message loop until the main window closes.

#include "calculator/MainUnit.h"
#include "calculator/ResultActions.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/qt/Application.h"
#include "platform/qt/FormWindow.h"
#include "solver/ParamUnit.h"

int main(int argc, char** argv) {
    platform::qt::Application application(argc, argv);
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    application.ShowForms();
    calculator::ResultActions::Attach(*application.WindowOf(*Vantrel));
    const int code = application.Run();
    platform::DestroyForms();
    return code;
}
