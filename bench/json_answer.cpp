// Reading a 2,000-line general recognition answer the two ways the renderer can: element by
// element (each element's JSON parsed into its own document) and by member path. Figures are
// per line of the answer.

#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdio>
#include <string>

#include "json/json_document.h"

namespace {

using lumora::JsonDocument;

constexpr int kLines = 2000;

// Line texts as a scanned page gives them: Chinese with ASCII words, numbers, punctuation, and
// the occasional quote or backslash that the answer has to escape.
std::string lineText(int i) {
    static const char* const kPatterns[] = {
        "第%d行：百度通用文字识别 OCR 返回结果，置信度 0.98",
        "订单号 2024%06d，金额￥%d.50（含税），请于 3 日内付款。",
        "Lumora v1.5 — screenshot #%d, 截图保存到 \"图片\" 文件夹",
        "路径 C:\\Users\\张三\\Desktop\\扫描件_%d.png 已处理",
        "The quick brown fox jumps over the lazy dog %d 次",
        "会议纪要：第%d项议题，讨论通过；负责人：李四、王五",
    };
    const char* pattern = kPatterns[i % 6];
    char buffer[256];
    const int n = i % 6 == 1 ? std::snprintf(buffer, sizeof buffer, pattern, i, i % 997)
                             : std::snprintf(buffer, sizeof buffer, pattern, i);
    return std::string(buffer, static_cast<std::size_t>(n));
}

std::string jsonString(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            out += '\\';
        }
        out += c;
    }
    return out + '"';
}

std::string makeAnswer() {
    std::string answer =
        "{\"log_id\":1759843217263548291,\"words_result_num\":" + std::to_string(kLines) +
        ",\"words_result\":[";
    for (int i = 0; i < kLines; ++i) {
        if (i > 0) {
            answer += ',';
        }
        answer += "{\"words\":" + jsonString(lineText(i)) + "}";
    }
    return answer + "]}";
}

const std::string& answer() {
    static const std::string text = makeAnswer();
    return text;
}

// What a correct read of every line adds up to, to check each way before timing it.
std::size_t expectedCharacters() {
    std::size_t characters = 0;
    for (int i = 0; i < kLines; ++i) {
        characters += lineText(i).size();
    }
    return characters;
}

// Microseconds per line in the output, whatever the iteration count.
void setPerLine(benchmark::State& state) {
    state.counters["per_line"] = benchmark::Counter(
        kLines, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

std::size_t readByElement(const JsonDocument& document) {
    std::size_t characters = 0;
    const int count = static_cast<int>(document.count("words_result"));
    for (int i = 0; i < count; ++i) {
        JsonDocument item;
        item.parse(document.getElementText(i, "words_result", true));
        characters += item.getText("words").size();
    }
    return characters;
}

std::size_t readByPath(const JsonDocument& document) {
    std::size_t characters = 0;
    const int count = static_cast<int>(document.count("words_result"));
    for (int i = 0; i < count; ++i) {
        characters += document.getText("words_result[" + std::to_string(i) + "].words").size();
    }
    return characters;
}

void BM_Parse(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument document;
        benchmark::DoNotOptimize(document.parse(answer()));
    }
    setPerLine(state);
}

void BM_ReadWordsByElement(benchmark::State& state) {
    JsonDocument document;
    document.parse(answer());
    if (readByElement(document) != expectedCharacters()) {
        state.SkipWithError("the words read differ from the answer's");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(readByElement(document));
    }
    setPerLine(state);
}

void BM_ReadWordsByPath(benchmark::State& state) {
    JsonDocument document;
    document.parse(answer());
    if (readByPath(document) != expectedCharacters()) {
        state.SkipWithError("the words read differ from the answer's");
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(readByPath(document));
    }
    setPerLine(state);
}

void BM_ParseThenReadByElement(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument document;
        document.parse(answer());
        benchmark::DoNotOptimize(readByElement(document));
    }
    setPerLine(state);
}

void BM_ParseThenReadByPath(benchmark::State& state) {
    for (auto _ : state) {
        JsonDocument document;
        document.parse(answer());
        benchmark::DoNotOptimize(readByPath(document));
    }
    setPerLine(state);
}

// Five runs each, reported as mean, median and spread: on a shared virtual machine single runs
// vary by a third.
void repeated(benchmark::internal::Benchmark* b) {
    b->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_Parse)->Apply(repeated);
BENCHMARK(BM_ReadWordsByElement)->Apply(repeated);
BENCHMARK(BM_ReadWordsByPath)->Apply(repeated);
BENCHMARK(BM_ParseThenReadByElement)->Apply(repeated);
BENCHMARK(BM_ParseThenReadByPath)->Apply(repeated);

}  // namespace

BENCHMARK_MAIN();
