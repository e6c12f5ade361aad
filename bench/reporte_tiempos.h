// The console reporter of the benchmark programs, which also keeps each
// benchmark's real time by name so that a program can print the ratios its
// targets are stated in (ours against raw SQLite, and the like).
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class ReporteTiempos : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) ns_[r.benchmark_name()] = r.GetAdjustedRealTime() * Factor(r.time_unit);
    ConsoleReporter::ReportRuns(runs);
  }
  // Real time of one benchmark in nanoseconds; 0 when it did not run.
  double Ns(const std::string& nombre) const {
    auto it = ns_.find(nombre);
    return it == ns_.end() ? 0.0 : it->second;
  }
  double Us(const std::string& nombre) const { return Ns(nombre) / 1e3; }
  // Time of `a` over time of `b`; 0 when either did not run.
  double Relacion(const std::string& a, const std::string& b) const {
    return Ns(a) > 0 && Ns(b) > 0 ? Ns(a) / Ns(b) : 0.0;
  }

 private:
  static double Factor(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond: return 1e9;
      case benchmark::kMillisecond: return 1e6;
      case benchmark::kMicrosecond: return 1e3;
      default: return 1;
    }
  }
  std::map<std::string, double> ns_;
};
