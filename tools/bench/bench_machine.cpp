// The benchmarks' clock and machine name.
#include "bench_machine.h"

#include <cstdio>
#include <cstring>
#include <ctime>

double now() {
    timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

const char* processorModel() {
    static char model[256] = "";
    if (model[0]) return model;
    snprintf(model, sizeof model, "unknown processor");
    FILE* cpu = fopen("/proc/cpuinfo", "r");
    if (!cpu) return model;
    char line[512];
    while (fgets(line, sizeof line, cpu)) {
        if (strncmp(line, "model name", 10) != 0) continue;
        const char* colon = strchr(line, ':');
        if (!colon) continue;
        snprintf(model, sizeof model, "%s", colon + 1 + (colon[1] == ' '));
        model[strcspn(model, "\n")] = '\0';
        break;
    }
    fclose(cpu);
    return model;
}
