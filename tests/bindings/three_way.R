# SPDX-License-Identifier: GPL-3.0-or-later
# The R side of the agreement test (three_way.py): answers every case of the
# cases folder with the R package and writes what it got, the doubles in
# hexadecimal so that they compare bit for bit.
# Usage: Rscript three_way.R CASES-FOLDER OUTPUT
args <- commandArgs(trailingOnly = TRUE)
library(vantrel)
cases <- args[1]
out <- file(args[2], open = "w", encoding = "UTF-8")

hex <- function(x) if (is.na(x)) "NA" else sprintf("%a", x)
emit <- function(section, index, outcome, a, b, m, n, text) {
    text <- gsub("[\t\n]", " ", text)
    writeLines(paste(section, index, outcome, hex(a), hex(b), hex(m), hex(n), text, sep = "\t"),
               out, useBytes = TRUE)
}
error_text <- function(e) {
    if (!inherits(e, "vantrel_error")) return(paste("NOT A vantrel_error:", conditionMessage(e)))
    enc2utf8(conditionMessage(e))
}

lines <- readLines(file.path(cases, "judgements.txt"), encoding = "UTF-8")
for (i in seq_along(lines)) {
    answer <- tryCatch(vantrel_fit(lines[i]), error = function(e) e)
    if (inherits(answer, "condition")) {
        emit("judgements", i, "error", NA, NA, NA, NA, error_text(answer))
    } else {
        emit("judgements", i, answer$outcome, answer$a, answer$b, answer$m, answer$n, answer$json)
    }
}

worked <- read.delim(file.path(cases, "worked.tsv"), header = FALSE, colClasses = "character",
                     quote = "", na.strings = character(0))
for (i in seq_len(nrow(worked))) {
    answer <- tryCatch(vantrel_calculate(worked[i, 2], worked[i, 3], worked[i, 4], worked[i, 5]),
                       error = function(e) e)
    if (inherits(answer, "condition")) {
        emit("worked", i, "error", NA, NA, NA, NA, error_text(answer))
    } else {
        emit("worked", i, answer$outcome, answer$a, answer$b, answer$m, answer$n,
             paste(answer$m_text, answer$n_text, answer$peak1, answer$peak2, answer$peak3))
    }
}

s <- vantrel_session(file.path(cases, "session.vantrel"))
for (i in seq_along(s$fits)) {
    f <- s$fits[[i]]
    emit("session", i, f$outcome, f$a, f$b, f$m, f$n, s$json[i])
}
close(out)
