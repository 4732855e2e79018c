#!/usr/bin/env Rscript
# Reference fits for judgement sets, computed with R's own Beta functions
# (pbeta, qbeta, lbeta, digamma) and root finders, independently of the
# program and of the library it uses.
#
# Writes tests/reference/judgement_cases.tsv, which tests/fit/JudgementTest.cpp
# reads.
#
#   * exact two-quantile roots: for each ln a the ln b meeting the lower
#     statement (uniroot; F rises with b), then the ln a meeting the upper
#     one (sign change on a grid, uniroot), polished by Newton's method;
#   * least squares: a grid over ln a and ln b for the global basin, then
#     Gauss-Newton from the best grid point (its fixed point is where the
#     gradient of the sum vanishes, whatever the accuracy of the differenced
#     Jacobian);
#   * mode and mean families: every sign change on a fine grid of ln k, each
#     polished by uniroot; without a root the extreme of F along the family,
#     where a five-point derivative vanishes;
#   * moments: the closed form;
#   * maximum entropy: for each mean the totals meeting the mass (every
#     root), the one of greatest entropy, maximised over the mean.
#
# Rows: line, outcome, method, a, b, tolerance (relative, for a and b),
# alternatives ("a:b" separated by ";", "-" for none), fitted percent of the
# first judgement ("-" when not checked), and for errors a phrase the message
# must contain.
# Run: Rscript tests/reference/judgement_reference.R   (a few seconds)

args <- commandArgs(trailingOnly = FALSE)
here <- dirname(normalizePath(sub("^--file=", "", args[grep("^--file=", args)])))
out <- file.path(here, "judgement_cases.tsv")

show <- function(v) trimws(formatC(v, digits = 17, format = "g"))
root <- function(f, lo, hi) uniroot(f, c(lo, hi), tol = 1e-15, maxiter = 10000)$root

# ---- exact two-quantile roots ----------------------------------------------

b_for <- function(a, x, p) exp(root(function(v) pbeta(x, a, exp(v)) - p, -30, 40))

exact_pair <- function(x1, p1, x2, p2) {
    g <- function(u) pbeta(x2, exp(u), b_for(exp(u), x1, p1)) - p2
    us <- seq(-16, 25, by = 0.25)
    gs <- sapply(us, g)
    i <- which(diff(sign(gs)) != 0)
    stopifnot(length(i) == 1)
    u <- root(g, us[i], us[i + 1])
    v <- log(b_for(exp(u), x1, p1))
    # Newton on both statements at once.
    r <- function(uv) c(pbeta(x1, exp(uv[1]), exp(uv[2])) - p1,
                        pbeta(x2, exp(uv[1]), exp(uv[2])) - p2)
    uv <- c(u, v)
    for (k in 1:6) uv <- uv - solve(jacobian(r, uv), r(uv))
    stopifnot(max(abs(r(uv))) < 1e-14)
    exp(uv)
}

jacobian <- function(r, p, h = 1e-6) {
    sapply(seq_along(p), function(j) {
        e <- replace(numeric(length(p)), j, h)
        (r(p + e) - r(p - e)) / (2 * h)
    })
}

gauss_newton <- function(r, p) {
    for (k in 1:200) {
        J <- matrix(jacobian(r, p), ncol = length(p))
        step <- qr.solve(J, r(p))
        p <- p - step
        if (max(abs(step)) < 1e-14) break
    }
    p
}

# ---- least squares ---------------------------------------------------------

least_squares <- function(x, p, w = rep(1, length(x))) {
    g <- seq(-8, 14, by = 0.1)
    grid <- expand.grid(u = g, v = g)
    total <- rep(0, nrow(grid))
    for (i in seq_along(x)) {
        total <- total + w[i] * (pbeta(x[i], exp(grid$u), exp(grid$v)) - p[i])^2
    }
    best <- which.min(total)
    r <- function(uv) sqrt(w) * (pbeta(x, exp(uv[1]), exp(uv[2])) - p)
    uv <- gauss_newton(r, c(grid$u[best], grid$v[best]))
    # The polished point lies in the grid's best basin and below every
    # grid point.
    stopifnot(sum(r(uv)^2) <= min(total) + 1e-15, abs(uv - c(grid$u[best], grid$v[best])) < 0.3)
    exp(uv)
}

