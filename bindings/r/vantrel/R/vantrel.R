# SPDX-License-Identifier: GPL-3.0-or-later
# The package's functions: the engine's answers (src/vantrel.cpp) with their
# classes, and its errors as conditions of class vantrel_error.

vantrel_error <- function(message, call = sys.call(-1)) {
    structure(class = c("vantrel_error", "error", "condition"),
              list(message = message, call = call))
}

fit_object <- function(x) {
    structure(x, class = "vantrel_fit")
}

vantrel_fit <- function(judgements, sensitivity = TRUE) {
    if (!is.character(judgements) || length(judgements) == 0) {
        stop(vantrel_error("judgements must be a character vector of sets such as 'q 25 0.25 q 75 0.4'"))
    }
    fits <- .vantrel_fit_sets(judgements, isTRUE(sensitivity))
    for (i in seq_along(fits)) {
        if (fits[[i]]$outcome == "error") {
            message <- fits[[i]]$note
            if (length(fits) > 1) message <- paste0("set ", i, ": ", message)
            stop(vantrel_error(message))
        }
    }
    fits <- lapply(fits, fit_object)
    if (length(fits) == 1) return(fits[[1]])
    structure(fits, class = "vantrel_fits")
}

print.vantrel_fit <- function(x, ...) {
    if (!is.null(x$case)) cat("case: ", x$case, "\n", sep = "")
    if (x$outcome == "error") {
        cat("error: ", x$note, "\n", sep = "")
        return(invisible(x))
    }
    cat(sprintf("Beta(a = %.6g, b = %.6g), mean %.6g, total %.6g\n", x$a, x$b, x$m, x$n))
    if (!is.na(x$method)) cat("method: ", x$method, "\n", sep = "")
    cat("outcome: ", x$outcome, "\n", sep = "")
    if (nzchar(x$note)) cat("note: ", x$note, "\n", sep = "")
    if (nrow(x$judgements) > 0) {
        cat("judgements:\n")
        print(x$judgements, row.names = FALSE)
    }
    if (nrow(x$alternatives) > 0) {
        cat("alternatives:\n")
        print(x$alternatives, row.names = FALSE)
    }
    invisible(x)
}

fit_row <- function(x) {
    data.frame(case = if (is.null(x$case)) NA_character_ else x$case,
               a = x$a, b = x$b, m = x$m, n = x$n, method = x$method,
               outcome = x$outcome, worst = x$worst, note = x$note,
               stringsAsFactors = FALSE)
}

as.data.frame.vantrel_fit <- function(x, ...) fit_row(x)

as.data.frame.vantrel_fits <- function(x, ...) {
    do.call(rbind, lapply(unclass(x), fit_row))
}

print.vantrel_fits <- function(x, ...) {
    print(as.data.frame(x), ...)
    invisible(x)
}

vantrel_calculate <- function(lq, lx, uq, ux) {
    # Numbers are typed as the shortest decimal that reads back as the same
    # double, as the calculator's fields would hold them.
    as_field <- function(v) {
        if (is.character(v)) return(v)
        if (!is.numeric(v)) stop(vantrel_error("the statements must be numbers or texts"))
        vapply(v, function(d) if (is.na(d)) "NA" else format_shortest(d), "")
    }
    fields <- list(as_field(lq), as_field(lx), as_field(uq), as_field(ux))
    n <- max(lengths(fields))
    if (any(lengths(fields) == 0)) return(stop(vantrel_error("a statement is empty")))
    fields <- lapply(fields, rep_len, length.out = n)
    answer <- .vantrel_calculate_cases(fields[[1]], fields[[2]], fields[[3]], fields[[4]])
    bad <- which(answer$outcome == "error")
    if (length(bad) > 0) {
        message <- answer$note[bad[1]]
        if (n > 1) message <- paste0("case ", bad[1], ": ", message)
        stop(vantrel_error(message))
    }
    answer$json <- NULL
    as.data.frame(answer, stringsAsFactors = FALSE)
}

# The shortest decimal text that reads back as the same double; whole
# numbers without an exponent, as a percentage is typed.
format_shortest <- function(d) {
    if (d == round(d) && abs(d) < 1e15) return(sprintf("%.0f", d))
    for (digits in 1:17) {
        text <- sprintf("%.*g", digits, d)
        if (as.numeric(text) == d) return(text)
    }
    sprintf("%.17g", d)
}

vantrel_session <- function(path) {
    if (!is.character(path) || length(path) != 1 || is.na(path)) {
        stop(vantrel_error("path must be the name of one .vantrel file"))
    }
    rows <- .vantrel_session_rows(path.expand(path))
    if (!is.null(rows$error)) stop(vantrel_error(rows$error))
    fits <- lapply(rows$fits, fit_object)
    frame <- function(which) {
        data.frame(prior = rows$prior[which], expert = rows$expert[which],
                   name = rows$name[which], chosen = rows$chosen[which],
                   do.call(rbind, lapply(fits[which], fit_row)),
                   stringsAsFactors = FALSE)
    }
    experts <- which(rows$prior == "expert")
    pools <- which(rows$prior != "expert")
    expert_frame <- if (length(experts) > 0) frame(experts) else NULL
    if (!is.null(expert_frame)) {
        expert_frame$weight <- rows$expert_weight
        expert_frame$judgements <- rows$expert_judgements
    }
    chosen <- which(rows$chosen)
    prior <- if (length(chosen) == 1 && fits[[chosen]]$outcome != "error") frame(chosen) else NULL
    structure(list(notes = rows$notes, experts = expert_frame, pools = frame(pools),
                   prior = prior, fits = fits, json = rows$json),
              class = "vantrel_session")
}

print.vantrel_session <- function(x, ...) {
    if (!is.null(x$experts)) {
        cat("experts:\n")
        print(x$experts[, c("expert", "name", "a", "b", "outcome", "chosen")], row.names = FALSE)
    }
    cat("pools:\n")
    print(x$pools[, c("prior", "name", "a", "b", "outcome", "chosen")], row.names = FALSE)
    invisible(x)
}
