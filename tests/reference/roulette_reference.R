#!/usr/bin/env Rscript
# Reference fits for roulette judgements (chips in bins), computed with R's
# own pbeta and optim, independently of the program and of the library it
# uses.
#
# Writes tests/reference/roulette_cases.tsv, which
# tests/fit/RouletteTest.cpp reads.
#
#   * the chips' cumulative shares at the inner edges; the edges where the
#     share is 0 or 1 are left out of the sum;
#   * least squares on the probability scale, sum (pbeta(e) - share)^2, by
#     optim (Nelder-Mead, then BFGS) over ln a and ln b from a grid of 49
#     starts, the lowest end taken;
#   * with a mode M, along a = 1 + M k, b = 1 + (1 - M) k, and with a mean M
#     along a = M k, b = (1 - M) k, by optimize over ln k from many brackets;
#     a quantile's statement joins the sum, and so does a median's, as the
#     statement that 50 % lies at or below it;
#   * the verdict: every inner edge's share met within max(0.5 / chips,
#     0.005) and every quantile or median within half a point, else
#     approximate, with the bin whose fitted chips miss most.
#
# Rows: line, outcome, a, b, tolerance (relative, for a and b), fitted chips
# per bin (";"), the fitted percent below the first bin with chips and above
# the last, the bin that misses most ("lo to hi", "-" when the chips' shares
# are met), and for
# errors a phrase the message must contain.
# Run: Rscript tests/reference/roulette_reference.R   (a few seconds)

args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
out <- file.path(here, "roulette_cases.tsv")

show <- function(v) trimws(formatC(v, digits = 17, format = "g"))

# Parses "bins e0 .. ek chips c1 .. ck [mode M | mean M] [q P X | median X ...]".
parse_case <- function(line) {
    w <- strsplit(line, " ")[[1]]
    bi <- which(w == "bins"); ci <- which(w == "chips")
    rest <- which(w %in% c("mode", "mean", "q", "median"))
    endc <- if (length(rest)) min(rest) - 1 else length(w)
    edges <- as.numeric(w[(bi + 1):(ci - 1)])
    chips <- as.numeric(w[(ci + 1):endc])
    mode <- NA; mean <- NA; qs <- list()
    i <- endc + 1
    while (i <= length(w)) {
        if (w[i] == "mode") { mode <- as.numeric(w[i + 1]); i <- i + 2 }
        else if (w[i] == "mean") { mean <- as.numeric(w[i + 1]); i <- i + 2 }
        else if (w[i] == "median") { qs[[length(qs) + 1]] <- c(50, as.numeric(w[i + 1])); i <- i + 2 }
        else { qs[[length(qs) + 1]] <- as.numeric(w[(i + 1):(i + 2)]); i <- i + 3 }
    }
    list(edges = edges, chips = chips, mode = mode, mean = mean, qs = qs)
}

targets <- function(cs) {
    k <- length(cs$chips)
    share <- cumsum(cs$chips) / sum(cs$chips)
    x <- cs$edges[2:k]; p <- share[1:(k - 1)]
    keep <- p > 0 & p < 1
    tx <- x[keep]; tp <- p[keep]
    for (q in cs$qs) { tx <- c(tx, q[2]); tp <- c(tp, q[1] / 100) }
    list(x = tx, p = tp)
}

sumsq <- function(t, a, b) {
    s <- sum((pbeta(t$x, a, b) - t$p)^2)
    if (is.finite(s)) s else 1e300
}

fit_free <- function(t) {
    best <- NULL
    for (u in seq(-2, 6, by = 4 / 3)) for (v in seq(-2, 6, by = 4 / 3)) {
        f <- function(uv) sumsq(t, exp(uv[1]), exp(uv[2]))
        o <- optim(c(u, v), f, control = list(reltol = 1e-14, maxit = 5000))
        o <- optim(o$par, f, method = "BFGS", control = list(reltol = 1e-16, maxit = 1000))
        if (is.null(best) || o$value < best$value) best <- o
    }
    exp(best$par)
}

# The lowest point of f over ln k, from many brackets.
lowest_k <- function(f) {
    best <- NULL
    for (lo in seq(-8, 14, by = 1)) {
        o <- optimize(f, c(lo, lo + 1.5), tol = 1e-12)
        if (is.null(best) || o$objective < best$objective) best <- o
    }
    exp(best$minimum)
}

fit_mode <- function(t, m) {
    k <- lowest_k(function(s) sumsq(t, 1 + m * exp(s), 1 + (1 - m) * exp(s)))
    c(1 + m * k, 1 + (1 - m) * k)
}

fit_mean <- function(t, m) {
    k <- lowest_k(function(s) sumsq(t, m * exp(s), (1 - m) * exp(s)))
    c(m * k, (1 - m) * k)
}

bin_name <- function(e, i) paste(e[i], "to", e[i + 1])

