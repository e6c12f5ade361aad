// The console reporter of the benchmark programs, which also keeps each
// benchmark's real and CPU time by name so that a program can print its
// targets and the ratios they are stated in (ours against raw SQLite, a
// screen against its computation alone...). With repetitions, the median
// stands for the benchmark.
#pragma once

#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class ReporteTiempos : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const auto& r : runs) {
      if (r.run_type == Run::RT_Aggregate && r.aggregate_name != "median") continue;
      const std::string nombre =
          r.run_type == Run::RT_Aggregate ? r.run_name.str() : r.benchmark_name();
      ns_[nombre] = r.GetAdjustedRealTime() * Factor(r.time_unit);
      cpu_ns_[nombre] = r.GetAdjustedCPUTime() * Factor(r.time_unit);
    }
    ConsoleReporter::ReportRuns(runs);
  }
  // Real time of one benchmark in nanoseconds; 0 when it did not run.
  double Ns(const std::string& nombre) const {
    auto it = ns_.find(nombre);
    return it == ns_.end() ? 0.0 : it->second;
  }
  double Us(const std::string& nombre) const { return Ns(nombre) / 1e3; }
  // CPU time of one benchmark in milliseconds; 0 when it did not run.
  double CpuMs(const std::string& nombre) const {
    auto it = cpu_ns_.find(nombre);
    return it == cpu_ns_.end() ? 0.0 : it->second / 1e6;
  }
  // Time of `a` over time of `b`; 0 when either did not run.
  double Relacion(const std::string& a, const std::string& b) const {
    return Ns(a) > 0 && Ns(b) > 0 ? Ns(a) / Ns(b) : 0.0;
  }
  // CPU time of `a` over CPU time of `b` (what a busy machine or a disk flush
  // does not inflate); 0 when either did not run.
  double RelacionCpu(const std::string& a, const std::string& b) const {
    return CpuMs(a) > 0 && CpuMs(b) > 0 ? CpuMs(a) / CpuMs(b) : 0.0;
  }

 private:
  static double Factor(benchmark::TimeUnit u) {
    switch (u) {
      case benchmark::kSecond:
        return 1e9;
      case benchmark::kMillisecond:
        return 1e6;
      case benchmark::kMicrosecond:
        return 1e3;
      default:
        return 1;
    }
  }
  std::map<std::string, double> ns_;
  std::map<std::string, double> cpu_ns_;
};
