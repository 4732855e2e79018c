#!/usr/bin/env Rscript
# Writes the sets the peer timing uses, one per line in the judgement
# grammar, into the folder given (default: the current one):
#   least-squares.txt  3 to 10 quantiles of random Betas, x written to three
#                      digits (so most sets are met only approximately)
#   mode.txt           a mode and one upper quantile (q P X, P >= 50, X above
#                      the mode), the form the usual R helper takes
#   mean.txt           the same with a mean
# Usage: Rscript sets.R [DIR] [COUNT]
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) >= 1) args[1] else "."
count <- if (length(args) >= 2) as.integer(args[2]) else 300
set.seed(29)
fmt <- function(v) formatC(v, digits = 3, format = "fg", flag = "#")
ls <- character(0)
while (length(ls) < count) {
    a <- exp(runif(1, log(0.5), log(50)))
    b <- exp(runif(1, log(0.5), log(50)))
    k <- sample(3:10, 1)
    ps <- sort(round(runif(k, 2, 98), 1))
    x <- as.numeric(fmt(qbeta(ps / 100, a, b)))
    if (any(diff(ps) <= 0) || any(diff(x) <= 0) || any(x <= 0) || any(x >= 1)) next
    ls <- c(ls, paste(sprintf("q %s %s", format(ps, trim = TRUE), fmt(x)), collapse = " "))
}
centre <- function(kind) {
    out <- character(0)
    while (length(out) < count) {
        m <- round(runif(1, 0.05, 0.8), 3)
        p <- round(runif(1, 60, 99), 1)
        x <- round(m + runif(1, 0.02, 0.95 - m), 3)
        if (!(x > m && x < 1)) next
        out <- c(out, sprintf("%s %s q %s %s", kind, m, p, x))
    }
    out
}
writeLines(ls, file.path(dir, "least-squares.txt"))
writeLines(centre("mode"), file.path(dir, "mode.txt"))
writeLines(centre("mean"), file.path(dir, "mean.txt"))