row_for <- function(line) {
    cs <- parse_case(line)
    t <- targets(cs)
    ab <- if (!is.na(cs$mode)) fit_mode(t, cs$mode)
          else if (!is.na(cs$mean)) fit_mean(t, cs$mean)
          else fit_free(t)
    a <- ab[1]; b <- ab[2]
    e <- cs$edges; total <- sum(cs$chips); k <- length(cs$chips)
    fitted <- (pbeta(e[-1], a, b) - pbeta(e[-(k + 1)], a, b)) * total
    share <- cumsum(cs$chips) / total
    tol <- max(0.5 / total, 0.005)
    inner <- abs(pbeta(e[2:k], a, b) - share[1:(k - 1)])
    met <- all(inner <= tol)
    ok <- met
    for (q in cs$qs) ok <- ok && abs(100 * pbeta(q[2], a, b) - q[1]) < 0.5
    used <- which(cs$chips > 0)
    below <- 100 * pbeta(e[min(used)], a, b)
    above <- 100 * (1 - pbeta(e[max(used) + 1], a, b))
    worst <- if (met) "-" else bin_name(e, which.max(abs(fitted - cs$chips)))
    c(line, if (ok) "fit" else "approximate", show(a), show(b), "1e-5",
      paste(show(fitted), collapse = ";"), show(below), show(above), worst, "-")
}

error_row <- function(line, phrase) c(line, "error", "-", "-", "-", "-", "-", "-", "-", phrase)

cases <- c(
    # The example of the grammar: an empty first bin, a long last one.
    "bins 0 0.1 0.2 0.3 0.4 0.6 1 chips 0 2 5 8 4 1",
    # Twenty chips over ten bins with empty bins at both ends.
    "bins 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 chips 0 1 3 5 5 3 2 1 0 0",
    # A grid inside [0, 1]: the fit puts mass beyond it.
    "bins 0.2 0.3 0.4 0.5 0.6 chips 2 5 8 5",
    # A hundred chips close to Beta(3, 7)'s masses in ten bins.
    "bins 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 chips 5 19 24 21 15 9 5 2 0 0",
    # Two clusters: no Beta has two peaks.
    "bins 0 0.2 0.4 0.6 0.8 1 chips 6 0 0 6 2",
    # Chips in two bins side by side with a mode.
    "bins 0 0.25 0.5 1 chips 0 12 8 mode 0.25",
    # A roulette with a mode.
    "bins 0 0.2 0.4 0.6 0.8 1 chips 2 6 7 4 1 mode 0.35",
    # A roulette with a quantile.
    "bins 0 0.2 0.4 0.6 0.8 1 chips 2 6 7 4 1 q 95 0.7",
    # A roulette with a mean near the chips' own.
    "bins 0 0.1 0.2 0.3 0.4 0.5 0.6 0.7 0.8 0.9 1 chips 0 1 3 5 5 3 2 1 0 0 mean 0.43",
    # A roulette with a mean below the chips' own.
    "bins 0 0.2 0.4 0.6 0.8 1 chips 2 6 7 4 1 mean 0.4",
    # A grid inside [0, 1] with a mean far below every chip.
    "bins 0.2 0.3 0.4 0.5 0.6 chips 2 5 8 5 mean 0.3",
    # A roulette with a median between its edges.
    "bins 0 0.2 0.4 0.6 0.8 1 chips 2 6 7 4 1 median 0.44",
    # Chips in two bins side by side with a median inside the first bin
    # that the chips leave empty below.
    "bins 0 0.25 0.5 1 chips 0 12 8 median 0.3"
)

rows <- lapply(cases, row_for)
rows <- c(rows, list(
    error_row("bins 0 0.5 1 chips 0 20", "spread the chips over at least two bins"),
    error_row("bins 0 0.1 0.2 0.3 1 chips 0 0 7 0 mode 0.25", "spread the chips over at least two bins"),
    error_row("bins 0 0.5 1 chips 10 10", "spread the chips over more bins"),
    error_row("bins 0 0.3 0.2 1 chips 1 2 3", "word 4 ('0.2'): the edges of bins must increase"),
    error_row("bins 0 0.5 1.2 chips 1 2", "word 4 ('1.2'): an edge of bins must lie between 0 and 1"),
    error_row("bins -0.1 0.5 1 chips 1 2", "word 2 ('-0.1'): an edge of bins must lie between 0 and 1"),
    error_row("bins 0 0.5 1 chips 1 -2", "word 7 ('-2'): a count of chips cannot be negative"),
    error_row("bins 0 0.5 1 chips 1 2.5", "word 7 ('2.5'): a count of chips must be a whole number"),
    error_row("bins 0 0.5 1 chips 1 2 3", "need 2 counts of chips, but 3 are given"),
    error_row("bins 0 0.5 1 chips 1", "need 2 counts of chips, but 1 is given"),
    error_row("bins 0 0.5 1 chips 0 0", "no chips in any bin"),
    error_row("bins 0 0.5 1", "needs its counts, chips C1 .. Ck"),
    error_row("bins 0.5 chips 2", "needs at least two edges"),
    error_row("chips 1 2", "must come directly after the edges of bins"),
    error_row("bins 0 0.5 1 chips 2 2 bins 0 0.5 1 chips 1 3", "more than one roulette"),
    error_row("bins 0 0.5 1 chips 2 2 within 0.2 0.6 50", "within with a roulette")
))

con <- file(out, "w")
writeLines("# Generated by tests/reference/roulette_reference.R; do not edit.", con)
writeLines(paste("# line", "outcome", "a", "b", "tolerance", "chips", "below", "above",
                 "worst", "error", sep = "\t"), con)
for (r in rows) writeLines(paste(r, collapse = "\t"), con)
close(con)
