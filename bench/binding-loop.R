# SPDX-License-Identifier: GPL-3.0-or-later
# 10,000 fits through the R package, one call each, as BindingLoop.cpp times
# the engine: microseconds per fit without and with the sensitivity refits.
library(vantrel)
args <- commandArgs(trailingOnly = TRUE)
fits <- if (length(args) > 0) as.integer(args[1]) else 10000L
sets <- c("q 25 0.25 q 50 0.30 q 75 0.40", "mode 0.2 q 95 0.4", "mean 0.3 sd 0.1",
          "within 0.2 0.6 90", "q 5 0.1 q 95 0.5")
for (sensitivity in c(FALSE, TRUE)) {
    checksum <- 0
    took <- system.time(for (i in seq_len(fits)) {
        checksum <- checksum + vantrel_fit(sets[(i - 1) %% length(sets) + 1],
                                           sensitivity = sensitivity)$a
    })[["elapsed"]]
    cat(sprintf("R: %d fits, sensitivity %s: %.1f us per fit (checksum %.17g)\n", fits,
                if (sensitivity) "on" else "off", took / fits * 1e6, checksum))
}
