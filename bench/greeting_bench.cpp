// Sets the program's speed beside what a user would otherwise reach for, all in one run, so
// that machine noise falls on every program alike: key-to-exit latency through a pseudo-terminal,
// and the cost and size of one whole run with no terminal. The C peers include the same C source
// built static on glibc and on musl, the floors for the .deb's image and the tarball's.

#include "child_setup.h"
#include "exec_args.h"
#include "files.h"
#include "pty_session.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <sched.h>
#include <sstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// The name is both the table's label and what main looks for to find the musl peer. argv[0] must
// be a path, since the child is started without a search of PATH, and it is also the image whose
// stripped size is taken.
struct Program {
    std::string name;
    std::vector<std::string> argv;
};

// The name is the key into Figures::latency; the goals look up "letter", "arrow" and "lone Escape"
// by exactly these texts.
struct Key {
    std::string name, bytes;
};

// What the bench is given: --NAME=VALUE options, then the three programs.
struct Options {
    std::map<std::string, std::string> named; // c-library, strip, runs, valgrind, *-peer
    std::vector<std::string> programs;        // greeting, the C peer, the shell

    // An option that was not given reads as "", the same as one given an empty value, so callers
    // test for empty alone.
    std::string operator[](const std::string &name) const {
        const auto found = named.find(name);
        return found == named.end() ? "" : found->second;
    }
};

// For "--runs=20" the equals sign is at 6, so the name is the 4 characters from 2, "runs", and the
// value "20". An argument without "=" counts as a program even if it starts with "--", and the
// last of a repeated option wins.
std::optional<Options> read_options(int argc, char **argv) {
    Options options;
    for (int index = 1; index < argc; ++index) {
        const std::string argument = argv[index];
        const std::size_t equals = argument.find('=');
        if (argument.rfind("--", 0) == 0 && equals != std::string::npos)
            options.named[argument.substr(2, equals - 2)] = argument.substr(equals + 1);
        else
            options.programs.push_back(argument);
    }
    // atoi gives 0 for a missing or wordy count, so that is refused here too; percentile needs at
    // least one sample.
    if (options.programs.size() != 3 || std::atoi(options["runs"].c_str()) < 1) return std::nullopt;
    return options;
}

// The times cover every run, but left_queued is what the last run alone left unread.
struct Latency {
    double median_ms, p95_ms;
    std::string left_queued;
};

// The value at the nearest rank, with no interpolation. `values` is a copy, so the caller's order
// survives the sort, and it must not be empty, or size() - 1 would wrap.
double percentile(std::vector<double> values, double fraction) {
    std::sort(values.begin(), values.end());
    // With 20 values, 0.95 gives 0.95 * 19 + 0.5 = 18.55, so index 18, the 19th smallest; 0.5
    // gives index 10, the upper of the two middle ones.
    const std::size_t index =
        std::min(values.size() - 1, static_cast<std::size_t>(fraction * (values.size() - 1) + 0.5));
    return values[index];
}

// From the key's bytes being written to the process having ended.
std::optional<Latency> key_to_exit(const Program &program, const Key &key, int runs) {
    std::vector<double> samples;
    std::string left;
    for (int run = 0; run < runs; ++run) {
        // The key ends the program, so every sample needs a session of its own; it is torn down at
        // the end of the pass, outside the timed span.
        Launch launch;
        launch.argv = program.argv;
        PtySession session(launch);
        // The terminal shows the program's newline as "\r\n". A timeout here is not tested: the
        // check of the mode that follows decides.
        session.screen_until("Exit\r\n");
        // One failed run gives up the whole figure, samples already taken included.
        if (!session.wait_for_reading_mode()) return std::nullopt;
        std::this_thread::sleep_for(5ms); // let it settle into its read
        // The clock starts before the write, so the cost of handing over the key is part of the
        // figure.
        const auto start = Clock::now();
        session.type(key.bytes);
        if (!session.wait_exit()) return std::nullopt; // woken by the end itself
        const auto end = Clock::now();
        samples.push_back(std::chrono::duration<double, std::milli>(end - start).count());
        // The session holds the slave open, so bytes the program did not take can still be read
        // after its end, such as the "[A" of an arrow of which it read one byte.
        left = session.queued_input();
    }
    return Latency{percentile(samples, 0.5), percentile(samples, 0.95), printable(left)};
}

