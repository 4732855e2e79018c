#!/usr/bin/env Rscript
# Times the usual R ways on the sets sets.R wrote, in one process, and prints
# "form<TAB>ms per fit" for each:
#   least-squares  one Nelder-Mead run of optim on (log a, log b) from the
#                  moment start (the mean and variance of the quantile
#                  points' interpolated distribution), minimising
#                  sum (pbeta(X) - P)^2
#   mode, mean     prevalence::betaExpert(best, upper = X, p = P / 100,
#                  method = "mode" or "mean")
# Usage: Rscript peers.R DIR
args <- commandArgs(trailingOnly = TRUE)
dir <- if (length(args) >= 1) args[1] else "."
suppressPackageStartupMessages(library(prevalence))
words <- function(line) strsplit(line, " ", fixed = TRUE)[[1]]

least_squares <- function(line) {
    w <- words(line)
    p <- as.numeric(w[seq(2, length(w), by = 3)]) / 100
    x <- as.numeric(w[seq(3, length(w), by = 3)])
    # moments of the piecewise-linear distribution through the points
    xs <- c(0, x, 1)
    ps <- c(0, p, 1)
    mid <- (xs[-1] + xs[-length(xs)]) / 2
    mass <- diff(ps)
    m <- sum(mid * mass)
    v <- max(sum((mid - m)^2 * mass), 1e-6)
    n <- max(m * (1 - m) / v - 1, 0.1)
    f <- function(lab) sum((pbeta(x, exp(lab[1]), exp(lab[2])) - p)^2)
    optim(log(c(m * n, (1 - m) * n)), f, method = "Nelder-Mead")$par
}

centre <- function(line, method) {
    w <- words(line)
    betaExpert(best = as.numeric(w[2]), upper = as.numeric(w[5]), p = as.numeric(w[4]) / 100,
               method = method)
}

# Processor time (user + system), as run.sh takes the engine's.
cpu <- function() sum(proc.time()[c("user.self", "sys.self")])
time_each <- function(lines, f) {
    start <- cpu()
    for (l in lines) suppressWarnings(f(l))
    1000 * (cpu() - start) / length(lines)
}

ls <- readLines(file.path(dir, "least-squares.txt"))
mode <- readLines(file.path(dir, "mode.txt"))
mean <- readLines(file.path(dir, "mean.txt"))
cat(sprintf("least-squares\t%.4f\n", time_each(ls, least_squares)))
cat(sprintf("mode\t%.4f\n", time_each(mode, function(l) centre(l, "mode"))))
cat(sprintf("mean\t%.4f\n", time_each(mean, function(l) centre(l, "mean"))))
