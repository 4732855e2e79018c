/*
 * Turns the command line into an Options value and holds the usage text. ParseOptions walks the
 * arguments once, hands the values of --digits and --format to small setters, and then checks the
 * combinations that can only be judged when the whole line is known. Errors travel through one
 * shared field: a step that refuses its input writes usageError, and later steps run only while
 * that field is empty, so the first message is the one kept. Nothing is printed and no file is
 * opened here. The caller must look at usageError before using the other fields, which may be only
 * partly filled in.
 */
#include "solvetool/Options.h"

namespace solvetool {
namespace {

// LQ, LX, UQ and UX. The message at the end of ParseOptions spells out the word "four" and these
// names, so it has to change along with this number.
constexpr std::size_t kValuesPerCase = 4;

// Plain decimal digits only: no sign, blank or "$" hexadecimal.
std::optional<int> PlainNumber(std::string_view text) {
    constexpr std::size_t kLongest = 9;  // stays well inside an int
    // The length test counts characters: nine digits reach at most 999999999, below the 2147483647
    // of a 32-bit int, so the loop cannot overflow. Leading zeros count too, so "007" reads as 7
    // while "0000000007", ten characters, is refused. Empty text has to be refused here, since the
    // loop would not run and the result would be 0.
    if (text.empty() || text.size() > kLongest) return std::nullopt;
    int value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        // Moves the digits read so far one place left and adds the new one: for "21", 0 * 10 + 2
        // gives 2, then 2 * 10 + 1 gives 21.
        value = value * 10 + (c - '0');
    }
    return value;
}

// Serves both spellings, "--digits N" and "--digits=N". A refused value leaves options.digits as
// it was. When the option is given twice, the later number replaces the earlier one.
void SetDigits(Options& options, std::string_view text) {
    const std::optional<int> digits = PlainNumber(text);
    // The null test must come first, because *digits is undefined when nothing was read. Both
    // limits are themselves accepted.
    if (!digits || *digits < platform::kFewestDigits || *digits > platform::kMostDigits) {
        // The limits are written out as text here and in HelpText, while the test uses the
        // platform constants; a change to those constants has to be carried into both texts.
        options.usageError =
            "--digits needs a whole number from 1 to 21, not '" + std::string(text) + "'";
        return;
    }
    options.digits = *digits;
}

// "-" and a letter: a short option, not a value such as "-0.1".
bool IsShortOption(std::string_view arg) {
    // The size test protects arg[1], so an empty argument and a lone "-" are values. Only the
    // first two characters count: "-h" and "-x1" are options, and so is "-inf", which ParseOptions
    // reports as unknown unless "--" came before it. The explicit ranges do not depend on the
    // locale and, unlike std::isalpha, are defined for negative char values.
    return arg.size() >= 2 && arg[0] == '-' &&
           ((arg[1] >= 'a' && arg[1] <= 'z') || (arg[1] >= 'A' && arg[1] <= 'Z'));
}

// On an unknown name the format stays as it was: tab-separated, unless an earlier --format changed
// it.
void SetFormat(Options& options, std::string_view text) {
    const std::optional<OutputFormat> format = OutputFormatNamed(text);
    if (!format) {
        // The names come from OutputFormatNames, so a format added to the fit's list shows up in
        // this message by itself. HelpText describes the formats by hand and does not follow.
        options.usageError =
            "--format needs one of " + OutputFormatNames() + ", not '" + std::string(text) + "'";
        return;
    }
    options.format = *format;
}

}  // namespace

