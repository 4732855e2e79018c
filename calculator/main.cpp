// The calculator: the application object, then the calculator window (the
// main window, created first), the evaluator and the solver (hidden), then
// the message loop until the main window closes.

#include "calculator/MainUnit.h"
#include "numerics/BetaUnit.h"
#include "platform/Form.h"
#include "platform/StandardStreams.h"
#include "platform/qt/Application.h"
#include "solver/ParamUnit.h"

int main(int argc, char** argv) {
    // Before Qt or anything else opens a file that could take the number of
    // a closed standard stream.
    platform::TakeClosedStandardStreams();
    platform::qt::Application application(argc, argv);
    platform::CreateForm(Vantrel);
    platform::CreateForm(BetaForm);
    platform::CreateForm(ParamForm);
    const int code = application.Run();
    platform::DestroyForms();
    return code;
}
