\name{vantrel_session}
\alias{vantrel_session}
\alias{print.vantrel_session}
\title{Read an elicitation session}
\description{
Reads a \code{.vantrel} session file and fits it as the Vantrel desktop
does: each expert's judgements, the single Beta closest to the linear pool
of their fits, the log pool, and the prior the session chose.
}
\usage{
vantrel_session(path)
\method{print}{vantrel_session}(x, ...)
}
\arguments{
  \item{path}{the session file.}
  \item{x}{a session.}
  \item{...}{ignored.}
}
\value{
An object of class \code{vantrel_session}: a list with \code{notes},
\code{experts} (a data frame, one row per expert: its fit's a, b, m, n,
method, outcome, worst and note, its weight and its judgements),
\code{pools} (a data frame: the Beta closest to the linear pool and the log
pool), \code{prior} (the chosen prior's row, or \code{NULL} when it has no
fit), \code{fits} (every row's \code{vantrel_fit}) and \code{json} (what
\code{vantrel-solve --session FILE --format json} writes, one line per row).
A file that cannot be read signals a condition of class
\code{vantrel_error} naming the file.
}
\examples{
path <- system.file("examples", "three-experts.vantrel", package = "vantrel")
s <- vantrel_session(path)
s$experts[, c("name", "a", "b", "outcome")]
s$prior[, c("name", "a", "b")]
}