Options ParseOptions(int argc, const char* const* argv) {
    Options options;
    bool optionsEnded = false;
    // The index also advances inside the body, where an option consumes the argument after it, so
    // one turn of the loop can take two arguments.
    for (int i = 1; i < argc && options.usageError.empty(); ++i) {
        const std::string_view arg = argv[i];
        // Once "--" has been seen everything is a value, even "--help" or a second "--". Before
        // that, the bare "--" counts as an option itself, so it reaches the branch that ends them
        // instead of being stored as a value.
        const bool isOption = !optionsEnded && (arg.starts_with("--") || IsShortOption(arg));
        if (!isOption) {
            // emplace_back can build a std::string from a string_view, which push_back cannot, as
            // that conversion is explicit. The result is a copy that no longer depends on argv.
            options.values.emplace_back(arg);
        } else if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // The walk goes on after --help, so a wrong argument further along still sets
            // usageError.
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--strict") {
            options.strict = true;
        } else if (arg == "--judgements") {
            options.judgements = true;
        } else if (arg == "--session") {
            // Nothing follows the option when i + 1 equals argc, and a string must not be assigned
            // from the null pointer that ends argv. Otherwise the next argument is taken whatever
            // it looks like: "--session --strict" names a file called --strict and leaves strict
            // off.
            if (i + 1 == argc) {
                options.usageError = "--session needs a file name (- for standard input)";
            } else {
                options.session = argv[++i];
            }
        } else if (arg.starts_with("--session=")) {
            // The first "=" is the one that ends the option's name, so "--session=a=b" names the
            // file a=b. "--session=" stores an empty name, which still counts as a session and is
            // refused after the loop.
            options.session = std::string(arg.substr(arg.find('=') + 1));
        } else if (arg == "--digits") {
            if (i + 1 == argc) {
                options.usageError = "--digits needs a value";
            } else {
                // The increment happens before the read, so the number is both fetched and stepped
                // over; otherwise the next turn would store it as one of the case's values.
                SetDigits(options, argv[++i]);
            }
        } else if (arg.starts_with("--digits=")) {
            SetDigits(options, arg.substr(arg.find('=') + 1));
        } else if (arg == "--format") {
            if (i + 1 == argc) {
                options.usageError = "--format needs a value: one of " + OutputFormatNames();
            } else {
                SetFormat(options, argv[++i]);
            }
        } else if (arg.starts_with("--format=")) {
            SetFormat(options, arg.substr(arg.find('=') + 1));
        } else {
            // Near misses such as "--digit" or "--help=1" also end here: names are compared whole,
            // and only the spellings of --session, --digits and --format with "=" are matched by
            // prefix.
            options.usageError = "unknown option '" + std::string(arg) + "'";
        }
    }
    // These checks wait for the end of the loop because options may come in any order. The first
    // one that fails supplies the message: "--session f --judgements q 50 0.3" is told about the
    // two options, not about three stray values.
    if (options.usageError.empty() && options.session) {
        if (options.session->empty()) {
            options.usageError = "--session needs a file name (- for standard input)";
        } else if (options.judgements) {
            options.usageError = "--session and --judgements cannot be combined";
        } else if (!options.values.empty()) {
            // The file name was consumed in the loop and is not among the values, so "--session f
            // 10 0.2" reports 2.
            options.usageError = "--session reads only its file, but " +
                                 std::to_string(options.values.size()) +
                                 " other value(s) were given";
        }
    }
    // --help and --version need no values, a set of judgements has no fixed length, and --session
    // was dealt with above, so the count matters only for a plain case. An empty list passes and
    // means a batch; any other count but four is refused, as "10 0.2 90" is with "got 3".
    if (options.usageError.empty() && !options.help && !options.version && !options.judgements &&
        !options.session && !options.values.empty() && options.values.size() != kValuesPerCase) {
        options.usageError =
            "expected the four values LQ LX UQ UX, or none to read cases from "
            "standard input; got " +
            std::to_string(options.values.size());
    }
    return options;
}

