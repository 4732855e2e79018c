\name{vantrel_calculate}
\alias{vantrel_calculate}
\title{The calculator's Beta for two quantile statements}
\description{
The Vantrel calculator's solve: the Beta distribution with \code{lq}
percent of its mass at or below \code{lx} and \code{uq} percent at or below
\code{ux}, computed in the 80-bit extended format. Vectorised over its
arguments, which are recycled to a common length.
}
\usage{
vantrel_calculate(lq, lx, uq, ux)
}
\arguments{
  \item{lq, uq}{whole percentages from 1 to 99 (numbers or texts).}
  \item{lx, ux}{values in [0, 1]; a number is typed as the shortest decimal
    that reads back as it, a text as written.}
}
\value{
A data frame with one row per case: \code{m} (the mean fraction), \code{n}
(the total), \code{a}, \code{b}, the iteration peaks \code{peak1} to
\code{peak3}, \code{outcome}, \code{note}, and \code{m_text} to
\code{b_text}, the extended values with 21 significant digits.
A case that does not read or fails signals a condition of class
\code{vantrel_error} with the engine's message.
}
\examples{
vantrel_calculate(5, 0.15, 15, 0.75)
vantrel_calculate(c(5, 10), c(0.15, 0.2), 95, 0.75)[, c("a", "b", "outcome")]
}