// Filled in two steps by whole_runs: time, memory and output from the timed runs, then the two
// optional figures from runs apart.
struct WholeRun {
    double median_ms = 0;
    // The largest over all the runs, not a median.
    long peak_rss_kib = 0;
    // Empty when no valgrind was named or its log held no count; it then prints as n/a and its
    // goals are left out.
    std::optional<long long> instructions;
    std::optional<long long> stripped_bytes;
    std::string output; // what the first run wrote
};

// One run with no terminal: a new session, input from /dev/null, output to a file.
pid_t start_detached(const std::vector<std::string> &argv, const std::string &output) {
    ChildPlan plan;
    // Without a controlling terminal /dev/tty cannot be opened, so the C peer skips its read and
    // the run ends with no key typed.
    plan.controlling_terminal = false;
    plan.streams[0] = plan.streams[2] = Stream::null;
    plan.streams[1] = Stream::file;
    // The child opens this file truncated, so a run's output replaces that of the run before.
    plan.files[1] = output;
    return start_child(plan, ExecArgs(argv, {}));
}

// Runs the program once more under callgrind and takes the total from its log, apart from the
// timed runs because the tool slows the program greatly.
std::optional<long long> count_instructions(const std::string &valgrind,
                                            const std::vector<std::string> &argv,
                                            const Folder &work) {
    if (valgrind.empty()) return std::nullopt;
    const std::string log = work / "callgrind.log";
    // The profile itself is thrown away; the total is wanted, and the log keeps it apart from what
    // the program writes.
    std::vector<std::string> command = {valgrind, "--tool=callgrind",
                                        "--callgrind-out-file=/dev/null", "--log-file=" + log};
    command.insert(command.end(), argv.begin(), argv.end());
    int status;
    ::waitpid(start_detached(command, "/dev/null"), &status, 0);
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    ::unlink(log.c_str());
    std::smatch match;
    const std::string all = text.str();
    // From "Collected : 18250" the group takes "18250". If valgrind could not start, the log is
    // missing or lacks that line, and there is no figure.
    if (!std::regex_search(all, match, std::regex(R"(Collected : (\d+))"))) return std::nullopt;
    return std::stoll(match[1]);
}

// The image's size as a package carries it: a copy, stripped.
std::optional<long long> stripped_size(const std::string &strip, const std::string &image,
                                       const Folder &work) {
    namespace fs = std::filesystem;
    // strip rewrites its file in place, so it is given a copy and the measured image stays as it
    // was built.
    const std::string copy = work / "stripped";
    std::error_code error;
    // Stays -1 if the copy fails and strip is not run; WIFEXITED is false for that value, so no
    // size is returned.
    int status = -1;
    if (fs::copy_file(image, copy, fs::copy_options::overwrite_existing, error))
        ::waitpid(start_detached({strip, copy}, "/dev/null"), &status, 0);
    // Read before the copy is removed. With an error code these calls do not throw, and the test
    // of the status drops the number if strip failed.
    const std::uintmax_t bytes = fs::file_size(copy, error);
    fs::remove(copy, error);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
    return static_cast<long long>(bytes);
}