# ---- families --------------------------------------------------------------

family <- function(kind, centre) {
    if (kind == "mode") {
        function(t) c(1 + centre * exp(t), 1 + (1 - centre) * exp(t))
    } else {
        function(t) c(centre * exp(t), (1 - centre) * exp(t))
    }
}

mass <- function(ab, lo, hi) pbeta(hi, ab[1], ab[2]) - pbeta(lo, ab[1], ab[2])

tgrid <- seq(-9, 27, by = 0.02)

# Every member meeting the mass, smallest k first. Two roots closer than the
# grid step lie on either side of a turn of the mass: every turn the grid
# shows is placed by optimize and added to the grid, so that each interval
# holds a monotone piece and a sign change marks each root.
family_roots <- function(kind, centre, lo, hi, p) {
    f <- family(kind, centre)
    g <- function(t) mass(f(t), lo, hi) - p
    ts <- tgrid
    gs <- sapply(ts, g)
    d <- diff(gs)
    turns <- which(d[-length(d)] * d[-1] < 0) + 1
    extra <- sapply(turns, function(j) {
        optimize(g, c(ts[j - 1], ts[j + 1]), maximum = d[j - 1] > 0, tol = 1e-13)[[1]]
    })
    if (length(extra) > 0) {
        ts <- c(ts, extra)
        gs <- c(gs, sapply(extra, g))
        o <- order(ts)
        ts <- ts[o]
        gs <- gs[o]
    }
    i <- which(diff(sign(gs)) != 0)
    lapply(i, function(j) f(root(g, ts[j], ts[j + 1])))
}

deriv5 <- function(f, t, h = 1e-3) {
    (-f(t + 2 * h) + 8 * f(t + h) - 8 * f(t - h) + f(t - 2 * h)) / (12 * h)
}

# No root: the member where the mass comes nearest p, an interior extreme.
family_closest <- function(kind, centre, lo, hi, p) {
    f <- family(kind, centre)
    m <- function(t) mass(f(t), lo, hi)
    gs <- sapply(tgrid, function(t) abs(m(t) - p))
    j <- which.min(gs)
    stopifnot(j > 1, j < length(tgrid))
    t <- root(function(t) deriv5(m, t), tgrid[j - 1], tgrid[j + 1])
    list(ab = f(t), fitted = 100 * m(t))
}

family_least_squares <- function(kind, centre, x, p) {
    f <- family(kind, centre)
    total <- function(t) sum((pbeta(x, f(t)[1], f(t)[2]) - p)^2)
    j <- which.min(sapply(tgrid, total))
    stopifnot(j > 1, j < length(tgrid))
    r <- function(t) pbeta(x, f(t)[1], f(t)[2]) - p
    t <- gauss_newton(r, tgrid[j])
    stopifnot(abs(t - tgrid[j]) < 0.05)
    f(t)
}

# ---- maximum entropy -------------------------------------------------------

entropy <- function(a, b) {
    lbeta(a, b) - (a - 1) * digamma(a) - (b - 1) * digamma(b) + (a + b - 2) * digamma(a + b)
}

max_entropy <- function(lo, hi, p) {
    at_mean <- function(s) {
        m <- 1 / (1 + exp(-s))
        roots <- family_roots("mean", m, lo, hi, p)
        if (length(roots) == 0) return(list(h = -Inf))
        hs <- sapply(roots, function(ab) entropy(ab[1], ab[2]))
        list(h = max(hs), ab = roots[[which.max(hs)]])
    }
    ss <- seq(-6, 6, by = 0.25)
    hs <- sapply(ss, function(s) at_mean(s)$h)
    j <- which.max(hs)
    stopifnot(j > 1, j < length(ss))
    s <- optimize(function(s) at_mean(s)$h, c(ss[j - 1], ss[j + 1]), maximum = TRUE,
                  tol = 1e-12)$maximum
    at_mean(s)$ab
}

# "fit" when every quantile is met within half a point, else "approximate".
verdict <- function(ab, x, p) if (max(abs(100 * (pbeta(x, ab[1], ab[2]) - p))) < 0.5) "fit" else "approximate"

