// Composing the demo-mode request body for a 4 MB image, stage by stage, next to a plain memcpy
// of the same bytes as the ceiling. Every figure is in bytes of the image per second.

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <string>

#include "base/bytes.h"
#include "base/encoding.h"
#include "base/file_io.h"
#include "ocr/service.h"

namespace {

namespace fs = std::filesystem;
using namespace lumora;

constexpr std::size_t kImageSize = 4 * 1024 * 1024;

fs::path gImagePath;
Bytes gImage;

Bytes randomBytes(std::size_t size) {
    std::mt19937_64 random(20240101);
    Bytes bytes(size);
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
        const std::uint64_t word = random();
        std::memcpy(bytes.data() + i, &word, 8);
    }
    return bytes;
}

// The body exactly as the general recognition composes it for a local file in demo mode.
std::string composeDemoBody(const fs::path& imagePath, const service::ServiceHosts& hosts) {
    const std::optional<Bytes> image = readWholeFile(imagePath);
    const std::string imageBase64 = image ? base64Encode(*image) : std::string();
    std::string body = "image=data%3Aimage%2Fpng%3Bbase64%2C";
    appendPercentEncoded(body, imageBase64);
    body += "&image_url&type=";
    body += service::demoTypeValue(hosts, service::kGeneralBasicPath);
    body += "&detect_direction=false";
    return body;
}

long minorFaults() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Rate in image bytes, and the page faults per iteration: on a virtual machine a fault can cost
// more than the encoding of the page it brings in.
class Figures {
  public:
    explicit Figures(benchmark::State& state) : state_(state), faults_(minorFaults()) {}
    ~Figures() {
        state_.SetBytesProcessed(static_cast<std::int64_t>(state_.iterations()) *
                                 static_cast<std::int64_t>(kImageSize));
        state_.counters["faults"] = benchmark::Counter(static_cast<double>(minorFaults() - faults_),
                                                       benchmark::Counter::kAvgIterations);
    }
    Figures(const Figures&) = delete;
    Figures& operator=(const Figures&) = delete;

  private:
    benchmark::State& state_;
    long faults_;
};

void BM_Memcpy(benchmark::State& state) {
    std::string target(kImageSize, '\0');
    Figures figures(state);
    for (auto _ : state) {
        std::memcpy(target.data(), gImage.data(), kImageSize);
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
}

void BM_ReadWholeFile(benchmark::State& state) {
    Figures figures(state);
    for (auto _ : state) {
        std::optional<Bytes> image = readWholeFile(gImagePath);
        benchmark::DoNotOptimize(image);
    }
}

void BM_Base64Encode(benchmark::State& state) {
    Figures figures(state);
    for (auto _ : state) {
        std::string text = base64Encode(gImage);
        benchmark::DoNotOptimize(text);
    }
}

void BM_PercentEncodeOfBase64(benchmark::State& state) {
    const std::string imageBase64 = base64Encode(gImage);
    Figures figures(state);
    for (auto _ : state) {
        std::string text = percentEncode(imageBase64);
        benchmark::DoNotOptimize(text);
    }
}

void BM_ComposeDemoBody(benchmark::State& state) {
    const service::ServiceHosts hosts = service::serviceHostsFrom("", "");
    std::size_t bodySize = 0;
    Figures figures(state);
    for (auto _ : state) {
        std::string body = composeDemoBody(gImagePath, hosts);
        bodySize = body.size();
        benchmark::DoNotOptimize(body);
    }
    state.counters["body_MB"] = static_cast<double>(bodySize) / 1e6;
}

// The same two with every megabyte fresh from the kernel, as for the first image after a pause:
// the memory given back between iterations has to be paged in again.
void BM_MemcpyIntoFreshMemory(benchmark::State& state) {
    Figures figures(state);
    for (auto _ : state) {
        void* target =
            ::mmap(nullptr, kImageSize, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (target == MAP_FAILED) {
            state.SkipWithError("mmap failed");
            break;
        }
        std::memcpy(target, gImage.data(), kImageSize);
        benchmark::DoNotOptimize(target);
        benchmark::ClobberMemory();
        state.PauseTiming();
        ::munmap(target, kImageSize);
        state.ResumeTiming();
    }
}

void BM_ComposeDemoBodyIntoFreshMemory(benchmark::State& state) {
    const service::ServiceHosts hosts = service::serviceHostsFrom("", "");
    Figures figures(state);
    for (auto _ : state) {
        std::string body = composeDemoBody(gImagePath, hosts);
        benchmark::DoNotOptimize(body);
        state.PauseTiming();
        body = std::string();
        ::malloc_trim(0);
        state.ResumeTiming();
    }
}

// Five runs each, reported as mean, median and spread: on a shared virtual machine single runs
// vary by a third.
void repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Memcpy)->Apply(repeated);
BENCHMARK(BM_ReadWholeFile)->Apply(repeated);
BENCHMARK(BM_Base64Encode)->Apply(repeated);
BENCHMARK(BM_PercentEncodeOfBase64)->Apply(repeated);
BENCHMARK(BM_ComposeDemoBody)->Apply(repeated);
BENCHMARK(BM_MemcpyIntoFreshMemory)->Apply(repeated);
BENCHMARK(BM_ComposeDemoBodyIntoFreshMemory)->Apply(repeated);

}  // namespace

int main(int argc, char** argv) {
    // Keep freed memory in the process, as a program that has composed a body before does; the
    // default trimming would hand the 15 MB of buffers back to the kernel on some iterations and
    // not on others, so the figures would follow glibc's heuristics instead of the code.
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    std::string folder = (fs::temp_directory_path() / "lumora_bench_XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        std::cerr << "cannot make a temporary folder\n";
        return 1;
    }
    gImagePath = fs::path(folder) / "image.png";
    gImage = randomBytes(kImageSize);
    if (!writeFileReplacing(gImagePath, textView(gImage))) {
        std::cerr << "cannot write " << gImagePath << "\n";
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    int status = 0;
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        status = 1;
    } else {
        benchmark::RunSpecifiedBenchmarks();
    }
    benchmark::Shutdown();

    std::error_code error;
    fs::remove_all(folder, error);
    return status;
}