// Whole runs of every program, taken in turn, so that a change in the machine's load falls on
// all of them alike: each one's median wall time, peak memory and output, then its instructions
// and stripped size.
std::vector<WholeRun> whole_runs(const std::vector<Program> &programs, int runs,
                                 const std::string &valgrind, const std::string &strip,
                                 const Folder &work) {
    // Both vectors run parallel to `programs`, and main relies on the same order when it joins the
    // results to the latencies.
    std::vector<WholeRun> results(programs.size());
    std::vector<std::vector<double>> samples(programs.size());
    const std::string output = work / "output";
    for (int run = 0; run < runs; ++run) {
        // One run of each program per round, rather than all the runs of one and then all of the
        // next.
        for (std::size_t i = 0; i < programs.size(); ++i) {
            // The span takes in the fork, the child's setup, exec and the reaping, a cost that
            // every program bears.
            const auto start = Clock::now();
            const pid_t pid = start_detached(programs[i].argv, output);
            int status;
            // wait4 reports the usage of this one child; getrusage for children would give the
            // largest peak among all those reaped so far.
            rusage usage{};
            ::wait4(pid, &status, 0, &usage);
            samples[i].push_back(
                std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            // Linux gives ru_maxrss in KiB.
            results[i].peak_rss_kib = std::max(results[i].peak_rss_kib, usage.ru_maxrss);
            // Read before the next program starts, since all of them write to the same file, and
            // after the clock was stopped.
            if (run == 0) results[i].output = read_file(output);
        }
    }
    ::unlink(output.c_str());
    // The slow tools run after the last timed run, so that they do not disturb the samples.
    for (std::size_t i = 0; i < programs.size(); ++i) {
        results[i].median_ms = percentile(samples[i], 0.5);
        results[i].instructions = count_instructions(valgrind, programs[i].argv, work);
        if (!strip.empty())
            results[i].stripped_bytes = stripped_size(strip, programs[i].argv[0], work);
    }
    return results;
}

// Two decimals, as 3.0 over 4.0 gives "0.75". A divisor of zero gives "0.00" instead of infinity.
// With a divisor of 1.0 it serves to format a plain number.
std::string ratio(double ours, double theirs) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", theirs > 0 ? ours / theirs : 0.0);
    return text;
}

// Everything measured of one program.
struct Figures {
    std::string name;
    // Main stores an entry for every key, empty where the measurement failed, so the lookups with
    // at() do not throw.
    std::map<std::string, std::optional<Latency>> latency; // by the key's name
    WholeRun whole;
};

void print_heading(int runs) {
    char date[32];
    // The date is in UTC, whatever the machine's time zone.
    const std::time_t now = std::time(nullptr);
    std::strftime(date, sizeof date, "%Y-%m-%d", std::gmtime(&now));
    // The CPUs this process may run on, which taskset or a container may make fewer than the
    // machine's.
    cpu_set_t cpus;
    CPU_ZERO(&cpus);
    // The call fails if the kernel's mask is larger than cpu_set_t; the count of CPUs online is
    // used then.
    const int usable = ::sched_getaffinity(0, sizeof cpus, &cpus) == 0
                           ? CPU_COUNT(&cpus)
                           : static_cast<int>(::sysconf(_SC_NPROCESSORS_ONLN));
    std::printf("greeting benchmark, %s, %d CPUs usable, %d runs per latency figure\n\n", date,
                usable, runs);
}

void print_latencies(const std::vector<Figures> &all, const std::vector<Key> &keys) {
    std::printf("Key to exit (ms)        %-14s %8s %8s  %s\n", "key", "median", "p95",
                "left queued");
    for (const Figures &figures : all) {
        for (const Key &key : keys) {
            const std::optional<Latency> &figure = figures.latency.at(key.name);
            if (figure)
                std::printf("  %-21s %-14s %8.2f %8.2f  \"%s\"\n", figures.name.c_str(),
                            key.name.c_str(), figure->median_ms, figure->p95_ms,
                            figure->left_queued.c_str());
            else
                std::printf("  %-21s %-14s   never waited for the key\n", figures.name.c_str(),
                            key.name.c_str());
        }
    }
}

std::string optional_figure(const std::optional<long long> &figure) {
    return figure ? std::to_string(*figure) : "n/a";
}

