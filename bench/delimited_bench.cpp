// Reading a large comma-separated file: the delimited reader against
// `awk -F,` summing the same field of the same file, in the same run.
//
//   bench_delimited [megabytes]      (default 100)
//
// The file (10 fields a record, quoted texts with Windows-1252 letters) is
// written to a temporary folder and removed afterwards. Every reader runs
// in a child process, so that its wall time includes starting up and its
// peak memory (ru_maxrss) is its own. Printed: seconds, peak memory, and
// the ratio of each reader's time to awk's (below 1.0: faster than awk),
// against the goal: at most 1.0 and under 20 MB.

#include "bench/oneprocessor.h"
#include "runtime/delimited/delimitedreader.h"
#include "runtime/delimited/zqdfapi.h"
#include "runtime/delimited/zqdffuncs.h"

#include <QString>
#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawnp so that each child runs with this program's environment.
extern char** environ;

namespace {

// The same field is read in three ways: awk reads it as $4, the class reader skips three fields
// before it, and the module reader takes it as the fourth getter.
constexpr int kSumField = 4;  // 1-based: an amount with two decimals

// Writes whole records until at least `bytes` are written, so the file can end up one record
// longer than asked. The program exits with status 2 when the file cannot be opened.
void writeFile(const std::string& path, long long bytes) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::perror("fopen");
        std::exit(2);
    }
    // A xorshift generator with a fixed seed writes the same file on every run.
    unsigned long long seed = 88172645463325252ULL;
    auto rnd = [&] {
        seed ^= seed << 13;
        seed ^= seed >> 7;
        seed ^= seed << 17;
        return seed;
    };
    long long written = 0;
    char line[512];
    // Each record's fields come from one random value taken with different shifts and moduli. The
    // quoted texts hold no commas, so `awk -F,` splits the same ten fields as the quote-aware
    // readers.
    for (long n = 1; written < bytes; ++n) {
        unsigned long long r = rnd();
        int len = std::snprintf(line, sizeof line,
                                "%ld,\"AG%06llu\",20%09llu,%llu.%02llu,\"RB\",2024%02llu%02llu,"
                                "\"PERCEPCI\xD3N N\xBA %llu A\xD1O\",%llu,-%llu.%04llu,\"Comisi\xF3n \"\"B\"\"\"\r\n",
                                n, r % 1000000, r % 1000000000, r % 100000, (r >> 20) % 100, 1 + (r >> 8) % 12,
                                1 + (r >> 12) % 28, r % 997, (r >> 30) % 3000, (r >> 16) % 100, (r >> 24) % 10000);
        std::fwrite(line, 1, size_t(len), f);
        written += len;
    }
    std::fclose(f);
}

// The children.
int readWithClass(const char* path) {
    // Status 3 means the file did not open and 4 means reading failed. The sum is printed with
    // "%.2f", as awk's END block prints it, so the outputs can be compared as text.
    zq::DelimitedReader r;
    if (r.open(QString::fromLocal8Bit(path), {',', '"', 200}) < 0) return 3;
    double sum = 0, v = 0;
    while (r.next() == zq::DelimitedReader::Record) {
        r.skip(kSumField - 1);
        r.number(v);
        sum += v;
    }
    if (r.failed()) return 4;
    std::printf("%.2f\n", sum);
    return 0;
}

// As an importer does it: every field of every record through the getters.
int readWithModule(const char* path) {
    // Every field of each record is converted in its order, though only the fourth one, the
    // amount, is summed. A failed close gives status 4, as in the class reader.
    if (ZQDFROpen(QString::fromLocal8Bit(path), 200, QStringLiteral(","), QStringLiteral("\"")) < 0) return 3;
    int32_t number = 0, date = 0;
    int16_t small = 0;
    zq::Currency amount, rate;
    double cuit = 0;
    QString agent, group, text, note;
    double sum = 0;
    while (ZQDFRNext() == 0) {
        zqdfapi_mod::GetNumber(number);
        zqdfapi_mod::GetText(agent, 10);
        zqdfapi_mod::GetNumber(cuit);
        zqdfapi_mod::GetNumber(amount);
        zqdfapi_mod::GetText(group, 2);
        zqdfapi_mod::GetNumber(date);
        zqdfapi_mod::GetText(text, 44);
        zqdfapi_mod::GetNumber(small);
        zqdfapi_mod::GetNumber(rate);
        zqdfapi_mod::GetText(note, 20);
        sum += amount.toDouble();
    }
    if (ZQDFRClose() != 0) return 4;
    std::printf("%.2f\n", sum);
    return 0;
}

// `maxRssKb` is the child's ru_maxrss in kilobytes. `status` is -1 unless the child exited
// normally.
struct Run {
    double seconds = 0;
    long maxRssKb = 0;
    std::string output;
    int status = -1;
};

