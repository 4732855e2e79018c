\name{vantrel_fit}
\alias{vantrel_fit}
\alias{print.vantrel_fit}
\alias{print.vantrel_fits}
\alias{as.data.frame.vantrel_fit}
\alias{as.data.frame.vantrel_fits}
\title{Fit a Beta distribution to expert judgements}
\description{
Fits the Beta distribution that best meets a set of judgements about a
proportion, by the method the set calls for, with a verdict for each
judgement, the other exact solutions and the sensitivity of the fit. The
numbers are those of the Vantrel desktop program and of
\code{vantrel-solve --judgements}, bit for bit.
}
\usage{
vantrel_fit(judgements, sensitivity = TRUE)
\method{print}{vantrel_fit}(x, ...)
\method{as.data.frame}{vantrel_fit}(x, ...)
\method{as.data.frame}{vantrel_fits}(x, ...)
}
\arguments{
  \item{judgements}{a character vector; each element is one set of
    judgements in the line grammar: \code{q P X [w W]} (P percent at or
    below X, weight W), \code{median X}, \code{mode M}, \code{mean M},
    \code{sd S}, \code{within L U P} (P percent between L and U).}
  \item{sensitivity}{also refit with each judgement moved by its stated
    precision (the \code{sensitivity} element).}
  \item{x}{a fit or fits.}
  \item{...}{ignored.}
}
\value{
For one set, an object of class \code{vantrel_fit}: a list with \code{a},
\code{b}, \code{m} (the mean), \code{n} (a + b), \code{method},
\code{outcome} (\code{"fit"} or \code{"approximate"}), \code{worst} (the
largest miss in percentage points), \code{note}, \code{case} (the set in
canonical text), \code{judgements} (a data frame: index (from 1), kind, asked,
fitted, miss, met), \code{alternatives} (a data frame of other Betas:
a, b, m, n), \code{sensitivity} (a data frame, or \code{NULL}) and
\code{json} (what \code{vantrel-solve --judgements --format json} writes).
For several sets, a list of them of class \code{vantrel_fits};
\code{as.data.frame} gives one row per set.

A set that does not read or has no fit signals a condition of class
\code{vantrel_error} with the engine's message.
}
\examples{
fit <- vantrel_fit("q 25 0.25 q 50 0.30 q 75 0.40")
fit
c(fit$a, fit$b)
fit$judgements
as.data.frame(vantrel_fit(c("mode 0.2 q 90 0.5", "mean 0.3 sd 0.1")))
tryCatch(vantrel_fit("q 25 2"), vantrel_error = function(e) conditionMessage(e))
}
