// SPDX-License-Identifier: GPL-3.0-or-later
// The session file and the report at sizes no real session reaches, which a
// hostile or broken file can:
//   * ReadManyMembers/N: reading a session with N members the format does
//     not know (160,000 are 1.8 MB); the time per member should stay the
//     same as N grows, the reading being linear.
//   * PdfReport/N: writing the PDF report of N experts to a file; the
//     counter peak_rss_MB is the process's peak resident memory after it,
//     which should grow little with N (each expert's plot is kept as PNG
//     bytes, the PDF goes to the file as it is made). Run one size a
//     process, as the peak only grows:
//       bench_session --benchmark_filter=PdfReport/1000
//     and check it with /usr/bin/time -v.

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "fit/Judgement.h"
#include "report/Report.h"
#include "session/SessionFile.h"

namespace {

std::string ManyMembers(int members) {
    std::string text = R"({"format":"vantrel-session","version":1,"experts":[])";
    for (int i = 0; i < members; ++i) text += ",\"u" + std::to_string(i) + "\":0";
    return text + "}";
}

void ReadManyMembers(benchmark::State& state) {
    const auto members = static_cast<int>(state.range(0));
    const std::string text = ManyMembers(members);
    for (auto _ : state) benchmark::DoNotOptimize(session::ParseSession(text, "many.vantrel"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
    state.counters["members"] = members;
    state.counters["us_per_member"] = benchmark::Counter(
        static_cast<double>(members) * 1e-6,
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(ReadManyMembers)->Arg(10000)->Arg(40000)->Arg(160000)->Unit(benchmark::kMillisecond);

session::Session ManyExperts(int experts) {
    session::Session s;
    for (int e = 0; e < experts; ++e) {
        session::Expert expert;
        expert.name = "Expert " + std::to_string(e + 1);
        const std::string low = "0." + std::to_string(10 + e % 20);
        const std::string high = "0." + std::to_string(50 + e % 30);
        expert.judgements = {fit::QuantileJudgement("5", low), fit::QuantileJudgement("95", high)};
        s.experts.push_back(expert);
    }
    return s;
}

double PeakRssMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024;
}

void PdfReport(benchmark::State& state) {
    const session::Session s = ManyExperts(static_cast<int>(state.range(0)));
    const std::string path = (std::filesystem::temp_directory_path() /
                              ("vantrel-bench-" + std::to_string(::getpid()) + ".pdf"))
                                 .string();
    report::ReportSource source;
    source.session = &s;
    source.sessionName = QStringLiteral("bench.vantrel");
    for (auto _ : state) report::WriteReport(source, QString::fromStdString(path));
    std::error_code ignored;
    state.counters["pdf_MB"] =
        static_cast<double>(std::filesystem::file_size(path, ignored)) / (1024 * 1024);
    std::filesystem::remove(path, ignored);
    state.counters["peak_rss_MB"] = PeakRssMegabytes();
}
BENCHMARK(PdfReport)->Arg(10)->Arg(100)->Arg(1000)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

int main(int argc, char** argv) {
    // The report draws text and plots but opens no window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