void print_whole_runs(const std::vector<Figures> &all) {
    std::printf("\nWhole run, no terminal   %14s %12s %14s %14s\n", "instructions", "median ms",
                "peak RSS KiB", "stripped bytes");
    for (const Figures &figures : all) {
        const WholeRun &run = figures.whole;
        std::printf("  %-22s %14s %12.3f %14ld %14s\n", figures.name.c_str(),
                    optional_figure(run.instructions).c_str(), run.median_ms, run.peak_rss_kib,
                    optional_figure(run.stripped_bytes).c_str());
    }
}

// Below 1 greeting took less: 2 ms against a peer's 4 ms prints 0.50. A figure that either side
// lacks is left out of the line.
void print_ratios(const Figures &ours, const Figures &peer, const std::vector<Key> &keys) {
    std::printf("  vs %-19s", peer.name.c_str());
    for (const Key &key : keys) {
        const auto &mine = ours.latency.at(key.name), &theirs = peer.latency.at(key.name);
        if (mine && theirs)
            std::printf(" %s %s,", key.name.c_str(),
                        ratio(mine->median_ms, theirs->median_ms).c_str());
    }
    if (ours.whole.instructions && peer.whole.instructions)
        std::printf(
            " instructions %s,",
            ratio(double(*ours.whole.instructions), double(*peer.whole.instructions)).c_str());
    std::printf(" wall %s, memory %s\n", ratio(ours.whole.median_ms, peer.whole.median_ms).c_str(),
                ratio(double(ours.whole.peak_rss_kib), double(peer.whole.peak_rss_kib)).c_str());
}

// A missed goal is printed and nothing more: the bench still ends with status 0.
void goal(const char *what, bool met, const std::string &figure) {
    std::printf("  %-58s %-6s %s\n", what, met ? "met" : "MISSED", figure.c_str());
}

// A peer stands beside greeting only while it writes the same bytes.
void print_peer_goal(const std::vector<Figures> &all) {
    // The texts compared are those of the first whole run, with no terminal. Greeting is in the
    // list too, but cannot differ from itself.
    std::string differing;
    for (const Figures &peer : all)
        if (peer.whole.output != all[0].whole.output) differing += " " + peer.name + ";";
    goal("every peer writes what greeting writes", differing.empty(),
         differing.empty() ? "" : "not:" + differing);
}

// A goal whose figures are missing is not printed at all, neither as met nor as missed.
void print_latency_goals(const Figures &ours, const Figures &shell) {
    const auto &escape = ours.latency.at("lone Escape");
    if (escape)
        goal("lone Escape ends the wait within 15 ms (median)", escape->median_ms <= 15,
             ratio(escape->median_ms, 1.0) + " ms");
    const auto &letter = ours.latency.at("letter"), &arrow = ours.latency.at("arrow");
    const auto &shell_letter = shell.latency.at("letter");
    if (letter && shell_letter) {
        // The shell's letter sets the limit for the arrow as well: at 2 ms for the shell, both
        // must stay within 3 ms.
        const double limit = 1.5 * shell_letter->median_ms;
        goal("letter within 1.5x the shell peer's letter", letter->median_ms <= limit,
             ratio(letter->median_ms, shell_letter->median_ms) + "x");
        if (arrow)
            goal("arrow within 1.5x the shell peer's letter", arrow->median_ms <= limit,
                 ratio(arrow->median_ms, shell_letter->median_ms) + "x");
    }
}

// The .deb's image, on glibc, beside the C peer as the tree's own compiler builds it.
void print_deb_goals(const Figures &ours, const Figures &c_peer) {
    const WholeRun &mine = ours.whole, &c = c_peer.whole;
    if (mine.instructions && c.instructions)
        goal("no more instructions than the C program", *mine.instructions <= *c.instructions,
             ratio(double(*mine.instructions), double(*c.instructions)));
    // Memory is measured in every whole run, so this goal needs no tool and is always judged.
    goal("no more memory than the C program", mine.peak_rss_kib <= c.peak_rss_kib,
         ratio(double(mine.peak_rss_kib), double(c.peak_rss_kib)));
}