// The view points at a string literal, which lives as long as the program, so the caller may keep
// it and has nothing to release.
std::string_view HelpText() {
    // The raw literal ends at the first closing parenthesis directly followed by a double quote,
    // so the text must not contain that pair. Backslashes are not escapes here: \t and \xHH reach
    // the reader as typed, which the passage on echoed fields relies on. Column names, option
    // names and the default number of digits are repeated by hand from ParseOptions and Rows.cpp
    // and have to be kept in step with them.
    return R"(Usage: vantrel-solve [--format F] [--digits N] [--strict] LQ LX UQ UX
  or:  vantrel-solve [--format F] [--digits N] [--strict] < cases
  or:  vantrel-solve --judgements [--format F] [--digits N] [--strict]
                     [JUDGEMENT...]
  or:  vantrel-solve --session FILE [--format F] [--digits N] [--strict]
  or:  vantrel-solve --help | --version
Fits Beta(a, b) on [0, 1] to two quantile statements, with the same numbers
the Vantrel calculator shows: LQ percent of the distribution at or below LX
(the lower statement) and UQ percent at or below UX (the upper statement).

With four values it solves that case. With none it reads cases from standard
input, one per line: four fields separated by spaces or tabs; blank lines and
lines starting with # are skipped; each line is answered as it arrives.

  LQ, UQ   whole percentages from 1 to 99
  LX, UX   x values in [0, 1], written with "." as the decimal separator
           whatever the regional settings (1e-1 and .5 are accepted)

Options:
  --format F     write each case in the form F (below); tsv by default
  --digits N     print the numbers with N significant digits (1 to 21)
  --judgements   read sets of judgements instead of two statements (below)
  --session FILE
                 fit and pool the experts of a session file (below); - reads
                 the file from standard input
  --strict       exit with status 4 when a row is approximate, no-bracket or
                 iteration-limit (a prior that misses its judgements)
  -h, --help     print this help and exit
  --version      print the version and exit

Output (--format tsv, the default): a header line, then one tab-separated row
per case with the columns
  LQ LX UQ UX  the inputs as given
  mean         m, the mean fraction a / (a + b) (the calculator's "Alpha")
  total        n = a + b (the calculator's "Beta")
  a, b         n * m and n * (1 - m)
  brack1..3    the iteration peaks of the three bisections
  status       fit, approximate, no-bracket, iteration-limit or error (below)
  note         what the status means for these inputs, with the percentages
               Beta(a, b) puts at or below each x, or the error message

Status:
  fit              the bisection on the total met its tolerance and
                   Beta(a, b) meets both statements: its percentage at each
                   x rounds to the one asked
  approximate      the bisection met its tolerance, but Beta(a, b) misses a
                   statement by half a point or more
  no-bracket       the doubled total reached the ceiling, the bisection on
                   the total was skipped; m and n do not meet both statements
  iteration-limit  the bisection on the total stopped at its limit
  error            a field did not read or the solve failed

Numbers use the calculator's display format (8 significant digits) with "."
as the separator; --digits N prints mean, total, a and b with N significant
digits (1 to 21; 21 digits read back as the same extended value, though they
are not its exact decimal expansion). Tabs, control characters and bytes that
are not UTF-8 in echoed fields appear as \t, \n, \r or \xHH. A diagnostic of
the special functions goes to standard error; nothing waits for input.

--format F (or --format=F) writes each case in another form instead:
  csv      the same header and columns as RFC 4180 CSV: lines end in CR LF;
           a field holding a comma, a double quote, CR or LF is quoted, its
           double quotes doubled; fields appear as given, except bytes that
           are not UTF-8 (\xHH) and a text that does not read as a number
           and starts with =, +, -, @, tab or CR, which gets a leading ' so
           that a spreadsheet does not take it for a formula
  json     one JSON object per line (JSON Lines), no header: "inputs" (null
           when the fields did not read), "given" (the fields as typed),
           "outcome", "note", "m", "n", "a", "b", "peaks" (brack1..3),
           "fitted" (the fitted distribution's percentages at LX and UX,
           its quantiles, mean, sd, mode, median, 5 % and 95 % points);
           numbers are the shortest decimals that read back as the same
           double, whatever --digits says; null where a number is absent
  r        prior <- function(x) dbeta(x, shape1 = a, shape2 = b)
  stan     theta ~ beta(a, b);  // theta ~ beta_proportion(m, n);
  jags     theta ~ dbeta(a, b)
  pymc     pm.Beta("theta", alpha=a, beta=b)
  scipy    scipy.stats.beta(a, b)
  preliz   pz.Beta(alpha=a, beta=b)
  text     "case:" and the four fields, a, b, m and n, then the status and
           note; a blank line between cases
The model code formats (r to preliz) write one line per case, in the order of
the cases; when the status is not fit, the status and note follow as a comment
on the same line (# for R, JAGS and Python, // for Stan, after Stan's
beta_proportion comment); an error row is a comment line alone. Typed text
in a comment keeps only letters, digits, space, ".", "+" and "-"; any other
byte appears as \xHH, so the comment cannot be read as code. Their numbers
have 6 significant digits unless --digits says otherwise (--digits applies to
text, csv and tsv as well), with "." and exponents written as 1.5E-7.

Judgements (--judgements): a case is a set of judgements, words and numbers
separated by spaces, tabs or commas, one case per line of standard input
(blank lines and lines starting with # are skipped) or as the arguments:
  q P X [w W]    P % at or below X; P in (0, 100), may be fractional;
                 X in (0, 1); an optional weight W > 0 (1 when not given)
  median X       the same as q 50 X
  mode M         the most likely value M in (0, 1); implies a, b > 1
  mean M         the mean M in (0, 1)
  sd S           the standard deviation S > 0; only with mean
  within L U P   P % between L and U, 0 < L < U < 1
  bins E0 .. Ek chips C1 .. Ck
                 a roulette: k + 1 increasing edges in [0, 1] and k whole
                 counts of chips >= 0 (not all 0); the share of the chips
                 up to each inner edge is the probability at or below it.
                 Fitted with the q: least squares at the inner edges whose
                 share lies strictly between 0 and 1; met when every share
                 is within half a chip's share or half a point
The set decides the method, named in the output:
  least squares    two or more q (or median) and nothing else: the a and b
                   that minimise the weighted sum of squared misses of the
                   percentages (two q: the exact root)
  mode family      mode with q or within: a = 1 + M k, b = 1 + (1 - M) k,
                   the member that meets the statement (several q: least
                   squares within the family); other members that meet it
                   are named as alternatives
  mean family      mean with q or within: a = M n, b = (1 - M) n, likewise
  moments          mean with sd: n = M (1 - M) / S^2 - 1
  maximum entropy  within alone: of the Betas with P % in [L, U], the one of
                   greatest entropy
Any other set is an error row saying what is missing or what conflicts.
The tables' columns are then
  judgements   the case in canonical form (as typed when it did not read)
  a, b         the fitted Beta(a, b)
  m, n         its mean a / (a + b) and total a + b
  method       the method above
  status       fit (every quantile and mass met within half a point, mode,
               mean and sd to 1e-9 relative), approximate (the best
               compromise misses a judgement; the note names it and, past
               half a point, the judgements that pull against the others)
               or error
  worst        the largest miss of a quantile or mass, in percentage points
  note         what the status means, or the error message
JSON adds "case" (the canonical form), "method", "worst", "judgements" (per
judgement: index, kind, asked, fitted, miss, met; a roulette adds "bins",
per bin lo, hi, chips, fitted chips, miss, askedShare, fittedShare and met,
and its asked, fitted and miss are the shares in percent at the edge that
misses most), "alternatives" (a, b, m,
n of other Betas that meet the judgements) and "sensitivity" (per
judgement, the range of a, b, m and n when it moves by its precision: x
values by half a unit of their last digit, percentages by one point; "most"
is the judgement the fit depends on most), "conflict" (null, or the
judgements that pull against the others: "pulling" and "against" as places
from 0, "worst" the others' own worst miss, "text" the note's words);
"inputs" numbers and "peaks" are null. The model code formats write the
prior as for two statements; text adds the method.

Session (--session FILE): the experts of a .vantrel session file, each one's
judgements fitted as a case of --judgements is, one row per expert in the
file's order; then one row for the Beta closest to the linear pool of the
experts that have a fit (fitted to the pool's quantiles, with its verdict and
worst miss; with one such expert, that expert's Beta itself) and one for the
log pool. An expert's Beta is the one the file says it picked, if any, among
those that meet its judgements as well. An expert without a fit is an error
row and the other rows still come; without any fit both pool rows are
errors. A file that does not read gives a message naming it and what is
wrong, and nothing else. The tables put three columns before the judgement
columns:
  prior        expert, linear-beta or log-pool
  name         the expert's name, or what the pooled prior is
  chosen       yes for the prior the session chose, else no
JSON adds "prior", "expert" (its number from 1; null for a pool), "name" and
"chosen" (true or false). Text and the model code formats put a label before
each row ("expert 1: NAME", a comment line in model code); the chosen one's
label ends in (the session's prior).

Exit status: 0 when every case solved (approximate rows count as solved),
1 when any row is an error, 2 for a wrong command line, 3 when the input or
the session file could not be read or the output could not be written, 4
with --strict when no row is an error but a row is approximate, no-bracket
or iteration-limit.
A line longer than 65536 bytes (a CR before its line break not counted) is
one error row, whether or not it ends in a line break.
)";
}

}  // namespace solvetool
