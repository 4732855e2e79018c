// SPDX-License-Identifier: GPL-3.0-or-later
// The compiled part of the Python module `vantrel`: the engine's fits, the
// calculator's solve and sessions as Python objects. vantrel/__init__.py
// gives them their public names; vantrel/__init__.pyi their types.

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <pybind11/stl/filesystem.h>

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "bindings/core/Engine.h"
#include "session/SessionFile.h"

namespace py = pybind11;

namespace {

// A fit's answer for Python: the engine's row, shared by the objects that
// show parts of it.
struct Fit {
    // Shared and const, so copying a Fit copies a pointer and not the row, and the copies held by
    // a Session, an Expert and Python can't change one another. The methods dereference it
    // unchecked; FitOf, which makes the fits, always fills it.
    std::shared_ptr<const solvetool::JudgementRow> row;

    // The reference points into the shared row, so it is good only while some Fit still holds that
    // row.
    const fit::FitResult& Result() const { return row->result; }
    bool Solved() const { return fit::HasSolution(Result().outcome); }
    // Gives None to Python when the outcome has no solution, so that a left-over number in the
    // result isn't read as a parameter. Otherwise the extended value is rounded to a double.
    std::optional<double> Number(long double v) const {
        if (!Solved()) return std::nullopt;
        return static_cast<double>(v);
    }
};

// The calculator's answer for Python.
struct Calculation {
    // There is no test for a solution here as in Fit: Calculate throws before it would build one
    // of these from a failed solve.
    std::shared_ptr<const solvetool::CaseRow> row;

