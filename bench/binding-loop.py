# SPDX-License-Identifier: GPL-3.0-or-later
"""10,000 fits through the Python module, as BindingLoop.cpp times the
engine: microseconds per fit without and with the sensitivity refits."""
import sys
import time

import vantrel

fits = int(sys.argv[1]) if len(sys.argv) > 1 else 10000
sets = ["q 25 0.25 q 50 0.30 q 75 0.40", "mode 0.2 q 95 0.4", "mean 0.3 sd 0.1",
        "within 0.2 0.6 90", "q 5 0.1 q 95 0.5"]
for sensitivity in (False, True):
    checksum = 0.0
    start = time.perf_counter()
    for i in range(fits):
        checksum += vantrel.fit(sets[i % len(sets)], sensitivity=sensitivity).a
    took = time.perf_counter() - start
    print(f"Python: {fits} fits, sensitivity {'on' if sensitivity else 'off'}: "
          f"{took / fits * 1e6:.1f} us per fit (checksum {checksum!r})")
