# SPDX-License-Identifier: GPL-3.0-or-later
"""Beta priors from expert judgements, with the Vantrel desktop's engine.

    >>> import vantrel
    >>> fit = vantrel.fit("q 25 0.25 q 50 0.30 q 75 0.40")
    >>> fit.outcome, fit.method
    ('approximate', 'least squares')

fit() fits a set of judgements in the line grammar (q P X [w W], median X,
mode M, mean M, sd S, within L U P); calculate() is the calculator's solve
of two quantile statements; Session.load() reads a .vantrel session with its
experts, pools and chosen prior. The numbers are the desktop's and
vantrel-solve's, bit for bit. Fits release the interpreter's lock, so threads
fit in parallel.
"""

from ._vantrel import (
    Alternative,
    Calculation,
    Expert,
    Fit,
    JudgementError,
    JudgementResult,
    JudgementSensitivity,
    Sensitivity,
    Session,
    _set_session_file_error,
    calculate,
    fit,
)

__all__ = [
    "Alternative",
    "Calculation",
    "Expert",
    "Fit",
    "JudgementError",
    "JudgementResult",
    "JudgementSensitivity",
    "Sensitivity",
    "Session",
    "SessionFileError",
    "calculate",
    "fit",
]


class SessionFileError(OSError, ValueError):
    """A session file that cannot be read or written; the message names the
    file and what is wrong in it."""


_set_session_file_error(SessionFileError)
del _set_session_file_error

for _type in (Alternative, Calculation, Expert, Fit, JudgementError, JudgementResult,
              JudgementSensitivity, Sensitivity, Session):
    _type.__module__ = __name__
del _type
