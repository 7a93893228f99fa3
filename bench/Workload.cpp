#include "Workload.h"

#include <array>
#include <cctype>
#include <algorithm>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Timer.h"

namespace bench {
namespace {

constexpr std::array<const char*, 16> kFirstNames = {
    "Anna", "Bernd", "Claudia", "Dieter", "Elke", "Frank", "Gisela", "Horst",
    "Ines", "Juergen", "Karin", "Lothar", "Monika", "Norbert", "Petra", "Uwe"};
constexpr std::array<const char*, 20> kLastNames = {
    "Schmidt", "Schneider", "Fischer", "Weber",  "Meyer",  "Wagner", "Becker",
    "Schulz",  "Hoffmann",  "Koch",    "Richter", "Klein", "Wolf",   "Neumann",
    "Schwarz", "Zimmermann", "Braun",  "Krueger", "Hofmann", "Hartmann"};
constexpr std::array<const char*, 12> kTowns = {
    "Berlin", "Hamburg", "Muenchen", "Koeln", "Frankfurt", "Stuttgart",
    "Duesseldorf", "Leipzig", "Dortmund", "Essen", "Bremen", "Dresden"};

std::string Lower(std::string s) {
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string Upper(std::string s) {
    for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

}  // namespace

AddressRecord MakeRecord(int64_t i) {
    AddressRecord r;
    r.firstName = kFirstNames[static_cast<size_t>(i % kFirstNames.size())];
    // 16 and 20 share a factor, so spread the last names with a different
    // step to get all 320 name pairs.
    r.lastName = kLastNames[static_cast<size_t>((i / kFirstNames.size() + i) % kLastNames.size())];
    r.town = kTowns[static_cast<size_t>((i * 7) % kTowns.size())];
    r.email = Lower(r.firstName) + "." + Lower(r.lastName) + std::to_string(i) + "@example.org";
    return r;
}

std::vector<SearchCase> MakeSearches(int64_t n) {
    std::vector<SearchCase> s;
    s.push_back({"ANNA", true});           // first name, field 1
    s.push_back({"schmi", true});          // last name, field 2
    s.push_back({"dUESSEL", true});        // town, field 6
    s.push_back({"PETRA.HOF", true});      // e-mail, field 12
    const AddressRecord last = MakeRecord(n - 1);
    s.push_back({Upper(last.email.substr(0, last.email.find('@') + 1)), true});  // e-mail of the last record
    s.push_back({"xaver", false});
    s.push_back({"0049", false});
    s.push_back({"zz-not-there", false});
    return s;
}

namespace {
bool progress = false;
}

void SetProgress(bool on) { progress = on; }

void ReportStep(const char* store, int64_t n, int step, double seconds) {
    if (!progress) return;
    std::fprintf(stderr, "# %s %s %lld: %.3f s\n", store, kStepNames[step], static_cast<long long>(n), seconds);
    std::fflush(stderr);
}

double StepValue(const StepTimes& t, int step) {
    switch (step) {
        case 0: return t.insert;
        case 1: return t.reopen;
        case 2: return t.locate;
        case 3: return t.walk;
        case 4: return t.filter;
        case 5: return t.deleteAll;
        case 6: return t.readFiles;
        case 7: return t.loadFiles;
        default: return t.copyImages;
    }
}

double Median(std::vector<double>& samples) {
    if (samples.empty()) return 0;
    const auto middle = samples.begin() + static_cast<std::ptrdiff_t>(samples.size() / 2);
    std::nth_element(samples.begin(), middle, samples.end());
    return *middle;
}

double ReadFilesSeconds(const std::vector<std::string>& paths) {
    static char buffer[1 << 20];
    Stopwatch watch;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        while (::read(fd, buffer, sizeof buffer) > 0) {
        }
        ::close(fd);
    }
    return watch.Seconds();
}

void NoteResidentMemory(const char* store, int64_t n, const std::vector<std::string>& paths) {
    long pages = 0, resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(f);
    }
    const double residentMb = static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
    double filesMb = 0;
    for (const std::string& path : paths) {
        struct stat st {};
        if (::stat(path.c_str(), &st) == 0) filesMb += static_cast<double>(st.st_size) / 1e6;
    }
    std::fprintf(stderr, "# %s %lld open: %.1f MB resident, files %.1f MB (%.2fx)\n", store,
                 static_cast<long long>(n), residentMb, filesMb, filesMb > 0 ? residentMb / filesMb : 0.0);
}

double LoadFilesSeconds(const std::vector<std::string>& paths) {
    Stopwatch watch;
    for (const std::string& path : paths) {
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st {};
        if (::fstat(fd, &st) == 0 && st.st_size > 0) {
            const size_t size = static_cast<size_t>(st.st_size);
            void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            if (p != MAP_FAILED) {
                if (size >= (size_t{2} << 20)) ::madvise(p, size, MADV_HUGEPAGE);
                size_t done = 0;
                while (done < size) {
                    const ssize_t r = ::pread(fd, static_cast<char*>(p) + done, size - done, static_cast<off_t>(done));
                    if (r <= 0) break;
                    done += static_cast<size_t>(r);
                }
                ::munmap(p, size);
            }
        }
        ::close(fd);
    }
    return watch.Seconds();
}

}  // namespace bench