// The child's standard output is dup'ed onto the pipe's write end. The parent closes its own copy
// of that end, so read() sees end of file once the child exits. The clock starts before the spawn,
// so start-up is part of the time, and wait4 reports this child's own usage.
Run spawn(const std::vector<std::string>& args) {
    int out[2];
    if (pipe(out) != 0) std::exit(2);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    Run run;
    auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "cannot start %s\n", argv[0]);
        std::exit(2);
    }
    close(out[1]);
    char buf[256];
    ssize_t n;
    while ((n = read(out[0], buf, sizeof buf)) > 0) run.output.append(buf, size_t(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    wait4(pid, &status, 0, &usage);
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    run.maxRssKb = usage.ru_maxrss;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    posix_spawn_file_actions_destroy(&actions);
    while (!run.output.empty() && (run.output.back() == '\n' || run.output.back() == '\r')) run.output.pop_back();
    return run;
}

// Keeps the run with the fewest seconds, so the peak memory shown comes from that same run. Any
// run with a nonzero status ends the benchmark with status 1.
Run best(const std::vector<std::string>& args, int times) {
    Run b;
    for (int i = 0; i < times; ++i) {
        Run r = spawn(args);
        if (r.status != 0) {
            std::fprintf(stderr, "%s failed (%d)\n", args[0].c_str(), r.status);
            std::exit(1);
        }
        if (i == 0 || r.seconds < b.seconds) b = r;
    }
    return b;
}

}  // namespace

int main(int argc, char** argv) {
    bench::runOnOneProcessor();
    // Child mode: "idle" returns at once so that the program's bare memory can be measured. The
    // other kinds need a path, and any kind other than "class" runs the module reader.
    if (argc >= 3 && std::strcmp(argv[1], "--child") == 0) {
        if (std::strcmp(argv[2], "idle") == 0) return 0;
        if (argc < 4) return 2;
        return std::strcmp(argv[2], "class") == 0 ? readWithClass(argv[3]) : readWithModule(argv[3]);
    }
    // mb << 20 turns megabytes into bytes: the default 100 becomes 104,857,600.
    long long mb = argc > 1 ? std::atoll(argv[1]) : 100;
    QTemporaryDir dir;
    if (!dir.isValid()) return 2;
    std::string path = dir.filePath(QStringLiteral("bench.csv")).toStdString();
    writeFile(path, mb << 20);

    char self[4096];
    // readlink does not add a terminator, so one byte is kept free for it. The children are this
    // same executable.
    ssize_t len = readlink("/proc/self/exe", self, sizeof self - 1);
    if (len <= 0) return 2;
    self[len] = 0;

    const int times = 3;
    const std::string awkProgram = "{ s += $" + std::to_string(kSumField) + " } END { printf \"%.2f\\n\", s }";
    Run awk = best({"awk", "-F,", awkProgram, path}, times);
    Run reader = best({self, "--child", "class", path}, times);
    Run module = best({self, "--child", "module", path}, times);
    // Run only once, since only its peak memory is printed.
    Run idle = best({self, "--child", "idle"}, 1);

    std::printf("file: %lld MB, 10 fields a record, sum of field %d (best of %d runs)\n", mb, kSumField, times);
    std::printf("%-36s %8s %10s %8s  %s\n", "", "seconds", "peak MB", "vs awk", "sum");
    // A null `note` checks the goal, an empty one prints nothing, and any other text is printed as
    // it is.
    auto row = [&](const char* name, const Run& r, const char* note) {
        const double ratio = r.seconds / awk.seconds, mbPeak = r.maxRssKb / 1024.0;
        std::printf("%-36s %8.3f %10.1f %8.2f  %s", name, r.seconds, mbPeak, ratio, r.output.c_str());
        if (!note)
            std::printf("   goal at most 1.0 and under 20 MB: %s", ratio <= 1.0 && mbPeak < 20 ? "meets" : "misses");
        else if (*note)
            std::printf("   %s", note);
        std::printf("\n");
    };
    row("awk -F,", awk, "");
    row("DelimitedReader (skip, number)", reader, nullptr);
    row("ZQDFR* + zqdfapi_mod, all 10 fields", module, "(no goal: converts all ten fields, awk one)");
    std::printf("%-36s %8s %10.1f   (this program started, reading nothing)\n", "idle child", "", idle.maxRssKb / 1024.0);
    // The exit status is 1 when either reader's sum text differs from awk's.
    bool same = reader.output == awk.output && module.output == awk.output;
    if (!same) std::printf("MISMATCH: the sums differ\n");
    return same ? 0 : 1;
}
