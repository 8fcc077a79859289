// A probe preloaded (LD_PRELOAD) into a windowed program, the game or the bare
// baseline alike, so both are measured the same way from inside the process:
// it wraps SDL_RenderPresent and, by MAZEBAGS_PROBE:
//   first        ends the process (exit status 0) as soon as the first frame
//                has been presented: the start to the first picture;
//   FROM,SECONDS from FROM seconds after the start, for SECONDS seconds, adds
//                up the process's CPU time and notes the time of every
//                present, writes them to MAZEBAGS_PROBE_OUT ("cpu S", then one
//                "present T" line each, seconds) and ends the process.
// Peak memory is read by whoever waits for the process.
#include <dlfcn.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>
#include <vector>

namespace {

double now(clockid_t clock) {
    timespec t{};
    clock_gettime(clock, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

struct Probe {
    bool quitAtFirst = false;
    double from = -1;
    double seconds = 0;
    std::string out;
    double start = now(CLOCK_MONOTONIC);
    // Written by the presenting thread, read by the timer once it stops listening.
    static constexpr std::size_t kMaxPresents = 1 << 16;
    std::vector<double> presents = std::vector<double>(kMaxPresents);
    std::atomic<std::size_t> count{0};
    std::atomic<bool> listening{false};
};

Probe* probe = nullptr;

void measureWindow() {
    Probe& p = *probe;
    timespec until{};
    auto sleepTill = [&until, &p](double at) {
        const double t = p.start + at;
        until.tv_sec = static_cast<time_t>(t);
        until.tv_nsec = static_cast<long>((t - static_cast<double>(until.tv_sec)) * 1e9);
        while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) != 0) {}
    };
    sleepTill(p.from);
    const double cpu0 = now(CLOCK_PROCESS_CPUTIME_ID);
    const double wall0 = now(CLOCK_MONOTONIC);
    p.listening = true;
    sleepTill(p.from + p.seconds);
    p.listening = false;
    const double cpu1 = now(CLOCK_PROCESS_CPUTIME_ID);
    const double wall1 = now(CLOCK_MONOTONIC);
    if (FILE* f = std::fopen(p.out.c_str(), "w")) {
        std::fprintf(f, "cpu %.6f\nwall %.6f\n", cpu1 - cpu0, wall1 - wall0);
        const std::size_t n = std::min(p.count.load(), Probe::kMaxPresents);
        for (std::size_t i = 0; i < n; ++i) std::fprintf(f, "present %.6f\n", p.presents[i]);
        std::fclose(f);
    }
    _exit(0);
}

__attribute__((constructor)) void setUp() {
    const char* mode = std::getenv("MAZEBAGS_PROBE");
    if (mode == nullptr || *mode == 0) return;
    probe = new Probe;
    const std::string m = mode;
    if (m == "first") {
        probe->quitAtFirst = true;
        return;
    }
    if (std::sscanf(mode, "%lf,%lf", &probe->from, &probe->seconds) != 2 || probe->seconds <= 0) {
        std::fprintf(stderr, "present probe: MAZEBAGS_PROBE is 'first' or 'FROM,SECONDS', got '%s'\n", mode);
        _exit(3);
    }
    const char* out = std::getenv("MAZEBAGS_PROBE_OUT");
    probe->out = out != nullptr ? out : "probe.txt";
    std::thread(measureWindow).detach();
}

}  // namespace

extern "C" void SDL_RenderPresent(void* renderer) {
    using Present = void (*)(void*);
    static const auto real = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    real(renderer);
    if (probe == nullptr) return;
    if (probe->quitAtFirst) _exit(0);
    if (probe->listening) {
        const std::size_t i = probe->count.fetch_add(1);
        if (i < Probe::kMaxPresents) probe->presents[i] = now(CLOCK_MONOTONIC) - probe->start;
    }
}