    const fit::FitResult& Result() const { return row->result; }
};

// A session read from a file, with every row fitted and pooled.
struct Session {
    // The session as read, which is what save writes back; the rows and fits below are derived
    // from it and are not saved.
    session::Session file;
    std::vector<solvetool::SessionRow> rows;
    // Entry i belongs to rows[i]: the experts in the file's order, then the linear pool, then the
    // log pool. With two experts, 0 and 1 are theirs, 2 is the linear pool and 3 the log pool. The
    // properties of Session index by this order, so changing it in the engine breaks them without
    // a compile error.
    std::vector<Fit> fits;
};

// A copy put together whenever Session's experts property is read. It holds no pointer back to the
// session, so Python may keep it after the session is gone.
struct Expert {
    std::string name;
    double weight = 1;
    std::string notes;
    std::string judgements;
    Fit fit;
};

// The error the module raises for judgements and statements the engine
// rejects (vantrel.JudgementError, a ValueError).
struct JudgementError {
    // Not derived from std::exception, so the module's own translator has to catch it by this type
    // to turn it into the Python error.
    std::string message;
};

// The error for a session file that cannot be read or written
// (vantrel.SessionFileError, both an OSError and a ValueError).
// Never destroyed: the interpreter may be gone by the time static objects
// are.
py::object& SessionFileErrorType() {
    // Starts as an empty handle, which the translator tests for, and is filled by
    // _set_session_file_error.
    static auto* type = new py::object();
    return *type;
}

py::object Loads(const std::string& json) {
    // Runs Python code, so the caller must hold the interpreter lock. Going through the JSON text
    // keeps a dictionary's keys and values those of the engine's JSON, with no second list of
    // fields to maintain.
    return py::module_::import("json").attr("loads")(json);
}

py::object ScipyBeta(double a, double b) {
    // Imported at the call and not when the module loads, so SciPy is needed only by those who ask
    // for its distribution; without it, Python's import error reaches the caller.
    return py::module_::import("scipy.stats").attr("beta")(a, b);
}

Fit FitOf(solvetool::JudgementRow row) {
    return Fit{std::make_shared<const solvetool::JudgementRow>(std::move(row))};
}

// Fits a set given as one text or as a list of texts. The interpreter is
// free for other threads while the engine works.
Fit FitSet(const std::variant<std::string, std::vector<std::string>>& judgements,
           bool sensitivity) {
    // Declared outside the block so that the answer outlives it; the block's end takes the
    // interpreter lock back before an error is raised or an object made.
    solvetool::JudgementRow row;
    {
        // By now pybind11 has converted the arguments to C++ strings, so the work below touches no
        // Python object, which would be forbidden without the lock.
        py::gil_scoped_release free;
        if (const auto* text = std::get_if<std::string>(&judgements)) {
            row = bindings::FitJudgements(*text, sensitivity);
        } else {
            row = bindings::FitJudgementWords(std::get<std::vector<std::string>>(judgements),
                                              sensitivity);
        }
    }
    // A set without a solution becomes an exception here, so a Fit returned by fit() always has
    // its numbers. Fits of a session don't pass this way and may be unsolved.
    if (!fit::HasSolution(row.result.outcome)) throw JudgementError{row.result.note};
    return FitOf(std::move(row));
}

// A field of the calculator: a text as typed, or a number written as the
// shortest decimal that reads back as it.
using Field = std::variant<std::string, int, double>;

// The kind of the Python value decides the text: '0.150' stays as typed, the int 25 becomes "25"
// and the float 0.15 becomes "0.15", not the longer decimal expansion of its binary value.
std::string FieldText(const Field& field) {
    if (const auto* text = std::get_if<std::string>(&field)) return *text;
    if (const auto* whole = std::get_if<int>(&field)) return std::to_string(*whole);
    return bindings::DoubleText(std::get<double>(field));
}

// Turns the four arguments into texts in the order of the calculator's fields, so numbers and
// typed texts take the same path through the engine from there on.
Calculation Calculate(const Field& lq, const Field& lx, const Field& uq, const Field& ux) {
    const solvetool::CaseFields fields{FieldText(lq), FieldText(lx), FieldText(uq), FieldText(ux)};
    solvetool::CaseRow row;
    {
        // The engine lets one calculation run at a time. Giving up the interpreter lock before
        // waiting for that turn keeps the rest of the Python program running.
        py::gil_scoped_release free;
        row = bindings::Calculate(fields);
    }
    if (!fit::HasSolution(row.result.outcome)) throw JudgementError{row.result.note};
    return Calculation{std::make_shared<const solvetool::CaseRow>(std::move(row))};
}

// Fits everything once, up front and with sensitivities, so the properties of a Session only look
// results up. The price is paid when the file is loaded.
Session MakeSession(session::Session file) {
    Session s;
    s.file = std::move(file);
    {
        py::gil_scoped_release free;
        s.rows = bindings::SessionRows(s.file, true);
    }
    // Each row is copied into its own Fit, and rows without a solution are kept too: leaving one
    // out would shift the entries after it away from their experts.
    for (const solvetool::SessionRow& row : s.rows) s.fits.push_back(FitOf(row.row));
    return s;
}

Session LoadSession(const std::filesystem::path& path) {
    session::Session file;
    {
        py::gil_scoped_release free;
        // If this throws, leaving the block takes the interpreter lock back first, so the
        // translator can set the Python error.
        file = bindings::LoadSession(path);
    }
    // Called after the block because MakeSession releases the interpreter lock itself, and that
    // needs a thread which holds it.
    return MakeSession(std::move(file));
}

// With a = 2.5, b = 7.5, outcome "fit" and method "moments" this gives <vantrel.Fit Beta(2.5, 7.5)
// fit by moments>. The " by ..." part is dropped when the method is empty, and an unsolved fit
// shows its note instead of parameters.
std::string Repr(const Fit& f) {
    const fit::FitResult& r = f.Result();
    if (!f.Solved()) return "<vantrel.Fit error: " + r.note + ">";
    return "<vantrel.Fit Beta(" + bindings::DoubleText(static_cast<double>(r.a)) + ", " +
           bindings::DoubleText(static_cast<double>(r.b)) + ") " + bindings::OutcomeText(r) +
           (r.method.empty() ? "" : " by " + r.method) + ">";
}

// The engine's range type isn't registered with pybind11, so it reaches Python as a plain (low,
// high) tuple.
py::tuple Range(const fit::SensitivityRange& range) {
    return py::make_tuple(range.low, range.high);
}

}  // namespace