// The tarball's image, on musl, beside the same C source built static on musl.
void print_tarball_goals(const Figures &ours, const Figures &musl_c) {
    // Wall time is judged against the peer; instructions and size are judged against fixed limits,
    // and only when their tools gave a figure.
    const WholeRun &mine = ours.whole;
    goal("wall within 1.3x the static musl C program's (median)",
         mine.median_ms <= 1.3 * musl_c.whole.median_ms,
         ratio(mine.median_ms, musl_c.whole.median_ms) + "x");
    if (mine.instructions)
        goal("at most 20,000 instructions", *mine.instructions <= 20000,
             std::to_string(*mine.instructions));
    if (mine.stripped_bytes)
        goal("at most 600 KB stripped", *mine.stripped_bytes <= 600000,
             std::to_string(*mine.stripped_bytes) + " bytes");
}

} // namespace

// Measures latencies first, then whole runs, and prints once everything is known, so that no table
// is written between samples.
int main(int argc, char **argv) {
    const std::optional<Options> options = read_options(argc, argv);
    if (!options) {
        std::fprintf(stderr,
                     "usage: %s --runs=RUNS [--c-library=glibc|musl] [--strip=STRIP] "
                     "[--valgrind=VALGRIND] [--glibc-peer=PROGRAM] [--musl-peer=PROGRAM] GREETING "
                     "STDIO_PEER SHELL\n",
                     argv[0]);
        return 2;
    }
    const Options &given = *options;
    const int runs = std::atoi(given["runs"].c_str());
    // The single quotes leave each \n for the shell's printf to expand. The shell must know read's
    // -s and -n, as bash does. Reading from /dev/tty makes the read fail at once in the runs
    // without a terminal.
    const std::string shell_line =
        "printf 'Hello World\\n9\\nPress ENTER TO Exit\\n'; read -rsn1 </dev/tty";
    // The order matters later: greeting is taken as all[0], the C peer as all[1] and the shell as
    // the last, so optional peers go in between.
    std::vector<Program> programs = {{"greeting", {given.programs[0]}},
                                     {"C stdio peer", {given.programs[1]}}};
    for (const char *library : {"glibc", "musl"})
        if (!given[std::string(library) + "-peer"].empty())
            programs.push_back(
                {std::string("C static on ") + library, {given[std::string(library) + "-peer"]}});
    programs.push_back({"shell read -rsn1", {given.programs[2], "-c", shell_line}});
    // The arrow begins with the very byte that is the lone Escape, so a program that tells them
    // apart has to find out whether more follows.
    const std::vector<Key> keys = {{"letter", "a"}, {"arrow", "\x1b[A"}, {"lone Escape", "\x1b"}};

    print_heading(runs);
    std::vector<Figures> all;
    const Folder work; // a folder of this run's own, so that runs side by side keep apart
    // Latencies are taken program by program, unlike the whole runs, which alternate.
    for (const Program &program : programs) {
        Figures figures{program.name, {}, {}};
        for (const Key &key : keys) figures.latency[key.name] = key_to_exit(program, key, runs);
        all.push_back(figures);
    }
    // Whole runs are five times as many: --runs=20 makes 100 of each program.
    const std::vector<WholeRun> whole =
        whole_runs(programs, runs * 5, given["valgrind"], given["strip"], work);
    for (std::size_t i = 0; i < all.size(); ++i) all[i].whole = whole[i];
    print_latencies(all, keys);
    print_whole_runs(all);
    std::printf("\nRatios, greeting / peer\n");
    // Starts at 1 because 0 is greeting itself.
    for (std::size_t peer = 1; peer < all.size(); ++peer) print_ratios(all[0], all[peer], keys);
    std::printf("\nGoals\n");
    print_peer_goal(all);
    print_latency_goals(all[0], all.back());
    // Without --c-library the goals are the .deb's. With musl, goals are printed only if
    // --musl-peer put that program in the list.
    if (given["c-library"] != "musl")
        print_deb_goals(all[0], all[1]);
    else
        for (const Figures &figures : all)
            if (figures.name == "C static on musl") print_tarball_goals(all[0], figures);
    return 0;
}
