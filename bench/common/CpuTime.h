#pragma once

#include <sys/types.h>
#include <string>
#include <vector>

// CPU seconds (user and system) used so far by this process.
double ProcessCpuSeconds();

// CPU seconds used so far by another process, from /proc; 0 when it cannot be read.
double ProcessCpuSeconds(pid_t pid);

// Runs a program to its end, its output thrown away, and returns the CPU seconds it used;
// a negative number when it could not run or failed.
double RunForCpuSeconds(const std::vector<std::string>& command);

// Whether a program of that name is on the PATH.
bool HaveProgram(const std::string& name);

// Starts a program in the background with its output thrown away; returns its id or -1.
pid_t Spawn(const std::vector<std::string>& command);

// Ends a program started by Spawn and waits for it.
void EndProgram(pid_t pid);