// The name here must match the file name of the built extension, since Python looks for an init
// function named after it.
PYBIND11_MODULE(_vantrel, m) {
    m.doc() = "The compiled engine of the vantrel module (use `import vantrel`).";

    // Static because the translator below has to be a lambda without captures, and such a lambda
    // can still use a static variable.
    static py::exception<JudgementError> judgementError(m, "JudgementError", PyExc_ValueError);
    judgementError.doc() =
        "Judgements or statements the engine cannot fit; the message is the engine's.";
    // pybind11 hands the exception over by value.
    py::register_exception_translator(
        [](std::exception_ptr p) {  // NOLINT(performance-unnecessary-value-param)
            // Rethrowing is how the type of the held exception is found. One that matches neither
            // handler leaves the lambda, and pybind11 passes it to the translators registered
            // earlier, which cover the standard exceptions.
            try {
                if (p) std::rethrow_exception(p);
            } catch (const JudgementError& e) {
                PyErr_SetString(judgementError.ptr(), e.message.c_str());
            } catch (const session::SessionFileError& e) {
                py::object& type = SessionFileErrorType();
                // Until the Python side has handed over its type, session errors are raised as a
                // plain OSError with the same message.
                if (type) {
                    PyErr_SetString(type.ptr(), e.what());
                } else {
                    PyErr_SetString(PyExc_OSError, e.what());
                }
            }
        });
    // Has to be called before a session error is raised for that error to carry the public type; a
    // later call replaces the type for the errors that follow.
    m.def(
        "_set_session_file_error",
        [](py::object type) { SessionFileErrorType() = std::move(type); },
        "Names the exception type for session files (set by vantrel/__init__.py).");

    // The class has no constructor for Python; its objects come from a fit's judgements. The kind
    // is an enumeration unknown to pybind11, so it is given as text and not as a plain member.
    py::class_<fit::JudgementResult>(m, "JudgementResult",
                                     "What the fitted Beta gives for one judgement.")
        .def_readonly("index", &fit::JudgementResult::index,
                      "The judgement's place in the set, from 0.")
        .def_property_readonly(
            "kind", [](const fit::JudgementResult& j) { return bindings::KindText(j.kind); },
            "'q', 'median', 'mode', 'mean', 'sd' or 'within'.")
        .def_readonly("asked", &fit::JudgementResult::asked,
                      "The value asked: a percentage for q, median and within, else the value.")
        .def_readonly("fitted", &fit::JudgementResult::fitted,
                      "The fitted Beta's own value, in the same units.")
        .def_readonly("miss", &fit::JudgementResult::miss, "fitted - asked.")
        .def_readonly("met", &fit::JudgementResult::met,
                      "Met within half a percentage point (1e-9 relative for mode, mean, sd).")
        .def("__repr__", [](const fit::JudgementResult& j) {
            // A quantile asked at 2.5 and fitted at 2.75, marked met, reads
            // <vantrel.JudgementResult q asked 2.5 fitted 2.75 met>. The last word comes from the
            // engine's own flag; nothing is compared again here.
            return "<vantrel.JudgementResult " + bindings::KindText(j.kind) + " asked " +
                   bindings::DoubleText(j.asked) + " fitted " + bindings::DoubleText(j.fitted) +
                   (j.met ? " met>" : " missed>");
        });

    // Registered because a fit's alternatives are handed over as objects of this class; without
    // it, reading that property would raise a TypeError in Python.
    py::class_<fit::Alternative>(m, "Alternative",
                                 "Another Beta that meets the judgements as well.")
        .def_readonly("a", &fit::Alternative::a)
        .def_readonly("b", &fit::Alternative::b)
        .def_readonly("m", &fit::Alternative::m, "a / (a + b).")
        .def_readonly("n", &fit::Alternative::n, "a + b.")
        .def("__repr__", [](const fit::Alternative& x) {
            return "<vantrel.Alternative Beta(" + bindings::DoubleText(x.a) + ", " +
                   bindings::DoubleText(x.b) + ")>";
        });

    // The four ranges go through Range and are made into new tuples at each read, while the other
    // members are exposed directly.
    py::class_<fit::JudgementSensitivity>(
        m, "JudgementSensitivity",
        "How the fit moves when one judgement moves by its stated precision.")
        .def_readonly("index", &fit::JudgementSensitivity::index)
        .def_readonly("name", &fit::JudgementSensitivity::name)
        .def_property_readonly(
            "a", [](const fit::JudgementSensitivity& s) { return Range(s.a); }, "(low, high).")
        .def_property_readonly(
            "b", [](const fit::JudgementSensitivity& s) { return Range(s.b); }, "(low, high).")
        .def_property_readonly(
            "m", [](const fit::JudgementSensitivity& s) { return Range(s.m); }, "(low, high).")
        .def_property_readonly(
            "n", [](const fit::JudgementSensitivity& s) { return Range(s.n); }, "(low, high).")
        .def_readonly("moves", &fit::JudgementSensitivity::moves, "The moves that refitted.")
        .def_readonly("spread", &fit::JudgementSensitivity::spread,
                      "The largest ln(high / low) over a and b.");

    // The index in "most" may be 0, so Python code has to compare it with None and not test
    // whether it is true.
    py::class_<fit::Sensitivity>(m, "Sensitivity", "The sensitivity of a fit to each judgement.")
        .def_readonly("judgements", &fit::Sensitivity::judgements)
        .def_readonly("most", &fit::Sensitivity::most,
                      "The index into judgements of the one the fit depends on most, or None.")
        .def("__str__", [](const fit::Sensitivity& s) { return fit::SensitivityText(s); });

    // The properties read the shared row and compute no fit. The parameters, the method and the
    // worst miss are None when there is no solution, which happens for rows of a session; outcome
    // and note can still be read then. The numbers are rounded to doubles, whereas to_json and
    // to_dict start from the row itself.
    py::class_<Fit>(m, "Fit", "A Beta fitted to a set of judgements, with its verdict.")
        .def_property_readonly(
            "a", [](const Fit& f) { return f.Number(f.Result().a); },
            "The first shape parameter (None for an error).")
        .def_property_readonly(
            "b", [](const Fit& f) { return f.Number(f.Result().b); },
            "The second shape parameter (None for an error).")
        .def_property_readonly(
            "m", [](const Fit& f) { return f.Number(f.Result().m); }, "The mean a / (a + b).")
        .def_property_readonly(
            "n", [](const Fit& f) { return f.Number(f.Result().n); }, "The total a + b.")
        .def_property_readonly(
            "method",
            [](const Fit& f) -> std::optional<std::string> {
                // An empty method also becomes None, so Python has one way to see that no method
                // applies. The lambda's return type is spelled out because its two returns have
                // different types.
                if (!f.Solved() || f.Result().method.empty()) return std::nullopt;
                return f.Result().method;
            },
            "'least squares', 'mode family', 'mean family', 'moments', 'maximum entropy', "
            "'log pool'.")
        .def_property_readonly(
            "outcome", [](const Fit& f) { return bindings::OutcomeText(f.Result()); },
            "'fit' (every judgement met), 'approximate' (the note names the misses) or 'error'.")
        .def_property_readonly(
            "worst",
            [](const Fit& f) -> std::optional<double> {
                // Without a fitted Beta there is nothing to measure a miss against, so the engine
                // isn't asked.
                if (!f.Solved()) return std::nullopt;
                return bindings::Worst(f.Result());
            },
            "The largest miss of a quantile or mass judgement, in percentage points.")
        .def_property_readonly(
            "note", [](const Fit& f) { return f.Result().note; }, "The verdict in words.")
        .def_property_readonly(
            "case", [](const Fit& f) { return f.row->canonical; },
            "The judgements in canonical text (None when they did not read).")
        .def_property_readonly(
            "judgements", [](const Fit& f) { return f.Result().judgements; },
            "Per judgement: kind, asked, fitted, miss, met.")
        .def_property_readonly(
            "alternatives", [](const Fit& f) { return f.Result().alternatives; },
            "Other Betas that meet the judgements as well.")
        .def_property_readonly(
            "sensitivity", [](const Fit& f) { return f.Result().sensitivity; },
            "How the fit moves with each judgement (None when not computed).")
        .def(
            "to_dict", [](const Fit& f) { return Loads(bindings::JudgementJson(*f.row)); },
            "The object `vantrel-solve --judgements --format json` writes for this set.")
        .def(
            "to_json", [](const Fit& f) { return bindings::JudgementJson(*f.row); },
            "to_dict() as the tool's line of JSON.")
        .def(
            "scipy",
            [](const Fit& f) {
                // An unsolved fit of a session can get here. Raising its note keeps numbers that
                // are no solution from becoming a distribution.
                if (!f.Solved()) throw JudgementError{f.Result().note};
                return ScipyBeta(static_cast<double>(f.Result().a),
                                 static_cast<double>(f.Result().b));
            },
            "scipy.stats.beta(a, b), frozen (needs SciPy).")
        .def("__repr__", &Repr);

    // Each value is offered twice: as a double for arithmetic and, in the _text properties, as
    // decimal text that keeps the digits a double would lose. Reading the text back with float()
    // rounds it again.
    py::class_<Calculation>(m, "Calculation", "The calculator's Beta for two quantile statements.")
        .def_property_readonly(
            "m", [](const Calculation& c) { return static_cast<double>(c.Result().m); },
            "The mean fraction the calculator shows beside Alpha.")
        .def_property_readonly(
            "n", [](const Calculation& c) { return static_cast<double>(c.Result().n); },
            "The total the calculator shows beside Beta.")
        .def_property_readonly(
            "a", [](const Calculation& c) { return static_cast<double>(c.Result().a); }, "n * m.")
        .def_property_readonly(
            "b", [](const Calculation& c) { return static_cast<double>(c.Result().b); },
            "n * (1 - m).")
        .def_property_readonly(
            "m_text", [](const Calculation& c) { return bindings::ExtendedText(c.Result().m); },
            "m as computed, in the 80-bit format, with 21 significant digits.")
        .def_property_readonly(
            "n_text", [](const Calculation& c) { return bindings::ExtendedText(c.Result().n); },
            "n with 21 significant digits.")
        .def_property_readonly(
            "a_text", [](const Calculation& c) { return bindings::ExtendedText(c.Result().a); },
            "a with 21 significant digits.")
        .def_property_readonly(
            "b_text", [](const Calculation& c) { return bindings::ExtendedText(c.Result().b); },
            "b with 21 significant digits.")
        .def_property_readonly(
            "peaks",
            [](const Calculation& c) {
                // In the order brack1, brack2, brack3, which Python callers unpack by position.
                return py::make_tuple(c.Result().brack1, c.Result().brack2, c.Result().brack3);
            },
            "The three iteration peaks the calculator shows.")
        .def_property_readonly(
            "outcome", [](const Calculation& c) { return bindings::OutcomeText(c.Result()); },
            "'fit', 'approximate', 'no-bracket' or 'iteration-limit'.")
        .def_property_readonly(
            "note", [](const Calculation& c) { return c.Result().note; }, "The verdict in words.")
        .def_property_readonly(
            "alternatives", [](const Calculation& c) { return c.Result().alternatives; },
            "The exact two-quantile Beta when the calculator's answer misses.")
        .def(
            "to_dict",
            [](const Calculation& c) { return Loads(bindings::CalculationJson(*c.row)); },
            "The object `vantrel-solve --format json LQ LX UQ UX` writes.")
        .def(
            "scipy",
            [](const Calculation& c) {
                return ScipyBeta(static_cast<double>(c.Result().a),
                                 static_cast<double>(c.Result().b));
            },
            "scipy.stats.beta(a, b), frozen (needs SciPy).")
        .def("__repr__", [](const Calculation& c) {
            // Uses the extended texts, so two results that differ only beyond a double's precision
            // still print differently.
            return "<vantrel.Calculation m=" + bindings::ExtendedText(c.Result().m) +
                   " n=" + bindings::ExtendedText(c.Result().n) + " " +
                   bindings::OutcomeText(c.Result()) + ">";
        });

    py::class_<Expert>(m, "Expert", "One expert of a session and the fit of their judgements.")
        .def_readonly("name", &Expert::name)
        .def_readonly("weight", &Expert::weight, "The expert's relative weight in the pools.")
        .def_readonly("notes", &Expert::notes)
        .def_readonly("judgements", &Expert::judgements,
                      "The judgements as one line of the grammar.")
        .def_readonly("fit", &Expert::fit, "The fit (its outcome is 'error' when there is none).")
        .def("__repr__", [](const Expert& e) { return "<vantrel.Expert " + e.name + ">"; });

    // Made by load alone, as there is no constructor for Python. The pool properties take the last
    // two fits by position, so they depend on the engine giving both pool rows even for a session
    // with few experts.
    py::class_<Session>(m, "Session",
                        "An elicitation session: experts, their fits, the pools and the prior.")
        .def_static("load", &LoadSession, py::arg("path"),
                    "Reads a .vantrel file and fits it; a file that cannot be read raises "
                    "SessionFileError (an OSError and a ValueError) naming it.")
        .def(
            "save",
            [](const Session& s, const std::filesystem::path& path) {
                // The path is already a C++ object and the caller's reference keeps the session
                // alive, so the file can be written without the interpreter lock. A failure is
                // translated like one from loading.
                py::gil_scoped_release free;
                bindings::SaveSession(s.file, path);
            },
            py::arg("path"),
            "Writes the session to a .vantrel file (replaced whole or not at all).")
        .def_property_readonly("notes", [](const Session& s) { return s.file.notes; })
        .def_property_readonly(
            "experts",
            [](const Session& s) {
                std::vector<Expert> experts;
                // One index serves both lists, since the experts' rows come first and in the
                // file's order. Stopping at the number of experts leaves out the two pool rows at
                // the end of fits.
                for (std::size_t e = 0; e < s.file.experts.size(); ++e) {
                    const session::Expert& x = s.file.experts[e];
                    experts.push_back(
                        Expert{x.name, x.weight, x.notes, bindings::ExpertText(x), s.fits[e]});
                }
                return experts;
            },
            "The experts in the session's order.")
        .def_property_readonly(
            "linear_pool", [](const Session& s) { return s.fits[s.fits.size() - 2]; },
            "The single Beta closest to the linear pool of the experts' fits.")
        .def_property_readonly(
            "log_pool", [](const Session& s) { return s.fits.back(); },
            "The log pool, Beta(sum of w*a, sum of w*b).")
        .def_property_readonly(
            "prior_choice",
            [](const Session& s) {
                // The first marked row gives the name, whether or not it has a solution, so this
                // can name a kind of prior while the prior property is None.
                for (const solvetool::SessionRow& row : s.rows) {
                    if (row.chosen) return bindings::PriorName(row);
                }
                // With no row marked, the last row answers, which by the order of the rows is the
                // log pool.
                return bindings::PriorName(s.rows.back());
            },
            "'linear-beta', 'log-pool' or 'expert'.")
        .def_property_readonly(
            "prior",
            [](const Session& s) -> std::optional<Fit> {
                // Both conditions must hold: a marked row whose fit failed is passed over, and the
                // result is then None unless another marked row has a solution.
                for (std::size_t r = 0; r < s.rows.size(); ++r) {
                    if (s.rows[r].chosen && s.fits[r].Solved()) return s.fits[r];
                }
                return std::nullopt;
            },
            "The fit the session chose as its prior (None when it has none).")
        .def(
            "rows",
            [](const Session& s) {
                // A new list is built at each call, so a caller may change it without touching the
                // session. The interpreter lock stays held throughout because Python objects are
                // made at every step.
                py::list rows;
                for (const solvetool::SessionRow& row : s.rows) {
                    // Works from the session row and not from the Fit beside it, as only the row
                    // carries the session's own details, such as the kind of prior and whether it
                    // was chosen.
                    rows.append(Loads(bindings::SessionRowJson(row)));
                }
                return rows;
            },
            "The objects `vantrel-solve --session FILE --format json` writes, one per row.");

    // The names given to py::arg are part of the Python interface, and renaming one breaks callers
    // that use keywords. Sensitivity is on by default and costs further fits, so a loop over many
    // sets runs faster with sensitivity=False.
    m.def("fit", &FitSet, py::arg("judgements"), py::arg("sensitivity") = true,
          "Fits a Beta to judgements in the line grammar, e.g. 'q 25 0.25 q 50 0.30 q 75 0.40', "
          "given as one text or a list of texts. Raises JudgementError with the engine's "
          "message when they do not read or have no fit.");
    // The float 0.15 and the text '0.15' reach the engine as the same characters and so give the
    // same answer.
    m.def("calculate", &Calculate, py::arg("lq"), py::arg("lx"), py::arg("uq"), py::arg("ux"),
          "The calculator's solve: LQ % at or below LX and UQ % at or below UX. Numbers are "
          "read as their shortest decimal text; texts as typed. Raises JudgementError with "
          "the engine's message for a field that does not read or a solve that fails.");
}
