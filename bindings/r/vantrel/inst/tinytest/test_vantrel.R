# The R package's tests. With VANTREL_SOURCE_DIR and VANTREL_SOLVE set (as
# CTest sets them) they also compare with the R reference table and with
# vantrel-solve; R CMD check runs the rest.
source_dir <- Sys.getenv("VANTREL_SOURCE_DIR")
solve <- Sys.getenv("VANTREL_SOLVE")
have_tool <- nzchar(source_dir) && nzchar(solve)
example <- system.file("examples", "three-experts.vantrel", package = "vantrel")

tool_json <- function(args, input = NULL) {
    # The tool exits with 1 after an error row, which is what some cases ask.
    suppressWarnings(system2(solve, c("--format", "json", shQuote(args)), stdout = TRUE,
                             input = input))
}

# A fit is an object with the fields and the class the documentation gives.
f <- vantrel_fit("q 25 0.25 q 50 0.30 q 75 0.40")
expect_inherits(f, "vantrel_fit")
expect_equal(f$m, f$a / (f$a + f$b), tolerance = 1e-15)
expect_equal(f$n, f$a + f$b, tolerance = 1e-15)
expect_equal(f$method, "least squares")
expect_equal(nrow(f$judgements), 3L)
expect_equal(f$judgements$kind, c("q", "q", "q"))
expect_equal(f$outcome == "fit", all(f$judgements$met))
expect_true(is.data.frame(f$sensitivity))
expect_stdout(print(f), "least squares")

# Several sets: one row each.
sets <- c("mode 0.2 q 95 0.4", "mean 0.3 sd 0.1", "within 0.2 0.6 90")
fits <- vantrel_fit(sets)
frame <- as.data.frame(fits)
expect_equal(nrow(frame), 3L)
expect_equal(frame$method, c("mode family", "moments", "maximum entropy"))
expect_identical(frame$a[2], vantrel_fit(sets[2])$a)

# Errors are conditions of class vantrel_error with the engine's message.
bad <- c("q 25 0.2x", "q 25 0.3 q 50 0.2", "sd 0.1")
for (b in bad) {
    e <- tryCatch(vantrel_fit(b), error = function(e) e)
    expect_inherits(e, "vantrel_error")
    if (have_tool) {
        # The tool's note, as its JSON writes it (these messages need no escapes).
        note <- paste0("\"note\":\"", conditionMessage(e), "\"")
        expect_true(grepl(note, tool_json(c("--judgements", b)), fixed = TRUE), info = b)
    }
}
expect_error(vantrel_fit(c("mean 0.3 sd 0.1", "q 25 2")), "^set 2: ", class = "vantrel_error")
expect_error(vantrel_session(file.path(tempdir(), "none.vantrel")), "none.vantrel",
             class = "vantrel_error")
expect_error(vantrel_calculate(5, 1.5, 15, 0.75), "LX: '1.5' is outside", class = "vantrel_error")

# The calculator, vectorised: each row is the single case's.
both <- vantrel_calculate(c(5, 10), c(0.15, 0.2), 95, 0.75)
expect_equal(nrow(both), 2L)
second <- both[2, ]
rownames(second) <- NULL
expect_identical(second, vantrel_calculate(10, 0.2, 95, 0.75))
expect_identical(vantrel_calculate("5", "0.15", "15", "0.75"), vantrel_calculate(5, 0.15, 15, 0.75))

# A session: experts, pools and the chosen prior.
s <- vantrel_session(example)
expect_equal(nrow(s$pools), 2L)
expect_equal(nrow(s$prior), 1L)
expect_true(s$prior$chosen)
expect_equal(s$experts$expert, seq_len(nrow(s$experts)))

if (have_tool) {
    # The reference table of the judgement fitter (R's own optimisers).
    cases <- read.delim(file.path(source_dir, "tests", "reference", "judgement_cases.tsv"),
                        comment.char = "", skip = 1, colClasses = "character", quote = "")
    names(cases)[1] <- "line"
    for (i in seq_len(nrow(cases))) {
        k <- cases[i, ]
        if (k$outcome == "error") {
            expect_error(vantrel_fit(k$line), k$error, fixed = TRUE, class = "vantrel_error")
            next
        }
        got <- vantrel_fit(k$line)
        tol <- as.numeric(k$tolerance)
        expect_equal(got$outcome, k$outcome, info = k$line)
        expect_equal(got$method, k$method, info = k$line)
        expect_true(abs(got$a / as.numeric(k$a) - 1) <= tol, info = k$line)
        expect_true(abs(got$b / as.numeric(k$b) - 1) <= tol, info = k$line)
    }
    # The JSON of each fit is vantrel-solve's.
    lines <- cases$line[cases$outcome != "error"]
    expect_identical(vapply(vantrel_fit(lines), function(x) x$json, ""),
                     tool_json("--judgements", input = lines))
    expect_identical(s$json, tool_json(c("--session", example)))
    tsv <- system2(solve, c("--digits", "21", "5", "0.15", "15", "0.75"), stdout = TRUE)
    row <- strsplit(tsv, "\t")
    row <- setNames(row[[2]], row[[1]])
    one <- vantrel_calculate(5, 0.15, 15, 0.75)
    expect_equal(c(one$m_text, one$n_text, one$a_text, one$b_text),
                 unname(row[c("mean", "total", "a", "b")]))
}