# ---- the table -------------------------------------------------------------

rows <- list()
row <- function(line, outcome, method, ab = NULL, tol = "-", alts = list(), fitted = NULL,
                phrase = "-") {
    rows[[length(rows) + 1]] <<- c(
        line, outcome, method,
        if (is.null(ab)) "-" else show(ab[1]), if (is.null(ab)) "-" else show(ab[2]), tol,
        if (length(alts) == 0) "-" else
            paste(sapply(alts, function(ab) paste0(show(ab[1]), ":", show(ab[2]))), collapse = ";"),
        if (is.null(fitted)) "-" else show(fitted), phrase)
}

# Quartiles 0.3 / 0.5 / 0.7.
ab <- least_squares(c(0.3, 0.5, 0.7), c(0.25, 0.5, 0.75))
stopifnot(abs(ab[1] - 1.528419) < 1e-6, abs(ab[1] - ab[2]) < 1e-9)
row("q 25 0.3 q 50 0.5 q 75 0.7", "fit", "least squares", ab, "1e-7")

# The 2.5 %, 50 % and 97.5 % points of Beta(2, 3), to 17 digits.
xs <- show(qbeta(c(0.025, 0.5, 0.975), 2, 3))
ab <- least_squares(as.numeric(xs), c(0.025, 0.5, 0.975))
stopifnot(abs(ab - c(2, 3)) < 1e-9)
row(sprintf("q 2.5 %s q 50 %s q 97.5 %s", xs[1], xs[2], xs[3]), "fit", "least squares", ab, "1e-7")

# Four points of about Beta(5, 20).
ab <- least_squares(c(0.16, 0.20, 0.24, 0.28), c(0.336584, 0.540123, 0.716622, 0.843996))
stopifnot(abs(ab - c(5, 20)) < 1e-3)
row("q 33.6584 0.16 q 54.0123 0.20 q 71.6622 0.24 q 84.3996 0.28", "fit", "least squares", ab,
    "1e-7")

# Weighted least squares that cannot meet every quantile.
ab <- least_squares(c(0.1, 0.2, 0.25, 0.6), c(0.10, 0.50, 0.60, 0.95), c(2, 1, 1, 0.5))
stopifnot(verdict(ab, c(0.1, 0.2, 0.25, 0.6), c(0.10, 0.50, 0.60, 0.95)) == "approximate")
row("q 10 0.1 w 2 q 50 0.2 q 60 0.25 q 95 0.6 w 0.5", "approximate", "least squares", ab, "1e-7")

# Ten quantiles of Beta(3, 7) rounded to two digits: a close compromise,
# met or not as the fitted percentages say.
ps <- seq(5, 95, by = 10)
xs <- formatC(qbeta(ps / 100, 3, 7), digits = 2, format = "f")
ab <- least_squares(as.numeric(xs), ps / 100)
row(paste(sprintf("q %g %s", ps, xs), collapse = " "), verdict(ab, as.numeric(xs), ps / 100),
    "least squares", ab, "1e-7")

# Exactly two quantiles: the exact root, including the two the calculator's
# own path misses.
pairs <- list(list("q 5 0.0001 q 95 0.001", 0.0001, 0.05, 0.001, 0.95),
              list("q 49 0.5 q 51 0.5001", 0.5, 0.49, 0.5001, 0.51),
              list("q 5 0.2 q 95 0.6", 0.2, 0.05, 0.6, 0.95),
              list("q 10 0.001 q 90 0.999", 0.001, 0.1, 0.999, 0.9),
              list("median 0.3 q 90 0.5", 0.3, 0.5, 0.5, 0.9))
for (c in pairs) {
    ab <- exact_pair(c[[2]], c[[3]], c[[4]], c[[5]])
    row(c[[1]], "fit", "least squares", ab, "1e-10")
}
# Percentages a millionth apart: Betas whose mass sits at the ends, b below
# the least shape the search reaches (a just above it), met by bracketing
# upwards from there. A and b follow the tiny difference of the percentages,
# so both sides hold them to a few parts in 1e10.
pairs <- list(list("q 5.35 0.338 q 5.3501651 0.829", 0.338, 0.0535, 0.829, 0.053501651),
              list("q 7.09 0.192 q 7.0901812 0.811", 0.192, 0.0709, 0.811, 0.070901812),
              list("q 10.7 0.345 q 10.7000649 0.631", 0.345, 0.107, 0.631, 0.107000649))
