#pragma once
// The exporter's survey mode: "--survey NAME --grid CELL ... LOG..." reads
// all logs as one depth survey (see survey/Survey.h).

#include <string>

#include "Arguments.h"

// Empty when the arguments make sense for their mode: the survey's options
// only with --survey, and with --survey none of the per-log outputs.
std::string SurveyArgumentsProblem(const ExportArguments& a);

// Runs the survey of `a` (which has --survey and passed the check above)
// and returns the exit status: 0 written, 1 not written, 2 bad usage.
// A QGuiApplication must exist.
int RunSurveyCommand(const ExportArguments& a);