for (c in pairs) {
    ab <- exact_pair(c[[2]], c[[3]], c[[4]], c[[5]])
    stopifnot(ab[2] < 1e-6)
    row(c[[1]], "fit", "least squares", ab, "1e-9")
}
ab <- exact_pair(0.0001, 0.05, 0.001, 0.95)
stopifnot(abs(ab[1] / 2.43646 - 1) < 1e-5, abs(ab[2] / 5433.18 - 1) < 1e-5)
ab <- exact_pair(0.5, 0.49, 0.5001, 0.51)
stopifnot(abs(sum(ab) / 62800 - 1) < 0.01)

# Mode with one quantile: one root, two roots, none.
roots <- family_roots("mode", 0.2, 0, 0.4, 0.95)
stopifnot(length(roots) == 1)
row("mode 0.2 q 95 0.4", "fit", "mode family", roots[[1]], "1e-10")
roots <- family_roots("mode", 0.2, 0, 0.15, 0.2)
stopifnot(length(roots) == 2)
row("mode 0.2 q 20 0.15", "fit", "mode family", roots[[2]], "1e-10", roots[1])
stopifnot(length(family_roots("mode", 0.2, 0, 0.15, 0.5)) == 0)
closest <- family_closest("mode", 0.2, 0, 0.15, 0.5)
row("mode 0.2 q 50 0.15", "approximate", "mode family", closest$ab, "1e-8",
    fitted = closest$fitted)

# A member meeting the quantile just past the grid point where the residual
# is smallest.
roots <- family_roots("mode", 0.218, 0, 0.516, 0.95)
row("mode 0.218 q 95 0.516", "fit", "mode family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))

# Mean with one quantile.
roots <- family_roots("mean", 0.2, 0, 0.4, 0.9)
row("mean 0.2 q 90 0.4", "fit", "mean family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))
roots <- family_roots("mean", 0.287, 0, 0.407, 0.9)
row("mean 0.287 q 90 0.407", "fit", "mean family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))
roots <- family_roots("mean", 0.3, 0, 0.1, 0.1)
row("mean 0.3 q 10 0.1", "fit", "mean family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))

# Mode and mean with several quantiles: least squares within the family.
ab <- family_least_squares("mode", 0.25, c(0.2, 0.45), c(0.3, 0.9))
row("mode 0.25 q 30 0.2 q 90 0.45", verdict(ab, c(0.2, 0.45), c(0.3, 0.9)), "mode family", ab, "1e-8")
ab <- family_least_squares("mean", 0.3, c(0.2, 0.5), c(0.25, 0.9))
row("mean 0.3 q 25 0.2 q 90 0.5", verdict(ab, c(0.2, 0.5), c(0.25, 0.9)), "mean family", ab, "1e-8")

# Mean with sd: moments.
for (c in list(c(0.3, 0.1), c(0.02, 0.001))) {
    n <- c[1] * (1 - c[1]) / c[2]^2 - 1
    row(sprintf("mean %g sd %g", c[1], c[2]), "fit", "moments", c(c[1] * n, (1 - c[1]) * n),
        "1e-12")
}

# Within alone: maximum entropy, more and less mass than the uniform, and an
# interval off centre.
for (c in list(list("within 0.2 0.6 90", 0.2, 0.6, 0.9),
               list("within 0.2 0.6 30", 0.2, 0.6, 0.3),
               list("within 0.01 0.05 80", 0.01, 0.05, 0.8),
               # narrower than a quarter in logit m: only means inside reach 90 %
               list("within 0.544 0.661 90", 0.544, 0.661, 0.9),
               # the grid of totals once missed the greatest entropy here
               list("within 0.6 0.9999 40", 0.6, 0.9999, 0.4),
               list("within 0.08 0.49 25", 0.08, 0.49, 0.25),
               list("within 0.0001 0.245 50", 0.0001, 0.245, 0.5),
               # intervals touching an end, with less and more mass than the
               # uniform puts there
               list("within 0.001 0.3 20", 0.001, 0.3, 0.2),
               list("within 0.001 0.3 60", 0.001, 0.3, 0.6),
               list("within 0.7 0.9995 15", 0.7, 0.9995, 0.15),
               list("within 0.7 0.9995 70", 0.7, 0.9995, 0.7),
               list("within 0.0002 0.9 95", 0.0002, 0.9, 0.95),
               list("within 0.05 0.9999 80", 0.05, 0.9999, 0.8),
               list("within 0.3 0.4 5", 0.3, 0.4, 0.05))) {
    row(c[[1]], "fit", "maximum entropy", max_entropy(c[[2]], c[[3]], c[[4]]), "1e-5")
}

# Within with a mode or a mean: the member meeting the mass.
roots <- family_roots("mode", 0.2, 0.1, 0.4, 0.8)
row("mode 0.2 within 0.1 0.4 80", "fit", "mode family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))
roots <- family_roots("mean", 0.5, 0.4, 0.6, 0.5)
row("mean 0.5 within 0.4 0.6 50", "fit", "mean family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))
roots <- family_roots("mode", 0.0892, 0.0274, 0.451, 0.9)
row("mode 0.0892 within 0.0274 0.451 90", "fit", "mode family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))
roots <- family_roots("mean", 0.109, 0.0371, 0.208, 0.9)
row("mean 0.109 within 0.0371 0.208 90", "fit", "mean family", roots[[length(roots)]], "1e-10",
    rev(roots[-length(roots)]))


# Two roots closer than any grid step: the more concentrated one is the
# answer, the other its alternative.
for (c in list(list("mean 0.67 q 35.04 0.58", "mean", 0.67, 0.58, 0.3504),
               list("mode 0.26 q 39.668 0.25", "mode", 0.26, 0.25, 0.39668))) {
    roots <- family_roots(c[[2]], c[[3]], 0, c[[4]], c[[5]])
    stopifnot(length(roots) == 2)
    row(c[[1]], "fit", paste(c[[2]], "family"), roots[[2]], "1e-9", roots[1])
}
# Three members meet the mass: the answer and two alternatives, largest k first.
roots <- family_roots("mode", 0.0835, 0.0793, 0.7774, 0.8187)
stopifnot(length(roots) == 3)
row("mode 0.0835 within 0.0793 0.7774 81.87", "fit", "mode family", roots[[3]], "1e-9",
    rev(roots[1:2]))

# A mode at an end: a = 1 (mode 0) or b = 1 (mode 1), the density highest
# and finite at that end.
for (c in list(list("mode 0 q 95 0.1", 0, 0, 0.1, 0.95),
               list("mode 1 q 50 0.8", 1, 0, 0.8, 0.5),
               list("mode 0 within 0.05 0.3 60", 0, 0.05, 0.3, 0.6),
               list("mode 1 q 10 0.9", 1, 0, 0.9, 0.1))) {
    roots <- family_roots("mode", c[[2]], c[[3]], c[[4]], c[[5]])
    stopifnot(length(roots) >= 1)
    row(c[[1]], "fit", "mode family", roots[[length(roots)]], "1e-9", rev(roots[-length(roots)]))
}
ab <- family_roots("mode", 0, 0, 0.1, 0.95)[[1]]
stopifnot(abs(ab[2] - log(0.05) / log(0.9)) < 1e-9)

# Least squares whose global minimum lies far from the logit-normal start:
# Beta(1.25, 0.070), not the Beta(254, 36.7) beside it.
ab <- least_squares(c(0.490, 0.493, 0.846, 0.852), c(0.02, 0.04, 0.08, 0.13), c(1, 1.95, 1, 1))
stopifnot(abs(ab[1] - 1.25) < 0.01)
row("q 2 0.490 q 4 0.493 w 1.95 q 8 0.846 q 13 0.852", "approximate", "least squares", ab, "1e-6")

# Only the ratios of the weights count.
ab <- least_squares(c(0.1, 0.2, 0.4), c(0.25, 0.5, 0.75))
for (w in c("1e-30", "1", "1e290")) {
    row(sprintf("q 25 0.1 w %s q 50 0.2 w %s q 75 0.4 w %s", w, w, w), "approximate",
        "least squares", ab, "1e-7")
}
ab <- least_squares(c(0.1, 0.2, 0.4), c(0.25, 0.5, 0.75), c(3, 1, 1))
row("q 25 0.1 w 3e-200 q 50 0.2 w 1e-200 q 75 0.4 w 1e-200", "approximate", "least squares", ab,
    "1e-7")

# Errors: bad input, and sets without a method.
errors <- list(
    c("q 25 0.4 q 75 0.3", "do not rise together"),
    c("q 25 0.3 q 75 0.3", "same x"),
    c("q 50 0.3 q 50 0.4", "do not rise together"),
    c("q 25 1.2 q 75 0.5", "between 0 and 1"),
    c("q 25 0 q 75 0.5", "between 0 and 1"),
    c("mode 1.2 q 50 0.3", "between 0 and 1"),
    c("mode -0.1 q 50 0.3", "between 0 and 1"),
    c("q 25 0.2 q 25 0.2", "q 25 0.2 is given twice: one statement cannot fix a and b"),
    c("median 0.5 median 0.5", "median 0.5 is given twice"),
    c("q 25 0.2 w 3 q 25 0.2 q 75 0.5", "q 25 0.2 is given twice"),
    c("mode 0.2 q 20 0.15 q 20 0.15", "q 20 0.15 is given twice"),
    c("within 0.2 0.6 90 within 0.2 0.6 90", "within 0.2 0.6 90 is given twice"),
    c("mode 1e-300 q 50 0.5", "the mode 1e-300 lies too close to 0"),
    c("mode 0 q 50 0.3 within 0.2 0.6 90", "within with quantiles"),
    c("q 25 0 q 75 0.5", "between 0 and 1"),
    c("mean 0 q 50 0.3", "between 0 and 1"),
    c("mean -0.1 sd 0.1", "between 0 and 1"),
    c("within 0.6 0.2 90", "L must be below the upper end U"),
    c("within 0.2 1.5 90", "between 0 and 1"),
    c("q 0 0.2 q 50 0.5", "between 0 and 100"),
    c("q 25 0.2 q 100 0.5", "between 0 and 100"),
    c("within 0.2 0.6 120", "between 0 and 100"),
    c("q 25 0.2 w 0 q 75 0.5", "above 0"),
    c("q 25 0.2 w -1 q 75 0.5", "above 0"),
    c("q 25 0.2 quartile 75 0.5", "word 4 ('quartile') is not a judgement"),
    c("q 25 0.2 q 75 abc", "word 6 ('abc')"),
    c("q 25 nan q 75 0.5", "NaN"),
    c("q 25 0.2 q 75 inf", "infinity"),
    c("q 25 0.2 q 75 1e999", "too large"),
    c("q 25 0.2 q 75", "needs 2 numbers"),
    c("w 2 q 25 0.2", "must come directly after"),
    c("", "empty"),
    c("q 25 0.2", "a single quantile"),
    c("sd 0.1 q 25 0.2 q 75 0.5", "sd without mean"),
    c("sd 0.1", "sd without mean"),
    c("sd 0.1 within 0.2 0.6 90", "sd without mean"),
    c("mode 0.2 mode 0.3 q 50 0.3", "more than one mode"),
    c("mode 0.2 mean 0.3 q 50 0.3", "mode and mean together"),
    c("mean 0.3 sd 0.5", "too large for the mean"),
    c("mode 0.3", "alone"),
    c("within 0.2 0.6 90 q 50 0.3", "within with quantiles"))
for (e in errors) row(e[1], "error", "-", phrase = e[2])

con <- file(out, "w")
writeLines(c("# Generated by tests/reference/judgement_reference.R; do not edit.",
             "# line\toutcome\tmethod\ta\tb\ttolerance\talternatives\tfitted\terror",
             sapply(rows, paste, collapse = "\t")), con)
close(con)
cat(sprintf("wrote %d rows to %s\n", length(rows), out))
